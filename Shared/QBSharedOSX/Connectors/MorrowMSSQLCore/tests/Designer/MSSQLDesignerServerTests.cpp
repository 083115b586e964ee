// The designer's catalogue reads on the TDS test server: a small table
// answered from a fixture, and the batches sent recorded.
#include "Client/MSSQLClient.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Designer/MSSQLAlterTableLogic.h"
#include "Designer/MSSQLDesignerLoaders.h"
#include "Designer/MSSQLDesignerTestSupport.h"
#include "MSSQLTestSupport.h"

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

namespace {

// The responder recognises batches about this table by this exact literal, so a change in how the
// loaders quote dbo.orders would leave them without the answers below.
const QString kOrders = QStringLiteral("N'dbo.orders'");

// Seven catalogue rows for dbo.orders, each chosen for one reading rule: an upper-case type, a key
// without identity, a named default, a computed column, a user-defined type, a length in bytes and
// a repeated name.
TdsReply designerColumnsReply()
{
    // The cells in the rows below are matched to these columns by position, so a column added here
    // needs a value in the same place in every row.
    const QList<TdsColumn> columns{
        {QStringLiteral("name"), TdsType::NVarChar},       {QStringLiteral("type_name"), TdsType::NVarChar},
        {QStringLiteral("max_length"), TdsType::SmallInt}, {QStringLiteral("precision"), TdsType::TinyInt},
        {QStringLiteral("scale"), TdsType::TinyInt},       {QStringLiteral("is_nullable"), TdsType::Bit},
        {QStringLiteral("is_primary_key"), TdsType::Bit},  {QStringLiteral("column_default"), TdsType::NVarChar},
        {QStringLiteral("is_identity"), TdsType::Bit},     {QStringLiteral("seed"), TdsType::BigInt},
        {QStringLiteral("increment"), TdsType::BigInt},    {QStringLiteral("is_user_defined"), TdsType::Bit},
        {QStringLiteral("computed_definition"), TdsType::NVarChar}, {QStringLiteral("constraint_name"), TdsType::NVarChar},
    };
    const QVariant null;
    // The last row repeats note as NOTE with another type. Names are compared without regard to
    // case and the first row wins, so the loader must return six columns from seven rows.
    return TdsReply().rows(
        columns,
        {
            {QStringLiteral("id"), QStringLiteral("INT"), 4, 10, 0, false, true, null, true, 1, 1, false, null, null},
            {QStringLiteral("line"), QStringLiteral("int"), 4, 10, 0, false, true, null, false, null, null, false, null, null},
            {QStringLiteral("status"), QStringLiteral("int"), 4, 10, 0, false, false, QStringLiteral("((0))"), false, null,
             null, false, null, QStringLiteral("DF_orders_status")},
            {QStringLiteral("total"), QStringLiteral("int"), 4, 10, 0, true, false, null, false, null, null, false,
             QStringLiteral("([line]*(2))"), null},
            {QStringLiteral("code"), QStringLiteral("OrderCode"), 20, 0, 0, true, false, null, false, null, null, true, null,
             null},
            {QStringLiteral("note"), QStringLiteral("nvarchar"), 400, 0, 0, true, false, QStringLiteral("('it''s')"), false,
             null, null, false, null, QStringLiteral("DF_note")},
            {QStringLiteral("NOTE"), QStringLiteral("int"), 4, 10, 0, true, false, null, false, null, null, false, null, null},
        });
}

// A composite key arrives as one row per column with the constraint name repeated; the row order
// gives the order inside PRIMARY KEY (id, line).
TdsReply designerKeyReply()
{
    return TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar}, {QStringLiteral("constraint_name"), TdsType::NVarChar}},
                           {{QStringLiteral("id"), QStringLiteral("PK_orders")}, {QStringLiteral("line"), QStringLiteral("PK_orders")}});
}

