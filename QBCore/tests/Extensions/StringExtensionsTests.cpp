/*
 * Checks text helpers for trimming, word lookup, number and version reading, durations, file
 * names, hashes, email addresses and regular expressions. Most tests run a table of input and
 * expected output through one function and name the failing row in the message. Much of the table
 * content is there for the edges: null against empty text, carets and ranges outside the text, and
 * input that cannot be decoded. Tests that read the log install a sink first and remove it before
 * they end.
 */
#include "Extensions/DataMD5.h"
#include "Extensions/MutableStringQBCore.h"
#include "Extensions/RegularExpressionQBHelper.h"
#include "Extensions/StringCharacterCounting.h"
#include "Extensions/StringCompareToVersion.h"
#include "Extensions/StringCurrentWord.h"
#include "Extensions/StringEmailValidation.h"
#include "Extensions/StringIsNumber.h"
#include "Extensions/StringMD5.h"
#include "Extensions/StringOrNil.h"
#include "Extensions/StringTrimmingAdditions.h"
#include "Extensions/StringVeltrane.h"
#include "Extensions/StringVisibleControls.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBSystemLog.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(StringTrimmingAdditionsTest, TrimsEitherEndAndKeepsAllSetTexts)
{
    const QBString::CharacterSet blank = [](char16_t c) { return c == u' ' || c == u'\n'; };
    EXPECT_EQ(QBString::stringByTrimmingLeadingCharactersInSet(QStringLiteral(" \n ab "), blank), QStringLiteral("ab "));
    EXPECT_EQ(QBString::stringByTrimmingTrailingCharactersInSet(QStringLiteral(" ab \n"), blank), QStringLiteral(" ab"));
    // Nothing outside the set: the text comes back as it was.
    EXPECT_EQ(QBString::stringByTrimmingLeadingCharactersInSet(QStringLiteral("  "), blank), QStringLiteral("  "));
    EXPECT_EQ(QBString::stringByTrimmingTrailingCharactersInSet(QStringLiteral("  "), blank), QStringLiteral("  "));
    // Every semicolon at the end goes, not just the last one, while the one inside the text stays.
    EXPECT_EQ(QBString::stringByTrimmingTrailingCharacter(QStringLiteral("a;b;;"), ';'), QStringLiteral("a;b"));
}

TEST(StringTrimmingAdditionsTest, LineBreaksGoFromBothEndsOnly)
{
    // Only line breaks are taken off, so the tab and the blanks at the ends survive. Text made of
    // nothing but breaks becomes empty, unlike the set-based trimming above, which gives such text
    // back unchanged.
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"\r\n\tSELECT 1;\n\r\n", "\tSELECT 1;"},
        {"a\r\nb", "a\r\nb"},
        {" a \n", " a "},
        {"\r\n\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBString::stringByTrimmingLineBreaks(QString::fromLatin1(c.text)), QString::fromLatin1(c.trimmed))
            << c.text;
    for (const char16_t c : {u'\n', u'\v', u'\f', u'\r', char16_t(0x85), char16_t(0x2028), char16_t(0x2029)})
        EXPECT_TRUE(QBString::isLineBreak(c)) << int(c);
    // U+2027 sits directly below the line separator U+2028 and guards against a range check that
    // starts one too low.
    for (const char16_t c : {u' ', u'\t', u'a', char16_t(0x2027)})
        EXPECT_FALSE(QBString::isLineBreak(c)) << int(c);
    // Only a null string becomes <nil>. Empty text that is not null stays empty, and it compares
    // equal to QString().
    EXPECT_EQ(QBString::orNil(QString()), QStringLiteral("<nil>"));
    EXPECT_EQ(QBString::orNil(QStringLiteral("")), QString());
}

// One line shows all of a text: every break drawn (a CR LF as one), other
// control characters as their pictures, the tab and everything else kept.
TEST(StringVisibleControlsTest, EveryBreakAndControlIsDrawnOnTheOneLine)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("plain é name.sql"), QStringLiteral("plain é name.sql")},
        {QStringLiteral("a\nb"), QStringLiteral("a\u21B5b")},
        {QStringLiteral("a\r\nb\rc\n"), QStringLiteral("a\u21B5b\u21B5c\u21B5")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a\u21B5\u21B5b")},
        {QStringLiteral("a\u2028b\u2029c\u0085d"), QStringLiteral("a\u21B5b\u21B5c\u21B5d")},
        {QString(QChar(0)) + QStringLiteral("x\ty\x7F\x1B"), QStringLiteral("\u2400x\ty\u2421\u241B")},
        {QString(), QString()},
    };
    // Control characters map to U+2400 plus their code, so ESC, 0x1B, becomes U+241B. DEL lies
    // outside that run and has its own picture, U+2421. The tab is the exception that is kept.
    for (const auto& c : cases)
        EXPECT_EQ(QBString::withVisibleControls(c.text), c.shown) << qPrintable(c.text);
}

