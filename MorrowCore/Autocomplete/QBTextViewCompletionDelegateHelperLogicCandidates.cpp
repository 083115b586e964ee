#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteEntryFavorite.h"
#include "Autocomplete/QBAutocompleteEntryRequireTextEscaped.h"
#include "Autocomplete/QBAutocompleteHelper.h"
#include "Autocomplete/QBAutocompleteWindowEntry.h"
#include "Autocomplete/QBTextViewCompletionDelegateHelper.h"
#include "Autocomplete/QBTextViewCompletionDelegateHelperLogicSupport.h"
#include "Client/MorrowDBC.h"
#include "Favorites/QBFavoriteQuery.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Timing/MachTimer.h>

#include <QSet>

bool QBTextViewCompletionDelegateHelperLogic::findMatch(const QString& partial, const QString& entryName,
                                                        Qt::CaseSensitivity options, quint64& matchType,
                                                        std::optional<QList<quint64>>& letterMatch) const
{
    letterMatch.reset();
    if (partial.isEmpty()) {
        matchType = 1;
        return true;
    }
    const qsizetype found = entryName.indexOf(partial, 0, options);
    if (found == 0) {
        matchType = 1;
        return true;
    }
    if (found > 0) {
        matchType = 2;
        return true;
    }
    std::optional<QList<quint64>> positions = this->letterMatch(partial, entryName, options);
    if (!positions || positions->isEmpty())
        return false;
    matchType = 3;
    letterMatch = std::move(positions);
    return true;
}

std::optional<QList<quint64>> QBTextViewCompletionDelegateHelperLogic::letterMatch(const QString& partial,
                                                                                   const QString& inString,
                                                                                   Qt::CaseSensitivity options) const
{
    QList<quint64> positions;
    positions.reserve(partial.size());
    qsizetype from = 0;
    for (const QChar character : partial) {
        const qsizetype found = inString.indexOf(character, from, options);
        if (found < 0)
            return std::nullopt;
        positions.append(quint64(found));
        from = found + 1;
    }
    return positions;
}

QStringList QBTextViewCompletionDelegateHelperLogic::fixPartialKeywords(const QStringList& keywords) const
{
    static const QStringList left = {QStringLiteral("CROSS"), QStringLiteral("INNER"), QStringLiteral("OUTER"),
                                     QStringLiteral("LEFT"), QStringLiteral("RIGHT")};
    QStringList fixed;
    fixed.reserve(keywords.size() + 1);
    for (const QString& keyword : keywords) {
        if (isCancelled())
            break;
        const QString upper = keyword.toUpper();
        if (left.contains(upper))
            continue;
        // The editor offers the clause, not its first word alone.
        if (upper == QLatin1String("GROUP") || upper == QLatin1String("ORDER") || upper == QLatin1String("PARTITION"))
            fixed.append(upper + QStringLiteral(" BY"));
        else
            fixed.append(upper);
    }
    if (!fixed.contains(QStringLiteral("*")))
        fixed.append(QStringLiteral("*"));
    return fixed;
}

