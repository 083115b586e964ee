/*
 * Checks the bridge and the result set cursor against a fake ODBC driver that answers from a JSON
 * script, so no server is needed. A script holds rules that pair a piece of statement text with
 * columns and rows or with an error, and may also hold lines of DBMS output. Each test connects
 * with the fake's settings, runs statements through the bridge and compares what comes back. The
 * fake also records the connection strings and statements it received, which shows what the bridge
 * sent on its own. Reading goes either through the C functions or through the cursor, which turns
 * cells into values for the grid.
 */
#include "OracleTestSupport.h"

#include "Client/NewOracleClientResultSet.h"
#include "bridge/OracleBridge.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QJsonArray>
#include <cstring>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Takes over a string returned by the bridge: the text is copied first and the pointer then freed,
// so it must not be used again. Null gives a null QString.
QString fakeTaken(char* text)
{
    const QString message = text ? QString::fromUtf8(text) : QString();
    qbnx_oracle_free_cstring(text);
    return message;
}

// Describes one column of a scripted result. The type name and the binary flag are set separately,
// and tests with number columns add a "numeric" flag to the object themselves.
QJsonObject fakeColumn(const char* name, const char* type, bool binary = false)
{
    return QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                       {QStringLiteral("type"), QLatin1String(type)},
                       {QStringLiteral("binary"), binary}};
}

} // namespace

