// Duplicate Database of a SQL Server database whose tables carry the crafted
// names, against the TDS test server, which records every batch the copy
// sends: each batch reads whole by SQL Server's rules, and the copy creates
// and fills exactly the crafted tables, no other.
#include "MSSQLUITestSupport.h"
#include "MorrowMSSQLMacOSRegistration.h"
#include "MorrowTestSupport.h"
#include "Tree/MSSQLDatabaseTreeContextHelper.h"

#include "Escaping/MorrowCraftedNames.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/MorrowMSSQLCoreRegistration.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <Tds/TdsTestServer.h>

#include <QSet>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The designer's column read of every table: Id int (the key) and Note.
TdsReply duplicateColumnsReply()
{
    // Headers and cells pair by position: fourteen names here and fourteen values in each row
    // below, so a column added to one needs its value at the same place in the other.
    QList<TdsColumn> columns;
    for (const auto& [name, type] : std::initializer_list<std::pair<const char*, TdsType>>{
             {"name", TdsType::NVarChar}, {"type_name", TdsType::NVarChar}, {"max_length", TdsType::SmallInt},
             {"precision", TdsType::TinyInt}, {"scale", TdsType::TinyInt}, {"is_nullable", TdsType::Bit},
             {"is_primary_key", TdsType::Bit}, {"column_default", TdsType::NVarChar}, {"is_identity", TdsType::Bit},
             {"seed", TdsType::BigInt}, {"increment", TdsType::BigInt}, {"is_user_defined", TdsType::Bit},
             {"computed_definition", TdsType::NVarChar}, {"constraint_name", TdsType::NVarChar}})
        columns.append({QString::fromLatin1(name), type});
    // An empty QVariant fills the cells with nothing to report: default, seed, increment, computed
    // definition and constraint name. Note's length of 100 is in bytes, as sys.columns counts it,
    // so the column is nvarchar(50).
    const QVariant null;
    return TdsReply().rows(columns, {{QStringLiteral("Id"), QStringLiteral("int"), 4, 10, 0, false, true, null, false, null,
                                      null, false, null, null},
                                     {QStringLiteral("Note"), QStringLiteral("nvarchar"), 100, 0, 0, true, false, null, false,
                                      null, null, false, null, null}});
}

