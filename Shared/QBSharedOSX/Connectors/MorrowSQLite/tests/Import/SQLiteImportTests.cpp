/*
 * Runs SQLite imports against temporary database files and compares the rows read back, the
 * statement text and the error messages with exact expected strings. Column lists become import
 * settings, rows become a batch source, and a pooled client runs the bulk inserter that consumes
 * both. The same path serves two outputs: with no output file the rows reach the database, while
 * with one the statements are written there and the table stays untouched. Many tests therefore
 * send the same rows both ways. The rest call the literal builder, the type mapping, the table
 * listing and the complete import directly.
 */
#include "SQLiteTestSupport.h"
#include "SQLiteKeptIndexFiles.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "Client/SQLiteClient.h"
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportFieldsAndData.h>
#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportTableColumnModel.h>
#include "Import/SQLiteBulkInsertHelper.h"
#include "Import/SQLiteDatabaseImportHelper.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <QBuffer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Records every statement it runs, then runs it.
class RecordingInserter : public SQLiteBulkInsertHelper {
public:
    using SQLiteBulkInsertHelper::SQLiteBulkInsertHelper;
    // Appending comes before running, so a statement that fails is still in the list. Rows that
    // are bound to a prepared statement do not pass through here, which is why an empty list is a
    // meaningful result for a database run.
    bool executeStatement(const QString& sql, QBError* error = nullptr) override
    {
        statements.append(sql);
        return SQLiteBulkInsertHelper::executeStatement(sql, error);
    }
    QStringList statements;
};

// One target column. The source field takes the same name, so these settings cannot express a
// renamed or skipped field; the test of a complete import builds its mappings by hand for that.
struct Column {
    QString name;
    QString type;
    bool allowsNull = true;
};

// The defaults describe a plain append to t: mode 1 yields INSERT and mode 2 INSERT OR REPLACE,
// and a batch size of 0 leaves the inserter to use its own 500. There is no source data in these
// settings, because the rows come separately as a batch source. Passing an open device as file
// diverts the statements into it.
ImportHelperSettings settingsFor(const QList<Column>& columns, qint64 mode = 1, quint64 batchSize = 0,
                                 const QString& table = QStringLiteral("t"),
                                 std::shared_ptr<QIODevice> file = nullptr)
{
    // The inserter matches values to columns by position, so the order of this list has to be the
    // order of the values in the rows.
    QList<QBImportColumnMappingPtr> mappings;
    for (const Column& column : columns)
        mappings.append(std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(column.name), column.name,
                                                                column.type, column.allowsNull, std::nullopt));
    auto target = std::make_shared<QBImportTableModel>();
    target->setTablePath({table});
    return ImportHelperSettings(nullptr, false, mappings, target, mode, batchSize, std::move(file));
}

// Runs one insert on a pooled client of the file; the statements it ran
// and the progress it reported come back through the pointers.
bool insertBatches(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const ImportHelperSettings& settings,
                   const MorrowBulkInsertProtocol::BatchSource& batches, QBError* error,
                   QStringList* statements = nullptr, QList<double>* progress = nullptr)
{
    // Starts as false so that a run whose block is never entered, for example because no
    // connection could be had, counts as a failed insert.
    bool inserted = false;
    QBError poolError;
    // The block captures locals by reference and their values are read right after this call, so
    // the helper relies on executeQuery finishing the block before it returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            RecordingInserter inserter(client, settings);
            inserted = inserter.bulkInsert(
                batches, [&](double percent, const QString&) { if (progress) progress->append(percent); }, blockError);
            // Copied whether or not the insert succeeded, and inside the block, because the
            // inserter and its list are gone once the block ends.
            if (statements)
                *statements = inserter.statements;
        },
        QStringLiteral("SQLiteImportTests:insert"), dbc, &poolError);
    // The caller's error is overwritten after success as well, so a test can reuse one QBError for
    // several runs without seeing the message of an earlier one.
    if (error)
        *error = poolError;
    return inserted;
}

// The rows arrive in batches of three, so most runs cross batches.
bool insert(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const ImportHelperSettings& settings,
            const QList<QVariantList>& rows, QBError* error, QStringList* statements = nullptr,
            QList<double>* progress = nullptr)
{
    // This three is the size of the source's batches and is independent of the batch size in the
    // settings, which sets the rows per generated statement. 1001 rows arrive as 334 batches, yet
    // are written as statements of up to 500 rows, so a statement has to collect rows from several
    // batches.
    return insertBatches(dbc, settings, MorrowBulkInsertProtocol::batchesOf(rows, 3), error, statements, progress);
}

