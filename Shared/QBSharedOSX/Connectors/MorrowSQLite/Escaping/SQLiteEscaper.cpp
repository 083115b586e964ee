#include "Escaping/SQLiteEscaper.h"

#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNull.h>


#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// What SQLite's own reader makes of a literal: its text-to-double conversion
// is not correctly rounded everywhere, so a literal is checked against it
// rather than against the C++ library's.
class SQLiteRealReader {
public:
    SQLiteRealReader()
    {
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK)
            sqlite3_prepare_v2(m_db, "SELECT CAST(?1 AS REAL)", -1, &m_statement, nullptr);
    }
    ~SQLiteRealReader()
    {
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    SQLiteRealReader(const SQLiteRealReader&) = delete;
    SQLiteRealReader& operator=(const SQLiteRealReader&) = delete;

    // Whether SQLite reads the text as exactly this double (same bits).
    bool readsAs(const std::string& text, double value)
    {
        if (!m_statement)
            return true;
        sqlite3_bind_text(m_statement, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
        const bool same = sqlite3_step(m_statement) == SQLITE_ROW
            && std::bit_cast<std::uint64_t>(sqlite3_column_double(m_statement, 0)) == std::bit_cast<std::uint64_t>(value);
        sqlite3_reset(m_statement);
        return same;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

SQLiteRealReader& realReader()
{
    thread_local SQLiteRealReader reader;
    return reader;
}

// The shortest text, or failing that a 17- or 18-digit one near the value's
// own digits, that SQLite reads back as the same double; empty if none.
std::string exactRealText(double value)
{
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, shortest.ptr);
    // "1.0", not "1", which SQLite would store as an INTEGER.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    if (realReader().readsAs(text, value))
        return text;
    for (const int precision : {16, 17}) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision);
        const std::string scientific(buffer, written.ptr);
        const std::size_t exponent = scientific.find('e');
        const bool negative = scientific.front() == '-';
        std::string digits;
        for (std::size_t i = 0; i < exponent; ++i) {
            if (scientific[i] >= '0' && scientific[i] <= '9')
                digits += scientific[i];
        }
        const std::uint64_t own = std::stoull(digits);
        for (std::uint64_t step = 1; step <= 8; ++step) {
            for (const std::uint64_t near : {own - step, own + step}) {
                const std::string nearDigits = std::to_string(near);
                if (nearDigits.size() != digits.size())
                    continue;
                const std::string candidate = (negative ? "-" : "") + nearDigits.substr(0, 1) + '.' + nearDigits.substr(1)
                    + scientific.substr(exponent);
                if (realReader().readsAs(candidate, value))
                    return candidate;
            }
        }
    }
    return {};
}

// A REAL literal SQLite reads back bit for bit. SQLite has no literal for
// infinity but reads 9e999 as one; it stores NaN as NULL. Near the ends of
// the range SQLite's reader misses some doubles by any text; those go as an
// exact product of two literals it does read (scaling by a power of two
// loses nothing).
QString realLiteral(const QVariant& number)
{
    const double value = number.toDouble();
    if (std::isnan(value))
        return QStringLiteral("NULL");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("9e999") : QStringLiteral("-9e999");
    std::string text = exactRealText(value);
    if (text.empty()) {
        const int scale = std::ilogb(value) < 0 ? 600 : -600;
        const std::string scaled = exactRealText(std::ldexp(value, scale));
        const std::string factor = exactRealText(std::ldexp(1.0, -scale));
        if (!scaled.empty() && !factor.empty()) {
            text = '(' + scaled + " * " + factor + ')';
        } else {
            char buffer[64];
            text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16).ptr);
        }
    }
    return QString::fromStdString(text);
}

QString stringLiteral(const QString& text)
{
    QString inner = text;
    inner.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

} // namespace

SQLiteEscaper::SQLiteEscaper(const QStringList& keywords) : SQLEscaper(keywords) {}

SQLiteEscaper::SQLiteEscaper()
    : SQLiteEscaper(MorrowKeywordsHelper(QStringLiteral("SQLiteKeywords"), QStringLiteral("SQLiteFunctions")).keywords())
{
}

SQLiteEscaper::~SQLiteEscaper() = default;

bool SQLiteEscaper::isPlainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

QString SQLiteEscaper::escapeObject(const QString& name) const
{
    return isBareName(name) ? name : quoted(name);
}

bool SQLiteEscaper::isBareName(const QString& name) const
{
    return isPlainName(name) && !isKeyword(name);
}

bool SQLiteEscaper::isQuotedName(const QString& text) const
{
    return isQuotedIdentifier(text, QStringLiteral("\""), QStringLiteral("\""));
}

std::optional<QString> SQLiteEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    return prepareObjectForInsertStatement(value);
}

QString SQLiteEscaper::prepareObjectForInsertStatement(const QVariant& value)
{
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    if (QBVariant::isNumber(value)) {
        const int type = value.metaType().id();
        if (type == QMetaType::Double || type == QMetaType::Float)
            return realLiteral(value);
        return QBVariant::numberText(value).value_or(QStringLiteral("NULL"));
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return stringLiteral(value.toString());
    case QMetaType::QByteArray:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    default:
        QBLog(
            QStringLiteral("Unknown class is: %1").arg(QString::fromLatin1(value.metaType().name())));
        // Its text, as a string literal, so nothing in it can end the literal early.
        return stringLiteral(value.toString());
    }
}

// The keywords SQLite takes only quoted as a column name (the others it
// reads as names where a name may stand), and the three it reads bare as
// the current date and time instead of the column.
const QStringList& SQLiteEscaper::reservedWords()
{
    static const QStringList words{
        QStringLiteral("add"), QStringLiteral("all"), QStringLiteral("alter"), QStringLiteral("and"),
        QStringLiteral("as"), QStringLiteral("autoincrement"), QStringLiteral("between"), QStringLiteral("case"),
        QStringLiteral("cast"), QStringLiteral("check"), QStringLiteral("collate"), QStringLiteral("commit"),
        QStringLiteral("constraint"), QStringLiteral("create"), QStringLiteral("current_date"), QStringLiteral("current_time"),
        QStringLiteral("current_timestamp"), QStringLiteral("default"),
        QStringLiteral("deferrable"), QStringLiteral("delete"), QStringLiteral("distinct"), QStringLiteral("drop"),
        QStringLiteral("else"), QStringLiteral("escape"), QStringLiteral("except"), QStringLiteral("exists"),
        QStringLiteral("foreign"), QStringLiteral("from"), QStringLiteral("group"), QStringLiteral("having"),
        QStringLiteral("in"), QStringLiteral("index"), QStringLiteral("insert"), QStringLiteral("intersect"),
        QStringLiteral("into"), QStringLiteral("is"), QStringLiteral("isnull"), QStringLiteral("join"),
        QStringLiteral("limit"), QStringLiteral("not"), QStringLiteral("nothing"), QStringLiteral("notnull"),
        QStringLiteral("null"), QStringLiteral("on"), QStringLiteral("or"), QStringLiteral("order"),
        QStringLiteral("primary"), QStringLiteral("raise"), QStringLiteral("references"),
        QStringLiteral("returning"), QStringLiteral("select"), QStringLiteral("set"), QStringLiteral("table"),
        QStringLiteral("then"), QStringLiteral("to"), QStringLiteral("transaction"), QStringLiteral("union"),
        QStringLiteral("unique"), QStringLiteral("update"), QStringLiteral("using"), QStringLiteral("values"),
        QStringLiteral("when"), QStringLiteral("where")};
    return words;
}
