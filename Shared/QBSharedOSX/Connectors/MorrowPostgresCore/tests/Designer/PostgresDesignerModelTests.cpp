// The designer models' statements: columns, triggers, foreign keys, indexes.
#include "Designer/PostgresDesignerModels.h"
#include "Designer/PostgresColumnModel.h"
#include "Designer/PostgresTriggerModel.h"
#include "Designer/PostgresForeignKeyModel.h"
#include "Designer/PostgresIndexColumnEntry.h"
#include "Designer/PostgresIndexModel.h"
#include "PostgresTestSupport.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

// Joins the statements with a bar, so that one comparison checks their texts, their number and
// their order.
std::string modelStatements(const QStringList& statements)
{
    return statements.join(QStringLiteral("|")).toStdString();
}

const QStringList modelOrders{QStringLiteral("public"), QStringLiteral("orders")};

// Builds a column added in the designer. Such a model is its own modified version, which copy()
// has to take into account. QBNull stands for no default.
std::shared_ptr<PostgresColumnModel> modelColumn(const QString& name, const QString& type, bool nullable)
{
    auto model = std::make_shared<PostgresColumnModel>();
    model->setColumnName(name);
    model->setColumnType(type);
    model->setIsNullable(nullable);
    model->setColumnDefault(QBNull());
    model->setIsNewColumn(true);
    model->setModifiedColumn(model);
    return model;
}

} // namespace

TEST(PostgresDesignerModels, AddColumnStatements)
{
    const auto dbc = PostgresTest::details();
    // The sequence comes first because the column's default calls it, and the ownership comes last
    // because it names the column, which has to exist by then.
    auto id = modelColumn(QStringLiteral("id"), QStringLiteral("integer"), false);
    id->setIsAutoIncrement(true);
    EXPECT_EQ(modelStatements(id->queryForAddColumn(modelOrders, dbc)),
              "CREATE SEQUENCE public.\"Morrow_id_seq\";\r\n"
              "|ALTER TABLE public.orders ADD COLUMN id integer NOT NULL DEFAULT nextval('public.\"Morrow_id_seq\"')"
              "|ALTER SEQUENCE public.\"Morrow_id_seq\" OWNED BY public.orders.id;");
    // A serial type makes its own sequence, so the auto-increment flag adds no statements here.
    // The column is also written NOT NULL although the model says nullable.
    auto serial = modelColumn(QStringLiteral("n"), QStringLiteral("serial"), true);
    serial->setIsAutoIncrement(true);
    EXPECT_EQ(modelStatements(serial->queryForAddColumn(modelOrders, dbc)), "ALTER TABLE public.orders ADD COLUMN n serial NOT NULL");
    // A nullable column without a default gets NULL DEFAULT NULL. The comment is written as an
    // escape string, so its backslash is doubled and its quote gets a backslash: a\b'c becomes
    // E'a\\b\'c'.
    auto noted = modelColumn(QStringLiteral("Note"), QStringLiteral("character varying"), true);
    noted->setColumnSize(QStringLiteral("20"));
    noted->setComment(QStringLiteral("a\\b'c"));
    EXPECT_EQ(modelStatements(noted->queryForAddColumn(modelOrders, dbc)),
              "ALTER TABLE public.orders ADD COLUMN \"Note\" character varying(20) NULL DEFAULT NULL"
              "|COMMENT ON COLUMN public.orders.\"Note\" IS E'a\\\\b\\'c';");
}

TEST(PostgresDesignerModels, DefaultTexts)
{
    // Each case holds the value, whether the column is nullable, and the text expected after
    // DEFAULT; nullopt means no default text. Text already in quotes is kept, but a lone quote is
    // a value of one character and becomes four quotes. The word null turns into the keyword. An
    // invalid QVariant on a nullable column gives NULL, while an empty string gives nothing even
    // there.
    const std::tuple<QVariant, bool, std::optional<QString>> cases[] = {
        {QStringLiteral("abc"), true, QStringLiteral("'abc'")},
        {QStringLiteral("'abc'"), true, QStringLiteral("'abc'")},
        {QStringLiteral("now()"), true, QStringLiteral("now()")},
        {QStringLiteral("CURRENT_TIMESTAMP"), false, QStringLiteral("CURRENT_TIMESTAMP")},
        {QStringLiteral("it's"), true, QStringLiteral("'it''s'")},
        {QStringLiteral("'"), true, QStringLiteral("''''")},
        {QStringLiteral("null"), true, QStringLiteral("NULL")},
        {QBNull(), false, std::nullopt},
        {QVariant(), true, QStringLiteral("NULL")},
        {QString(), true, std::nullopt},
    };
    for (const auto& [value, nullable, expected] : cases)
        EXPECT_EQ(PostgresColumnModel::stringForDefault(value, nullable), expected) << value.toString().toStdString();
}