// The session is set up so that Oracle writes dates, timestamps and numbers
// as the connector shows them; the connection string names the driver and
// the Easy Connect target.
TEST(OracleFakeDriver, TheSessionIsOpenedAndSetUpForTextValues)
{
    OracleTest::FakeDriver fake;
    const uintptr_t handle = qbnx_oracle_connect(fake.settings().constData(), nullptr);
    ASSERT_NE(handle, 0u) << fakeTaken(qbnx_oracle_last_error()).toStdString();
    const QStringList connections = fake.connections();
    // An ASSERT, since the checks below take the first element, which an empty list does not have.
    ASSERT_EQ(connections.size(), 1);
    EXPECT_TRUE(connections.first().contains(QStringLiteral("DBQ=//dbhost:1521/ORCLPDB1;")))
        << connections.first().toStdString();
    EXPECT_TRUE(connections.first().contains(QStringLiteral("PWD=tiger;")));
    const QStringList statements = fake.statements();
    // These statements were sent by connect itself, as the test runs none. Without a fixed date
    // format the text of a DATE would follow the session's locale and could lose its time of day.
    EXPECT_TRUE(statements.contains(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'")));
    EXPECT_TRUE(statements.contains(
        QStringLiteral("ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM'")));
    // The first character is the decimal mark and the second the group separator. A session with a
    // decimal comma would write 2,5, which does not read as a number in the C locale.
    EXPECT_TRUE(statements.contains(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'")));
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(handle));
}

TEST(OracleFakeDriver, TypeNamesGiveTheColumnCodes)
{
    OracleTest::FakeDriver fake;
    // The rule matches on "FROM docs", a part of the statement, so both queries in this test get
    // the same single row. Cells given as "hex" are sent as those raw bytes, the others as text.
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{
                      {QStringLiteral("match"), QStringLiteral("FROM docs")},
                      {QStringLiteral("columns"),
                       QJsonArray{fakeColumn("DATA", "BLOB", true), fakeColumn("TAG", "RAW", true),
                                  fakeColumn("EMPTY", "BLOB", true), fakeColumn("AT", "TIMESTAMP WITH TIME ZONE"),
                                  fakeColumn("D", "DATE")}},
                      {QStringLiteral("rows"),
                       QJsonArray{QJsonArray{QJsonObject{{QStringLiteral("hex"), QStringLiteral("CAFE")}},
                                             QJsonObject{{QStringLiteral("hex"), QStringLiteral("01AB")}},
                                             QJsonObject{{QStringLiteral("hex"), QString()}},
                                             QStringLiteral("2024-03-05 14:07:09.500000000 +01:00"),
                                             QStringLiteral("2024-03-05 14:07:09")}}}}}}});
    const uintptr_t handle = qbnx_oracle_connect(fake.settings().constData(), nullptr);
    ASSERT_NE(handle, 0u);
    const uintptr_t rows = qbnx_oracle_run_query_result_set(handle, "SELECT * FROM docs");
    ASSERT_NE(rows, 0u) << fakeTaken(qbnx_oracle_last_error()).toStdString();
    ASSERT_EQ(qbnx_oracle_next(rows), 1);
    // The code follows the type name and not just the binary flag: BLOB gives 113 and RAW gives
    // 23, though both columns are flagged as binary. The timestamp with time zone below gets 1,
    // the code for text.
    EXPECT_EQ(qbnx_oracle_column_type(rows, 0), 113);
    EXPECT_EQ(qbnx_oracle_column_raw_length(rows, 0), 2);
    EXPECT_EQ(qbnx_oracle_column_type(rows, 1), 23);
    EXPECT_EQ(qbnx_oracle_column_type(rows, 2), 113);
    // The third cell has no bytes. Its length is 0 and its raw pointer null, yet it keeps type
    // 113, so a null pointer alone does not say that the cell is NULL.
    EXPECT_EQ(qbnx_oracle_column_raw_length(rows, 2), 0);
    EXPECT_EQ(qbnx_oracle_column_raw(rows, 2), nullptr);
    EXPECT_EQ(qbnx_oracle_column_type(rows, 3), 1);
    // The text comes through unchanged, with all nine fraction digits and the offset, just as the
    // session's timestamp format writes them.
    EXPECT_EQ(fakeTaken(qbnx_oracle_column_value(rows, 3)), QStringLiteral("2024-03-05 14:07:09.500000000 +01:00"));
    EXPECT_EQ(fakeTaken(qbnx_oracle_column_value(rows, 4)), QStringLiteral("2024-03-05 14:07:09"))
        << "a DATE keeps its time";
    qbnx_oracle_close_result_set(rows);

    // Raw bytes show as hex in the grid, also when they would read as text.
    NewOracleClientResultSet cursor(qbnx_oracle_run_query_result_set(handle, "SELECT * FROM docs"));
    ASSERT_TRUE(cursor.next());
    // The bytes CA FE become the text 0xCAFE. The cell without bytes becomes an empty text, with
    // no bare 0x prefix.
    EXPECT_EQ(cursor.objectForColumnIndex(0), QVariant(QStringLiteral("0xCAFE")));
    EXPECT_EQ(cursor.objectForColumnIndex(1), QVariant(QStringLiteral("0x01AB")));
    EXPECT_EQ(cursor.objectForColumnIndex(2), QVariant(QString(QLatin1String(""))));
    // The cursor hands out the server's type names in column order, while the C functions hand out
    // numeric codes.
    EXPECT_EQ(cursor.columnTypes(), (QVariantList{QStringLiteral("BLOB"), QStringLiteral("RAW"), QStringLiteral("BLOB"),
                                                  QStringLiteral("TIMESTAMP WITH TIME ZONE"), QStringLiteral("DATE")}));
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(handle));
}

// A driver that answers a number's text in another character set: the
// bytes read as Latin-1, never as UTF-16.
TEST(OracleFakeDriver, TextThatIsNotUtf8ReadsAsLatin1)
{
    OracleTest::FakeDriver fake;
    // The flag makes the fake report the column as a number, which is the case where the driver's
    // text may arrive in another character set.
    QJsonObject amount = fakeColumn("AMOUNT", "NUMBER");
    amount.insert(QStringLiteral("numeric"), true);
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("FROM prices")},
                                         {QStringLiteral("columns"), QJsonArray{amount}},
                                         {QStringLiteral("rows"),
                                          QJsonArray{QJsonArray{QJsonObject{{QStringLiteral("hex"), QStringLiteral("31A035")}}},
                                                     QJsonArray{QStringLiteral("2.5")}}}}}}});
    const uintptr_t handle = qbnx_oracle_connect(fake.settings().constData(), nullptr);
    ASSERT_NE(handle, 0u);
    NewOracleClientResultSet cursor(qbnx_oracle_run_query_result_set(handle, "SELECT amount FROM prices"));
    ASSERT_TRUE(cursor.next());
    // The bytes are 31 A0 35. A0 cannot follow 31 in UTF-8, so the text is read as Latin-1: a 1, a
    // no-break space and a 5. The literal is split because \xA05 would be taken as a single hex
    // escape.
    EXPECT_EQ(cursor.objectForColumnIndex(0), QVariant(QString::fromLatin1("1\xA0" "5")));
    ASSERT_TRUE(cursor.next());
    // 2.5 is plain ASCII and reads the same in both character sets, so this checks the conversion
    // to a number, with a point as the decimal mark whatever the locale.
    EXPECT_EQ(cursor.numberForColumnIndex(0).toString(), QStringLiteral("2.5")) << "read in the C locale";
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(handle));
}

