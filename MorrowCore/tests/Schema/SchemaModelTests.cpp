/*
 * Covers the small value types that describe a table's structure: the DEFAULT marker, columns and
 * their copies, tables, column defaults and field details. The marker and the column defaults are
 * compared by address, because their identity is what callers can rely on. The column tests centre
 * on the auto-increment flag, which is derived from the extra text but can also be set directly,
 * so a copy has to preserve both without letting one overwrite the other.
 */
#include "Schema/MorrowColumnDefault.h"
#include "Schema/MorrowFieldDetails.h"
#include "Schema/MorrowTableColumnModel.h"
#include "Schema/QBDefaultValue.h"
#include "Schema/SQLTable.h"
#include "Schema/SQLTableColumn.h"

#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

// A connector's column: copies carry the base fields and its own.
class CommentedColumn : public SQLTableColumn {
public:
    QString comment;
    // The downcast is valid only because the base copy yields an object of this class, which is
    // what the makeInstance override below provides. A subclass that adds fields needs both
    // overrides: one to create the right type, one to fill in its own members.
    std::shared_ptr<SQLTableColumn> copyWithZone() const override
    {
        auto copy = std::static_pointer_cast<CommentedColumn>(SQLTableColumn::copyWithZone());
        copy->comment = comment;
        return copy;
    }

protected:
    std::shared_ptr<SQLTableColumn> makeInstance() const override { return std::make_shared<CommentedColumn>(); }
};

} // namespace

TEST(SchemaModelTests, DefaultValueMarkerKeepsItsIdentity)
{
    QBDefaultValue* marker = QBDefaultValue::defaultValue();
    EXPECT_EQ(marker, QBDefaultValue::defaultValue());
    // Copying returns the same pointer, so a copied marker can still be recognised by address.
    EXPECT_EQ(marker->copy(), marker);
    EXPECT_EQ(marker->description(), QStringLiteral("DEFAULT"));

    // Copied into rows and maps, the value is still the marker.
    const QVariantList row{QBDefaultValue::defaultValueVariant(), QStringLiteral("DEFAULT"), QBNull()};
    const QVariantMap map{{QStringLiteral("c"), row.first()}};
    EXPECT_TRUE(isQBDefaultValue(row.first()));
    EXPECT_TRUE(isQBDefaultValue(map.value(QStringLiteral("c"))));
    // Text that merely reads DEFAULT is not the marker, nor are a database null, an empty variant
    // or a variant holding a null marker pointer.
    EXPECT_FALSE(isQBDefaultValue(row.at(1)));
    EXPECT_FALSE(isQBDefaultValue(row.at(2)));
    EXPECT_FALSE(isQBDefaultValue(QVariant()));
    EXPECT_FALSE(isQBDefaultValue(QVariant::fromValue(static_cast<QBDefaultValue*>(nullptr))));
}

TEST(SchemaModelTests, ExtraTextDecidesAutoIncrement)
{
    SQLTableColumn column;
    // The keyword is found anywhere in the text and in either letter case; the other words around
    // it do not matter.
    column.setExtra(QStringLiteral("DEFAULT_GENERATED AUTO_INCREMENT"));
    EXPECT_TRUE(column.isAutoIncrement());
    column.setExtra(QStringLiteral("on update CURRENT_TIMESTAMP"));
    EXPECT_FALSE(column.isAutoIncrement());
    column.setExtra(QStringLiteral("auto_increment"));
    EXPECT_TRUE(column.isAutoIncrement());
    // Each call recomputes the flag, so a null text turns off what the previous call turned on.
    column.setExtra(QString());
    EXPECT_FALSE(column.isAutoIncrement());
}

TEST(SchemaModelTests, ColumnCopiesCarryEveryFieldAndTheSubclass)
{
    CommentedColumn column;
    column.setColumnName(QStringLiteral("id"));
    column.setColumnDefault(QBNull());
    column.setColumnType(QStringLiteral("INT"));
    column.setColumnSize(11);
    column.setIsPrimaryKey(true);
    column.setIsNullable(true);
    // Set without an extra text: the copy keeps the flag over the recomputed one.
    column.setIsAutoIncrement(true);
    column.comment = QStringLiteral("key");

    // A dynamic cast is used here because it gives null if the copy was made as a plain
    // SQLTableColumn; a static cast would hide that.
    const auto copy = std::dynamic_pointer_cast<CommentedColumn>(column.copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->columnName(), QStringLiteral("id"));
    EXPECT_TRUE(isQBNull(copy->columnDefault()));
    EXPECT_EQ(copy->columnType(), QStringLiteral("INT"));
    EXPECT_EQ(copy->columnSize(), QVariant(11));
    EXPECT_TRUE(copy->extra().isEmpty());
    EXPECT_TRUE(copy->isPrimaryKey());
    EXPECT_TRUE(copy->isNullable());
    EXPECT_TRUE(copy->isAutoIncrement());
    EXPECT_EQ(copy->comment, QStringLiteral("key"));

    // The other way: the extra text says auto-increment, the flag was cleared.
    SQLTableColumn cleared;
    // Order matters: setting the text turns the flag on, then the next call turns it off. A copy
    // that set the flag first and the text afterwards would switch it on again.
    cleared.setExtra(QStringLiteral("auto_increment"));
    cleared.setIsAutoIncrement(false);
    EXPECT_FALSE(cleared.copyWithZone()->isAutoIncrement());

    MorrowTableColumnModel model;
    model.setColumnName(QStringLiteral("name"));
    model.setColumnDefault(QStringLiteral("x"));
    model.setIsNullable(true);
    const auto modelCopy = model.copyWithZone();
    EXPECT_EQ(modelCopy->columnName(), QStringLiteral("name"));
    EXPECT_EQ(modelCopy->columnDefault(), QVariant(QStringLiteral("x")));
    EXPECT_TRUE(modelCopy->isNullable());
    EXPECT_FALSE(modelCopy->isPrimaryKey());
}

TEST(SchemaModelTests, TablesDefaultsAndFields)
{
    const SQLTable empty;
    EXPECT_FALSE(empty.loaded());
    EXPECT_TRUE(empty.columns().isEmpty());
    EXPECT_TRUE(empty.tablePath().isEmpty());
    SQLTable table(QStringList{"main", "orders"});
    EXPECT_EQ(table.tablePath(), (QStringList{"main", "orders"}));
    const auto column = std::make_shared<SQLTableColumn>();
    table.setColumns({column});
    // Compares shared pointers, so the table must hand back the very column it was given, not a
    // duplicate.
    EXPECT_EQ(table.columns().first(), column);

    EXPECT_EQ(MorrowColumnDefault::defaultUnspecified().description(), QStringLiteral("No default"));
    EXPECT_EQ(MorrowColumnDefault::defaultNull().description(), QStringLiteral("NULL"));
    EXPECT_EQ(MorrowColumnDefault::defaultEmptyString().description(), QStringLiteral("Empty string"));
    // Repeated calls must return a reference to one shared object, so the kinds of default can be
    // told apart by address.
    EXPECT_EQ(&MorrowColumnDefault::defaultNull(), &MorrowColumnDefault::defaultNull());
    EXPECT_EQ(MorrowFieldDetails(QStringLiteral("Name")).title(), QStringLiteral("Name"));
}
