/*
 * Checks, as text alone, how a designer column turns its fields into SQL: the default literal, the
 * comment literal, the shown type and the whole ADD COLUMN statement. Most tests walk a table of
 * inputs and expected answers, with EXPECT so that one bad row does not hide the rows after it.
 * The type facts in MySQLColumnTypes and the size rules in MySQLAlterTableLogic are asked
 * directly, while the rest goes through MySQLColumnModel setters and getters. The last test covers
 * copying, where a model may hold a second, edited model or even point at itself.
 */
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Designer/MySQLAlterTableLogic.h"
#include "Designer/MySQLColumnModel.h"
#include "Designer/MySQLColumnTypes.h"

#include <MorrowCore/Cache/MorrowDBCCache.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

// One call of stringForDefault and its answer. A literal of std::nullopt means that no literal
// comes back, which is not the same as the text NULL: the first leaves the DEFAULT clause out, the
// second writes DEFAULT NULL.
struct ColumnDefaultCase {
    QVariant value;
    bool isNullable;
    QString type;
    std::optional<QString> literal;
};

// A null value, an invalid QVariant or the word null in some other case gives NULL on a nullable
// column and no literal on one that is not. Bit types lose surrounding double quotes first, so
// "false" in quotes becomes b'0' and an empty pair of quotes becomes nothing. Other text is quoted
// unless it already has a quote at both ends: 'abc' stays as it is, but a lone quote is one
// character and becomes ''''. CURRENT_TIMESTAMP stays bare in capitals only; in small letters it
// is quoted as text. The integer 42 gives no literal.
TEST(MySQLColumnModel, DefaultLiteral)
{
    const QString varchar = QStringLiteral("varchar");
    const QString bit = QStringLiteral("bit");
    const QList<ColumnDefaultCase> cases{
        {QBNull(), true, varchar, QStringLiteral("NULL")},
        {QBNull(), false, varchar, std::nullopt},
        {QBNull(), true, bit, QStringLiteral("NULL")},
        {QBNull(), false, bit, std::nullopt},
        {QVariant(), true, varchar, QStringLiteral("NULL")},
        {QStringLiteral("null"), true, varchar, QStringLiteral("NULL")},
        {QStringLiteral("Null"), false, bit, std::nullopt},
        {QStringLiteral("true"), false, QStringLiteral("bit(1)"), QStringLiteral("b'1'")},
        {QStringLiteral("\"false\""), false, QStringLiteral("BIT"), QStringLiteral("b'0'")},
        {QStringLiteral("1"), false, bit, QStringLiteral("1")},
        {QStringLiteral("\"\""), false, bit, std::nullopt},
        {QStringLiteral("abc"), true, varchar, QStringLiteral("'abc'")},
        {QStringLiteral("O'Brien"), true, varchar, QStringLiteral("'O''Brien'")},
        // Hex reads the same whether or not the session reads backslash escapes.
        {QStringLiteral("C:\\dir"), true, varchar, QStringLiteral("_utf8mb4 X'433a5c646972'")},
        {QStringLiteral("'abc'"), true, varchar, QStringLiteral("'abc'")},
        {QStringLiteral("'"), true, varchar, QStringLiteral("''''")},
        {QStringLiteral("now()"), false, QStringLiteral("datetime"), QStringLiteral("now()")},
        {QStringLiteral("CURRENT_TIMESTAMP"), false, QStringLiteral("timestamp"), QStringLiteral("CURRENT_TIMESTAMP")},
        {QStringLiteral("current_timestamp"), false, QStringLiteral("timestamp"), QStringLiteral("'current_timestamp'")},
        {QStringLiteral(""), true, varchar, std::nullopt},
        {QVariant(42), true, QStringLiteral("int"), std::nullopt},
    };
    // The message names value, type and nullability, because several rows share the same value and
    // differ only in the other two.
    for (const ColumnDefaultCase& item : cases)
        EXPECT_EQ(MySQLColumnModel::stringForDefault(item.value, item.isNullable, item.type), item.literal)
            << item.value.toString().toStdString() << " " << item.type.toStdString() << " " << item.isNullable;
    // A comment takes a plain literal only: written with backslash escapes,
    // for a script that sets that mode.
    EXPECT_EQ(MySQLColumnModel::stringForComment(QStringLiteral("It's new")), QStringLiteral("'It''s new'"));
    // In C++ source the input is C:\dir with one backslash, and the expected literal holds two. A
    // default with the same text is written in hex instead, as the table above shows.
    EXPECT_EQ(MySQLColumnModel::stringForComment(QStringLiteral("C:\\dir")), QStringLiteral("'C:\\\\dir'"));
}

