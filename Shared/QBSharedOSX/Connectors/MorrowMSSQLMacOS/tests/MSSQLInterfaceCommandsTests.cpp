// The shared interface's commands on SQL Server, against the TDS test server
// holding a small table of its own: its rows change with the connector's
// UPDATE, INSERT and DELETE texts, and it answers the catalogue queries the
// tree, keys, completion, database switcher, import and designer send.
#include "Conformance/MorrowInterfaceCommands.h"
#include "Conformance/MorrowStandInTable.h"

#include "MorrowMSSQLMacOSRegistration.h"
#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/MorrowMSSQLCoreRegistration.h>
#include <Tds/TdsTestServer.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <cstdio>

namespace {

const QString kMSSQLCommandsTable = QStringLiteral("morrow_commands_items");
const QString kMSSQLCommandsDatabase = QStringLiteral("shop");

// The in-test table: id (identity key), name, amount decimal(8,2), created
// date, note (default 'fresh'), revision (a trigger counts UPDATEs from 1) and
// stamped datetime.
class MSSQLCommandsServer {
public:
    // One server serves the whole process. It is built and started on the first call, so a run
    // that never asks for it opens no port.
    static MSSQLCommandsServer& shared()
    {
        static MSSQLCommandsServer server;
        return server;
    }