class SQLiteImportTest : public ::testing::Test {
protected:
    // Row 100 is the witness in the rollback tests: its key is clear of the keys they import, so
    // finding it alone afterwards means that nothing was added and nothing removed. Tests that
    // call makeDatabase again with the same folder expect the new tables in this same file, next
    // to t.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = SQLiteTest::makeDatabase(
            folder, {QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT NOT NULL DEFAULT 'dflt')"),
                     QStringLiteral("INSERT INTO t VALUES (100, 'keep')")});
        dbc = SQLiteTest::detailsFor(path);
    }

    // Declared first, so it is destroyed last: the directory is removed only after the connection
    // details that point into it have been released.
    QTemporaryDir folder;
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
};

} // namespace

// The statements a run writes into a generate-only file.
QString generated(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const QList<Column>& columns, qint64 mode,
                  quint64 batchSize, const QString& table, const QList<QVariantList>& rows)
{
    // The settings share ownership of the buffer, so it can be read here once the run is over. A
    // failure is reported with EXPECT because the ASSERT macros return without a value and cannot
    // be used in a function that returns a string.
    auto buffer = std::make_shared<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    QBError error;
    EXPECT_TRUE(insert(dbc, settingsFor(columns, mode, batchSize, table, buffer), rows, &error))
        << error.localizedDescription().toStdString();
    return QString::fromUtf8(buffer->data());
}

TEST_F(SQLiteImportTest, RowsGoThroughOnePreparedStatementWithProgressInSteps)
{
    QList<QVariantList> rows;
    // Keys run from 1000 to 2000 and texts from r0 to r1000, well away from the fixture's row 100.
    for (int index = 0; index < 1001; ++index)
        rows.append({QVariant(qint64(index + 1000)), QVariant(QStringLiteral("r%1").arg(index))});
    QStringList statements;
    QList<double> progress;
    QBError error;
    ASSERT_TRUE(insert(dbc, settingsFor({{"a", "INTEGER", false}, {"b", "text", false}}), rows, &error, &statements,
                       &progress))
        << error.localizedDescription().toStdString();
    // No statement text is built for the database.
    EXPECT_TRUE(statements.isEmpty()) << statements.value(0).left(200).toStdString();
    // max(b) compares texts, so it is r999 and not r1000: the character 9 sorts after 1. The WHERE
    // clause leaves out row 100, which makes the count exactly the 1001 imported rows.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT count(*), min(a), max(a), max(b) FROM t WHERE a >= 1000")),
              QStringList{QStringLiteral("1001|1000|2000|r999")});
    // The first row, then steps of a hundredth of the rows (or of time), rising.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.first(), 0.0);
    // The upper bound shows that reports are thinned out; one per row would give 1001 entries.
    EXPECT_LE(progress.size(), 102);
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    EXPECT_GE(progress.last(), 99.0);

    // A generate-only file still gets batches, of five hundred rows when none was chosen.
    const QStringList written =
        generated(dbc, {{"a", "INTEGER", false}, {"b", "text", false}}, 1, 0, QStringLiteral("t"), rows)
            .split(QStringLiteral(";\n"), Qt::SkipEmptyParts);
    // 1001 rows split into 500, 500 and 1. The separator between two rows occurs once less than
    // there are rows, hence the added one in the counts below. The remaining statement holds the
    // row with index 1000, whose key is 2000. SkipEmptyParts drops the empty piece after the
    // closing semicolon.
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(0).count(QStringLiteral("),\r\n(")) + 1, 500);
    EXPECT_EQ(written.at(1).count(QStringLiteral("),\r\n(")) + 1, 500);
    EXPECT_EQ(written.at(2), QStringLiteral("INSERT INTO t (a,b) VALUES (2000,'r1000')"));
}

TEST_F(SQLiteImportTest, StatementTextFollowsModeColumnsAndValues)
{
    // Both values are texts, including the keys, which is how data from a text file would look.
    const QList<QVariantList> rows{{QStringLiteral("1"), QStringLiteral("x")}, {QStringLiteral("2"), QStringLiteral("y")}};
    QBError error;
    ASSERT_TRUE(insert(dbc, settingsFor({{"a", "INTEGER"}, {"b", "TEXT"}}), rows, &error));
    // Texts stay texts even in a numeric column; the column's affinity makes them numbers.
    EXPECT_EQ(generated(dbc, {{"a", "INTEGER"}, {"b", "TEXT"}}, 1, 0, QStringLiteral("t"), rows),
              QStringLiteral("INSERT INTO t (a,b) VALUES ('1','x'),\r\n('2','y');\n"));
    // a < 3 picks out the two imported rows and leaves the fixture's row 100 aside.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT typeof(a) FROM t WHERE a < 3")),
              (QStringList{QStringLiteral("integer"), QStringLiteral("integer")}));

    // Key 1 is already in the table from the insert above, so a plain INSERT would fail here. It
    // is a number this time, and the generated text shows it without quotes, unlike the '1'
    // before.
    const QList<QVariantList> replacing{{QVariant(qint64(1)), QStringLiteral("z")}};
    ASSERT_TRUE(insert(dbc, settingsFor({{"a", "INTEGER"}, {"b", "TEXT"}}, 2), replacing, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(generated(dbc, {{"a", "INTEGER"}, {"b", "TEXT"}}, 2, 0, QStringLiteral("t"), replacing),
              QStringLiteral("INSERT OR REPLACE INTO t (a,b) VALUES (1,'z');\n"));
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a, b FROM t ORDER BY a")),
              (QStringList{QStringLiteral("1|z"), QStringLiteral("2|y"), QStringLiteral("100|keep")}));
}

