/*
 * Plays the part of a SQL Server for the script tests by matching pieces of each batch's text and
 * returning canned result sets or errors. The helpers at the top build the replies that several
 * branches share, and their rows must line up by position with their column lists. SetUp starts a
 * server for each test, points the connection details at the database "shop" and installs reply as
 * the responder; a test may install anyTableReply instead. TearDown gives the pooled connections
 * back while the server still exists.
 */
#include "Scripts/MSSQLScriptFixture.h"

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>

namespace {

// One row of module metadata, with the two SET statements sent as ready text. A null definition
// plays a module whose source is withheld; the caller then passes an object id of its own, 42,
// which the IsEncrypted branch of reply recognises.
TdsReply moduleReply(const QVariant& definition, qint64 objectId = 7)
{
    return TdsReply().rows({{QStringLiteral("ansi_nulls"), TdsType::NVarChar},
                            {QStringLiteral("quoted_identifier"), TdsType::NVarChar},
                            {QStringLiteral("definition"), TdsType::NVarChar},
                            {QStringLiteral("object_id"), TdsType::Int}},
                           {{QStringLiteral("SET ANSI_NULLS ON"), QStringLiteral("SET QUOTED_IDENTIFIER ON"), definition,
                             objectId}});
}

// One row per text. An empty list still sends the column header, so the client sees a successful
// read with no rows rather than an error.
TdsReply textReply(const QStringList& texts)
{
    QList<QVariantList> rows;
    for (const QString& text : texts)
        rows.append({text});
    return TdsReply().rows({{QStringLiteral("text"), TdsType::NVarChar}}, rows);
}

// The result columns of the designer's column read.
QList<TdsColumn> designerColumns()
{
    QList<TdsColumn> columns;
    // Fourteen columns in a fixed order. The rows in columnsReply and mixColumnsReply are plain
    // value lists, so adding or moving a column here means changing both of them in step.
    for (const auto& [name, type] : std::initializer_list<std::pair<const char*, TdsType>>{
             {"name", TdsType::NVarChar}, {"type_name", TdsType::NVarChar}, {"max_length", TdsType::SmallInt},
             {"precision", TdsType::TinyInt}, {"scale", TdsType::TinyInt}, {"is_nullable", TdsType::Bit},
             {"is_primary_key", TdsType::Bit}, {"column_default", TdsType::NVarChar}, {"is_identity", TdsType::Bit},
             {"seed", TdsType::BigInt}, {"increment", TdsType::BigInt}, {"is_user_defined", TdsType::Bit},
             {"computed_definition", TdsType::NVarChar}, {"constraint_name", TdsType::NVarChar}})
        columns.append({QString::fromLatin1(name), type});
    return columns;
}

// The designer's column read: name, type, length, nullable, key, identity.
TdsReply columnsReply(bool identity)
{
    const QList<TdsColumn> columns = designerColumns();
    const QVariant null;
    // Seed and increment are 1 only for an identity column and null otherwise. The length of Note
    // is in bytes, as in sys.columns, so 100 means nvarchar(50).
    return TdsReply().rows(columns,
                           {{QStringLiteral("Id"), QStringLiteral("int"), 4, 10, 0, false, true, null, identity,
                             identity ? QVariant(1) : null, identity ? QVariant(1) : null, false, null, null},
                            {QStringLiteral("Note"), QStringLiteral("nvarchar"), 100, 0, 0, true, false, null, false, null,
                             null, false, null, null}});
}

// The columns must stay the same as the Id and Note that columnsReply describes, because the tests
// read a table's columns and its rows in separate batches.
TdsReply tableRows(const QList<QVariantList>& rows)
{
    return TdsReply().rows({{QStringLiteral("Id"), TdsType::Int}, {QStringLiteral("Note"), TdsType::NVarChar}}, rows);
}

// dbo.mssql_mix: the types the MySQL script converts.
TdsReply mixColumnsReply()
{
    const QList<TdsColumn> columns = designerColumns();
    const QVariant null;
    // Precision and scale are 0 for every column here, and none is an identity or has a default. A
    // length of -1 is how sys.columns marks a max type, so Name is nvarchar(max), while Note with
    // 40 bytes is nvarchar(20).
    const auto column = [&](const char* name, const char* type, int length, bool nullable, bool key = false) {
        return QVariantList{QString::fromUtf8(name), QString::fromUtf8(type), length, 0, 0, nullable, key, null, false,
                            null, null, false, null, null};
    };
    return TdsReply().rows(columns, {column("Id", "int", 4, false, true), column("Name", "nvarchar", -1, true),
                                     column("Code", "varchar", -1, true), column("Guid", "uniqueidentifier", 16, true),
                                     column("Stamp", "datetime2", 8, true), column("Price", "money", 8, true),
                                     column("Note", "nvarchar", 40, true), column("Offs", "datetimeoffset", 10, true)});
}

TdsReply mixRows()
{
    // Sixteen different bytes, 0 to 15, so that any reordering of the bytes on the way to the
    // script shows up in the result.
    QByteArray guid;
    for (char byte = 0; byte < 16; ++byte)
        guid.append(byte);
    const QVariant null;
    // The types on the wire differ from those in mixColumnsReply: the uniqueidentifier travels as
    // VarBinary, and the datetime2 and datetimeoffset values as VarChar. The first row carries
    // non-ASCII letters, a backslash and quotes to exercise escaping; the second is null
    // everywhere but in the key.
    return TdsReply().rows(
        {{QStringLiteral("Id"), TdsType::Int}, {QStringLiteral("Name"), TdsType::NVarChar},
         {QStringLiteral("Code"), TdsType::VarChar}, {QStringLiteral("Guid"), TdsType::VarBinary},
         {QStringLiteral("Stamp"), TdsType::VarChar}, {QStringLiteral("Price"), TdsType::Money},
         {QStringLiteral("Note"), TdsType::NVarChar}, {QStringLiteral("Offs"), TdsType::VarChar}},
        {{1, QStringLiteral("Grüße"), QStringLiteral("c"), guid, QStringLiteral("2024-01-02T03:04:05.123456"), 125000,
          QStringLiteral("back\\slash 'q'"), QStringLiteral("2024-01-02T01:04:05.000000")},
         {2, null, null, null, null, null, null, null}});
}

} // namespace

