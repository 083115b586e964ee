/*
 * Checks how the two connection entry records are read from JSON and written back into existing
 * dictionaries. Small JSON texts go through the parsing functions, and the tests compare the
 * resulting fields, their order and whether they are null. The writing tests start from a
 * dictionary with an unrelated key and expect that key to survive. Both records turn an unusable
 * text into an empty list, but they differ on identifiers: a modified entry converts a number to
 * text, while a group entry leaves it null.
 */
#include "Connections/MorrowConnectionGroupEntry.h"
#include "Connections/MorrowConnectionModifiedEntry.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Anything but a JSON array, including text that doesn't parse, comes back as an empty array.
QJsonArray arrayOf(const char* json)
{
    return QJsonDocument::fromJson(json).array();
}

// A null identifier stays in the list as a null string, so the positions match those of the
// entries.
QStringList identifiers(const QList<MorrowConnectionGroupEntry>& entries)
{
    QStringList result;
    for (const MorrowConnectionGroupEntry& entry : entries)
        result << entry.connectionId();
    return result;
}

} // namespace

// One element that isn't an object rejects the whole array: a valid record followed by 3 gives no
// records, not one.
TEST(MorrowConnectionEntries, TextsThatAreNotArraysOfObjectsGiveNoRecords)
{
    for (const QString& text : {QStringLiteral("[]"), QStringLiteral("{\"modifiedDate\": \"x\"}"), QStringLiteral("[1, 2]"),
                                QStringLiteral("[{\"connectionId\": \"a\"}, 3]"), QStringLiteral("no JSON at all"),
                                QStringLiteral("")}) {
        EXPECT_TRUE(MorrowConnectionModifiedEntry::entriesFromJsonString(text).isEmpty()) << text.toStdString();
        EXPECT_TRUE(MorrowConnectionGroupEntry::entriesFromJsonString(text).isEmpty()) << text.toStdString();
    }
    // Empty objects do count as records, so the rule concerns the element's type and not its
    // content.
    EXPECT_EQ(MorrowConnectionModifiedEntry::entriesFromJsonString(QStringLiteral("[{}, {}]")).size(), 2);
}

// Numbers become their decimal text, 42 to "42" and 1.5 to "1.5". An array, a JSON null and an
// absent key all give a null string.
TEST(MorrowConnectionModifiedEntry, ReadsTextsAndNumbersAndLeavesOtherValuesNull)
{
    const QList<MorrowConnectionModifiedEntry> entries = MorrowConnectionModifiedEntry::entriesFromJsonArray(arrayOf(
        R"([{"modifiedByProductId": "com.morrow.bench", "modifiedDate": "2024-05-01 10:00:00"},
            {"modifiedByProductId": 42, "modifiedDate": 1.5},
            {"modifiedByProductId": ["x"], "modifiedDate": null},
            {}])"));
    // The size is asserted, not just expected, because the lines below index up to entries[3].
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].modifiedByProductId(), QStringLiteral("com.morrow.bench"));
    EXPECT_EQ(entries[0].modifiedDate(), QStringLiteral("2024-05-01 10:00:00"));
    EXPECT_EQ(entries[1].modifiedByProductId(), QStringLiteral("42"));
    EXPECT_EQ(entries[1].modifiedDate(), QStringLiteral("1.5"));
    EXPECT_TRUE(entries[2].modifiedByProductId().isNull());
    EXPECT_TRUE(entries[2].modifiedDate().isNull());
    EXPECT_TRUE(entries[3].modifiedByProductId().isNull());
}

// The merge is driven by the entries, not by the existing array. A finds its old dictionary and
// updates it, while B has no entry in the list and is dropped from the result.
TEST(MorrowConnectionModifiedEntry, MergeKeepsOneDictionaryPerIdentifiedRecord)
{
    const QJsonArray existing = arrayOf(
        R"([{"modifiedByProductId": 7, "modifiedDate": "number id"},
            {"modifiedByProductId": "A", "modifiedDate": "old", "extra": true},
            {"modifiedByProductId": "B", "modifiedDate": "b"}])");
    MorrowConnectionModifiedEntry a;
    a.setModifiedByProductId(QStringLiteral("A"));
    a.setModifiedDate(QStringLiteral("new"));
    // An empty identifier is skipped just like the null one of the default-constructed entry
    // passed below, so four entries yield two dictionaries.
    MorrowConnectionModifiedEntry unnamed;
    unnamed.setModifiedByProductId(QStringLiteral(""));
    unnamed.setModifiedDate(QStringLiteral("skipped"));
    MorrowConnectionModifiedEntry fresh;
    fresh.setModifiedByProductId(QStringLiteral("7"));

    const QJsonArray merged =
        MorrowConnectionModifiedEntry::jsonObjectForUpdatedModifications({a, unnamed, MorrowConnectionModifiedEntry(), fresh}, existing);
    ASSERT_EQ(merged.size(), 2);
    const QJsonObject first = merged[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("modifiedDate")).toString(), QStringLiteral("new"));
    // The key unknown to the entry is still there, which shows that the old dictionary was updated
    // and not rebuilt.
    EXPECT_TRUE(first.value(QStringLiteral("extra")).toBool());
    // A number identifier never matches a text one: the record gets a new dictionary.
    const QJsonObject second = merged[1].toObject();
    // No date was set on this entry, so its new dictionary holds the identifier alone.
    EXPECT_EQ(second, (QJsonObject{{QStringLiteral("modifiedByProductId"), QStringLiteral("7")}}));
}

