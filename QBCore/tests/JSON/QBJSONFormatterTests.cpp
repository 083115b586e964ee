/*
 * Checks JSON text and values in both directions: laying text out, parsing it into QVariant,
 * writing it back and naming the entries that cannot be written. The formatter works on the text
 * itself and accepts input a parser would refuse, while the parsing and writing helpers answer
 * with an invalid or empty result and report through a QBError slot or the log. Tests that expect
 * log lines hold a LogCapture, which replaces the sink of the whole process for as long as it
 * lives.
 */
#include "Extensions/ArrayQBHelper.h"
#include "Extensions/DictionaryJSON.h"
#include "Extensions/StringJSON.h"
#include "JSON/ArrayIterator.h"
#include "JSON/QBJSONFormatter.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"
#include "Platform/QBNull.h"
#include "Platform/QBSystemLog.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Captures what goes to the log while alive.
struct LogCapture {
    // Kept in order of arrival, so tests can pick a line by its position.
    QStringList lines;
    LogCapture()
    {
        QBSetBeingUnitTested(true);
        // The sink keeps a pointer to this object, so a capture must stay where it was built and
        // not be copied or moved.
        QBSystemLog::setSink([this](const QString& line) { lines << line; });
    }
    ~LogCapture()
    {
        // Detached while lines still exists; a sink left in place would write into a destroyed
        // list. The sink becomes empty instead of going back to an earlier one, so captures must
        // not overlap.
        QBSystemLog::setSink({});
        QBSetBeingUnitTested(false);
    }
};

} // namespace

TEST(QBJSONFormatterTest, BeautifiesAndMinifies)
{
    const QString compact = QStringLiteral("{\"a\":[1,2],\"b\":{}}");
    const QString pretty = QBJSONFormatter::beautify(compact, QStringLiteral("    "), false);
    EXPECT_EQ(pretty, QStringLiteral("{\n"
                                     "    \"a\": [\n"
                                     "        1,\n"
                                     "        2\n"
                                     "    ],\n"
                                     "    \"b\": {}\n"
                                     "}"));
    // Minifying has to undo the layout exactly, down to the starting text.
    EXPECT_EQ(QBJSONFormatter::minify(pretty, false), compact);
    // Blanks are dropped between tokens only; the one inside "x y" belongs to a string and stays.
    EXPECT_EQ(QBJSONFormatter::minify(QStringLiteral(" [ 1 ,\t\"x y\" , { } ] "), false), QStringLiteral("[1,\"x y\",{}]"));
}

TEST(QBJSONFormatterTest, LaysOutTextThatIsNotQuiteJSON)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Layout follows the characters without asking whether they form a document. In "[1,]" the
    // comma and the closing bracket would both start a line, but just one break comes out.
    const Case cases[] = {
        // Strings keep escaped quotes and brackets and leave the nesting alone.
        {R"({"k":"a\"{b"})", "{\n    \"k\": \"a\\\"{b\"\n}"},
        {"[1,]", "[\n    1,\n]"},
        {"[ ]", "[]"},
        // Stray closers never make the indent negative.
        {"]]1", "\n]\n]1"},
        // An unterminated string ends at the line feed, or at the end.
        {"[\"ab\ncd]", "[\n    \"abcd\n]"},
        {"\"open", "\"open"},
        {"[true,null]", "[\n    true,\n    null\n]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBJSONFormatter::beautify(QString::fromUtf8(c.in), QStringLiteral("    "), false), QString::fromUtf8(c.out))
            << c.in;
}

