/*
 * Declares the "Indexes" section under a table, which holds the path of its table and produces the
 * index nodes on load.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWMYSQLMACOS_EXPORT MySQLTreeEntrySectionTableIndexes : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MySQLTreeEntrySectionTableIndexes"); }
    QString displayName() const override { return QObject::tr("Indexes"); }
    const QStringList& tablePath() const { return m_tablePath; }
    /* Affects later loads only; index nodes already created keep the path they were given. */
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }

    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_tablePath;
    /* Saved and restored with the section, but load() does not consult it: the same index query
       runs for either value. */
    bool m_isView = false;
};
