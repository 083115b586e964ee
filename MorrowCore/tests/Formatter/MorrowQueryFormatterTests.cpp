/*
 * Runs small scripts through MorrowQueryFormatter::prettyPrintQuery and checks the layout, the
 * letter case of keywords and names, the logged event, and the progress and cancel callback. Most
 * tests get their settings from settingsWith, where keywords and database names each carry a list
 * and a numeric action. The last test calls processStringArray directly and so shows what those
 * numbers do to a single word. Keywords and names interact: a word found in both lists follows
 * rules of its own, which two of the tests pin down.
 */
#include "LogCapture.h"

#include "Dummy/MorrowDummyDBC.h"
#include "Formatter/MorrowQueryFormatter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The actions are plain numbers: 0 leaves the word as typed, 1 makes it upper case, 2 lower case,
// and 3 gives it the spelling of the list entry. Names default to an empty list with action 0, so
// a test that passes keywords alone leaves names untouched. The connection is not set here and
// stays at the default of the settings.
MorrowQueryFormatterSettingsPointer settingsWith(const QStringList& keywords, qint32 keywordAction,
                                                 const QStringList& names = {}, qint32 namesAction = 0)
{
    auto settings = std::make_shared<MorrowQueryFormatterSettings>();
    settings->keywords = keywords;
    settings->keywordAction = keywordAction;
    settings->tablesAndColumns = names;
    settings->tablesAndColumnsAction = namesAction;
    settings->tabString = QStringLiteral("  ");
    return settings;
}

} // namespace

TEST(MorrowQueryFormatter, StatementsAreFormattedApartAndJoinedByABlankLine)
{
    // Set up before the formatting call so that the event logged during that call is captured.
    LogCapture log;
    const auto settings = settingsWith({}, 0);
    const QString result = MorrowQueryFormatter::prettyPrintQuery(QStringLiteral("select a from t;select b from u;"),
                                                                  settings);
    // Each line is cleaned of trailing blanks.
    EXPECT_EQ(result, QStringLiteral("select\n  a\nfrom\n  t;\n\nselect\n  b\nfrom\n  u;"));
    // The caller's settings keep the placeholder connection they were given.
    EXPECT_TRUE(std::dynamic_pointer_cast<MorrowDummyDBC>(settings->dbc));
    const auto events = log.events(QStringLiteral("MorrowQueryFormatter.prettyPrintQuery"));
    // Asserted, not just expected, because first() on an empty list is undefined.
    ASSERT_EQ(events.size(), 1);
    // Length counts the script passed in, not the result: each of the two statements has 16
    // characters, semicolon included.
    EXPECT_EQ(events.first().details->value(QStringLiteral("Length")).toInt(), 32);

    // Qt treats null and empty strings as equal in a comparison, so this accepts either one for a
    // null script.
    EXPECT_EQ(MorrowQueryFormatter::prettyPrintQuery(QString(), settings), QString());
}

