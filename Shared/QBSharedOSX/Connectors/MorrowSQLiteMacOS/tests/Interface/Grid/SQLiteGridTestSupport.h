#pragma once

// SQLite files for the grid's tests that read and write real tables, beside
// the connector-free helpers of QBShared's tests.
#include "Grid/GridTestSupport.h"

namespace GridTest {

// A SQLite file in a temporary folder, made by running the statements.
QString makeDatabase(const QString& folder, const QString& statements);

// Runs the query on the SQLite file through the connection pool into a new
// holder; calls onRows after every hand-over (on the fetching thread).
std::shared_ptr<QBDatabaseResultSetHelper> poolFetch(const QString& path, const QString& query,
                                                     const std::function<void()>& onRows = {},
                                                     std::shared_ptr<QBDatabaseResultSetHelper> holder = nullptr);

} // namespace GridTest
