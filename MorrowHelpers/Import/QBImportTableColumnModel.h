#pragma once

#include "MorrowHelpersExport.h"

#include <QString>

#include <memory>

// One column of an import's target table as the import window shows it.
class MORROWHELPERS_EXPORT QBImportTableColumnModel {
public:
    QBImportTableColumnModel() = default;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // The column's type as the engine spells it.
    const QString& dataTypeDisplay() const { return m_dataTypeDisplay; }
    void setDataTypeDisplay(const QString& dataTypeDisplay) { m_dataTypeDisplay = dataTypeDisplay; }
    bool allowsNulls() const { return m_allowsNulls; }
    void setAllowsNulls(bool allowsNulls) { m_allowsNulls = allowsNulls; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool isPrimaryKey) { m_isPrimaryKey = isPrimaryKey; }

    QString description() const;

private:
    QString m_name;
    QString m_dataTypeDisplay;
    bool m_allowsNulls = false;
    bool m_isPrimaryKey = false;
};
using QBImportTableColumnModelPtr = std::shared_ptr<QBImportTableColumnModel>;