TEST_F(SQLiteImportTest, NamesAreQuotedThroughTheEscaper)
{
    // Three names that need quoting for different reasons: a space, a keyword and a quote
    // character inside the name. The settings below take them raw, so we"ird has to come out as
    // "we""ird" by the inserter's own work.
    SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE \"my table\" (\"select\" TEXT, \"we\"\"ird\" TEXT)")});
    const QList<QVariantList> rows{{QStringLiteral("O'Brien"), QStringLiteral("');DROP TABLE t;--")}};
    QBError error;
    ASSERT_TRUE(insert(dbc, settingsFor({{"select", "TEXT"}, {"we\"ird", "TEXT"}}, 1, 0, QStringLiteral("my table")),
                       rows, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(generated(dbc, {{"select", "TEXT"}, {"we\"ird", "TEXT"}}, 1, 0, QStringLiteral("my table"), rows).toStdString(),
              QStringLiteral("INSERT INTO \"my table\" (\"select\",\"we\"\"ird\") VALUES ('O''Brien',''');DROP TABLE t;--');\n").toStdString());
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT * FROM \"my table\"")),
              QStringList{QStringLiteral("O'Brien|');DROP TABLE t;--")});
    // The second value contains a complete DROP TABLE statement. That t still exists with its one
    // row shows the value was stored as data on the way into the database.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("1")});
}

// Bound values land as the literals would have put them.
TEST_F(SQLiteImportTest, BoundValuesKeepTheLiteralsMeaning)
{
    // DECIMAL gives n numeric affinity and TEXT gives t text affinity. One value goes into both
    // columns, so a difference between the two results comes from the declared type alone.
    SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE v (id INTEGER, n DECIMAL, t TEXT)")});
    // The placeholder stands for NULL only where the column accepts NULL. Elsewhere its display
    // text, here <null>, is stored like an ordinary text.
    const QVariant placeholder = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("<null>")));
    struct Case {
        QVariant value;
        bool allowsNull;
        QString numericColumn; // n: value and typeof()
        QString textColumn;    // t
    };
    // Some rows pin down conversions that are easy to break. 5.0 becomes the integer 5 in n, since
    // numeric affinity stores a whole real as an integer. 9007199254740993 is 2^53 + 1, which a
    // double cannot represent, so it would come back as a neighbouring number if it were converted
    // to floating point on the way. The text null stays a text, as only the placeholder and QBNull
    // mean NULL.
    const QList<Case> cases{
        {placeholder, true, QStringLiteral("NULL|null"), QStringLiteral("NULL|null")},
        {placeholder, false, QStringLiteral("<null>|text"), QStringLiteral("<null>|text")},
        {QBNull(), true, QStringLiteral("NULL|null"), QStringLiteral("NULL|null")},
        {QVariant(42), true, QStringLiteral("42|integer"), QStringLiteral("42|text")},
        {QVariant(2.5), true, QStringLiteral("2.5|real"), QStringLiteral("2.5|text")},
        {QVariant(5.0), true, QStringLiteral("5|integer"), QStringLiteral("5|text")},
        {QVariant(qint64(9007199254740993)), true, QStringLiteral("9007199254740993|integer"),
         QStringLiteral("9007199254740993|text")},
        // An empty text is empty in every column; only the reading makes it NULL.
        {QVariant(QString()), true, QStringLiteral("|text"), QStringLiteral("|text")},
        {QVariant(QString()), false, QStringLiteral("|text"), QStringLiteral("|text")},
        {QVariant(QStringLiteral("null")), true, QStringLiteral("null|text"), QStringLiteral("null|text")},
        {QVariant(QStringLiteral("7")), true, QStringLiteral("7|integer"), QStringLiteral("7|text")},
        {QVariant(QStringLiteral("Zoë 😀 'q'")), true, QStringLiteral("Zoë 😀 'q'|text"),
         QStringLiteral("Zoë 😀 'q'|text")},
        // Grouping and a currency sign, as the type detection reads numbers:
        // a number in the numeric column, the text as written in the other.
        {QVariant(QStringLiteral("1,234.50")), true, QStringLiteral("1234.5|real"), QStringLiteral("1,234.50|text")},
        {QVariant(QStringLiteral("$5")), true, QStringLiteral("5|integer"), QStringLiteral("$5|text")},
        {QVariant(QStringLiteral("-1,000,000")), true, QStringLiteral("-1000000|integer"),
         QStringLiteral("-1,000,000|text")},
        // Texts that spell no number stay as they are.
        {QVariant(QStringLiteral("1,2,3")), true, QStringLiteral("1,2,3|text"), QStringLiteral("1,2,3|text")},
        {QVariant(QStringLiteral("$")), true, QStringLiteral("$|text"), QStringLiteral("$|text")},
        // The infinities as the exports write them: SQLite's own REAL
        // infinity, not the word. It has no NaN.
        {QVariant(QStringLiteral("inf")), true, QStringLiteral("Inf|real"), QStringLiteral("inf|text")},
        {QVariant(QStringLiteral("-inf")), true, QStringLiteral("-Inf|real"), QStringLiteral("-inf|text")},
        {QVariant(QStringLiteral("nan")), true, QStringLiteral("nan|text"), QStringLiteral("nan|text")},
    };
    qint64 id = 0;
    for (const Case& test : cases) {
        // Counted up before use, so ids begin at 1 and the id printed with a failure is the
        // position of the case in the list.
        ++id;
        QBError error;
        const auto settings = settingsFor(
            {{"id", "INTEGER"}, {"n", "DECIMAL", test.allowsNull}, {"t", "TEXT", test.allowsNull}}, 1, 0, QStringLiteral("v"));
        ASSERT_TRUE(insert(dbc, settings, {{QVariant(id), test.value, test.value}}, &error))
            << id << ": " << error.localizedDescription().toStdString();
        // typeof() is read along with the value because the printed value alone does not tell a
        // NULL from the text NULL, or the number 7 from the text 7.
        EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT n, typeof(n) FROM v WHERE id = %1").arg(id)),
                  QStringList{test.numericColumn})
            << id;
        EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT t, typeof(t) FROM v WHERE id = %1").arg(id)),
                  QStringList{test.textColumn})
            << id;
    }
}

