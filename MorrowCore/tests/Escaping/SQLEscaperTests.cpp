/*
 * Pins how names, paths, comment texts and column values are turned into SQL text, and how quoted
 * names are read back. Most tests run a table of inputs through one escaper with backtick quoting
 * and three keywords; others swap in double quotes or brackets. Escaping and unescaping are also
 * chained, because a name must come back unchanged whatever quote characters it holds. Values take
 * a separate path, where a connector's own rendering is asked before the base rules. The last
 * tests cover an escaper that leaves names alone and the one that connection details build from
 * their keywords.
 */
#include "Escaping/MorrowDummyEscaper.h"
#include "Escaping/SQLEscaper.h"

#include "Escaping/MorrowCraftedNames.h"
#include "Scripted/ScriptedClient.h"
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>
#include "Schema/QBDefaultValue.h"

#include <QByteArray>
#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Input and expected output as UTF-8 literals, converted with fromUtf8 before use. The unescaping
// test uses the same pair the other way round, so there the second field holds the plain name.
struct NameCase {
    const char* name;
    const char* escaped;
};

SQLEscaper keywordEscaper()
{
    // The list mixes letter case, so the inputs "select" and "ORDER" both show that keywords match
    // whatever their case.
    return SQLEscaper(QStringList{"SELECT", "TABLE", "order"});
}

// Writes dates its own way and leaves everything else to the base.
class DateEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    using SQLEscaper::SQLEscaper;
    // Returning nullopt hands the value back to the base rules. An empty string instead would
    // count as a finished rendering.
    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override
    {
        if (value.metaType().id() == QMetaType::QDate)
            return QStringLiteral("DATE '%1'").arg(value.toDate().toString(Qt::ISODate));
        return std::nullopt;
    }
};

class KeywordDBC : public ScriptedDBC {
public:
    QStringList sqlKeywords() const override { return {QStringLiteral("SELECT")}; }
    // The base escaper over that list, not the scripted dialect's.
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override { return MorrowDBC::escaper(); }
};

} // namespace

