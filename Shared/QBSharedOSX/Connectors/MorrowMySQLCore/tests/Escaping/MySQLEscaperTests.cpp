/*
 * Checks how names, values and paths become MySQL text, by comparing escaper output with exact
 * expected strings. Names go through an escaper built here from a small list of reserved words,
 * while values and string literals go through shared escapers obtained from the connection
 * details. The string literal cases run the same text through both backslash modes and through a
 * static function that appends UTF-8 to a script buffer.
 */
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Escaping/MySQLEscaper.h"

#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

// Pairs a raw name with the exact text expected back, so an unquoted result also proves that no
// needless backticks are added.
struct NameCase {
    QString name;
    QString escaped;
};

TEST(MySQLEscaper, QuotesNamesMySQLWouldReadOtherwise)
{
    // The words are given in upper case, yet both "order" and "Order" must come back quoted: the
    // match ignores case and the name keeps its own spelling.
    const MySQLEscaper escaper({QStringLiteral("ORDER"), QStringLiteral("SELECT")});
    // Input is always taken as a raw name. A backtick inside is doubled, so a`b gives `a``b`, and
    // a name that already has backticks around it is quoted again rather than passed through.
    const QList<NameCase> cases{
        {QStringLiteral("users"), QStringLiteral("users")},
        {QStringLiteral("t_1"), QStringLiteral("t_1")},
        {QStringLiteral("_x"), QStringLiteral("_x")},
        {QStringLiteral("order"), QStringLiteral("`order`")},
        {QStringLiteral("Order"), QStringLiteral("`Order`")},
        {QStringLiteral("my table"), QStringLiteral("`my table`")},
        {QStringLiteral("2024"), QStringLiteral("`2024`")},
        {QStringLiteral("-7"), QStringLiteral("`-7`")},
        // Names MySQL reads as numbers.
        {QStringLiteral("1e5"), QStringLiteral("`1e5`")},
        {QStringLiteral("0x1F"), QStringLiteral("`0x1F`")},
        {QStringLiteral("123456789012345678901234567890"), QStringLiteral("`123456789012345678901234567890`")},
        {QStringLiteral("na\u00efve"), QStringLiteral("`na\u00efve`")},
        {QStringLiteral("a`b"), QStringLiteral("`a``b`")},
        {QStringLiteral("`already`"), QStringLiteral("```already```")},
        {QString(), QString()},
    };
    for (const NameCase& item : cases)
        EXPECT_EQ(escaper.escapeObject(item.name), item.escaped) << item.name.toStdString();
    // Each part is escaped by itself before the dots are added; quoting the joined path would make
    // it a single name containing a dot.
    EXPECT_EQ(escaper.escapeObjectPath({QStringLiteral("shop"), QStringLiteral("order items")}),
              QStringLiteral("shop.`order items`"));
}

TEST(MySQLEscaper, WritesValuesAsLiteralsAndOnlyTheMarkerAsNull)
{
    const auto escaper = MySQLDatabaseConnectionDetails::sharedEscaper();
    // A backslash before the closing quote would escape that quote unless the session has
    // NO_BACKSLASH_ESCAPES on. The hex form, 65 6e 64 73 5c for "ends\", reads the same in either
    // mode. The text "NULL" stays a quoted string; QBNull gives the bare keyword.
    const QList<std::pair<QVariant, QString>> cases{
        {QStringLiteral("O'Reilly"), QStringLiteral("'O''Reilly'")},
        {QStringLiteral("ends\\"), QStringLiteral("_utf8mb4 X'656e64735c'")},
        {QStringLiteral("NULL"), QStringLiteral("'NULL'")},
        {QStringLiteral("null"), QStringLiteral("'null'")},
        {QBNull(), QStringLiteral("NULL")},
        {QByteArray("\x00\xff", 2), QStringLiteral("0x00ff")},
        {QByteArray(), QStringLiteral("0x")},
        {qint64(42), QStringLiteral("42")},
    };
    for (const auto& [value, literal] : cases)
        EXPECT_EQ(escaper->escapeColumnValue(value), literal) << literal.toStdString();
}

// A carriage return and a NUL are escapes with backslashes (the mariadb
// client drops the one of a CR LF and refuses the other), doubled or kept
// without; the UTF-8 form writes the same literal.
TEST(MySQLEscaper, WritesCarriageReturnsAndNulsAsEscapesWithBackslashes)
{
    const auto escapes = MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes);
    const auto plain = MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::NoBackslashEscapes);
    struct Case {
        QString text;
        QString withEscapes;
        QString without;
    };
    // The UTF-16 strings carry explicit lengths, 7 units raw and 9 with the quotes, because a
    // length found by scanning would stop at the embedded NUL. Only the carriage return of a CR LF
    // is escaped; the line feed stays raw in both modes.
    const QList<Case> cases{
        {QStringLiteral("a\r\nb"), QStringLiteral("'a\\r\nb'"), QStringLiteral("'a\r\nb'")},
        {QString::fromUtf16(u"nul\0end", 7), QStringLiteral("'nul\\0end'"), QString::fromUtf16(u"'nul\0end'", 9)},
        {QStringLiteral("it's C:\\dir\\"), QStringLiteral("'it''s C:\\\\dir\\\\'"), QStringLiteral("'it''s C:\\dir\\'")},
        {QStringLiteral("\u00fcn\u00ef \U0001F600 \\r"), QStringLiteral("'\u00fcn\u00ef \U0001F600 \\\\r'"),
         QStringLiteral("'\u00fcn\u00ef \U0001F600 \\r'")},
        {QString(), QStringLiteral("''"), QStringLiteral("''")},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(escapes->escapeStringLiteral(item.text), item.withEscapes) << item.withEscapes.toStdString();
        EXPECT_EQ(plain->escapeStringLiteral(item.text), item.without) << item.without.toStdString();
        const QByteArray utf8 = item.text.toUtf8();
        // Starts non-empty to show that the literal is appended: if the buffer were overwritten,
        // substr(1) would cut off the opening quote and the comparison would fail.
        std::string script("(");
        MySQLEscaper::appendBackslashLiteral(script, utf8.constData(), utf8.size());
        EXPECT_EQ(script.substr(1), item.withEscapes.toStdString());
    }
}

TEST(MySQLEscaper, RemovesTheDatabaseFromPaths)
{
    const MySQLEscaper escaper({});
    const QStringList two{QStringLiteral("db"), QStringLiteral("t")};
    const QStringList three{QStringLiteral("db"), QStringLiteral("s"), QStringLiteral("t")};
    // Without an output pointer, a two-part path loses its first part and a three-part path is
    // kept whole.
    EXPECT_EQ(escaper.removeDatabaseFromObjectPath(two), QStringList{QStringLiteral("t")});
    EXPECT_EQ(escaper.removeDatabaseFromObjectPath(three), three);
    QString database = QStringLiteral("before");
    // With an output pointer the rule turns round: three parts give up the first, which is stored
    // in the pointer, and two parts stay as they are.
    EXPECT_EQ(escaper.removeDatabaseFromObjectPath(three, &database), three.mid(1));
    EXPECT_EQ(database, QStringLiteral("db"));
    EXPECT_EQ(escaper.removeDatabaseFromObjectPath(two, &database), two);
    // The variable still held "db" from the call before, so this shows that a path without a
    // database clears it instead of leaving a stale name.
    EXPECT_TRUE(database.isNull());
}

} // namespace
