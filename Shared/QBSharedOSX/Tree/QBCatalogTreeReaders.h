#pragma once

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class MorrowDatabaseClient;
class MorrowEscapingProtocol;
class QBError;

// What the catalogue tree's entries read on their workers: the catalogue
// queries by title, filled in with names, and the rows they give made into
// entries.
namespace QBCatalogTreeReaders {

inline const QString kListTables = QStringLiteral("DatabaseTree_ListTables");
inline const QString kColumnsInTable = QStringLiteral("DatabaseTree_ColumnsInTable");
inline const QString kListDatabases = QStringLiteral("DatabaseTree_ListDatabases");
inline const QString kListSchemas = QStringLiteral("DatabaseTree_ListSchemas");
inline const QString kListTablesInSchema = QStringLiteral("DatabaseTree_ListTablesInSchema");
inline const QString kColumnsInSchemaTable = QStringLiteral("DatabaseTree_ColumnsInSchemaTable");

// The names are filled in as quoted literals by the connector's escaper, in
// one pass, so a name never adds SQL or another placeholder.
std::optional<QString> catalogQuery(const QString& text, const QString& database, const QString& schema,
                                    const QString& table, const MorrowEscapingProtocol& escaper, QBError* error);
std::optional<QString> columnsQuery(const QString& text, const QString& table, const MorrowEscapingProtocol& escaper,
                                    QBError* error);

// The catalogue queries of a server with levels; none for one without.
struct CatalogLevelQueries {
    std::optional<QString> databases;
    QString schemas;
    QString tables;
};
std::optional<CatalogLevelQueries> catalogLevelQueries(const std::shared_ptr<MorrowDBC>& details);

// Run on the worker: the first column of every row the query gives.
QStringList readNames(const std::shared_ptr<MorrowDatabaseClient>& client, const QString& query, QBError* error);
// Run on the worker: a database's schemas, each with its "Tables" folder
// of tables, all on the details (which name the database).
QBDatabaseTreeEntryList readSchemas(const std::shared_ptr<MorrowDatabaseClient>& client, const CatalogLevelQueries& queries,
                                    const std::shared_ptr<MorrowDBC>& details, QBError* error);
// Every table entry below the entry, depth first.
void collectCatalogTables(const QBDatabaseTreeEntryPointer& entry, QBDatabaseTreeEntryList* tables);
// Run on the worker: the columns of one table, as entries of the details.
QBDatabaseTreeEntryList readColumns(const std::shared_ptr<MorrowDatabaseClient>& client, const QString& query,
                                    const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
// Whether the details are the connection's.
bool acceptsConnection(const QString& connectionId, const std::shared_ptr<MorrowDBC>& dbc);

} // namespace QBCatalogTreeReaders
