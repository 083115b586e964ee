#include "OracleTestSupport.h"

#include "Client/NewOracleClient.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Queries/OracleQuerySplitter.h"

#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowLogCapture.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/SSH/QBSSHTunnelPool.h>
#include <MorrowTestSupport.h>

#include <QCryptographicHash>
#include <QFile>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

QJsonObject clientRowsRule(const char* match, int rows)
{
    QJsonArray values;
    for (int i = 1; i <= rows; ++i)
        values.append(QJsonArray{QString::number(i)});
    return {{QStringLiteral("match"), QLatin1String(match)},
            {QStringLiteral("columns"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("N")},
                                                               {QStringLiteral("type"), QStringLiteral("NUMBER")}}}},
            {QStringLiteral("rows"), values}};
}

QJsonObject clientErrorRule(const char* match, const QString& message)
{
    return {{QStringLiteral("match"), QLatin1String(match)},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("state"), QStringLiteral("42000")},
                                                  {QStringLiteral("message"), message}}}};
}

} // namespace

TEST(OracleClient, TheHostMayCarryThePort)
{
    struct Case {
        const char* text;
        const char* host;
        quint64 port;
    };
    const Case cases[] = {
        {"dbhost:1526", "dbhost", 1526}, {"[fe80::1]:1600", "[fe80::1]", 1600}, {"[fe80::1]", "[fe80::1]", 1521},
        {"dbhost:", "dbhost:", 1521},    {"dbhost:15a", "dbhost:15a", 1521},   {"dbhost", "dbhost", 1521},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        QString host = QLatin1String(test.text);
        quint64 port = 1521;
        NewOracleClient::resolveHostAndPort(&host, &port);
        EXPECT_EQ(host, QLatin1String(test.host));
        EXPECT_EQ(port, test.port);
    }
}

TEST(OracleClient, ConnectsToThePortInTheHostAndNeverLogsThePassword)
{
    OracleTest::FakeDriver fake;
    auto details = fake.details();
    details->setHost(QStringLiteral("dbhost:1526"));
    details->setPassword(QStringLiteral("p:@w"));
    MorrowTest::LogCapture log;
    NewOracleClient client(details);
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(fake.connections().size(), 1);
    EXPECT_TRUE(fake.connections().first().contains(QStringLiteral("DBQ=//dbhost:1526/ORCLPDB1;")));
    const QStringList lines = log.messages();
    EXPECT_TRUE(lines.contains(QStringLiteral("Oracle Connection DSN: oracle://scott:******@dbhost:1526/ORCLPDB1?charset=UTF8")))
        << lines.join(u'\n').toStdString();
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("p:@w"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("p%3A%40w"))) << line.toStdString();
    }
    EXPECT_EQ(sanitizeOracleDSN(QStringLiteral("not a url with p:@w")), QStringLiteral("******"));
    EXPECT_TRUE(sanitizeOracleDSN(QString()).isNull());
}

TEST(OracleClient, AWalletIsRefusedBeforeAnythingIsSent)
{
    OracleTest::FakeDriver fake;
    auto details = fake.details();
    details->setTrustStoreWallet(QStringLiteral("/home/me/wallet"));
    NewOracleClient client(details);
    QBError error;
    EXPECT_FALSE(client.connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("wallet")));
    EXPECT_TRUE(fake.connections().isEmpty());
}

