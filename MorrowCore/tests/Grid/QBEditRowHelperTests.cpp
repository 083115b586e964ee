#include "GridTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<GridTest::EditRowHelper> helperWithColumn(const QString& name, const QString& type)
{
    auto dbc = std::make_shared<GridTest::ConnectionDetails>();
    auto helper = std::make_shared<GridTest::EditRowHelper>();
    helper->setDbc(dbc);
    helper->table = {{name, type}};
    helper->loadTableColumns(std::nullopt, nullptr);
    return helper;
}

struct ClauseCase {
    const char* type;
    QVariant value;
    bool isSet;
    const char* expected;
};

} // namespace

TEST(QBEditRowHelper, ClauseQuotesEverythingButNumbersAndNumericLiteralsOfNumericTypes)
{
    const QList<ClauseCase> cases = {
        {"int", 42, true, "qty = 42"},
        {"INT", QStringLiteral("42"), true, "qty = 42"},
        {"decimal", QStringLiteral("-1.5e3"), false, "qty = -1.5e3"},
        {"money", QStringLiteral(".5"), true, "qty = .5"},
        {"real", 2.5, true, "qty = 2.5"},
        {"int", QStringLiteral("4 2"), true, "qty = '4 2'"},
        {"int", QStringLiteral("12abc"), true, "qty = '12abc'"},
        {"int", QStringLiteral("1; DROP TABLE t"), true, "qty = '1; DROP TABLE t'"},
        {"int", QStringLiteral("."), true, "qty = '.'"},
        {"int", QStringLiteral("1e"), true, "qty = '1e'"},
        {"int", QStringLiteral("0x1F"), true, "qty = '0x1F'"},
        {"int", QStringLiteral(" 42"), true, "qty = ' 42'"},
        {"int", QStringLiteral(""), true, "qty = ''"},
        {"int(11)", QStringLiteral("42"), true, "qty = '42'"},
        {"varchar", QStringLiteral("42"), true, "qty = '42'"},
        {"", QStringLiteral("it's"), false, "qty = 'it''s'"},
        {"int", QBNull(), true, "qty = NULL"},
        {"int", QBNull(), false, "qty IS NULL"},
        {"varchar", QVariant(), false, "qty IS NULL"},
        {"int", QBDefaultValue::defaultValueVariant(), true, "qty = DEFAULT"},
        {"varchar", QBDefaultValue::defaultValueVariant(), true, "qty = DEFAULT"},
    };
    for (const ClauseCase& c : cases) {
        auto helper = helperWithColumn(QStringLiteral("qty"), QString::fromUtf8(c.type));
        EXPECT_EQ(helper->clauseForValue(c.value, QStringLiteral("qty"), c.isSet), QString::fromUtf8(c.expected))
            << c.type << " " << qPrintable(c.value.toString());
    }
}

TEST(QBEditRowHelper, ClauseByNameNeedsTheExactNameElseFallsBackToTheEscaper)
{
    auto helper = helperWithColumn(QStringLiteral("qty"), QStringLiteral("int"));
    EXPECT_EQ(helper->clauseForValue(QStringLiteral("42"), QStringLiteral("QTY"), true), QStringLiteral("QTY = '42'"));
    EXPECT_EQ(helper->clauseForValue(QBNull(), QStringLiteral("my col"), false), QStringLiteral("`my col` IS NULL"));
    EXPECT_EQ(helper->clauseForValue(QBNull(), QStringLiteral("select"), true), QStringLiteral("`select` = NULL"));
}

TEST(QBEditRowHelper, WithoutDetailsNamesAreStillQuoted)
{
    GridTest::EditRowHelper helper;
    EXPECT_EQ(helper.clauseForValue(QStringLiteral("x"), QStringLiteral("a b"), true), QStringLiteral("`a b` = 'x'"));
}

TEST(QBEditRowHelper, ClearChangesResetsColumnsButKeepsTheRest)
{
    GridTest::EditRowHelper empty;
    empty.clearChanges();
    EXPECT_TRUE(empty.tableColumns().isEmpty());

    auto helper = helperWithColumn(QStringLiteral("qty"), QStringLiteral("int"));
    helper->setTablePath({QStringLiteral("s"), QStringLiteral("t")});
    helper->setInitialColumnValues(QVariantMap{{QStringLiteral("qty"), 1}});
    const QBEditRowColumnPtr column = helper->tableColumns().first();
    column->setInitialColumnValue(1);
    column->setColumnCurrentValue(2);
    column->setHasBeenModified(true);
    helper->clearChanges();
    EXPECT_FALSE(column->hasBeenModified());
    EXPECT_FALSE(column->initialColumnValue().isValid());
    EXPECT_FALSE(column->columnCurrentValue().isValid());
    EXPECT_EQ(helper->tableColumns().size(), 1);
    EXPECT_EQ(helper->tablePath(), QStringList({QStringLiteral("s"), QStringLiteral("t")}));
    EXPECT_TRUE(helper->initialColumnValues().has_value());
}

TEST(QBEditRowHelper, ColumnCopyAndDescription)
{
    QBEditRowColumn column;
    column.setColumnName(QStringLiteral("id"));
    column.setColumnType(QStringLiteral("int"));
    column.setIsPrimaryKey(true);
    column.setColumnCurrentValue(5);
    EXPECT_EQ(column.description(), QStringLiteral("QBEditRowColumn: id - PK, int, not null"));
    const QBEditRowColumnPtr copy = column.copy();
    copy->setColumnName(QStringLiteral("other"));
    EXPECT_EQ(copy->columnCurrentValue(), QVariant(5));
    EXPECT_TRUE(copy->isPrimaryKey());
    EXPECT_EQ(column.columnName(), QStringLiteral("id"));
    column.setIsPrimaryKey(false);
    column.setIsNullable(true);
    EXPECT_EQ(column.description(), QStringLiteral("QBEditRowColumn: id -, int, nullable"));
}

TEST(QBEditRowHelper, InitialStateAndOperationsLeftToConnectors)
{
    EXPECT_FALSE(QBEditRowHelper().isInsert());
    EXPECT_TRUE(QBEditRowHelper(true).isInsert());
    EXPECT_FALSE(QBEditRowHelper().initialColumnValues().has_value());
    EXPECT_DEATH(QBEditRowHelper().generateUpdate(), "QBEditRowHelper:generateUpdate must be overridden in a subclass/category");
    EXPECT_DEATH(QBEditRowHelper().loadTableColumns(),
                 "QBEditRowHelper:loadTableColumns:error: must be overridden in a subclass/category");
}
