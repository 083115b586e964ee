#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteWindowEntry.h"

// Placeholder bodies until the candidate producers land.

bool QBTextViewCompletionDelegateHelperLogic::findMatch(const QString&, const QString&, Qt::CaseSensitivity,
                                                        quint64& matchType, std::optional<QList<quint64>>& letterMatch) const
{
    matchType = 1;
    letterMatch.reset();
    return true;
}

std::optional<QList<quint64>> QBTextViewCompletionDelegateHelperLogic::letterMatch(const QString&, const QString&,
                                                                                   Qt::CaseSensitivity) const
{
    return std::nullopt;
}

QStringList QBTextViewCompletionDelegateHelperLogic::fixPartialKeywords(const QStringList& keywords) const
{
    return keywords;
}

void QBTextViewCompletionDelegateHelperLogic::loadAdditionalDatabases(const QString&) {}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::keywordsForPartial(const QString&, qint32)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processGeneralCompletions(const QString&, qint32)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processFavoriteCompletions(const QString&)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processDatabaseCompletions(const QString&)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processSchemaCompletions(const QString&)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processTableCompletions(const QString&)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processColumnCompletions(const QString&)
{
    return {};
}

std::optional<QBAutocompleteWindowEntryList> QBTextViewCompletionDelegateHelperLogic::completionsForSchemaOrTable(
    const QStringList&, QBRange, QBRange, QBRange&, QString&)
{
    return std::nullopt;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::keywordsForEntryNamed(const QString&,
                                                                                             const QString&)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::windowEntriesFromEntries(
    const QBDatabaseAutocompleteEntryList&, const EntryCreateBlock&, quint64)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::windowEntriesFromStringArray(
    const QStringList&, const StringCreateBlock&, const QString&, qint32, quint64)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::windowEntriesFromFavoriteArray(
    const QList<std::shared_ptr<QBFavoriteQuery>>&, const FavoriteCreateBlock&, quint64)
{
    return {};
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::windowEntriesFromAliases(
    const QBDatabaseAutocompleteAliasEntryList&, const AliasCreateBlock&, quint64)
{
    return {};
}

QStringList QBTextViewCompletionDelegateHelperLogic::allSchemasTablesAndColumnNames()
{
    return {};
}

QStringList QBTextViewCompletionDelegateHelperLogic::databaseNames()
{
    return {};
}

QStringList QBTextViewCompletionDelegateHelperLogic::schemaNames()
{
    return {};
}

std::optional<QStringList> QBTextViewCompletionDelegateHelperLogic::tableNames()
{
    return std::nullopt;
}

QStringList QBTextViewCompletionDelegateHelperLogic::columnNames()
{
    return {};
}

QStringList QBTextViewCompletionDelegateHelperLogic::userFunctions()
{
    return {};
}