TEST(OracleClient, RowsArriveInHundredsWithTheirCompletionMessages)
{
    OracleTest::FakeDriver fake;
    QJsonObject update{{QStringLiteral("match"), QStringLiteral("UPDATE one")}, {QStringLiteral("rowCount"), 1}};
    fake.script({{QStringLiteral("rules"), QJsonArray{clientRowsRule("FROM many", 250), clientRowsRule("FROM two", 2), update}},
                 {QStringLiteral("output"), QJsonArray{QStringLiteral("line one"), QStringLiteral("line two")}}});
    NewOracleClient client(fake.details());
    ASSERT_TRUE(client.connect());
    const auto run = OracleTest::run(client, {QStringLiteral("SELECT n FROM many;"), QStringLiteral("\nSELECT n FROM two;"),
                                              QStringLiteral("\nUPDATE one SET n = 1;"), QStringLiteral("\nUPDATE none SET n = 1;")});
    ASSERT_TRUE(run.error.isNull()) << run.error.localizedDescription().toStdString();
    EXPECT_EQ(run.handOvers, (QList<qint64>{100, 100, 50, 2}));
    EXPECT_EQ(run.statementCalls, 4);
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 4);
    EXPECT_EQ(sets.at(0)->executedQuery(), QStringLiteral("SELECT n FROM many;"));
    EXPECT_EQ(OracleTest::messages(sets.at(0)),
              (QStringList{QStringLiteral("line one\r\nline two\r\n"),
                           QStringLiteral("Statement completed successfully. (250 results).")}));
    EXPECT_EQ(OracleTest::messages(sets.at(1)), QStringList{QStringLiteral("Statement completed successfully. (2 results).")});
    EXPECT_EQ(OracleTest::messages(sets.at(2)),
              QStringList{QStringLiteral("Statement completed successfully. (1 row affected).")});
    EXPECT_EQ(OracleTest::messages(sets.at(3)), QStringList{QStringLiteral("Statement completed successfully.")});
    EXPECT_TRUE(fake.statements().contains(QStringLiteral("SELECT n FROM many"))) << "sent without its semicolon";
}

// The grid's edits check that each UPDATE and DELETE hit one row.
TEST(OracleClient, AStatementTellsHowManyRowsItChanged)
{
    OracleTest::FakeDriver fake;
    const auto counted = [](const char* match, int rows) {
        return QJsonObject{{QStringLiteral("match"), QLatin1String(match)}, {QStringLiteral("rowCount"), rows}};
    };
    fake.script({{QStringLiteral("rules"), QJsonArray{counted("UPDATE one", 1), counted("DELETE two", 2), counted("UPDATE none", 0),
                                                       clientErrorRule("bad_col", QStringLiteral("ORA-00904"))}}});
    NewOracleClient client(fake.details());
    ASSERT_TRUE(client.connect());
    const struct {
        const char* statement;
        std::optional<qint64> changed;
    } cases[] = {{"UPDATE one SET n = 1", 1}, {"DELETE two", 2}, {"UPDATE none SET n = 1", 0}, {"UPDATE t SET bad_col = 1", std::nullopt}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.statement);
        EXPECT_EQ(client.executeNonQuery(QString::fromLatin1(row.statement)), row.changed.has_value());
        EXPECT_EQ(client.changedRowCount(), row.changed);
    }
}

TEST(OracleClient, AFailingStatementEndsTheScriptWithItsPlaceMarked)
{
    OracleTest::FakeDriver fake;
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{clientErrorRule("bad_col",
                                             QStringLiteral("ORA-00904: \"BAD_COL\": invalid identifier"))}}});
    NewOracleClient client(fake.details());
    ASSERT_TRUE(client.connect());
    const QString failing = QStringLiteral("\nSELECT bad_col FROM t;");
    const auto run = OracleTest::run(client, {QStringLiteral("SELECT 1 FROM dual;"), failing,
                                              QStringLiteral("\nSELECT 3 FROM dual;")},
                                     100);
    ASSERT_FALSE(run.error.isNull());
    EXPECT_EQ(run.error.localizedDescription(), QStringLiteral("query error: ORA-00904: \"BAD_COL\": invalid identifier."));
    const auto ranges = MorrowQueryErrorRanges(run.error);
    ASSERT_TRUE(ranges);
    const qint64 start = 100 + QStringLiteral("SELECT 1 FROM dual;").size() + failing.indexOf(QStringLiteral("bad_col"));
    EXPECT_EQ(*ranges, (QList<QBRange>{QBRange{start, 7}}));
    EXPECT_FALSE(fake.statements().contains(QStringLiteral("SELECT 3 FROM dual"))) << "the third statement ran";
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(OracleTest::messages(sets.at(1)).last(), run.error.localizedDescription());
}

