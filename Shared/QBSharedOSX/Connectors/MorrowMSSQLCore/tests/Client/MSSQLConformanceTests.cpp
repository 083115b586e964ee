/*
 * Runs the shared connector conformance suite on the SQL Server client against a scripted TDS
 * server. mssqlTargets() names the statements to send and the results to expect, and
 * conformanceServer() holds the replies. The two are tied by the statement text alone: a statement
 * changed in one must be changed in the other, or the server has no scripted reply for it.
 */
#include "Conformance/MorrowConnectorConformance.h"

#include "Client/MSSQLClient.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "MSSQLTestSupport.h"

#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

namespace {

// One test server for the program's conformance tests; it outlives them.
TdsTestServer& conformanceServer()
{
    // Made on first use and never deleted; release() takes it out of the unique_ptr that would
    // have destroyed it.
    static TdsTestServer* server = [] {
        auto* made = MSSQLTest::startServer().release();
        made->setResponder([](const QString& batch) -> std::optional<TdsReply> {
            // "SELECT n, name FROM rows(3)" captures 3 and gets three generated rows. The anchors
            // make the whole batch match, not a part of it.
            static const QRegularExpression rows(QStringLiteral("^SELECT n, name FROM rows\\((\\d+)\\)$"));
            const auto match = rows.match(batch);
            if (!match.hasMatch())
                return std::nullopt;
            return TdsReply().generated({{QStringLiteral("n"), TdsType::Int}, {QStringLiteral("name"), TdsType::NVarChar}},
                                        match.captured(1).toLongLong(), [](qint64 row) {
                                            // Row index 0 becomes n = 1 with the name "row 1".
                                            return QVariantList{int(row + 1), QStringLiteral("row %1").arg(row + 1)};
                                        });
        });
        // One column per kind of value. 2 and 1 are the precision and scale that 2.5 needs, and
        // the byte array gives its length because its first byte is zero and would end a C string.
        made->script(QStringLiteral("SELECT 42, 2.5, 'text', 0x00FF, NULL"),
                     TdsReply().rows({{QString(), TdsType::Int}, {QString(), TdsType::Decimal, 2, 1},
                                      {QString(), TdsType::VarChar}, {QString(), TdsType::VarBinary}, {QString(), TdsType::Int}},
                                     {{42, QStringLiteral("2.5"), QStringLiteral("text"), QByteArray("\x00\xff", 2), QVariant()}}));
        made->script(QStringLiteral("SELECT * FROM no_such_table"),
                     TdsReply().error(208, QStringLiteral("Invalid object name 'no_such_table'."), 1));
        // These rows have no end, so the statement finishes only when the client stops it.
        made->script(QStringLiteral("SELECT n FROM endless"),
                     TdsReply().endless({{QStringLiteral("n"), TdsType::BigInt}}, [](qint64 row) { return QVariantList{row + 1}; }));
        made->script(QStringLiteral("SELECT lose"), TdsReply().drop());
        made->scriptPattern(QRegularExpression(QStringLiteral("FROM sys\\.databases")),
                            TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar},
                                             {QStringLiteral("database_id"), TdsType::Int},
                                             {QStringLiteral("has_access"), TdsType::Int},
                                             {QStringLiteral("state_desc"), TdsType::NVarChar}},
                                            {{QStringLiteral("master"), 1, 1, QStringLiteral("ONLINE")},
                                             {QStringLiteral("sales"), 5, 1, QStringLiteral("OFFLINE")}}));
        return made;
    }();
    return *server;
}

std::vector<MorrowConformanceTarget> mssqlTargets()
{
    MorrowConformanceTarget target;
    target.name = "SQLServer";
    // The server is asked for inside the lambda, so it starts with the first details made and not
    // while the target list is built.
    target.makeDetails = [] { return std::static_pointer_cast<MorrowDBC>(MSSQLTest::details(conformanceServer())); };
    target.fillRule = MSSQLClient::fillRule();
    target.rowsStatement = [](int rows) { return QStringLiteral("SELECT n, name FROM rows(%1)").arg(rows); };
    target.valuesStatement = QStringLiteral("SELECT 42, 2.5, 'text', 0x00FF, NULL");
    // The same row as the client must deliver it: the integer as qint64, the decimal as an exact
    // QBDecimal, NULL as QBNull.
    target.values = {qint64(42), QVariant::fromValue(*QBDecimal::fromString(u"2.5")), QStringLiteral("text"),
                     QByteArray("\x00\xff", 2), QBNull()};
    target.failingStatement = QStringLiteral("SELECT * FROM no_such_table");
    target.errorText = QStringLiteral("Invalid object name 'no_such_table'.");
    target.endlessStatement = QStringLiteral("SELECT n FROM endless");
    target.losingStatement = QStringLiteral("SELECT lose");
    target.databaseName = QStringLiteral("master");
    target.systemQueryTitles = {QStringLiteral("General_ListDatabases"), QStringLiteral("DatabaseTree_ServerVersion"),
                                QStringLiteral("List_ExportableDatabaseEntries")};
    return {target};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(SQLServer, MorrowConnectorConformance, ::testing::ValuesIn(mssqlTargets()),
                         MorrowConnectorConformance::targetName);
