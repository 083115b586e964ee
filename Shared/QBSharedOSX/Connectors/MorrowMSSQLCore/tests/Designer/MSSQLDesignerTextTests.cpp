/*
 * Pins the SQL that the designer's column, index, foreign key and trigger models generate, along
 * with their equality, copying and type rules. Most tests run a table of inputs and exact expected
 * texts, so spaces, line breaks and the letter case of keywords count as part of the result. The
 * models come from the shared test helpers and are rendered for one table, dbo.orders, without a
 * server. Where a text is also linted, that check is independent of the expected string beside it.
 */
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Designer/MSSQLColumnModel.h"
#include "Designer/MSSQLColumnTypes.h"
#include "Designer/MSSQLDesignerTestSupport.h"
#include "Designer/MSSQLDesignerTexts.h"
#include "Designer/MSSQLTriggerModel.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

using namespace MSSQLDesignerTest;

namespace {

const QStringList designerTable{QStringLiteral("dbo"), QStringLiteral("orders")};

// An empty optional means that the model offers no default at all, which differs from the text
// NULL.
struct DefaultCase {
    QVariant value;
    bool nullable;
    std::optional<QString> text;
};

TEST(MSSQLDesignerModels, DefaultTexts)
{
    // A missing value reads as NULL just when the column is nullable. Function calls and already
    // quoted texts pass through unchanged, while other text is quoted with its quotes doubled:
    // it's becomes 'it''s', and even 0 becomes '0'. The integer variant 5 gives nothing, unlike
    // the same kind of value held as text.
    const QList<DefaultCase> cases{
        {QVariant(), true, QStringLiteral("NULL")},
        {QVariant::fromValue(QBNull()), true, QStringLiteral("NULL")},
        {QVariant(), false, std::nullopt},
        {QStringLiteral("getdate()"), false, QStringLiteral("getdate()")},
        {QStringLiteral("'abc'"), false, QStringLiteral("'abc'")},
        {QStringLiteral("0"), false, QStringLiteral("'0'")},
        {QStringLiteral("it's"), false, QStringLiteral("'it''s'")},
        {QStringLiteral(""), true, std::nullopt},
        {QVariant(5), true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MSSQLColumnModel::stringForDefault(c.value, c.nullable), c.text) << c.value.toString().toStdString();
}

struct AddColumnCase {
    std::shared_ptr<MSSQLColumnModel> column;
    QString text;
};

TEST(MSSQLDesignerModels, AddColumnTexts)
{
    // Carries both a default and an identity; the expected text has IDENTITY(100,2) and no
    // DEFAULT, so the identity wins.
    auto identity = column(QStringLiteral("id"), QStringLiteral("int"), false, QStringLiteral("5"));
    identity->identity = MSSQLColumnModelIdentity{100, 2};
    auto withDefault = column(QStringLiteral("Größe"), QStringLiteral("nvarchar(20)"), false, QStringLiteral("M"));
    // Nullability decides the ending: a nullable column without a default gets DEFAULT(NULL), a
    // required one gets NOT NULL and no DEFAULT. Each text keeps one trailing space.
    const QList<AddColumnCase> cases{
        {identity, QStringLiteral("ALTER TABLE dbo.orders ADD id int IDENTITY(100,2) NOT NULL ")},
        {column(QStringLiteral("note"), QStringLiteral("text"), true),
         QStringLiteral("ALTER TABLE dbo.orders ADD note text DEFAULT(NULL) ")},
        {column(QStringLiteral("qty"), QStringLiteral("int"), false),
         QStringLiteral("ALTER TABLE dbo.orders ADD qty int NOT NULL ")},
        {withDefault, QStringLiteral("ALTER TABLE dbo.orders ADD Größe nvarchar(20) NOT NULL DEFAULT('M') ")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.column->queryForAddColumn(designerTable, details()).toStdString(), c.text.toStdString());
        expectLinted(c.column->queryForAddColumn(designerTable, details()));
    }
}

TEST(MSSQLDesignerModels, TypesLengthsAndIdentity)
{
    // The maximum length is in bytes, and nvarchar takes two for each character, so 200 displays
    // as 100. A length of -1 displays as max, and a type without a length, such as int, ignores
    // the 4.
    struct LengthCase {
        QString raw;
        std::optional<qint64> maxLength;
        QString display;
    };
    const QList<LengthCase> cases{
        {QStringLiteral("nvarchar"), 200, QStringLiteral("nvarchar(100)")},
        {QStringLiteral("varchar"), -1, QStringLiteral("varchar(max)")},
        {QStringLiteral("int"), 4, QStringLiteral("int")},
    };
    for (const auto& c : cases) {
        MSSQLColumnModel loaded;
        // A placeholder that must not show up: while a loaded type is unedited, the display comes
        // from the raw type and its length.
        loaded.setColumnType(QStringLiteral("typed"));
        loaded.rawColumnType = c.raw;
        loaded.maxLength = c.maxLength;
        EXPECT_EQ(loaded.displayForColumnType(), c.display);
        // An edit has to override the raw type and length, or the old type would still be
        // displayed.
        loaded.updateColumnType(QStringLiteral("bigint"));
        EXPECT_EQ(loaded.displayForColumnType(), QStringLiteral("bigint"));
    }

    MSSQLColumnModel model;
    model.updateColumnType(QStringLiteral("int"));
    EXPECT_TRUE(model.hasColumnTypeBeenModified());
    // With the flag cleared, setting the same type again must not raise it, so choosing the
    // current type is no change.
    model.setColumnTypeHasBeenModified(false);
    model.updateColumnType(QStringLiteral("int"));
    EXPECT_FALSE(model.hasColumnTypeBeenModified());
    for (const auto& [type, can] : QList<std::pair<QString, bool>>{{QStringLiteral("int"), true},
                                                                   {QStringLiteral("INTEGER"), true},
                                                                   {QStringLiteral("bigint"), false}}) {
        // The upper-case INTEGER shows that the synonym of int is accepted and that letter case
        // does not matter.
        model.setColumnType(type);
        EXPECT_EQ(model.canBeIdentity(), can) << type.toStdString();
    }
}

TEST(MSSQLDesignerModels, TheTypeListIsSortedIgnoringCase)
{
    const QStringList& names = MSSQLColumnTypes::names();
    // Adding or removing a type means updating this count, and perhaps the first five names below.
    ASSERT_EQ(names.size(), 34);
    EXPECT_EQ(names.mid(0, 5), (QStringList{"bigint", "binary", "bit", "char(1)", "char(max)"}));
    EXPECT_EQ(names, QBArray::sortedIgnoringCase(names));
    // Compares addresses: the list is one lasting object, so references to it are not to a copy
    // made per call.
    EXPECT_EQ(&names, &MSSQLColumnTypes::names());
}

TEST(MSSQLDesignerModels, IndexTexts)
{
    auto unique = index(QStringLiteral("ix_a"), {QStringLiteral("a"), QStringLiteral("Order Date")}, true, true);
    auto clustered = index(QStringLiteral("pk"), {QStringLiteral("id")}, false, false);
    auto empty = index(QStringLiteral("ix_none"), {}, false, true);
    // The overload that takes an old name puts a DROP of that index before the CREATE, in one
    // text. An index without columns still yields a text, with empty parentheses, so the builder
    // itself does not reject it.
    const QList<std::pair<QString, QString>> cases{
        {unique->creationQueryForTable(designerTable, details()),
         QStringLiteral("CREATE UNIQUE NONCLUSTERED INDEX ix_a ON dbo.orders (a, [Order Date])")},
        {clustered->creationQueryForTable(designerTable, details()),
         QStringLiteral("CREATE CLUSTERED INDEX pk ON dbo.orders (id)")},
        {empty->creationQueryForTable(designerTable, details()),
         QStringLiteral("CREATE NONCLUSTERED INDEX ix_none ON dbo.orders ()")},
        {clustered->creationQueryForTable(designerTable, QStringLiteral("old ix"), details()),
         QStringLiteral("DROP INDEX [old ix] ON dbo.orders;\r\nCREATE CLUSTERED INDEX pk ON dbo.orders (id)")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);

    auto other = unique->copy();
    EXPECT_TRUE(*other == *unique);
    // Differs from the original in letter case alone, which is enough to make two indexes unequal.
    other->indexName = QStringLiteral("IX_A");
    EXPECT_FALSE(*other == *unique);
}

TEST(MSSQLDesignerModels, ForeignKeyClausesAndEquality)
{
    auto plain = foreignKey(QStringLiteral("fk_a"), QStringLiteral("No action"), QStringLiteral("No action"));
    auto rules = foreignKey(QStringLiteral("fk_b"), QStringLiteral("Set NULL"), QStringLiteral("Cascade"));
    // "No action" writes no clause, so the semicolon follows the column list directly. Other rules
    // are written as they are spelled in the model, ON DELETE before ON UPDATE, and the semicolon
    // moves behind the last one.
    const QList<std::pair<QString, QString>> cases{
        {MSSQLDesignerTexts::creationQueryForForeignKey(*plain, designerTable, details()),
         QStringLiteral("ADD CONSTRAINT fk_a\r\n\tFOREIGN KEY (customer_id, [Region Code])\r\n\tREFERENCES "
                        "dbo.customers (id, region);")},
        {MSSQLDesignerTexts::creationQueryForForeignKey(*rules, designerTable, details()),
         QStringLiteral("ADD CONSTRAINT fk_b\r\n\tFOREIGN KEY (customer_id, [Region Code])\r\n\tREFERENCES "
                        "dbo.customers (id, region)\r\n\tON DELETE Cascade\r\n\tON UPDATE Set NULL;")},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(text, expected);
        expectLinted(text);
    }

    auto unnamed = plain->copy();
    unnamed->keyName = QString();
    auto emptyName = plain->copy();
    emptyName->keyName = QStringLiteral("");
    EXPECT_TRUE(*unnamed == *emptyName);
    // The two keys were equal until here, so the changed target table alone makes them differ.
    emptyName->setTargetTablePath({QStringLiteral("dbo"), QStringLiteral("other")});
    EXPECT_FALSE(*unnamed == *emptyName);
}

TEST(MSSQLDesignerModels, TriggerNamesAreReadWhole)
{
    // A schema prefix is dropped, but a dot inside brackets belongs to the name: [dbo] .
    // [trg.with]]dot] gives trg.with]dot, with ]] read as one bracket. Doubled double quotes are
    // undone likewise, and a statement that creates no trigger gives an empty optional.
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("create   trigger [trg_audit] on dbo.orders after insert as select 1"), QStringLiteral("trg_audit")},
        {QStringLiteral("CREATE TRIGGER dbo.trg_orders ON dbo.orders"), QStringLiteral("trg_orders")},
        {QStringLiteral("CREATE TRIGGER trg_orders2 ON dbo.orders"), QStringLiteral("trg_orders2")},
        {QStringLiteral("CREATE TRIGGER [dbo] . [trg.with]]dot] ON t"), QStringLiteral("trg.with]dot")},
        {QStringLiteral("CREATE TRIGGER \"quoted \"\"one\"\"\" ON t"), QStringLiteral("quoted \"one\"")},
        {QStringLiteral("create or alter trigger Änderung on t"), QStringLiteral("Änderung")},
        {QStringLiteral("ALTER TABLE t ADD x int"), std::nullopt},
    };
    for (const auto& [statement, name] : cases)
        EXPECT_EQ(MSSQLTriggerModel::triggerNameFromStatement(statement), name) << statement.toStdString();

    MSSQLTriggerModel trigger;
    trigger.statement = QStringLiteral("\r\n  CREATE TRIGGER t1 ON dbo.orders AFTER INSERT AS SELECT 1\r\n");
    // Two list entries, not one text, because SQL Server requires CREATE TRIGGER to be the first
    // statement of its batch. The old name gets its schema from the table path, and the new
    // statement is trimmed and closed with a semicolon.
    EXPECT_EQ(trigger.creationQueryForTable(designerTable, QStringLiteral("old"), details()),
              QStringList({QStringLiteral("DROP TRIGGER dbo.old;"),
                           QStringLiteral("CREATE TRIGGER t1 ON dbo.orders AFTER INSERT AS SELECT 1;")}));
}

TEST(MSSQLDesignerModels, ModelsThatAreTheirOwnEditCopyWithoutRecursion)
{
    auto newIndex = index(QStringLiteral("ix"), {QStringLiteral("a")}, false, true);
    newIndex->isNewIndex = true;
    // The index is its own edit, so a copy() that simply copied the edit as well would never end.
    // The copy must instead be its own edit, not point back at the original.
    newIndex->setModifiedIndex(newIndex);
    const auto indexCopy = newIndex->copy();
    EXPECT_EQ(indexCopy->modifiedIndex(), indexCopy);

    auto trigger = std::make_shared<MSSQLTriggerModel>();
    trigger->setModifiedTrigger(trigger);
    const auto triggerCopy = trigger->copy();
    EXPECT_EQ(triggerCopy->modifiedTrigger(), triggerCopy);

    auto key = foreignKey(QStringLiteral("fk"), {}, {});
    key->setModifiedKey(key);
    const auto keyCopy = key->copy();
    EXPECT_EQ(keyCopy->modifiedKey(), keyCopy);

    auto loaded = column(QStringLiteral("a"), QStringLiteral("int"), true);
    loaded->identity = MSSQLColumnModelIdentity{1, 1};
    // Here the edit is a separate object, so copying has to duplicate it; sharing it would let
    // changes to one column's edit reach the other.
    loaded->setModifiedColumn(loaded->copy());
    const auto columnCopy = loaded->copy();
    // Needed before the inequality below, which a missing edit would also satisfy.
    ASSERT_TRUE(columnCopy->modifiedColumn());
    EXPECT_NE(columnCopy->modifiedColumn(), loaded->modifiedColumn());
    EXPECT_EQ(columnCopy->identity->seed, 1);
}

} // namespace
