/*
 * Puts an editable result grid over a scripted DECIMAL(38,10) column and checks that display,
 * sorting, filtering, copying and saving keep every digit. The fixture fetches the rows through
 * the connection pool, hands the result set to a grid and waits until its edit controller can take
 * edits. The tests then drive the grid by its public calls and compare row ids, clipboard text or
 * the server's statement log with exact decimal text. A detour through double anywhere on these
 * paths would make two of the amounts equal and drop the digits the checks look for.
 */
#include "QBSharedTestSupport.h"
#include "Query/ScriptedSQLDBC.h"

#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>
#include <QBSharedOSX/Grid/QBFilterTableViewController.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBNumberFormatter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>

#include "MorrowTestSupport.h"
#include "Scripted/ScriptedGridHelpers.h"
#include "Grid/MorrowFilterRow.h"
#include "Grid/MorrowFilterRow.h"

#include <QApplication>
#include <QClipboard>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The text must parse as a decimal, because the parse result is dereferenced directly. Wrapping
// the value keeps it a QBDecimal inside the QVariant instead of a double or a string.
QVariant gridDecimal(const char* text)
{
    return QVariant::fromValue(*QBDecimal::fromString(QString::fromLatin1(text)));
}

// Ids in the order of their amounts: two values a double cannot tell apart,
// and two that differ only in the tenth decimal place.
const char* const kDecimalGridAmounts[] = {
    "12345678901234567890.1234567891", // id 1
    "2.5000000000",                    // id 2
    "12345678901234567890.1234567890", // id 3
    "-0.0000000001",                   // id 4
    "2.5000000001",                    // id 5
};

// A DECIMAL(38,10) column of the scripted server, shown in an editable grid.
class DecimalGridTest : public ::testing::Test {
protected:
    // The order counts: the rows are fetched first, the grid gets its result set, connection and
    // helper before it is shown, and the primary keys load last because they need the grid's edit
    // controller.
    void SetUp() override
    {
        auto server = std::make_shared<ScriptedServer>();
        ScriptedTable prices;
        prices.columns = {QStringLiteral("id"), QStringLiteral("amount")};
        prices.types = {QStringLiteral("integer"), QStringLiteral("DECIMAL(38,10)")};
        prices.primaryKey = {QStringLiteral("id")};
        // Ids start at 1 and the array at 0, so id 3 takes kDecimalGridAmounts[2]. The bound 5 has
        // to match the length of that array.
        for (qint64 id = 1; id <= 5; ++id)
            prices.rows.append({id, gridDecimal(kDecimalGridAmounts[id - 1])});
        prices.name = QStringLiteral("prices");
        server->addTable(prices);
        // A connection of its own: the pool keeps clients by connection.
        dbc = ScriptedSQLDBC::make(QUuid::createUuid().toString(), server);

        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        const QString query = QStringLiteral("SELECT * FROM prices");
        // The range marks the whole text as one statement: offset 0 and, for this query, length
        // 20.
        const auto statement = QBQueryDetails::detailsWithQuery(query, 0, QBRange{0, qint64(query.size())});
        QBError error;
        // The checks right after this call read error and holder, so the query has to be finished
        // when executeQuery returns.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeQueryDetails({statement}, holder, {}, blockError);
            },
            QStringLiteral("DecimalGridTest"), dbc, &error);
        ASSERT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
        // A fatal failure here ends SetUp, and gtest then skips the test body, so the tests may
        // use grid without a null check.
        ASSERT_EQ(holder->resultSets().size(), 1);

        grid = std::make_unique<QBResultSetViewController>();
        grid->setResultSet(holder->resultSets().first());
        grid->setDbc(dbc);
        grid->setResultSetHelper(std::make_shared<ScriptedResultSetViewControllerHelper>(dbc));
        grid->resize(900, 500);
        grid->show();
        grid->onUpdateResults();
        MorrowTest::pumpEvents(std::chrono::milliseconds(10));
        // Edits need the primary key of prices to address a row. The keys arrive through the event
        // loop, and the update helper stays null until they do.
        grid->editController()->beginLoadingPrimaryKeys({QStringLiteral("prices")});
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->editController()->updateHelper() != nullptr; }));
        QBDialogProvider::setShared(&dialogs);
    }
    // The shared pointer refers to a member of this fixture, so it is cleared before that member
    // is destroyed. Otherwise a later alert would reach a dead provider.
    void TearDown() override { QBDialogProvider::setShared(nullptr); }

    // Reads column 0 of the displayed rows from top to bottom, so the result reflects both the
    // current sort order and the applied filter.
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (quint64 row = 0; row < grid->resultTableRowCount(); ++row)
            ids.append(grid->cellDataRowForIndex(row, 0).toLongLong());
        return ids;
    }

    // Held as the scripted type because the edit test reads the server's statement log through it.
    std::shared_ptr<ScriptedSQLDBC> dbc;
    std::unique_ptr<QBResultSetViewController> grid;
    RecordingDialogProvider dialogs;
};