// The typed flag picks the setter: true goes through updateColumnType, as for an edit, and false
// through setColumnType. Both have to show the same type.
struct ColumnDisplayCase {
    QString type;
    QString size;
    bool typed;
    QString display;
};

// The size is put in brackets after the type unless it is empty, the type is a bare int, or the
// type has brackets of its own. So bigint with 20 shows as bigint(20), int with 11 stays int, and
// varchar(20) with a stored size of 255 stays varchar(20).
TEST(MySQLColumnModel, TypeAsDisplayed)
{
    const QList<ColumnDisplayCase> cases{
        {QStringLiteral("int"), QStringLiteral("11"), false, QStringLiteral("int")},
        {QStringLiteral("varchar"), QStringLiteral("255"), false, QStringLiteral("varchar(255)")},
        {QStringLiteral("decimal"), QStringLiteral("10,2"), false, QStringLiteral("decimal(10,2)")},
        {QStringLiteral("bigint"), QStringLiteral("20"), false, QStringLiteral("bigint(20)")},
        {QStringLiteral("varchar(20)"), QStringLiteral("255"), true, QStringLiteral("varchar(20)")},
        {QStringLiteral("varchar(20)"), QStringLiteral("255"), false, QStringLiteral("varchar(20)")},
        {QStringLiteral("char"), QString(), false, QStringLiteral("char")},
    };
    for (const ColumnDisplayCase& item : cases) {
        MySQLColumnModel column;
        // The size is set before the type, so a type that brings its own brackets has to win over
        // a size that is already there.
        column.setColumnSize(item.size);
        if (item.typed)
            column.updateColumnType(item.type);
        else
            column.setColumnType(item.type);
        EXPECT_EQ(column.displayForColumnType(), item.display) << item.type.toStdString();
    }
    MySQLColumnModel column;
    column.setColumnType(QStringLiteral("varchar"));
    column.setColumnSize(QStringLiteral("20"));
    // Nullability has not been set yet, so this line also fixes that a new model starts as not
    // null.
    EXPECT_EQ(column.detailsText(), QStringLiteral("varchar(20), not null"));
    column.setIsNullable(true);
    EXPECT_EQ(column.detailsText(), QStringLiteral("varchar(20), nullable"));
}

// Only updateColumnType can raise the modified flag, and it does so when the new text differs from
// the stored one. The comparison is exact: int to int leaves the flag down, int to INT raises it.
TEST(MySQLColumnModel, TypeModifiedOnlyThroughUpdateWhenItChanges)
{
    MySQLColumnModel column;
    column.setColumnType(QStringLiteral("int"));
    EXPECT_FALSE(column.hasColumnTypeBeenModified());
    column.updateColumnType(QStringLiteral("int"));
    EXPECT_FALSE(column.hasColumnTypeBeenModified());
    column.updateColumnType(QStringLiteral("INT"));
    EXPECT_TRUE(column.hasColumnTypeBeenModified());

    MySQLColumnModel fresh;
    // On a model with no type yet, even an empty type counts as a change. Qt treats a null QString
    // and an empty one as equal, so comparing two plain QStrings would not give this answer.
    fresh.updateColumnType(QStringLiteral(""));
    EXPECT_TRUE(fresh.hasColumnTypeBeenModified());
}

