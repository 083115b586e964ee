/*
 * Checks the text a grid copies and the rows its filter lets through. The copy tests pass cell
 * positions and value callbacks to static writers and compare the whole output, line ends
 * included. The filter logic tests go through FilterFixture, which sets columns and types, then
 * rules, then asks about one row. The controller tests work one level higher, where edited filter
 * rows take effect only once they are applied, and FilterOwner counts the calls that reach the
 * delegate.
 */
#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>
#include <QBSharedOSX/Grid/QBCopyPasteTableView.h>
#include <QBSharedOSX/Grid/QBFilterTableViewController.h>
#include <QBSharedOSX/Grid/QBFilterTableViewLogic.h>
#include <QBSharedOSX/Grid/QBResultGridTools.h>
#include <QBSharedOSX/Grid/MorrowFilterRow.h>
#include <QBSharedOSX/Grid/QBFilterTableViewFilterModel.h>

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Cells of a rectangle, row by row.
QList<QBRowAndCol> rectangle(qint64 rows, qint64 columns)
{
    QList<QBRowAndCol> cells;
    for (qint64 r = 0; r < rows; ++r)
        for (qint64 c = 0; c < columns; ++c)
            cells.append(QBRowAndCol(r, c));
    return cells;
}

// The block holds its own copy of the rows, so a temporary list may be passed. A position outside
// the list gives an invalid QVariant instead of failing, because QList::value falls back to a
// default.
QBCopyPasteTableView::RawValueBlock valuesOf(const QList<QVariantList>& rows)
{
    return [rows](qint64 row, qint64 column) { return rows.value(row).value(column); };
}

} // namespace

TEST(QBGridCopyFormatsTests, DelimitedTextQuotesOnlyWhatTheWriterMust)
{
    const auto text = QBCopyPasteTableView::delimitedText(rectangle(1, 2), valuesOf({{QStringLiteral("x,y"), QStringLiteral("z")}}),
                                                          {QStringLiteral("a"), QStringLiteral("b")}, false, u',', u'"',
                                                          true, nullptr);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("\"x,y\",z"));

    // The quote character here is an apostrophe. A field is quoted when it holds the separator,
    // the quote or a line break, and a quote inside is doubled, so it's becomes 'it''s'.
    struct Case {
        QString value;
        QString written;
    } cases[] = {{QStringLiteral("a,b"), QStringLiteral("'a,b'")},
                 {QStringLiteral("it's"), QStringLiteral("'it''s'")},
                 {QStringLiteral("ab"), QStringLiteral("ab")},
                 {QStringLiteral("l1\nl2"), QStringLiteral("'l1\nl2'")}};
    for (const Case& c : cases)
        EXPECT_EQ(QBCopyPasteTableView::csvField(c.value, u',', u'\'', true), c.written) << qPrintable(c.value);
    // One column copies as a plain list.
    const auto list = QBCopyPasteTableView::delimitedText({QBRowAndCol(0, 0), QBRowAndCol(1, 0)},
                                                          valuesOf({{QStringLiteral("a,\"b\"")}, {QBNull()}}),
                                                          {QStringLiteral("a")}, false, u',', u'"', false, nullptr);
    EXPECT_EQ(*list, QStringLiteral("a,\"b\"\nNULL"));
}

TEST(QBGridCopyFormatsTests, HeaderLinesFollowTheSetOfColumnsOfEachRow)
{
    // Rows 0 and 1 in columns A and B, row 2 in column C.
    const QList<QBRowAndCol> cells{QBRowAndCol(0, 0), QBRowAndCol(0, 1), QBRowAndCol(1, 0), QBRowAndCol(1, 1),
                                   QBRowAndCol(2, 2)};
    const auto text = QBCopyPasteTableView::delimitedText(
        cells, [](qint64 r, qint64 c) { return QVariant(QStringLiteral("%1%2").arg(r).arg(c)); },
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, true, u',', u'"', true, nullptr);
    // A new header is written when a row's columns differ from those of the row before. Rows 0 and
    // 1 share A,B; row 2 has only C, so a blank line and a second header come first. Each value is
    // its row and column digit, so 22 is row 2, column 2.
    EXPECT_EQ(*text, QStringLiteral("A,B\n00,01\n10,11\n\nC\n22"));
}

