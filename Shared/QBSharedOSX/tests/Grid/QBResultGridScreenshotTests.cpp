#include "Grid/GridTestSupport.h"

#include <QBSharedOSX/Grid/QBResultsTableView.h>

#include <MorrowCore/Grid/QBSpreadsheetSelectionHelper.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace GridTest;

namespace {


TEST(QBResultGridScreenshotTests, AGridWithNullsNumbersAndASortedColumn)
{
    QTemporaryDir folder;
    QString statements = QStringLiteral(
        "CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT, city TEXT, quantity INTEGER, price REAL,"
        " shipped TEXT, note TEXT);");
    const char* customers[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing", "Edsger Dijkstra", "Barbara Liskov",
                               "Donald Knuth", "Margaret Hamilton", "Ken Thompson"};
    const char* cities[] = {"London", "New York", "Manchester", "Amsterdam", "Boston", "Stanford", "Cambridge", "Murray Hill"};
    for (int row = 1; row <= 60; ++row) {
        const int i = row % 8;
        statements += QStringLiteral("INSERT INTO orders VALUES (%1, '%2', %3, %4, %5, %6, %7);")
                          .arg(row)
                          .arg(QLatin1String(customers[i]))
                          .arg(row % 7 == 0 ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(QLatin1String(cities[(row * 3) % 8])))
                          .arg(row % 5 == 0 ? QStringLiteral("NULL") : QString::number((row * 37) % 120 + 1))
                          .arg((row * 1931 % 100000) / 100.0, 0, 'f', 2)
                          .arg(row % 4 == 0 ? QStringLiteral("NULL") : QStringLiteral("'2024-0%1-%2 10:%3:00'").arg(row % 9 + 1).arg(10 + row % 18).arg(10 + row % 49))
                          .arg(row % 3 == 0 ? QStringLiteral("'gift wrap, leave at door'") : QStringLiteral("NULL"));
    }
    const QString path = makeDatabase(folder.path(), statements);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));

    for (const bool dark : {false, true}) {
        const MorrowTest::ScreenshotTheme theme(dark);
        auto holder = poolFetch(path, QStringLiteral("SELECT * FROM orders"));
        ASSERT_EQ(holder->resultSets().size(), 1);
        auto grid = std::make_unique<QBResultSetViewController>();
        grid->setResultSet(holder->resultSets().first());
        grid->setResultSetHelper(dbc->createResultSetViewControllerHelper());
        grid->resize(1280, 800);
        grid->show();
        grid->onUpdateResults();
        grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("3"), false});
        grid->resultsTableView()->selectRowColumn(2, 1);
        grid->resultsTableView()->selectionHelper().addRowRange(QBIndexRange{2, 3}, QBIndexRange{1, 2});
        MorrowTest::pumpEvents(std::chrono::milliseconds(30));
        const QString file = MorrowTest::screenshotPath(dark ? QStringLiteral("result-grid-dark") : QStringLiteral("result-grid"));
        EXPECT_TRUE(grid->grab().save(file));
    }
}

} // namespace