TEST(PostgresDesignerModels, NewModelsCopyWithoutRecursing)
{
    // The model points to itself, so a copy that simply copied the modified column too would never
    // end. The copy must point to itself instead, and the original must keep pointing to the
    // original.
    auto model = modelColumn(QStringLiteral("id"), QStringLiteral("integer"), false);
    const auto copy = model->copy();
    EXPECT_EQ(copy->modifiedColumn(), copy);
    EXPECT_EQ(model->modifiedColumn(), model);

    // For a loaded column the modified version is a separate object. The copy gets one of its own
    // with the same edits, so changing one model's edits does not reach the other's.
    auto loaded = modelColumn(QStringLiteral("id"), QStringLiteral("integer"), false);
    loaded->setIsNewColumn(false);
    loaded->setModifiedColumn(loaded->copy());
    loaded->modifiedColumn()->setColumnName(QStringLiteral("key"));
    const auto loadedCopy = loaded->copy();
    EXPECT_NE(loadedCopy->modifiedColumn(), loaded->modifiedColumn());
    EXPECT_EQ(loadedCopy->modifiedColumn()->columnName(), QStringLiteral("key"));
}

TEST(PostgresDesignerModels, TriggerStatements)
{
    const auto dbc = PostgresTest::details();
    auto loaded = std::make_shared<PostgresTriggerModel>();
    loaded->triggerName = QStringLiteral("Audit");
    loaded->timing = QStringLiteral("AFTER");
    loaded->events = {QStringLiteral("INSERT"), QStringLiteral("UPDATE")};
    // Written without a semicolon: the builder adds one. The trigger further down already ends in
    // one and must not get a second.
    loaded->statement = QStringLiteral("EXECUTE FUNCTION touch()");
    loaded->level = QStringLiteral("STATEMENT");
    loaded->comment = QStringLiteral("old");

    // Only the comment differs, so the trigger stays and a single COMMENT is enough.
    auto commented = loaded->copy();
    commented->comment = QStringLiteral("new");
    EXPECT_EQ(modelStatements(commented->creationQuery(modelOrders, loaded.get(), dbc)),
              "COMMENT ON TRIGGER \"Audit\" ON public.orders IS E'new';");

    // Clearing the comment drops the trigger and creates it again. The old comment goes with the
    // dropped trigger, so no COMMENT statement follows.
    auto cleared = loaded->copy();
    cleared->comment.clear();
    EXPECT_EQ(modelStatements(cleared->creationQuery(modelOrders, loaded.get(), dbc)),
              "DROP TRIGGER \"Audit\" ON public.orders;"
              "|CREATE TRIGGER \"Audit\"\r\nAFTER INSERT OR UPDATE ON public.orders\r\nFOR EACH STATEMENT\r\n"
              "EXECUTE FUNCTION touch();");

    // A new trigger has no loaded model to compare with, hence the nullptr below, and nothing to
    // drop. The level is left unset and comes out as FOR EACH ROW. The condition is given bare,
    // and the builder puts it in WHEN ( ).
    auto guarded = std::make_shared<PostgresTriggerModel>();
    guarded->triggerName = QStringLiteral("guard");
    guarded->timing = QStringLiteral("BEFORE");
    guarded->events = {QStringLiteral("UPDATE")};
    guarded->statement = QStringLiteral("EXECUTE FUNCTION touch();");
    guarded->condition = QStringLiteral("OLD.note IS DISTINCT FROM NEW.note");
    guarded->isNewTrigger = true;
    EXPECT_EQ(modelStatements(guarded->creationQuery(modelOrders, nullptr, dbc)),
              "CREATE TRIGGER guard\r\nBEFORE UPDATE ON public.orders\r\nFOR EACH ROW\r\n"
              "WHEN (OLD.note IS DISTINCT FROM NEW.note)\r\nEXECUTE FUNCTION touch();");
}

