/*
 * Pins down how names and values are written into ClickHouse SQL. Names stay bare or are wrapped
 * in backticks, with inner backticks and backslashes escaped by a backslash; values become
 * literals chosen by their Qt type. The last test passes the same escaper, and connection details,
 * to the common checks for crafted names.
 */
#include "Escaping/MorrowCraftedNames.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Escaping/ClickHouseEscaper.h"

#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

const ClickHouseEscaper& escaper()
{
    return *ClickHouseDatabaseConnectionDetails::sharedEscaper();
}

} // namespace

TEST(ClickHouseEscaper, QuotesNamesThatNeedIt)
{
    // Trace of `a\`b` as input: each of its three backticks gets a backslash, its backslash is
    // doubled, and a new pair of backticks goes around the result.
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"events", "events"},
        {"_t2", "_t2"},
        {"my table", "`my table`"},
        {"2024", "`2024`"},
        {"2x", "`2x`"},
        {"select", "`select`"},
        {"SeLeCt", "`SeLeCt`"},
        {"selectx", "selectx"},
        {"na\xc3\xafve", "`na\xc3\xafve`"},
        {"a-b", "`a-b`"},
        // One name is never split at a point.
        {"a.b", "`a.b`"},
        {"db.my table", "`db.my table`"},
        // Names that look quoted are quoted again.
        {"`x`", "`\\`x\\``"},
        {"`a\\`b`", "`\\`a\\\\\\`b\\``"},
        {"`a\\\\`+1+`b`", "`\\`a\\\\\\\\\\`+1+\\`b\\``"},
        {"`open", "`\\`open`"},
        {"`", "`\\``"},
        {"back\\slash", "`back\\\\slash`"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escaper().escapeObject(QString::fromUtf8(c.name)), QString::fromUtf8(c.escaped)) << c.name;
    // The path arrives as separate parts, so the point inside "my.events" belongs to the name and
    // just the point between the parts is a separator.
    EXPECT_EQ(escaper().escapeObjectPath({QStringLiteral("analytics"), QStringLiteral("my.events")}),
              QStringLiteral("analytics.`my.events`"));
}

TEST(ClickHouseEscaper, WritesValuesAsLiterals)
{
    EXPECT_EQ(escaper().escapeColumnValue(QStringLiteral("O'Brien\\")), QStringLiteral("'O\\'Brien\\\\'"));
    // The backslash and the quote are each escaped once. Escaping the quote first and doubling
    // backslashes afterwards would leave the quote bare and end the literal early.
    EXPECT_EQ(escaper().escapeColumnValue(QStringLiteral("\\'")), QStringLiteral("'\\\\\\''"));
    EXPECT_EQ(escaper().escapeColumnValue(QStringLiteral("NULL")), QStringLiteral("'NULL'"));
    EXPECT_EQ(escaper().escapeColumnValue(QStringLiteral("null")), QStringLiteral("'null'"));
    EXPECT_EQ(escaper().escapeColumnValue(QString(QLatin1String(""))), QStringLiteral("''"));
    EXPECT_EQ(escaper().escapeColumnValue(QBNull()), QStringLiteral("NULL"));
    EXPECT_EQ(escaper().escapeColumnValue(QByteArray::fromHex("00FF")), QStringLiteral("0x00FF"));
    EXPECT_EQ(escaper().escapeColumnValue(QByteArray()), QStringLiteral("0x"));
    EXPECT_EQ(escaper().escapeColumnValue(42), QStringLiteral("42"));
}

TEST(ClickHouseCraftedNames, EveryEscaperAndBuilderNamesExactlyTheNameGiven)
{
    const auto dbc = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::clickHouse();
    MorrowCraftedNames::expectEscaperKeepsNames(dialect, escaper());
    MorrowCraftedNames::expectSharedBuildersKeepNames(dialect, dbc, {QStringLiteral("analytics")});
    // Unlike escapeObject, which quotes this same text again, escapeTypedObject takes a name that
    // is already validly quoted as it stands.
    EXPECT_EQ(escaper().escapeTypedObject(QStringLiteral("`a\\`b`")), QStringLiteral("`a\\`b`"));
}
