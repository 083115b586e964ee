// Imported rows going into a PostgreSQL table: how each value is written,
// the batches, the upsert clause, the transaction and the statement file.
#include "Escaping/PostgresEscaper.h"
#include "Import/PostgresBulkInsertHelper.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QBuffer>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

class RecordingInserter : public PostgresBulkInsertHelper {
public:
    using PostgresBulkInsertHelper::PostgresBulkInsertHelper;
    bool executeStatement(const QString& sql, QBError* error = nullptr) override
    {
        statements.append(sql);
        return PostgresBulkInsertHelper::executeStatement(sql, error);
    }
    QStringList statements;
};

struct Column {
    QString name;
    QString type;
    bool isKey = false;
    bool allowsNull = true;
};

QBImportColumnMappingPtr mappingFor(const Column& column)
{
    auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(column.name), column.name,
                                                           column.type, column.allowsNull, std::nullopt);
    mapping->setInferredType(column.type);
    mapping->setIsPrimaryKey(column.isKey);
    return mapping;
}

ImportHelperSettings settingsFor(const QList<Column>& columns, qint64 mode = 1, quint64 batchSize = 0,
                                 bool truncate = false, std::shared_ptr<QIODevice> file = nullptr)
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const Column& column : columns)
        mappings.append(mappingFor(column));
    auto target = std::make_shared<QBImportTableModel>();
    target->setTablePath({QStringLiteral("public"), QStringLiteral("items")});
    return ImportHelperSettings(nullptr, truncate, mappings, target, mode, batchSize, std::move(file));
}

bool insert(const std::shared_ptr<MorrowDBC>& dbc, const ImportHelperSettings& settings, const QList<QVariantList>& rows,
            QBError* error, QStringList* statements = nullptr)
{
    bool inserted = false;
    QBError poolError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            RecordingInserter inserter(client, settings);
            // Small source batches, so rows cross the inserter's own batches.
            inserted = inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(rows, 7), nullptr, blockError);
            if (statements)
                *statements = inserter.statements;
        },
        QStringLiteral("PostgresBulkInsertTests:insert"), dbc, &poolError);
    QBSetError(error, poolError);
    return inserted;
}

const QList<Column> itemColumns = {{QStringLiteral("id"), QStringLiteral("integer"), true, false},
                                   {QStringLiteral("a"), QStringLiteral("text")},
                                   {QStringLiteral("b"), QStringLiteral("numeric")}};

} // namespace

TEST(PostgresBulkInsert, ValuesAreWrittenAsRead)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* type;
        QVariant value;
        const char* literal;
        bool allowsNull = true;
        const QLocale* locale = nullptr;
    };
    const QVariant placeholder = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("it's")));
    const QList<Case> cases = {
        {"integer", QStringLiteral(" 1,234 "), "1234"},
        {"integer", QStringLiteral("$5"), "5"},
        {"integer", QStringLiteral("-7.5e3"), "-7.5e3"},
        {"integer[]", QStringLiteral("{1,2}"), "('{1,2}'::integer[])"},
        {"integer", QStringLiteral("5;DROP TABLE x"), "'5;DROP TABLE x'"},
        {"integer", QStringLiteral("12 apples"), "'12 apples'"},
        {"numeric", QStringLiteral("1,5"), "1.5", true, &german},
        {"numeric", QStringLiteral("1.234,5"), "1234.5", true, &german},
        {"numeric", QStringLiteral("NaN"), "'NaN'"},
        {"double precision", QStringLiteral("NaN"), "'NaN'"},
        {"text", QStringLiteral("NaN"), "'NaN'"},
        {"integer", QString(), "NULL"},
        {"integer", QStringLiteral("  "), "''", false},
        {"boolean", QStringLiteral("yes"), "true"},
        {"boolean", QStringLiteral("true"), "true"},
        {"bool", QStringLiteral("1"), "true"},
        {"boolean", QStringLiteral("no"), "false"},
        {"boolean", QStringLiteral("0"), "false"},
        {"text", QStringLiteral("NULL"), "'NULL'"},
        {"text", QStringLiteral("it's"), "'it''s'"},
        {"text", QBNull(), "NULL"},
        {"text", placeholder, "NULL"},
        {"text", placeholder, "'it''s'", false},
        {"timestamp without time zone", QString(), "DEFAULT"},
        {"text", QString(), "''"},
    };
    for (const Case& entry : cases) {
        const QString type = QString::fromUtf8(entry.type);
        const auto mapping = mappingFor({QStringLiteral("c"), type, false, entry.allowsNull});
        EXPECT_EQ(PostgresBulkInsertHelper::literalForValue(entry.value, *mapping,
                                                            PostgresBulkInsertHelper::isNumericType(type), *escaper,
                                                            entry.locale ? *entry.locale : english)
                      .toStdString(),
                  entry.literal)
            << entry.type << " " << entry.value.toString().toStdString();
    }
}