TEST(QBGridCopyFormatsTests, FormattedTextMatchesTheWorkedExample)
{
    auto value = [](qint64, qint64 c) -> std::optional<QString> {
        return c == 0 ? QStringLiteral("1") : QStringLiteral("'ab'");
    };
    const QStringList titles{QStringLiteral("id"), QStringLiteral("name")};
    // A column is as wide as its longest title or value, plus a space on each side: "name" and
    // "'ab'" have 4 characters, which gives 6 dashes, and "id" gives 4. Lines are parted by CR LF,
    // with none after the last.
    EXPECT_EQ(QBCopyPasteTableView::formattedText(rectangle(1, 2), value, titles, true, false),
              QStringLiteral("+----+------+\r\n| id | name |\r\n+----+------+\r\n| 1  | 'ab' |\r\n+----+------+"));
    // The last flag switches to a Markdown table: no outer border, no padding, and three dashes
    // under each title whatever its width.
    EXPECT_EQ(QBCopyPasteTableView::formattedText(rectangle(1, 2), value, titles, true, true),
              QStringLiteral("| id | name |\r\n| --- | --- |\r\n| 1 | 'ab' |"));
    // Values shorter than the title keep the title's width; NULL reads NULL.
    auto none = [](qint64, qint64) -> std::optional<QString> { return std::nullopt; };
    EXPECT_EQ(QBCopyPasteTableView::formattedText(rectangle(1, 1), none, {QStringLiteral("title")}, true, false),
              QStringLiteral("+-------+\r\n| title |\r\n+-------+\r\n| NULL  |\r\n+-------+"));
}

TEST(QBGridCopyFormatsTests, InsertStatementsAreJoinedByCrLfWithLiteralsAsEscaped)
{
    // The callback returns finished SQL literals, quotes included, and the writer adds none. An
    // empty optional becomes the bare word NULL.
    auto value = [](qint64 r, qint64) -> std::optional<QString> {
        if (r == 1)
            return std::nullopt;
        return r == 0 ? QStringLiteral("'a\nb'") : QStringLiteral("3");
    };
    // The empty table name is written as the placeholder <TABLE>, while column names pass through
    // the escaping callback.
    const QString text = QBCopyPasteTableView::insertStatements(
        rectangle(3, 1), value, {QStringLiteral("v")}, QString(),
        [](const QString& name) { return QStringLiteral("\"%1\"").arg(name); });
    // The line break inside the literal stays one: standard strings read a
    // backslash as itself.
    EXPECT_EQ(text, QStringLiteral("INSERT INTO <TABLE> (\"v\") VALUES ('a\nb');\r\n"
                                   "INSERT INTO <TABLE> (\"v\") VALUES (NULL);\r\n"
                                   "INSERT INTO <TABLE> (\"v\") VALUES (3);"));
}