TEST(OracleClient, ErrorPlacesFromPositionsAndNames)
{
    OracleTest::FakeDriver fake;
    NewOracleClient client(fake.details());
    const auto marked = [&](const QString& message, const QString& statement, qint64 offset) {
        return MorrowQueryErrorRanges(client.processErrorDetails(NewOracleClient::makeError(message), statement, offset));
    };
    EXPECT_EQ(marked(QStringLiteral("ORA-06550: line 1, column 8:\nerror occur at position: 7"),
                     QStringLiteral("  SELECT abc FROM t"), 100),
              (QList<QBRange>{QBRange{109, 3}}));
    EXPECT_EQ(marked(QStringLiteral("ORA-00904: \"SAL\": invalid identifier"), QStringLiteral("SELECT sal, sal FROM emp"), 0),
              std::nullopt)
        << "a name that stands twice is not marked";
    EXPECT_EQ(marked(QStringLiteral("error occur at position: 90"), QStringLiteral("SELECT 1"), 0), std::nullopt);
}

TEST(OracleClient, StatementsAreSentAsQueriesOrAsStatements)
{
    EXPECT_EQ(NewOracleClient::prepareQueryForExecute(QStringLiteral(" select 1 from dual; ")), QStringLiteral("select 1 from dual"));
    EXPECT_EQ(NewOracleClient::prepareQueryForExecute(QStringLiteral("begin null; end;")), QStringLiteral("begin null; end;"));
    EXPECT_EQ(NewOracleClient::prepareQueryForExecute(QStringLiteral("BEGIN NULL; END")), QStringLiteral("BEGIN NULL; END;"));
    OracleTest::FakeDriver fake;
    NewOracleClient client(fake.details());
    EXPECT_FALSE(client.isQueryResultProducing(QStringLiteral("-- note\nUPDATE t SET a = 1")));
    EXPECT_FALSE(client.isQueryResultProducing(QStringLiteral("BEGIN NULL; END;")));
    EXPECT_TRUE(client.isQueryResultProducing(QStringLiteral("WITH a AS (SELECT 1 FROM dual) SELECT * FROM a")));
    EXPECT_TRUE(client.isQueryResultProducing(QStringLiteral("COMMIT")));
}

