// The object export's script of SQL Server objects, against the fixture of
// the TDS test server.
#include "Designer/MSSQLDesignerTestSupport.h"
#include "Export/MSSQLExportLogic.h"
#include "Export/MSSQLExportRoutineLogic.h"
#include "Export/MSSQLExportSchemaCreationLogic.h"
#include "Escaping/MSSQLEscaper.h"
#include "Export/MSSQLExportTableLogic.h"
#include "Scripts/MSSQLScriptFixture.h"
#include "Scripts/MSSQLScriptTablesAsMySQL.h"

#include "Escaping/MorrowCraftedNames.h"

#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportableEntry.h>
#include <QBCore/Platform/QBError.h>

#include <QBuffer>

namespace {

QString mssqlExported(const std::shared_ptr<MorrowExportObjectLogic>& logic, bool* ok = nullptr,
                      QStringList* postScript = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QStringList statements;
    QBError error;
    const bool exported = logic->doExport(&buffer, QStringConverter::Utf8, statements, &error);
    if (ok)
        *ok = exported;
    if (postScript)
        *postScript = statements;
    return QString::fromUtf8(buffer.data());
}

std::shared_ptr<MorrowExportObjectLogic> mssqlTableExporter(const QString& table,
                                                            const std::shared_ptr<MorrowDBC>& details, bool bulk = false)
{
    return MSSQLExportTableLogic::factory()({QStringLiteral("dbo"), table},
                                            std::make_shared<MorrowExportObjectSettings>(true, true, true, bulk), nullptr,
                                            details);
}

} // namespace

