#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

// The single objects of the MySQL tree: stored procedures, functions,
// triggers of a table and the server's accounts.

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryStoredProcedure : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryStoredProcedure"); }
    static std::shared_ptr<MySQLDatabaseTreeEntryStoredProcedure> create(const QString& displayName, const QString& procedureName);
    const QString& procedureName() const { return m_procedureName; }
    void setProcedureName(const QString& name) { m_procedureName = name; }
    QIcon image() const override;
    // Opens the procedure's script in a new tab, not run.
    void onDoubleClicked() override { cmdDown(); }
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_procedureName;
};