// One row per pair of columns, so a key over two columns takes two rows that the loader has to put
// together. With allSchemas, a key from another schema is added.
TdsReply designerForeignKeyReply(bool allSchemas)
{
    QList<TdsColumn> columns;
    // The types are derived from the names: update and delete hold numeric rule codes and become
    // TinyInt, everything else is text.
    for (const auto& name : {"name", "schema_name", "table_name", "referenced_schema", "referenced_table", "update",
                             "delete", "local_column", "referenced_column"})
        columns.append({QString::fromLatin1(name), QByteArray(name).endsWith("update") || QByteArray(name).endsWith("delete")
                                                       ? TdsType::TinyInt
                                                       : TdsType::NVarChar});
    // The two numbers are the update and the delete rule. 0 prints no clause, 1 is Cascade and 2
    // is Set NULL, so the values 0, 1 of the customer key give ON DELETE Cascade alone.
    QList<QVariantList> rows{
        {QStringLiteral("fk_orders_customer"), QStringLiteral("dbo"), QStringLiteral("orders"), QStringLiteral("dbo"),
         QStringLiteral("customers"), 0, 1, QStringLiteral("code"), QStringLiteral("code")},
        {QStringLiteral("fk_orders_region"), QStringLiteral("dbo"), QStringLiteral("orders"), QStringLiteral("sales"),
         QStringLiteral("regions"), 2, 0, QStringLiteral("line"), QStringLiteral("id")},
        {QStringLiteral("fk_orders_region"), QStringLiteral("dbo"), QStringLiteral("orders"), QStringLiteral("sales"),
         QStringLiteral("regions"), 2, 0, QStringLiteral("status"), QStringLiteral("kind")},
    };
    // Has the same key name as a dbo key but belongs to archive.orders. Grouping rows by name
    // alone would merge the two and lose one.
    if (allSchemas)
        rows.append({QStringLiteral("fk_orders_customer"), QStringLiteral("archive"), QStringLiteral("orders"),
                     QStringLiteral("dbo"), QStringLiteral("customers"), 0, 0, QStringLiteral("code"), QStringLiteral("code")});
    return TdsReply().rows(columns, rows);
}

// The first definition has line breaks around it and no closing semicolon, the second has a
// semicolon; the loader must trim the one and the script must not double the other.
TdsReply designerTriggerReply()
{
    return TdsReply().rows(
        {{QStringLiteral("name"), TdsType::NVarChar}, {QStringLiteral("enabled"), TdsType::Bit}, {QStringLiteral("definition"), TdsType::NVarChar}},
        {{QStringLiteral("trg_audit"), true, QStringLiteral("\r\nCREATE TRIGGER [trg_audit] ON dbo.orders AFTER INSERT AS SELECT 1\r\n")},
         {QStringLiteral("trg_orders"), false, QStringLiteral("CREATE TRIGGER dbo.trg_orders ON dbo.orders AFTER DELETE AS SELECT 2;")}});
}

// ix_orders and IX_ORDERS are one index with two columns, written in different case. An index_id
// of 1 marks the clustered index in SQL Server, higher ids the nonclustered ones.
TdsReply designerIndexReply()
{
    return TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar},
                            {QStringLiteral("index_id"), TdsType::Int},
                            {QStringLiteral("is_unique"), TdsType::Bit},
                            {QStringLiteral("column_name"), TdsType::NVarChar}},
                           {{QStringLiteral("ix_orders"), 2, true, QStringLiteral("status")},
                            {QStringLiteral("IX_ORDERS"), 2, true, QStringLiteral("line")},
                            {QStringLiteral("cx_orders"), 1, false, QStringLiteral("code")}});
}