TEST(MySQLColumnModel, NumericTypesAndSizePredicates)
{
    // The type is judged by what stands before the bracket, trimmed and without regard to case, so
    // " bigint (20)" counts as bigint. Words after the name are not cut off: "int unsigned"
    // matches no numeric type and answers false.
    const QList<std::pair<QString, bool>> unsignedCases{
        {QStringLiteral("int(11)"), true},   {QStringLiteral("DOUBLE"), true},
        {QStringLiteral(" bigint (20)"), true}, {QStringLiteral("decimal"), true},
        {QStringLiteral("varchar"), false},  {QStringLiteral(""), false},
        {QStringLiteral("int unsigned"), false}, {QStringLiteral("integer"), false},
    };
    for (const auto& [type, answer] : unsignedCases) {
        MySQLColumnModel column;
        column.setColumnType(type);
        EXPECT_EQ(column.allowsUnsigned(), answer) << type.toStdString();
        EXPECT_EQ(column.columnTypeIsNumeric(), answer) << type.toStdString();
    }

    // A bare INT takes no size but int(11) does, so the brackets matter here, unlike in the
    // unsigned check above.
    const QList<std::pair<QString, bool>> allowsSize{
        {QStringLiteral("INT"), false},     {QStringLiteral("enum"), false},   {QStringLiteral("longtext"), false},
        {QStringLiteral("blob"), false},    {QString(), false},                {QStringLiteral("int(11)"), true},
        {QStringLiteral("bigint"), true},   {QStringLiteral("varchar"), true}, {QStringLiteral("tinytext"), false},
        {QStringLiteral("mediumblob"), false}, {QStringLiteral("text"), false},
    };
    for (const auto& [type, answer] : allowsSize)
        EXPECT_EQ(MySQLAlterTableLogic::columnTypeAllowsSize(type), answer) << type.toStdString();

    // This is a different question from columnTypeAllowsSize, and the two must not be merged: text
    // and blob answer false there and true here, and so does a null type. The tiny, medium and
    // long variants answer false in both.
    const QList<std::pair<QString, bool>> canModifySize{
        {QString(), true},                 {QStringLiteral("LongText"), false}, {QStringLiteral("tinytext"), false},
        {QStringLiteral("mediumblob"), false}, {QStringLiteral("longblob"), false}, {QStringLiteral("text"), true},
        {QStringLiteral("blob"), true},    {QStringLiteral("varchar"), true},
    };
    for (const auto& [type, answer] : canModifySize)
        EXPECT_EQ(MySQLAlterTableLogic::canModifySizeForType(type), answer) << type.toStdString();
}

