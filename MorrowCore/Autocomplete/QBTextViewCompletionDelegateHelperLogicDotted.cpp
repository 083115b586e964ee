/*
 * Completes a word typed after a period, such as a column after its table or a table after its
 * schema. completionsForSchemaOrTable splits the dotted word into a prefix and the unfinished last
 * part, reports through its reference parameters which text is to be replaced, and hands both
 * pieces to keywordsForEntryNamed. That method looks the prefix up in the autocomplete helper,
 * then the statement's aliases, then the session's temporary tables, and goes on to a later source
 * only while there are no children yet. The children found are matched against the last part and
 * wrapped as window entries.
 */
#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteHelper.h"
#include "Autocomplete/QBTextViewCompletionDelegateHelperLogicSupport.h"
#include "Client/MorrowDBC.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Extensions/StringTrimmingAdditions.h>

namespace {

// Punctuation without "#": trims quotes, brackets, underscores and the
// period from a typed prefix, but keeps a temporary table's "#".
bool isPrefixTrimmingCharacter(char16_t character)
{
    return QChar(character).isPunct() && character != u'#';
}

} // namespace

// Returns nullopt when nothing but punctuation stands before the last part, and then leaves
// partialRange and parentWord unwritten. An empty list means that there was a prefix but it gave
// no candidates. periodRange counts from the start of charRange: with charRange at 10 and the
// period at 6, the replaced text starts at 17.
std::optional<QBAutocompleteWindowEntryList> QBTextViewCompletionDelegateHelperLogic::completionsForSchemaOrTable(
    const QStringList& parts, QBRange charRange, QBRange periodRange, QBRange& partialRange, QString& parentWord)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    const QString joined = parts.join(u'.');
    const QString partial = parts.isEmpty() ? QString() : parts.last();
    // For the parts public and us, joined is "public.us", the cut leaves "public." and the trim
    // leaves "public".
    const QString prefix =
        QBString::stringByTrimmingCharactersInSet(joined.left(joined.size() - partial.size()), isPrefixTrimmingCharacter);
    if (prefix.isEmpty())
        return std::nullopt;

    // Only the text after the last period is replaced; the prefix stays typed.
    partialRange = QBRange{charRange.location + periodRange.location + 1, qint64(partial.size())};
    parentWord = prefix;
    QBAutocompleteWindowEntryList candidates = keywordsForEntryNamed(prefix, partial);
    QBLog(QStringLiteral("Autocomplete - completionsForSchemaOrTable took %1 seconds.").arg(secondsText(timer)));
    return candidates;
}

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::keywordsForEntryNamed(const QString& name,
                                                                                             const QString& partial)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    const auto helper = m_dbc->sharedAutocompleteHelper();
    QBDatabaseAutocompleteEntryList children =
        helper ? helper->entriesForDatabaseConnectionDetails(m_dbc, name, true) : QBDatabaseAutocompleteEntryList();

    // A name the caches do not know may be an alias or CTE of the statement...
    const auto& aliases = lazyLoadedTableAlias();
    // A name that already has children from the helper is not looked up here, so a cached object
    // wins over an alias of the same name.
    if (aliases && !aliases->isEmpty() && children.isEmpty()) {
        for (const QBDatabaseAutocompleteAliasEntryPtr& alias : *aliases) {
            if (isCancelled())
                break;
            if (alias->aliasTableName().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Alias columns are not entries themselves, so each gets one here, with the alias as
            // parent, to pass through the same matching below as cached children.
            for (const QBAutocompleteAliasColumnPtr& column : alias->columns()) {
                auto child =
                    std::make_shared<QBDatabaseAutocompleteAliasEntry>(alias->parentTableName(), alias->aliasTableName());
                child->setEntryName(column->columnName);
                child->setEntryDetails(column->dataTypeDisplay);
                child->setEntryCompletionType(QBCompletionTypeColumns);
                child->setEntryParent(alias);
                children.append(child);
            }
            // Only the first alias of that name is used. If it has no columns, children stays
            // empty and the temporary tables are still tried.
            break;
        }
    }
    // ...or a temporary table of the session.
    if (children.isEmpty()) {
        if (const auto& tempTables = lazyTempTableEntries(); tempTables && !tempTables->isEmpty()) {
            for (const QBDatabaseAutocompleteEntryPtr& table : *tempTables) {
                if (isCancelled())
                    break;
                if (table->entryName().compare(name, Qt::CaseInsensitive) == 0) {
                    children = table->entryChildren().value_or(QBDatabaseAutocompleteEntryList());
                    break;
                }
            }
        }
    }

    QBAutocompleteWindowEntryList candidates;
    candidates.reserve(children.size());
    for (const QBDatabaseAutocompleteEntryPtr& child : std::as_const(children)) {
        // With nothing typed after the period, every child is offered as match type 1 without a
        // letter match.
        quint64 matchType = 1;
        std::optional<QList<quint64>> letters;
        if (!partial.isEmpty()) {
            // A cancelled request still returns what was gathered so far.
            if (isCancelled())
                break;
            if (!findMatch(partial, child->entryName(), Qt::CaseInsensitive, matchType, letters))
                continue;
        }
        candidates.append(childCandidate(m_dbc, *child, child->entryCompletionType(), matchType, letters));
    }
    QBLog(QStringLiteral("Autocomplete - keywordsForEntryNamed took %1 seconds.").arg(secondsText(timer)));
    return candidates;
}