TEST(QBJSONFormatterTest, UnescapesUnicodeOnlyWhenAsked)
{
    const QString text = QStringLiteral(R"(["\u00e9\u0041", "\\u0041", "\u0022\u000a", "\u00e9 é"])");
    EXPECT_EQ(QBJSONFormatter::minify(text, false), QStringLiteral(R"(["\u00e9\u0041","\\u0041","\u0022\u000a","\u00e9 é"])"));
    EXPECT_EQ(QBJSONFormatter::minify(text, true),
              QStringLiteral(R"(["éA","\\u0041","\u0022\u000a","\u00e9 é"])"));
    // The two escapes are a surrogate pair and must be joined into one character.
    EXPECT_EQ(QBJSONFormatter::performUnescaping(QStringLiteral(R"("\ud83d\ude00")"), true), QStringLiteral("\"\U0001F600\""));
}

TEST(ArrayIteratorTest, WalksAndPeeks)
{
    ArrayIterator<int> iterator({10, 20});
    EXPECT_EQ(iterator.head(), -1);
    // Offsets count from the head, which starts before the first element: 0 would mean index -1,
    // where there is nothing, and 1 is the first element.
    EXPECT_FALSE(iterator.peekNext(0));
    EXPECT_EQ(iterator.peekNext(1), 10);
    // Still 10 after the peek, so peeking has not moved the head.
    EXPECT_EQ(iterator.next(), 10);
    EXPECT_TRUE(iterator.hasNext());
    EXPECT_EQ(iterator.peekNext(1), 20);
    // The head is at index 0 now, so this offset leads to -1 again, outside the list.
    EXPECT_FALSE(iterator.peekNext(-1));
    EXPECT_EQ(iterator.next(), 20);
    EXPECT_FALSE(iterator.hasNext());
    EXPECT_FALSE(iterator.next());
}

TEST(DictionaryJSONTest, ParsesDocumentsAndFragments)
{
    EXPECT_EQ(QBDictionary::parseJSONData("\"text\""), QVariant(QStringLiteral("text")));
    EXPECT_EQ(QBDictionary::parseJSONData(" 12.5 "), QVariant(12.5));
    // JSON null is a result of its own, QBNull; a failed parse is marked by an invalid QVariant
    // instead.
    EXPECT_TRUE(isQBNull(QBDictionary::parseJSONData("null")));
    EXPECT_EQ(QBDictionary::parseJSONData("{\"a\":[1]}").toMap().value(QStringLiteral("a")).toList().size(), 1);

    // "1,2" and "[1],[2]" would become valid if they were merely wrapped in brackets, so they
    // prove that a fragment must be one single value.
    for (const char* bad : {"", "1,2", "[1],[2]", "1]", "{", "]["}) {
        QBError error;
        EXPECT_FALSE(QBDictionary::parseJSONData(QByteArray(bad), &error).isValid()) << bad;
        EXPECT_EQ(error.domain(), QBJSONErrorDomain) << bad;
    }
    EXPECT_FALSE(QBDictionary::parseJSONData(QByteArray()).isValid());

    // An error already in the slot stops the parse and stays as it was.
    QBError earlier(QStringLiteral("earlier"), 7);
    EXPECT_FALSE(QBDictionary::parseJSONData("[1]", &earlier).isValid());
    EXPECT_EQ(earlier, QBError(QStringLiteral("earlier"), 7));
}

TEST(DictionaryJSONTest, ReadsFiles)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"k\": \"v\"}");
    // Closing flushes the buffered text to disk before the helper opens the file by its path.
    file.close();
    EXPECT_EQ(QBDictionary::dictonaryFromJSONURL(QUrl::fromLocalFile(path)).toMap().value(QStringLiteral("k")),
              QStringLiteral("v"));
    QBError error;
    EXPECT_FALSE(QBDictionary::dictonaryFromJSONURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("none"))), &error).isValid());
    EXPECT_FALSE(error.isNull());
}

