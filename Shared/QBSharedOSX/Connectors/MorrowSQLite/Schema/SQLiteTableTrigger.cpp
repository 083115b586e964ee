/*
 * Turns rows of a result set into trigger objects, writes their CREATE and DROP statements and
 * rewrites table names inside them when a table is renamed. The stored statement has no closing
 * semicolon; creationQuery adds it, and the shorter rename overload starts from that text.
 * Renaming works on the text with regular expressions and returns a new string, leaving the
 * trigger itself unchanged. Names are parsed by a small identifier reader that shares its quote
 * tests with SQLiteTableManager.
 */
#include "Schema/SQLiteTableTrigger.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <QBCore/Platform/QBError.h>
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableManager.h"

#include <QRegularExpression>

namespace {

bool isBeginQuote(QChar c)
{
    return SQLiteTableManager::isBeginQuote(c);
}

bool isEndQuote(QChar c)
{
    return SQLiteTableManager::isEndQuote(c);
}

// Only the bracket has a different closing character; any other quote closes with itself.
QChar closingQuoteFor(QChar c)
{
    return c == u'[' ? QChar(u']') : c;
}

// Reads one identifier at `position`: a quoted one whole (doubled closing
// quotes stand for one), else a run of non-blank characters.
QString readIdentifier(const QString& text, qsizetype& position)
{
    // On return the position is just past what was read, which lets the caller look at the next
    // character. At the end of the text it stays put and the name is null.
    if (position >= text.size())
        return QString();
    const QChar first = text.at(position);
    if (isBeginQuote(first)) {
        const QChar closing = closingQuoteFor(first);
        const qsizetype start = position;
        QString name;
        qsizetype i = position + 1;
        while (i < text.size()) {
            if (text.at(i) == closing) {
                // Two closing quotes in a row stand for one, so "a""b" reads as a"b. Brackets are
                // excluded because SQLite has no way to escape a closing bracket inside them.
                if (closing != u']' && i + 1 < text.size() && text.at(i + 1) == closing) {
                    name += closing;
                    i += 2;
                    continue;
                }
                position = i + 1;
                return name;
            }
            name += text.at(i++);
        }
        // No closing quote: the rest as written.
        position = text.size();
        return text.mid(start);
    }
    qsizetype end = position;
    // Stopping at a dot lets the caller notice a schema prefix: for main.trg this returns main and
    // leaves the position on the dot.
    while (end < text.size() && !text.at(end).isSpace() && text.at(end) != u'.' && text.at(end) != u'(')
        ++end;
    const QString name = text.mid(position, end - position);
    position = end;
    return name;
}

} // namespace

SQLiteTableTrigger::SQLiteTableTrigger() = default;
SQLiteTableTrigger::~SQLiteTableTrigger() = default;

QList<std::shared_ptr<SQLiteTableTrigger>> SQLiteTableTrigger::triggersFromResultSet(DatabaseResultSet& resultSet,
                                                                                      QBError* error)
{
    QList<std::shared_ptr<SQLiteTableTrigger>> triggers;
    // The loop also ends when the cursor fails, so the list can be partial; *error tells the two
    // cases apart. A missing value becomes an empty string.
    while (resultSet.next(error)) {
        auto trigger = std::make_shared<SQLiteTableTrigger>();
        trigger->setName(resultSet.stringForColumn(QStringLiteral("name")).value_or(QString()));
        trigger->setSql(resultSet.stringForColumn(QStringLiteral("sql")).value_or(QString()));
        triggers.append(trigger);
    }
    return triggers;
}

