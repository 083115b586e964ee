/*
 * Turns names and values into SQL text and reads quoted names back. A name is wrapped in the pre
 * and post marks only when it cannot stand bare, and a path is its escaped names joined with dots.
 * Unescaping knows double quotes, backticks and square brackets whatever marks are set: it first
 * tries a strict reading of the whole path, then peels off single components. Values pass through
 * a fixed order of tests: marker values, the class's own forms, numbers, and finally quoted text.
 */
#include "SQLEscaper.h"

#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBNull.h>
#include "Schema/QBDefaultValue.h"

#include <QDateTime>

#include <cstddef>
#include <optional>
#include <typeinfo>

namespace {

// The escaper's own value forms, when its class adopts them. A script export
// asks for every value it writes, so the cross-cast is made once per class
// and thread: where the protocol lies within the object depends only on the
// object's class.
const MorrowSpecializedEscapingProtocol* specializedEscaping(const SQLEscaper* escaper)
{
    thread_local const std::type_info* lastClass = nullptr;
    thread_local std::ptrdiff_t lastOffset = -1;
    const std::type_info* objectClass = &typeid(*escaper);
    // Comparing addresses is enough: should one class have two type_info objects, the only cost is
    // another cast. The first call on a thread always takes this branch, as lastClass is still
    // null.
    if (objectClass != lastClass) {
        const auto* special = dynamic_cast<const MorrowSpecializedEscapingProtocol*>(escaper);
        lastClass = objectClass;
        // An offset of -1 records that the class lacks the protocol, so a failed cast is not
        // repeated either.
        lastOffset = special ? reinterpret_cast<const char*>(special) - reinterpret_cast<const char*>(escaper) : -1;
        return special;
    }
    if (lastOffset < 0)
        return nullptr;
    return reinterpret_cast<const MorrowSpecializedEscapingProtocol*>(reinterpret_cast<const char*>(escaper) + lastOffset);
}

struct QuotePair {
    QChar open;
    QChar close;
};

// In the order the unescaping tries them.
constexpr QuotePair quotePairs[] = {{u'"', u'"'}, {u'`', u'`'}, {u'[', u']'}};

bool isQuoteCharacter(QChar c)
{
    return c == u'"' || c == u'`' || c == u'[' || c == u']';
}

// Never a null string: null is how unescaping says "no name".
QString nonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// A dotted text whose every component is either quoted with one of the pairs
// (closing characters inside doubled) or bare without any quote character.
// Answers the components unquoted and joined with ".", or nothing when the text
// has no such reading or nothing in it is quoted.
std::optional<QString> readQuotedPath(const QString& text)
{
    // Each round reads one component and then needs either the end or a dot. For example, "a""b".c
    // gives the parts a"b and c, answered as a"b.c, while "a"b fails because a letter follows the
    // closing quote. A dot at the very end adds an empty last component.
    QStringList parts;
    bool anyQuoted = false;
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (true) {
        const QuotePair* pair = nullptr;
        if (i < length) {
            for (const QuotePair& candidate : quotePairs) {
                if (text.at(i) == candidate.open)
                    pair = &candidate;
            }
        }
        if (pair) {
            QString part;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < length) {
                const QChar c = text.at(j);
                if (c == pair->close) {
                    // A doubled closing character stands for one of itself, so both are skipped
                    // and the component goes on.
                    if (j + 1 < length && text.at(j + 1) == pair->close) {
                        part.append(c);
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                part.append(c);
                ++j;
            }
            if (!closed)
                return std::nullopt;
            anyQuoted = true;
            parts.append(part);
            i = j + 1;
        } else {
            qsizetype j = i;
            while (j < length && text.at(j) != u'.') {
                if (isQuoteCharacter(text.at(j)))
                    return std::nullopt;
                ++j;
            }
            parts.append(text.mid(i, j - i));
            i = j;
        }
        if (i == length)
            break;
        if (text.at(i) != u'.')
            return std::nullopt;
        ++i;
    }
    // An entirely bare path such as a.b is left to the caller, which has nothing to take off.
    if (!anyQuoted)
        return std::nullopt;
    return parts.join(u'.');
}

// "<68656c6c 6f>": bytes as hexadecimal, in groups of four.
QString describeBytes(const QByteArray& bytes)
{
    QString text = QStringLiteral("<");
    const QByteArray hex = bytes.toHex();
    // Eight hexadecimal digits are four bytes; no bytes at all give "<>".
    for (qsizetype i = 0; i < hex.size(); i += 8) {
        if (i > 0)
            text.append(u' ');
        text.append(QString::fromLatin1(hex.mid(i, 8)));
    }
    text.append(u'>');
    return text;
}

QString describeValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return describeBytes(value.toByteArray());
    case QMetaType::QDateTime:
        // The conversion to UTC comes first because the format's "+0000" is fixed text and would
        // be untrue for a local time. Fractions of a second are dropped.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    default:
        break;
    }
    if (value.canConvert<QString>())
        return value.toString();
    // A value with no text form is shown as its type's name.
    return QString::fromLatin1(value.typeName());
}

} // namespace