TEST_F(SQLiteImportTest, ValueLiterals)
{
    // Turning a value into a literal needs neither a connection nor mapped columns, so the helper
    // gets a null client and empty settings.
    SQLiteBulkInsertHelper helper(nullptr, settingsFor({}));
    const QVariant placeholder = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("NULL")));
    struct Case {
        QVariant value;
        bool numeric;
        bool allowsNull;
        // No value means that the input has no literal for such a column, which is different from
        // the literal NULL.
        std::optional<QString> literal;
    };
    // 5.0 keeps its fraction in a numeric column so that SQLite reads a real and not an integer.
    // 9e999 is beyond the largest double, about 1.8e308, so SQLite parses it as infinity; there is
    // no keyword for it. A grouped number such as 1,234.50 loses its comma but stays quoted,
    // leaving the conversion to the column's affinity.
    const QList<Case> cases{
        {placeholder, false, true, QStringLiteral("NULL")},
        {placeholder, false, false, QStringLiteral("'NULL'")},
        {QBNull(), true, true, QStringLiteral("NULL")},
        {QBNull(), true, false, std::nullopt},
        {QVariant(42), true, true, QStringLiteral("42")},
        {QVariant(2.5), true, true, QStringLiteral("2.5")},
        {QVariant(5.0), true, true, QStringLiteral("5.0")},
        // A number in a text column is kept as its text.
        {QVariant(42), false, true, QStringLiteral("'42'")},
        {QVariant(5.0), false, true, QStringLiteral("'5'")},
        // SQLite's infinity; NaN it would store as NULL.
        {QVariant(std::numeric_limits<double>::infinity()), true, true, QStringLiteral("9e999")},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), true, true, std::nullopt},
        // The exports' words for the infinities, which SQLite's affinity keeps as text.
        {QVariant(QStringLiteral("inf")), true, true, QStringLiteral("9e999")},
        {QVariant(QStringLiteral("-Infinity")), true, true, QStringLiteral("-9e999")},
        {QVariant(QStringLiteral("inf")), false, true, QStringLiteral("'inf'")},
        {QVariant(QStringLiteral("nan")), true, true, QStringLiteral("'nan'")},
        {QVariant(QStringLiteral("info")), true, true, QStringLiteral("'info'")},
        {QVariant(QString()), false, true, QStringLiteral("''")},
        {QVariant(QStringLiteral("null")), false, true, QStringLiteral("'null'")},
        {QVariant(QString()), false, false, QStringLiteral("''")},
        {QVariant(QStringLiteral("NULL")), false, false, QStringLiteral("'NULL'")},
        {QVariant(QStringLiteral("O'Brien")), true, true, QStringLiteral("'O''Brien'")},
        {QVariant(QStringLiteral("1,234.50")), true, true, QStringLiteral("'1234.50'")},
        {QVariant(QStringLiteral("1,234.50")), false, true, QStringLiteral("'1,234.50'")},
        {QVariant(QByteArray("ab")), false, true, std::nullopt},
        {QVariant(), false, true, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(helper.literalForValue(test.value, test.numeric, test.allowsNull), test.literal)
            << test.value.typeName() << " " << test.value.toString().toStdString();

    // Bytes as the exports write them, in a column of bytes only.
    EXPECT_EQ(helper.literalForValue(QStringLiteral("0x00FF41"), false, true, true), QStringLiteral("X'00ff41'"));
    // The prefix without digits is a valid value of zero bytes, not a text.
    EXPECT_EQ(helper.literalForValue(QStringLiteral("0x"), false, true, true), QStringLiteral("X''"));
    // Three digits do not make whole bytes, so the input is kept as the text it was, with its
    // original case.
    EXPECT_EQ(helper.literalForValue(QStringLiteral("0xABC"), false, true, true), QStringLiteral("'0xABC'"));
    // The last argument says whether the column holds bytes. Without it the same input that became
    // X'00ff41' above is an ordinary text.
    EXPECT_EQ(helper.literalForValue(QStringLiteral("0x00FF41"), false, true, false), QStringLiteral("'0x00FF41'"));
    // The check ignores case and accepts a longer name with BLOB in it. The type name binary does
    // not count, and neither does a column declared without a type.
    for (const char* type : {"BLOB", "blob", "LONGBLOB"})
        EXPECT_TRUE(SQLiteBulkInsertHelper::isBinaryType(QString::fromLatin1(type))) << type;
    for (const char* type : {"TEXT", "", "binary", "INTEGER"})
        EXPECT_FALSE(SQLiteBulkInsertHelper::isBinaryType(QString::fromLatin1(type))) << type;
    // Case and a precision in brackets make no difference: numeric(10,2) counts as numeric just as
    // INTEGER does.
    for (const char* type : {"INTEGER", "int", "BigInt", "smallmoney", "numeric(10,2)", "DECIMAL", "float", "REAL", "double"})
        EXPECT_TRUE(SQLiteBulkInsertHelper::isNumericType(QString::fromLatin1(type))) << type;
    for (const char* type : {"TEXT", "varchar(8)", "blob", "", "date"})
        EXPECT_FALSE(SQLiteBulkInsertHelper::isNumericType(QString::fromLatin1(type))) << type;
}