// Scripts as their tools write them, split as a query tab splits them: the
// driver gets each statement whole, plain SQL without its ";", every PL/SQL
// unit with it, and a slash line never as part of a statement.
TEST(OracleClient, ScriptsReachTheDriverAsWritten)
{
    OracleTest::FakeDriver fake;
    const auto details = fake.details();
    NewOracleClient client(details);
    ASSERT_TRUE(client.connect());
    const QString package = QStringLiteral("CREATE OR REPLACE PACKAGE p AS PROCEDURE x; END p;");
    const QString body = QStringLiteral("CREATE OR REPLACE PACKAGE BODY p AS\nPROCEDURE x IS BEGIN NULL; END x;\nEND p;");
    const QString trigger = QStringLiteral("CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW\n"
                                           "BEGIN :new.c := 1; END trg;");
    const QString type = QStringLiteral("CREATE OR REPLACE TYPE BODY tp AS MEMBER FUNCTION f RETURN NUMBER IS "
                                        "BEGIN RETURN 1; END; END;");
    const struct {
        const char* name;
        QString script;
        QStringList sent;
    } cases[] = {
        {"slash after a statement ended by a semicolon",
         QStringLiteral("CREATE INDEX i ON t(c);\n/\nCREATE SEQUENCE s;\n/\n"),
         {QStringLiteral("CREATE INDEX i ON t(c)"), QStringLiteral("CREATE SEQUENCE s")}},
        {"slash ending a statement without a semicolon", QStringLiteral("SELECT 1 FROM dual\n/\nSELECT 2 FROM dual;"),
         {QStringLiteral("SELECT 1 FROM dual"), QStringLiteral("SELECT 2 FROM dual")}},
        {"package and body", package + QStringLiteral("\n/\n") + body + QStringLiteral("\n/\n"), {package, body}},
        {"trigger then SQL", trigger + QStringLiteral("\n/\nINSERT INTO t (c) VALUES (2);"),
         {trigger, QStringLiteral("INSERT INTO t (c) VALUES (2)")}},
        {"type body", QStringLiteral("-- the type\n") + type + QStringLiteral("\n/"),
         {QStringLiteral("-- the type\n") + type}},
        {"anonymous block", QStringLiteral("DECLARE\n  n NUMBER;\nBEGIN\n  n := 1;\nEND;\n/\n"),
         {QStringLiteral("DECLARE\n  n NUMBER;\nBEGIN\n  n := 1;\nEND;")}},
        {"CASE ... END in plain SQL", QStringLiteral("UPDATE t SET c = CASE WHEN c > 0 THEN 1 ELSE 2 END;"),
         {QStringLiteral("UPDATE t SET c = CASE WHEN c > 0 THEN 1 ELSE 2 END")}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fake.script({});
        const auto list = details->createQuerySplitter(true)->doSplitQuery(test.script);
        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        QBError error;
        client.executeQueryDetails(list, holder, {nullptr, nullptr, nullptr}, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        QStringList sent = fake.statements();
        // The server output the client reads after each statement.
        sent.removeIf([](const QString& text) { return text.contains(QLatin1String("DBMS_OUTPUT")); });
        EXPECT_EQ(sent, test.sent);
    }
}

TEST(OracleClient, SQLPlusLinesAreNotSentAndUnrunCommandsAreTold)
{
    OracleTest::FakeDriver fake;
    NewOracleClient client(fake.details());
    ASSERT_TRUE(client.connect());
    const auto run = OracleTest::run(client, {QStringLiteral("SET SERVEROUTPUT ON\n"), QStringLiteral("EXIT\n"),
                                              QStringLiteral("SET TRANSACTION READ ONLY;")});
    ASSERT_TRUE(run.error.isNull()) << run.error.localizedDescription().toStdString();
    EXPECT_EQ(run.statementCalls, 3);
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(OracleTest::messages(sets.at(0)), QStringList{QStringLiteral("Not run: \"EXIT\" is a SQL*Plus command.")});
    EXPECT_TRUE(fake.statements().contains(QStringLiteral("SET TRANSACTION READ ONLY")));
    EXPECT_FALSE(fake.statements().contains(QStringLiteral("SET SERVEROUTPUT ON")));
}

// A cancel ends the running statement with the driver's error; it gets no
// success message and the run ends.
TEST(OracleClient, ACancelledStatementGetsNoSuccessMessage)
{
    OracleTest::FakeDriver fake;
    fake.script({{QStringLiteral("rules"), QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("slow")},
                                                                  {QStringLiteral("waitForCancel"), true}}}}});
    NewOracleClient client(fake.details());
    ASSERT_TRUE(client.connect());
    std::thread canceller([&] {
        while (!fake.statements().contains(QStringLiteral("SELECT * FROM slow")))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        client.cancelCurrentQuery();
    });
    const auto run = OracleTest::run(client, {QStringLiteral("SELECT * FROM slow;"), QStringLiteral("\nSELECT 2 FROM dual;")});
    canceller.join();
    EXPECT_TRUE(client.hasBeenCancelled());
    EXPECT_FALSE(fake.statements().contains(QStringLiteral("SELECT 2 FROM dual")));
    for (const auto& set : run.holder->resultSets()) {
        for (const QString& message : OracleTest::messages(set))
            EXPECT_FALSE(message.startsWith(QStringLiteral("Statement completed successfully"))) << message.toStdString();
    }
}

// Through a tunnel the driver is pointed at the tunnel's end on this
// computer, also when the host text carried a port of its own.
TEST(OracleClient, ThroughSSHTheDriverGetsTheTunnelsEnd)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const QString ssh = MorrowTest::serverAddress("MORROW_TEST_SSH");
    QFile hostKey(qEnvironmentVariable("MORROW_TEST_SSH_HOST_KEY"));
    ASSERT_TRUE(hostKey.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = hostKey.readAll().simplified().split(' ');
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromBase64(fields.at(1)), QCryptographicHash::Sha256);
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QString::fromLatin1(fields.at(0)) + QStringLiteral(" sha256:") +
                                                    QString::fromLatin1(digest.toHex(':')),
                                                ssh.section(u':', 0, 0), ssh.section(u':', 1).toLongLong());
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(ssh.section(u':', 0, 0));
    tunnel->setSshPort(ssh.section(u':', 1).toLongLong());
    tunnel->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    tunnel->setSshPrivateKeyPath(qEnvironmentVariable("MORROW_TEST_SSH_KEY"));

    OracleTest::FakeDriver fake;
    auto details = fake.details();
    details->setHost(QStringLiteral("dbhost.invalid:1526"));
    details->setSshTunnelModel(tunnel);
    NewOracleClient client(details);
    QBError error;
    bool connected = false;
    std::thread([&] { connected = client.connect(&error); }).join();
    ASSERT_TRUE(connected) << error.localizedDescription().toStdString();
    ASSERT_EQ(fake.connections().size(), 1);
    const QString connection = fake.connections().first();
    const qsizetype at = connection.indexOf(QStringLiteral("DBQ=//127.0.0.1:"));
    ASSERT_GE(at, 0) << connection.toStdString();
    const quint64 port = connection.mid(at + 16).section(u'/', 0, 0).toULongLong();
    EXPECT_NE(port, 0u);
    EXPECT_NE(port, 1526u);
    client.disconnect();
    // The pooled tunnel goes now, not after OpenSSL at the program's exit.
    QBSSHTunnelPool::disconnectAll();
}

