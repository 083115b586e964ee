#pragma once

#include "MorrowSQLiteExport.h"

struct sqlite3;

// Registers the read-only virtual-table module "CSVFILE" on a database
// handle and returns SQLite's result code. CSV tables are direct-only, so
// views and triggers stored in a database file never read through them,
// whatever the handle's trusted_schema, and they read only files
// CSVFileAllowList grants.
// CREATE VIRTUAL TABLE t USING CSVFILE('path' [, 'encoding' [, 'separator quote']])
extern "C" MORROWSQLITE_EXPORT int sq3_register_virtual_csv(sqlite3* db);
