#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

// A MySQL table or view and what stands below it: its columns, then the
// "Indexes" and "Triggers" sections (no triggers on MySQL 4 servers).
class MySQLColumnModel;

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryDatabaseTable"); }
    static std::shared_ptr<MySQLDatabaseTreeEntryDatabaseTable> create(const QString& tableName, bool isView = false);

    QString tableName() const { return m_tableName; }
    void setTableName(const QString& name);
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    // The connection's database in front of the table's path, when it names one.
    std::optional<QStringList> fullTablePath() const override;

    QString displayName() const override { return m_tableName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    void tableRenamed(const QString& newName) override;
    void cmdRight() override;

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the columns, an error entry after them when the
    // listing failed, "Indexes" and (not on MySQL 4) "Triggers".
    QBDatabaseTreeEntryList loadColumnEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    QMenu* menu(QWidget* parent) override;
    QMenu* createScriptAsMenu(QWidget* parent);
    QMenu* createExportMenuItem(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_tableName;
    bool m_isView = false;
};

