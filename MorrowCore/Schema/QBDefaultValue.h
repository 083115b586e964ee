#pragma once

#include "MorrowCoreExport.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

// The marker for "the column's default" in a row being inserted. There is one
// shared instance; rows hold a pointer to it and callers compare by identity,
// so the marker survives being copied into rows, maps and properties.
class MORROWCORE_EXPORT QBDefaultValue {
public:
    QBDefaultValue(const QBDefaultValue&) = delete;
    QBDefaultValue& operator=(const QBDefaultValue&) = delete;

    static QBDefaultValue* defaultValue();
    // The shared marker as a row value.
    static QVariant defaultValueVariant();
    // A copy of the marker is the marker itself.
    QBDefaultValue* copy() const { return defaultValue(); }
    QString description() const;

private:
    QBDefaultValue() = default;
};

Q_DECLARE_METATYPE(QBDefaultValue*)

// True when the value is the shared marker itself.
MORROWCORE_EXPORT bool isQBDefaultValue(const QVariant& value);
