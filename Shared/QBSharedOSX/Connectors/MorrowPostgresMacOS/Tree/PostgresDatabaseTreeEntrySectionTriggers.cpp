/*
 * Lists the triggers of one table, each as an entry that carries the routine it runs. load fills a
 * named query with the schema and table name and makes an entry from each row; it hands the row's
 * action statement to procedureOrFunctionFromScript, which finds the keyword with a tokenizer and
 * leaves the name itself to postgresRoutineNameParts. create stores only the parent schema, so
 * setSchema and setTableName, or a restored dictionary, must supply the other two values before
 * load runs. load keeps the order of the rows; sorting waits for the function that finisher
 * returns.
 */
#include "Tree/PostgresDatabaseTreeEntrySectionTriggers.h"
#include "Tree/PostgresDatabaseTreeEntryTrigger.h"

#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Escaping/PostgresEscaper.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterTriggerQueryLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/SQL/SQLStatementTokenizer.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// The parts of a routine name as SQL writes it (`s.f`, `"S"."f"`), without
// quotes; reading stops at white space or "(" outside quotes.
QStringList postgresRoutineNameParts(const QString& text)
{
    // A dot outside quotes closes a part, and the last part is appended after the loop, so the
    // result holds at least one part, which may be empty. For example `"a.b".f(x)` gives [a.b, f],
    // and text that starts with a blank gives one empty part.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes stands for one quote character, so `"a""b"` gives
                // a"b. The extra step of the index skips the second quote, which would otherwise
                // end the quoted part.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    current += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'.') {
            parts.append(current);
            current.clear();
        } else if (c.isSpace() || c == u'(' || c == u';') {
            break;
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

} // namespace

// Triggers.

std::shared_ptr<PostgresDatabaseTreeEntrySectionTriggers> PostgresDatabaseTreeEntrySectionTriggers::create(const QString& parentSchema)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionTriggers>();
    entry->m_parentSchema = parentSchema;
    return entry;
}

QString PostgresDatabaseTreeEntrySectionTriggers::displayName() const
{
    return QObject::tr("Triggers");
}

QIcon PostgresDatabaseTreeEntrySectionTriggers::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

QBDatabaseTreeLoading::Finish PostgresDatabaseTreeEntrySectionTriggers::finisher() const
{
    // The lambda captures nothing, so it stays valid after the section is gone. The names are
    // sorted only when there is no error; otherwise the list stays just as errorReplacesList
    // returned it. Triggers with equal names keep their loaded order.
    return [](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError& error) {
        QBDatabaseTreeEntryList triggers = PostgresDatabaseTree::errorReplacesList(entry, loaded, error);
        if (error.isNull())
            std::stable_sort(triggers.begin(), triggers.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
                return PostgresDatabaseTree::localizedLessThan(a->displayName(), b->displayName());
            });
        return triggers;
    };
}