// Starts a test server for each test and answers the designer's catalogue queries from the replies
// above. Batches are recognised by fragments of their text, so rewording a loader's query means
// changing the fragment here as well.
class MSSQLDesignerServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = MSSQLTest::startServer();
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks m_details for null.
        ASSERT_TRUE(m_server);
        m_details = MSSQLTest::details(*m_server);
        m_server->setResponder([](const QString& batch) -> std::optional<TdsReply> {
            const bool orders = batch.contains(kOrders);
            // Another table gets a result with a column but no rows, so it loads as a table
            // without columns instead of as an error.
            if (batch.contains(QStringLiteral("FROM sys.columns c JOIN sys.types")))
                return orders ? designerColumnsReply() : TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar}}, {});
            if (batch.contains(QStringLiteral("FROM sys.key_constraints")) && orders)
                return designerKeyReply();
            // Three cases: a batch naming dbo.orders gets that table's keys, one without OBJECT_ID
            // asks for all schemas and gets the archive key too, and one about another table gets
            // an empty reply.
            if (batch.contains(QStringLiteral("FROM sys.foreign_keys")))
                return orders || !batch.contains(QStringLiteral("OBJECT_ID")) ? designerForeignKeyReply(!orders) : TdsReply();
            if (batch.contains(QStringLiteral("FROM sys.triggers")) && orders)
                return designerTriggerReply();
            if (batch.contains(QStringLiteral("FROM sys.indexes i JOIN")) && orders)
                return designerIndexReply();
            // No fixture matches. Key, trigger and index queries about other tables end up here as
            // well, since their conditions also ask for dbo.orders.
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        // Pooled connections are released while the server still exists; the members are destroyed
        // only after TearDown.
        if (m_details)
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_details);
    }
    std::unique_ptr<TdsTestServer> m_server;
    std::shared_ptr<MSSQLDatabaseConnectionDetails> m_details;
};

// Loads each kind of object for dbo.orders and checks what the loaders made of the raw rows.
TEST_F(MSSQLDesignerServer, ColumnsTriggersIndexesAndKeysLoad)
{
    QBError error;
    const auto columns = MSSQLDesignerLoaders::loadColumns({QStringLiteral("dbo"), QStringLiteral("orders")}, m_details, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // Six from seven rows, because NOTE is dropped as a repeat of note.
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns.at(0)->columnType(), QStringLiteral("int"));
    EXPECT_TRUE(columns.at(0)->identity && columns.at(0)->isPrimaryKey());
    // The catalogue's ((0)) has lost both pairs of brackets, which gives the form the designer
    // shows and edits.
    EXPECT_EQ(columns.at(2)->columnDefault().toString(), QStringLiteral("0"));
    EXPECT_EQ(columns.at(2)->columnConstraintName, QStringLiteral("DF_orders_status"));
    EXPECT_EQ(columns.at(4)->displayForColumnType(), QStringLiteral("OrderCode"));
    // The catalogue length of 400 is in bytes; at two bytes a character that makes nvarchar(200).
    EXPECT_EQ(columns.at(5)->columnType(), QStringLiteral("nvarchar(200)"));
    EXPECT_EQ(columns.at(5)->columnDefault().toString(), QStringLiteral("'it''s'"));

    const auto triggers = MSSQLDesignerLoaders::loadTriggers({QStringLiteral("dbo"), QStringLiteral("orders")}, m_details, &error);
    ASSERT_EQ(triggers.size(), 2);
    EXPECT_FALSE(triggers.at(1)->enabled);
    // The line breaks around the stored definition are gone, while the brackets in the trigger's
    // name are left as they were written.
    EXPECT_EQ(triggers.at(0)->statement, QStringLiteral("CREATE TRIGGER [trg_audit] ON dbo.orders AFTER INSERT AS SELECT 1"));

    const auto indexes = MSSQLDesignerLoaders::loadIndexes({QStringLiteral("dbo"), QStringLiteral("orders")}, m_details, &error);
    ASSERT_EQ(indexes.size(), 2);
    // Both spellings of the index were merged under the first one, with the columns in row order.
    EXPECT_EQ(indexes.at(0)->creationQueryForTable({QStringLiteral("dbo"), QStringLiteral("orders")}, m_details),
              QStringLiteral("CREATE UNIQUE NONCLUSTERED INDEX ix_orders ON dbo.orders (status, line)"));
    EXPECT_FALSE(indexes.at(1)->isNonClustered);

    const auto keys = MSSQLDesignerLoaders::loadForeignKeys({QStringLiteral("dbo"), QStringLiteral("orders")}, m_details, &error);
    ASSERT_EQ(keys.size(), 2);
    // The region key came as two rows and must be one key with two column pairs, line to id and
    // status to kind.
    EXPECT_EQ(keys.at(1)->columnMapping().size(), 2);
    EXPECT_EQ(keys.at(1)->onUpdate, QStringLiteral("Set NULL"));
    // Two keys of dbo and one of archive: fk_orders_customer counts twice because the schema is
    // part of a key's identity.
    EXPECT_EQ(MSSQLDesignerLoaders::loadAllForeignKeys(m_details, &error).size(), 3);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
}

