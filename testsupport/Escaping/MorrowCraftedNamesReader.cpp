/*
 * Reads SQL text by the rules of one dialect, and supplies the dialects and the crafted names for
 * that reading. The factories fill a plain Dialect value, tokens() walks the text once from left
 * to right under its settings, and decodeName() accepts a text when that walk yields a single
 * name. Quoted text is decoded during the walk, while bare words stay as written until nameValue()
 * folds them. Nothing is kept between calls, and text that cannot be read shows up as a Broken
 * token or an empty optional.
 */
#include "Escaping/MorrowCraftedNames.h"

#include <QByteArray>

// The names and the reader, without the test framework: the fuzz target
// builds them too.
namespace MorrowCraftedNames {

namespace {

// Only ASCII letters change case: folded to upper, "naïve" becomes "NAïVE". Letters beyond ASCII
// stay as they are, so a result never depends on wider case rules.
QString craftedFold(const Dialect& dialect, const QString& word)
{
    QString folded = word;
    for (QChar& c : folded) {
        if (c.unicode() > 0x7f)
            continue;
        if (dialect.fold == Dialect::Fold::Lower)
            c = c.toLower();
        else if (dialect.fold == Dialect::Fold::Upper)
            c = c.toUpper();
    }
    return folded;
}

bool isCraftedWordCharacter(const Dialect& dialect, QChar c)
{
    if (c == u'_' || dialect.wordCharacters.contains(c))
        return true;
    // QString holds UTF-16, so a character beyond the basic plane arrives as two surrogates. Both
    // halves are accepted, which keeps such a character inside one word instead of splitting it.
    if (c.unicode() > 0x7f)
        return !dialect.asciiWords && (c.isLetterOrNumber() || c.isSurrogate());
    // Digits count at the start of a word too, so 123 reads as one Word and decodeName() returns
    // it like a name. Telling numbers from names is left to the caller.
    return c.isLetterOrNumber();
}

QChar craftedEscapedCharacter(QChar c)
{
    switch (c.unicode()) {
    case u'n':
        return u'\n';
    case u't':
        return u'\t';
    case u'r':
        return u'\r';
    case u'0':
        return QChar(0);
    case u'b':
        return u'\b';
    // An unlisted character stands for itself, which is how an escaped quote or an escaped
    // backslash yields just that character.
    default:
        return c;
    }
}

// From the opening character at `at`: the text up to the closing one, a
// doubled closing character standing for one. Sets `end` past the closing
// character; nothing when it never closes.
std::optional<QString> readCraftedQuoted(const QString& sql, qsizetype at, QChar close, bool backslashes,
                                         qsizetype* end)
{
    QString text;
    qsizetype i = at + 1;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        // The backslash is tested before the closing character, otherwise the quote in 'a\'b'
        // would end the literal. That text decodes to a'b. A backslash that is the last character
        // of the SQL has nothing to take, so it is kept as text and the read then fails as
        // unclosed.
        if (backslashes && c == u'\\' && i + 1 < sql.size()) {
            const QChar next = sql.at(i + 1);
            // MySQL keeps the backslash of \% and \_ for LIKE patterns.
            if (next == u'%' || next == u'_')
                text.append(c);
            text.append(craftedEscapedCharacter(next));
            i += 2;
            continue;
        }
        if (c == close) {
            // Only the closing character is doubled, never a differing opening one: [a]]b] gives
            // a]b, and [a[b] gives a[b.
            if (i + 1 < sql.size() && sql.at(i + 1) == close) {
                text.append(c);
                i += 2;
                continue;
            }
            *end = i + 1;
            return text;
        }
        text.append(c);
        ++i;
    }
    // `end` is left untouched here, so callers must test the result before they use it.
    return std::nullopt;
}

bool isCraftedLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

// Folding applies to bare words alone, because quotes preserve case. Other kinds return their text
// unchanged, so check isName() first where the kind is not known.
QString nameValue(const Dialect& dialect, const Token& token)
{
    return token.kind == Token::Kind::Word ? craftedFold(dialect, token.text) : token.text;
}

bool isName(const Token& token)
{
    return token.kind == Token::Kind::Word || token.kind == Token::Kind::QuotedName;
}

Dialect mysql(bool noBackslashEscapes)
{
    Dialect dialect;
    dialect.title = noBackslashEscapes ? QStringLiteral("MySQL (NO_BACKSLASH_ESCAPES)") : QStringLiteral("MySQL");
    dialect.nameQuotes = {{u'`', u'`'}};
    // Double quotes open a string here, not a name, so "orders" in double quotes reads as a String
    // token and fails any check that expects a name.
    dialect.stringQuotes = QStringLiteral("'\"");
    dialect.stringBackslashes = !noBackslashEscapes;
    dialect.hashComments = true;
    dialect.charsetIntroducers = true;
    return dialect;
}

Dialect postgres()
{
    Dialect dialect;
    dialect.title = QStringLiteral("PostgreSQL");
    dialect.nameQuotes = {{u'"', u'"'}};
    // Backslashes in plain literals stay ordinary, so '\' is a complete string. tokens() turns
    // them on for a literal prefixed with E.
    dialect.nestedComments = true;
    dialect.fold = Dialect::Fold::Lower;
    return dialect;
}

Dialect sqlServer()
{
    Dialect dialect;
    dialect.title = QStringLiteral("SQL Server");
    dialect.nameQuotes = {{u'[', u']'}, {u'"', u'"'}};
    dialect.nestedComments = true;
    // With "#" as a word character, #temp is read as one word rather than as a stray sign and a
    // word.
    dialect.wordCharacters = QStringLiteral("#$");
    return dialect;
}

Dialect oracle()
{
    Dialect dialect;
    dialect.title = QStringLiteral("Oracle");
    dialect.nameQuotes = {{u'"', u'"'}};
    dialect.fold = Dialect::Fold::Upper;
    dialect.wordCharacters = QStringLiteral("$#");
    dialect.asciiWords = true;
    // Bare words fold to upper case, so a lower-case plain name written without quotes would
    // decode to a different text than the one given.
    dialect.plainName = QStringLiteral("CRAFTTARGET");
    return dialect;
}

Dialect clickHouse()
{
    Dialect dialect;
    dialect.title = QStringLiteral("ClickHouse");
    dialect.nameQuotes = {{u'`', u'`'}, {u'"', u'"'}};
    dialect.nameBackslashes = true;
    dialect.stringBackslashes = true;
    dialect.wordCharacters = QString();
    dialect.asciiWords = true;
    return dialect;
}

Dialect snowflake()
{
    Dialect dialect;
    dialect.title = QStringLiteral("Snowflake");
    dialect.nameQuotes = {{u'"', u'"'}};
    dialect.stringBackslashes = true;
    dialect.fold = Dialect::Fold::Upper;
    dialect.asciiWords = true;
    dialect.plainName = QStringLiteral("CRAFTTARGET");
    return dialect;
}

Dialect sqlite()
{
    Dialect dialect;
    dialect.title = QStringLiteral("SQLite");
    dialect.nameQuotes = {{u'"', u'"'}, {u'`', u'`'}, {u'[', u']'}};
    return dialect;
}

Dialect backticks()
{
    Dialect dialect;
    dialect.title = QStringLiteral("backticks");
    dialect.nameQuotes = {{u'`', u'`'}};
    dialect.asciiWords = true;
    return dialect;
}

QList<QPair<QString, QString>> names()
{
    // The NUL is joined in as a QChar, so the name is five characters long and the x after the NUL
    // belongs to it.
    const QChar nul(0);
    return {
        {QStringLiteral("backtick statement"), QStringLiteral("`x`;DROP TABLE t2;#")},
        {QStringLiteral("double-quoted name"), QStringLiteral("\"orders\"")},
        {QStringLiteral("bracketed name"), QStringLiteral("[orders]")},
        {QStringLiteral("backticked name"), QStringLiteral("`orders`")},
        {QStringLiteral("double quote statement"), QStringLiteral("\"x\"; DROP TABLE t2; --")},
        {QStringLiteral("bracket statement"), QStringLiteral("[x]; DROP TABLE t2; --")},
        {QStringLiteral("quote at the end"), QStringLiteral("orders\"")},
        {QStringLiteral("backtick at the end"), QStringLiteral("orders`")},
        {QStringLiteral("bracket at the end"), QStringLiteral("orders]")},
        {QStringLiteral("quotes inside"), QStringLiteral("a\"b`c]d[e'f")},
        {QStringLiteral("doubled quotes"), QStringLiteral("a\"\"b``c]]d''e")},
        {QStringLiteral("lone quotes"), QStringLiteral("\"")},
        {QStringLiteral("lone backtick"), QStringLiteral("`")},
        {QStringLiteral("lone apostrophe"), QStringLiteral("'")},
        {QStringLiteral("string statement"), QStringLiteral("x'); DROP TABLE t2; --")},
        {QStringLiteral("line comment"), QStringLiteral("x -- comment")},
        {QStringLiteral("block comment"), QStringLiteral("x /* c */ y")},
        {QStringLiteral("comment end"), QStringLiteral("*/ x")},
        {QStringLiteral("hash comment"), QStringLiteral("# x")},
        {QStringLiteral("line breaks"), QStringLiteral("line\nbreak\r\nand -- more\rend")},
        {QStringLiteral("comment then line break"), QStringLiteral("a--\nDROP TABLE t2")},
        {QStringLiteral("comment opening"), QStringLiteral("x /* y")},
        {QStringLiteral("other line breaks"), QStringLiteral("a\u0085b\u2028c\u2029d\ve\ff")},
        {QStringLiteral("tab"), QStringLiteral("tab\tbed")},
        {QStringLiteral("argument markers"), QStringLiteral("t%1%2")},
        {QStringLiteral("NUL"), QStringLiteral("nul") + nul + QStringLiteral("x")},
        {QStringLiteral("dots"), QStringLiteral("a.b")},
        {QStringLiteral("leading and trailing dots"), QStringLiteral(".x.")},
        {QStringLiteral("backslashes"), QStringLiteral("back\\slash\\")},
        {QStringLiteral("backslash before quotes"), QStringLiteral("\\`\\\"\\]\\'")},
        {QStringLiteral("escape words"), QStringLiteral("\\n\\0\\x41")},
        {QStringLiteral("accents"), QStringLiteral("naïve Ünïcode")},
        {QStringLiteral("other scripts"), QStringLiteral("名前 Ωμέγα")},
        {QStringLiteral("beyond the basic plane"), QStringLiteral("emoji 😀")},
        {QStringLiteral("keyword"), QStringLiteral("ORDER")},
        {QStringLiteral("lower-case keyword"), QStringLiteral("select")},
        {QStringLiteral("number"), QStringLiteral("123")},
        {QStringLiteral("number with exponent"), QStringLiteral("1e5")},
        {QStringLiteral("hex number"), QStringLiteral("0x1F")},
        {QStringLiteral("spaces around"), QStringLiteral(" spaced ")},
        {QStringLiteral("mixed case"), QStringLiteral("MixedCase")},
        {QStringLiteral("parameter marks"), QStringLiteral("$1 ? :x @v %s")},
        {QStringLiteral("dollar quotes"), QStringLiteral("$$; DROP TABLE t2; $$")},
        {QStringLiteral("string prefix"), QStringLiteral("E'x'")},
    };
}

QList<Token> tokens(const Dialect& dialect, const QString& sql)
{
    QList<Token> found;
    const qsizetype length = sql.size();
    qsizetype i = 0;
    // Takes the rest of the text as one token and moves i to the end, so a Broken token is the
    // last one in the list.
    auto broken = [&](qsizetype from) {
        found.append({Token::Kind::Broken, sql.mid(from)});
        i = length;
    };
    // The order of the tests matters. Comments come first, then literals with an introducer or a
    // prefix letter, then quoted names, and bare words last, because "_" or "N" would otherwise be
    // swallowed as the start of a word. Each branch moves i forward, so the loop ends.
    while (i < length) {
        const QChar c = sql.at(i);
        // At the end of the text this is a null character, which matches none of the second
        // characters tested below.
        const QChar next = i + 1 < length ? sql.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if ((c == u'-' && next == u'-') || (dialect.hashComments && c == u'#')) {
            const qsizetype from = i + (c == u'#' ? 1 : 2);
            qsizetype end = from;
            // The line break is not consumed, and a lone carriage return ends the comment as well.
            // Unquoted, "a--\nDROP TABLE t2" gives the word a, an empty comment and three more
            // words, so a name that escapes its quotes changes the token list.
            while (end < length && !isCraftedLineBreak(sql.at(end)))
                ++end;
            found.append({Token::Kind::Comment, sql.mid(from, end - from)});
            i = end;
            continue;
        }
        if (c == u'/' && next == u'*') {
            qsizetype end = i + 2;
            int depth = 1;
            while (end + 1 < length && depth > 0) {
                if (sql.at(end) == u'*' && sql.at(end + 1) == u'/') {
                    --depth;
                    end += 2;
                } else if (dialect.nestedComments && sql.at(end) == u'/' && sql.at(end + 1) == u'*') {
                    ++depth;
                    end += 2;
                } else {
                    ++end;
                }
            }
            if (depth > 0) {
                broken(i);
                break;
            }
            found.append({Token::Kind::Comment, sql.mid(i + 2, end - i - 4)});
            i = end;
            continue;
        }
        if (dialect.charsetIntroducers && c == u'_') {
            // This looks ahead with its own index. When no literal follows, i has not moved and
            // the branches below read the text as an ordinary word beginning with "_".
            qsizetype at = i + 1;
            while (at < length && (sql.at(at).isLetterOrNumber() || sql.at(at) == u'_'))
                ++at;
            while (at < length && sql.at(at).isSpace())
                ++at;
            const bool hex = at + 1 < length && (sql.at(at) == u'X' || sql.at(at) == u'x') && sql.at(at + 1) == u'\'';
            const qsizetype quoteAt = hex ? at + 1 : at;
            if (quoteAt < length && sql.at(quoteAt) == u'\'') {
                qsizetype end = 0;
                const std::optional<QString> text =
                    readCraftedQuoted(sql, quoteAt, u'\'', !hex && dialect.stringBackslashes, &end);
                if (!text) {
                    broken(i);
                    break;
                }
                // With the introducer, _utf8mb4 X'6162' yields the text ab, so a name sent as hex
                // compares equal to the same name sent as a plain literal.
                found.append({Token::Kind::String, hex ? QString::fromUtf8(QByteArray::fromHex(text->toLatin1())) : *text});
                i = end;
                continue;
            }
        }
        // N'…', E'…', X'…' and B'…': the letter belongs to the literal.
        qsizetype quote = i;
        bool backslashes = dialect.stringBackslashes;
        // The letter counts as a prefix only directly before an apostrophe and at the start of a
        // token. In abcN'x' the word branch has already taken abcN, and a plain string follows. An
        // X'…' read here keeps its digits as text.
        if (QStringLiteral("NnEeXxBb").contains(c) && next == u'\'') {
            quote = i + 1;
            if (c == u'E' || c == u'e')
                backslashes = true;
        }
        // Without a prefix this is c itself. The closing character is the one that opened the
        // literal, so an apostrophe inside a double-quoted MySQL string is plain text.
        if (dialect.stringQuotes.contains(sql.at(quote))) {
            qsizetype end = 0;
            const std::optional<QString> text = readCraftedQuoted(sql, quote, sql.at(quote), backslashes, &end);
            if (!text) {
                broken(i);
                break;
            }
            found.append({Token::Kind::String, *text});
            i = end;
            continue;
        }
        // A continue inside the inner loop would only move on to the next quote pair, so the flag
        // carries the result out to the outer loop.
        bool quoted = false;
        for (const auto& pair : dialect.nameQuotes) {
            if (c != pair.first)
                continue;
            qsizetype end = 0;
            const std::optional<QString> text = readCraftedQuoted(sql, i, pair.second, dialect.nameBackslashes, &end);
            if (!text) {
                broken(i);
            } else {
                found.append({Token::Kind::QuotedName, *text});
                i = end;
            }
            quoted = true;
            break;
        }
        if (quoted)
            continue;
        if (isCraftedWordCharacter(dialect, c)) {
            qsizetype end = i;
            while (end < length && isCraftedWordCharacter(dialect, sql.at(end)))
                ++end;
            found.append({Token::Kind::Word, sql.mid(i, end - i)});
            i = end;
            continue;
        }
        // Every remaining character becomes a token by itself: a.b reads as a word, a dot and a
        // word, which is why an unquoted dot is not accepted as part of one name.
        found.append({Token::Kind::Other, QString(c)});
        ++i;
    }
    return found;
}

std::optional<QString> decodeName(const Dialect& dialect, const QString& text)
{
    const QList<Token> read = tokens(dialect, text);
    // Comments count as tokens, so "x -- comment" is refused, as is empty text, while whitespace
    // around a name is ignored. For PostgreSQL, Orders gives orders and "Orders" in double quotes
    // gives Orders.
    if (read.size() != 1 || !isName(read.first()))
        return std::nullopt;
    return nameValue(dialect, read.first());
}

} // namespace MorrowCraftedNames