TEST_F(MSSQLScriptServer, ExportOfATableWithoutIdentity)
{
    bool ok = false;
    const QString script = mssqlExported(mssqlTableExporter(QStringLiteral("Orders"), m_details), &ok);
    EXPECT_TRUE(ok) << script.toStdString();
    const QStringList sections{
        QStringLiteral("-- BEGIN TABLE dbo.Orders\r\n"),
        QStringLiteral("IF OBJECT_ID(N'dbo.Orders', 'U') IS NOT NULL\r\nDROP TABLE dbo.Orders;\r\nGO\r\n\r\n"),
        QStringLiteral("CREATE TABLE dbo.Orders (\r\n"),
        QStringLiteral("-- Inserting 2 rows into dbo.Orders\r\n"),
        QStringLiteral("VALUES (1, N'a' + NCHAR(10) + N'b')"),
        QStringLiteral("VALUES (2, NULL)"),
        QStringLiteral("\r\n\r\n-- END TABLE dbo.Orders\r\n\r\n"),
    };
    qsizetype at = 0;
    for (const QString& section : sections) {
        const qsizetype found = script.indexOf(section, at);
        EXPECT_GE(found, at) << section.toStdString() << " in\n" << script.toStdString();
        at = std::max(found, at);
    }
    EXPECT_FALSE(script.contains(QStringLiteral("IDENTITY_INSERT")));
    MSSQLDesignerTest::expectLinted(script);
    EXPECT_TRUE(script.endsWith(QStringLiteral("-- END TABLE dbo.Orders\r\n\r\n")));
    // Rows are counted and read in one transaction, and the pooled session gets its isolation back.
    EXPECT_TRUE(sent(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE; BEGIN TRANSACTION")));
    EXPECT_TRUE(sent(QStringLiteral("COMMIT; SET TRANSACTION ISOLATION LEVEL READ COMMITTED")));
}

TEST_F(MSSQLScriptServer, ExportOfAnIdentityTable)
{
    for (const bool bulk : {false, true}) {
        const QString script = mssqlExported(mssqlTableExporter(QStringLiteral("Ident"), m_details, bulk));
        const qsizetype header = script.indexOf(QStringLiteral("-- Inserting 1 row into dbo.Ident\r\n"));
        const qsizetype on = script.indexOf(QStringLiteral("SET IDENTITY_INSERT dbo.Ident ON\r\n\r\n"));
        const qsizetype row = script.indexOf(QStringLiteral("N'it''s'"));
        const qsizetype off = script.indexOf(QStringLiteral("SET IDENTITY_INSERT dbo.Ident OFF\r\n\r\n"));
        EXPECT_TRUE(header >= 0 && header < on && on < row && row < off) << script.toStdString();
    }
    EXPECT_EQ(MSSQLEscaper::literalWithLineBreaks(QStringLiteral("'a\r\nb\rc\nd'")),
              QStringLiteral("'a' + CHAR(13) + CHAR(10) + 'b' + CHAR(13) + 'c' + CHAR(10) + 'd'"));
    EXPECT_EQ(MSSQLEscaper::literalWithLineBreaks(QStringLiteral("N'é\rü\n'")),
              QStringLiteral("N'é' + NCHAR(13) + N'ü' + NCHAR(10) + N''"));
}

TEST_F(MSSQLScriptServer, ExportOfRoutinesAndTypes)
{
    using Kind = MSSQLExportRoutineLogic::Kind;
    const auto exported = [&](Kind kind, const QString& name, bool* ok) {
        return mssqlExported(MSSQLExportRoutineLogic::factory(kind)({QStringLiteral("dbo"), name}, nullptr, nullptr, m_details),
                             ok);
    };
    bool ok = false;
    EXPECT_EQ(exported(Kind::Procedure, QStringLiteral("p_secret"), &ok),
              QStringLiteral("-- The stored procedure dbo.p_secret in database shop is encrypted and could not be processed.\r\n\r\n"));
    const QString view = exported(Kind::View, QStringLiteral("v_orders"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(view.startsWith(QStringLiteral("IF OBJECT_ID(N'dbo.v_orders', 'V') IS NOT NULL\r\n\tDROP VIEW dbo.v_orders;\r\nGO\r\n\r\nSET ANSI_NULLS ON")))
        << view.toStdString();
    EXPECT_TRUE(view.endsWith(QStringLiteral("create view dbo.v_orders AS SELECT 1 AS one\r\nGO\r\n\r\n"))) << view.toStdString();
    EXPECT_EQ(exported(Kind::Type, QStringLiteral("Code"), &ok),
              QStringLiteral("IF TYPE_ID(N'dbo.Code') IS NOT NULL\r\n\tDROP TYPE dbo.Code;\r\nGO\r\n\r\n"
                             "CREATE TYPE dbo.Code FROM varchar(20) NULL;\r\nGO\r\n\r\n"));
    // No DROP of what cannot be created again; the failure is told.
    const QString broken = exported(Kind::Function, QStringLiteral("f_broken"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(broken.contains(QStringLiteral("DROP")));
    EXPECT_TRUE(broken.startsWith(QStringLiteral("-- dbo.f_broken could not be exported"))) << broken.toStdString();
}

TEST(MSSQLExportSchemas, SchemasOfTheEntries)
{
    QList<MorrowExportableEntryPtr> entries;
    const QList<QStringList> paths{{"Sales", "Orders"}, {"Sales", "Totals"}, {"Audit", "Log"}, {"dbo", "X"}, {"SYS", "Y"},
                                   {"a'b]", "T"}, {"plain"},
                                   // A name holding a dot names no schema of its own.
                                   {"dbo", "Evil.T"}};
    for (const QStringList& path : paths) {
        entries.append(std::make_shared<MorrowExportableEntry>(QStringLiteral("Table"), path.join(u'.')));
        entries.last()->setPath(path);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    MSSQLExportLogic(nullptr).getSchemaCreationLogic()->schemaCreationStringFromEntries(entries, &buffer,
                                                                                        QStringConverter::Utf8);
    EXPECT_EQ(QString::fromUtf8(buffer.data()),
              MSSQLExportSchemaCreationLogic::schemaCreationText(QStringLiteral("Audit")) +
                  MSSQLExportSchemaCreationLogic::schemaCreationText(QStringLiteral("Sales")) +
                  MSSQLExportSchemaCreationLogic::schemaCreationText(QStringLiteral("a'b]")));
    MSSQLDesignerTest::expectLinted(QString::fromUtf8(buffer.data()));
    EXPECT_EQ(MSSQLExportSchemaCreationLogic::schemaCreationText(QStringLiteral("a'b]")),
              QStringLiteral("IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N'a''b]')\r\n"
                             "\tEXEC sp_executesql N'CREATE SCHEMA [a''b]]]';\r\nGO\r\n\r\n"));
}

// Every crafted name (line breaks, "*/", "--", dots, "%1", tabs, quotes of
// every dialect) through each script SQL Server's exporters write, read by
// the dialect's own rules: the script for the name reads as the script for
// a plain name with only the name changed, comments and literals included,
// so no part of a name runs as SQL where the script is loaded. The test
// server answers for any table name and records what was asked.
TEST_F(MSSQLScriptServer, CraftedNamesStayNamesInEveryExportedScript)
{
    m_server->setResponder(&MSSQLScriptServer::anyTableReply);
    using MorrowCraftedNames::expectStatementKeepsNames;
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::sqlServer();
    for (const bool bulk : {false, true}) {
        expectStatementKeepsNames(dialect, bulk ? QStringLiteral("the table export (bulk)") : QStringLiteral("the table export"),
                                  [&](const QString& name) { return mssqlExported(mssqlTableExporter(name, m_details, bulk)); });
    }
    expectStatementKeepsNames(dialect, QStringLiteral("the table export in a crafted schema"), [&](const QString& name) {
        return mssqlExported(MSSQLExportTableLogic::factory()({name, QStringLiteral("t")},
                                                              std::make_shared<MorrowExportObjectSettings>(true, true, true, false),
                                                              nullptr, m_details));
    });
    using Kind = MSSQLExportRoutineLogic::Kind;
    for (const Kind kind : {Kind::View, Kind::Procedure, Kind::Function, Kind::Type}) {
        // The module cannot be read: the script says so in a comment naming it.
        expectStatementKeepsNames(dialect, QStringLiteral("the routine export's failure"), [&](const QString& name) {
            return mssqlExported(MSSQLExportRoutineLogic::factory(kind)({QStringLiteral("dbo"), name}, nullptr, nullptr, m_details));
        });
    }
    expectStatementKeepsNames(dialect, QStringLiteral("the schema creation"),
                              [](const QString& name) { return MSSQLExportSchemaCreationLogic::schemaCreationText(name); });
    // The tables as a MySQL script, read by MySQL's rules.
    expectStatementKeepsNames(MorrowCraftedNames::mysql(), QStringLiteral("the tables as MySQL"), [&](const QString& name) {
        return MSSQLScriptTablesAsMySQL::scriptForTable({QStringLiteral("dbo"), name}, true, true, true, m_details);
    });
    // Every catalogue and row query the table export sent for a name reads
    // whole, by SQL Server's rules. (db-lib takes a batch as a C string, so
    // a NUL ends it: the server is sent an open quote, which it refuses.)
    for (const auto& [title, name] : MorrowCraftedNames::names()) {
        if (name.contains(QChar(u'\0')))
            continue;
        SCOPED_TRACE(title.toStdString());
        const qsizetype before = m_server->batches().size();
        mssqlExported(mssqlTableExporter(name, m_details));
        const QStringList sent = m_server->batches().mid(before);
        ASSERT_FALSE(sent.isEmpty());
        for (const QString& batch : sent) {
            const QList<MorrowCraftedNames::Token> read = MorrowCraftedNames::tokens(dialect, batch);
            ASSERT_FALSE(read.isEmpty());
            EXPECT_NE(read.last().kind, MorrowCraftedNames::Token::Kind::Broken) << batch.toStdString();
        }
    }
}