TEST(QBGridCopyFormatsTests, UpdatesSetSelectedCellsAndKeepStoredKeysInWhere)
{
    QBResultGridTools::UpdateCopyInput input;
    // Rows 3 and 5 in columns A and B; C is the key.
    input.cells = {QBRowAndCol(3, 0), QBRowAndCol(3, 1), QBRowAndCol(5, 0), QBRowAndCol(5, 1)};
    input.headerTitles = input.columnNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    input.keyColumns = std::set<quint64>{2};
    input.tableName = QStringLiteral("t");
    // Shown values are row times 10 plus column, so row 3 gives 30 and 31. Cell (5, 1) is NULL to
    // cover the assignment form.
    input.shownValue = [](qint64 r, qint64 c) { return c == 1 && r == 5 ? QBNull() : QVariant(r * 10 + c); };
    // Stored rows differ from shown ones on purpose. The key in C is the row number, so WHERE C =
    // 3 can only come from here; the shown value would have been 32.
    input.storedRow = [](qint64 r) { return QVariantList{0, 0, r}; };
    // The flag tells assignment from comparison. SET needs "= NULL", but in WHERE that is not true
    // for any row, so IS NULL is used there.
    input.clause = [](const QVariant& v, const QString& name, bool isSet) -> QString {
        if (isQBNull(v))
            return isSet ? name + QStringLiteral(" = NULL") : name + QStringLiteral(" IS NULL");
        return name + QStringLiteral(" = ") + v.toString();
    };
    input.escapeName = [](const QString& name) { return name; };
    // Cells are grouped by row into one UPDATE each, and the key column need not be among the
    // selected cells.
    EXPECT_EQ(QBResultGridTools::updateStatements(input),
              QStringLiteral("UPDATE t SET A = 30, B = 31 WHERE C = 3;\r\nUPDATE t SET A = 50, B = NULL WHERE C = 5;"));
    // Without keys every column of the row is in WHERE.
    input.keyColumns.reset();
    // Column B now appears on both sides: SET takes the shown 31, WHERE the stored 0, so the
    // statement still finds the row as the database holds it.
    input.cells = {QBRowAndCol(3, 1)};
    EXPECT_EQ(QBResultGridTools::updateStatements(input),
              QStringLiteral("UPDATE t SET B = 31 WHERE A = 0 AND B = 0 AND C = 3;"));
}

// Filter

namespace {

// Sets up filter logic for one list of columns. A rule is a triple of column title, operator and
// value, and the cells of a row stand in the order of the column names.
struct FilterFixture {
    QBFilterTableViewLogic logic;
    FilterFixture(const QStringList& names, const QList<qint64>& types, bool any = false)
    {
        logic.setMatchAnyFilters(any);
        logic.setColumnNames(names);
        logic.setColumnTypes(types);
    }
    // Each call replaces the earlier rules, so one fixture can serve many independent checks.
    bool matches(const QList<QStringList>& rules, const QVariantList& row)
    {
        logic.setPredicateValues(rules);
        return logic.doesRowMatchFilter(row);
    }
};

} // namespace

TEST(QBFilterTableViewLogicTests, EmptyContainsFailsOnlyNullCells)
{
    // Both modes must agree here: an empty search text is found in any text, even an empty one,
    // but a NULL cell has no text to search.
    for (const bool any : {false, true}) {
        FilterFixture f({QStringLiteral("a")}, {MorrowGridDataTypeText}, any);
        const QList<QStringList> rule{{QStringLiteral("a"), QStringLiteral("contains"), QString()}};
        EXPECT_TRUE(f.matches(rule, {QStringLiteral("")})) << any;
        EXPECT_TRUE(f.matches(rule, {QStringLiteral("x")})) << any;
        EXPECT_FALSE(f.matches(rule, {QBNull()})) << any;
    }
}

TEST(QBFilterTableViewLogicTests, GreaterThanReadsTheValueByTheColumnType)
{
    const QList<QStringList> rule{{QStringLiteral("n"), QStringLiteral(">"), QStringLiteral("2.5")}};
    struct Case {
        qint64 type;
        QVariant cell;
        bool passes;
    } cases[] = {
        {MorrowGridDataTypeInteger, 2.2, true},   // compared with 2
        {MorrowGridDataTypeDecimal, 2.2, false},  // compared with 2.5
        {MorrowGridDataTypeDecimal, 2.6, true},
        {MorrowGridDataTypeOther, 2.2, true},     // placeholder, number cell: 2
        {MorrowGridDataTypeText, QStringLiteral("9"), true}, // text column: no test, skipped
    };
    for (const Case& c : cases) {
        FilterFixture f({QStringLiteral("n")}, {c.type});
        // The skipped text rule leaves no test at all, and under "all" a row without tests passes.
        // That is why "9" is expected to pass, not because it is greater than 2.5.
        EXPECT_EQ(f.matches(rule, {c.cell}), c.passes) << c.type << " " << qPrintable(c.cell.toString());
    }
    // An any-column rule also reads 2 on a number cell.
    FilterFixture f({QStringLiteral("n")}, {MorrowGridDataTypeDecimal});
    // The same cell fails a rule that names the Decimal column, since 2.2 is not above 2.5.
    // Without a named column the value is cut to 2, and 2.2 passes.
    EXPECT_TRUE(f.matches({{QStringLiteral("Any column"), QStringLiteral(">"), QStringLiteral("2.5")}}, {2.2}));
}

