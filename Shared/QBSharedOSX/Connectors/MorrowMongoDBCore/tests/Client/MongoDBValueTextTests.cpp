#include "Client/MongoDBCursor.h"
#include "Client/MongoDBResultSet.h"
#include "Client/MongoDBValueText.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QJsonDocument>

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Document {
    explicit Document(const char* json)
    {
        bson_error_t error;
        EXPECT_TRUE(bson_init_from_json(&value, json, -1, &error)) << error.message;
    }
    ~Document() { bson_destroy(&value); }
    bson_t value;
};

std::string compact(const char* json)
{
    Document document(json);
    std::string text;
    EXPECT_TRUE(MongoDBValueText::appendDocument(text, bson_get_data(&document.value), document.value.len, false,
                                                 MongoDBValueText::Layout::Compact));
    return text;
}

} // namespace

TEST(MongoDBValueText, CompactTextIsRelaxedExtendedJSONInDocumentOrder)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"x": [1, {"y": 2}]})", R"({"x":[1,{"y":2}]})"},
        // Up to 2^53 an integer is a JSON number; past it, one that reads back exactly.
        {R"({"b": 1, "a": {"$numberLong": "9007199254740993"}})", R"({"b":1,"a":{"$numberLong":"9007199254740993"}})"},
        {R"({"c": {"$numberLong": "9007199254740992"}, "d": {"$numberLong": "-9007199254740992"}})",
         R"({"c":9007199254740992,"d":-9007199254740992})"},
        {R"({"e": {"$numberLong": "-9223372036854775808"}})", R"({"e":{"$numberLong":"-9223372036854775808"}})"},
        {R"({"d": {"$date": "2024-03-07T14:05:09.123Z"}})", R"({"d":{"$date":"2024-03-07T14:05:09.123Z"}})"},
        {R"({"o": {"$oid": "65e9d7a1c2b3a4f5e6d7c8b9"}})", R"({"o":{"$oid":"65e9d7a1c2b3a4f5e6d7c8b9"}})"},
        {R"({"m": {"$numberDecimal": "1234567890.123456789012345678"}})",
         R"({"m":{"$numberDecimal":"1234567890.123456789012345678"}})"},
        {R"({"f": 1.0, "g": 0.1, "h": {"$numberDouble": "NaN"}})", R"({"f":1.0,"g":0.1,"h":{"$numberDouble":"NaN"}})"},
        {R"({"s": "q\"\\\n\u0001é", "e": [], "n": null, "t": true})", R"({"s":"q\"\\\n\u0001é","e":[],"n":null,"t":true})"},
        {R"({"bin": {"$binary": {"base64": "AQID", "subType": "04"}}})",
         R"({"bin":{"$binary":{"base64":"AQID","subType":"04"}}})"},
        {R"({"old": {"$date": {"$numberLong": "-1000"}}})", R"({"old":{"$date":{"$numberLong":"-1000"}}})"},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(compact(json), expected) << json;
}

