/*
 * Declares the folder entry that holds either the tables or the views of a SQLite database.
 * setIsViews() decides which, and it belongs before loading, adding objects or asking for the
 * search scope, since these read the flag. loadEntriesAsync() starts a listing, load() builds the
 * children, and addObject() adds a single one by hand.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeEntrySectionTables : public QBDatabaseTreeCatalogSection,
                                                                      public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("SQLiteDatabaseTreeEntrySectionTables"); }
    bool isViews() const { return m_isViews; }
    void setIsViews(bool value) { m_isViews = value; }

    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }

    // Empties the section at once, then lists again.
    bool loadEntriesAsync(bool force) override;
    // Runs on the loading worker: the tables (or views) in the query's order.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;

    // The result can be null, and alreadyExists may be passed as null by a caller that does not
    // need it.
    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    bool objectExists(const QStringList& path, qint32 objectType) override;

    QMenu* menu(QWidget* parent) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    bool m_isViews = false;
    // Not rebuilt when m_isViews changes after the first searchScope() call.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
