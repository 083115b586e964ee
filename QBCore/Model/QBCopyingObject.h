#pragma once

#include "QBCoreExport.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QBError;

// The base of model objects that copy and compare themselves property by
// property: a direct subclass declares its Q_PROPERTYs (readable and
// writable) and a Q_INVOKABLE default constructor, and gets both for free.
// Only the subclass's own properties take part.
class QBCORE_EXPORT QBCopyingObject : public QObject {
    Q_OBJECT

public:
    explicit QBCopyingObject(QObject* parent = nullptr);

    // A new instance of the receiver's own class with every property copied;
    // a nested copying object copies itself the same way and is owned by the
    // copy. Nothing (and the error) when a value cannot be copied or set.
    std::unique_ptr<QBCopyingObject> copy(QBError* error = nullptr) const;

    // The class's own property names, in declaration order, that isValidProperty() accepts.
    QStringList generatedListOfPropertiesToCopy() const;
    bool isValidProperty(const QString& name) const;
    // Properties a subclass keeps out of copying and comparison; none in the base.
    virtual QStringList propertiesToSkipForCopy() const;

    // Property by property over the receiver's list: nothing equals nothing,
    // nested copying objects must compare equal both ways described here and
    // by isEqual(), other values by QVariant equality.
    bool genericIsEqualTo(const QBCopyingObject* other) const;
    // Identity in the base; genericIsEqualTo() is not used unless a subclass says so.
    virtual bool isEqual(const QBCopyingObject* other) const;
};