TEST(MongoDBValueText, DatesAreISOTextsInUTCWithMilliseconds)
{
    EXPECT_EQ(MongoDBValueText::isoDate(1709820309123), "2024-03-07T14:05:09.123Z");
    EXPECT_EQ(MongoDBValueText::isoDate(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(MongoDBValueText::isoDate(-1), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(MongoDBValueText::isoDate(951782400000), "2000-02-29T00:00:00.000Z");
    EXPECT_EQ(MongoDBValueText::isoDate(253402300799999), "9999-12-31T23:59:59.999Z");
}

TEST(MongoDBValueText, TheSetsJSONHasTheBaseLayoutWithSortedKeysAndExactNumbers)
{
    MongoDBResultSet set;
    EXPECT_EQ(set.jsonForResultSet().value_or(QStringLiteral("none")), QStringLiteral("[\n]"));
    Document first(R"({"z": {"$numberLong": "9007199254740993"}, "a": {"k": [1, {"y": 2}], "e": {}}, "_id": {"$oid": "65e9d7a1c2b3a4f5e6d7c8b9"}})");
    Document second(R"({"b": "x", "a": []})");
    set.appendPendingDocument(bson_get_data(&first.value), first.value.len);
    EXPECT_EQ(set.documentCount(), 0u) << "visible only with their rows";
    set.appendPendingDocument(bson_get_data(&second.value), second.value.len);
    set.addRows({});
    EXPECT_EQ(set.documentCount(), 2u);
    const QString json = set.jsonForResultSet().value_or(QString());
    const char* expected = R"([
    {
        "_id": {
            "$oid": "65e9d7a1c2b3a4f5e6d7c8b9"
        },
        "a": {
            "e": {
            },
            "k": [
                1,
                {
                    "y": 2
                }
            ]
        },
        "z": {
            "$numberLong": "9007199254740993"
        }
    },
    {
        "a": [
        ],
        "b": "x"
    }
])";
    EXPECT_EQ(json.toStdString(), expected);
    // Where the layouts can meet, it is the platform writer's own.
    QJsonParseError error;
    const QJsonDocument reparsed = QJsonDocument::fromJson(R"([{"b": "x", "a": {"c": [1, 2], "e": {}, "f": []}}])", &error);
    MongoDBResultSet plain;
    Document same(R"({"b": "x", "a": {"c": [1, 2], "e": {}, "f": []}})");
    plain.appendPendingDocument(bson_get_data(&same.value), same.value.len);
    plain.publishPendingDocuments();
    QString platform = QString::fromUtf8(reparsed.toJson(QJsonDocument::Indented));
    platform.chop(1);
    EXPECT_EQ(plain.jsonForResultSet().value_or(QString()), platform);
}

TEST(MongoDBValueText, DeeplyNestedDocumentsAreCutAtAFixedDepth)
{
    // {"a": {"a": ... {"v": 1}}} and [[...[1]]], 100000 levels: once a stack
    // overflow on any worker.
    const auto nested = [](char type, int levels) {
        const char inner[] = {0x0c, 0, 0, 0, 0x10, type == 0x04 ? '0' : 'v', 0, 1, 0, 0, 0, 0};
        // Each level: its length, the element's type and key, the level
        // inside, and its end; written outside in.
        std::string bytes;
        for (int level = levels; level > 0; --level) {
            const uint32_t length = uint32_t(sizeof inner) + 8 * uint32_t(level);
            bytes.append(reinterpret_cast<const char*>(&length), 4);
            bytes += type;
            bytes += type == 0x04 ? '0' : 'a';
            bytes += '\0';
        }
        bytes.append(inner, sizeof inner);
        bytes.append(size_t(levels), '\0');
        return bytes;
    };
    for (const char type : {char(0x03), char(0x04)}) {
        const std::string bytes = nested(type, 100000);
        const bool isArray = type == 0x04;
        for (const auto layout : {MongoDBValueText::Layout::Compact, MongoDBValueText::Layout::Indented}) {
            std::string text;
            ASSERT_TRUE(MongoDBValueText::appendDocument(text, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                         bytes.size(), isArray, layout));
            EXPECT_NE(text.find(isArray ? "[ ... ]" : "{ ... }"), std::string::npos);
            EXPECT_EQ(std::count(text.begin(), text.end(), isArray ? '[' : '{'), 101) << int(type);
        }
    }
    // A document within the limit is written whole.
    const std::string shallow = nested(0x03, 98);
    std::string text;
    ASSERT_TRUE(MongoDBValueText::appendDocument(text, reinterpret_cast<const uint8_t*>(shallow.data()), shallow.size(),
                                                 false, MongoDBValueText::Layout::Compact));
    EXPECT_EQ(text.find("..."), std::string::npos);
    EXPECT_NE(text.find("{\"v\":1}"), std::string::npos);
}

// A document that is no valid BSON (its lengths add up, a string inside runs
// past it: what a driver checking lengths alone passes on) is said to be
// unreadable in its row and in the result's JSON, never shown as a document
// of fewer fields or none.
TEST(MongoDBValueText, ADamagedDocumentIsSaidNotShownAsAnother)
{
    Document good(R"({"_id": 1, "a": "broken"})");
    std::vector<uint8_t> bytes(bson_get_data(&good.value), bson_get_data(&good.value) + good.value.len);
    const auto text = std::search(bytes.begin(), bytes.end(), "broken", "broken" + 6);
    ASSERT_NE(text, bytes.end());
    const uint32_t tooLong = 0x7fff;
    std::memcpy(&*(text - 4), &tooLong, sizeof tooLong);
    bson_t damaged;
    ASSERT_TRUE(bson_init_static(&damaged, bytes.data(), bytes.size()));

    MongoDBCursor cursor(&damaged);
    auto set = std::make_shared<MongoDBResultSet>();
    cursor.setDocumentSink(set);
    // A command's one reply: the reason has a column to show in, as a find's row has.
    EXPECT_EQ(cursor.columnNames(), QStringList{QStringLiteral("_id")});
    ASSERT_TRUE(cursor.next());
    EXPECT_TRUE(cursor.objectForColumnIndex(0).toString().startsWith(
        QStringLiteral("The document could not be read: its BSON is damaged at byte ")))
        << cursor.objectForColumnIndex(0).toString().toStdString();
    for (quint64 column = 1; column < cursor.columnCount(); ++column)
        EXPECT_TRUE(isQBNull(cursor.objectForColumnIndex(column))) << column;
    EXPECT_EQ(cursor.unreadableDocuments(), 1);

    set->appendPendingDocument(bytes.data(), uint32_t(bytes.size()));
    set->publishPendingDocuments();
    QBError error;
    EXPECT_FALSE(set->jsonForResultSet(&error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("Document 1 of the result could not be read: its BSON is damaged at byte ")))
        << error.localizedDescription().toStdString();
}
