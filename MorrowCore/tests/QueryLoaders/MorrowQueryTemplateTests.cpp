#include "Escaping/SQLEscaper.h"
#include "QueryLoaders/MorrowQueryTemplate.h"

#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

using Value = MorrowQueryTemplateValue;

namespace {

struct FillCase {
    const char* text;
    QHash<QString, Value> values;
    const char* expected;
};

// The base escaper: names needing quotes in backticks, literals in single quotes.
const SQLEscaper& escaper()
{
    static const SQLEscaper instance({QStringLiteral("SELECT"), QStringLiteral("ORDER")});
    return instance;
}

} // namespace

TEST(MorrowQueryTemplateTests, FillsEachPlaceholderOnceThroughTheEscaper)
{
    const FillCase cases[] = {
        // A value holding the next placeholder stays that text: one pass.
        {"SELECT * FROM {TABLE_NAME} WHERE s = {SCHEMA}",
         {{QStringLiteral("TABLE_NAME"), Value::identifier(QStringLiteral("{SCHEMA}"))},
          {QStringLiteral("SCHEMA"), Value::literal(QStringLiteral("main"))}},
         "SELECT * FROM `{SCHEMA}` WHERE s = 'main'"},
        {"WHERE a = {A} AND b = {B}",
         {{QStringLiteral("A"), Value::literal(QStringLiteral("{B}"))},
          {QStringLiteral("B"), Value::literal(QStringLiteral("x' OR '1'='1"))}},
         "WHERE a = '{B}' AND b = 'x'' OR ''1''=''1'"},
        // A text reading NULL is still a text; names are quoted only when needed.
        {"{T} {U} {V} {T}",
         {{QStringLiteral("T"), Value::literal(QStringLiteral("null"))},
          {QStringLiteral("U"), Value::identifier(QStringLiteral("plain"))},
          {QStringLiteral("V"), Value::identifier(QStringLiteral("order"))}},
         "'null' plain `order` 'null'"},
        {"SELECT * FROM {ESCAPED_TABLE_PATH}",
         {{QStringLiteral("ESCAPED_TABLE_PATH"), Value::objectPath({QStringLiteral("main"), QStringLiteral("a`b")})}},
         "SELECT * FROM main.`a``b`"},
        {"SELECT n FROM t{SCHEMA_CLAUSE} ORDER BY n",
         {{QStringLiteral("SCHEMA_CLAUSE"), Value::clause(QStringLiteral(" WHERE s = 'x'"))}},
         "SELECT n FROM t WHERE s = 'x' ORDER BY n"},
        {"SELECT n FROM t{SCHEMA_CLAUSE}", {{QStringLiteral("SCHEMA_CLAUSE"), Value::clause(QString())}},
         "SELECT n FROM t"},
        // Braces that are no placeholder, and placeholders in comments, stay.
        {"SELECT '{\"a\": 1}', {fn now()}, {lower}, { X }, {9A} -- {NOTE}\n/* {NOTE} */ FROM {T}",
         {{QStringLiteral("T"), Value::identifier(QStringLiteral("t"))}},
         "SELECT '{\"a\": 1}', {fn now()}, {lower}, { X }, {9A} -- {NOTE}\n/* {NOTE} */ FROM t"},
        // Quoted stretches with doubled quotes end where they end.
        {"SELECT 'it''s', \"a\"\"b\", `c` FROM {T}", {{QStringLiteral("T"), Value::identifier(QStringLiteral("t"))}},
         "SELECT 'it''s', \"a\"\"b\", `c` FROM t"},
        // Values the text does not use are ignored.
        {"SELECT 1", {{QStringLiteral("UNUSED"), Value::literal(QStringLiteral("x"))}}, "SELECT 1"},
    };
    for (const FillCase& c : cases) {
        QBError error;
        const auto filled = MorrowQueryTemplate::fill(QString::fromUtf8(c.text), c.values, escaper(), &error);
        ASSERT_TRUE(filled.has_value()) << c.text << ": " << qPrintable(error.localizedDescription());
        EXPECT_EQ(*filled, QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(MorrowQueryTemplateTests, AMissingValueOrAQuotedPlaceholderIsAnError)
{
    const QHash<QString, Value> values{{QStringLiteral("TABLE_NAME"), Value::literal(QStringLiteral("t"))}};
    QBError error;
    EXPECT_FALSE(MorrowQueryTemplate::fill(QStringLiteral("SELECT * FROM x WHERE t = {TABLE_NAME} AND s = {SCHEMA}"),
                                           values, escaper(), &error));
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("The query template names the placeholder {SCHEMA}, which was given no value."));

    // The value is quoted as it is written; quotes around the placeholder
    // would turn that quoting inside out.
    for (const char* text : {"WHERE t = '{TABLE_NAME}'", "WHERE t LIKE '%{TABLE_NAME}%'", "FROM \"{TABLE_NAME}\"",
                             "FROM `x{TABLE_NAME}`"}) {
        error = QBError();
        EXPECT_FALSE(MorrowQueryTemplate::fill(QString::fromUtf8(text), values, escaper(), &error)) << text;
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The placeholder {TABLE_NAME} stands inside")))
            << text;
    }
}