TEST(QBFilterTableViewLogicTests, TextRulesAndNullChecks)
{
    FilterFixture f({QStringLiteral("t"), QStringLiteral("n")}, {MorrowGridDataTypeText, MorrowGridDataTypeInteger});
    // Contains ignores case and diacritics; does not contain only case.
    EXPECT_TRUE(f.matches({{QStringLiteral("t"), QStringLiteral("contains"), QStringLiteral("CAFE")}}, {QStringLiteral("café"), 1}));
    // CAF is found in café once case is ignored, so this row fails. In the next check the plain e
    // does not match é, so the text counts as absent and the row passes.
    EXPECT_FALSE(f.matches({{QStringLiteral("t"), QStringLiteral("does not contain"), QStringLiteral("CAF")}}, {QStringLiteral("café"), 1}));
    EXPECT_TRUE(f.matches({{QStringLiteral("t"), QStringLiteral("does not contain"), QStringLiteral("cafe")}}, {QStringLiteral("café"), 1}));
    // Under "all" NULL fails every rule but the NULL checks.
    EXPECT_FALSE(f.matches({{QStringLiteral("t"), QStringLiteral("does not contain"), QStringLiteral("x")}}, {QBNull(), 1}));
    EXPECT_TRUE(f.matches({{QStringLiteral("t"), QStringLiteral("is null"), QString()}}, {QBNull(), 1}));
    EXPECT_FALSE(f.matches({{QStringLiteral("t"), QStringLiteral("is null"), QString()}}, {QStringLiteral("v"), 1}));
    // Operator titles are matched without regard to case, as is the any-column title further down.
    EXPECT_TRUE(f.matches({{QStringLiteral("t"), QStringLiteral("IS NOT NULL"), QString()}}, {QStringLiteral("v"), 1}));
    // A text operator on a number cell tests its text.
    EXPECT_TRUE(f.matches({{QStringLiteral("Any Column"), QStringLiteral("contains"), QStringLiteral("12")}}, {QStringLiteral("x"), 3120}));
    // The number is searched as text: 3120 contains "12", 310 does not, and neither does the "x"
    // beside it.
    EXPECT_FALSE(f.matches({{QStringLiteral("Any Column"), QStringLiteral("contains"), QStringLiteral("12")}}, {QStringLiteral("x"), 310}));
    // Under "any" a NULL cell passes does-not-contain unless the text occurs in "<null>".
    FilterFixture any({QStringLiteral("t")}, {MorrowGridDataTypeText}, true);
    EXPECT_TRUE(any.matches({{QStringLiteral("t"), QStringLiteral("does not contain"), QStringLiteral("x")}}, {QBNull()}));
    EXPECT_FALSE(any.matches({{QStringLiteral("t"), QStringLiteral("does not contain"), QStringLiteral("nu")}}, {QBNull()}));
}

TEST(QBFilterTableViewLogicTests, RulesWithoutTestsAndBinaryCells)
{
    FilterFixture f({QStringLiteral("d"), QStringLiteral("b")}, {MorrowGridDataTypeDateTime, MorrowGridDataTypeImage});
    const QVariantList row{QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC), QByteArray("abc")};
    // An unparsable date hides every row under "all".
    EXPECT_FALSE(f.matches({{QStringLiteral("d"), QStringLiteral(">"), QStringLiteral("not a date")}}, row));
    // Any-column rules never test binary cells.
    EXPECT_FALSE(f.matches({{QStringLiteral("Any column"), QStringLiteral("contains"), QStringLiteral("abc")}}, row));
    // No rules: "all" passes a non-empty row, "any" none, and the filter is not active.
    f.logic.setPredicateValues(QList<QStringList>{});
    // An empty rule list differs from a rule that cannot be read: the former lets rows through
    // under "all", the latter hides them.
    EXPECT_FALSE(f.logic.hasActiveFilter());
    EXPECT_TRUE(f.logic.doesRowMatchFilter(row));
    EXPECT_FALSE(f.logic.doesRowMatchFilter({}));
    // Changing the mode takes effect at once, without setting the rules again.
    f.logic.setMatchAnyFilters(true);
    EXPECT_FALSE(f.logic.doesRowMatchFilter(row));
}

