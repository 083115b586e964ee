/*
 * Copies and compares model objects through Qt's property system instead of code written per
 * class. generatedListOfPropertiesToCopy filters the meta-object's names through isValidProperty,
 * and both copy and genericIsEqualTo walk that list, so a property skipped for one is skipped for
 * the other. Nested copying objects are handled by recursion, which relies on the object graph
 * having no cycles.
 */
#include "QBCopyingObject.h"

#include "Platform/QBError.h"

#include <QMetaProperty>

namespace {

const QString CopyingErrorDomain = QStringLiteral("QBCopyingObject");

// The properties every object declares at its root; never copied or compared.
const QStringList& rootPropertyNames()
{
    static const QStringList names{QStringLiteral("hash"), QStringLiteral("superclass"), QStringLiteral("description"),
                                   QStringLiteral("debugDescription")};
    return names;
}

QBCopyingObject* copyingObject(const QVariant& value)
{
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<QBCopyingObject*>(value.value<QObject*>());
}

// An unset nested object may show up as an invalid variant or as a null pointer, and both count as
// nothing. A null QString does not; it is compared as a value.
bool isNothing(const QVariant& value)
{
    if (!value.isValid())
        return true;
    return (value.metaType().flags() & QMetaType::PointerToQObject) && !value.value<QObject*>();
}

} // namespace

QBCopyingObject::QBCopyingObject(QObject* parent)
    : QObject(parent)
{
}

QStringList QBCopyingObject::propertiesToSkipForCopy() const
{
    return {};
}

bool QBCopyingObject::isValidProperty(const QString& name) const
{
    return !name.isEmpty() && !propertiesToSkipForCopy().contains(name) && !rootPropertyNames().contains(name);
}

QStringList QBCopyingObject::generatedListOfPropertiesToCopy() const
{
    const QMetaObject* meta = metaObject();
    QStringList names;
    // Starting at propertyOffset leaves out inherited properties, such as QObject's objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        if (isValidProperty(name))
            names.append(name);
    }
    return names;
}

std::unique_ptr<QBCopyingObject> QBCopyingObject::copy(QBError* error) const
{
    const QMetaObject* meta = metaObject();
    // metaObject() is virtual, so a copy requested through a base pointer still builds the
    // receiver's own class.
    std::unique_ptr<QBCopyingObject> instance(qobject_cast<QBCopyingObject*>(meta->newInstance()));
    if (!instance) {
        QBSetError(error, QBError::withDescription(CopyingErrorDomain, 1,
                                                   QStringLiteral("%1 has no invokable default constructor.")
                                                       .arg(QString::fromLatin1(meta->className()))));
        return nullptr;
    }
    for (const QString& name : generatedListOfPropertiesToCopy()) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name.toLatin1().constData()));
        QVariant value = property.read(this);
        if (QBCopyingObject* nested = copyingObject(value)) {
            std::unique_ptr<QBCopyingObject> nestedCopy = nested->copy(error);
            if (!nestedCopy)
                return nullptr;
            // The new instance becomes the owner before release() gives the pointer up, so the
            // nested copy is freed with it if a later property fails.
            nestedCopy->setParent(instance.get());
            value = QVariant::fromValue(static_cast<QObject*>(nestedCopy.release()));
            // The variant holds a plain QObject*, while the property may be declared with a
            // subclass pointer; this restores the declared type for the write.
            value.convert(property.metaType());
        } else if ((value.metaType().flags() & QMetaType::PointerToQObject) && !isNothing(value)) {
            // Writing such a pointer as it stands would leave original and copy sharing one
            // object, so the copy fails instead. A null pointer does not come here and is written
            // as null.
            QBSetError(error, QBError::withDescription(CopyingErrorDomain, 2,
                                                       QStringLiteral("The value of %1.%2 cannot be copied.")
                                                           .arg(QString::fromLatin1(meta->className()), name)));
            return nullptr;
        }
        // Writing fails for a property without a setter, so a read-only one has to be named in
        // propertiesToSkipForCopy.
        if (!property.write(instance.get(), value)) {
            QBSetError(error, QBError::withDescription(CopyingErrorDomain, 3,
                                                       QStringLiteral("%1.%2 cannot be set.")
                                                           .arg(QString::fromLatin1(meta->className()), name)));
            return nullptr;
        }
    }
    return instance;
}

bool QBCopyingObject::genericIsEqualTo(const QBCopyingObject* other) const
{
    if (!other)
        return false;
    for (const QString& name : generatedListOfPropertiesToCopy()) {
        const QByteArray key = name.toLatin1();
        const QVariant mine = property(key.constData());
        // If the other object is of a class without this property, the result is an invalid
        // variant, which equals only nothing on this side.
        const QVariant theirs = other->property(key.constData());
        if (isNothing(mine) || isNothing(theirs)) {
            if (isNothing(mine) != isNothing(theirs))
                return false;
            continue;
        }
        const QBCopyingObject* myObject = copyingObject(mine);
        const QBCopyingObject* theirObject = copyingObject(theirs);
        if (myObject && theirObject) {
            // Both tests must hold. Since isEqual is identity in the base, two separate nested
            // objects with the same contents differ unless their class overrides it.
            if (!myObject->genericIsEqualTo(theirObject) || !myObject->isEqual(theirObject))
                return false;
        } else if (mine != theirs) {
            return false;
        }
    }
    return true;
}

bool QBCopyingObject::isEqual(const QBCopyingObject* other) const
{
    return this == other;
}

#include "moc_QBCopyingObject.cpp"
