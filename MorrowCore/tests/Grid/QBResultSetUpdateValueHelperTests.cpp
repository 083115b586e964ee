#include "GridTestSupport.h"
#include "LogCapture.h"

#include "Grid/QBResultSetUpdateValueHelper.h"
#include "QueryLoaders/MorrowBlockQueryLoader.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <gtest/gtest.h>

namespace {

using GridTest::ColumnSpec;

// Table t (id int key, name varchar, qty int, note varchar) read as a result
// of ten rows: i, "n<i>", i * 10, NULL.
class UpdateValueHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbc = std::make_shared<GridTest::ConnectionDetails>();
        dbc->table = {{QStringLiteral("id"), QStringLiteral("int"), true},
                      {QStringLiteral("name"), QStringLiteral("varchar")},
                      {QStringLiteral("qty"), QStringLiteral("int")},
                      {QStringLiteral("note"), QStringLiteral("varchar")}};
        resultSet = std::make_shared<QBDatabaseResultSet>();
        resultSet->setColumnNames(
            {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("note")});
        QList<QBDatabaseResultSetRowPtr> rows;
        for (int i = 0; i < 10; ++i)
            rows.append(QBDatabaseResultSetRow::rowWithArray({i, QStringLiteral("n%1").arg(i), i * 10, QBNull()}));
        resultSet->setRows(rows);
        helper = std::make_shared<QBResultSetUpdateValueHelper>(resultSet, dbc, QStringList{QStringLiteral("t")});
    }

    // Appends a new row, as the grid does, and marks it added.
    void addNewRow(const QVariantList& cells)
    {
        auto row = QBDatabaseResultSetRow::rowWithArray(cells);
        row->setIsNewRow(true);
        resultSet->addRows({row});
        helper->addInsertRowIndex(resultSet->numberOfRows() - 1);
    }

    std::optional<QString> load(QBError* error)
    {
        return helper->createQueryLoader()->loadQuery(error);
    }

    std::shared_ptr<GridTest::ConnectionDetails> dbc;
    std::shared_ptr<QBDatabaseResultSet> resultSet;
    std::shared_ptr<QBResultSetUpdateValueHelper> helper;
};

} // namespace

TEST_F(UpdateValueHelperTest, UpdatesComeInRowOrderSeparatedByAnEmptyLineThenInsertsLatestFirst)
{
    helper->setCellValue(QStringLiteral("seven"), QStringLiteral("n7"), 1, 7);
    helper->setCellValue(QStringLiteral("c"), QBNull(), 3, 2);
    helper->setCellValue(QStringLiteral("b"), QStringLiteral("n2"), 1, 2);
    ASSERT_EQ(helper->entries().size(), 3);
    EXPECT_EQ(helper->entries().at(0).row(), 2u);
    EXPECT_EQ(helper->entries().at(0).column(), 1u);
    EXPECT_EQ(helper->entries().at(1).column(), 3u);
    EXPECT_EQ(helper->entries().at(2).row(), 7u);
    EXPECT_EQ(helper->numberOfUpdates(), 3u);

    addNewRow({10, QStringLiteral("ten"), 100, QBNull()});
    addNewRow({11, QStringLiteral("eleven"), 110, QBNull()});
    addNewRow({12, QStringLiteral("twelve"), 120, QBNull()});
    EXPECT_EQ(helper->numberOfInserts(), 3u);

    QBError error;
    const std::optional<QString> text = load(&error);
    ASSERT_TRUE(text) << qPrintable(error.localizedDescription());
    EXPECT_EQ(*text,
              QStringLiteral("UPDATE t SET name = 'b', note = 'c' WHERE id = 2;\r\n\r\n"
                             "UPDATE t SET name = 'seven' WHERE id = 7;\r\n"
                             "INSERT INTO t (id, name, qty, note) VALUES (12, 'twelve', 120, NULL);\r\n"
                             "INSERT INTO t (id, name, qty, note) VALUES (11, 'eleven', 110, NULL);\r\n"
                             "INSERT INTO t (id, name, qty, note) VALUES (10, 'ten', 100, NULL);"));
    EXPECT_TRUE(error.isNull());
    // One edit-row helper serves every row and every later generation.
    EXPECT_EQ(dbc->lastHelper.lock()->loads, 1);
    ASSERT_TRUE(load(&error));
    EXPECT_EQ(dbc->lastHelper.lock()->loads, 1);
}