// Names are quoted in two layers, first as bracketed identifiers and then as a string literal, and
// both layers have to double their own closing character.
TEST_F(MSSQLDesignerServer, NamesReachTheCatalogueAsOneLiteral)
{
    m_server->clearRecords();
    QBError error;
    // In a]b the bracket is doubled, giving [a]]b]. In it's the quote is doubled by the literal
    // around it, giving [it''s].
    MSSQLDesignerLoaders::loadColumns({QStringLiteral("it's"), QStringLiteral("a]b")}, m_details, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    bool seen = false;
    // The load may send more than one batch, so it is enough that one of them has the expected
    // literal; on failure all of them are printed.
    for (const auto& batch : m_server->batches())
        seen = seen || batch.contains(QStringLiteral("OBJECT_ID(N'[it''s].[a]]b]')"));
    EXPECT_TRUE(seen) << m_server->batches().join(u'\n').toStdString();
}

// Compares the full script for a table, then reaches the same loaders through the connection
// details, and ends with a table that has no columns.
TEST_F(MSSQLDesignerServer, CreateTableScripts)
{
    QBError error;
    // The computed column has only its expression, with no type or nullability. Each foreign key
    // is guarded by OBJECT_ID checks on both tables, so it is skipped where one does not exist.
    // The first trigger gets a semicolon, the second keeps its own.
    EXPECT_EQ(MSSQLDesignerLoaders::creationQueryForTable({QStringLiteral("dbo"), QStringLiteral("orders")}, m_details, &error)
                  .toStdString(),
              "CREATE TABLE dbo.orders (\r\n"
              "\tid int NOT NULL IDENTITY(1,1),\r\n"
              "\tline int NOT NULL,\r\n"
              "\tstatus int NOT NULL DEFAULT (0),\r\n"
              "\ttotal AS ([line]*(2)),\r\n"
              "\tcode OrderCode NULL,\r\n"
              "\tnote nvarchar(200) NULL DEFAULT ('it''s')\r\n"
              ");\r\nGO\r\n\r\n"
              "ALTER TABLE dbo.orders ADD CONSTRAINT PK_orders PRIMARY KEY (id, line);\r\nGO\r\n\r\n"
              "\r\nIF OBJECT_ID(N'dbo.orders', 'U') IS NOT NULL AND OBJECT_ID(N'dbo.customers', 'U') IS NOT NULL\r\n"
              "\tALTER TABLE dbo.orders\r\n\tADD CONSTRAINT fk_orders_customer\r\n\tFOREIGN KEY (code)\r\n\t"
              "REFERENCES dbo.customers (code)\r\n\tON DELETE Cascade;\r\n"
              "\r\nIF OBJECT_ID(N'dbo.orders', 'U') IS NOT NULL AND OBJECT_ID(N'sales.regions', 'U') IS NOT NULL\r\n"
              "\tALTER TABLE dbo.orders\r\n\tADD CONSTRAINT fk_orders_region\r\n\tFOREIGN KEY (line, status)\r\n\t"
              "REFERENCES sales.regions (id, kind)\r\n\tON UPDATE Set NULL;\r\n"
              "\r\nCREATE TRIGGER [trg_audit] ON dbo.orders AFTER INSERT AS SELECT 1;\r\n"
              "\r\nCREATE TRIGGER dbo.trg_orders ON dbo.orders AFTER DELETE AS SELECT 2;\r\n");
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();

    // The details object must lead to the same script, so comparing its start is enough here.
    const auto loaded = m_details->queryLoaderForCreateTable({QStringLiteral("dbo"), QStringLiteral("orders")})->loadQuery(&error);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->startsWith(QStringLiteral("CREATE TABLE dbo.orders (\r\n\tid int NOT NULL IDENTITY(1,1),")));
    const auto columns = m_details->loadColumnsForTablePath({QStringLiteral("dbo"), QStringLiteral("orders")}, &error);
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->size(), 6);

    // A table without rows in the catalogue still gives a script, with an empty line between the
    // brackets, and no key, foreign key or trigger parts.
    const QString plain = MSSQLDesignerLoaders::creationQueryForTable({QStringLiteral("dbo"), QStringLiteral("empty")}, m_details, &error);
    EXPECT_EQ(plain.toStdString(), "CREATE TABLE dbo.empty (\r\n\t\r\n);\r\nGO\r\n\r\n");
}

