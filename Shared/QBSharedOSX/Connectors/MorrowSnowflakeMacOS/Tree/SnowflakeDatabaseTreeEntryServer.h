#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeServerRootOf.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QSet>

#include <memory>

class QBSemaphore;
class SnowflakeDatabaseConnectionDetails;
struct MorrowMetadataObject;

namespace SnowflakeDatabaseTree {
// Adds every Snowflake entry class to the tree-state class table; later calls do nothing.
MORROWSNOWFLAKEMACOS_EXPORT void registerClasses();
MORROWSNOWFLAKEMACOS_EXPORT std::shared_ptr<SnowflakeDatabaseConnectionDetails> snowflakeDetails(const std::shared_ptr<MorrowDBC>& dbc);
// The connection's default schema (empty when none is known).
MORROWSNOWFLAKEMACOS_EXPORT QString defaultSchemaOf(const std::shared_ptr<MorrowDBC>& dbc);
// A localized order of two names ignoring case: below, at or above 0.
MORROWSNOWFLAKEMACOS_EXPORT int compareIgnoringCase(const QString& first, const QString& second);
// The user default that shows the databases the tree hides ("model", "master", "msdb", "tempdb").
inline const QString displaySystemDatabasesKey = QStringLiteral("ApplicationPreference-DisplaySnowflakeSystemDatabases");
} // namespace SnowflakeDatabaseTree

// The root of one Snowflake connection: "alias (user)" with the service's
// version as its detail line, and the account's databases.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryServer : public MorrowDatabaseTreeServerRootOf<SnowflakeDatabaseTreeEntryServer> {
public:
    SnowflakeDatabaseTreeEntryServer() : MorrowDatabaseTreeServerRootOf(QStringLiteral("internalDatabaseNames")) {}
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryServer"); }
    void customInit() override;
    QString displayName() const override;
    QIcon image() const override;
    // Null details are refused (logged): the root keeps the ones it has.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the database entries and, in `names`, their names.
    QBDatabaseTreeEntryList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QSet<QString>* names, QBError* error);

    // Refreshes the search caches of the database entries on a worker; a
    // request while one runs is dropped.
    void beginLoadingSearchResults(const QBDatabaseTreeEntryList& entries, bool forceRefresh);
    bool updateSearchEntries(const QBDatabaseTreeEntryList& entries, bool forceRefresh, QBError* error);

    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }
    // A table, view or column hit of the metadata store below this root.
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    // The connection's scope: entries of details with this root's connection
    // identifier (two missing identifiers are the same).

private:
    std::shared_ptr<QBSemaphore> m_searchLoadSemaphore;
};