void QBTextViewCompletionDelegateHelperLogic::loadAdditionalDatabases(const QString& string)
{
    using namespace QBCompletionCandidates;
    // Scanning long scripts for every database name costs more than it helps.
    if (string.isEmpty() || string.size() > 5000)
        return;
    setAdditionalDatabases(std::nullopt);
    const MachTimer timer = MachTimer::startTimer();
    QBLog(QStringLiteral("loadAdditionalDatabases call databasesForDBC"));
    const auto helper = m_dbc->sharedAutocompleteHelper();
    const std::optional<QBDatabaseAutocompleteEntryList> databases =
        helper ? helper->databasesForDBC(m_dbc) : std::nullopt;
    QBLog(QStringLiteral("loadAdditionalDatabases going to enumerate %1 entries")
              .arg(databases ? databases->size() : 0));
    const QString current = m_dbc->database();
    QStringList found;
    if (databases) {
        for (const auto& entry : *databases) {
            const QString name = entry ? entry->entryName() : QString();
            if (name.size() == current.size() && name.compare(current, Qt::CaseInsensitive) == 0)
                continue;
            if (name.isNull()) {
                QBLog(QStringLiteral("WARNING: Database is nil"));
                continue;
            }
            if (string.contains(name + u'.', Qt::CaseInsensitive))
                found.append(name);
        }
    }
    QBLog(QStringLiteral("Finished getting databases"));
    const qsizetype count = found.size();
    setAdditionalDatabases(std::move(found));
    QBLog(QStringLiteral("loadAdditionalDatabases (found %1) took %2 seconds.").arg(count).arg(secondsText(timer)));
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::keywordsForPartial(const QString& partial,
                                                                                         qint32 completionTypes)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    QBAutocompleteWindowEntryList entries = processGeneralCompletions(partial, completionTypes);
    if (completionTypes & QBCompletionTypeFavorites)
        entries.append(processFavoriteCompletions(partial));
    if (completionTypes & QBCompletionTypeDatabase)
        entries.append(processDatabaseCompletions(partial));
    if (completionTypes & QBCompletionTypeSchemas)
        entries.append(processSchemaCompletions(partial));
    if (completionTypes & QBCompletionTypeTables)
        entries.append(processTableCompletions(partial));
    if (completionTypes & QBCompletionTypeColumns)
        entries.append(processColumnCompletions(partial));
    QBLog(QStringLiteral("Autocomplete - keywordsForPartial took %1 seconds.").arg(secondsText(timer)));
    return entries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processGeneralCompletions(const QString& partial,
                                                                                                qint32 completionTypes)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    const StringCreateBlock plainEntry = [](const QString&) { return std::make_shared<QBAutocompleteEntry>(); };
    QBAutocompleteWindowEntryList entries;
    if (completionTypes & QBCompletionTypeKeywords) {
        entries.append(matchingCandidates(*this, partial, autocompleteKeywords(), nameOfString,
                                          [&](const QStringList& names, quint64 matchType) {
                                              return windowEntriesFromStringArray(names, plainEntry,
                                                                                  QStringLiteral("keyword"),
                                                                                  QBCompletionTypeKeywords, matchType);
                                          }));
    }
    if (completionTypes & QBCompletionTypeFunctions) {
        // The dialect's built-in functions, then the database's own.
        QStringList functions = m_dbc->sqlFunctions();
        QSet<QString> known;
        for (const QString& name : functions)
            known.insert(name.toLower());
        for (const QString& name : userFunctions()) {
            if (!known.contains(name.toLower())) {
                known.insert(name.toLower());
                functions.append(name);
            }
        }
        entries.append(matchingCandidates(*this, partial, functions, nameOfString,
                                          [&](const QStringList& names, quint64 matchType) {
                                              return windowEntriesFromStringArray(names, plainEntry,
                                                                                  QStringLiteral("function"),
                                                                                  QBCompletionTypeFunctions, matchType);
                                          }));
    }
    QBLog(QStringLiteral("Autocomplete - processGeneralCompletions took %1 seconds.").arg(secondsText(timer)));
    return entries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processFavoriteCompletions(const QString& partial)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    const FavoriteCreateBlock favoriteEntry = [](const std::shared_ptr<QBFavoriteQuery>& favorite) {
        return std::make_shared<QBAutocompleteEntryFavorite>(nullptr, favorite);
    };
    QBAutocompleteWindowEntryList entries = matchingCandidates(
        *this, partial, m_dbc->favoriteQueries(),
        [](const std::shared_ptr<QBFavoriteQuery>& favorite) { return favorite ? favorite->favoriteName() : QString(); },
        [&](const QList<std::shared_ptr<QBFavoriteQuery>>& favorites, quint64 matchType) {
            return windowEntriesFromFavoriteArray(favorites, favoriteEntry, matchType);
        });
    QBLog(QStringLiteral("Autocomplete - processFavoriteCompletions took %1 seconds.").arg(secondsText(timer)));
    return entries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processDatabaseCompletions(const QString& partial)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    const StringCreateBlock escapedEntry = escapedEntryBlock(m_dbc);
    QBAutocompleteWindowEntryList entries =
        matchingCandidates(*this, partial, databaseNames(), nameOfString, [&](const QStringList& names, quint64 matchType) {
            return windowEntriesFromStringArray(names, escapedEntry, QStringLiteral("database"),
                                                QBCompletionTypeDatabase, matchType);
        });
    QBLog(QStringLiteral("Autocomplete - processDatabaseCompletions took %1 seconds.").arg(secondsText(timer)));
    return entries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processSchemaCompletions(const QString& partial)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    const StringCreateBlock escapedEntry = escapedEntryBlock(m_dbc);
    QBAutocompleteWindowEntryList entries =
        matchingCandidates(*this, partial, schemaNames(), nameOfString, [&](const QStringList& names, quint64 matchType) {
            return windowEntriesFromStringArray(names, escapedEntry, QStringLiteral("schema"), QBCompletionTypeSchemas,
                                                matchType);
        });
    QBLog(QStringLiteral("Autocomplete - processSchemaCompletions took %1 seconds.").arg(secondsText(timer)));
    return entries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processTableCompletions(const QString& partial)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    const auto makeEscaped = [dbc = m_dbc](const auto&) -> QBAutocompleteEntryPtr {
        return std::make_shared<QBAutocompleteEntryRequireTextEscaped>(dbc);
    };
    const EntryCreateBlock entryBlock = makeEscaped;
    const AliasCreateBlock aliasBlock = makeEscaped;

    const auto helper = m_dbc->sharedAutocompleteHelper();
    const QBDatabaseAutocompleteEntryList tables =
        helper ? helper->tablesForDBC(m_dbc, additionalDatabases().value_or(QStringList()))
               : QBDatabaseAutocompleteEntryList();
    QBAutocompleteWindowEntryList matchingTables;
    qsizetype testedTables = tables.size();
    if (partial.isEmpty()) {
        matchingTables = windowEntriesFromEntries(tables, entryBlock, 1);
    } else {
        // A candidate's text is its table's name: test the names first and
        // build candidates for the matches only.
        for (qsizetype index = 0; index < tables.size(); ++index) {
            if (isCancelled()) {
                testedTables = index;
                break;
            }
            quint64 matchType = 0;
            std::optional<QList<quint64>> letters;
            if (!findMatch(partial, tables.at(index)->entryName(), Qt::CaseInsensitive, matchType, letters))
                continue;
            const QBAutocompleteWindowEntryPtr windowEntry =
                windowEntriesFromEntries(QBDatabaseAutocompleteEntryList{tables.at(index)}, entryBlock, 1).value(0);
            if (!windowEntry)
                continue;
            windowEntry->setMatchType(matchType);
            windowEntry->autocompleteEntry()->setLetterMatch(letters);
            matchingTables.append(windowEntry);
        }
    }
    QBAutocompleteWindowEntryList entries;
    if (testedTables < tables.size())
        entries = windowEntriesFromEntries(tables.mid(testedTables), entryBlock, 1);
    if (const auto& aliases = lazyLoadedTableAlias())
        entries.append(windowEntriesFromAliases(*aliases, aliasBlock, 1));
    if (const auto& tempTables = lazyTempTableEntries())
        entries.append(windowEntriesFromEntries(*tempTables, entryBlock, 1));

    if (partial.isEmpty()) {
        matchingTables.append(entries);
        entries = std::move(matchingTables);
    } else {
        QBAutocompleteWindowEntryList matching = std::move(matchingTables);
        matching.reserve(matching.size() + entries.size());
        for (qsizetype index = 0; index < entries.size(); ++index) {
            if (isCancelled()) {
                // What was not tested yet stays as built.
                matching.append(entries.mid(index));
                break;
            }
            const QBAutocompleteWindowEntryPtr& windowEntry = entries.at(index);
            quint64 matchType = 0;
            std::optional<QList<quint64>> letters;
            if (!findMatch(partial, windowEntry->autocompleteEntry()->text(), Qt::CaseInsensitive, matchType, letters))
                continue;
            windowEntry->setMatchType(matchType);
            windowEntry->autocompleteEntry()->setLetterMatch(letters);
            matching.append(windowEntry);
        }
        entries = std::move(matching);
    }
    QBLog(QStringLiteral("Autocomplete - processTableCompletions (partial: [%1]) took %2 seconds.")
              .arg(partial, secondsText(timer)));
    return entries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::windowEntriesFromEntries(
    const QBDatabaseAutocompleteEntryList& entries, const EntryCreateBlock& createBlock, quint64 matchType)
{
    using namespace QBCompletionCandidates;
    QBAutocompleteWindowEntryList windowEntries;
    windowEntries.reserve(entries.size());
    for (const QBDatabaseAutocompleteEntryPtr& entry : entries) {
        if (isCancelled())
            break;
        const QBAutocompleteEntryPtr candidate = createBlock(entry);
        candidate->setText(entry->entryName());
        candidate->setParent(parentDisplayOf(*entry));
        candidate->setCompletionType(entry->entryCompletionType());
        candidate->setAdditionalTypeDetails(entry->entryAdditionalTypeDetails());
        candidate->setIsSystemObject(entry->isSystemObject());
        windowEntries.append(std::make_shared<QBAutocompleteWindowEntry>(candidate, matchType, entry));
    }
    return windowEntries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::windowEntriesFromStringArray(
    const QStringList& strings, const StringCreateBlock& createBlock, const QString& parentDisplay,
    qint32 completionType, quint64 matchType)
{
    QBAutocompleteWindowEntryList windowEntries;
    windowEntries.reserve(strings.size());
    for (const QString& string : strings) {
        if (isCancelled())
            break;
        const QBAutocompleteEntryPtr candidate = createBlock(string);
        candidate->setText(string);
        candidate->setParent(parentDisplay);
        candidate->setCompletionType(completionType);
        windowEntries.append(std::make_shared<QBAutocompleteWindowEntry>(candidate, matchType, nullptr));
    }
    return windowEntries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::windowEntriesFromFavoriteArray(
    const QList<std::shared_ptr<QBFavoriteQuery>>& favorites, const FavoriteCreateBlock& createBlock,
    quint64 matchType)
{
    QBAutocompleteWindowEntryList windowEntries;
    windowEntries.reserve(favorites.size());
    for (const auto& favorite : favorites) {
        if (isCancelled())
            break;
        // The favourite entry shows the favourite's own name.
        const QBAutocompleteEntryPtr candidate = createBlock(favorite);
        candidate->setParent(QStringLiteral("favorite"));
        candidate->setCompletionType(QBCompletionTypeFavorites);
        windowEntries.append(std::make_shared<QBAutocompleteWindowEntry>(candidate, matchType, nullptr));
    }
    return windowEntries;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::windowEntriesFromAliases(
    const QBDatabaseAutocompleteAliasEntryList& aliases, const AliasCreateBlock& createBlock, quint64 matchType)
{
    QBAutocompleteWindowEntryList windowEntries;
    windowEntries.reserve(aliases.size());
    for (const QBDatabaseAutocompleteAliasEntryPtr& alias : aliases) {
        if (isCancelled())
            break;
        const QBAutocompleteEntryPtr candidate = createBlock(alias);
        candidate->setText(alias->aliasTableName());
        candidate->setParent(alias->parentTableName());
        candidate->setCompletionType(QBCompletionTypeTables);
        candidate->setIsAliasOrCTE(true);
        // Offered only inside the statement that defines it.
        candidate->setValidRange(alias->queryRange());
        windowEntries.append(std::make_shared<QBAutocompleteWindowEntry>(candidate, matchType, alias));
    }
    return windowEntries;
}

// The name lists are the editor's, with this request's other databases and cancellation.
QStringList QBTextViewCompletionDelegateHelperLogic::allSchemasTablesAndColumnNames()
{
    return QBTextViewCompletionDelegateHelper::allSchemasTablesAndColumnNamesForDBC(
        m_dbc, additionalDatabases().value_or(QStringList()));
}

QStringList QBTextViewCompletionDelegateHelperLogic::databaseNames()
{
    return QBTextViewCompletionDelegateHelper::databaseNamesForDBC(m_dbc);
}

QStringList QBTextViewCompletionDelegateHelperLogic::schemaNames()
{
    return QBTextViewCompletionDelegateHelper::schemaNamesForDBC(m_dbc);
}

std::optional<QStringList> QBTextViewCompletionDelegateHelperLogic::tableNames()
{
    return QBTextViewCompletionDelegateHelper::tableNamesForDBC(m_dbc, additionalDatabases().value_or(QStringList()),
                                                                [this] { return isCancelled(); });
}

QStringList QBTextViewCompletionDelegateHelperLogic::columnNames()
{
    return QBTextViewCompletionDelegateHelper::columnNamesForDBC(m_dbc, additionalDatabases().value_or(QStringList()));
}

QStringList QBTextViewCompletionDelegateHelperLogic::userFunctions()
{
    return QBTextViewCompletionDelegateHelper::userFunctionsForDBC(m_dbc);
}