TEST_F(UpdateValueHelperTest, NullIsSetAsEqualsNullAndMatchedAsIsNullWithoutAKey)
{
    dbc->table[0].primaryKey = false;
    helper->setCellValue(QBNull(), QStringLiteral("n2"), 1, 2);
    QBError error;
    EXPECT_EQ(load(&error),
              QStringLiteral("UPDATE t SET name = NULL WHERE id = 2 AND name = 'n2' AND qty = 20 AND note IS NULL;"));
}

TEST_F(UpdateValueHelperTest, AliasedColumnFailsTheWholeTextWithItsError)
{
    resultSet->setColumnNames({QStringLiteral("id"), QStringLiteral("n")});
    helper->setCellValue(QStringLiteral("x"), QStringLiteral("n1"), 1, 1);
    addNewRow({10, QStringLiteral("ten")});
    QBError error;
    EXPECT_FALSE(load(&error));
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("WARNING: Could not find column 'n' on table 't'. Does your query include aliases? That "
                             "can cause this issue."));
    EXPECT_EQ(error.code(), 0);

    // Without an error place the inserts still do not go ahead alone.
    EXPECT_EQ(helper->createQueryLoader()->loadQuery(nullptr), QString());
}

TEST_F(UpdateValueHelperTest, SeveralMissingColumnsAreNamedTogether)
{
    resultSet->setColumnNames({QStringLiteral("id"), QStringLiteral("a"), QStringLiteral("b")});
    helper->setCellValue(QStringLiteral("x"), QVariant(), 1, 1);
    helper->setCellValue(QStringLiteral("y"), QVariant(), 2, 1);
    QBError error;
    EXPECT_FALSE(load(&error));
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("WARNING: Could not find columns 'a, b' on table 't'. Does your query include aliases? "
                             "That can cause this issue."));
}

TEST_F(UpdateValueHelperTest, FailuresReachTheErrorAndGiveNoText)
{
    LogCapture log;
    helper->setCellValue(QStringLiteral("x"), QVariant(), 1, 50);
    QBError error;
    EXPECT_FALSE(load(&error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Row index is out of range. The result set may have changed."));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("WARNING: Row index 50 is out of range (rows count: 10).")));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Warning: generateUpdateStatement failed.")));

    // A failed column load is retried with a new edit-row helper next time.
    helper->clear();
    dbc->failure = QBError::withDescription(QStringLiteral("test"), 3, QStringLiteral("no such table"));
    helper->setCellValue(QStringLiteral("x"), QVariant(), 1, 1);
    error = QBError();
    EXPECT_FALSE(load(&error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("no such table"));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Failed to load columns with error: no such table")));
    EXPECT_FALSE(helper->editRowHelper());
    dbc->failure = QBError();
    error = QBError();
    EXPECT_EQ(load(&error), QStringLiteral("UPDATE t SET name = 'x' WHERE id = 1;"));
}

TEST_F(UpdateValueHelperTest, NothingToDoGivesEmptyTextAndNoError)
{
    QBError error;
    EXPECT_EQ(load(&error), QString());
    EXPECT_TRUE(error.isNull());
}

