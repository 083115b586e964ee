#pragma once

#include "MorrowCoreExport.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

// The marker that stands for a column's DEFAULT in a cell or an edited
// value. Every instance is the same marker: cells hold it by value and tests
// compare by type, which keeps it intact through any copy of a row.
class MORROWCORE_EXPORT QBDefaultValue {
public:
    // The marker as a cell value.
    static QVariant defaultValue();
    static bool isDefaultValue(const QVariant& value);

    QString description() const { return QStringLiteral("DEFAULT"); }

    friend bool operator==(const QBDefaultValue&, const QBDefaultValue&) { return true; }
};

Q_DECLARE_METATYPE(QBDefaultValue)
