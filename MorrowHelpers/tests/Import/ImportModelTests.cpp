/*
 * Pins down the small value types that describe an import: where a value comes from, which table
 * column receives it, what the target table looks like, what settings a run gets and how its
 * errors read. A source is built first and shared by a column mapping, and mappings, data and
 * table then meet in one settings object. The objects live in memory and belong to the test that
 * builds them, so the tests can run in any order. Descriptions and messages are compared as whole
 * strings, so even a changed space fails here.
 */
#include "Import/ImportError.h"
#include "Import/ImportHelperSettings.h"
#include "Import/QBImportColumnMapping.h"
#include "Import/QBImportFieldsAndData.h"
#include "Import/QBImportSourceInfo.h"
#include "Import/QBImportTableModel.h"
#include "Import/SQLBulkInsertMode.h"

#include <QBuffer>

#include <gtest/gtest.h>

TEST(QBImportSourceInfo, FieldSourceCarriesAnExpressionCopyingTheFieldAsWritten)
{
    const QBImportSourceInfoPtr price = QBImportSourceInfo::field(QStringLiteral("price"));
    EXPECT_EQ(price->sourceType(), QBImportSourceType::field);
    EXPECT_EQ(price->targetField(), QStringLiteral("price"));
    // The expression is text built around the field name, so "price" becomes "return $price;" with
    // nothing evaluated at this point.
    EXPECT_EQ(price->expression(), QStringLiteral("return $price;"));
    // The name goes in unchecked.
    EXPECT_EQ(QBImportSourceInfo::field(QStringLiteral("a b"))->expression(), QStringLiteral("return $a b;"));
    EXPECT_EQ(price->description(),
              QStringLiteral("<QBImportSourceInfo: Field, field=\"price\", expression=\"return $price;\">"));

    // Sources are handed around by shared pointer, so a copy has to be a separate object. If it
    // aliased the original, renaming the copy's field to "other" would rename it for the holders
    // of the first pointer too.
    const QBImportSourceInfoPtr copy = price->copy();
    copy->setTargetField(QStringLiteral("other"));
    EXPECT_EQ(price->targetField(), QStringLiteral("price"));
}

TEST(QBImportSourceInfo, ConstantValueIsAnExpressionWithoutField)
{
    const QBImportSourceInfoPtr constant = QBImportSourceInfo::constantValue(QStringLiteral("return 1;"));
    EXPECT_EQ(constant->sourceType(), QBImportSourceType::expression);
    EXPECT_FALSE(constant->targetField().has_value());
    EXPECT_EQ(constant->expression(), QStringLiteral("return 1;"));
    const QBImportSourceInfoPtr empty = QBImportSourceInfo::constantValue(std::nullopt);
    EXPECT_FALSE(empty->expression().has_value());
    EXPECT_EQ(empty->description(),
              QStringLiteral("<QBImportSourceInfo: Expression, field=\"<none>\", expression=\"<nil>\">"));
}

// The conversion returns an optional, so a caller has to handle a number that has no case. The
// values 2 and -1 sit just outside the valid range 0 to 1 on either side.
TEST(QBImportSourceInfo, RawValuesOutsideTheCasesGiveNothing)
{
    EXPECT_EQ(QBImportSourceTypeFromRawValue(0), QBImportSourceType::field);
    EXPECT_EQ(QBImportSourceTypeFromRawValue(1), QBImportSourceType::expression);
    EXPECT_FALSE(QBImportSourceTypeFromRawValue(2).has_value());
    EXPECT_FALSE(QBImportSourceTypeFromRawValue(-1).has_value());
}

