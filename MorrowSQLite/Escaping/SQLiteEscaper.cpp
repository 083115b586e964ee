/*
 * Turns object names and values into SQLite text and strips quotes from names again. Names are
 * quoted only when needed, judged by their characters and by a case-folded keyword set filled in
 * the constructor. Values become literals chosen by their QVariant type. Paths are lists of names,
 * with the database first when there is more than one part.
 */
#include "Escaping/SQLiteEscaper.h"

#include "Keywords/MorrowKeywordsHelper.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBNull.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Compiled once and then shared. With Unicode properties \w covers letters beyond ASCII, so a name
// like "größe" counts as a plain word. An empty name does not match and is therefore quoted.
const QRegularExpression& wordExpression()
{
    static const QRegularExpression expression(
        QStringLiteral("^[\\w]+$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// A quote inside the name is doubled so that it does not end the identifier: a"b becomes "a""b".
QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString unquotedPart(const QString& name)
{
    // A single quote character would otherwise count as both the opening and the closing one.
    if (name.size() < 2)
        return name;
    const QChar first = name.front();
    const QChar last = name.back();
    if ((first == u'"' && last == u'"') || (first == u'`' && last == u'`') || (first == u'[' && last == u']'))
        return name.mid(1, name.size() - 2);
    return name;
}

} // namespace

SQLiteEscaper::SQLiteEscaper(const QStringList& keywords) : m_keywords(keywords)
{
    // Folded once here so that escapeObject can find "select" or "Select" with one lookup, while
    // m_keywords keeps the given spellings for keywords().
    for (const QString& keyword : keywords)
        m_foldedKeywords.insert(keyword.toCaseFolded());
}

// Only the keywords are passed on, so a function name leads to quoting only if it is in the
// keyword list too.
SQLiteEscaper::SQLiteEscaper()
    : SQLiteEscaper(MorrowKeywordsHelper(QStringLiteral("SQLiteKeywords"), QStringLiteral("SQLiteFunctions")).keywords())
{
}

QStringList SQLiteEscaper::keywords() const
{
    return m_keywords;
}

// Goes from the cheapest doubt to the last: "my table" fails the word test, "2024" is a number and
// "Select" is a keyword, so all three are quoted. Other words come back unchanged.
QString SQLiteEscaper::escapeObject(const QString& name) const
{
    if (!wordExpression().match(name).hasMatch())
        return quoted(name);
    // Digits pass the word test, but SQL would read a bare 2024 as a number and not as a name.
    bool isInteger = false;
    name.toLongLong(&isInteger, 10);
    if (isInteger)
        return quoted(name);
    if (m_foldedKeywords.contains(name.toCaseFolded()))
        return quoted(name);
    return name;
}

std::optional<QString> SQLiteEscaper::escapeColumnValueSpecial(const QVariant& value) const
{
    return prepareObjectForInsertStatement(value);
}

QString SQLiteEscaper::prepareObjectForInsertStatement(const QVariant& value)
{
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // SQLite has no boolean storage type, so truth values are written as integers.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Writes the fewest digits that read back as the same double, so 0.1 stays 0.1.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString: {
        // A single quote is doubled inside the literal: it's becomes 'it''s'.
        QString text = value.toString();
        text.replace(QStringLiteral("'"), QStringLiteral("''"));
        return u'\'' + text + u'\'';
    }
    case QMetaType::QByteArray:
        // The blob literal takes two hex digits per byte, so the bytes 1 and 171 become X'01ab',
        // and an empty array becomes X''.
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    default:
        QBLogHelper::sharedInstance().logMessage(
            QStringLiteral("Unknown class is: %1").arg(QString::fromLatin1(value.metaType().name())));
        return value.toString();
    }
}

QString SQLiteEscaper::escapeObjectPath(const QStringList& parts) const
{
    QStringList escaped;
    for (const QString& part : parts) {
        // Parts are escaped before joining, so a dot inside a name stays within its quotes: "my
        // db" and "a.b" give "my db"."a.b".
        const QString text = escapeObject(part);
        if (!text.isEmpty())
            escaped.append(text);
    }
    return escaped.join(u'.');
}

QString SQLiteEscaper::escapeColumnValue(const QVariant& value) const
{
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    if (const auto special = escapeColumnValueSpecial(value))
        return *special;
    return value.toString();
}

QString SQLiteEscaper::unescapeObject(const QString& name) const
{
    return unquotedPart(name);
}

// Each entry is treated as one whole name and is not split at dots. The result has one name per
// entry, in the same order.
QStringList SQLiteEscaper::unescapeTablePathsAsArray(const QStringList& paths) const
{
    QStringList names;
    for (const QString& path : paths)
        names.append(unescapeObject(path));
    return names;
}

QStringList SQLiteEscaper::removeDatabaseFromObjectPath(const QStringList& parts) const
{
    // A single part is taken to be the object itself and stays; of two or more, the first is
    // dropped. An empty list stays empty.
    return parts.size() > 1 ? parts.mid(1) : parts;
}

QStringList SQLiteEscaper::removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const
{
    // The pointer may be null if the caller does not want the name. With fewer than two parts it
    // receives an empty string, which replaces any earlier value.
    if (database)
        *database = parts.size() > 1 ? parts.first() : QString();
    return removeDatabaseFromObjectPath(parts);
}