SQLEscaper::SQLEscaper(const QStringList& keywords)
    : m_preEscape(QStringLiteral("`"))
    , m_postEscape(QStringLiteral("`"))
{
    for (const QString& keyword : keywords) {
        // The list keeps spellings that differ in case, in the order given; the folded set is what
        // isKeyword searches, so lookups ignore case.
        if (!m_keywords.contains(keyword))
            m_keywords.append(keyword);
        m_foldedKeywords.insert(keyword.toCaseFolded());
    }
}

SQLEscaper::~SQLEscaper() = default;

QString SQLEscaper::preEscape() const
{
    return m_preEscape;
}

void SQLEscaper::setPreEscape(const QString& value)
{
    m_preEscape = value;
}

QString SQLEscaper::postEscape() const
{
    return m_postEscape;
}

void SQLEscaper::setPostEscape(const QString& value)
{
    m_postEscape = value;
}

QStringList SQLEscaper::keywords() const
{
    return m_keywords;
}

QString SQLEscaper::escapeObjectPath(const QStringList& parts) const
{
    QStringList escaped;
    for (const QString& part : parts) {
        // Empty components vanish instead of leaving stray dots: {"db", "", "t"} gives db.t.
        const QString name = escapeObject(part);
        if (!name.isEmpty())
            escaped.append(name);
    }
    return nonNull(escaped.join(u'.'));
}

QString SQLEscaper::escapeObject(const QString& name) const
{
    if (name.isEmpty())
        return nonNull(name);
    return isBareName(name) ? name : quoteName(name);
}

QString SQLEscaper::escapeObjectWhereNeeded(const QString& name) const
{
    // Without a separate escaper the answer is the receiver's own; setting a null one goes back to
    // that.
    return m_whereNeeded ? m_whereNeeded->escapeObject(name) : escapeObject(name);
}

void SQLEscaper::setWhereNeededEscaper(std::shared_ptr<const SQLEscaper> escaper)
{
    m_whereNeeded = std::move(escaper);
}

QString SQLEscaper::escapeTypedObject(const QString& text) const
{
    // Text the user already quoted with the current marks is kept, so it is not quoted twice. With
    // backtick marks, `a b` stays as it is, but [a b] becomes `[a b]`.
    return isQuotedName(text) ? text : escapeObject(text);
}

bool SQLEscaper::isBareName(const QString& name) const
{
    // The empty test must come first, because front() needs a character, and hasSpecialCharacters
    // finds nothing wrong with an empty name.
    if (name.isEmpty() || (name.front() >= u'0' && name.front() <= u'9'))
        return false;
    return !hasSpecialCharacters(name) && !isKeyword(name);
}

bool SQLEscaper::isQuotedName(const QString& text) const
{
    return isQuotedIdentifier(text, preEscape(), postEscape());
}

bool SQLEscaper::isKeyword(const QString& name) const
{
    return m_foldedKeywords.contains(name.toCaseFolded());
}

QString SQLEscaper::quoteName(const QString& name) const
{
    const QString close = postEscape();
    QString quoted = name;
    // Only the closing mark can end the name, so only it is doubled: with backticks a`b becomes
    // `a``b`, and with brackets a[b] becomes [a[b]]].
    if (!close.isEmpty())
        quoted.replace(close, close + close);
    return preEscape() + quoted + close;
}

bool SQLEscaper::isQuotedIdentifier(const QString& name, const QString& open, const QString& close)
{
    // The length test stops one character from serving as both the opening and the closing mark.
    if (open.isEmpty() || close.isEmpty() || name.size() < open.size() + close.size())
        return false;
    if (!name.startsWith(open) || !name.endsWith(close))
        return false;
    const QString inner = name.mid(open.size(), name.size() - open.size() - close.size());
    // Every closing mark inside must be doubled, otherwise the name ends early. `a``b` passes,
    // while `a`.`b` does not, as its second backtick is followed by a dot; a path is thus not
    // mistaken for one name.
    qsizetype from = 0;
    while (true) {
        const qsizetype found = inner.indexOf(close, from);
        if (found < 0)
            return true;
        if (QStringView(inner).mid(found + close.size()).startsWith(close))
            from = found + 2 * close.size();
        else
            return false;
    }
}

QString SQLEscaper::commentText(const QString& text)
{
    QString written;
    written.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0:
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case 0x85:
        case 0x2028:
        case 0x2029:
            // Line breaks become spaces so that the text cannot run out of a comment that ends
            // with its line. The continue skips the append below.
            written += u' ';
            continue;
        case u'*':
        case u'/':
            // Neither "*/" (the end of a block comment) nor "/*" (a nested
            // one, which PostgreSQL and SQL Server count) comes out.
            if (!written.isEmpty() && written.back() != c && (written.back() == u'*' || written.back() == u'/'))
                written += u' ';
            break;
        default:
            break;
        }
        written += c;
    }
    return written;
}