// The dictionary is changed in place. The entry's identifier was never set, so the old one is
// removed rather than left behind, while the unrelated key stays.
TEST(MorrowConnectionModifiedEntry, WritingANullFieldRemovesItsKey)
{
    QJsonObject dictionary{{QStringLiteral("modifiedByProductId"), QStringLiteral("old")},
                           {QStringLiteral("modifiedDate"), QStringLiteral("old")},
                           {QStringLiteral("other"), 1}};
    MorrowConnectionModifiedEntry entry;
    entry.setModifiedDate(QStringLiteral("today"));
    MorrowConnectionModifiedEntry::updateConnectionModifiedEntry(entry, dictionary);
    EXPECT_EQ(dictionary, (QJsonObject{{QStringLiteral("modifiedDate"), QStringLiteral("today")}, {QStringLiteral("other"), 1}}));
}

// Number and text positions sort together by value. The two records at 5 tie, one as a number and
// one as text, and keep their input order. The record without a position counts as 0 and comes
// first.
TEST(MorrowConnectionGroupEntry, EntriesAreStablySortedByPosition)
{
    const QList<MorrowConnectionGroupEntry> entries = MorrowConnectionGroupEntry::entriesFromJsonString(QStringLiteral(
        R"([{"connectionId": "number 2", "sortOrder": 2},
            {"connectionId": "text 1", "sortOrder": "1"},
            {"connectionId": "first 5", "sortOrder": 5},
            {"connectionId": "missing"},
            {"connectionId": "second 5", "sortOrder": "5"},
            {"connectionId": 12, "sortOrder": 3}])"));
    // The QString() stands for the record with the numeric identifier 12. QString compares null
    // and empty as equal, so the null check is made separately below.
    EXPECT_EQ(identifiers(entries), (QStringList{QStringLiteral("missing"), QStringLiteral("text 1"), QStringLiteral("number 2"),
                                                 QString(), QStringLiteral("first 5"), QStringLiteral("second 5")}));
    // A number identifier is not converted.
    EXPECT_TRUE(entries[3].connectionId().isNull());
    EXPECT_EQ(entries[3].sortOrder(), 3u);
}

TEST(MorrowConnectionGroupEntry, PositionsReadOnlyFromUnsignedNumbersAndDecimalTexts)
{
    // Each json value is pasted in as raw JSON: the cases with inner quotes test text positions,
    // the others test numbers, a bool, null and an object. 18446744073709551615 is the largest
    // quint64; one more gives 0 and is not clamped.
    const struct {
        const char* json;
        quint64 expected;
    } cases[] = {
        {R"("+4")", 4},
        {R"("-3")", 0},
        {R"("4x")", 0},
        {R"("")", 0},
        {R"(" 4")", 0},
        {R"("+")", 0},
        {R"("18446744073709551615")", 18446744073709551615ull},
        {R"("18446744073709551616")", 0},
        {R"(7)", 7},
        {R"(2.9)", 2},
        {R"(-1)", 0},
        {R"(1e30)", 0},
        {R"(true)", 1},
        {R"(null)", 0},
        {R"({"n": 1})", 0},
    };
    for (const auto& c : cases) {
        const QString text = QStringLiteral("[{\"sortOrder\": %1}]").arg(QString::fromUtf8(c.json));
        const QList<MorrowConnectionGroupEntry> entries = MorrowConnectionGroupEntry::entriesFromJsonString(text);
        // The case is printed on failure, since all of them share this line.
        ASSERT_EQ(entries.size(), 1) << c.json;
        EXPECT_EQ(entries[0].sortOrder(), c.expected) << c.json;
    }
}

// A null identifier removes the old key on writing, and the description then ends after the dash.
TEST(MorrowConnectionGroupEntry, WritesItsFieldsAndDescribesItself)
{
    QJsonObject dictionary{{QStringLiteral("connectionId"), QStringLiteral("old")}, {QStringLiteral("other"), QStringLiteral("kept")}};
    MorrowConnectionGroupEntry entry;
    entry.setSortOrder(3);
    MorrowConnectionGroupEntry::updateConnectionGroupEntry(entry, dictionary);
    EXPECT_EQ(dictionary, (QJsonObject{{QStringLiteral("sortOrder"), 3}, {QStringLiteral("other"), QStringLiteral("kept")}}));
    EXPECT_EQ(entry.debugDescription(), QStringLiteral("3 - "));

    entry.setConnectionId(QStringLiteral("abc"));
    // The largest quint64 is beyond a signed 64-bit integer, so the check below only asks that it
    // is stored as a JSON number, not that it reads back exactly.
    entry.setSortOrder(18446744073709551615ull);
    MorrowConnectionGroupEntry::updateConnectionGroupEntry(entry, dictionary);
    EXPECT_EQ(dictionary.value(QStringLiteral("connectionId")).toString(), QStringLiteral("abc"));
    EXPECT_TRUE(dictionary.value(QStringLiteral("sortOrder")).isDouble());
    entry.setSortOrder(3);
    EXPECT_EQ(entry.debugDescription(), QStringLiteral("3 - abc"));
}