    // Puts the four starting rows back, dropping what earlier commands changed. Each row has six
    // values for the seven columns: they begin at name, and id is left to the table. The note and
    // revision cells equal the defaults that the catalogue reports, 'fresh' and 1.
    void reset()
    {
        const QString fresh = QStringLiteral("fresh");
        m_table.reset({{QStringLiteral("apple"), QStringLiteral("2.50"), QDate(2024, 1, 5), fresh, 1, QDateTime(QDate(2024, 1, 5), QTime(8, 0))},
                       {QStringLiteral("banana"), QStringLiteral("0.25"), QDate(2024, 3, 10), fresh, 1, QDateTime(QDate(2024, 3, 10), QTime(14, 30))},
                       {QStringLiteral("cherry"), QStringLiteral("10.00"), QDate(2024, 2, 20), fresh, 1, QDateTime(QDate(2024, 2, 20), QTime(23, 15))},
                       {QStringLiteral("date"), QStringLiteral("5.75"), QDate(2024, 4, 1), fresh, 1, QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});
    }

    // Every call makes new details with a connection id of its own, all pointing at the same
    // server and the same rows. The address and port are those of the running server, so started()
    // has to be true first.
    std::shared_ptr<MorrowDBC> details() const
    {
        auto made = std::make_shared<MSSQLDatabaseConnectionDetails>();
        made->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
        made->setHost(m_server.address());
        made->setPort(m_server.port());
        made->setUsername(QStringLiteral("sa"));
        made->setPassword(QStringLiteral("Secret#1"));
        made->setEncryptionLevel(MSSQLEncryptionPlain);
        made->setDatabase(kMSSQLCommandsDatabase);
        return made;
    }

    bool started() const { return m_started; }

private:
    // The login and the responder are in place before the server starts, so the first batch
    // already finds them. The rows are filled last, but still before shared() can hand the object
    // out. The responder holds this, which stays valid because the only instance is the static
    // one.
    MSSQLCommandsServer()
    {
        MSSQLClient::initializeLibrary();
        m_server.addLogin(QStringLiteral("sa"), QStringLiteral("Secret#1"));
        m_server.setResponder([this](const QString& batch) { return answer(batch); });
        m_started = m_server.start();
        reset();
    }

    // The table's columns as the server describes them.
    static const QList<TdsColumn>& columns()
    {
        // The order is a contract: answer() looks columns up here by the indexes m_table returns,
        // and the catalogue's parallel lists are read by the same positions. A change here has to
        // be made in m_table and in those lists too.
        static const QList<TdsColumn> all{{QStringLiteral("id"), TdsType::Int},
                                          {QStringLiteral("name"), TdsType::NVarChar},
                                          {QStringLiteral("amount"), TdsType::Decimal, 8, 2},
                                          {QStringLiteral("created"), TdsType::Date},
                                          {QStringLiteral("note"), TdsType::NVarChar},
                                          {QStringLiteral("revision"), TdsType::Int},
                                          {QStringLiteral("stamped"), TdsType::DateTime}};
        return all;
    }

    // Recognises a query by a fragment of its text and gives the reply for the first fragment that
    // matches, so order matters. Completion's query, for one, also contains "FROM sys.objects o",
    // which the last list answers with no rows; its own branch therefore has to come earlier. The
    // fragments are case-sensitive and must follow the connector's wording to the letter.
    std::optional<TdsReply> catalogue(const QString& batch) const
    {
        // Serves whole as the header of schema and name lists, and in parts: two[0] is the
        // schema_name column and two[1] the name column of other replies.
        const QList<TdsColumn> two{{QStringLiteral("schema_name"), TdsType::NVarChar}, {QStringLiteral("name"), TdsType::NVarChar}};
        const QString table = kMSSQLCommandsTable;
        const QString dbo = QStringLiteral("dbo");
        if (batch.contains(QStringLiteral("@@VERSION")))
            return TdsReply().rows({{QStringLiteral("version"), TdsType::NVarChar}},
                                   {{QStringLiteral("Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)")}});
        if (batch.contains(QStringLiteral("SCHEMA_NAME()")))
            return TdsReply().rows({{QStringLiteral("schema"), TdsType::NVarChar}}, {{dbo}});
        // Lists two databases besides the one the details connect to, so the switcher has
        // somewhere to go. All three are online and accessible.
        if (batch.contains(QStringLiteral("FROM sys.databases")))
            return TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar},
                                    {QStringLiteral("database_id"), TdsType::Int},
                                    {QStringLiteral("has_access"), TdsType::Int},
                                    {QStringLiteral("state_desc"), TdsType::NVarChar}},
                                   {{QStringLiteral("master"), 1, 1, QStringLiteral("ONLINE")},
                                    {kMSSQLCommandsDatabase, 5, 1, QStringLiteral("ONLINE")},
                                    {QStringLiteral("archive"), 6, 1, QStringLiteral("ONLINE")}});
        // Whether the table holds rows, as the designer asks.
        if (batch.contains(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM")) && batch.contains(table))
            return TdsReply().rows({{QStringLiteral("has_rows"), TdsType::Int}}, {{m_table.isEmpty() ? 0 : 1}});
        // Reports no agent, in step with the empty reply to the job query at the end.
        if (batch.contains(QStringLiteral("sys.dm_server_services")))
            return TdsReply().rows({{QStringLiteral("agent_available"), TdsType::Bit}}, {{false}});
        // Completion's catalogue: a row per column.
        if (batch.contains(QStringLiteral("AS isPrimaryKey FROM sys.objects o"))) {
            QList<QVariantList> rows;
            // One entry per column, in the order of columns(): type, size, precision, scale,
            // nullable, primary key. Sizes are in bytes, so name's 80 is the nvarchar(40) that the
            // import sees, and note's 40 is nvarchar(20). The loop below reads an entry for each
            // column, so a shorter list would be read past its end.
            const QList<QVariantList> described{{QStringLiteral("int"), 4, 10, 0, false, true},
                                                {QStringLiteral("nvarchar"), 80, 0, 0, false, false},
                                                {QStringLiteral("decimal"), 5, 8, 2, true, false},
                                                {QStringLiteral("date"), 3, 10, 0, true, false},
                                                {QStringLiteral("nvarchar"), 40, 0, 0, true, false},
                                                {QStringLiteral("int"), 4, 10, 0, false, false},
                                                {QStringLiteral("datetime"), 8, 23, 3, true, false}};
            for (int column = 0; column < columns().size(); ++column) {
                const QVariantList& d = described.at(column);
                // The fixed table type sits between scale and nullable in the reply, which is why
                // d[4] and d[5] come after it.
                rows.append({dbo, table, columns().at(column).name, d[0], d[1], d[2], d[3], QStringLiteral("USER_TABLE"), d[4], d[5]});
            }
            return TdsReply().rows({{QStringLiteral("schemaName"), TdsType::NVarChar}, {QStringLiteral("tableName"), TdsType::NVarChar},
                                    {QStringLiteral("columnName"), TdsType::NVarChar}, {QStringLiteral("columnType"), TdsType::NVarChar},
                                    {QStringLiteral("dataSize"), TdsType::SmallInt}, {QStringLiteral("precision"), TdsType::TinyInt},
                                    {QStringLiteral("scale"), TdsType::TinyInt}, {QStringLiteral("tableType"), TdsType::NVarChar},
                                    {QStringLiteral("isNullable"), TdsType::Bit}, {QStringLiteral("isPrimaryKey"), TdsType::Bit}},
                                   rows);
        }
        // The import's tables and columns.
        if (batch.contains(QStringLiteral("AS type_display"))) {
            // The same seven columns as display texts, again by position; here the lengths are in
            // characters.
            const QStringList types{QStringLiteral("int"), QStringLiteral("nvarchar(40)"), QStringLiteral("decimal(8,2)"),
                                    QStringLiteral("date"), QStringLiteral("nvarchar(20)"), QStringLiteral("int"),
                                    QStringLiteral("datetime")};
            QList<QVariantList> rows;
            // Nullability is worked out from the index: 2 to 4 (amount, created, note) and 6
            // (stamped) allow NULL, while 0 (id), 1 (name) and 5 (revision) do not. Index 0 is the
            // key. This has to agree with the completion and designer replies.
            for (int column = 0; column < columns().size(); ++column)
                rows.append({dbo, table, columns().at(column).name, types.at(column), (column >= 2 && column <= 4) || column == 6, column == 0});
            return TdsReply().rows({two[0], {QStringLiteral("table_name"), TdsType::NVarChar}, {QStringLiteral("column_name"), TdsType::NVarChar},
                                    {QStringLiteral("type_display"), TdsType::NVarChar}, {QStringLiteral("is_nullable"), TdsType::Bit},
                                    {QStringLiteral("is_primary_key"), TdsType::Bit}},
                                   rows);
        }
        if (batch.contains(QStringLiteral("FROM sys.tables t JOIN sys.schemas s ON s.schema_id = t.schema_id ORDER BY")))
            return TdsReply().rows(two, {{dbo, table}});
        // The designer's columns.
        if (batch.contains(QStringLiteral("FROM sys.columns c JOIN sys.types ty")))
            return TdsReply().rows(
                {two[1], {QStringLiteral("type_name"), TdsType::NVarChar}, {QStringLiteral("max_length"), TdsType::SmallInt},
                 {QStringLiteral("precision"), TdsType::TinyInt}, {QStringLiteral("scale"), TdsType::TinyInt},
                 {QStringLiteral("is_nullable"), TdsType::Bit}, {QStringLiteral("is_primary_key"), TdsType::Bit},
                 {QStringLiteral("column_default"), TdsType::NVarChar}, {QStringLiteral("is_identity"), TdsType::Bit},
                 {QStringLiteral("seed"), TdsType::BigInt}, {QStringLiteral("increment"), TdsType::BigInt},
                 {QStringLiteral("is_user_defined"), TdsType::Bit}, {QStringLiteral("computed_definition"), TdsType::NVarChar},
                 {QStringLiteral("constraint_name"), TdsType::NVarChar}},
                {{QStringLiteral("id"), QStringLiteral("int"), 4, 10, 0, false, true, QVariant(), true, 1, 1, false, QVariant(), QVariant()},
                 {QStringLiteral("name"), QStringLiteral("nvarchar"), 80, 0, 0, false, false, QVariant(), false, QVariant(), QVariant(), false, QVariant(), QVariant()},
                 {QStringLiteral("amount"), QStringLiteral("decimal"), 5, 8, 2, true, false, QVariant(), false, QVariant(), QVariant(), false, QVariant(), QVariant()},
                 {QStringLiteral("created"), QStringLiteral("date"), 3, 10, 0, true, false, QVariant(), false, QVariant(), QVariant(), false, QVariant(), QVariant()},
                 {QStringLiteral("note"), QStringLiteral("nvarchar"), 40, 0, 0, true, false, QStringLiteral("('fresh')"), false, QVariant(), QVariant(), false, QVariant(), QStringLiteral("DF_items_note")},
                 {QStringLiteral("revision"), QStringLiteral("int"), 4, 10, 0, false, false, QStringLiteral("((1))"), false, QVariant(), QVariant(), false, QVariant(), QStringLiteral("DF_items_revision")},
                 {QStringLiteral("stamped"), QStringLiteral("datetime"), 8, 23, 3, true, false, QVariant(), false, QVariant(), QVariant(), false, QVariant(), QVariant()}});
        if (batch.contains(QStringLiteral("is_primary_key FROM sys.columns")))
            return TdsReply().rows({two[1], {QStringLiteral("is_primary_key"), TdsType::Int}}, {{QStringLiteral("id"), 1}});
        if (batch.contains(QStringLiteral("FROM sys.identity_columns")))
            return TdsReply().rows({two[1]}, {{QStringLiteral("id")}});
        // The key's name, PK_items, is repeated in the index reply further down; the two have to
        // stay the same.
        if (batch.contains(QStringLiteral("FROM sys.key_constraints kc")))
            return TdsReply().rows({two[1], {QStringLiteral("constraint_name"), TdsType::NVarChar}},
                                   {{QStringLiteral("id"), QStringLiteral("PK_items")}});
        // The definition is never run here: m_table does the counting itself, through the column
        // named in its last constructor argument. The table name is written out in the text, so it
        // has to follow kMSSQLCommandsTable.
        if (batch.contains(QStringLiteral("FROM sys.triggers")))
            return TdsReply().rows({two[1], {QStringLiteral("is_disabled"), TdsType::Bit}, {QStringLiteral("is_instead_of_trigger"), TdsType::Bit},
                                    {QStringLiteral("definition"), TdsType::NVarChar}},
                                   {{QStringLiteral("trg_items_revision"), false, false,
                                     QStringLiteral("CREATE TRIGGER trg_items_revision ON dbo.morrow_commands_items AFTER UPDATE AS "
                                                    "UPDATE i SET revision = i.revision + 1 FROM dbo.morrow_commands_items i "
                                                    "JOIN inserted n ON n.id = i.id")}});
        // The constraint names and the bracketed default texts repeat those in the designer's
        // column rows, so both queries describe the same defaults.
        if (batch.contains(QStringLiteral("FROM sys.default_constraints")))
            return TdsReply().rows({two[1], {QStringLiteral("column"), TdsType::NVarChar}, {QStringLiteral("definition"), TdsType::NVarChar}},
                                   {{QStringLiteral("DF_items_note"), QStringLiteral("note"), QStringLiteral("('fresh')")},
                                    {QStringLiteral("DF_items_revision"), QStringLiteral("revision"), QStringLiteral("((1))")}});
        // The word after the alias tells this query from the one in the list below: "i WHERE"
        // finds the key's index, "i JOIN" finds nothing.
        if (batch.contains(QStringLiteral("FROM sys.indexes i WHERE")))
            return TdsReply().rows({two[1], {QStringLiteral("type_desc"), TdsType::NVarChar}, {QStringLiteral("is_unique"), TdsType::Bit}},
                                   {{QStringLiteral("PK_items"), QStringLiteral("CLUSTERED"), true}});
        // Nothing of these kinds: foreign keys, indexes besides the key, views,
        // procedures, functions, types, jobs.
        for (const char* none : {"FROM sys.foreign_keys", "FROM sys.indexes i JOIN", "FROM sys.views", "FROM sys.procedures",
                                 "o.type IN ('FN'", "FROM sys.types", "msdb.dbo.sysjobs", "sys.federations", "FROM sys.objects o"})
            if (batch.contains(QLatin1String(none)))
                return TdsReply().rows(two, {});
        // Not a catalogue query as far as this function knows; answer() then tries the batch on
        // the table.
        return std::nullopt;
    }

    // The catalogue is asked first and the table second, so a batch with a catalogue fragment in
    // it never reaches the rows. nullopt comes back only when neither can answer.
    std::optional<TdsReply> answer(const QString& batch)
    {
        if (std::optional<TdsReply> known = catalogue(batch))
            return known;
        const std::optional<QList<MorrowStandInTable::Result>> results = m_table.run(batch);
        if (!results) {
            // Named so that a text the connector changed is found at once.
            if (batch.contains(kMSSQLCommandsTable))
                std::fprintf(stderr, "MSSQL stand-in cannot answer: %s\n", qPrintable(batch));
            return std::nullopt;
        }
        // A batch may hold several statements. Each result is added to the one reply in order, so
        // an UPDATE followed by a SELECT gives a row count and then a row set.
        TdsReply reply;
        for (const MorrowStandInTable::Result& result : *results) {
            // An error is tested before the other kinds, so a failed SELECT sends its message and
            // no rows. Every failure carries the same number and differs only in its text.
            if (!result.error.isEmpty()) {
                reply.error(245, result.error);
            } else if (result.selects) {
                // Only the columns the statement selected are described, in its order, each with
                // the type it has in columns().
                QList<TdsColumn> shown;
                for (int column : result.columns)
                    shown.append(columns().at(column));
                // DATETIME goes on the wire as days since 1900 and 1/300 seconds.
                QList<QVariantList> rows = result.rows;
                // The rows are a copy because the result is const. For 2024-01-05 08:00 the pair
                // is 45294 days and 28800000 * 3 / 10 = 8640000 ticks. Multiplying first keeps the
                // precision, and a full day's milliseconds times 3 still fits an int.
                for (QVariantList& row : rows)
                    for (QVariant& value : row)
                        if (value.typeId() == QMetaType::QDateTime)
                            value = QVariantList{QDate(1900, 1, 1).daysTo(value.toDate()), value.toTime().msecsSinceStartOfDay() * 3 / 10};
                reply.rows(shown, rows);
            } else {
                reply.count(result.affected);
            }
        }
        return reply;
    }

    // Each entry is a name, a kind and a default; an empty QVariant means none is given, and only
    // note has one. The order is that of columns(). The last argument names the column that rises
    // with each UPDATE.
    MorrowStandInTable m_table{kMSSQLCommandsTable,
                               {{QStringLiteral("id"), MorrowStandInTable::Kind::Integer, QVariant()},
                                {QStringLiteral("name"), MorrowStandInTable::Kind::Text, QVariant()},
                                {QStringLiteral("amount"), MorrowStandInTable::Kind::Decimal, QVariant()},
                                {QStringLiteral("created"), MorrowStandInTable::Kind::Date, QVariant()},
                                {QStringLiteral("note"), MorrowStandInTable::Kind::Text, QStringLiteral("fresh")},
                                {QStringLiteral("revision"), MorrowStandInTable::Kind::Integer, QVariant()},
                                {QStringLiteral("stamped"), MorrowStandInTable::Kind::DateTime, QVariant()}},
                               QStringLiteral("revision")};
    // Declared after m_table, so it is destroyed first: the responder cannot be called on a table
    // that is already gone.
    TdsTestServer m_server;
    bool m_started = false;
};

// Describes the connector to the shared suite. The lambdas capture nothing and run when the suite
// calls them, so building the target neither registers the connector nor starts the server.
MorrowInterfaceCommandsTarget mssqlCommandsTarget()
{
    MorrowInterfaceCommandsTarget target;
    target.name = "MSSQL";
    target.registerInterface = [] {
        registerMorrowMSSQLCore();
        registerMorrowMSSQLUI();
    };
    // The rows are reset at each request for details, so changes made by one test do not reach the
    // next. A server that did not start gives a null pointer instead of details.
    target.serverDetails = [] {
        MSSQLCommandsServer& server = MSSQLCommandsServer::shared();
        server.reset();
        return server.started() ? server.details() : nullptr;
    };
    target.tablePath = {kMSSQLCommandsDatabase, QStringLiteral("dbo"), kMSSQLCommandsTable};
    // The last step is the label with its schema, dbo.morrow_commands_items, whereas tablePath
    // above keeps schema and table as separate parts.
    target.treePath = {QStringLiteral("{database}"), QStringLiteral("Tables"), QStringLiteral("dbo.") + kMSSQLCommandsTable};
    target.databaseTreePath = {QStringLiteral("{database}")};
    // An UPDATE changes this column without naming it, so its new value can only come from the
    // server. It has to be the column given last to m_table.
    target.serverSetColumn = QStringLiteral("revision");
    // The stand-in keeps the one table.
    target.makesAnotherTable.clear();
    return target;
}

} // namespace

// Runs every test of the shared suite once, with this single target as its parameter; targetName
// supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(MSSQL, MorrowInterfaceCommands, ::testing::Values(mssqlCommandsTarget()),
                         MorrowInterfaceCommands::targetName);