// The version and the default schemas are learnt once per connection:
// later clients find them in the details and the schema cache.
TEST(OracleClient, VersionAndDefaultSchemasAreLoadedOnce)
{
    OracleTest::FakeDriver fake;
    const auto text = [](const char* name) {
        return QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("type"), QStringLiteral("VARCHAR2")}};
    };
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("v$version")},
                                         {QStringLiteral("columns"), QJsonArray{text("BANNER")}},
                                         {QStringLiteral("rows"), QJsonArray{QJsonArray{QStringLiteral(" Oracle Database 19c \n")}}}},
                             QJsonObject{{QStringLiteral("match"), QStringLiteral("CURRENT_SCHEMA")},
                                         {QStringLiteral("columns"), QJsonArray{text("SCHEMA_NAME")}},
                                         {QStringLiteral("rows"), QJsonArray{QJsonArray{QStringLiteral("SCOTT")},
                                                                             QJsonArray{QString()}}}}}}});
    const auto details = fake.details();
    NewOracleClient first(details);
    ASSERT_TRUE(first.connect());
    NewOracleClient second(details);
    ASSERT_TRUE(second.connect());
    EXPECT_EQ(details->serverVersion(), QStringLiteral("Oracle Database 19c"));
    EXPECT_EQ(first.defaultSchemas(), QStringList{QStringLiteral("SCOTT")});
    EXPECT_EQ(second.defaultSchemas(), QStringList{QStringLiteral("SCOTT")});
    EXPECT_EQ(details->defaultSchemas(), QStringList{QStringLiteral("SCOTT")});
    EXPECT_EQ(fake.statements().filter(QStringLiteral("v$version")).size(), 1);
    EXPECT_EQ(fake.statements().filter(QStringLiteral("CURRENT_SCHEMA")).size(), 1);
}

