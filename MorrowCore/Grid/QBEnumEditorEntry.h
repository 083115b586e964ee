#pragma once

#include "MorrowCoreExport.h"

#include <QString>

// One allowed value of an enumeration column: what the pick list shows and
// what the cell stores.
class MORROWCORE_EXPORT QBEnumEditorEntry {
public:
    QBEnumEditorEntry() = default;
    QBEnumEditorEntry(QString displayName, QString value)
        : m_displayName(std::move(displayName)), m_value(std::move(value))
    {
    }

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& value) { m_displayName = value; }
    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }

private:
    QString m_displayName = QStringLiteral("");
    QString m_value = QStringLiteral("");
};