TEST_F(SQLiteImportTest, AFailingBatchLeavesTheTableAsItWas)
{
    // The second batch repeats a key: the first batch is undone as well.
    const QList<QVariantList> rows{{QVariant(1), QStringLiteral("x")},
                                   {QVariant(2), QStringLiteral("y")},
                                   {QVariant(3), QStringLiteral("z")},
                                   {QVariant(3), QStringLiteral("w")}};
    QBError error;
    // The source delivers rows 1 to 3 together and row 4 alone, so the key 3 is repeated across
    // two batches. The number in the message counts from the start of the import, not from the
    // start of the batch.
    EXPECT_FALSE(insert(dbc, settingsFor({{"a", "INTEGER"}, {"b", "TEXT"}}, 1, 2), rows, &error));
    // The failing row is named, with SQLite's reason.
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("Row 4: ")))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("UNIQUE")))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a, b FROM t")), QStringList{QStringLiteral("100|keep")});

    // A source that fails after its first batch undoes that batch too.
    int calls = 0;
    // The counter lives outside the lambda and is captured by reference, so it survives from call
    // to call even if the lambda itself is copied into the BatchSource. The first call hands over
    // one good row; the second sets an error and returns no batch.
    const auto failingSource = [&](QBError* sourceError) -> std::optional<MorrowBulkInsertProtocol::Batch> {
        if (calls++ == 0)
            return MorrowBulkInsertProtocol::Batch{{{QVariant(5), QStringLiteral("v")}}, 50};
        QBSetError(sourceError, QBError::withDescription(QStringLiteral("test"), 3, QStringLiteral("Line 9 is malformed.")));
        return std::nullopt;
    };
    EXPECT_FALSE(insertBatches(dbc, settingsFor({{"a", "INTEGER"}, {"b", "TEXT"}}), failingSource, &error));
    // The source's message arrives as it was written, without a row number in front, since no row
    // was refused by the database.
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Line 9 is malformed."));
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a, b FROM t")), QStringList{QStringLiteral("100|keep")});

    // The connection is usable again: nothing was left open.
    ASSERT_TRUE(insert(dbc, settingsFor({{"a", "INTEGER"}, {"b", "TEXT"}}), {{QVariant(7), QStringLiteral("ok")}}, &error))
        << error.localizedDescription().toStdString();
    // The two rows are the fixture's 100 and the new 7; key 5 from the failed source is not among
    // them.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("2")});
}

