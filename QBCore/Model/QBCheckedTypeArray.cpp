/*
 * Keeps a list of variants to one type by checking values before they enter. The inserting methods
 * pass raiseErrorIfObjectIsIncorrectClass first and any index check second, and touch the internal
 * list only after both succeed. Failures come back as false, with the reason handed to QBSetError.
 */
#include "QBCheckedTypeArray.h"

#include "Extensions/ArrayQBHelper.h"
#include "Platform/QBError.h"

#include <QObject>

namespace {

// Prefers the object's runtime class over the pointer type it was stored as, so the error names
// the real subclass. A null object pointer falls through to the stored type's name.
QString typeName(const QVariant& value)
{
    if (value.metaType().flags() & QMetaType::PointerToQObject) {
        if (const QObject* object = value.value<QObject*>())
            return QString::fromLatin1(object->metaObject()->className());
    }
    return QString::fromLatin1(value.metaType().name());
}

QString typeName(QMetaType type)
{
    if (const QMetaObject* meta = type.metaObject())
        return QString::fromLatin1(meta->className());
    return QString::fromLatin1(type.name());
}

QBError rangeError(const QString& description)
{
    return QBError::withDescription(QStringLiteral("NSRangeException"), 0, description);
}

} // namespace

QBCheckedTypeArray::QBCheckedTypeArray(QMetaType classToCheckFor)
    : m_classToCheckFor(classToCheckFor)
{
}

bool QBCheckedTypeArray::raiseErrorIfObjectIsIncorrectClass(const QVariant& object, QBError* error) const
{
    if (!m_classToCheckFor.isValid() || QBArray::areAllObjectsTypeof({object}, m_classToCheckFor))
        return true;
    QBSetError(error, QBError::withDescription(QBCheckedTypeArrayErrorDomain, 0,
                                               QStringLiteral("Object type %1 is not proper type %2.")
                                                   .arg(typeName(object), typeName(m_classToCheckFor))));
    return false;
}

bool QBCheckedTypeArray::addObject(const QVariant& object, QBError* error)
{
    return insertObject(object, m_internalArray.size(), error);
}

bool QBCheckedTypeArray::insertObject(const QVariant& object, qsizetype index, QBError* error)
{
    if (!raiseErrorIfObjectIsIncorrectClass(object, error))
        return false;
    // An index equal to the size is allowed and appends, which addObject relies on: a list of 3
    // accepts 0 to 3.
    if (index < 0 || index > m_internalArray.size()) {
        QBSetError(error, rangeError(QStringLiteral("Index %1 beyond bounds [0 .. %2].").arg(index).arg(m_internalArray.size())));
        return false;
    }
    m_internalArray.insert(index, object);
    return true;
}

bool QBCheckedTypeArray::addObjectsFromArray(const QVariantList& objects, QBError* error)
{
    for (const QVariant& object : objects) {
        if (!raiseErrorIfObjectIsIncorrectClass(object, error))
            return false;
    }
    m_internalArray.append(objects);
    return true;
}

bool QBCheckedTypeArray::insertObjects(const QVariantList& objects, const std::set<quint64>& indexes, QBError* error)
{
    for (const QVariant& object : objects) {
        if (!raiseErrorIfObjectIsIncorrectClass(object, error))
            return false;
    }
    // A set holds no duplicates, so equal sizes pair each object with exactly one index.
    if (indexes.size() != size_t(objects.size())) {
        QBSetError(error, rangeError(QStringLiteral("%1 objects for %2 indexes.").arg(objects.size()).arg(indexes.size())));
        return false;
    }
    // Each index must lie within the list as it has grown so far.
    quint64 inserted = 0;
    for (quint64 index : indexes) {
        // With 2 elements, indexes {1, 3} pass, since the list holds 3 by the second insertion;
        // {1, 4} fails.
        if (index > quint64(m_internalArray.size()) + inserted++) {
            QBSetError(error, rangeError(QStringLiteral("Index %1 beyond bounds.").arg(index)));
            return false;
        }
    }
    qsizetype next = 0;
    // Ascending order means a later insertion never shifts an earlier one: [a, b] with x, y at {1,
    // 3} becomes [a, x, b], then [a, x, b, y].
    for (quint64 index : indexes)
        m_internalArray.insert(qsizetype(index), objects.at(next++));
    return true;
}