TEST(QBImportColumnMapping, MadeFromAFieldSourceIsSkippedWithDefaults)
{
    const QBImportSourceInfoPtr source = QBImportSourceInfo::field(QStringLiteral("price"));
    QBImportColumnMapping mapping(source);
    // The mapping keeps the very object it was given, since shared pointers compare by address. A
    // later change to the source is therefore visible through the mapping, while the original name
    // is not affected.
    EXPECT_EQ(mapping.source(), source);
    EXPECT_EQ(mapping.originalFieldName(), QStringLiteral("price"));
    EXPECT_TRUE(mapping.allowsNull());
    EXPECT_FALSE(mapping.isPrimaryKey());
    EXPECT_EQ(mapping.inferredType(), QStringLiteral("varchar(255)"));
    // No target column has been chosen yet, and a mapping without a column name counts as skipped.
    EXPECT_TRUE(mapping.isSkipped());
    // The original name is a copy taken when the mapping was made.
    source->setTargetField(QStringLiteral("cost"));
    EXPECT_EQ(mapping.originalFieldName(), QStringLiteral("price"));
}

// The skip marker is compared letter by letter, so "<SKIP>" is taken as an ordinary column name. A
// name that is present but empty is not skipped either; only an absent one is.
TEST(QBImportColumnMapping, IsSkippedOnlyWithoutNameOrWithExactSkip)
{
    const struct {
        std::optional<QString> name;
        bool skipped;
    } cases[] = {
        {std::nullopt, true},
        {QStringLiteral("<skip>"), true},
        {QStringLiteral("<SKIP>"), false},
        {QString(), false},
        {QStringLiteral("price"), false},
    };
    for (const auto& c : cases) {
        QBImportColumnMapping mapping(QBImportSourceInfo::field(QStringLiteral("x")), c.name, std::nullopt, true,
                                      std::nullopt);
        // The name is printed on failure because the rows share this one line, and an absent name
        // needs its own text to be told from an empty one.
        EXPECT_EQ(mapping.isSkipped(), c.skipped) << c.name.value_or(QStringLiteral("(absent)")).toStdString();
    }
}

TEST(QBImportColumnMapping, MatchToPicksTheFirstNameEqualWithoutSpacesUnderscoresOrCase)
{
    QBImportColumnMapping mapping(QBImportSourceInfo::field(QStringLiteral("Customer_Name")));
    // Names are compared after dropping spaces, underscores and case, so "Customer_Name" and
    // "customer name" both reduce to "customername". Index 1 matches before index 2 is reached,
    // and the type is read from that same index, which gives "text".
    mapping.matchTo({QStringLiteral("id"), QStringLiteral("customer name"), QStringLiteral("CustomerName")},
                    QStringList{QStringLiteral("integer"), QStringLiteral("text"), QStringLiteral("varchar")});
    EXPECT_EQ(mapping.mappedColumnName(), QStringLiteral("customer name"));
    EXPECT_EQ(mapping.mappedColumnType(), QStringLiteral("text"));

    // Matching again replaces the whole target. Without a type list the earlier "text" must go, or
    // the new name would be paired with the type of another column.
    mapping.matchTo({QStringLiteral("CUSTOMERNAME")}, std::nullopt);
    EXPECT_EQ(mapping.mappedColumnName(), QStringLiteral("CUSTOMERNAME"));
    EXPECT_FALSE(mapping.mappedColumnType().has_value());

    // A dash is not among the dropped characters. The field keeps it as "order-date" while the
    // three candidates reduce to "orderdate", so nothing matches and the mapping stays skipped.
    QBImportColumnMapping dashed(QBImportSourceInfo::field(QStringLiteral("order-date")));
    dashed.matchTo({QStringLiteral("Order Date"), QStringLiteral("order_date"), QStringLiteral("ORDERDATE")}, std::nullopt);
    EXPECT_TRUE(dashed.isSkipped());
}

