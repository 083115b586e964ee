#pragma once

#include "MorrowSQLiteExport.h"

struct sqlite3;

// Registers the read-only virtual-table module "CSVFILE" on a database
// handle and returns SQLite's result code. It also turns the handle's
// trusted_schema setting off, so views and triggers stored in a database file
// cannot run functions or virtual tables that are not marked innocuous; CSV
// tables are direct-only and read only files CSVFileAllowList grants.
// CREATE VIRTUAL TABLE t USING CSVFILE('path' [, 'encoding' [, 'separator quote']])
extern "C" MORROWSQLITE_EXPORT int sq3_register_virtual_csv(sqlite3* db);