TEST(StringCurrentWordTest, FindsTheWordAtTheCaret)
{
    struct Case {
        const char* text;
        // The caret lies between characters: 6 in the first row is just behind SELECT and still
        // finds it.
        qint64 position;
        // When set, dots join the parts of a name. In x = s.t.col + 1 the caret at 9 gives col at
        // {8, 3} without it and s.t.col at {4, 7} with it.
        bool extend;
        const char* word;
        QBRange range;
    };
    const Case cases[] = {
        {"SELECT name FROM", 6, false, "SELECT", {0, 6}},
        {"SELECT name FROM", 9, false, "name", {7, 4}},
        {"SELECT name FROM", 16, false, "FROM", {12, 4}},
        {"a(  )b", 3, false, "", {3, 0}},
        {"x = s.t.col + 1", 9, false, "col", {8, 3}},
        {"x = s.t.col + 1", 9, true, "s.t.col", {4, 7}},
        {"x = s.t.col + 1", 5, true, "s.t.col", {4, 7}},
        {"schema.table", 0, true, "schema.table", {0, 12}},
        {" word", 0, false, "", {QBNotFound, QBNotFound}},
        {"word", 5, false, "", {QBNotFound, QBNotFound}},
        {"word", QBNotFound, false, "", {QBNotFound, QBNotFound}},
    };
    for (const Case& c : cases) {
        // An empty word comes with one of two ranges: zero length at the caret, such as {3, 0}, or
        // QBNotFound in both fields, as for a caret past the end. A caller that needs the place
        // has to check the range and not just the word.
        QBRange range;
        EXPECT_EQ(QBString::wordFromPosition(QString::fromUtf8(c.text), c.position, c.extend, &range),
                  QString::fromUtf8(c.word))
            << c.text << " @" << c.position;
        EXPECT_EQ(range, c.range) << c.text << " @" << c.position;
    }
}

