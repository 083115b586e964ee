#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>

class MySQLColumnModel;

// A column of a table; its details read "type, nullable" or "type, not null".
class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryDatabaseTableColumn"); }
    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& name) { m_tableName = name; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }

    QString displayName() const override { return columnName(); }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

    // "int unsigned, not null", "decimal(4,2), nullable": the type as the
    // table designer shows it, with what it holds beside the type (unsigned,
    // zerofill).
    static QString detailsFor(const MySQLColumnModel& column);

private:
    QString m_tableName;
    bool m_isPrimaryKey = false;
};