// The first matching branch wins, so order matters: narrow checks must stand before wide ones. The
// outer checks recognise the kind of query and the inner ones the object, since a name such as
// N'dbo.v_indexed' is looked up by both the module and the index query.
std::optional<TdsReply> MSSQLScriptServer::reply(const QString& batch)
{
    // A case-sensitive substring test. A change in the spelling or spacing of a generator's SQL
    // can therefore make a branch stop matching.
    const auto has = [&](const char* text) { return batch.contains(QString::fromUtf8(text)); };
    // Modules: views, functions, procedures.
    if (has("LEFT JOIN sys.sql_modules")) {
        // The line breaks around the text, the leading comment and the lower-case keyword are
        // deliberate test data: the Views test expects the outer breaks to be trimmed and the
        // comment to be kept.
        if (has("N'dbo.v_orders'"))
            return moduleReply(QStringLiteral("\r\n/* create view notes */\r\ncreate view dbo.v_orders AS SELECT 1 AS one\r\n"));
        if (has("N'dbo.v_indexed'"))
            return moduleReply(QStringLiteral("CREATE VIEW dbo.v_indexed WITH SCHEMABINDING AS SELECT Id FROM dbo.Orders"));
        if (has("N'[Sales Data].v'"))
            return moduleReply(QStringLiteral("CREATE VIEW [Sales Data].v AS SELECT 'CREATE VIEW' AS t"));
        if (has("N'dbo.f_one'"))
            return moduleReply(QStringLiteral("CREATE FUNCTION dbo.f_one() RETURNS int AS BEGIN RETURN 1 END"));
        if (has("N'dbo.p_plain'"))
            return moduleReply(QStringLiteral("CREATE  procedure dbo.p_plain AS SELECT 'create procedure'"));
        // No definition, and id 42 instead of the default 7, so the follow-up question about
        // encryption can be traced to this row.
        if (has("N'dbo.p_secret'"))
            return moduleReply(QVariant(), 42);
        if (has("N'dbo.f_broken'") || has("N'dbo.v_broken'"))
            return TdsReply().error(229, QStringLiteral("The SELECT permission was denied."));
        // An unknown module gives an empty result, not an error, which is a different path in the
        // client from the denied reads above.
        return TdsReply().rows({{QStringLiteral("x"), TdsType::NVarChar}}, {});
    }
    if (has("IsEncrypted")) {
        // The encryption query may name the procedure or pass the object id from the module row,
        // so both forms are accepted.
        const bool secret = has("N'dbo.p_secret'") || has("N'42'");
        return textReply({secret ? QStringLiteral("Encrypted") : QStringLiteral("Plain")});
    }
    if (has("FROM sys.indexes i JOIN sys.objects o")) {
        if (has("N'dbo.v_indexed'"))
            return textReply({QStringLiteral("CREATE UNIQUE CLUSTERED INDEX [ix_v] ON [dbo].[v_indexed] ([Id] ASC)")});
        // The uneven spaces are the input for index tidying; the TypesAndIndexes test states what
        // must be left of them.
        if (has("N'ix_tidy'"))
            return textReply({QStringLiteral("CREATE INDEX ix_tidy ON dbo.Orders (  Id   , Note    , x)  WHERE 1=1")});
        return textReply({});
    }
    // The excluded text lets the query that lists all types pass on to its own branch further
    // down, even if it holds the same join.
    if (has("FROM sys.types t JOIN sys.types bt") && !has("ORDER BY schema_name")) {
        // Columns are read by position, so their names are only placeholders. Position 10 is the
        // nullable flag and has to be a Bit.
        QList<TdsColumn> columns;
        for (int index = 0; index < 18; ++index)
            columns.append({QStringLiteral("c%1").arg(index), index == 10 ? TdsType::Bit : TdsType::NVarChar});
        if (!has("N'dbo.Code'"))
            return TdsReply().rows(columns, {});
        QVariantList row;
        // All 18 positions are filled with empty strings first, so the row is as long as the
        // column list. Then 0 is the name, 1 the schema, 5 the length, 10 nullable and 17 the base
        // type, which together give varchar(20) NULL.
        for (int index = 0; index < 18; ++index)
            row.append(QString());
        row[0] = QStringLiteral("Code");
        row[1] = QStringLiteral("dbo");
        row[5] = QStringLiteral("20");
        row[10] = true;
        row[17] = QStringLiteral("varchar");
        return TdsReply().rows(columns, {row});
    }
    if (has("FROM sys.table_types tt")) {
        const QList<TdsColumn> columns{{QStringLiteral("name"), TdsType::NVarChar},
                                       {QStringLiteral("type"), TdsType::NVarChar},
                                       {QStringLiteral("suffix"), TdsType::NVarChar},
                                       {QStringLiteral("nullable"), TdsType::Bit}};
        if (!has("N'dbo.Pairs'"))
            return TdsReply().rows(columns, {});
        // Key is a reserved word and must come out in brackets, while Value need not. The suffix
        // is appended to the type as it stands, giving nvarchar(50).
        return TdsReply().rows(columns, {{QStringLiteral("Key"), QStringLiteral("int"), QString(), false},
                                         {QStringLiteral("Value"), QStringLiteral("nvarchar"), QStringLiteral("(50)"), true}});
    }
    // A condition that is never true returns column names without rows. Orders has the columns Id
    // and Order Date here, but Id and Note in the designer's column read, so expected texts depend
    // on which query a generator uses.
    if (has("WHERE 1=2")) {
        if (has("dbo.Orders"))
            return TdsReply().rows({{QStringLiteral("Id"), TdsType::Int}, {QStringLiteral("Order Date"), TdsType::DateTime}}, {});
        return TdsReply().error(208, QStringLiteral("Invalid object name 'dbo.Missing'."));
    }
    // Besides a normal row, the list holds a null schema, an empty schema and a null table name;
    // TreeTablesAndTypes checks that each is treated differently.
    if (has("FROM sys.tables t JOIN sys.schemas"))
        return TdsReply().rows({{QStringLiteral("schema_name"), TdsType::NVarChar}, {QStringLiteral("table_name"), TdsType::NVarChar}},
                               {{QStringLiteral("Sales"), QStringLiteral("Orders")},
                                {QVariant(), QStringLiteral("Loose")},
                                {QString(), QStringLiteral("Bare")},
                                {QStringLiteral("dbo"), QVariant()}});
    if (has("ORDER BY schema_name, t.name")) {
        QList<TdsColumn> columns;
        for (int index = 0; index < 11; ++index)
            columns.append({QStringLiteral("c%1").arg(index), index == 10 ? TdsType::Bit : TdsType::NVarChar});
        // Eleven positions, of which 0, 1, 4, 5 and 10 carry schema, name, base type, length and
        // nullable; the rest stay empty.
        const auto type = [](const char* schema, const char* name, const char* base, const char* length, bool nullable) {
            QVariantList row(11, QString());
            row[0] = QString::fromUtf8(schema);
            row[1] = QString::fromUtf8(name);
            row[4] = QString::fromUtf8(base);
            row[5] = QString::fromUtf8(length);
            row[10] = nullable;
            return row;
        };
        return TdsReply().rows(columns, {type("dbo", "Name", "nvarchar", "50", true), type("dbo", "Count", "int", "4", false),
                                         type("", "Loose", "varchar", "20", true)});
    }
    if (has("FROM sys.tables ORDER BY"))
        return TdsReply().rows({{QStringLiteral("k"), TdsType::NVarChar}, {QStringLiteral("s"), TdsType::NVarChar},
                                {QStringLiteral("t"), TdsType::NVarChar}},
                               {{QString(), QStringLiteral("dbo"), QStringLiteral("mssql_first")},
                                {QString(), QStringLiteral("dbo"), QStringLiteral("mssql_second")}});
    // This and the next column read must come before the general one below, which denies every
    // table other than Orders and Ident.
    if (has("N'dbo.mssql_mix'") && has("FROM sys.columns c JOIN sys.types"))
        return mixColumnsReply();
    if (has("FROM dbo.mssql_mix"))
        return mixRows();
    if ((has("N'dbo.mssql_first'") || has("N'dbo.mssql_second'")) && has("FROM sys.columns c JOIN sys.types"))
        return columnsReply(false);
    if (has("SELECT [Id],[Note] FROM dbo.mssql_first") || has("SELECT [Id],[Note] FROM dbo.mssql_second"))
        return tableRows({{7, QStringLiteral("x")}});
    // The tables of the export.
    const bool orders = has("N'dbo.Orders'");
    const bool ident = has("N'dbo.Ident'");
    // Only Ident reports an identity column. Any other name is refused, which is how the tests get
    // a table whose CREATE cannot be built.
    if (has("FROM sys.columns c JOIN sys.types"))
        return orders || ident ? columnsReply(ident) : TdsReply().error(229, QStringLiteral("Columns denied."));
    // The counts must agree with the rows sent below: two for Orders, one for Ident.
    if (has("SELECT COUNT(*) FROM dbo.Orders"))
        return TdsReply().rows({{QStringLiteral("n"), TdsType::Int}}, {{2}});
    // A line break inside a value and a null, two cases a script has to write in a special way;
    // the Ident row adds a quote.
    if (has("SELECT * FROM dbo.Orders"))
        return tableRows({{1, QStringLiteral("a\nb")}, {2, QVariant()}});
    if (has("SELECT COUNT(*) FROM dbo.Ident"))
        return TdsReply().rows({{QStringLiteral("n"), TdsType::Int}}, {{1}});
    if (has("SELECT * FROM dbo.Ident"))
        return tableRows({{5, QStringLiteral("it's")}});
    return std::nullopt;
}