// No lookup function is passed to generateAlterQuery here, so the constraint name has to come from
// the server's key reply.
TEST_F(MSSQLDesignerServer, KeyConstraintNameComesFromTheCatalogue)
{
    auto line = MSSQLDesignerTest::column(QStringLiteral("line"), QStringLiteral("int"), false);
    line->setIsPrimaryKey(true);
    auto id = MSSQLDesignerTest::column(QStringLiteral("id"), QStringLiteral("int"), false);
    id->setIsPrimaryKey(true);
    // Only line leaves the key. The column itself stays, so the batch drops the constraint and
    // adds the key again on id, with no column statement in between.
    MSSQLDesignerTest::editedCopy(line)->setIsPrimaryKey(false);
    QBError error;
    const auto batch = MSSQLAlterTableLogic(m_details).generateAlterQuery({QStringLiteral("dbo"), QStringLiteral("orders")},
                                                                           {id, line}, true, m_details, &error);
    // Stops here on failure, because the next check dereferences the optional.
    ASSERT_TRUE(batch) << error.localizedDescription().toStdString();
    EXPECT_EQ(batch->toStdString(), "ALTER TABLE dbo.orders DROP CONSTRAINT PK_orders;\r\n\r\n"
                                    "ALTER TABLE dbo.orders ADD PRIMARY KEY(id);");
}

// Statements are run inside one transaction: the first refusal must end the run, undo what came
// before it and report the server's message.
TEST_F(MSSQLDesignerServer, ARefusedStatementRollsTheSaveBack)
{
    const QString refused = QStringLiteral("ALTER TABLE dbo.orders ALTER COLUMN placed date;");
    // The server refuses exactly this text, so the statement before it succeeds and there is
    // something to roll back.
    m_server->script(refused, TdsReply().error(241, QStringLiteral("Conversion failed when converting date and/or time from character string.")));
    QBError error;
    const auto client = MSSQLTest::connectedClient(m_details, &error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    // Cleared after connecting, since the comparison below is exact and anything sent while
    // connecting would break it.
    m_server->clearRecords();
    const QStringList statements{QStringLiteral("EXEC sp_rename N'dbo.orders.when', N'placed', 'COLUMN';"), refused,
                                 QStringLiteral("ALTER TABLE dbo.orders ADD DEFAULT(NULL) FOR placed;")};
    EXPECT_FALSE(MSSQLAlterTableLogic::runAlterStatements(*client, statements, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Msg 241"))) << error.localizedDescription().toStdString();
    // The third statement must be absent: after the error the next batch is the rollback. Its
    // @@TRANCOUNT check covers an error that has already ended the transaction, where a bare
    // ROLLBACK would fail.
    EXPECT_EQ(m_server->batches().join(u'|').toStdString(),
              QStringList({QStringLiteral("BEGIN TRANSACTION;"), statements.at(0), refused,
                           QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION;")})
                  .join(u'|')
                  .toStdString());

    m_server->clearRecords();
    // The same client is used again, so the rollback must have left the connection fit for a new
    // transaction, which this time ends in a commit.
    EXPECT_TRUE(MSSQLAlterTableLogic::runAlterStatements(*client, {statements.at(0)}, &error));
    EXPECT_EQ(m_server->batches().last(), QStringLiteral("COMMIT TRANSACTION;"));
}

} // namespace