// The designer's list is the table of types, sorted; each fact its readers
// ask is the one the table gives, whatever the case of the name.
TEST(MySQLColumnTypes, TheListIsTheTableAndFactsIgnoreCase)
{
    // The count is asserted first because a type added to the table changes it, and the four
    // leading names below depend on the sort order.
    const QStringList& names = MySQLColumnTypes::names();
    ASSERT_EQ(names.size(), 24);
    EXPECT_EQ(names.mid(0, 4), (QStringList{"BIGINT", "BIT", "BLOB", "CHAR"}));
    // names() hands out a const reference, so the sort works on a copy and the comparison shows
    // that the list was already in order.
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(sorted, names);
    // Each row asks one fact of one bare type name, and most facts appear with both a true and a
    // false row. An unlisted name such as geometry simply answers false. The name integer has the
    // Integer fact but not the Numeric one, so neither fact can stand in for the other.
    const struct {
        const char* type;
        MySQLColumnTypes::Fact fact;
        bool has;
    } cases[] = {
        {"varchar", MySQLColumnTypes::KeepsSize, true},   {"TEXT", MySQLColumnTypes::KeepsSize, false},
        {"enum", MySQLColumnTypes::CharacterSet, true},   {"BLOB", MySQLColumnTypes::CharacterSet, false},
        {"Float", MySQLColumnTypes::AutoIncrement, true}, {"DATE", MySQLColumnTypes::AutoIncrement, false},
        {"longblob", MySQLColumnTypes::IndexPrefix, true}, {"INT", MySQLColumnTypes::IndexPrefix, false},
        {"tinytext", MySQLColumnTypes::Text, true},       {"SET", MySQLColumnTypes::Text, false},
        {"geometry", MySQLColumnTypes::Text, false},
        // The server's own sizes: neither takes one, as LONGBLOB and LONGTEXT do not.
        {"TINYTEXT", MySQLColumnTypes::WithoutSize, true}, {"MEDIUMBLOB", MySQLColumnTypes::WithoutSize, true},
        {"TEXT", MySQLColumnTypes::FixedSize, false},     {"BLOB", MySQLColumnTypes::FixedSize, false},
        // The export's split key and the import's bulk load.
        {"bigint", MySQLColumnTypes::Integer, true},      {"decimal", MySQLColumnTypes::Integer, false},
        {"integer", MySQLColumnTypes::Integer, true},     {"year", MySQLColumnTypes::LoadsAsInserted, true},
        {"tinytext", MySQLColumnTypes::LoadsAsInserted, true}, {"blob", MySQLColumnTypes::LoadsAsInserted, false},
        {"enum", MySQLColumnTypes::LoadsAsInserted, false}, {"BIT", MySQLColumnTypes::LoadsAsInserted, false},
        // The designer's facts stay those of its list's names.
        {"integer", MySQLColumnTypes::Numeric, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MySQLColumnTypes::has(QString::fromLatin1(c.type), c.fact), c.has) << c.type;
    EXPECT_TRUE(MySQLColumnTypes::isKnown(QStringLiteral("mediumint")));
    EXPECT_TRUE(MySQLColumnTypes::isKnown(QStringLiteral("integer")));
    EXPECT_FALSE(MySQLColumnTypes::isKnown(QStringLiteral("geometry")));
    // A type as the catalogue writes it is read by its leading word.
    EXPECT_TRUE(MySQLColumnTypes::typeHas(QStringLiteral(" int(10) unsigned"), MySQLColumnTypes::LoadsAsInserted));
    // The word before the bracket is varbinary, which does not have this fact. A null type has no
    // leading word and answers false too.
    EXPECT_FALSE(MySQLColumnTypes::typeHas(QStringLiteral("varbinary(16)"), MySQLColumnTypes::LoadsAsInserted));
    EXPECT_FALSE(MySQLColumnTypes::typeHas(QString(), MySQLColumnTypes::LoadsAsInserted));
}

TEST(MySQLColumnModel, AddColumnStatement)
{
    const auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    // Each part of the path is quoted by itself and only when it needs it: shop stays bare, while
    // order items gets backquotes for its space.
    const QStringList table{QStringLiteral("shop"), QStringLiteral("order items")};

    MySQLColumnModel title;
    title.setColumnName(QStringLiteral("title"));
    title.setColumnType(QStringLiteral("varchar"));
    title.setColumnSize(QStringLiteral("255"));
    title.setIsNullable(true);
    // An empty default on a nullable column leaves the DEFAULT clause out. The invalid QVariant
    // set further down writes DEFAULT NULL, so the two are not interchangeable.
    title.setColumnDefault(QStringLiteral(""));
    EXPECT_EQ(title.queryForAddColumn(table, dbc),
              QStringLiteral("ALTER TABLE shop.`order items` ADD COLUMN title varchar(255) NULL"));
    title.setColumnDefault(QVariant());
    EXPECT_EQ(title.queryForAddColumn(table, dbc),
              QStringLiteral("ALTER TABLE shop.`order items` ADD COLUMN title varchar(255) NULL DEFAULT NULL"));

    // An auto-increment column gets its key even when not flagged as one.
    MySQLColumnModel id;
    id.setColumnName(QStringLiteral("select"));
    id.setColumnType(QStringLiteral("bigint"));
    id.setColumnSize(QStringLiteral("20"));
    id.setIsUnsigned(true);
    id.setIsZerofill(true);
    // setIsPrimaryKey is not called on this model, yet PRIMARY KEY is expected, since MySQL
    // refuses an AUTO_INCREMENT column that is no key. UNSIGNED and ZEROFILL belong to the type in
    // MySQL's grammar and so must come directly after it.
    id.setIsAutoIncrement(true);
    id.setComment(QStringLiteral("It's new"));
    EXPECT_EQ(id.queryForAddColumn({QStringLiteral("t")}, dbc),
              QStringLiteral("ALTER TABLE t ADD COLUMN `select` bigint(20) UNSIGNED ZEROFILL AUTO_INCREMENT NOT NULL "
                             "PRIMARY KEY COMMENT 'It''s new'"));

    // The type is written as stored; sizes of fixed-size types are left out.
    MySQLColumnModel body;
    body.setColumnName(QStringLiteral("body"));
    body.setColumnType(QStringLiteral("LONGTEXT"));
    // The size of 100 must not show up in the statement, because LONGTEXT takes none.
    body.setColumnSize(QStringLiteral("100"));
    body.setColumnDefault(QStringLiteral("O'Brien"));
    EXPECT_EQ(body.queryForAddColumn({QStringLiteral("t")}, dbc),
              QStringLiteral("ALTER TABLE t ADD COLUMN body LONGTEXT NOT NULL DEFAULT 'O''Brien'"));
}

// Every field set here is read back from a copy, so a field added to the model needs a setter line
// and a check here. The copy of the edited model must be a separate object with equal content.
TEST(MySQLColumnModel, CopiesEveryFieldAndItsOwnEditedCopy)
{
    auto loaded = std::make_shared<MySQLColumnModel>();
    loaded->setColumnName(QStringLiteral("c"));
    loaded->setColumnDefault(QBNull());
    loaded->setIsPrimaryKey(true);
    loaded->setMoveAfterColumnNamed(QStringLiteral("FIRST"));
    // updateColumnType is used instead of setColumnType so that the modified flag is up and its
    // copying can be checked.
    loaded->updateColumnType(QStringLiteral("enum"));
    loaded->setColumnSize(QStringLiteral("1"));
    // The text starts with auto_increment so that extraWithoutAutoIncrement has something to
    // remove; only the on update part may remain.
    loaded->setExtra(QStringLiteral("auto_increment on update current_timestamp(3)"));
    loaded->setComment(QStringLiteral("x"));
    loaded->setIsAutoIncrement(true);
    loaded->setIsNewColumn(true);
    loaded->setServerColumnType(QStringLiteral("enum('a','B')"));
    loaded->setCharacterSet(QStringLiteral("latin1"));
    loaded->setCollation(QStringLiteral("latin1_bin"));
    loaded->setGenerationExpression(QStringLiteral("a + 1"));
    auto edited = loaded->copy();
    edited->setComment(QStringLiteral("edited"));
    loaded->setModifiedColumn(edited);

    const auto copy = loaded->copy();
    EXPECT_EQ(copy->description(), QStringLiteral("MySQLColumnModel: c"));
    EXPECT_TRUE(isQBNull(copy->columnDefault()));
    EXPECT_TRUE(copy->isPrimaryKey());
    EXPECT_EQ(copy->moveAfterColumnNamed(), QStringLiteral("FIRST"));
    EXPECT_TRUE(copy->hasColumnTypeBeenModified());
    EXPECT_EQ(copy->columnSize(), QStringLiteral("1"));
    EXPECT_EQ(copy->extraWithoutAutoIncrement(), QStringLiteral("on update current_timestamp(3)"));
    EXPECT_TRUE(copy->isAutoIncrement());
    EXPECT_TRUE(copy->isNewColumn());
    EXPECT_EQ(copy->serverColumnType(), QStringLiteral("enum('a','B')"));
    EXPECT_EQ(copy->characterSet(), QStringLiteral("latin1"));
    EXPECT_EQ(copy->collation(), QStringLiteral("latin1_bin"));
    EXPECT_EQ(copy->generationExpression(), QStringLiteral("a + 1"));
    ASSERT_TRUE(copy->modifiedColumn());
    // A shared pointer here would let an edit made on the copy change the model it was copied
    // from.
    EXPECT_NE(copy->modifiedColumn(), edited);
    EXPECT_EQ(copy->modifiedColumn()->comment(), QStringLiteral("edited"));

    // A column that is its own edited copy copies into one that is its own.
    auto added = std::make_shared<MySQLColumnModel>();
    // A new column can be its own edited version. Copying the edited model by plain recursion
    // would never end here, and the copy must point at itself, not back at the model it came from.
    added->setModifiedColumn(added);
    const auto addedCopy = added->copy();
    EXPECT_EQ(addedCopy->modifiedColumn(), addedCopy);
}

} // namespace