// Has the same signature as reply, so a test can set it as the responder. It looks only at the
// kind of query and never at the name, which keeps it usable with names that need quoting.
std::optional<TdsReply> MSSQLScriptServer::anyTableReply(const QString& batch)
{
    const auto has = [&](const char* text) { return batch.contains(QString::fromUtf8(text)); };
    if (has("LEFT JOIN sys.sql_modules"))
        return TdsReply().error(229, QStringLiteral("The SELECT permission was denied."));
    if (has("FROM sys.indexes i JOIN sys.objects o"))
        return textReply({});
    if (has("FROM sys.columns c JOIN sys.types"))
        return columnsReply(false);
    // One, to match the single row of the branch below.
    if (has("SELECT COUNT(*) FROM"))
        return TdsReply().rows({{QStringLiteral("n"), TdsType::Int}}, {{1}});
    if (has("SELECT * FROM") || has("SELECT [Id],[Note] FROM"))
        return tableRows({{1, QStringLiteral("x")}});
    return std::nullopt;
}

// If the server does not start, the fatal assertion leaves before m_details is set, and GoogleTest
// skips the test body but still runs TearDown.
void MSSQLScriptServer::SetUp()
{
    m_server = MSSQLTest::startServer();
    ASSERT_TRUE(m_server);
    m_details = MSSQLTest::details(*m_server);
    // The name shows up in generated text, such as the message about an encrypted procedure.
    m_details->setDatabase(QStringLiteral("shop"));
    m_server->setResponder(&MSSQLScriptServer::reply);
}

void MSSQLScriptServer::TearDown()
{
    // Null when SetUp stopped early. The release has to happen here, because the server member is
    // destroyed only after TearDown, and pooled connections would otherwise outlive it.
    if (m_details)
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_details);
}

// Searches everything recorded since the server started, with case-sensitive matching. It shows
// that a text was sent, not when or how often.
bool MSSQLScriptServer::sent(const QString& text) const
{
    for (const QString& batch : m_server->batches())
        if (batch.contains(text))
            return true;
    return false;
}