TEST(SQLEscaperTests, EscapeObjectQuotesWhatTheDialectNeeds)
{
    const SQLEscaper escaper = keywordEscaper();
    // Quoting doubles each backtick inside the name and then wraps the result in one more pair.
    // "`a``b`" holds four backticks, which become eight, and the wrapping makes ten:
    // "```a````b```". A lone "`" gives "````" in the same way. Names made of ASCII letters, digits
    // and "_" stay bare unless they start with a digit or are a keyword.
    const NameCase cases[] = {
        {"", ""},
        {"orders", "orders"},
        {"Orders_2", "Orders_2"},
        {"_", "_"},
        // A leading digit reads as a number (1e5, 0x10).
        {"2nd", "`2nd`"},
        {"col1", "col1"},
        // Names in this dialect's quoting are names all the same.
        {"`order items`", "```order items```"},
        {"`a``b`", "```a````b```"},
        {"``", "``````"},
        // Other dialects' quoting is just text here.
        {"[order items]", "`[order items]`"},
        {"\"orders\"", "`\"orders\"`"},
        // Backticks that do not make one identifier.
        {"`a`b`", "```a``b```"},
        {"`", "````"},
        {"```", "````````"},
        // Numbers.
        {"123", "`123`"},
        {"-5", "`-5`"},
        {"+7", "`+7`"},
        {"99999999999999999999", "`99999999999999999999`"},
        // Anything but ASCII letters, digits and "_".
        {"order-items", "`order-items`"},
        {"order items", "`order items`"},
        {"schema.table", "`schema.table`"},
        {"naïve", "`naïve`"},
        {"a`b", "`a``b`"},
        // Keywords in any letter case.
        {"SELECT", "`SELECT`"},
        {"select", "`select`"},
        {"Table", "`Table`"},
        {"ORDER", "`ORDER`"},
        {"selected", "selected"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(escaper.escapeObject(QString::fromUtf8(c.name)), QString::fromUtf8(c.escaped)) << c.name;
    // QString compares null and empty as equal, so this pins that no quotes are put around
    // nothing, not which of the two comes back.
    EXPECT_EQ(escaper.escapeObject(QString()), QStringLiteral(""));

    // Without keywords, just the characters of a name decide: "select" stays bare while "a b" is
    // still quoted.
    const SQLEscaper noKeywords{QStringList()};
    EXPECT_EQ(noKeywords.escapeObject(QStringLiteral("select")), QStringLiteral("select"));
    EXPECT_EQ(noKeywords.escapeObject(QStringLiteral("a b")), QStringLiteral("`a b`"));
    EXPECT_EQ(noKeywords.preEscape(), QStringLiteral("`"));
    EXPECT_EQ(noKeywords.postEscape(), QStringLiteral("`"));
}

TEST(SQLEscaperTests, OwnQuotingTextsAreUsedForQuoting)
{
    SQLEscaper brackets(QStringList{"KEY"});
    brackets.setPreEscape(QStringLiteral("["));
    brackets.setPostEscape(QStringLiteral("]"));
    // Only the closing text is doubled; an opening bracket inside a name stays single. "[a b]"
    // becomes "[" + "[a b" + "]]" + "]", which is "[[a b]]]". Backticks are plain characters here,
    // though they still force quoting.
    const NameCase cases[] = {
        {"[a b]", "[[a b]]]"},
        {"[a]]b]", "[[a]]]]b]]]"},
        {"[a]b]", "[[a]]b]]]"},
        {"`a b`", "[`a b`]"},
        {"key", "[key]"},
        {"x]y", "[x]]y]"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(brackets.escapeObject(QString::fromUtf8(c.name)), QString::fromUtf8(c.escaped)) << c.name;
}

TEST(SQLEscaperTests, EscapeObjectPathSkipsEmptyComponents)
{
    const SQLEscaper escaper = keywordEscaper();
    // Each component is escaped by itself and the dots are added afterwards, so a dot within a
    // component would end up inside its quotes.
    EXPECT_EQ(escaper.escapeObjectPath({"db", "my schema", "select"}), QStringLiteral("db.`my schema`.`select`"));
    EXPECT_EQ(escaper.escapeObjectPath({"", "orders"}), QStringLiteral("orders"));
    EXPECT_EQ(escaper.escapeObjectPath({}), QStringLiteral(""));
    // Equality cannot tell an empty string from a null one, hence the separate check that the
    // empty path yields a non-null text.
    EXPECT_FALSE(escaper.escapeObjectPath({}).isNull());
}

TEST(SQLEscaperTests, UnescapeObjectGivesPlainNames)
{
    const SQLEscaper escaper = keywordEscaper();
    // One escaper reads all three quoting styles, even mixed within a path. Dots between parts and
    // dots inside quotes look the same in the result: "\"a.b\"" gives a.b just as two parts a and
    // b would, so the output cannot be split back into components. Inside brackets a further "["
    // has no meaning, which is why "[a.[b]" is one part named a.[b.
    const NameCase cases[] = {
        {"orders", "orders"},
        {"ab", "ab"},
        {"\"\"", "\"\""},
        {"\"s\".\"t\"", "s.t"},
        {"[s].[t]", "s.t"},
        {"`s`.`t`", "s.t"},
        {"\"s\".t", "s.t"},
        {"s.\"t\"", "s.t"},
        {"\"a.b\"", "a.b"},
        // Every part of a three-part path, the middle one too.
        {"\"db\".\"schema\".\"table\"", "db.schema.table"},
        {"[db].schema.`table`", "db.schema.table"},
        // Doubled closing characters inside a quoted part are undoubled.
        {"\"a\"\"b\".\"c\"", "a\"b.c"},
        {"`a``b`", "a`b"},
        {"[a]]b]", "a]b"},
        {"[a.[b]", "a.[b"},
        // Texts that are no clean path keep the older, forgiving reading.
        {"a[b]c", "abc"},
        {"\"a\"b\"", "a\"b"},
        {"[a", "a"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(escaper.unescapeObject(QString::fromUtf8(c.name)), QString::fromUtf8(c.escaped)) << c.name;
    EXPECT_EQ(escaper.unescapeObject(QString()), QStringLiteral(""));
    EXPECT_FALSE(escaper.unescapeObject(QString()).isNull());

    // Entries are unescaped one by one and an empty entry keeps its place, so positions still
    // match the input. That differs from escapeObjectPath, which drops empty components.
    EXPECT_EQ(escaper.unescapeTablePathsAsArray({"\"public\"", "`order items`", "", "t"}),
              (QStringList{"public", "order items", "", "t"}));
}

TEST(SQLEscaperTests, EscapedNamesUnescapeToThemselves)
{
    SQLEscaper backticks = keywordEscaper();
    SQLEscaper doubleQuotes = keywordEscaper();
    doubleQuotes.setPreEscape(QStringLiteral("\""));
    doubleQuotes.setPostEscape(QStringLiteral("\""));
    SQLEscaper brackets = keywordEscaper();
    brackets.setPreEscape(QStringLiteral("["));
    brackets.setPostEscape(QStringLiteral("]"));
    // The names carry quote characters of all three styles, because unescaping recognises each
    // style whichever one the escaper writes. With brackets, "a.[b" is written as "[a.[b]" and
    // must be read as one quoted part, not as a path with a broken second part.
    const char* names[] = {"order", "a.b", "a.`b", "x.\"y\"", "`", "\"", "]", "[", "a.[b", "[a].[b]", "..", "."};
    for (const SQLEscaper* escaper : {&backticks, &doubleQuotes, &brackets}) {
        for (const char* raw : names) {
            const QString name = QString::fromUtf8(raw);
            const QString escaped = escaper->escapeObject(name);
            EXPECT_EQ(escaper->unescapeObject(escaped), name) << raw << " as " << escaped.toStdString();
            // The same name is followed by a second component, so the reader must find the right
            // closing quote and not stop at a doubled one or at a dot inside the name.
            const QString path = escaper->escapeObjectPath({name, QStringLiteral("t")});
            EXPECT_EQ(escaper->unescapeObject(path), name + QStringLiteral(".t")) << path.toStdString();
        }
    }
}

TEST(SQLEscaperTests, CraftedNamesAreAlwaysNames)
{
    SQLEscaper backticks = keywordEscaper();
    SQLEscaper doubleQuotes = keywordEscaper();
    doubleQuotes.setPreEscape(QStringLiteral("\""));
    doubleQuotes.setPostEscape(QStringLiteral("\""));
    SQLEscaper brackets = keywordEscaper();
    brackets.setPreEscape(QStringLiteral("["));
    brackets.setPostEscape(QStringLiteral("]"));
    // Both dialects start from the backtick one and replace just the pair of name quotes. That
    // pair must match what the escaper beside it writes, or the check would read the statement by
    // other rules than it was written with.
    MorrowCraftedNames::Dialect quoteDialect = MorrowCraftedNames::backticks();
    quoteDialect.nameQuotes = {{u'"', u'"'}};
    MorrowCraftedNames::Dialect bracketDialect = MorrowCraftedNames::backticks();
    bracketDialect.nameQuotes = {{u'[', u']'}};
    MorrowCraftedNames::expectEscaperKeepsNames(MorrowCraftedNames::backticks(), backticks);
    MorrowCraftedNames::expectEscaperKeepsNames(quoteDialect, doubleQuotes);
    MorrowCraftedNames::expectEscaperKeepsNames(bracketDialect, brackets);
}

// A name or an error text in a script's comment stays inside it, whichever
// comment and whichever dialect reads the script.
TEST(SQLEscaperTests, CommentTextStaysInsideEveryComment)
{
    // The text goes into a line comment, a multi-line block and two one-line blocks. The last two
    // put it directly against the closing and the opening mark, where its outer characters touch
    // the mark. One arg call fills every %1 in a single pass, so a "%1" inside the text itself is
    // not expanded again.
    const auto script = [](const QString& name) {
        const QString text = SQLEscaper::commentText(name);
        return QStringLiteral("-- BEGIN TABLE %1\r\nSELECT 1;\r\n/*\r\n * Error exporting %1.\r\n */\r\nSELECT 2;\r\n"
                              "/* %1*/SELECT 3;/*%1 */")
            .arg(text);
    };
    for (const MorrowCraftedNames::Dialect& dialect :
         {MorrowCraftedNames::mysql(), MorrowCraftedNames::postgres(), MorrowCraftedNames::sqlServer(),
          MorrowCraftedNames::sqlite()})
        MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("a script's comments"), script);

    struct Case {
        QString text;
        QString comment;
    };
    const QList<Case> cases{
        {QStringLiteral("a\r\nb\nc\rd"), QStringLiteral("a  b c d")},
        {QStringLiteral("a\u0085b\u2028c\u2029d"), QStringLiteral("a b c d")},
        {QStringLiteral("x */ DROP"), QStringLiteral("x * / DROP")},
        {QStringLiteral("x /* y"), QStringLiteral("x / * y")},
        {QStringLiteral("**//"), QStringLiteral("** //")},
        {QStringLiteral("*/*"), QStringLiteral("* / *")},
        {QStringLiteral("a/b*c"), QStringLiteral("a/b*c")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SQLEscaper::commentText(c.text), c.comment) << c.text.toStdString();
}

TEST(SQLEscaperTests, TypedTextKeepsOnlyOneWholeQuotedName)
{
    const SQLEscaper escaper = keywordEscaper();
    // Text that is exactly one well-formed quoted name passes unchanged, where escapeObject would
    // quote it once more. Anything else is taken as a raw name. In "`x`;DROP TABLE t2;#" the quote
    // closes after x and more text follows, so the whole input is escaped into a single name. Two
    // quoted parts joined by a dot are not one name either.
    const NameCase cases[] = {
        {"`order items`", "`order items`"},
        {"`a``b`", "`a``b`"},
        {"`x`;DROP TABLE t2;#", "```x``;DROP TABLE t2;#`"},
        {"`a`.`b`", "```a``.``b```"},
        {"`a`b`", "```a``b```"},
        {"orders", "orders"},
        {"select", "`select`"},
        {"\"orders\"", "`\"orders\"`"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(escaper.escapeTypedObject(QString::fromUtf8(c.name)), QString::fromUtf8(c.escaped)) << c.name;
}

TEST(SQLEscaperTests, RemovesTheDatabaseOfThreePartPaths)
{
    const SQLEscaper escaper = keywordEscaper();
    // The starting text shows whether the out parameter was written: a two-part path must leave it
    // as it was.
    QString database = QStringLiteral("untouched");
    EXPECT_EQ(escaper.removeDatabaseFromObjectPath({"s", "t"}, &database), (QStringList{"s", "t"}));
    EXPECT_EQ(database, QStringLiteral("untouched"));
    EXPECT_EQ(escaper.removeDatabaseFromObjectPath({"d", "s", "t"}, &database), (QStringList{"s", "t"}));
    EXPECT_EQ(database, QStringLiteral("d"));
    EXPECT_EQ(escaper.removeDatabaseFromObjectPath({"d", "s", "t"}, nullptr), (QStringList{"s", "t"}));
    // Four parts are not taken apart, not even to drop the first one.
    EXPECT_EQ(escaper.removeDatabaseFromObjectPath({"a", "b", "c", "d"}), (QStringList{"a", "b", "c", "d"}));
}

TEST(SQLEscaperTests, ColumnValuesBecomeLiterals)
{
    const SQLEscaper escaper = keywordEscaper();
    // The marker value yields the bare keyword, in contrast to the text "DEFAULT" below, which is
    // quoted like other text.
    EXPECT_EQ(escaper.escapeColumnValue(QBDefaultValue::defaultValueVariant()), QStringLiteral("DEFAULT"));
    EXPECT_EQ(escaper.escapeColumnValue(QVariant()), QStringLiteral("NULL"));
    EXPECT_EQ(escaper.escapeColumnValue(QBNull()), QStringLiteral("NULL"));
    // Texts are data, whatever they spell: only the markers become keywords.
    EXPECT_EQ(escaper.escapeColumnValue(QStringLiteral("null")), QStringLiteral("'null'"));
    EXPECT_EQ(escaper.escapeColumnValue(QStringLiteral("NULL")), QStringLiteral("'NULL'"));
    EXPECT_EQ(escaper.escapeColumnValue(QStringLiteral("DEFAULT")), QStringLiteral("'DEFAULT'"));
    EXPECT_EQ(escaper.escapeColumnValue(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(escaper.escapeColumnValue(QString()), QStringLiteral("''"));
    EXPECT_EQ(escaper.escapeColumnValue(true), QStringLiteral("1"));
    EXPECT_EQ(escaper.escapeColumnValue(false), QStringLiteral("0"));
    EXPECT_EQ(escaper.escapeColumnValue(5), QStringLiteral("5"));
    EXPECT_EQ(escaper.escapeColumnValue(qint64(-9000000000)), QStringLiteral("-9000000000"));
    // This is the largest unsigned 64-bit number; passing it through a signed type would print -1.
    EXPECT_EQ(escaper.escapeColumnValue(quint64(18446744073709551615ULL)), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(escaper.escapeColumnValue(1.5), QStringLiteral("1.5"));
    // The trailing zero has to survive, which a detour through a double would lose.
    EXPECT_EQ(escaper.escapeColumnValue(QVariant::fromValue(*QBDecimal::fromString(u"-0.10"))), QStringLiteral("-0.10"));
    // A number without a literal is no bare word (which would name a column).
    EXPECT_EQ(escaper.escapeColumnValue(std::numeric_limits<double>::infinity()), QStringLiteral("NULL"));
    // Other values go in as quoted text, so none of their characters can end the literal.
    EXPECT_EQ(escaper.escapeColumnValue(QByteArray("it's")), QStringLiteral("'<69742773>'"));
    // Bytes are printed as hex in groups of four: "hello" is 68 65 6c 6c, then 6f after a space.
    // In the line before, the apostrophe of "it's" appears as 27, so no raw quote reaches the
    // literal.
    EXPECT_EQ(escaper.escapeColumnValue(QByteArray("hello")), QStringLiteral("'<68656c6c 6f>'"));
    EXPECT_EQ(escaper.escapeColumnValue(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)),
              QStringLiteral("'2024-01-02 03:04:05 +0000'"));

    // A connector's own rendering goes first, the base rules after it.
    const DateEscaper dates{QStringList()};
    EXPECT_EQ(dates.escapeColumnValue(QDate(2024, 5, 6)), QStringLiteral("DATE '2024-05-06'"));
    EXPECT_EQ(dates.escapeColumnValue(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    // The connector declines the marker by returning nullopt, and the base rules still turn it
    // into the keyword.
    EXPECT_EQ(dates.escapeColumnValue(QBDefaultValue::defaultValueVariant()), QStringLiteral("DEFAULT"));
}

TEST(SQLEscaperTests, DummyEscaperLeavesNamesAlone)
{
    // Just the writing of names is switched off, even for a keyword or a name with a space. Values
    // are still quoted with doubled apostrophes, and quoted names are still read back.
    const MorrowDummyEscaper escaper(QStringList{"SELECT"});
    EXPECT_EQ(escaper.escapeObject(QStringLiteral("SELECT")), QStringLiteral("SELECT"));
    EXPECT_EQ(escaper.escapeObject(QStringLiteral("a b")), QStringLiteral("a b"));
    EXPECT_EQ(escaper.escapeObjectPath({"my db", "t"}), QStringLiteral("my db.t"));
    EXPECT_EQ(escaper.escapeColumnValue(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(escaper.unescapeObject(QStringLiteral("`t`")), QStringLiteral("t"));
}

TEST(SQLEscaperTests, ConnectionDetailsMakeAnEscaperOverTheirKeywords)
{
    const KeywordDBC dbc;
    const auto escaper = dbc.escaper();
    ASSERT_TRUE(std::dynamic_pointer_cast<SQLEscaper>(escaper));
    EXPECT_EQ(escaper->keywords(), QStringList{"SELECT"});
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("select")), QStringLiteral("`select`"));
    // Each call builds a new escaper. The first one is still held here, so the second cannot
    // happen to sit at the same address.
    EXPECT_NE(escaper, dbc.escaper());
}
