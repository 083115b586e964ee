/*
 * Offers whole JOIN clauses built from the foreign keys cached for the connection. handleAddJoins
 * finds the table to join from, takes the keys in both directions, makes each local to the current
 * database through localForeignKeyModel and appends a window entry for each one that fits the
 * typed text. An entry carries two texts: the plain clause, which is matched against the typed
 * word, and the escaped one from createEscapedJoinString, from which an already typed path prefix
 * is cut. possiblePartialPathsForPath supplies the spellings that prefix may have.
 */
#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteEntryDBC.h"
#include "Autocomplete/QBAutocompleteWindowEntry.h"
#include "Autocomplete/QBTTAutocompleteHelper.h"
#include "Client/MorrowDBC.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>
#include "Keys/MorrowForeignKeyCache.h"
#include "Keys/MorrowResultsForeignKeyModel.h"
#include "SQL/MorrowQueryRangeHelper.h"

#include <algorithm>

namespace {

using ResultsKey = std::shared_ptr<const MorrowResultsForeignKeyModel>;

// Connectors cache keys that can write their JOIN; a plain key is given that ability.
ResultsKey asResultsKey(const std::shared_ptr<const MorrowForeignKeyModel>& key)
{
    // A null key gives null, which the caller skips. A key that already is a results model is
    // passed on uncopied; for others the two paths and the column mapping are carried over.
    if (!key)
        return nullptr;
    if (auto results = std::dynamic_pointer_cast<const MorrowResultsForeignKeyModel>(key))
        return results;
    auto converted = std::make_shared<MorrowResultsForeignKeyModel>();
    converted->setParentTablePath(key->parentTablePath());
    converted->setTargetTablePath(key->targetTablePath());
    converted->setColumnMapping(key->columnMapping());
    return converted;
}

bool joinNameEquals(const QString& a, const QString& b)
{
    // The length test settles names of unequal size before any text is compared.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the typed word is a start of the keyword JOIN itself.
bool isPartialJoinKeyword(const QString& partial)
{
    const QString lowered = partial.toLower();
    return lowered == QLatin1String("j") || lowered == QLatin1String("jo") || lowered == QLatin1String("joi")
        || lowered == QLatin1String("join");
}

// The two-part path without the default schema; other paths unchanged.
QStringList withoutDefaultSchema(const QStringList& path, const QString& defaultSchema)
{
    // The schema is compared with case: with public as the default, public.users becomes users,
    // while Public.users and the three-part shop.public.users stay as they are.
    if (path.size() == 2 && path.first() == defaultSchema)
        return QStringList{path.last()};
    return path;
}

} // namespace

// Appends to windowEntries and leaves what is already there. With no table in the statement,
// sourcePath stays empty and the keys of all tables are candidates; with two or more, nothing is
// offered.
void QBTextViewCompletionDelegateHelperLogic::handleAddJoins(
    const QString& partial, const std::optional<QList<MorrowQueryRangeTableResult>>& scopedTables,
    const QString& previousWord, bool lastCharacterWasWhitespace, QBAutocompleteWindowEntryList& windowEntries)
{
    // A word with two periods is past any table a JOIN could start from.
    if (partial.split(u'.').size() >= 3)
        return;

    // A scope passed by the caller wins, even an empty one. Only without it is the statement
    // parsed for its tables.
    QList<MorrowQueryRangeTableResult> tables;
    if (scopedTables) {
        tables = *scopedTables;
    } else {
        MorrowQueryRangeHelper rangeHelper(m_dbc);
        tables = rangeHelper.getTablesFromString(targetString(), currentQueryRange(), m_dbc.get())
                     .value_or(QList<MorrowQueryRangeTableResult>());
    }

    // The table the JOIN starts from, when the context names it.
    std::optional<QStringList> sourcePath;
    // Right after JOIN the previous word is the keyword and names no table, so the statement's
    // only table is the source. Otherwise the previous word must itself spell a table's dotted
    // path.
    const bool afterJoin = previousWord.compare(QLatin1String("JOIN"), Qt::CaseInsensitive) == 0;
    if (afterJoin && tables.size() == 1) {
        sourcePath = tables.first().tablePath();
    } else if (!previousWord.isEmpty() && !tables.isEmpty()) {
        const auto named = std::find_if(tables.cbegin(), tables.cend(), [&](const MorrowQueryRangeTableResult& table) {
            return joinNameEquals(table.tablePath().join(u'.'), previousWord);
        });
        if (named != tables.cend())
            sourcePath = named->tablePath();
    }
    // Which table to join from is a guess once the statement names two.
    if (tables.size() >= 2)
        return;

    QList<ResultsKey> keys;
    for (const auto& key : MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(m_dbc).value_or(MorrowForeignKeyList())) {
        if (ResultsKey results = asResultsKey(key))
            keys.append(std::move(results));
    }
    // Every key is offered from both of its tables; a key onto its own table once.
    const qsizetype directKeys = keys.size();
    // The count is taken before the loop, so the inverse keys appended in it are not inverted
    // again: three keys, one of them onto its own table, become five. key refers into the list and
    // must not be used after the append, which may move the elements.
    for (qsizetype index = 0; index < directKeys; ++index) {
        const ResultsKey& key = keys.at(index);
        if (!QBIsStringArrayEqual(key->parentTablePath(), key->targetTablePath()))
            keys.append(key->inverseKey());
    }

    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    // Without an escaper the typed text is compared as it stands.
    const QString unescaped = escaper ? escaper->unescapeObject(partial) : partial;
    const QStringList defaultSchemas = m_dbc->defaultSchemas();
    const MorrowDBC& dbc = *m_dbc;
    for (const ResultsKey& foreignKey : std::as_const(keys)) {
        if (isCancelled())
            return;
        // From here on both paths have at most two parts, and the source path and the typed text
        // are compared with that form. A key that cannot be made local is passed over.
        const std::shared_ptr<MorrowResultsForeignKeyModel> key = localForeignKeyModel(foreignKey, m_dbc);
        if (!key)
            continue;
        if (sourcePath && !QBIsStringArrayEqual(key->parentTablePath(), *sourcePath))
            continue;
        const QString parentName = key->parentTablePath().join(u'.');
        // The typed text must begin the parent's dotted path: for public.users, both "pub" and
        // "public.us" pass.
        if (!unescaped.isEmpty() && !parentName.startsWith(unescaped, Qt::CaseInsensitive))
            continue;

        // After the one table of the statement and a space, the clause
        // continues that table, so it must be the key's parent.
        bool includeParentTable = true;
        if (lastCharacterWasWhitespace && tables.size() == 1) {
            const MorrowQueryRangeTableResult& table = tables.first();
            const QString written = table.alias().isEmpty() ? table.tablePath().join(u'.') : table.alias();
            // The substring test lets a bare users in the statement stand for public.users.
            if (written.compare(parentName, Qt::CaseInsensitive) != 0 && !parentName.contains(written, Qt::CaseInsensitive))
                continue;
            // The statement already names this table just before the cursor, so the clause must
            // not name it again.
            includeParentTable = false;
        }
        // When JOIN is the word before, it is already in the text and the clause goes on after it.
        const bool includeJoin = !afterJoin;

        QString clause = key->joinClause(dbc, false, includeParentTable, includeJoin, key->parentTablePath(),
                                         key->targetTablePath());
        quint64 matchType = 1;
        std::optional<QList<quint64>> letters;
        // This first match only decides which spelling is used below. matchType and letters are
        // set anew for the final clause, because letter positions in one spelling do not fit the
        // other.
        const bool matched = findMatch(partial, clause, Qt::CaseInsensitive, matchType, letters);

        QStringList parentPath = key->parentTablePath();
        QStringList targetPath = key->targetTablePath();
        // Typed text that matches the clause with its full paths, for example by naming the
        // schema, keeps that clause. With nothing typed, or no match, a shorter clause is built,
        // and any typed text is then matched against it.
        if (!defaultSchemas.isEmpty() && (!matched || partial.isEmpty())) {
            // Tables of the default schema are written bare.
            parentPath = withoutDefaultSchema(parentPath, defaultSchemas.first());
            targetPath = withoutDefaultSchema(targetPath, defaultSchemas.first());
            // The plain clause takes only the last part of each path, while parentPath and
            // targetPath keep a schema other than the default for the escaped text.
            clause = key->joinClause(dbc, false, includeParentTable, includeJoin, QStringList{parentPath.last()},
                                     QStringList{targetPath.last()});
        }

        auto entry = std::make_shared<QBAutocompleteEntryDBC>(m_dbc);
        entry->setText(clause);
        if (partial.isEmpty()) {
            matchType = 1;
            letters.reset();
        } else if (!findMatch(partial, clause, Qt::CaseInsensitive, matchType, letters)) {
            continue;
        }
        entry->setTextEscaped(
            createEscapedJoinString(*key, includeParentTable, includeJoin, parentPath, targetPath, partial));
        entry->setCompletionType(QBCompletionTypeJoin);
        // With one parent for all joins, equal clauses count as duplicates in
        // combineDuplicateSortedEntries, which compares type, text and parent.
        entry->setParent(QStringLiteral("join"));
        entry->setLetterMatch(letters);
        windowEntries.append(std::make_shared<QBAutocompleteWindowEntry>(entry, matchType, nullptr));
    }
}

QString QBTextViewCompletionDelegateHelperLogic::createEscapedJoinString(const MorrowResultsForeignKeyModel& key,
                                                                         bool includeParentTable, bool includeJoin,
                                                                         const QStringList& parentTablePath,
                                                                         const QStringList& targetTablePath,
                                                                         const QString& partialKeyword) const
{
    // Typing the keyword itself means the JOIN replaces it.
    if (isPartialJoinKeyword(partialKeyword))
        return key.joinClause(*m_dbc, true, false, true, parentTablePath, targetTablePath);

    QString clause = key.joinClause(*m_dbc, true, includeParentTable, includeJoin, parentTablePath, targetTablePath);
    if (partialKeyword.isEmpty())
        return clause;
    // What was typed before the last period stays in the text: cut it from the clause.
    // Shorter paths first, and of one path the shorter spelling.
    QStringList candidates = possiblePartialPathsForPath(partialKeyword.split(u'.'));
    // For a typed public.us and an escaper that writes double quotes, the order starts with
    // public. at 7 characters and "public". at 9. A clause beginning with "public"."users" then
    // loses nine characters and goes on from "users".
    std::stable_sort(candidates.begin(), candidates.end(), [](const QString& a, const QString& b) {
        const qsizetype aLevel = a.count(u'.');
        const qsizetype bLevel = b.count(u'.');
        return aLevel != bLevel ? aLevel < bLevel : a.size() < b.size();
    });
    for (const QString& candidate : std::as_const(candidates)) {
        if (clause.startsWith(candidate))
            return clause.mid(candidate.size());
    }
    // No spelling of the typed path begins the clause, so it is returned whole.
    return clause;
}

QStringList QBTextViewCompletionDelegateHelperLogic::possiblePartialPathsForPath(const QStringList& path) const
{
    // Two parts with two spellings each give 2 + 4 = 6 candidates; where escaping changes nothing,
    // each level adds just one. The number doubles with each further part, but handleAddJoins lets
    // at most two through.
    QStringList candidates;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    // Each level extends every spelling of the level before it, as typed and escaped.
    QStringList level;
    for (qsizetype index = 0; index < path.size(); ++index) {
        const QString& part = path.at(index);
        const QStringList spellings = QBArray::distinct({part, escaper ? escaper->escapeObject(part) : part});
        QStringList next;
        if (index == 0) {
            next = spellings;
        } else {
            for (const QString& earlier : std::as_const(level)) {
                for (const QString& spelling : spellings)
                    next.append(QStringLiteral("%1.%2").arg(earlier, spelling));
            }
        }
        level = next;
        // The closing period makes a candidate match whole parts only: "us." does not cut into a
        // clause that begins with users.
        for (const QString& candidate : std::as_const(level))
            candidates.append(candidate + u'.');
    }
    return candidates;
}

std::shared_ptr<MorrowResultsForeignKeyModel> QBTextViewCompletionDelegateHelperLogic::localForeignKeyModel(
    const std::shared_ptr<const MorrowResultsForeignKeyModel>& key, const std::shared_ptr<MorrowDBC>& dbc) const
{
    if (!key)
        return nullptr;
    QStringList parentPath = key->parentTablePath();
    QStringList targetPath = key->targetTablePath();
    // Paths of four or more parts have no local form here, so such a key is refused.
    if (parentPath.size() >= 4 || targetPath.size() >= 4)
        return nullptr;
    const QString database = dbc ? dbc->database() : QString();
    // A database-qualified path is made local; a key of another database is not offered.
    const auto makeLocal = [&database](QStringList& path) {
        // Paths of one or two parts name no database and pass unchanged. With shop as the current
        // database, shop.public.orders becomes public.orders, whatever the case of shop, and a
        // path that starts with another database rejects the key.
        if (path.size() != 3)
            return true;
        if (!joinNameEquals(path.first(), database))
            return false;
        path.removeFirst();
        return true;
    };
    // Both ends must be local, so a key with only one table in the current database is refused.
    if (!makeLocal(parentPath) || !makeLocal(targetPath))
        return nullptr;
    // The key passed in is const and may be shared with the cache, so the shortened paths are
    // written to a copy.
    auto local = std::dynamic_pointer_cast<MorrowResultsForeignKeyModel>(key->copyWithZone());
    if (!local)
        return nullptr;
    local->setParentTablePath(parentPath);
    local->setTargetTablePath(targetPath);
    return local;
}