TEST_F(SQLiteImportTest, ARowRefusedAmongManyIsNamedAndUndoesThemAll)
{
    // Batches of a hundred rows, so rows share statements; the refused row
    // sits in the middle of one, in the second batch.
    QList<QVariantList> rows;
    // Row n gets the key 1000 + n and the text rn, so keys, texts and row numbers in messages can
    // be checked against each other.
    for (int index = 1; index <= 250; ++index)
        rows.append({QVariant(qint64(1000 + index)), QVariant(QStringLiteral("r%1").arg(index))});
    // Index 169 is row 170, the 70th of the second batch. Its key changes from 1170 to 1005, which
    // row 5 of the first batch already uses.
    rows[169][0] = QVariant(qint64(1005));
    QBError error;
    EXPECT_FALSE(insertBatches(dbc, settingsFor({{"a", "INTEGER"}, {"b", "TEXT"}}),
                               MorrowBulkInsertProtocol::batchesOf(rows, 100), &error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("Row 170: ")))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("UNIQUE")))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a, b FROM t")), QStringList{QStringLiteral("100|keep")});

    // Replacing, a key repeated within one statement ends with its later row,
    // as row after row would.
    ASSERT_TRUE(insertBatches(dbc, settingsFor({{"a", "INTEGER"}, {"b", "TEXT"}}, 2),
                              MorrowBulkInsertProtocol::batchesOf(rows, 100), &error))
        << error.localizedDescription().toStdString();
    // 250 imported rows with one shared key leave 249, and the fixture's row makes 250 again. The
    // largest key is still that of the last row, 1250.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT count(*), max(a) FROM t")),
              QStringList{QStringLiteral("250|1250")});
    // Key 1005 now carries the text of row 170 in place of r5, and 1170 is absent because no row
    // has that key any more.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a, b FROM t WHERE a IN (100, 1005, 1170) ORDER BY a")),
              (QStringList{QStringLiteral("100|keep"), QStringLiteral("1005|r170")}));
}

TEST_F(SQLiteImportTest, AValueThatDoesNotFitIsReportedWithItsRow)
{
    // Column b is declared as not accepting NULL, which is what the first case runs into. These
    // checks have messages of their own, without SQLite's reason in them.
    const auto settings = settingsFor({{"a", "INTEGER"}, {"b", "TEXT", false}}, 1, 1);
    struct Case {
        QList<QVariantList> rows;
        QString message;
    };
    // In the first and the last case a good row precedes the bad one, so they also show that a row
    // accepted earlier is undone. The middle case has raw bytes for a TEXT column, a value with no
    // literal there. The last row is one value short.
    const QList<Case> cases{
        {{{QVariant(1), QStringLiteral("x")}, {QVariant(2), QBNull()}}, QStringLiteral("Row 2: column b does not allow NULL.")},
        {{{QVariant(1), QVariant(QByteArray("raw"))}},
         QStringLiteral("Row 1: the value for column b cannot be written to the column.")},
        {{{QVariant(1), QStringLiteral("x")}, {QVariant(2)}}, QStringLiteral("Row 2 has 1 values for 2 columns.")},
    };
    for (const Case& test : cases) {
        QBError error;
        EXPECT_FALSE(insert(dbc, settings, test.rows, &error));
        EXPECT_EQ(error.localizedDescription(), test.message);
        EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a, b FROM t")), QStringList{QStringLiteral("100|keep")});
    }
}

TEST_F(SQLiteImportTest, GenerateOnlyFileReceivesTheStatements)
{
    auto buffer = std::make_shared<QBuffer>();
    // The device has to be open before the run starts, as the settings only carry it along.
    ASSERT_TRUE(buffer->open(QIODevice::WriteOnly));
    const QList<QVariantList> rows{{QVariant(1), QStringLiteral("x")}, {QVariant(2), QStringLiteral("y")}};
    QBError error;
    ASSERT_TRUE(insert(dbc, settingsFor({{"a", "int"}, {"b", "TEXT"}}, 1, 1, QStringLiteral("t"), buffer), rows, &error));
    EXPECT_EQ(QString::fromUtf8(buffer->data()),
              QStringLiteral("INSERT INTO t (a,b) VALUES (1,'x');\nINSERT INTO t (a,b) VALUES (2,'y');\n"));
    // Only the fixture's row is there: the statements went into the buffer and were not run as
    // well.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("1")});
}

TEST_F(SQLiteImportTest, ConnectionDetailsMakeTheHelpers)
{
    const auto settings = settingsFor({{"a", "INTEGER"}});
    // The caller sees just the general inserter type, so the casts below are what prove that the
    // SQLite one was made. The ASSERT on the cast ends the test on a null pointer before it is
    // dereferenced. A batch size of 0 in the settings shows up as 500.
    const auto inserter = dbc->bulkInserterWithClient(dbc->createNewClient(), settings);
    ASSERT_TRUE(std::dynamic_pointer_cast<SQLiteBulkInsertHelper>(inserter));
    EXPECT_EQ(std::dynamic_pointer_cast<SQLiteBulkInsertHelper>(inserter)->batchInsertSize(), 500u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SQLiteDatabaseImportHelper>(dbc->createDatabaseImportHelper()));
}