std::optional<QStringList> PostgresDatabaseTreeEntrySectionTriggers::procedureOrFunctionFromScript(const QString& statement,
                                                                                                   const std::shared_ptr<MorrowDBC>& dbc)
{
    if (statement.isEmpty())
        return std::nullopt;
    SQLStatementTokenizer tokenizer(statement, dbc ? dbc->createPreParserOptions() : nullptr, QStringLiteral("()"));
    const auto escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    // Becomes true at the first token that reads procedure or function; the next token that isn't
    // empty then marks where the name starts. In `EXECUTE FUNCTION s.f(1)`, EXECUTE is passed
    // over, FUNCTION sets the flag, and s starts the name.
    bool keywordSeen = false;
    std::optional<QStringList> found;
    tokenizer.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
            if (!token)
                return;
            const QBRange range = token->range();
            // Only ranges that lie inside the statement are used, because the start of the range
            // is also the offset from which the name is read below.
            if (range.location < 0 || range.location + range.length > statement.size())
                return;
            const QString text = escaper->unescapeObject(statement.mid(range.location, range.length).trimmed());
            if (text.isEmpty())
                return;
            if (!keywordSeen) {
                keywordSeen = text.compare(QStringLiteral("procedure"), Qt::CaseInsensitive) == 0
                              || text.compare(QStringLiteral("function"), Qt::CaseInsensitive) == 0;
                return;
            }
            // The name as written from here: a quoted part may hold a dot or a blank.
            QStringList parts = postgresRoutineNameParts(statement.mid(range.location));
            // Dropping empty parts first matters for the count that follows: an empty part would
            // otherwise take one of the two places.
            parts.removeAll(QString());
            // At most the last two parts are kept: `d.s.f` has three, so mid(1) gives [s, f],
            // while a lone `f` starts at 0 and gives [f]. Callers can therefore rely on one or two
            // parts whenever there is a result.
            if (!parts.isEmpty())
                found = parts.mid(qMax<qsizetype>(0, parts.size() - 2));
            // The search ends after the first name position, even if no part was found there; the
            // result then stays empty.
            stop = true;
        },
        QBRange{0, statement.size()});
    return found;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTriggers::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("Postgres_ListTriggersForTable"),
        {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tableName)},
         {QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(m_schema)}},
        error);
    // Without a filled query nothing is run; filledQuery was given the caller's error pointer, so
    // there is nothing to add here.
    if (!query)
        return {};
    // Kept apart from the caller's error so that the check after the rows are read doesn't depend
    // on that pointer.
    QBError failure;
    const QBDatabaseTreeEntryList triggers = PostgresDatabaseTree::entriesForRows(
        *this, details, *query, QStringLiteral("loadProcedures:error:"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            const QString name = row.stringForColumnIndex(0).value_or(QString());
            const QString statement = row.stringForColumnIndex(1).value_or(QString(QStringLiteral("")));
            const std::optional<QStringList> routine = procedureOrFunctionFromScript(statement, details);
            // Without a routine there is no target to give the trigger, so the row answers with a
            // null entry and the statement goes to the log.
            if (!routine) {
                QBLog(QStringLiteral("Warning: targetProcedure is nil. Target sql was: %1").arg(statement));
                return nullptr;
            }
            // An unqualified routine is looked for in the table's schema.
            const QStringList target = routine->size() == 2 ? *routine : QStringList{m_schema, routine->last()};
            // target has two parts by now: [s, f] is used as it is, and [f] for a table in schema
            // public becomes [public, f].
            auto trigger = PostgresDatabaseTreeEntryTrigger::create(name, m_schema, m_tableName, target);
            trigger->setDbc(PostgresDatabaseTree::copyOf(details));
            return trigger;
        },
        &failure);
    // The entries read before a failure are returned together with the error; the function from
    // finisher decides what the tree shows.
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadTriggers"), failure, *query);
        QBSetError(error, failure);
    }
    return triggers;
}

QMenu* PostgresDatabaseTreeEntrySectionTriggers::menu(QWidget* parent)
{
    return PostgresDatabaseTree::queryAndRefreshMenu(*this, parent);
}

void PostgresDatabaseTreeEntrySectionTriggers::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // These keys must match the ones dictionaryRepresentation writes. A missing key restores as an
    // empty string, not a null one.
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_tableName = dictionary.value(QStringLiteral("tableName"), QString(QStringLiteral(""))).toString();
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeEntrySectionTriggers::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // A null string is stored as an empty one, so a section whose setters were never called still
    // writes all three keys with string values.
    dictionary.insert(QStringLiteral("schema"), m_schema.isNull() ? QString(QStringLiteral("")) : m_schema);
    dictionary.insert(QStringLiteral("tableName"), m_tableName.isNull() ? QString(QStringLiteral("")) : m_tableName);
    dictionary.insert(QStringLiteral("parentSchema"), m_parentSchema.isNull() ? QString(QStringLiteral("")) : m_parentSchema);
    return dictionary;
}

