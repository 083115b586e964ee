#pragma once

#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include "MorrowCoreExport.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowQueryDetailsDetected;

// Loads the temporary tables of a query tab's own session, with their
// columns. The connection details make a new loader for each load; a
// connector may subclass it to read only what the statements created.
class MORROWCORE_EXPORT QBTTAutocompleteHelperLoader : public std::enable_shared_from_this<QBTTAutocompleteHelperLoader> {
public:
    // The tables found; append set: add them to the session's known tables,
    // clear: they replace them. Called at most once, from any thread.
    using LoadedBlock = std::function<void(const std::optional<QBDatabaseAutocompleteEntryList>& entries, bool append)>;

    QBTTAutocompleteHelperLoader();
    virtual ~QBTTAutocompleteHelperLoader();

    // Runs the connector's "List_TempTablesForAutocomplete" query on the tab's
    // client in the background and reports every table it lists. A connector
    // without the query, or a query that fails, reports nothing, so the
    // session keeps the tables it knew.
    virtual void beginLoadingTempTablesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                              const QList<MorrowQueryDetailsDetected>& detailsArray,
                                              LoadedBlock onFinished);
    // The name to show for a listed table; null or empty skips its rows.
    virtual QString processTableName(const QString& tableName);

    // A temporary-table entry ("<temp>", table type) and one of its columns.
    static QBDatabaseAutocompleteEntryPtr createTableEntry(const QString& tableName);
    static QBDatabaseAutocompleteEntryPtr createColumnEntry(const QString& columnName, const QString& details);
    // The list's entry of that name, made with createTableEntry and appended
    // when there is none yet.
    static QBDatabaseAutocompleteEntryPtr tableEntryNamed(QBDatabaseAutocompleteEntryList& entries,
                                                          const QString& tableName);
};
