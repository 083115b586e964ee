#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeServerRootOf.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QSet>
#include <QStringList>

#include <optional>

class QBSemaphore;

namespace MySQLDatabaseTree {
// Adds the MySQL tree's classes to the tree-state class table once.
MORROWMYSQLMACOS_EXPORT void registerClasses();
// "MySQL <version>" from the version cache, or "MySQL Unknown version".
MORROWMYSQLMACOS_EXPORT QString versionText(const std::shared_ptr<MorrowDBC>& dbc);
// Whether the version cache knows the connection's server as MySQL 4 or older.
MORROWMYSQLMACOS_EXPORT bool isVersion4OrOlder(const std::shared_ptr<MorrowDBC>& dbc);
} // namespace MySQLDatabaseTree

// The top of a MySQL or MariaDB connection's tree: the "Users" section (not
// for sample connections) and one node per database the connection shows.
class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryServer : public MorrowDatabaseTreeServerRootOf<MySQLDatabaseTreeEntryServer> {
public:
    MySQLDatabaseTreeEntryServer() : MorrowDatabaseTreeServerRootOf(QStringLiteral("databaseNames")) {}
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryServer"); }
    void customInit() override;

    // "alias (user)", else "host (user)".
    QString displayName() const override;
    QIcon image() const override;

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the shown databases, sorted ignoring case; every
    // listed name goes into `allDatabaseNames`, the version text into `version`.
    QBDatabaseTreeEntryList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, const std::optional<QStringList>& allowed,
                                          QSet<QString>* allDatabaseNames, QString* version, QBError* error);
    std::shared_ptr<QBDatabaseTreeEntry> createUsersSection();

    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }

    // Refreshes the connection's object-search cache on a worker; a request
    // while one runs is dropped.
    void beginLoadingSearchResults(bool forceRefresh);
    // On the worker: nothing for MySQL 4 servers (false), else the cache
    // refresh of the given databases (true).
    bool updateSearchEntries(const QStringList& databaseNames, bool forceRefresh, QBError* error);

private:
    static QStringList databaseNamesOf(const QBDatabaseTreeEntryList& children);
    // The refresh of the named databases' cache on a worker.
    void refreshSearchCache(const QStringList& names, bool forceRefresh);

    std::shared_ptr<QBSemaphore> m_searchLoadSemaphore;
    std::optional<QStringList> m_allowedDatabaseNames;
    bool m_firstLoad = true;
};