TEST(QBImportColumnMapping, MatchWithoutFieldNameClearsThePreviousTarget)
{
    // An absent field name and an empty one must behave alike, so both go through the same checks.
    for (const std::optional<QString>& field : {std::optional<QString>(), std::optional<QString>(QString())}) {
        auto source = std::make_shared<QBImportSourceInfo>(QBImportSourceType::expression, field, QStringLiteral("return 1;"));
        QBImportColumnMapping mapping(source, QStringLiteral("old"), QStringLiteral("int"), false, std::nullopt);
        // The candidates include an empty name at index 0, which an empty field would equal if
        // names were compared without checking for emptiness first. They also include "old", which
        // shows that the previous target is dropped even when the table still has it.
        mapping.matchTo({QString(), QStringLiteral("old")}, QStringList{QStringLiteral("a"), QStringLiteral("b")});
        EXPECT_FALSE(mapping.mappedColumnName().has_value());
        EXPECT_FALSE(mapping.mappedColumnType().has_value());
        // Matching touches only the target name and type; the null setting given to the
        // constructor survives.
        EXPECT_FALSE(mapping.allowsNull());
    }
}

TEST(QBImportColumnMapping, DescriptionIsOneLine)
{
    // The preview holds a line break, "12\n5", which has to come out as "12 5" to keep the
    // description on one line.
    QBImportColumnMapping field(QBImportSourceInfo::field(QStringLiteral("price")), QStringLiteral("cost"),
                                QStringLiteral("numeric"), false, QStringLiteral("12\n5"));
    EXPECT_EQ(field.description(),
              QStringLiteral("<QBImportColumnMapping:   sourceType=FIELD,   source=price,   originalColumnName=price,   "
                             "mappedColumnName=cost,   mappedColumnType=numeric,   inferredType=varchar(255),   "
                             "allowsNull=false,   preview=12 5>"));
    QBImportColumnMapping constant(QBImportSourceInfo::constantValue(std::nullopt));
    EXPECT_EQ(constant.description(),
              QStringLiteral("<QBImportColumnMapping:   sourceType=CONSTANT,   source=<nil>,   originalColumnName=<none>,   "
                             "mappedColumnName=<SKIP>,   mappedColumnType=<SKIP>,   inferredType=varchar(255),   "
                             "allowsNull=true,   preview=<none>>"));
}

// The schema is the first path part and the name the last, so a single part serves as both. An
// empty path gives empty strings. Display joins the parts with dots without quoting, so {"a.b",
// "c"} reads "a.b.c" and cannot be split back reliably.
TEST(QBImportTableModel, PathPartsAndDisplay)
{
    const struct {
        QStringList path;
        QString schema, name, display;
    } cases[] = {
        {{}, QString(), QString(), QString()},
        {{QStringLiteral("main"), QStringLiteral("orders")}, QStringLiteral("main"), QStringLiteral("orders"),
         QStringLiteral("main.orders")},
        {{QStringLiteral("orders")}, QStringLiteral("orders"), QStringLiteral("orders"), QStringLiteral("orders")},
        {{QStringLiteral("a.b"), QStringLiteral("c")}, QStringLiteral("a.b"), QStringLiteral("c"), QStringLiteral("a.b.c")},
    };
    for (const auto& c : cases) {
        QBImportTableModel table;
        table.setTablePath(c.path);
        EXPECT_EQ(table.schema(), c.schema);
        EXPECT_EQ(table.name(), c.name);
        EXPECT_EQ(table.display(), c.display);
    }
}

TEST(QBImportTableModel, NewModelsAndColumns)
{
    QBImportTableModel table;
    EXPECT_TRUE(table.columns().isEmpty());
    EXPECT_FALSE(table.isCreationTable());
    auto id = std::make_shared<QBImportTableColumnModel>();
    EXPECT_TRUE(id->name().isEmpty());
    EXPECT_FALSE(id->allowsNulls());
    id->setName(QStringLiteral("id"));
    id->setDataTypeDisplay(QStringLiteral("integer"));
    id->setIsPrimaryKey(true);
    auto note = std::make_shared<QBImportTableColumnModel>();
    note->setName(QStringLiteral("note"));
    note->setDataTypeDisplay(QStringLiteral("text"));
    table.addColumn(id);
    table.addColumn(note);
    // Adding the same column object again is accepted and keeps its place in the order, so the
    // list may hold duplicates.
    table.addColumn(id);
    ASSERT_EQ(table.columns().size(), 3);
    EXPECT_EQ(table.columns().at(0), id);
    EXPECT_EQ(table.columns().at(2), id);
    EXPECT_EQ(id->description(), QStringLiteral("ImportTableColumnModel - id, integer (PK)"));
    EXPECT_EQ(note->description(), QStringLiteral("ImportTableColumnModel - note, text"));
}