// The grid gets a number column's cells as exact decimals that keep the
// server's digits (so a filter compares them by value); a number's text that
// is no decimal, and a date, stay texts.
TEST(OracleFakeDriver, NumbersReachTheGridAsExactDecimals)
{
    OracleTest::FakeDriver fake;
    QJsonObject amount = fakeColumn("AMOUNT", "NUMBER");
    amount.insert(QStringLiteral("numeric"), true);
    QJsonObject ratio = fakeColumn("RATIO", "BINARY_DOUBLE");
    ratio.insert(QStringLiteral("numeric"), true);
    // The first row holds a number too long for a double and a ratio that is no decimal. The
    // second holds a trailing zero, an exponent and a NULL, written as a JSON null.
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("FROM prices")},
                                         {QStringLiteral("columns"), QJsonArray{amount, ratio, fakeColumn("D", "DATE")}},
                                         {QStringLiteral("rows"),
                                          QJsonArray{QJsonArray{QStringLiteral("12345678901234567890.123456789"),
                                                                QStringLiteral("Inf"), QStringLiteral("2024-03-05 14:07:09")},
                                                     QJsonArray{QStringLiteral("2.50"), QStringLiteral("1.5E+000"),
                                                                QJsonValue()}}}}}}});
    const uintptr_t handle = qbnx_oracle_connect(fake.settings().constData(), nullptr);
    ASSERT_NE(handle, 0u);
    NewOracleClientResultSet cursor(qbnx_oracle_run_query_result_set(handle, "SELECT * FROM prices"));
    QBDatabaseResultSetRowBatch batch;
    // The grid's path: each row is added to the batch while the cursor stands on it, and takeRows
    // then hands over the collected rows.
    while (cursor.next())
        cursor.addCurrentRowTo(batch);
    const QList<QBDatabaseResultSetRowPtr> rows = batch.takeRows();
    // An ASSERT, because the checks below index both rows.
    ASSERT_EQ(rows.size(), 2);
    const QVariant big = rows[0]->objectAtIndex(0);
    // The type is checked as well as the text, since a plain string with the same digits would
    // pass the text check alone. The number has 29 significant digits, and a double keeps about 17
    // at most.
    EXPECT_EQ(big.metaType(), QMetaType::fromType<QBDecimal>());
    EXPECT_EQ(big.toString(), QStringLiteral("12345678901234567890.123456789")) << "no float rounding";
    // "Inf" comes from a column flagged as numeric but does not parse as a decimal, so the cell
    // keeps the server's text and is not lost.
    EXPECT_EQ(rows[0]->objectAtIndex(1), QVariant(QStringLiteral("Inf")));
    EXPECT_EQ(rows[0]->objectAtIndex(2), QVariant(QStringLiteral("2024-03-05 14:07:09")));
    EXPECT_EQ(rows[1]->objectAtIndex(0).toString(), QStringLiteral("2.50")) << "the server's scale kept";
    // By value 2.50 is less than the large number. As texts the order would be the reverse,
    // because "2" sorts after "1", so this fails if the cells are compared as strings.
    EXPECT_EQ(QVariant::compare(rows[1]->objectAtIndex(0), big), QPartialOrdering::Less);
    // The exponent form 1.5E+000 counts as a decimal too.
    EXPECT_EQ(rows[1]->objectAtIndex(1).metaType(), QMetaType::fromType<QBDecimal>());
    EXPECT_TRUE(isQBNull(rows[1]->objectAtIndex(2)));
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(handle));
}