TEST(MSSQLDuplicateDatabase, CraftedTableNamesCopyExactlyThemselves)
{
    registerMorrowMSSQLCore();
    registerMorrowMSSQLUI();
    MSSQLClient::initializeLibrary();
    // db-lib takes a batch as a C string: a name with a NUL cannot be sent.
    QStringList names;
    for (const auto& [title, name] : MorrowCraftedNames::names()) {
        if (!name.contains(QChar(u'\0')))
            names.append(name);
    }
    TdsTestServer server;
    server.addLogin(QStringLiteral("sa"), QStringLiteral("Secret#1"));
    // The fragments are tried from the top and the first one found decides the reply; a batch
    // holding none of them gets nullopt. The lambda keeps a reference to names, which is declared
    // before the server and so outlives it.
    server.setResponder([&names](const QString& batch) -> std::optional<TdsReply> {
        const auto has = [&](const char* text) { return batch.contains(QString::fromUtf8(text)); };
        // Each crafted name goes out raw, both alone and behind "dbo.", so any quoting seen in the
        // recorded batches was added by the copy.
        if (has("AS entry_name")) {
            QList<QVariantList> rows;
            for (const QString& name : names)
                rows.append(QVariantList{QString(QStringLiteral("dbo.") + name), QStringLiteral("dbo"), name, QStringLiteral("Table"), 1});
            return TdsReply().rows({{QStringLiteral("entry_name"), TdsType::NVarChar},
                                    {QStringLiteral("schema_name"), TdsType::NVarChar},
                                    {QStringLiteral("object_name"), TdsType::NVarChar},
                                    {QStringLiteral("entry_type"), TdsType::NVarChar},
                                    {QStringLiteral("sort_order"), TdsType::Int}},
                                   rows);
        }
        if (has("FROM sys.columns c JOIN sys.types"))
            return duplicateColumnsReply();
        if (has("FROM sys.indexes i JOIN sys.objects o"))
            return TdsReply().rows({{QStringLiteral("text"), TdsType::NVarChar}}, {});
        // The count of 1 agrees with the single row that SELECT * returns. That row gives the copy
        // something to insert; the check on filled needs an INSERT for every table.
        if (has("SELECT COUNT(*) FROM"))
            return TdsReply().rows({{QStringLiteral("n"), TdsType::Int}}, {{1}});
        if (has("SELECT * FROM"))
            return TdsReply().rows({{QStringLiteral("Id"), TdsType::Int}, {QStringLiteral("Note"), TdsType::NVarChar}},
                                   {{1, QStringLiteral("x")}});
        return std::nullopt;
    });
    ASSERT_TRUE(server.start());
    auto dbc = std::make_shared<MSSQLDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    dbc->setHost(server.address());
    dbc->setPort(server.port());
    dbc->setUsername(QStringLiteral("sa"));
    dbc->setPassword(QStringLiteral("Secret#1"));
    dbc->setEncryptionLevel(MSSQLEncryptionPlain);
    dbc->setDatabase(QStringLiteral("shop"));

    MSSQLUITest::RecordingDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MSSQLDatabaseTreeContextHelper helper(&panel, &panel);
    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    // Drops what was recorded so far, so that batches() below holds the copy's traffic and nothing
    // earlier.
    server.clearRecords();
    helper.performDuplicateDatabase(dbc, QStringLiteral("shop_copy"), true);
    // wait() sees only a signal emitted while it runs, so the copy has to finish through the event
    // loop after the call above has returned. The limit is 60 seconds.
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_FALSE(dialogs.alerts.isEmpty());
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Duplicate complete")) << dialogs.informative.join(u'\n').toStdString();

    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::sqlServer();
    QSet<QString> created;
    QSet<QString> filled;
    for (const QString& batch : server.batches()) {
        const QList<MorrowCraftedNames::Token> read = MorrowCraftedNames::tokens(dialect, batch);
        ASSERT_FALSE(read.isEmpty());
        EXPECT_NE(read.last().kind, MorrowCraftedNames::Token::Kind::Broken) << batch.toStdString();
        // Statements outside comments: "CREATE TABLE dbo.<name>" and "INSERT INTO dbo.<name>".
        QList<MorrowCraftedNames::Token> code;
        for (const MorrowCraftedNames::Token& token : read) {
            if (token.kind != MorrowCraftedNames::Token::Kind::Comment)
                code.append(token);
        }
        // A statement head takes five tokens, at to at + 4: CREATE, TABLE, dbo, the dot and the
        // name. The index is signed, and a batch with fewer than five tokens of code skips the
        // loop.
        for (qsizetype at = 0; at + 4 < code.size(); ++at) {
            // Keywords match in any letter case. Working on tokens rather than on the raw text
            // keeps the words CREATE TABLE inside a bracketed name from passing for a statement.
            const QString first = code.at(at).text.toUpper();
            const QString second = code.at(at + 1).text.toUpper();
            const bool creates = first == QStringLiteral("CREATE") && second == QStringLiteral("TABLE");
            const bool inserts = first == QStringLiteral("INSERT") && second == QStringLiteral("INTO");
            if (!creates && !inserts)
                continue;
            ASSERT_TRUE(MorrowCraftedNames::isName(code.at(at + 2)) && code.at(at + 3).text == QStringLiteral(".")
                        && MorrowCraftedNames::isName(code.at(at + 4)))
                << batch.toStdString();
            // Names are compared by value, not as written. By SQL Server's rules a closing bracket
            // inside a bracketed name is doubled, so a table a]b has to appear as [a]]b] to count
            // as itself.
            EXPECT_EQ(MorrowCraftedNames::nameValue(dialect, code.at(at + 2)), QStringLiteral("dbo")) << batch.toStdString();
            (creates ? created : filled).insert(MorrowCraftedNames::nameValue(dialect, code.at(at + 4)));
        }
    }
    // Sets compare in both directions: a missing table fails, and so does an extra one. Several
    // INSERTs into one table count once.
    const QSet<QString> expected(names.cbegin(), names.cend());
    EXPECT_EQ(created, expected);
    EXPECT_EQ(filled, expected);
    // Connections made for these details are released while the server is still alive; it goes out
    // of scope when the test ends.
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

} // namespace