TEST(PostgresDesignerModels, ForeignKeyStatements)
{
    const auto dbc = PostgresTest::details();
    auto loaded = std::make_shared<PostgresForeignKeyModel>();
    loaded->keyName = QStringLiteral("lines_order_fk");
    loaded->setParentTablePath({QStringLiteral("public"), QStringLiteral("lines")});
    loaded->setTargetTablePath(modelOrders);
    loaded->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("order_id"),
                                                                               QStringLiteral("id"))});
    // No action is what the server does by default, so ON DELETE is left out of the clause,
    // whatever the case of the text.
    loaded->onDelete = QStringLiteral("No action");
    loaded->onUpdate = QStringLiteral("CASCADE");
    EXPECT_EQ(loaded->constraintClause(dbc).toStdString(),
              "ADD CONSTRAINT lines_order_fk\r\n\tFOREIGN KEY (order_id)\r\n\tREFERENCES public.orders (id)"
              "\r\n\tON UPDATE CASCADE;");

    // The rename is written as a drop and an add within one ALTER TABLE, so the table is never
    // without the constraint if the add fails. The drop has to use the loaded name,
    // lines_order_fk. The empty comment is written out as IS NULL.
    auto renamed = loaded->copy();
    renamed->keyName = QStringLiteral("Lines_Order");
    const QStringList lines{QStringLiteral("public"), QStringLiteral("lines")};
    EXPECT_EQ(modelStatements(renamed->creationQuery(lines, loaded.get(), dbc)),
              "ALTER TABLE public.lines\r\n\tDROP CONSTRAINT IF EXISTS lines_order_fk, \r\n\tADD CONSTRAINT "
              "\"Lines_Order\"\r\n\tFOREIGN KEY (order_id)\r\n\tREFERENCES public.orders (id)\r\n\tON UPDATE CASCADE;"
              "|COMMENT ON CONSTRAINT \"Lines_Order\" ON public.lines IS NULL;");

    // A changed comment alone leaves the constraint in place, so its rows need not be checked
    // again.
    auto commented = loaded->copy();
    commented->comment = QStringLiteral("a\\b'c");
    EXPECT_EQ(modelStatements(commented->creationQuery(lines, loaded.get(), dbc)),
              "COMMENT ON CONSTRAINT lines_order_fk ON public.lines IS E'a\\\\b\\'c';");

    // The mapping goes from one column to two. Index -1, which is what a list with no selection
    // gives, removes nothing, and index 0 takes it back to one. The loaded key still has its
    // single column, so the copy has a list of its own.
    renamed->addNewColumn();
    EXPECT_EQ(renamed->columnMapping().size(), 2);
    renamed->removeColumnAtIndex(-1);
    renamed->removeColumnAtIndex(0);
    EXPECT_EQ(renamed->columnMapping().size(), 1);
    EXPECT_EQ(loaded->columnMapping().size(), 1);
}

TEST(PostgresDesignerModels, IndexStatements)
{
    const auto dbc = PostgresTest::details();
    // Makes an entry that has only a name; the other fields keep their defaults.
    const auto entry = [](const QString& name) {
        auto entry = std::make_shared<PostgresIndexColumnEntry>();
        entry->name = name;
        return entry;
    };
    auto loaded = std::make_shared<PostgresIndexModel>();
    loaded->indexName = QStringLiteral("orders_note");
    loaded->indexType = QStringLiteral("btree");
    loaded->columns = {entry(QStringLiteral("note")), entry(QStringLiteral("created"))};
    loaded->comment = QStringLiteral("kept");

    // A new name alone needs no rebuild. The name after RENAME TO takes no schema, because a
    // rename cannot move the index.
    auto renamed = loaded->copy();
    renamed->indexName = QStringLiteral("Orders_By_Note");
    EXPECT_EQ(renamed->creationQuery(modelOrders, loaded.get(), dbc).toStdString(),
              "ALTER INDEX public.orders_note RENAME TO \"Orders_By_Note\";");

    // Putting in a new entry leaves the loaded model's second column, created, as it was, so the
    // two now differ. An index's columns cannot be altered in place, so it is dropped under its
    // old name and built under the new one. The drop takes the comment along, which is why kept is
    // written again although nobody changed it.
    renamed->columns[1] = entry(QStringLiteral("id"));
    EXPECT_EQ(renamed->creationQuery(modelOrders, loaded.get(), dbc).toStdString(),
              "DROP INDEX public.orders_note;\r\n\r\nCREATE INDEX \"Orders_By_Note\" ON public.orders USING btree (note, id);"
              "\r\n\r\nCOMMENT ON INDEX public.\"Orders_By_Note\" IS E'kept';");

    auto fresh = entry(QStringLiteral("note"));
    auto created = std::make_shared<PostgresIndexModel>();
    created->indexName = QStringLiteral("notes");
    created->indexType = QStringLiteral("hash");
    created->columns = {fresh};
    created->isNewIndex = true;
    // As with columns, a new index is its own modified version, and copying it further down must
    // come to an end.
    created->setModifiedIndex(created);
    EXPECT_EQ(created->creationQuery(modelOrders, nullptr, dbc).toStdString(),
              "CREATE INDEX notes ON public.orders USING hash (note);");
    EXPECT_EQ(created->copy()->modifiedIndex()->indexName, QStringLiteral("notes"));

    // With a length the name is escaped and the length follows in brackets. With zero there is no
    // length, and the name comes out plain, without quotes even in mixed case.
    fresh->subpart = 10;
    fresh->name = QStringLiteral("Note");
    EXPECT_EQ(fresh->displayString(dbc).toStdString(), "\"Note\" (10)");
    fresh->subpart = 0;
    EXPECT_EQ(fresh->displayString(dbc).toStdString(), "Note");
}