// One rule answers every statement that mentions "nosuch", so the query and the DELETE meet the
// same server error and differ only in how the bridge reports it.
TEST(OracleFakeDriver, ServerErrorsReachTheLastError)
{
    OracleTest::FakeDriver fake;
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("nosuch")},
                                         {QStringLiteral("error"),
                                          QJsonObject{{QStringLiteral("state"), QStringLiteral("42S02")},
                                                      {QStringLiteral("native"), 942},
                                                      {QStringLiteral("message"),
                                                       QStringLiteral("[Oracle][ODBC][Ora]ORA-00942: table or view "
                                                                      "does not exist")}}}}}}});
    const uintptr_t handle = qbnx_oracle_connect(fake.settings().constData(), nullptr);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(qbnx_oracle_run_query_result_set(handle, "SELECT * FROM nosuch"), 0u);
    // The driver's message is passed on whole behind the prefix "query error: ". The state and the
    // native number are not added to it.
    EXPECT_EQ(fakeTaken(qbnx_oracle_last_error()).toStdString(),
              "query error: [Oracle][ODBC][Ora]ORA-00942: table or view does not exist");
    // A statement without rows reports failure by a null pointer and has its own prefix, "exec
    // error: ".
    EXPECT_EQ(qbnx_oracle_execute_non_query(handle, "DELETE FROM nosuch"), nullptr);
    EXPECT_TRUE(fakeTaken(qbnx_oracle_last_error()).startsWith(QStringLiteral("exec error: ")));
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(handle));
}

TEST(OracleFakeDriver, DBMSOutputLinesAreReadThroughOutputParameters)
{
    OracleTest::FakeDriver fake;
    const QString longLine = QString(40, u'x');
    // Two lines wait in the fake: one of 40 characters, longer than the buffer used below, and one
    // that fits.
    fake.script({{QStringLiteral("output"), QJsonArray{longLine, QStringLiteral("short")}}});
    const uintptr_t handle = qbnx_oracle_connect(fake.settings().constData(), nullptr);
    ASSERT_NE(handle, 0u);
    const uintptr_t output = qbnx_oracle_create_dbms_output_context(handle);
    ASSERT_NE(output, 0u) << fakeTaken(qbnx_oracle_last_error()).toStdString();
    // Creating the context sends this block. In Oracle a NULL size puts no limit on the output
    // buffer.
    EXPECT_TRUE(fake.statements().contains(QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;")));

    char buffer[16];
    // Filled with a visible character, so that a missing end byte would show up as question marks
    // after the text instead of being hidden by zeros.
    std::memset(buffer, '?', sizeof buffer);
    ASSERT_EQ(qbnx_oracle_get_dbms_output_line(output, buffer, sizeof buffer), 0);
    // The buffer has 16 bytes, so 15 of the 40 characters are kept and the last byte is the NUL.
    // The other 25 are dropped: the next call gives the next line, not the rest of this one.
    EXPECT_EQ(QByteArray(buffer), QByteArray(15, 'x')) << "cut to the buffer less one byte, NUL-ended";
    // The two placeholders are the output parameters of GET_LINE, the line and its status.
    EXPECT_TRUE(fake.statements().contains(QStringLiteral("BEGIN\nDBMS_OUTPUT.GET_LINE(?, ?);\nEND;")));
    ASSERT_EQ(qbnx_oracle_get_dbms_output_line(output, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "short");
    // 1 says that no line is left, which ends a reading loop without being an error.
    EXPECT_EQ(qbnx_oracle_get_dbms_output_line(output, buffer, sizeof buffer), 1);
    qbnx_oracle_free_dbms_output_context(output);
    // A freed context is answered with -1, as an unknown handle is, and so differs from 1 for an
    // empty buffer.
    EXPECT_EQ(qbnx_oracle_get_dbms_output_line(output, buffer, sizeof buffer), -1);
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(handle));
}