std::optional<QString> SQLiteTableTrigger::triggerNameFromSQL(const QString& sql)
{
    // The lookahead requires something after the blanks without consuming it, so the match ends
    // exactly where the name begins.
    static const QRegularExpression head(
        QStringLiteral("CREATE\\s+(?:TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(?=\\S)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(sql);
    if (!match.hasMatch())
        return std::nullopt;
    // For CREATE TRIGGER IF NOT EXISTS main."my trg" the first read gives main and stops at the
    // dot; the second replaces it with my trg.
    qsizetype position = match.capturedEnd();
    QString name = readIdentifier(sql, position);
    // A schema-qualified name: the part after the dot.
    if (position < sql.size() && sql.at(position) == u'.') {
        ++position;
        name = readIdentifier(sql, position);
    }
    return name;
}

QString SQLiteTableTrigger::creationQuery() const
{
    return QStringLiteral("%1;").arg(m_sql);
}

QString SQLiteTableTrigger::generateDrop() const
{
    // The stored name is unquoted, so it has to be escaped before it goes into SQL.
    return QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(SQLiteTable::escapeTableNamed(m_name));
}

QString SQLiteTableTrigger::displayName() const
{
    return QStringLiteral("Trigger: %1").arg(m_name);
}

std::shared_ptr<SQLiteTableTrigger> SQLiteTableTrigger::copyTrigger() const
{
    return std::make_shared<SQLiteTableTrigger>(*this);
}

std::shared_ptr<SQLiteTableTrigger> SQLiteTableTrigger::copy() const
{
    return std::make_shared<SQLiteTableTrigger>(*this);
}

QString SQLiteTableTrigger::changesForTableRename(const QString& oldTableName, const QString& newTableName) const
{
    return changesForTableRename(oldTableName, newTableName, creationQuery());
}

QString SQLiteTableTrigger::changesForTableRename(const QString& oldTableName, const QString& newTableName,
                                                  const QString& targetSQL) const
{
    QString result = targetSQL;
    // With an empty name the expression below would match bare pairs of delimiters and insert the
    // new name between them.
    if (oldTableName.isEmpty())
        return result;
    // "]" closes too, so a bracketed reference is rewritten with its
    // brackets; ";" and "," end a reference as in "DELETE FROM t;".
    const QRegularExpression nameExpression(
        QStringLiteral("[\\s\"\\[`(]%1(?:[)\\s\"\\[`.\\];,]|\\z)").arg(QRegularExpression::escape(oldTableName)),
        QRegularExpression::CaseInsensitiveOption);
    // The head ends at the first ON after the trigger's name, so references
    // in the body after a later ON are still rewritten.
    const QRegularExpression headExpression(
        QStringLiteral("CREATE\\s+TRIGGER.*?%1.*?\\s+on\\s+").arg(QRegularExpression::escape(m_name)),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    qsizetype searchStart = 0;
    const QRegularExpressionMatch head = headExpression.match(result);
    // Steps back by one so that the blank after ON stays inside the searched range. The name
    // expression needs a delimiter before the name and would otherwise miss the table in the ON
    // clause.
    if (head.hasMatch())
        searchStart = head.capturedEnd() - 1;

    while (true) {
        const QRegularExpressionMatch match = nameExpression.match(result, searchStart);
        if (!match.hasMatch())
            break;
        qsizetype start = match.capturedStart();
        qsizetype length = match.capturedLength();
        const QChar first = result.at(start);
        const QChar last = result.at(start + length - 1);
        // A quote opens here but does not close right after the name, so this is the start of a
        // longer one. With the old name t, the text "t x" matches up to the blank; the search goes
        // on after its closing quote.
        if (isBeginQuote(first) && !isEndQuote(last)) {
            qsizetype next = -1;
            for (qsizetype i = start + length; i < result.size(); ++i) {
                if (isEndQuote(result.at(i))) {
                    next = i;
                    break;
                }
            }
            if (next >= 0) {
                searchStart = next + 1;
                continue;
            }
        }
        // Blanks and punctuation around the name are kept, while quotes are replaced along with it
        // because the new name brings its own. For a match of blank, t and dot, the length drops
        // from 3 to 2 and then to 1, leaving just t.
        if (last == u'.' || last.isSpace() || last == u')' || last == u';' || last == u',')
            --length;
        if (first == u'(' || first.isSpace()) {
            ++start;
            --length;
        }
        result.replace(start, length, newTableName);
        // Continuing after the inserted name keeps a new name that contains the old one from being
        // matched again without end. The delimiter behind it is still ahead and can open the next
        // match.
        searchStart = start + newTableName.size();
    }
    return result;
}