TEST_F(DecimalGridTest, ShowsAndSortsEveryDigit)
{
    const QVariant stored = grid->resultSet()->cellAt(0, 1);
    ASSERT_EQ(QBVariant::numberKind(stored), QBVariant::NumberKind::Decimal);
    const QBNumberFormatter formatter =
        MorrowApplicationPreferences::sharedInstance().resultGridPreferences().generateResultsGridNumberFormatter();
    // The expected text comes from the formatter of the current preferences, so the check holds
    // whatever number format they set. The next check looks at the last ten decimals alone, which
    // a double of this size cannot carry.
    EXPECT_EQ(grid->tableModel()->displayText(0, 1), formatter.stringFromDecimal(stored.value<QBDecimal>()));
    EXPECT_TRUE(grid->tableModel()->displayText(0, 1).endsWith(QStringLiteral("1234567891")));
    if (MorrowApplicationPreferences::sharedInstance().resultGridPreferences().resultsGridRightAlignNumerics()) {
        EXPECT_TRUE(grid->tableModel()->columnAlignment(1) & Qt::AlignRight);
    }

    // The sort key is the column index as text, so "1" is the amount column. Ascending starts with
    // the negative amount of id 4, then 2.5 (id 2) before 2.5000000001 (id 5), then the large pair
    // with id 3 ahead of id 1 by one unit in the tenth place.
    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("1"), true});
    EXPECT_EQ(shownIds(), (QList<qint64>{4, 2, 5, 3, 1}));
    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("1"), false});
    EXPECT_EQ(shownIds(), (QList<qint64>{1, 3, 5, 2, 4}));
}

TEST_F(DecimalGridTest, FiltersByTheExactValue)
{
    // Each case turns on an exact digit. More than 2.5 keeps id 5, which is larger by
    // 0.0000000001, but not id 2. The value for "is" lacks the stored trailing zero and still
    // matches id 3, while "contains" looks at the text and finds the digits in id 1 alone. No sort
    // is set, so the ids come in stored order.
    const struct {
        const char* action;
        const char* value;
        QList<qint64> ids;
    } cases[] = {
        {">", "2.5", {1, 3, 5}},
        {"=", "2.5", {2}},
        {"<", "12345678901234567890.1234567891", {2, 3, 4, 5}},
        {"is", "12345678901234567890.123456789", {3}},
        {"contains", "1234567891", {1}},
    };
    grid->showFilterView();
    QBFilterTableViewController* bar = grid->filterViewController();
    MorrowFilterRow* row = bar->filterViewController()->filterRows().first().get();
    row->setColumnName(QStringLiteral("amount"));
    // One filter row is reused, so each apply replaces the condition before it. The second case
    // proves that the filter runs on all rows again: id 2 was hidden by the first.
    for (const auto& c : cases) {
        row->setFilterAction(QString::fromLatin1(c.action));
        row->setFilterValue(QString::fromLatin1(c.value));
        bar->onApply();
        EXPECT_EQ(shownIds(), c.ids) << c.action << " " << c.value;
    }
}

TEST_F(DecimalGridTest, CopiesTheExactTextAndUnquotedLiterals)
{
    // With a single cell selected the copy holds just that cell, without a header or a line end,
    // so the clipboard can be compared with the source text directly.
    grid->resultsTableView()->selectRowColumn(0, 1);
    grid->onCopyRowsAsCSV();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(kDecimalGridAmounts[0]));

    grid->resultsTableView()->selectRowColumn(3, 1);
    grid->onCopyAsSQLInserts();
    const QString inserts = QApplication::clipboard()->text();
    // The parentheses show that the selected column is the one value of the insert, and that the
    // number has neither quotes nor an exponent.
    EXPECT_TRUE(inserts.contains(QStringLiteral("(-0.0000000001)"))) << qPrintable(inserts);
    EXPECT_FALSE(inserts.contains(QStringLiteral("'-0.0000000001'"))) << qPrintable(inserts);
}

TEST_F(DecimalGridTest, AnEditReachesTheServerExactly)
{
    QAbstractItemModel* model = grid->resultsTableView()->model();
    QBResultSetEditController& editing = *grid->editController();
    // The same value in another scale is no change; one in the tenth place is.
    model->setData(model->index(1, 1), QStringLiteral("2.5"));
    EXPECT_EQ(editing.updateHelper()->numberOfUpdates(), 0u);
    // Row 2 is id 3, and the new amount is the one id 1 already has. The two differ by
    // 0.0000000001, which a comparison of doubles would treat as no edit.
    model->setData(model->index(2, 1), QStringLiteral("12345678901234567890.1234567891"));
    ASSERT_EQ(editing.updateHelper()->numberOfUpdates(), 1u);

    editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader());
    // An applied change leaves the pending list; a failed one shows an alert.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return editing.updateHelper()->numberOfUpdates() == 0 || !dialogs.alerts.isEmpty(); },
        std::chrono::seconds(10)));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << qPrintable(dialogs.alerts.value(0).informativeText);

    QStringList updates;
    {
        // The log is read under the server's mutex, and the matching statements are copied out so
        // that they can be checked after the lock is released.
        std::lock_guard lock(dbc->server()->mutex);
        for (const QString& statement : std::as_const(dbc->server()->statementLog))
            if (statement.trimmed().startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive))
                updates.append(statement.trimmed());
    }
    ASSERT_EQ(updates.size(), 1) << qPrintable(dbc->server()->statementLog.join(QStringLiteral(" | ")));
    // The space after the last digit is part of the search: a literal that was quoted, rounded or
    // longer would not match.
    EXPECT_TRUE(updates.first().contains(QStringLiteral("amount = 12345678901234567890.1234567891 ")))
        << qPrintable(updates.first());
    EXPECT_TRUE(updates.first().contains(QStringLiteral("id = 3"))) << qPrintable(updates.first());
}

} // namespace
