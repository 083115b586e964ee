/*
 * Runs the connector suite shared by the databases against Snowflake, with the fake server in the
 * service's place. snowflakeTarget() gives the suite its statements and expected values, and its
 * makeDetails installs a script that passes each statement to the one MadeTables object. That
 * object compares SQL text exactly with what the escaper yields and keeps just enough state to
 * make, fill, read and drop one table. Statements it does not know go back to the fake's own
 * answers. The texts in the target and in MadeTables::answer() must therefore change together.
 */
#include "Conformance/MorrowConnectorConformance.h"

#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "SnowflakeTestSupport.h"

#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>
#include <Snowflake/FakeSnowflakeServer.h>

#include <mutex>

namespace {

using MadeTableAnswer = FakeSnowflakeServer::Answer;

// Used both as the fake's rows and as the expected amounts. The first has 28 + 10 = 38 digits, the
// full width of NUMBER(38,10) and far more than a double holds; the second is the smallest step of
// that scale; the third must keep its ten decimals.
const QStringList decimalAmounts{QStringLiteral("1234567890123456789012345678.1234567890"), QStringLiteral("-0.0000000001"),
                                 QStringLiteral("0.0000000000")};

// The service's answers to what the suite's made table asks: one text
// column of one table, made, filled, read and dropped through exactly the
// names the escaper writes; and a table of decimal amounts.
class MadeTables {
public:
    // The checks run from exact texts to a loose one, and their order matters. Statements on the
    // made table match only while m_exists is true; otherwise they fall through to the "does not
    // exist" error near the end.
    std::optional<MadeTableAnswer> answer(const QString& sql)
    {
        // Held for the whole answer, so a statement is not compared with a new table name and an
        // old column name. The mutex is not recursive: nothing called from here may take it again.
        std::lock_guard lock(m_mutex);
        const auto escaper = SnowflakeTest::details()->escaper();
        const QString table = escaper->escapeObjectPath({QStringLiteral("PUBLIC"), m_table});
        const QString column = escaper->escapeObject(m_column);
        const auto done = [] {
            MadeTableAnswer answer;
            answer.columns = {{QStringLiteral("status")}};
            answer.rows = {QJsonArray{"Statement executed successfully."}};
            return answer;
        };
        // With false the answer has the column but no row, which is what a "WHERE 1=2" query
        // returns when a caller wants just the columns.
        const auto value = [&](bool rows) {
            MadeTableAnswer answer;
            answer.columns = {{m_column}};
            if (rows)
                answer.rows = {QJsonArray{m_value}};
            return answer;
        };
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(table, column);
        if (sql == QStringLiteral("CREATE TABLE %1 (%2 VARCHAR)").arg(table, column)) {
            m_exists = true;
            return done();
        }
        if (m_exists && sql.startsWith(insert) && sql.endsWith(u')')) {
            // Cuts out the literal between "VALUES (" and the closing parenthesis, hence the - 1.
            // For VALUES ('it''s') that is 'it''s', stored as it's. A further insert replaces the
            // value, as the model keeps one row.
            m_value = unquoted(sql.mid(insert.size(), sql.size() - insert.size() - 1));
            return done();
        }
        if (m_exists && (sql == QStringLiteral("SELECT %1 FROM %2").arg(column, table)
                         || sql == QStringLiteral("SELECT %1 FROM %2 LIMIT 10;").arg(column, table)))
            return value(true);
        if (m_exists && sql == QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(table))
            return value(false);
        // A whole table's export: its row count, then its rows.
        if (m_exists && sql == QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) {
            // One row, matching value(true), which also returns one; an export would otherwise
            // count differently from what it reads.
            MadeTableAnswer answer;
            answer.columns = {{QStringLiteral("COUNT(*)"), QStringLiteral("fixed")}};
            answer.rows = {QJsonArray{"1"}};
            return answer;
        }
        if (m_exists && sql == QStringLiteral("SELECT * FROM %1").arg(table))
            return value(true);
        if (m_exists && sql == QStringLiteral("DROP TABLE %1;").arg(table)) {
            // From here on a read of the table reaches the error below, just as before its
            // creation.
            m_exists = false;
            return done();
        }
        if (sql == QLatin1String("SELECT ID, AMOUNT FROM PUBLIC.DECIMALS ORDER BY ID")) {
            MadeTableAnswer answer;
            answer.columns = {{QStringLiteral("ID"), QStringLiteral("fixed")}, {QStringLiteral("AMOUNT"), QStringLiteral("fixed"), 10}};
            // Ids count from 1, so index 0 becomes "1". Both cells are strings, because a JSON
            // number would pass through a double and lose digits of the first amount.
            for (qsizetype index = 0; index < decimalAmounts.size(); ++index)
                answer.rows.append(QJsonArray{QString::number(index + 1), decimalAmounts.at(index)});
            return answer;
        }
        // The decimal table's columns, as the grid's edit asks them.
        if (sql == SnowflakeTest::namedQuery(QStringLiteral("ColumnsForTable")).replace(QStringLiteral("{ESCAPED_TABLE_PATH}"),
                                                                                          QStringLiteral("PUBLIC.DECIMALS"))) {
            // Each row has eight cells in the order of the eight names below. ID is the primary
            // key and not nullable, AMOUNT is nullable and no key.
            MadeTableAnswer answer;
            for (const char* name : {"name", "type", "max_length", "precision", "scale", "null?", "primary key", "default"})
                answer.columns.append({QString::fromLatin1(name)});
            answer.rows = {QJsonArray{"ID", "NUMBER(38,0)", QJsonValue(), QJsonValue(), QJsonValue(), "false", "true", QJsonValue()},
                           QJsonArray{"AMOUNT", "NUMBER(38,10)", QJsonValue(), QJsonValue(), QJsonValue(), "true", "false", QJsonValue()}};
            return answer;
        }
        // Must stay last, since it matches by a mere mention of the name and would swallow the
        // exact texts above. The isEmpty() test is needed because contains() is true for an empty
        // string, which would fail every statement until setNames() has run.
        if ((!m_table.isEmpty() && sql.contains(m_table)) || sql.contains(QLatin1String("DECIMALS"))) {
            MadeTableAnswer answer;
            answer.errorCode = QStringLiteral("002003");
            answer.errorMessage = QStringLiteral("SQL compilation error:\nObject does not exist or not authorized.");
            answer.sqlState = QStringLiteral("42S02");
            return answer;
        }
        return std::nullopt;
    }