// Date rules read the value as people write it: ISO dates with or without a
// time, and the locale's long and short forms, against date-time, date and
// text cells.
TEST(QBFilterTableViewLogicTests, DateRulesReadTheValueAsPeopleWriteIt)
{
    // The long and short forms below are built with this same default locale, so the cases do not
    // depend on the region of the machine running them.
    const QLocale locale;
    const QDateTime tenth(QDate(2024, 3, 10), QTime(14, 30));
    const QString isoDate = QStringLiteral("2024-03-10");
    // A date without a time means its midnight, so "<" 2024-03-10 takes 23:59 of the day before
    // but not 14:30 of the day itself. At 14:30:00 exactly ">" fails, and one millisecond later
    // "<" holds for both cells. Spaces around the value and a one-digit hour are accepted. A value
    // that is no date fails both cells.
    struct Case {
        const char* op;
        QString value;
        bool beforeTheTenth; // a cell of 2024-03-09 23:59
        bool atTheTenth;     // a cell of 2024-03-10 14:30
    } cases[] = {
        {"<", isoDate, true, false},
        {">=", isoDate, false, true},
        {">=", QStringLiteral("2024-03-10 14:30"), false, true},
        {">", QStringLiteral("2024-03-10T14:30:00"), false, false},
        {"<", QStringLiteral("2024-03-10 14:30:00.001"), true, true},
        {"is greater than or equal to", QStringLiteral(" 2024-03-10 9:05 "), false, true},
        {"<", locale.toString(tenth.date(), QLocale::ShortFormat), true, false},
        {"<", locale.toString(tenth.date(), QLocale::LongFormat), true, false},
        {">=", locale.toString(tenth, QLocale::ShortFormat), false, true},
        {">=", locale.toString(tenth, locale.dateTimeFormat(QLocale::LongFormat)), false, true},
        {"<", QStringLiteral("2024-02-30"), false, false}, // no such day
        {"<", QStringLiteral("tomorrow"), false, false},
    };
    FilterFixture f({QStringLiteral("d")}, {MorrowGridDataTypeDateTime});
    const QDateTime before(QDate(2024, 3, 9), QTime(23, 59));
    for (const Case& c : cases) {
        const QList<QStringList> rule{{QStringLiteral("d"), QString::fromLatin1(c.op), c.value}};
        SCOPED_TRACE(std::string(c.op) + " " + c.value.toStdString());
        EXPECT_EQ(f.matches(rule, {before}), c.beforeTheTenth);
        EXPECT_EQ(f.matches(rule, {tenth}), c.atTheTenth);
        // The same instant held in UTC, and held as the text a driver gives.
        EXPECT_EQ(f.matches(rule, {tenth.toUTC()}), c.atTheTenth);
        // The text carries no zone and must be read as local time, like the tenth, or the cases at
        // exactly 14:30 would come out differently.
        EXPECT_EQ(f.matches(rule, {QStringLiteral("2024-03-10 14:30:00")}), c.atTheTenth);
    }
    // A date cell is its day's midnight.
    FilterFixture days({QStringLiteral("d")}, {MorrowGridDataTypeDate});
    EXPECT_TRUE(days.matches({{QStringLiteral("d"), QStringLiteral(">="), isoDate}}, {QDate(2024, 3, 10)}));
    // Midnight equals the value's own midnight, so ">=" passes and ">" fails; one second past
    // midnight is already later than the cell.
    EXPECT_FALSE(days.matches({{QStringLiteral("d"), QStringLiteral(">"), isoDate}}, {QDate(2024, 3, 10)}));
    EXPECT_TRUE(days.matches({{QStringLiteral("d"), QStringLiteral("<"), QStringLiteral("2024-03-10 00:00:01")}}, {QDate(2024, 3, 10)}));
    // Dates kept as text compare as dates when the value is a date; other
    // comparisons on text still build no test.
    FilterFixture texts({QStringLiteral("s")}, {MorrowGridDataTypeText});
    const QList<QStringList> beforeMarch{{QStringLiteral("s"), QStringLiteral("<"), QStringLiteral("2024-03-01")}};
    EXPECT_TRUE(texts.matches(beforeMarch, {QStringLiteral("2024-02-20 23:15:00")}));
    EXPECT_FALSE(texts.matches(beforeMarch, {QStringLiteral("2024-03-10")}));
    // The value is a date, so a test exists and a cell that cannot be read as one fails it. In the
    // next check "5" is no date, no test is built, and the same cell passes.
    EXPECT_FALSE(texts.matches(beforeMarch, {QStringLiteral("pear")}));
    EXPECT_TRUE(texts.matches({{QStringLiteral("s"), QStringLiteral("<"), QStringLiteral("5")}}, {QStringLiteral("pear")}));
    // A time cell compares with a time alone.
    FilterFixture times({QStringLiteral("t")}, {MorrowGridDataTypeTime});
    EXPECT_TRUE(times.matches({{QStringLiteral("t"), QStringLiteral(">"), QStringLiteral("9:30")}}, {QTime(10, 0)}));
    // Equal times fail a strict comparison, with or without seconds in the value.
    EXPECT_FALSE(times.matches({{QStringLiteral("t"), QStringLiteral(">"), QStringLiteral("10:00:00")}}, {QTime(10, 0)}));
}

