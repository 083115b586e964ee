#pragma once

#include "MorrowSQLiteExport.h"

struct sqlite3;

// SQLite's own JSON functions, made usable from a file's schema on a handle
// whose schema is not trusted. With trusted_schema off, SQLite refuses every
// function not marked innocuous in a CHECK, an index, a generated column, a
// view or a trigger, and this SQLite does not mark its JSON functions so: a
// file with CHECK (json_valid(j)) or an index on json_extract() would not
// open at all. These functions compute a value from their arguments and
// nothing else, so each is registered again, marked deterministic and
// innocuous, and answered by SQLite's own implementation on a private
// in-memory connection of the handle. Every other function (application
// functions, extensions' functions) stays refused from the schema, as
// trusted_schema off means. JSON values keep their JSON subtype across the
// wrappers. The table-valued json_each and json_tree stay refused.
class MORROWSQLITE_EXPORT SQLiteSchemaFunctions {
public:
    SQLiteSchemaFunctions() = delete;

    // Registers the wrappers on the handle; false when one could not be.
    static bool registerJSONFunctions(sqlite3* db);
};