// The grid reads an inserted row back by the ROWID its INSERT handed back
// (RETURNING ROWID INTO ?), never by the table's highest key, which is
// another session's row when one inserted meanwhile.
TEST(OracleClient, TheLastInsertedRowIsReadBackByItsRowId)
{
    OracleTest::FakeDriver fake;
    const auto column = [](const char* name) {
        return QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("type"), QStringLiteral("VARCHAR2")}};
    };
    const auto rows = [&](const char* match, const char* id, const QJsonValue& name) {
        return QJsonObject{{QStringLiteral("match"), QLatin1String(match)},
                           {QStringLiteral("columns"), QJsonArray{column("ID"), column("NAME")}},
                           {QStringLiteral("rows"), QJsonArray{QJsonArray{QLatin1String(id), name}}}};
    };
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("INTO HR.V (A) VALUES (1) RETURNING")},
                                         {QStringLiteral("error"),
                                          QJsonObject{{QStringLiteral("state"), QStringLiteral("HY000")},
                                                      {QStringLiteral("native"), 22816},
                                                      {QStringLiteral("message"),
                                                       QStringLiteral("ORA-22816: unsupported feature with RETURNING clause")}}}},
                             QJsonObject{{QStringLiteral("match"), QStringLiteral("INSERT INTO HR.EMP (NAME) VALUES ('a')")},
                                         {QStringLiteral("returning"), QStringLiteral("AAAR3sAAEAAAACXAAB")},
                                         {QStringLiteral("rowCount"), 1}},
                             rows("WHERE ROWID = 'AAAR3sAAEAAAACXAAB'", "7", QJsonValue()),
                             // Another session's row, inserted after ours.
                             rows("MAX(", "8", QStringLiteral("theirs"))}}});
    const auto details = fake.details();
    NewOracleClient client(details);
    ASSERT_TRUE(client.connect());
    const QStringList emp{QStringLiteral("HR"), QStringLiteral("EMP")};
    // Nothing inserted yet: nothing is read back.
    qsizetype sent = fake.statements().size();
    EXPECT_EQ(client.getLastInsertedRowForTable(emp), QVariantMap());
    EXPECT_EQ(fake.statements().size(), sent);

    QBError error;
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("INSERT INTO HR.EMP (NAME) VALUES ('a');"), &error))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(fake.statements().contains(QStringLiteral("INSERT INTO HR.EMP (NAME) VALUES ('a') RETURNING ROWID INTO ?")))
        << fake.statements().join(u'\n').toStdString();
    const auto row = client.getLastInsertedRowForTable(emp, &error);
    ASSERT_TRUE(row) << error.localizedDescription().toStdString();
    EXPECT_EQ(row->value(QStringLiteral("ID")), QVariant(QStringLiteral("7")));
    EXPECT_TRUE(isQBNull(row->value(QStringLiteral("NAME"))));
    EXPECT_TRUE(fake.statements().contains(QStringLiteral("SELECT * FROM HR.EMP WHERE ROWID = 'AAAR3sAAEAAAACXAAB'")))
        << fake.statements().join(u'\n').toStdString();
    EXPECT_TRUE(fake.statements().filter(QStringLiteral("MAX(")).isEmpty());

    // Each INSERT hands back its own row's ROWID; another statement none.
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("INSERT INTO HR.EMP (NAME) VALUES ('b')"), &error));
    EXPECT_EQ(fake.statements().filter(QStringLiteral("RETURNING ROWID INTO ?")).size(), 2);
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("UPDATE HR.EMP SET NAME = 'c'"), &error));
    sent = fake.statements().size();
    EXPECT_EQ(client.getLastInsertedRowForTable(emp), QVariantMap());
    EXPECT_EQ(fake.statements().size(), sent);

    // An INSERT from a query, or one with its own RETURNING, runs as written.
    for (const QString& statement : {QStringLiteral("INSERT INTO HR.EMP (NAME) SELECT NAME FROM HR.OLD"),
                                     QStringLiteral("INSERT INTO HR.EMP (NAME) VALUES ('d') RETURNING ID INTO :x")}) {
        ASSERT_TRUE(client.executeNonQuery(statement, &error)) << statement.toStdString();
        EXPECT_TRUE(fake.statements().contains(statement)) << statement.toStdString();
        EXPECT_EQ(client.getLastInsertedRowForTable(emp), QVariantMap());
    }
    // A view whose INSTEAD OF trigger takes no RETURNING: the INSERT runs again without it.
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("INSERT INTO HR.V (A) VALUES (1)"), &error))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(fake.statements().contains(QStringLiteral("INSERT INTO HR.V (A) VALUES (1)")));
    EXPECT_EQ(client.getLastInsertedRowForTable({QStringLiteral("HR"), QStringLiteral("V")}), QVariantMap());
}

// The session's transaction is the one the bridge keeps: open from the begin
// to its commit or rollback, and none around it.
TEST(OracleClient, TheSessionsTransactionIsTheOneTheBridgeKeeps)
{
    OracleTest::FakeDriver fake;
    fake.script({{QStringLiteral("rules"), QJsonArray{}}});
    NewOracleClient client(fake.details());
    EXPECT_EQ(client.sessionTransaction(), MorrowSessionTransaction::None);
    ASSERT_TRUE(client.connect());
    EXPECT_EQ(client.sessionTransaction(), MorrowSessionTransaction::None);
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        QBError error;
        ASSERT_TRUE(client.beginTransaction(&error)) << error.localizedDescription().toStdString();
        EXPECT_EQ(client.sessionTransaction(), MorrowSessionTransaction::Open);
        EXPECT_TRUE(commit ? client.commitTransaction(&error) : client.rollbackTransaction(&error))
            << error.localizedDescription().toStdString();
        EXPECT_EQ(client.sessionTransaction(), MorrowSessionTransaction::None);
    }
}