namespace {
// Counts each delegate call separately, so a test can tell applying, closing and resizing apart.
// The tests declare it before the bar, so it outlives the bar that holds a pointer to it.
class FilterOwner : public QBFilterTableViewControllerDelegate {
public:
    void filterTableViewControllerClearFilters(QBFilterTableViewController*) override { ++clears; }
    void filterTableViewControllerFinished(QBFilterTableViewController*) override { ++finished; }
    void filterTableViewControllerNumberOfRowsChanged(QBFilterTableViewController*) override { ++resizes; }
    void filterTableViewControllerApplyFilter(QBFilterTableViewController*) override { ++applies; }
    void filterTableViewControllerChanged(QBFilterTableViewController*) override { ++changes; }
    int clears = 0, finished = 0, resizes = 0, applies = 0, changes = 0;
};
} // namespace

TEST(QBFilterTableViewControllerTests, RequiredHeightAndApplyingRules)
{
    FilterOwner owner;
    QWidget parent;
    QBFilterTableViewController bar(&owner, &parent);
    bar.initializeWithColumnNames({QStringLiteral("a"), QStringLiteral("b")},
                                  {MorrowGridDataTypeText, MorrowGridDataTypeInteger});
    parent.show();
    // The height of a bar with a single filter row, the base for the growth checked below.
    EXPECT_EQ(bar.requiredHeight(), 95);
    // Typed but not applied: every row passes and no filter is active.
    MorrowFilterRow* row = bar.filterViewController()->filterRows().first().get();
    EXPECT_EQ(row->columnName(), MorrowFilterRow::anyColumnTitle);
    EXPECT_EQ(row->filterAction(), QStringLiteral("contains"));
    row->setFilterValue(QStringLiteral("zz"));
    EXPECT_FALSE(bar.hasActiveFilter());
    EXPECT_TRUE(bar.doesRowMatchFilter({QStringLiteral("x"), 1}));
    // Applying is the step that turns the edited rows into rules. Neither "x" nor 1 contains "zz",
    // so that row is now hidden, while "xzz" stays.
    bar.onApply();
    EXPECT_EQ(owner.applies, 1);
    EXPECT_TRUE(bar.hasActiveFilter());
    EXPECT_FALSE(bar.doesRowMatchFilter({QStringLiteral("x"), 1}));
    EXPECT_TRUE(bar.doesRowMatchFilter({QStringLiteral("xzz"), 1}));

    // A second row grows the bar by 27; a disabled row leaves the filter.
    bar.filterViewController()->addFilterRow(row);
    EXPECT_EQ(bar.requiredHeight(), 95 + 27);
    // At least one resize call is required; the exact number is left open.
    EXPECT_GE(owner.resizes, 1);
    row->setIsActive(false);
    bar.onApply();
    EXPECT_TRUE(bar.doesRowMatchFilter({QStringLiteral("x"), 1}));
    // Of the two rows only the active one enters the current filter, which is why the "zz" rule no
    // longer hides the row.
    EXPECT_EQ(bar.currentFilter()->filters.size(), 1);

    // Done clears the rules before closing.
    bar.onDone();
    EXPECT_EQ(owner.finished, 1);
    EXPECT_FALSE(bar.hasActiveFilter());
    // Initialising again changes nothing.
    bar.initializeWithColumnNames({QStringLiteral("c")}, {MorrowGridDataTypeText});
    // The columns are still a and b; the single column c was ignored.
    EXPECT_EQ(bar.columnNames().size(), 2);
}