TEST(StringIsNumberTest, TellsIntegersAndNumbers)
{
    EXPECT_FALSE(QBString::isInteger(QString()));
    EXPECT_TRUE(QBString::isInteger(QStringLiteral("0123")));
    // These are Arabic-Indic digits. isInteger takes any such decimal digit, while isNumber below
    // refuses one of the same kind. Neither takes a sign.
    EXPECT_TRUE(QBString::isInteger(QStringLiteral("\u0663\u0664")));
    EXPECT_FALSE(QBString::isInteger(QStringLiteral("-1")));

    // A number starts with a digit and may hold one dot, which can also come last; a leading dot,
    // an exponent or a blank is refused.
    for (const char* yes : {"5.", "0.5", "12"})
        EXPECT_TRUE(QBString::isNumber(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", ".5", "1.2.3", "-1", "1e5", " 1", "\u0663"})
        EXPECT_FALSE(QBString::isNumber(QString::fromUtf8(no))) << no;
}

TEST(StringCharacterCountingTest, CountsAndFindsWithinRanges)
{
    const QString text = QStringLiteral("a,b,c");
    EXPECT_EQ(QBString::instancesOfCharacter(text, u','), 2);
    // A range that runs past the text is cut to it: from index 2 on there is b,c with one comma.
    EXPECT_EQ(QBString::instancesOfCharacter(text, u',', QBMakeRange(2, 100)), 1);
    // The result counts from the start of the range. The second comma is at index 3 of the text,
    // which is 2 from the range start at 1; the next line searches the whole text and gets 3.
    EXPECT_EQ(QBString::findNth(text, 2, u',', QBMakeRange(1, 4)), 2);
    EXPECT_EQ(QBString::findNth(text, 2, u','), 3);
    EXPECT_EQ(QBString::findNth(text, 3, u','), QBNotFound);
    // Occurrences are counted from 1, so asking for number 0 finds nothing.
    EXPECT_EQ(QBString::findNth(text, 0, u','), QBNotFound);
    EXPECT_EQ(QBString::findNth(text, 1, u',', QBMakeRange(1, 0)), QBNotFound);
}

TEST(StringCompareToVersionTest, ComparesPartByPart)
{
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // Parts compare as numbers, so 10 beats 9, and a missing part counts as 0. Letters do not
    // decide: 10.0b2 equals 10.0b1, and x reads as 0. A negative part is kept, which puts 1.-1
    // below 1.
    const Case cases[] = {{"1.10", "1.9", 1}, {"2.0", "2", 0}, {"1.2", "1.2.0", 0}, {"1.2", "1.3", -1},
                          {"10.0b2", "10.0b1", 0}, {"x", "0", 0}, {"3", "3", 0}, {"1.-1", "1", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(QBString::compareToVersion(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.result) << c.a << " " << c.b;
    EXPECT_TRUE(QBString::isOlderThanVersion(QStringLiteral("1.9"), QStringLiteral("1.10")));
    EXPECT_TRUE(QBString::isEqualOrNewerThanVersion(QStringLiteral("2"), QStringLiteral("2.0")));
    EXPECT_FALSE(QBString::isEqualOrOlderThanVersion(QStringLiteral("2.1"), QStringLiteral("2.0")));
}

TEST(StringVeltraneTest, WritesDurations)
{
    struct Case {
        double seconds;
        bool milliseconds;
        const char* text;
    };
    // Up to 60 the answer stays in seconds; larger parts appear from 61 on. Singular forms such as
    // 1 minute appear only below a day and without the milliseconds flag. 90061 is 86400 + 3600 +
    // 60 + 1, one of each unit. With the flag, short durations are rounded to three decimals, so
    // 2.9999999 gives 3.000; without it, 2.5 is cut to 2. The sign is dropped.
    const Case cases[] = {
        {60, false, "60 seconds"},
        {61, true, "1 minutes, 1 seconds"},
        {3600, false, "1 hour, 0 minutes, 0 seconds"},
        {7322, false, "2 hours, 2 minutes, 2 seconds"},
        {3661, false, "1 hour, 1 minute, 1 second"},
        {90061, false, "1 days, 1 hours, 1 minutes, 1 seconds"},
        {2.5, true, "2.500 seconds"},
        {-2.5, true, "2.500 seconds"},
        {2.9999999, true, "3.000 seconds"},
        {2.5, false, "2 seconds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QBString::stringFromSeconds(c.seconds, c.milliseconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(StringVeltraneTest, CountsWhitespaceAndReadsCharactersSafely)
{
    EXPECT_EQ(QBString::countWhitespaceAtBeginningOfString(QStringLiteral(" \t\r\nx \n")), 4);
    EXPECT_EQ(QBString::countWhitespaceAtEndOfString(QStringLiteral(" \t\r\nx \n")), 2);
    // A vertical tab does not count as whitespace here, unlike blank, tab, CR and LF.
    EXPECT_EQ(QBString::countWhitespaceAtEndOfString(QStringLiteral("\v")), 0);

    QStringList logged;
    QBSetBeingUnitTested(true);
    QBSystemLog::setSink([&logged](const QString& line) { logged << line; });
    EXPECT_EQ(QBString::safeCharacterAtIndex(QStringLiteral("ab"), 1, QStringLiteral("here")), u'b');
    // An index equal to the length is already outside: the result is 0 and one line is logged,
    // with the caller's text in it. The valid read above logs nothing.
    EXPECT_EQ(QBString::safeCharacterAtIndex(QStringLiteral("ab"), 2, QStringLiteral("here")), 0);
    QBSystemLog::setSink({});
    QBSetBeingUnitTested(false);
    EXPECT_EQ(logged, QStringList{QStringLiteral("safeCharacterAtIndex outside of range (2 length: 2). Called from here")});
}

TEST(StringVeltraneTest, FileNameEscapingNeverLeavesTheFolder)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // The percent sign is escaped as well, or a text that already holds %25 could not be told from
    // an escaped one. The names . and .. mean folders, so their dots are escaped; three dots, or
    // dots followed by more text, are an ordinary name and stay.
    const Case cases[] = {
        {"a:b/c", "a%3Ab%2Fc"}, {"100%", "100%25"}, {".", "%2E"}, {"..", "%2E%2E"}, {"../x", "..%2Fx"},
        {"...", "..."}, {"\u00e9t\u00e9", "\u00e9t\u00e9"},
    };
    for (const Case& c : cases) {
        const QString escaped = QBString::escapeForFileName(QString::fromUtf8(c.text));
        EXPECT_EQ(escaped, QString::fromUtf8(c.escaped)) << c.text;
        EXPECT_FALSE(escaped.contains(u'/'));
        EXPECT_EQ(QBString::unescapeForFileName(escaped), QString::fromUtf8(c.text)) << c.text;
    }
    // Lower-case hex digits are accepted, and the bytes are put together before they are read as
    // UTF-8, so two escapes can form one character.
    EXPECT_EQ(QBString::unescapeForFileName(QStringLiteral("%c3%a9")), QStringLiteral("\u00e9"));
    // The first three are broken escapes. The last is well formed, but its byte is not valid
    // UTF-8; it gives no value either.
    for (const char* malformed : {"%", "%4", "%zz", "%ff"})
        EXPECT_FALSE(QBString::unescapeForFileName(QString::fromUtf8(malformed))) << malformed;
}

TEST(StringVeltraneTest, DecodesBase64Text)
{
    EXPECT_EQ(QBString::decodeBase64String(QStringLiteral("w6l0w6k=")), QStringLiteral("\u00e9t\u00e9"));
    EXPECT_FALSE(QBString::decodeBase64String(QStringLiteral("/w==")));  // 0xFF is no UTF-8
    // Characters outside the Base64 alphabet make the whole result empty instead of being skipped.
    EXPECT_FALSE(QBString::decodeBase64String(QStringLiteral("!!")));
}

TEST(MD5Test, StringAndDataFormsKeepTheirCase)
{
    // The string form writes upper-case digits and the data form lower-case ones, so the two
    // results must not be compared directly.
    EXPECT_EQ(QBString::MD5String(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // The string form stops at the first NUL, so this hashes the same as abc alone.
    EXPECT_EQ(QBString::MD5String(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")),
              QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(QBData::MD5String(QByteArray("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(QBData::MD5String(QByteArray()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(StringEmailValidationTest, AcceptsRfc5322Addresses)
{
    // Quotes allow what is otherwise refused before the @, such as two dots in a row or an escaped
    // blank. An address in square brackets can replace the domain name.
    for (const char* yes : {"a@b.co", "First.Last+tag@Example.COM", "\"john..doe\"@x.org", "\"a\\ b\"@x.org", "u@[192.168.0.1]",
                            "o'brien@mail.example.ie"})
        EXPECT_TRUE(QBString::isValidEmail(QString::fromUtf8(yes))) << yes;
    // The domain needs a dot and no part of it may start with a hyphen, a bare local part may not
    // end in a dot, and each number in brackets goes up to 255. Blanks around the address are not
    // trimmed away.
    for (const char* no : {"", "plain", "a@b", "a@@b.com", "a@b.com ", "a.@b.com", "u@[256.1.1.1]", "a@-b.com"})
        EXPECT_FALSE(QBString::isValidEmail(QString::fromUtf8(no))) << no;
}

TEST(MutableStringQBCoreTest, RemovesBlanksAtLineEnds)
{
    struct Case {
        const char* text;
        const char* trailingRemoved;
        const char* leadingRemoved;
    };
    // Only blanks and tabs are removed; line ends, CR LF included, stay as they are. The last line
    // is handled even without a break after it.
    const Case cases[] = {
        {"word  \n", "word\n", "word  \n"},
        {" \ta b \t\r\n  c\t", " \ta b\r\n  c", "a b \t\r\nc\t"},
        {"  ", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        QString trailing = QString::fromUtf8(c.text);
        QBMutableString::removeWhitespaceFromEndOfLines(trailing);
        EXPECT_EQ(trailing, QString::fromUtf8(c.trailingRemoved)) << c.text;
        // The functions change the string in place, so the second one needs a fresh copy of the
        // text.
        QString leading = QString::fromUtf8(c.text);
        QBMutableString::removeWhitespaceFromBeginningOfLines(leading);
        EXPECT_EQ(leading, QString::fromUtf8(c.leadingRemoved)) << c.text;
    }
}

TEST(RegularExpressionQBHelperTest, ReturnsOneCaptureOfTheFirstMatch)
{
    // For 12-ab the optional second group matches nothing, so asking for it gives no value rather
    // than empty text. Index 0 is the whole match, and the later match 34-xy is never looked at.
    const QRegularExpression expression(QStringLiteral("(\\d+)-(x)?(\\w+)"));
    const QString text = QStringLiteral("id 12-ab and 34-xy");
    EXPECT_EQ(QBRegularExpression::stringAtMatchIndex(expression, 0, text), QStringLiteral("12-ab"));
    EXPECT_EQ(QBRegularExpression::stringAtMatchIndex(expression, 1, text), QStringLiteral("12"));
    EXPECT_FALSE(QBRegularExpression::stringAtMatchIndex(expression, 2, text));  // did not take part
    // The expression has three groups, so index 4 is out of range and gives no value.
    EXPECT_FALSE(QBRegularExpression::stringAtMatchIndex(expression, 4, text));
    EXPECT_FALSE(QBRegularExpression::stringAtMatchIndex(expression, 0, QStringLiteral("none")));
    EXPECT_FALSE(QBRegularExpression::stringAtMatchIndex(expression, 0, QString()));
}