TEST_F(UpdateValueHelperTest, EditingACellTwiceKeepsTheFirstOriginalValue)
{
    helper->setCellValue(QStringLiteral("a"), QStringLiteral("n3"), 1, 3);
    helper->setCellValue(QStringLiteral("b"), QStringLiteral("a"), 1, 3);
    ASSERT_EQ(helper->numberOfUpdates(), 1u);
    QVariant updated;
    QVariant original;
    EXPECT_TRUE(helper->isCellModified(1, 3, &updated, &original));
    EXPECT_EQ(updated, QVariant(QStringLiteral("b")));
    EXPECT_EQ(original, QVariant(QStringLiteral("n3")));
    EXPECT_TRUE(helper->isRowModified(3));
    EXPECT_FALSE(helper->isCellModified(2, 3));
    EXPECT_FALSE(helper->isRowModified(4));
}

// Only the markers stand for DEFAULT and NULL; the texts "default" and
// "null" are stored as the texts they are.
TEST_F(UpdateValueHelperTest, EditsOfAddedRowsGoIntoTheRow)
{
    addNewRow({});
    const quint64 added = resultSet->numberOfRows() - 1;
    helper->setCellValue(QBDefaultValue::defaultValueVariant(), QBNull(), 2, added);
    helper->setCellValue(QStringLiteral("DeFaUlT"), QBNull(), 3, added);
    helper->setCellValue(QStringLiteral("null"), QBNull(), 4, added);
    const QBDatabaseResultSetRowPtr row = resultSet->dataRowForIndex(added);
    ASSERT_EQ(row->count(), 5u);
    EXPECT_TRUE(isQBNull(row->objectAtIndex(0)));
    EXPECT_TRUE(isQBDefaultValue(row->objectAtIndex(2)));
    EXPECT_EQ(row->objectAtIndex(3), QVariant(QStringLiteral("DeFaUlT")));
    EXPECT_EQ(row->objectAtIndex(4), QVariant(QStringLiteral("null")));
    EXPECT_EQ(helper->numberOfUpdates(), 0u);
    EXPECT_FALSE(helper->isCellModified(2, added));

    helper->setCellValue(QStringLiteral("default"), QStringLiteral("n1"), 1, 1);
    QVariant updated;
    ASSERT_TRUE(helper->isCellModified(1, 1, &updated));
    EXPECT_EQ(updated, QVariant(QStringLiteral("default")));
}

// Texts that spell a keyword are written as texts, in the values and in the
// match on the old values alike.
TEST_F(UpdateValueHelperTest, TextsSpellingNullOrDefaultAreWrittenAsTexts)
{
    dbc->table[0].primaryKey = false;
    resultSet->dataRowForIndex(2)->setObject(QStringLiteral("NULL"), 3);
    helper->setCellValue(QStringLiteral("null"), QStringLiteral("n2"), 1, 2);
    addNewRow({10, QStringLiteral("Null"), 100, QStringLiteral("default")});
    QBError error;
    EXPECT_EQ(load(&error),
              QStringLiteral("UPDATE t SET name = 'null' WHERE id = 2 AND name = 'n2' AND qty = 20 AND note = 'NULL';\r\n"
                             "INSERT INTO t (id, name, qty, note) VALUES (10, 'Null', 100, 'default');"));
}

TEST_F(UpdateValueHelperTest, InsertsMatchColumnsIgnoringCaseAndStartFromCleanColumns)
{
    resultSet->setColumnNames({QStringLiteral("ID"), QStringLiteral("name")});
    helper->setCellValue(QStringLiteral("x"), QStringLiteral("n1"), 1, 1);
    addNewRow({10, QStringLiteral("ten")});
    QBError error;
    EXPECT_EQ(load(&error), QStringLiteral("UPDATE t SET name = 'x' WHERE id = 1;\r\n"
                                           "INSERT INTO t (id, name) VALUES (10, 'ten');"));
}