TEST(QBFilterTableViewControllerTests, RestoringAFilterAppliesCopiesOfItsRows)
{
    FilterOwner owner;
    QWidget parent;
    QBFilterTableViewController bar(&owner, &parent);
    bar.initializeWithColumnNames({QStringLiteral("a")}, {MorrowGridDataTypeText});
    parent.show();
    auto saved = std::make_shared<MorrowFilterRow>(QStringLiteral("a"));
    saved->setFilterAction(QStringLiteral("begins with"));
    saved->setFilterValue(QStringLiteral("ab"));
    QBFilterTableViewFilterModel model;
    model.filters = {saved};
    bar.restoreFilter(model);
    // Restoring applies the filter by itself, without a call to onApply.
    EXPECT_EQ(owner.applies, 1);
    EXPECT_TRUE(bar.hasActiveFilter());
    EXPECT_TRUE(bar.doesRowMatchFilter({QStringLiteral("abc")}));
    // "cab" contains "ab" but does not begin with it, which shows that the saved operator was
    // restored and not the default "contains".
    EXPECT_FALSE(bar.doesRowMatchFilter({QStringLiteral("cab")}));
    // The bar works on its own row objects, so later edits there cannot alter the saved model.
    EXPECT_NE(bar.filterViewController()->filterRows().first().get(), saved.get());
    EXPECT_EQ(bar.filterViewController()->filterRows().first()->filterAction(), QStringLiteral("begins with"));
    EXPECT_EQ(model.description(), QStringLiteral("MorrowFilterRow: Column = a, FilterAction = begins with, FilterValue = ab"));
}

TEST(QBFilterTableViewLogicDeathTest, AnOperatorOutsideTheTableIsAProgrammingError)
{
    // The threadsafe style runs the test binary anew for the death check instead of continuing
    // from a plain fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only a faulty caller passes one: the editor offers the table's titles alone.
    for (const qint64 type : {qint64(MorrowGridDataTypeText), qint64(MorrowGridDataTypeInteger)}) {
        // The body sits in a lambda because the commas inside its braces would split the arguments
        // of the EXPECT_DEATH macro.
        const auto filter = [type] {
            FilterFixture f({QStringLiteral("a")}, {type});
            f.matches({{QStringLiteral("a"), QStringLiteral("Resembles"), QStringLiteral("x")}}, {QStringLiteral("x")});
        };
        // The operator is reported in lower case, as it is looked up. The pattern is a regular
        // expression, hence the escaped full stop.
        EXPECT_DEATH(filter(), "Invalid expression resembles\\.");
    }
}
