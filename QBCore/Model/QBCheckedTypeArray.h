#pragma once

#include "QBCoreExport.h"

#include <QMetaType>
#include <QVariant>
#include <QVariantList>

#include <set>

class QBError;

inline const QString QBCheckedTypeArrayErrorDomain = QStringLiteral("Adding incorrect type of object to array");

// A list that admits only values of one type (for QObject pointers, that
// class or a subclass). Every change is checked before anything is changed.
// An invalid type checks nothing. Removal and replacement are not offered.
class QBCORE_EXPORT QBCheckedTypeArray {
public:
    explicit QBCheckedTypeArray(QMetaType classToCheckFor = QMetaType());

    bool addObject(const QVariant& object, QBError* error = nullptr);
    bool insertObject(const QVariant& object, qsizetype index, QBError* error = nullptr);
    bool addObjectsFromArray(const QVariantList& objects, QBError* error = nullptr);
    // Each object lands at its index of the result, indexes taken in ascending order.
    bool insertObjects(const QVariantList& objects, const std::set<quint64>& indexes, QBError* error = nullptr);

    QVariant objectAtIndex(qsizetype index) const { return m_internalArray.at(index); }
    qsizetype count() const { return m_internalArray.size(); }
    QMetaType classToCheckFor() const { return m_classToCheckFor; }

    // True for an object of the checked type; otherwise false with the error
    // "Object type <its type> is not proper type <checked type>.".
    bool raiseErrorIfObjectIsIncorrectClass(const QVariant& object, QBError* error = nullptr) const;

private:
    QVariantList m_internalArray;
    QMetaType m_classToCheckFor;
};