    void setNames(const QString& table, const QString& column)
    {
        std::lock_guard lock(m_mutex);
        m_table = table;
        m_column = column;
    }

private:
    // A Snowflake string literal's text.
    static QString unquoted(const QString& literal)
    {
        // Starts after the opening quote and stops before the closing one. A doubled quote or
        // backslash gives one character: 'a''b' becomes a'b. The index + 2 test keeps the closing
        // quote from being taken as the second half of a pair. Other backslash sequences stay as
        // written.
        QString text;
        for (qsizetype index = 1; index + 1 < literal.size(); ++index) {
            const QChar c = literal.at(index);
            if ((c == u'\'' || c == u'\\') && index + 2 < literal.size() && literal.at(index + 1) == c)
                ++index;
            text.append(c);
        }
        return text;
    }

    std::mutex m_mutex;
    QString m_table;
    QString m_column;
    // The inserted text after unquoting, so reading it back compares plain text and not SQL.
    QString m_value;
    bool m_exists = false;
};

MadeTables& madeTables()
{
    // One object for the process: the script reads the names that tablePath stored through this
    // same function.
    static MadeTables tables;
    return tables;
}

MorrowConformanceTarget snowflakeTarget()
{
    MorrowConformanceTarget target;
    target.name = "Snowflake";
    target.makeDetails = []() -> std::shared_ptr<MorrowDBC> {
        // Installed whenever details are made, so a script that another test set or cleared does
        // not stay in force.
        SnowflakeTest::server().setScript([](const QString& sql) { return madeTables().answer(sql); });
        return SnowflakeTest::details();
    };
    target.fillRule = SnowflakeClient::fillRule();
    target.rowsStatement = [](int rows) {
        return QStringLiteral("SELECT SEQ4() + 1 AS N, 'row ' || (SEQ4() + 1) AS NAME FROM TABLE(GENERATOR(ROWCOUNT => %1))")
            .arg(rows);
    };
    // The fake's rows: "N" is NUMBER(38,0), "NAME" text.
    target.valuesStatement = QStringLiteral("SELECT N, NAME FROM TABLE(GENERATOR(ROWCOUNT => 1))");
    // The first row that rowsStatement's "+ 1" yields, as a 64-bit integer and a text; the types
    // count as well as the values.
    target.values = {qint64(1), QStringLiteral("row 1")};
    target.failingStatement = QStringLiteral("SELECT * FROM no_such_table");
    // In capitals although the statement writes it in lower case, since Snowflake folds unquoted
    // names to upper case.
    target.errorText = QStringLiteral("Object 'NO_SUCH_TABLE' does not exist");
    // TIMELIMIT counts seconds, so this would run for an hour; it has to be cancelled.
    target.endlessStatement = QStringLiteral("SELECT SEQ4() AS N FROM TABLE(GENERATOR(TIMELIMIT => 3600))");
    target.databaseName = QStringLiteral("SALES");
    target.systemQueryTitles = {QStringLiteral("General_ListDatabases")};
    target.losingStatement = QStringLiteral("SELECT SYSTEM$ABORT_SESSION()");
    target.textColumnType = QStringLiteral("VARCHAR");
    target.tablePath = [](const QString& table) {
        // Tells the fake the names before the table is created, as answer() compares the whole
        // CREATE text. The column's spaces and both kinds of quotes make it depend on correct
        // escaping.
        madeTables().setNames(table, QStringLiteral("the \"value\" 'column'"));
        return QStringList{QStringLiteral("PUBLIC"), table};
    };
    target.decimalStatement = QStringLiteral("SELECT ID, AMOUNT FROM PUBLIC.DECIMALS ORDER BY ID");
    target.decimalTablePath = {QStringLiteral("PUBLIC"), QStringLiteral("DECIMALS")};
    target.decimalAmounts = decimalAmounts;
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Snowflake, MorrowConnectorConformance, ::testing::Values(snowflakeTarget()),
                         MorrowConnectorConformance::targetName);
