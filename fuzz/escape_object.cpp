// Arbitrary names through every connector's escaper: whatever escapeObject
// writes must read back, by the dialect's own rules, as exactly one name and
// that name, alone and as a part of a path, whatever the name looks like
// (quoted already, or not). Text typed as SQL (escapeTypedObject) stays as it
// is only when it is one whole quoted name. The first byte picks the escaper
// and how the rest is read; a broken rule traps.
#include <MorrowClickHouseCore/Escaping/ClickHouseEscaper.h>
#include <MorrowMSSQLCore/Escaping/MSSQLEscaper.h>
#include <MorrowMySQLCore/Escaping/MySQLEscaper.h>
#include <MorrowOracle/Escaping/OracleEscaper.h>
#include <MorrowPostgresCore/Escaping/PostgresEscaper.h>
#include <MorrowSQLite/Escaping/SQLiteEscaper.h>
#include <MorrowSnowflakeCore/Escaping/SnowflakeEscaper.h>

#include <MorrowCore/Escaping/SQLEscaper.h>

#include "Escaping/MorrowCraftedNames.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct FuzzedDialect {
    std::shared_ptr<SQLEscaper> escaper;
    MorrowCraftedNames::Dialect rules;
    // The base escaper reads its own output back with unescapeObject.
    bool unescapes = false;
};

std::shared_ptr<SQLEscaper> fuzzedBase(const QString& open, const QString& close, const QStringList& keywords)
{
    auto escaper = std::make_shared<SQLEscaper>(keywords);
    escaper->setPreEscape(open);
    escaper->setPostEscape(close);
    return escaper;
}

const std::vector<FuzzedDialect>& fuzzedDialects()
{
    static const std::vector<FuzzedDialect> dialects = [] {
        const QStringList keywords{QStringLiteral("SELECT"), QStringLiteral("order"), QStringLiteral("Table")};
        MorrowCraftedNames::Dialect quotes = MorrowCraftedNames::backticks();
        quotes.nameQuotes = {{u'"', u'"'}};
        MorrowCraftedNames::Dialect brackets = MorrowCraftedNames::backticks();
        brackets.nameQuotes = {{u'[', u']'}};
        return std::vector<FuzzedDialect>{
            {fuzzedBase(QStringLiteral("`"), QStringLiteral("`"), keywords), MorrowCraftedNames::backticks(), true},
            {fuzzedBase(QStringLiteral("\""), QStringLiteral("\""), keywords), quotes, true},
            {fuzzedBase(QStringLiteral("["), QStringLiteral("]"), keywords), brackets, true},
            {std::make_shared<MySQLEscaper>(keywords), MorrowCraftedNames::mysql()},
            {std::make_shared<MySQLEscaper>(keywords, MySQLEscaper::Literals::NoBackslashEscapes), MorrowCraftedNames::mysql(true)},
            {std::make_shared<MySQLEscaper>(keywords, MySQLEscaper::Literals::EitherMode), MorrowCraftedNames::mysql()},
            {std::make_shared<MySQLEscaper>(keywords, MySQLEscaper::Literals::EitherMode), MorrowCraftedNames::mysql(true)},
            {std::make_shared<PostgresEscaper>(keywords), MorrowCraftedNames::postgres()},
            {std::make_shared<MSSQLEscaper>(keywords), MorrowCraftedNames::sqlServer()},
            {std::make_shared<OracleEscaper>(keywords), MorrowCraftedNames::oracle()},
            {std::make_shared<ClickHouseEscaper>(keywords), MorrowCraftedNames::clickHouse()},
            {std::make_shared<SnowflakeEscaper>(keywords), MorrowCraftedNames::snowflake()},
            {std::make_shared<SQLiteEscaper>(keywords), MorrowCraftedNames::sqlite()},
        };
    }();
    return dialects;
}

// The text read as exactly one name, or nothing.
std::optional<QString> fuzzedName(const FuzzedDialect& dialect, const QString& text)
{
    const QList<MorrowCraftedNames::Token> read = MorrowCraftedNames::tokens(dialect.rules, text);
    if (read.size() != 1 || !MorrowCraftedNames::isName(read.first()))
        return std::nullopt;
    if (read.first().kind == MorrowCraftedNames::Token::Kind::Word) {
        // A bare word is a name only when no keyword and no number.
        for (const QString& keyword : dialect.escaper->keywords())
            check(text.compare(keyword, Qt::CaseInsensitive) != 0);
        check(!text.front().isDigit());
    }
    return MorrowCraftedNames::nameValue(dialect.rules, read.first());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype count = qsizetype(size - 1);
    // Raw UTF-16 code units reach lone surrogates and every code point.
    const QString name = (flags & 0x80) ? QString(reinterpret_cast<const QChar*>(bytes), count / 2)
                                        : QString::fromUtf8(bytes, count);
    const std::vector<FuzzedDialect>& dialects = fuzzedDialects();
    const FuzzedDialect& dialect = dialects.at((flags & 0x7f) % dialects.size());
    const SQLEscaper& escaper = *dialect.escaper;

    const QString escaped = escaper.escapeObject(name);
    if (name.isEmpty()) {
        check(escaped.isEmpty() || fuzzedName(dialect, escaped) == name);
        return 0;
    }
    check(fuzzedName(dialect, escaped) == name);

    const QString path = escaper.escapeObjectPath({name, QStringLiteral("t")});
    const QList<MorrowCraftedNames::Token> parts = MorrowCraftedNames::tokens(dialect.rules, path);
    check(parts.size() == 3 && parts.at(1).text == QStringLiteral("."));
    check(MorrowCraftedNames::isName(parts.at(0)) && MorrowCraftedNames::nameValue(dialect.rules, parts.at(0)) == name);

    // Typed text passes as it is only as one whole quoted name; else it is a name.
    const QString typed = escaper.escapeTypedObject(name);
    if (typed == name && typed != escaped) {
        const QList<MorrowCraftedNames::Token> read = MorrowCraftedNames::tokens(dialect.rules, typed);
        check(read.size() == 1 && read.first().kind == MorrowCraftedNames::Token::Kind::QuotedName);
    } else {
        check(typed == escaped);
    }

    if (dialect.unescapes) {
        check(escaper.unescapeObject(escaped) == name);
        check(escaper.unescapeObject(path) == name + QStringLiteral(".t"));
        check(escaper.unescapeTablePathsAsArray({escaped}) == QStringList{name});
    }
    return 0;
}
