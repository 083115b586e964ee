#pragma once

#include <QBSharedOSX/Grid/QBResultSetViewController.h>

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>

#include "Scripted/ScriptedTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class ScriptedDBC;

namespace GridTest {

// Runs the query through the connection pool into a new holder; calls
// onRows after every hand-over (on the fetching thread).
std::shared_ptr<QBDatabaseResultSetHelper> poolFetch(const std::shared_ptr<MorrowDBC>& dbc, const QString& query,
                                                     const std::function<void()>& onRows = {},
                                                     std::shared_ptr<QBDatabaseResultSetHelper> holder = nullptr);

// Scripted details whose server keeps the one table.
std::shared_ptr<ScriptedDBC> scriptedTable(const QString& name, ScriptedTable table);

// A result set of the given columns and rows, finished or not.
std::shared_ptr<QBDatabaseResultSet> makeResultSet(const QStringList& columns, const QList<QVariantList>& rows,
                                                   bool finished);
// Rows of one integer column counting from first.
void addCountingRows(QBDatabaseResultSet& set, qint64 first, qint64 count);

// A shown grid of 1280 x 800 over the set, its load and first sizing done.
std::unique_ptr<QBResultSetViewController> showGrid(const std::shared_ptr<QBDatabaseResultSet>& set,
                                                    int width = 1280, int height = 800);

} // namespace GridTest
