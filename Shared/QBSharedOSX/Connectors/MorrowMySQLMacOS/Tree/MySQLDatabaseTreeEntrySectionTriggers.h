/*
 * Declares the triggers folder of a table, whose m_tablePath decides what load lists and is
 * written to and read from the saved tree.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionTriggers : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionTriggers"); }
    QString displayName() const override { return QObject::tr("Triggers"); }
    const QStringList& tablePath() const { return m_tablePath; }
    /* Does not reload: children already listed stay those of the former path until the next load. */
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    /* Names the table whose triggers are listed; empty until set or restored. */
    QStringList m_tablePath;
};