bool SQLEscaper::isInteger(const QString& name)
{
    qsizetype start = (name.startsWith(u'+') || name.startsWith(u'-')) ? 1 : 0;
    // Neither an empty text nor a sign alone is a number.
    if (name.size() == start)
        return false;
    for (qsizetype i = start; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c < u'0' || c > u'9')
            return false;
    }
    // Digits that overflow 64 bits still read as a number in SQL, so they are
    // treated as one.
    return true;
}

bool SQLEscaper::hasSpecialCharacters(const QString& name)
{
    for (const QChar c : name) {
        // Letters and digits outside ASCII count as special, so a name such as é gets quoted.
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                           || c == u'_';
        if (!plain)
            return true;
    }
    return false;
}

QStringList SQLEscaper::unescapeTablePathsAsArray(const QStringList& paths) const
{
    QStringList names;
    for (const QString& path : paths) {
        const QString name = unescapeObject(path);
        // Only null drops out; an empty name keeps its place in the list.
        if (!name.isNull())
            names.append(name);
    }
    return names;
}

QString SQLEscaper::unescapeObject(const QString& name) const
{
    QString text = nonNull(name);
    // Three characters are the least that can hold a quoted name of one character.
    if (text.size() >= 3) {
        if (const std::optional<QString> path = readQuotedPath(text))
            return nonNull(*path);
    }

    // Not a clean dotted path: take off what quoting can still be told apart.
    for (const QuotePair& pair : quotePairs)
        unescapeLastComponent(text, pair.open, pair.close);
    for (const QuotePair& pair : quotePairs)
        unescapeFirstComponent(text, pair.open, pair.close);
    if (text.size() >= 3) {
        for (const QuotePair& pair : quotePairs) {
            // Marks around the whole text come off even when the inside is irregular: "a"b" gives
            // a"b.
            if (text.startsWith(pair.open) && text.endsWith(pair.close))
                return nonNull(text.mid(1, text.size() - 2));
        }
    }
    // Brackets still left are dropped wherever they stand, so a]b gives ab.
    text.remove(u'[');
    text.remove(u']');
    return nonNull(text);
}

void SQLEscaper::unescapeLastComponent(QString& text, QChar open, QChar close) const
{
    if (text.size() < 3 || !text.endsWith(close))
        return;
    // The search starts before the final character, since for quotes and backticks the opening and
    // closing characters are the same.
    const qsizetype position = text.lastIndexOf(open, text.size() - 2);
    // A dot must come before the component. This also ends the recursion, as unescapeObject then
    // gets a shorter text than the one it started with.
    if (position <= 0 || text.at(position - 1) != u'.')
        return;
    const QString component = text.mid(position);
    const QString unescaped = unescapeObject(component);
    text = text.left(position) + (unescaped.isNull() ? component : unescaped);
}

void SQLEscaper::unescapeFirstComponent(QString& text, QChar open, QChar close) const
{
    if (text.size() < 3 || !text.startsWith(open))
        return;
    const qsizetype position = text.indexOf(close, 1);
    // Something must follow the dot, which again keeps the recursive call on a shorter text. For
    // example, [a].b"c becomes a.b"c.
    if (position < 0 || position + 2 >= text.size() || text.at(position + 1) != u'.')
        return;
    const QString component = text.left(position + 1);
    const QString unescaped = unescapeObject(component);
    text = (unescaped.isNull() ? component : unescaped) + u'.' + text.mid(position + 2);
}

QStringList SQLEscaper::removeDatabaseFromObjectPath(const QStringList& parts) const
{
    // Only a path of exactly three parts is taken to start with a database: {db, schema, table}
    // gives {schema, table}, and {schema, table} stays whole.
    return parts.size() == 3 ? parts.mid(1) : parts;
}

QStringList SQLEscaper::removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const
{
    // For other lengths the caller's string is left untouched, so it should hold a suitable value
    // beforehand.
    if (parts.size() == 3 && database)
        *database = parts.first();
    return removeDatabaseFromObjectPath(parts);
}

QString SQLEscaper::escapeColumnValue(const QVariant& value) const
{
    // The markers are tested before the class's own forms, which therefore get neither a default
    // marker nor a null.
    if (isQBDefaultValue(value))
        return QStringLiteral("DEFAULT");
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    if (const auto* special = specializedEscaping(this)) {
        // No answer means the class has no form of its own for this value, and the general rules
        // below apply.
        if (const std::optional<QString> literal = special->escapeColumnValueSpecial(value))
            return *literal;
    }
    if (QBVariant::isNumber(value)) {
        // NaN and the infinities have no literal: NULL rather than a bare word.
        return QBVariant::numberText(value).value_or(QStringLiteral("NULL"));
    }
    const int type = value.metaType().id();
    if (type == QMetaType::QString || type == QMetaType::QChar) {
        // Also "NULL" and "DEFAULT": only the markers above are keywords.
        return escapeStringLiteral(value.toString());
    }
    // Any other value is written as text in quotes, so nothing in it can end
    // the literal early.
    return escapeStringLiteral(describeValue(value));
}