TEST(DictionaryJSONTest, WritesOnlyWhatJSONCanHold)
{
    const QVariantMap good{{"a", QVariantList{1, QStringLiteral("x"), QBNull()}}, {"b", true}};
    const std::optional<QString> text = QBDictionary::jsonString(good);
    ASSERT_TRUE(text);
    // Compared as values after a round trip, so key order and spacing of the written text do not
    // matter.
    EXPECT_EQ(QBDictionary::parseJSONData(text->toUtf8()).toMap(), good);
    EXPECT_TRUE(QBArray::jsonString(QVariantList{1, 2}).has_value());

    // Starts after the successful writes, so the count below covers just the two refused ones.
    LogCapture log;
    QBError error;
    const QVariantMap bad{{"when", QDateTime::currentDateTimeUtc()}};
    EXPECT_FALSE(QBDictionary::jsonString(bad, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(QBArray::jsonString(QVariantList{qQNaN()}));
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0], QStringLiteral("QVariantMap:jsonString: error: Invalid type in JSON write."));
    EXPECT_TRUE(log.lines[1].startsWith(QStringLiteral("QVariantList:jsonString: error: ")));
}

TEST(DictionaryJSONTest, FindsInvalidPaths)
{
    QStringList paths;
    // A map that can be written as a whole yields no paths, although it holds a plain value like
    // the one reported as "/plain" below.
    EXPECT_FALSE(QBDictionary::findInvalidJsonPath(QVariantMap{{"a", 1}}, paths));
    EXPECT_TRUE(paths.isEmpty());

    const QVariantMap nested{{"ok", QVariantList{1}},
                             {"date", QDateTime::currentDateTimeUtc()},
                             {"plain", QStringLiteral("text")},
                             {"badList", QVariantList{QDateTime::currentDateTimeUtc()}},
                             {"inner", QVariantMap{{"x", QDateTime::currentDateTimeUtc()}, {"y", QVariantMap{}}}}};
    // QVariantMap is walked in key order, which fixes the order of the paths. A bad list is named
    // by its own key without an index, while a bad map is followed down to the entry, as in
    // "/inner/x".
    EXPECT_TRUE(QBDictionary::findInvalidJsonPath(nested, paths));
    // Plain values count too: the writer takes only arrays and dictionaries as documents.
    EXPECT_EQ(paths, (QStringList{"/badList", "/date", "/inner/x", "/plain"}));
}

TEST(ArrayQBHelperTest, ChecksElementTypes)
{
    // An empty list passes, since no element contradicts the type.
    EXPECT_TRUE(QBArray::areAllObjectsTypeof({}, QMetaType::fromType<QString>()));
    EXPECT_TRUE(QBArray::areAllObjectsTypeof({QStringLiteral("a"), QStringLiteral("b")}, QMetaType::fromType<QString>()));
    EXPECT_FALSE(QBArray::areAllObjectsTypeof({QStringLiteral("a"), 1}, QMetaType::fromType<QString>()));

    QTimer timer;
    QObject object;
    // One timer, stored once as QObject* and once as QTimer*. Both must pass for both types, so
    // the class of the object counts and not the pointer type it was stored under.
    const QVariantList objects{QVariant::fromValue<QObject*>(&timer), QVariant::fromValue(&timer)};
    EXPECT_TRUE(QBArray::areAllObjectsTypeof(objects, QMetaType::fromType<QObject*>()));
    EXPECT_TRUE(QBArray::areAllObjectsTypeof(objects, QMetaType::fromType<QTimer*>()));
    EXPECT_FALSE(QBArray::areAllObjectsTypeof({QVariant::fromValue(&object)}, QMetaType::fromType<QTimer*>()));
}

TEST(StringJSONTest, DecodesDocumentsOnly)
{
    EXPECT_EQ(QBString::toJSONObject(QStringLiteral("[1, \"\u00e9\"]")), QVariant(QVariantList{1, QStringLiteral("\u00e9")}));
    LogCapture log;
    // A bare string is refused here, although QBDictionary::parseJSONData accepts one.
    EXPECT_FALSE(QBString::toJSONObject(QStringLiteral("\"fragment\"")).isValid());
    EXPECT_FALSE(QBString::toJSONObject(QStringLiteral("{")).isValid());
    // Each refusal logs one line; ASSERT protects the index below.
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("Had an error decoding json object. Error: ")));
}
