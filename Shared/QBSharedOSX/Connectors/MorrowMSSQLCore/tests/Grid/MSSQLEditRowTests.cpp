// Row edits of a SQL Server table: the statements, and their runs on the
// TDS test server with the row read back.
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Grid/MSSQLEditRowHelper.h"
#include "MSSQLTestSupport.h"

#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

// Initial and current value start out equal and the column is not marked as modified; modify()
// makes the edit.
QBEditRowColumnPtr editColumn(const QString& name, bool key, bool identity, const QVariant& initial = QVariant())
{
    auto column = std::make_shared<QBEditRowColumn>();
    column->setColumnName(name);
    column->setIsPrimaryKey(key);
    column->setIsIdentity(identity);
    column->setInitialColumnValue(initial);
    column->setColumnCurrentValue(initial);
    return column;
}

// Sets both the value and the flag, and leaves the initial value alone, so an UPDATE can still
// find the row by its old content.
void modify(const QBEditRowColumnPtr& column, const QVariant& value)
{
    column->setColumnCurrentValue(value);
    column->setHasBeenModified(true);
}

std::shared_ptr<MSSQLEditRowHelper> editHelper(const QList<QBEditRowColumnPtr>& columns, bool update,
                                               const std::shared_ptr<MorrowDBC>& dbc = std::make_shared<MSSQLDatabaseConnectionDetails>())
{
    auto helper = std::make_shared<MSSQLEditRowHelper>();
    helper->setDbc(dbc);
    helper->setTablePath({QStringLiteral("dbo"), QStringLiteral("orders")});
    helper->setTableColumns(columns);
    // The map is empty, so the old values in the expected WHERE clauses come from the columns
    // themselves.
    if (update)
        helper->setInitialColumnValues(QVariantMap{});
    return helper;
}

TEST(MSSQLEditRow, Statements)
{
    // With no column modified there is nothing to list, and SQL Server's form for such a row is
    // DEFAULT VALUES.
    const auto untouched = editHelper({editColumn(QStringLiteral("id"), true, true), editColumn(QStringLiteral("a"), false, false)}, false);
    EXPECT_EQ(untouched->generateInsert().toStdString(), "INSERT INTO dbo.orders DEFAULT VALUES;");

    auto id = editColumn(QStringLiteral("id"), true, true);
    modify(id, QStringLiteral(""));
    auto size = editColumn(QStringLiteral("Größe"), false, false);
    modify(size, QStringLiteral("Größe"));
    auto defaulted = editColumn(QStringLiteral("made"), false, false);
    // A column set to the default marker is left out of the INSERT, which lets the server fill it
    // in.
    modify(defaulted, QBDefaultValue::defaultValueVariant());
    auto text = editColumn(QStringLiteral("note"), false, false);
    modify(text, QStringLiteral("NULL"));
    // A computed column a copied row carries a value for is the server's.
    auto computed = editColumn(QStringLiteral("total"), false, false);
    computed->setIsGenerated(true);
    modify(computed, 12);
    EXPECT_EQ(editHelper({id, size, defaulted, text, computed}, false)->generateInsert().toStdString(),
              "INSERT INTO dbo.orders (Größe, note) VALUES (N'Größe', N'NULL');");
    // Once the identity column holds a real number it is written like any other column.
    modify(id, 7);
    EXPECT_EQ(editHelper({id}, false)->generateInsert().toStdString(), "INSERT INTO dbo.orders (id) VALUES (7);");

    auto key = editColumn(QStringLiteral("id"), true, true, 7);
    auto note = editColumn(QStringLiteral("note"), false, false, QStringLiteral("NULL"));
    modify(note, QVariant::fromValue(QBNull()));
    // With a primary key, the WHERE clause names the key alone, and the unchanged key stays out of
    // SET. The old text "NULL" of the note plays no part, while the null marker is written as a
    // bare NULL.
    EXPECT_EQ(editHelper({key, note}, true)->generateUpdate().toStdString(),
              "UPDATE\r\n\tTOP(1)\r\n\tdbo.orders\r\nSET\r\n\tnote = NULL\r\nWHERE\r\n\tid = 7;");

    // Without a key the row is found by the old values of all its columns. The null marker needs
    // IS NULL, since a comparison with NULL matches no row, while the text "NULL" is compared as
    // N'NULL'. The edited column is matched by its old value, not by 1.
    auto a = editColumn(QStringLiteral("a"), false, false, QVariant::fromValue(QBNull()));
    auto b = editColumn(QStringLiteral("b"), false, false, QStringLiteral("NULL"));
    modify(a, 1);
    EXPECT_EQ(editHelper({a, b}, true)->generateUpdate().toStdString(),
              "UPDATE\r\n\tTOP(1)\r\n\tdbo.orders\r\nSET\r\n\ta = 1\r\nWHERE\r\n\ta IS NULL AND b = N'NULL';");
}

class MSSQLEditRowServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = MSSQLTest::startServer();
        ASSERT_TRUE(m_server);
        m_details = MSSQLTest::details(*m_server);
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a fatal failure in SetUp, so the details may still be
        // null here.
        if (m_details)
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_details);
    }
    // Declared before the details, so it is destroyed after them; pooled connections are already
    // released in TearDown, while the server still runs.
    std::unique_ptr<TdsTestServer> m_server;
    std::shared_ptr<MSSQLDatabaseConnectionDetails> m_details;
};

TEST_F(MSSQLEditRowServer, OneRowChangesAndIsReadBack)
{
    // The reply is registered under this text, so it repeats the layout of generateUpdate, tabs
    // and line breaks included.
    const QString update = QStringLiteral("UPDATE\r\n\tTOP(1)\r\n\tdbo.orders\r\nSET\r\n\tnote = N'new'\r\nWHERE\r\n\tid = 7;");
    m_server->script(update, TdsReply().count(1));
    // The row read back holds "stored" rather than the "new" that was sent, so the check further
    // down proves that the value came from the server.
    m_server->script(QStringLiteral("SELECT TOP(1) id, note FROM dbo.orders WHERE id = 7"),
                     TdsReply().rows({{QStringLiteral("id"), TdsType::Int}, {QStringLiteral("note"), TdsType::NVarChar}},
                                     {{7, QStringLiteral("stored")}}));
    auto key = editColumn(QStringLiteral("id"), true, true, 7);
    auto note = editColumn(QStringLiteral("note"), false, false, QStringLiteral("old"));
    modify(note, QStringLiteral("new"));
    const auto helper = editHelper({key, note}, true, m_details);
    QBError error;
    ASSERT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(note->columnCurrentValue().toString(), QStringLiteral("stored"));

    // The row was changed or deleted meanwhile: the server counts none.
    m_server->script(update, TdsReply().count(0));
    // The first run replaced the current value with "stored"; the edit is put back so that the
    // same UPDATE is sent again.
    note->setColumnCurrentValue(QStringLiteral("new"));
    // The statement itself succeeds, but a count of zero rows must still be reported as a failure,
    // or the edit would be lost unnoticed.
    EXPECT_FALSE(helper->applyChanges(&error));
    EXPECT_EQ(error.code(), -2);
}

} // namespace