TEST(PostgresBulkInsert, BatchesUpsertsAndOneTransaction)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_bulk"));
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE items (id integer PRIMARY KEY, a text, b numeric);"
                                           "INSERT INTO items VALUES (1, 'old', 1)")),
              QString());
    const auto dbc = database.details();

    // Batch size 0 means 500 rows a statement.
    QList<QVariantList> rows;
    for (int i = 2; i <= 1002; ++i)
        rows.append({QString::number(i), QStringLiteral("r"), QStringLiteral("2")});
    QStringList statements;
    QBError error;
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns), rows, &error, &statements)) << error.localizedDescription().toStdString();
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements.at(0).count(QStringLiteral("\n(")), 500);
    EXPECT_EQ(statements.at(1).count(QStringLiteral("\n(")), 500);
    EXPECT_EQ(statements.at(2).toStdString(), "INSERT INTO public.items (id,a,b) VALUES\n(1002,'r',2);");
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items")).value(0), QStringLiteral("1002"));

    // Insert or replace updates the row of the key.
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns, 2), {{QStringLiteral("1"), QStringLiteral("new"), QStringLiteral("3")}},
                       &error, &statements));
    EXPECT_TRUE(statements.value(0).endsWith(
        QStringLiteral("\nON CONFLICT (id) DO UPDATE SET a = EXCLUDED.a, b = EXCLUDED.b;")));
    EXPECT_EQ(database.column(QStringLiteral("SELECT a || b FROM items WHERE id = 1")).value(0), QStringLiteral("new3"));
    QList<Column> noKey = itemColumns;
    noKey[0].isKey = false;
    ASSERT_FALSE(insert(dbc, settingsFor(noKey, 2), {{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("1")}},
                        &error, &statements));
    EXPECT_FALSE(statements.value(0).contains(QStringLiteral("ON CONFLICT")));

    // A text that is no number reaches the server as data and is refused there.
    EXPECT_FALSE(insert(dbc, settingsFor(itemColumns),
                        {{QStringLiteral("5;DROP TABLE items"), QStringLiteral("x"), QStringLiteral("1")}}, &error));
    EXPECT_NE(error.localizedDescription().indexOf(QStringLiteral("invalid input syntax for type integer")), -1)
        << error.localizedDescription().toStdString();

    // Emptying the table belongs to the import's transaction: a failing batch keeps the old rows.
    EXPECT_FALSE(insert(dbc, settingsFor(itemColumns, 1, 1, true),
                        {{QStringLiteral("7000"), QStringLiteral("ok"), QStringLiteral("1")},
                         {QStringLiteral("x"), QStringLiteral("bad"), QStringLiteral("1")}},
                        &error));
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items")).value(0), QStringLiteral("1002"));
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns, 1, 0, true),
                       {{QStringLiteral("7000"), QStringLiteral("ok"), QStringLiteral("1")}}, &error));
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items")).value(0), QStringLiteral("1"));

    // The statement file gets the INSERTs alone; the server nothing.
    auto file = std::make_shared<QBuffer>();
    file->open(QIODevice::WriteOnly);
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns, 1, 1, false, file),
                       {{QStringLiteral("8"), QStringLiteral("f"), QStringLiteral("1")},
                        {QStringLiteral("9"), QStringLiteral("g"), QStringLiteral("1")}},
                       &error));
    EXPECT_EQ(file->data().toStdString(), "INSERT INTO public.items (id,a,b) VALUES\n(8,'f',1);\n"
                                          "INSERT INTO public.items (id,a,b) VALUES\n(9,'g',1);\n");
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items")).value(0), QStringLiteral("1"));
}
