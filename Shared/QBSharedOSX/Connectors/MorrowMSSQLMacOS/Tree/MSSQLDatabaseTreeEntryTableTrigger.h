/*
 * Models one trigger of a table in the database tree: two public names that callers fill in, and
 * the trigger's SQL with its derived scripts behind read-only accessors. The scripts have no
 * setters of their own, so setTriggerSQL is the one public setter that changes them, while the
 * dictionary pair carries the entry through saved tree state.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryTableTrigger : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryTableTrigger"); }
    QString schema;
    QString triggerName;
    const QString& triggerSQL() const { return m_triggerSQL; }
    // Keeps the SQL and makes the ALTER, DROP and DROP-and-CREATE texts; the name comes first.
    void setTriggerSQL(const QString& sql);
    const QString& alterSQL() const { return m_alterSQL; }
    const QString& dropSQL() const { return m_dropSQL; }
    const QString& dropAndCreateSQL() const { return m_dropAndCreateSQL; }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_triggerSQL;
    QString m_alterSQL;
    QString m_dropSQL;
    QString m_dropAndCreateSQL;
};