TEST_F(SQLiteImportTest, TypeMapping)
{
    SQLiteDatabaseImportHelper helper(dbc);
    // Builds a detection result from the type number, the decimal flag and the longest text seen.
    const auto result = [](qint32 type, bool decimal, quint64 length) {
        QBCSVDataTypeDetectorResult detected;
        detected.setDataType(type);
        detected.setIsDecimal(decimal);
        detected.setMaxLength(length);
        return detected;
    };
    // Text lengths are rounded up to a power of two, with at least 1: 0 gives 1, 5 gives 8, 255
    // gives 256 and 256 stays. The largest quint64 has no higher power of two that fits, so the
    // result stops at 2^63. The decimal flag matters for type 1 alone; type 7 is a text with or
    // without it.
    EXPECT_EQ(helper.mapDataTypes({result(0, false, 0), result(0, false, 1), result(0, false, 5), result(0, false, 255),
                                   result(0, false, 256), result(1, true, 3), result(1, false, 3), result(7, true, 2),
                                   result(0, false, std::numeric_limits<quint64>::max())}),
              (QStringList{"varchar(1)", "varchar(1)", "varchar(8)", "varchar(256)", "varchar(256)", "decimal",
                           "integer", "varchar(2)", "varchar(9223372036854775808)"}));
    // Only the path is filled in. The table does not exist in the database, and the model neither
    // fails over that nor marks itself as a table to create.
    const auto model = helper.createImportTableModelWithPath({QStringLiteral("new")});
    EXPECT_EQ(model->tablePath(), QStringList{QStringLiteral("new")});
    EXPECT_TRUE(model->columns().isEmpty());
    EXPECT_FALSE(model->isCreationTable());
}

TEST_F(SQLiteImportTest, TablesForTheMapper)
{
    // Adds a second table and a view, so the listing has to include both kinds besides the
    // fixture's t.
    SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE s (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL)"),
                                      QStringLiteral("CREATE VIEW v AS SELECT name FROM s")});
    SQLiteDatabaseImportHelper helper(dbc);
    const auto tables = helper.tablesForImportMapper(QVariant());
    // Every table is flattened to path:name type nullable key, with the two flags printed as 1 or
    // 0, so one comparison covers order and content. The key columns count as nullable because
    // they are declared without NOT NULL, and the view's name column is nullable although the
    // column it selects is not.
    QStringList seen;
    for (const auto& table : tables) {
        QStringList columns;
        for (const auto& column : table->columns())
            columns.append(QStringLiteral("%1 %2 %3 %4")
                               .arg(column->name(), column->dataTypeDisplay())
                               .arg(column->allowsNulls())
                               .arg(column->isPrimaryKey()));
        seen.append(table->tablePath().join(u'.') + u':' + columns.join(u','));
    }
    // Types as declared.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("s:id INTEGER 1 1,name VARCHAR(20) 0 0"),
                                 QStringLiteral("t:a INTEGER 1 1,b TEXT 0 0"), QStringLiteral("v:name VARCHAR(20) 1 0")}));

    // Nothing creates absent.db in this fresh directory, so the listing has no database to read
    // and has to come back empty.
    QTemporaryDir other;
    SQLiteDatabaseImportHelper missing(SQLiteTest::detailsFor(other.filePath(QStringLiteral("absent.db"))));
    EXPECT_TRUE(missing.tablesForImportMapper(QVariant()).isEmpty());
}

TEST_F(SQLiteImportTest, AFailedImportKeepsTheRowsItWasToReplace)
{
    const QStringList fields{QStringLiteral("id"), QStringLiteral("skip"), QStringLiteral("text")};
    // Runs a complete import with the flag that empties the table first, and returns its error.
    // The field names differ from the column names, and the middle field is mapped to <skip>
    // without a type. Its value, a dash, must be left out while the third value still lands in b.
    const auto run = [&](const QList<QVariantList>& data) {
        QList<QBImportColumnMappingPtr> mappings{
            std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(QStringLiteral("id")), QStringLiteral("a"),
                                                    QStringLiteral("INTEGER"), true, std::nullopt),
            std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(QStringLiteral("skip")),
                                                    QStringLiteral("<skip>"), std::nullopt, true, std::nullopt),
            std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(QStringLiteral("text")), QStringLiteral("b"),
                                                    QStringLiteral("TEXT"), false, std::nullopt)};
        auto target = std::make_shared<QBImportTableModel>();
        target->setTablePath({QStringLiteral("t")});
        const ImportHelperSettings settings(std::make_shared<QBImportFieldsAndData>(fields, data), true, mappings,
                                            target, 1, 0, nullptr);
        QBError error;
        // The thread is joined before the lambda goes on, so the captured references stay valid
        // and the error is read only after the worker has written it.
        std::thread worker([&] { error = dbc->createDatabaseImportHelper()->doImport(dbc, settings, {}); });
        worker.join();
        return error;
    };

    // The second row repeats the first one's key: the emptying is undone too.
    QBError error = run({{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("x")},
                         {QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("y")}});
    EXPECT_FALSE(error.isNull());
    // Row 100 had been removed by the emptying before the repeated key was met, so finding it
    // again shows that both happen in one transaction.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a, b FROM t")), QStringList{QStringLiteral("100|keep")});

    error = run({{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("x")},
                 {QStringLiteral("2"), QStringLiteral("-"), QStringLiteral("y")}});
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // Without an ORDER BY the row order would be up to SQLite. Row 100 is gone this time, since a
    // successful import keeps its emptying.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a, b FROM t ORDER BY a")),
              (QStringList{QStringLiteral("1|x"), QStringLiteral("2|y")}));
}

