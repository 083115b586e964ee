/*
 * Saves two pictures of a result grid, one light and one dark, from a scripted table of 60 orders
 * with nulls, numbers and dates. Each pass fetches the rows anew, gives them to a fresh grid,
 * sorts and selects, lets events run and then grabs the widget. The pictures are not compared with
 * anything: what is checked is that one result set came back and that the file was written.
 */
#include "Grid/GridTestSupport.h"

#include <QBSharedOSX/Grid/QBResultsTableView.h>

#include <MorrowCore/Grid/QBSpreadsheetSelectionHelper.h>
#include <QBCore/Platform/QBNull.h>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "Scripted/ScriptedClient.h"

#include <QApplication>
#include <QDir>
#include <QPalette>

#include <gtest/gtest.h>

using namespace GridTest;

namespace {


TEST(QBResultGridScreenshotTests, AGridWithNullsNumbersAndASortedColumn)
{
    const char* customers[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing", "Edsger Dijkstra", "Barbara Liskov",
                               "Donald Knuth", "Margaret Hamilton", "Ken Thompson"};
    const char* cities[] = {"London", "New York", "Manchester", "Amsterdam", "Boston", "Stanford", "Cambridge", "Murray Hill"};
    ScriptedTable orders{{QStringLiteral("id"), QStringLiteral("customer"), QStringLiteral("city"), QStringLiteral("quantity"),
                          QStringLiteral("price"), QStringLiteral("shipped"), QStringLiteral("note")},
                         {QStringLiteral("integer"), QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("integer"),
                          QStringLiteral("double"), QStringLiteral("text"), QStringLiteral("text")},
                         {QStringLiteral("id")},
                         {}};
    // Nulls fall in different rows for each column: city at every seventh row, quantity at every
    // fifth, shipped at every fourth. Row 1 gives Grace Hopper, Amsterdam, 38 and 19.31. The month
    // stays within 1 to 9, so the fixed zero before it makes two digits.
    for (int row = 1; row <= 60; ++row) {
        const int i = row % 8;
        orders.rows.append(
            {qint64(row), QString::fromLatin1(customers[i]),
             row % 7 == 0 ? QVariant(QBNull()) : QVariant(QString::fromLatin1(cities[(row * 3) % 8])),
             row % 5 == 0 ? QVariant(QBNull()) : QVariant(qint64((row * 37) % 120 + 1)),
             double(row * 1931 % 100000) / 100.0,
             row % 4 == 0 ? QVariant(QBNull())
                          : QVariant(QStringLiteral("2024-0%1-%2 10:%3:00").arg(row % 9 + 1).arg(10 + row % 18).arg(10 + row % 49)),
             row % 3 == 0 ? QVariant(QStringLiteral("gift wrap, leave at door")) : QVariant(QBNull())});
    }
    const auto dbc = scriptedTable(QStringLiteral("orders"), std::move(orders));

    for (const bool dark : {false, true}) {
        // Declared before the grid, so it is in place when the grid is built and is destroyed
        // after it.
        const MorrowTest::ScreenshotTheme theme(dark);
        auto holder = poolFetch(dbc, QStringLiteral("SELECT * FROM orders"));
        ASSERT_EQ(holder->resultSets().size(), 1);
        auto grid = std::make_unique<QBResultSetViewController>();
        grid->setResultSet(holder->resultSets().first());
        grid->setResultSetHelper(dbc->createResultSetViewControllerHelper());
        grid->resize(1280, 800);
        grid->show();
        grid->onUpdateResults();
        // Identifiers count columns from 0, so 3 is the quantity; false means descending.
        grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("3"), false});
        grid->resultsTableView()->selectRowColumn(2, 1);
        grid->resultsTableView()->selectionHelper().addRowRange(QBIndexRange{2, 3}, QBIndexRange{1, 2});
        MorrowTest::pumpEvents(std::chrono::milliseconds(30));
        const QString file = MorrowTest::screenshotPath(dark ? QStringLiteral("result-grid-dark") : QStringLiteral("result-grid"));
        EXPECT_TRUE(grid->grab().save(file));
    }
}

} // namespace
