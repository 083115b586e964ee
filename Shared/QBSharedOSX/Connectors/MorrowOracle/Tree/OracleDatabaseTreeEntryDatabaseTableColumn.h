#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryDatabaseTableColumn"); }
    const std::optional<QStringList>& tablePath() const { return m_tablePath; }
    void setTablePath(const std::optional<QStringList>& path) { m_tablePath = path; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    std::optional<QStringList> m_tablePath;
    bool m_isPrimaryKey = false;
};