TEST(ImportHelperSettings, StoresWhatItIsGivenAndModesPassThrough)
{
    auto data = std::make_shared<QBImportFieldsAndData>(QStringList{QStringLiteral("a")}, QList<QVariantList>{{1}});
    auto table = std::make_shared<QBImportTableModel>();
    auto file = std::make_shared<QBuffer>();
    const QList<QBImportColumnMappingPtr> mappings{
        std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(QStringLiteral("a")))};
    // The 2 is the insert mode as a raw number and the 0 is the batch size. Zero is stored as
    // given, neither refused nor replaced by a default, so code that divides work by batch size
    // has to deal with it.
    ImportHelperSettings settings(data, true, mappings, table, 2, 0, file);
    EXPECT_EQ(settings.fieldsAndData(), data);
    EXPECT_TRUE(settings.truncateTable());
    EXPECT_EQ(settings.columnMapping(), mappings);
    EXPECT_EQ(settings.targetTable(), table);
    EXPECT_EQ(settings.insertMode(), SQLBulkInsertMode::insertOrReplace);
    EXPECT_EQ(settings.batchSize(), 0u);
    EXPECT_EQ(settings.generateOnlyFileHandle(), file);

    EXPECT_EQ(SQLBulkInsertModeFromRawValue(3), SQLBulkInsertMode::insertAndReplace);
    // The reserved value is still a valid case, so 5 converts and 6 is the first number above the
    // range that does not.
    EXPECT_EQ(SQLBulkInsertModeFromRawValue(5), SQLBulkInsertMode::reserved5);
    EXPECT_FALSE(SQLBulkInsertModeFromRawValue(6).has_value());
    EXPECT_FALSE(SQLBulkInsertModeFromRawValue(-1).has_value());
}

TEST(ImportError, FixedMessagesAndTheErrorValue)
{
    const struct {
        ImportError error;
        qint64 code;
        QString message;
    } cases[] = {
        {ImportError::missingColumn(QStringLiteral("email")), 0, QStringLiteral("Column 'email' not found in source data.")},
        {ImportError::invalidColumnIndex(QStringLiteral("email"), 4, 17), 1,
         QStringLiteral("Invalid index 4 for column 'email' in row 17.")},
        {ImportError::evaluationFailed(QStringLiteral("return $a;"), 12345, QStringLiteral("ReferenceError")), 2,
         QStringLiteral("Failed to evaluate expression 'return $a;' in row 12345.")},
        {ImportError::typeConversionFailed(QStringLiteral("not a date")), 3,
         QStringLiteral("Type conversion failed: not a date.")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.message, c.message);
        // The code in the converted error is the raw value of the import error's own code, which
        // lets a receiver turn the number back into the case. The row number 12345 also shows that
        // messages print numbers without digit grouping.
        const QBError error = c.error.nsError();
        EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.import"));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.localizedDescription(), c.message);
        EXPECT_EQ(ImportErrorCodeFromRawValue(c.code), c.error.code);
    }
    // The message of a failed evaluation names just the expression and the row. The underlying
    // reason travels separately in the user info, so a caller that shows only the description
    // loses it.
    EXPECT_EQ(ImportError::evaluationFailed(QStringLiteral("x"), 1, QStringLiteral("ReferenceError"))
                  .nsError()
                  .userInfo()
                  .value(QBLocalizedFailureReasonErrorKey),
              QStringLiteral("ReferenceError"));
    EXPECT_FALSE(ImportErrorCodeFromRawValue(4).has_value());
    EXPECT_FALSE(ImportErrorCodeFromRawValue(-1).has_value());
}