// Rows stepped on the raw handle are refused as the program's statements
// are where a table is ordered by a collation this program only has a
// stand-in for: the file's index would take them in the stand-in's order.
TEST_F(SQLiteImportTest, RowsIntoATableOrderedByAStandInCollationAreRefused)
{
    // A file of its own, as it has to be created by a connection that knows the collation.
    const QString file = folder.filePath(QStringLiteral("tags.sqlite"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        // A collation is registered per connection and is not stored in the file, which records
        // only its name. The strings arrive with their lengths and are not zero-terminated, so n1
        // and n2 must be passed on.
        sqlite3_create_collation(db, "unicase", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
            return QString::fromUtf8(static_cast<const char*>(a), n1)
                .compare(QString::fromUtf8(static_cast<const char*>(b), n2), Qt::CaseInsensitive);
        });
        // UNIQUE on tags.tag creates an index sorted by unicase, and that is what makes the table
        // sensitive to the collation. The notes table has the same columns without it and serves
        // as the counterpart.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE tags (id INTEGER PRIMARY KEY, tag TEXT COLLATE unicase UNIQUE);"
                                   "CREATE TABLE notes (id INTEGER PRIMARY KEY, tag TEXT);"
                                   "INSERT INTO tags (tag) VALUES ('Alpha');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const auto details = SQLiteTest::detailsFor(file);
    const QList<QVariantList> rows{{QVariant(7), QStringLiteral("beta")}, {QVariant(8), QStringLiteral("gamma")}};
    QBError error;
    EXPECT_FALSE(insert(details, settingsFor({{"id", "INTEGER"}, {"tag", "TEXT"}}, 1, 0, QStringLiteral("tags")), rows, &error));
    // The message has to name the table and the collation, so that a user can tell which of them
    // stands in the way.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("“tags”"))) << error.localizedDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("“unicase”"))) << error.localizedDescription().toStdString();
    // The id 1 belongs to Alpha, inserted without a key; 7 and 8 would show up here if a row had
    // slipped through.
    EXPECT_EQ(SQLiteTest::rows(file, QStringLiteral("SELECT id FROM tags")), QStringList{QStringLiteral("1")});
    // A table the collation does not order takes them.
    ASSERT_TRUE(insert(details, settingsFor({{"id", "INTEGER"}, {"tag", "TEXT"}}, 1, 0, QStringLiteral("notes")), rows, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(SQLiteTest::rows(file, QStringLiteral("SELECT count(*) FROM notes")), QStringList{QStringLiteral("2")});
}

// Rows imported into a table its application keeps in step with a
// full-text or R*Tree index reach the index through the file's triggers.
TEST_F(SQLiteImportTest, RowsIntoATableKeptInStepWithAnIndexReachTheIndex)
{
    for (const SQLiteKeptIndexFiles::Kind& kind : SQLiteKeptIndexFiles::kinds()) {
        SCOPED_TRACE(kind.name);
        // The name of the kind becomes the file name, so names must differ from one another and be
        // valid in a path.
        const QString file = folder.filePath(QStringLiteral("%1.sqlite").arg(QString::fromUtf8(kind.name)));
        ASSERT_EQ(SQLiteKeptIndexFiles::make(file, kind), QString());
        const QList<QVariantList> rows{{QVariant(2), QStringLiteral("kiwi"), QVariant(5.0)},
                                       {QVariant(3), QStringLiteral("plum"), QVariant(9.0)}};
        QBError error;
        // The rows go to items alone; no statement here touches the index. The column list is the
        // same for the different kinds, so the items table needs id, body and x in each file.
        ASSERT_TRUE(insert(SQLiteTest::detailsFor(file),
                           settingsFor({{"id", "INTEGER"}, {"body", "TEXT"}, {"x", "REAL"}}, 1, 0, QStringLiteral("items")),
                           rows, &error))
            << error.localizedDescription().toStdString();
        // The query belongs to the kind, because a full-text index and an R*Tree are searched
        // differently. Whichever is used, it has to find the row by the id it was imported with.
        EXPECT_EQ(SQLiteTest::rows(file, QString::fromUtf8(kind.findsKiwi)), QStringList{QStringLiteral("2")});
        EXPECT_EQ(SQLiteTest::rows(file, QString::fromUtf8(kind.findsPlum)), QStringList{QStringLiteral("3")});
    }
}
