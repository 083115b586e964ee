#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeServerRootOf.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QSet>

#include <memory>
#include <optional>

class MSSQLDatabaseConnectionDetails;
class MorrowDatabaseClient;
class QBSemaphore;

namespace MSSQLDatabaseTree {
// Adds every SQL Server entry class to the tree-state class table; later calls do nothing.
MORROWMSSQLMACOS_EXPORT void registerClasses();
MORROWMSSQLMACOS_EXPORT std::shared_ptr<MSSQLDatabaseConnectionDetails> mssqlDetails(const std::shared_ptr<MorrowDBC>& dbc);
// The connection's hidden schemas (none without SQL Server details).
MORROWMSSQLMACOS_EXPORT QStringList hiddenSchemas(const std::shared_ptr<MorrowDBC>& dbc);
// A new child of the parent: its delegate and a copy of its details.
MORROWMSSQLMACOS_EXPORT void adopt(const QBDatabaseTreeEntryPointer& child, const QBDatabaseTreeEntryPointer& parent);
// "MySQL" of an Export submenu: the table of the path, or every table of the
// entry's database without one, as a MySQL script in a tab "MySQL: <entry>".
void addMySQLExportItem(QBDatabaseTreeEntry& entry, QMenu* menu, const std::optional<QStringList>& tablePath);
} // namespace MSSQLDatabaseTree

// The root of one SQL Server connection: the server (name, version) with its
// databases, filtered by the system-database, access and default-database rules.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryServer : public MorrowDatabaseTreeServerRootOf<MSSQLDatabaseTreeEntryServer> {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryServer"); }
    void customInit() override;
    QString displayName() const override;
    QIcon image() const override;
    // A federation member's root shows the federation on a third line.
    double tableCellHeight() const override { return federationName().isEmpty() ? 34 : 49; }
    QString tableCellIdentifier() const override;
    bool prepareCell(QVariantMap* cell) override;

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the database entries to show, every listed
    // name that passed the system and access filters in `names`, and the version.
    QBDatabaseTreeEntryList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QSet<QString>* names, QString* version,
                                          QBError* error);

    // On the loading thread, with the listing's client: the Agent folder when
    // the server has a usable agent (never on 2000, Azure or Data Warehouse).
    QBDatabaseTreeEntryPointer loadAgent(const std::shared_ptr<MorrowDatabaseClient>& client,
                                         const std::shared_ptr<MorrowDBC>& details, const QString& version);

    // Refreshes the search caches of the database entries on a worker; a
    // request while one runs is dropped.
    void beginLoadingSearchResults(const QBDatabaseTreeEntryList& entries, const QString& specificDatabase, bool forceRefresh);
    bool updateSearchEntries(const QBDatabaseTreeEntryList& entries, const QString& specificDatabase, bool forceRefresh,
                             QBError* error);

    QMenu* menu(QWidget* parent) override;
    // Restores the federation of a member's root too, then refreshes the
    // search caches of the restored databases.
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    // An object added or removed on this connection renews the search cache
    // of its database at once; one of another connection changes nothing here.
    void recursivlyProcessNotification(const QBNotification& notification) override;

private:
    QString federationName() const;

    std::optional<QStringList> m_allowedDatabaseNames;
    std::shared_ptr<QBSemaphore> m_searchLoadSemaphore;
};
