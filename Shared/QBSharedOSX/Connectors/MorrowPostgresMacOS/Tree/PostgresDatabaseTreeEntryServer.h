#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeServerRootOf.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QBCore/Platform/QBNotificationCenter.h>

#include <QSet>

#include <vector>

class QBSemaphore;

// The top of a PostgreSQL connection's tree: the server, its databases, the
// schemas of a database when it groups by schema, and the single entry that
// stands for a server without a database the connection may see.

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryServer : public MorrowDatabaseTreeServerRootOf<PostgresDatabaseTreeEntryServer> {
public:
    PostgresDatabaseTreeEntryServer() : MorrowDatabaseTreeServerRootOf(QStringLiteral("databaseNames")) {}
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryServer"); }

    // "Alias (user)", "host (user)", or the alias or host alone without a user name.
    QString displayName() const override;
    // The server's version once known, else "Unknown version".
    QString details() const override;
    QString serverVersion() const { return details(); }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;
    QIcon image() const override;

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the database entries the connection may see,
    // and every name the server listed in `allDatabaseNames`.
    QBDatabaseTreeEntryList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QSet<QString>* allDatabaseNames, QBError* error);

    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;

    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }

    // Refreshes the search cache of the databases on a worker, forced when
    // asked; a request while one runs is dropped.
    void beginLoadingSearchResults(const QBDatabaseTreeEntryList& databases, bool forceRefresh);
    // On the worker: the cache refresh of the given database entries; always true.
    bool updateSearchEntries(const QBDatabaseTreeEntryList& databases, bool forceRefresh, QBError* error);

private:
    // The version the connection learnt, once known, as the entry's details.
    void takeServerVersion();

    std::shared_ptr<QBSemaphore> m_searchLoadSemaphore;

    std::optional<QStringList> m_allowedDatabaseNames;
    bool m_firstLoad = true;
};