TEST(MorrowQueryFormatter, KeywordCaseChangesOutsideCommentsAndStrings)
{
    // "select" appears four times: as a keyword, in a string, in a quoted name and in a comment.
    // Only the first may change.
    const QString result = MorrowQueryFormatter::prettyPrintQuery(
        QStringLiteral("select 'select' as \"select\" -- select\nfrom t"),
        settingsWith({QStringLiteral("SELECT"), QStringLiteral("from"), QStringLiteral("AS")}, 1));
    EXPECT_TRUE(result.startsWith(QStringLiteral("SELECT"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("'select'")));
    EXPECT_TRUE(result.contains(QStringLiteral("\"select\"")));
    EXPECT_TRUE(result.contains(QStringLiteral("-- select")));
    // The list holds "from" in lower case and the output still has "FROM": words match their entry
    // regardless of case, and action 1 decides the result, not the entry's spelling.
    EXPECT_TRUE(result.contains(QStringLiteral("FROM")));
}

TEST(MorrowQueryFormatter, NamesTakeTheDatabaseSpellingPartByPart)
{
    // With no schema in the list, "dbo" stays as typed while "customers" after the dot takes the
    // listed spelling. A dotted name is thus not looked up as one string, which would find no
    // entry here.
    const QStringList withoutSchema{QStringLiteral("Customers")};
    EXPECT_TRUE(MorrowQueryFormatter::prettyPrintQuery(QStringLiteral("select * from dbo.customers"),
                                                       settingsWith({}, 0, withoutSchema, 3))
                    .contains(QStringLiteral("dbo.Customers")));
    // Now both parts have an entry, and "DBO.customers" becomes "dbo.Customers".
    const QStringList withSchema{QStringLiteral("Customers"), QStringLiteral("dbo")};
    EXPECT_TRUE(MorrowQueryFormatter::prettyPrintQuery(QStringLiteral("select * from DBO.customers"),
                                                       settingsWith({}, 0, withSchema, 3))
                    .contains(QStringLiteral("dbo.Customers")));
}

TEST(MorrowQueryFormatter, AKeywordWithNoActionIsNotLookedUpAsAName)
{
    // "name" stands in both lists. Action 0 counts the keyword as handled although its text stays
    // the same, so the names list with its "NAME" is not consulted.
    const QString result = MorrowQueryFormatter::prettyPrintQuery(
        QStringLiteral("select name from t"),
        settingsWith({QStringLiteral("name"), QStringLiteral("select")}, 0, {QStringLiteral("NAME")}, 3));
    EXPECT_TRUE(result.contains(QStringLiteral("name"))) << result.toStdString();
    EXPECT_FALSE(result.contains(QStringLiteral("NAME")));
}

TEST(MorrowQueryFormatter, AColumnNamedLikeAKeywordKeepsItsCase)
{
    // PostgreSQL's keyword list holds NAME; Chinook's tables have a Name column.
    const QStringList keywords{QStringLiteral("FROM"), QStringLiteral("NAME"), QStringLiteral("SELECT"),
                               QStringLiteral("WHERE")};
    // "Name" and "Where" are in both lists and come out differently below: the column stays "name"
    // as typed, neither "NAME" nor "Name", while the clause word still becomes "WHERE". "Artist"
    // is a name only and takes its listed spelling.
    const QStringList names{QStringLiteral("Artist"), QStringLiteral("Name"), QStringLiteral("Where")};
    EXPECT_EQ(MorrowQueryFormatter::prettyPrintQuery(QStringLiteral("select name from artist where name = 'a'"),
                                                     settingsWith(keywords, 1, names, 3)),
              QStringLiteral("SELECT\n  name\nFROM\n  Artist\nWHERE\n  name = 'a'"));
    // Not a name of the connection: the keyword's case.
    EXPECT_EQ(MorrowQueryFormatter::prettyPrintQuery(QStringLiteral("select name from artist"),
                                                     settingsWith(keywords, 1, {QStringLiteral("Artist")}, 3)),
              QStringLiteral("SELECT\n  NAME\nFROM\n  Artist"));
}

TEST(MorrowQueryFormatter, ProgressReportsAndCancelStops)
{
    QString script;
    for (int i = 0; i < 200; ++i)
        script += QStringLiteral("select a, b from t where x = %1;\n").arg(i);
    const auto settings = settingsWith({QStringLiteral("SELECT")}, 1);
    QList<double> seen;
    // The callback gets the fraction done and returns true to go on; false cancels the run.
    settings->progress = [&seen](double fraction) {
        seen.append(fraction);
        return true;
    };
    const QString whole = MorrowQueryFormatter::prettyPrintQuery(script, settings);
    EXPECT_TRUE(whole.startsWith(QStringLiteral("SELECT\n  a,"))) << whole.left(40).toStdString();
    // At least as many reports as statements. It is an assertion because first() and last() below
    // need a list that is not empty.
    ASSERT_GE(seen.size(), 200);
    // Equal neighbours pass, so a fraction may be reported twice but must never fall back.
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend()));
    EXPECT_GE(seen.first(), 0.0);
    EXPECT_LE(seen.last(), 1.0);

    // Stopped halfway through the statements, or in the letter-case pass.
    for (const double stopAt : {0.4, 0.9}) {
        // Cancels at the first report that reaches stopAt.
        settings->progress = [stopAt](double fraction) { return fraction < stopAt; };
        // A cancelled run returns a null string, not the part finished so far. The check is isNull
        // and not isEmpty, so a caller can tell a cancel from an empty result.
        EXPECT_TRUE(MorrowQueryFormatter::prettyPrintQuery(script, settings).isNull()) << stopAt;
    }
}

TEST(MorrowQueryFormatter, WithoutSettingsNothingIsIndentedOrRecased)
{
    // Null settings are accepted. Clauses still break onto their own lines and statements are
    // still parted by a blank line, but with no tab string each line starts at the margin.
    const QString result = MorrowQueryFormatter::prettyPrintQuery(QStringLiteral("select a from t; select b from u"),
                                                                  nullptr);
    EXPECT_EQ(result, QStringLiteral("select\na\nfrom\nt;\n\nselect\nb\nfrom\nu"));
}

TEST(MorrowQueryFormatter, ProcessStringArrayActions)
{
    // "handled" is the expected return value and "text" the word afterwards. They are separate
    // because action 0 reports true without changing anything.
    struct Case {
        qint32 action;
        QString word;
        QString listEntry;
        bool handled;
        QString text;
    };
    // Action 7 stands for an unknown number: the word is found, yet the call returns false and
    // leaves it alone. The last row is refused because "ß" becomes "SS" in upper case, turning 6
    // letters into 7.
    const QList<Case> cases{
        {0, QStringLiteral("select"), QStringLiteral("SELECT"), true, QStringLiteral("select")},
        {1, QStringLiteral("select"), QStringLiteral("SELECT"), true, QStringLiteral("SELECT")},
        {2, QStringLiteral("SeLeCt"), QStringLiteral("SELECT"), true, QStringLiteral("select")},
        {3, QStringLiteral("orders"), QStringLiteral("Orders"), true, QStringLiteral("Orders")},
        {7, QStringLiteral("orders"), QStringLiteral("Orders"), false, QStringLiteral("orders")},
        {1, QStringLiteral("other"), QStringLiteral("Orders"), false, QStringLiteral("other")},
        // Upper-casing that is no plain case change is refused.
        {1, QStringLiteral("straße"), QStringLiteral("straße"), false, QStringLiteral("straße")},
    };
    for (const Case& c : cases) {
        // processStringArray rewrites the given range of this string in place, so it works on a
        // copy and the row keeps the original word.
        QString text = c.word;
        EXPECT_EQ(MorrowQueryFormatter::processStringArray({c.listEntry}, text, QBRange{0, c.word.size()}, c.word,
                                                           c.action),
                  c.handled)
            << c.word.toStdString() << " " << c.action;
        EXPECT_EQ(text, c.text) << c.word.toStdString() << " " << c.action;
    }
}