TEST_F(UpdateValueHelperTest, AColumnOfTheExactNameWinsOverOneDifferingInCase)
{
    // Case-sensitive engines may hold both: the key "ID" and a text "id".
    dbc->table = {{QStringLiteral("ID"), QStringLiteral("int"), true}, {QStringLiteral("id"), QStringLiteral("varchar")}};
    resultSet->setColumnNames({QStringLiteral("ID"), QStringLiteral("id")});
    QList<QBDatabaseResultSetRowPtr> rows{QBDatabaseResultSetRow::rowWithArray({1, QStringLiteral("a")})};
    resultSet->setRows(rows);
    helper->setCellValue(QStringLiteral("x"), QStringLiteral("a"), 1, 0);
    addNewRow({2, QStringLiteral("b")});
    QBError error;
    EXPECT_EQ(load(&error), QStringLiteral("UPDATE t SET id = 'x' WHERE ID = 1;\r\n"
                                           "INSERT INTO t (ID, id) VALUES (2, 'b');"));
}

TEST_F(UpdateValueHelperTest, RemovingAddedRowsRenumbersIndexesAndEntries)
{
    for (int i = 10; i < 13; ++i)
        addNewRow({i});
    helper->setCellValue(QStringLiteral("x"), QVariant(), 1, 2);
    helper->removeRows({10, 11});
    EXPECT_EQ(helper->insertRowsIndexSet(), std::set<quint64>({10}));
    EXPECT_EQ(helper->modifiedRows(), std::set<quint64>({2}));

    helper->removeRows({0});
    EXPECT_EQ(helper->insertRowsIndexSet(), std::set<quint64>({9}));
    EXPECT_EQ(helper->entries().first().row(), 1u);
    EXPECT_TRUE(helper->isCellModified(1, 1));

    helper->removeRows({1});
    EXPECT_EQ(helper->numberOfUpdates(), 0u);
    EXPECT_FALSE(helper->isRowModified(1));
    EXPECT_EQ(QBResultSetUpdateValueHelper::updateIndexSet({1, 4, 6, 9}, {2, 4, 5}), std::set<quint64>({1, 3, 6}));
}

TEST_F(UpdateValueHelperTest, MovedColumnsCarryTheirEntries)
{
    for (quint64 column = 0; column < 7; ++column)
        helper->setCellValue(int(column), QVariant(), column, 1);
    const auto columnOfValue = [this](int value) {
        for (const QBResultSetUpdateValueEntry& entry : helper->entries()) {
            if (entry.updatedValue() == QVariant(value))
                return entry.column();
        }
        return quint64(99);
    };
    helper->handleColumnIndexMoved(2, 5);
    EXPECT_EQ(columnOfValue(2), 5u);
    EXPECT_EQ(columnOfValue(3), 2u);
    EXPECT_EQ(columnOfValue(4), 3u);
    EXPECT_EQ(columnOfValue(5), 4u);
    EXPECT_EQ(columnOfValue(6), 6u);
    EXPECT_EQ(columnOfValue(1), 1u);
    // Lookups still find every cell after the move.
    QVariant updated;
    ASSERT_TRUE(helper->isCellModified(5, 1, &updated));
    EXPECT_EQ(updated, QVariant(2));

    helper->handleColumnIndexMoved(5, 2);
    for (int value = 0; value < 7; ++value)
        EXPECT_EQ(columnOfValue(value), quint64(value));
}

TEST_F(UpdateValueHelperTest, ClearForgetsChangesButKeepsTheEditRowHelper)
{
    helper->setCellValue(QStringLiteral("x"), QVariant(), 1, 1);
    addNewRow({10});
    QBError error;
    ASSERT_TRUE(load(&error));
    const auto editRowHelper = helper->editRowHelper();
    helper->clear();
    EXPECT_EQ(helper->numberOfUpdates(), 0u);
    EXPECT_EQ(helper->numberOfInserts(), 0u);
    EXPECT_FALSE(helper->isRowModified(1));
    EXPECT_EQ(helper->editRowHelper(), editRowHelper);
    for (const QBEditRowColumnPtr& column : editRowHelper->tableColumns())
        EXPECT_FALSE(column->hasBeenModified());
}
