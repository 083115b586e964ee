/*
 * Answers the editor's completion requests and supplies name lists from the connection's shared
 * autocomplete helper. Each completion request gets its own logic object, and starting a new one
 * cancels the one before. The asynchronous form searches on a global queue, then returns to the
 * main thread to adjust letter case, log timings and call the caller's block; the synchronous form
 * hands the block straight to the logic. The name lists are read on the calling thread and work
 * without a connection, giving empty or absent results. The object must be owned by a shared_ptr
 * for asynchronous requests to run.
 */
#include "Autocomplete/QBTextViewCompletionDelegateHelper.h"

#include "Autocomplete/QBAutocompleteHelper.h"
#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"
#include "Client/MorrowDBC.h"
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include "Highlighting/QBHighlightWordCacheHelper.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <QCollator>

#include <algorithm>

namespace {

QStringList distinctNames(const QBDatabaseAutocompleteEntryList& entries)
{
    QStringList names;
    names.reserve(entries.size());
    for (const auto& entry : entries)
        names.append(entry->entryName());
    return QBArray::distinct(names);
}

// Localized order ignoring case; equal names keep their order.
QStringList sortedLocalized(QStringList names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

// Null without a connection; the name lists below turn that into an empty or absent result.
std::shared_ptr<QBAutocompleteHelper> helperFor(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc ? dbc->sharedAutocompleteHelper() : nullptr;
}

void logTime(const char* label, const MachTimer& timer)
{
    QBLog(
        QString::asprintf("Autocomplete - %s took %0.2f seconds.", label, timer.elapsedSeconds()));
}

} // namespace

QBTextViewCompletionDelegateHelper::QBTextViewCompletionDelegateHelper() = default;

QBTextViewCompletionDelegateHelper::~QBTextViewCompletionDelegateHelper() = default;

// These characters and white space bound the word being completed. A dot is not among them, so a
// qualified name such as public.ord counts as one word.
bool QBTextViewCompletionDelegateHelper::previousKeywordCompletionCharacterSet(char16_t character)
{
    switch (character) {
    case u'(':
    case u')':
    case u',':
    case u';':
        return true;
    default:
        return QChar(character).isSpace();
    }
}

bool QBTextViewCompletionDelegateHelper::nextKeywordCompletionCharacterSet(char16_t character)
{
    return previousKeywordCompletionCharacterSet(character);
}

bool QBTextViewCompletionDelegateHelper::trimLeadingPartialWordCharacterSet(char16_t character)
{
    return character == u'(';
}

// Finds the word around the start of the selection by scanning back to a delimiter, then forward
// from the word's first character. In "SELECT na FROM t" with the caret at 9, the backward scan
// stops at the space at 6 and the forward scan at the space at 9, giving {7, 2}. The selection's
// length is only validated: a selection running over several words still yields the first one.
QBRange QBTextViewCompletionDelegateHelper::getPartialWordRangeInString(const QString& string, QBRange selectionRange)
{
    const qint64 length = string.size();
    // Subtracting from length, once location is known to lie within it, avoids the overflow that
    // adding location and length could cause. An invalid selection gives {0, 0}.
    if (selectionRange.location < 0 || selectionRange.length < 0 || selectionRange.location > length ||
        selectionRange.length > length - selectionRange.location)
        return QBRange{0, 0};
    qint64 start = 0;
    // Begins left of the caret, so a delimiter just before it makes the word start at the caret.
    // In "()" with the caret at 1, both ends are 1 and the range is {1, 0}: an empty word at the
    // right place. At location 0 the loop is skipped and start stays 0.
    for (qint64 index = selectionRange.location - 1; index >= 0; --index) {
        if (previousKeywordCompletionCharacterSet(string.at(index).unicode())) {
            start = index + 1;
            break;
        }
    }
    qint64 end = length;
    // Starts at the word rather than the caret, so the whole word is covered when the caret stands
    // in its middle. Without a delimiter, the word runs to the end of the string.
    for (qint64 index = start; index < length; ++index) {
        if (nextKeywordCompletionCharacterSet(string.at(index).unicode())) {
            end = index;
            break;
        }
    }
    return QBRange{start, end - start};
}

void QBTextViewCompletionDelegateHelper::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    // Keeps the object copyWithZone returns instead of the caller's pointer. Requests already
    // under way were given the previous one.
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void QBTextViewCompletionDelegateHelper::beginGettingCompletionsForString(const QString& string, QBRange selectionRange,
                                                                          qint32 uppercaseMode,
                                                                          bool includeContainsMatches, bool enableJoins,
                                                                          CompletedBlock completedBlock)
{
    // Cancelling comes before the reset because the running request holds its own pointer to this
    // logic object and would otherwise carry on and report.
    if (m_helperLogic) {
        m_helperLogic->cancel();
        m_helperLogic.reset();
    }
    auto logic = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(m_dbc, enableJoins);
    m_helperLogic = logic;
    const MachTimer timer = MachTimer::startTimer();

    // Weak, so that a queued request does not keep a closed editor's helper alive. If the object
    // is not owned by a shared_ptr, this stays empty and the request silently ends.
    const std::weak_ptr<QBTextViewCompletionDelegateHelper> weakSelf = weak_from_this();
    const QString text = string;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=]() {
        // The strong pointer holds the helper for the duration of the search, even if its owner
        // lets go meanwhile.
        const auto self = weakSelf.lock();
        if (!self)
            return;
        const auto inner = [=](const std::optional<QBAutocompleteEntryList>& entries, const QString& parentWord,
                               QBRange range) {
            fc_executeOnMainThread([=]() {
                const auto source = weakSelf.lock();
                // Tested on the main thread right before delivery, so a request cancelled or
                // replaced while this step was queued never reaches the caller. It asks the logic
                // captured for this request, as m_helperLogic may already belong to a newer one.
                if (!source || logic->isCancelled())
                    return;
                const MachTimer postTimer = MachTimer::startTimer();
                QVariantMap typeCounter;
                const std::shared_ptr<MorrowDBC> dbc = source->m_dbc;
                // A databaseCaseSensitivityMode of 1 takes precedence over the caller's choice:
                // keywords and functions become upper case even with uppercaseMode 2.
                const bool upperCaseOnly = dbc && dbc->databaseCaseSensitivityMode() == 1;
                if (entries) {
                    for (const auto& entry : *entries) {
                        const QString typeKey = QString::number(entry->completionType());
                        // Counts the entries by type for the log: three entries of one type leave
                        // 3 under that type's number written as text.
                        typeCounter.insert(typeKey, typeCounter.value(typeKey).toLongLong() + 1);
                        // Only keywords and functions are recased. Tables, columns and other names
                        // keep their spelling, since changing it could name a different object.
                        if (entry->completionType() != QBCompletionTypeKeywords &&
                            entry->completionType() != QBCompletionTypeFunctions)
                            continue;
                        const QString entryText = entry->text();
                        // Stays null when neither mode applies, which leaves the entry's text
                        // alone. Otherwise the entry is changed in place, visible to whoever
                        // shares the pointer.
                        QString changed;
                        if (upperCaseOnly || uppercaseMode == 1)
                            changed = entryText.toUpper();
                        else if (uppercaseMode == 2)
                            changed = entryText.toLower();
                        if (!changed.isNull())
                            entry->setText(changed);
                    }
                }
                const qint64 count = entries ? entries->size() : 0;
                // Measured from the request itself, so it includes waiting for both the global
                // queue and the main thread. The post-processing timer covers only the loop above.
                const double seconds = timer.elapsedSeconds();
                QBLog(
                    QString::asprintf("getCompletions has %ld results. Took %0.2f seconds.", long(count), seconds));
                QVariantMap details{
                    {QStringLiteral("PostProcessSpeed"), postTimer.elapsedSeconds()},
                    {QStringLiteral("ResultCount"), count},
                    {QStringLiteral("PartialWordRange"), QStringLiteral("{%1, %2}").arg(range.location).arg(range.length)},
                    {QStringLiteral("TypeCounter"), typeCounter},
                };
                QBLogHelper::sharedInstance().logErrorMessage(
                    QStringLiteral("QBTextViewCompletionDelegateHelper::beginGettingCompletionsForPartialWordRange"),
                    QBApplicationIdentifier +
                        QStringLiteral(".slow.QBTextViewCompletionDelegateHelper.beginGettingCompletionsForPartialWordRange"),
                    details, seconds, 0.5);
                if (completedBlock)
                    completedBlock(entries, parentWord, range);
            });
        };
        // Passes this request's logic explicitly; reading m_helperLogic on this thread could pick
        // up the one of a later request.
        self->getCompletionsForString(text, selectionRange, uppercaseMode, includeContainsMatches, logic, inner);
    });
}

void QBTextViewCompletionDelegateHelper::getCompletionsForString(const QString& string, QBRange selectionRange,
                                                                 qint32 uppercaseMode, bool includeContainsMatches,
                                                                 bool enableJoins, const CompletedBlock& completedBlock)
{
    if (m_helperLogic) {
        m_helperLogic->cancel();
        m_helperLogic.reset();
    }
    // Made before the search so that cancel, called from another thread, has an object to act on
    // while this call is busy.
    auto logic = std::make_shared<QBTextViewCompletionDelegateHelperLogic>(m_dbc, enableJoins);
    m_helperLogic = logic;
    getCompletionsForString(string, selectionRange, uppercaseMode, includeContainsMatches, logic, completedBlock);
}

// Shared last step of both request forms, run on the calling thread. The unnamed argument is the
// uppercase mode, which the asynchronous form applies to the finished entries itself. With a null
// logic the block is not called.
void QBTextViewCompletionDelegateHelper::getCompletionsForString(
    const QString& string, QBRange selectionRange, qint32, bool includeContainsMatches,
    const std::shared_ptr<QBTextViewCompletionDelegateHelperLogic>& helperLogic, const CompletedBlock& completedBlock)
{
    if (helperLogic)
        helperLogic->doGetCompletionsForString(string, selectionRange, includeContainsMatches, completedBlock);
}

// True means that a new read was requested, not that the names have arrived. False means there is
// no connection or helper, or that autocompletion is switched off.
bool QBTextViewCompletionDelegateHelper::readNamesAgain()
{
    const std::shared_ptr<QBAutocompleteHelper> helper = m_dbc ? m_dbc->sharedAutocompleteHelper() : nullptr;
    if (!helper || !QBAutocompleteHelper::isAutocompleteEnabled())
        return false;
    // m_dbc cannot be null here, because the helper was obtained from it.
    QBLog(QStringLiteral("Reading the names of %1 again for a completion that found none.").arg(m_dbc->description()));
    helper->requestEntriesForDBCForced(m_dbc->copyWithZone(), QBOperationQueuePriorityHigh);
    return true;
}

void QBTextViewCompletionDelegateHelper::cancel()
{
    // The cancelled logic is kept, so calling this twice is harmless; the next request replaces
    // it.
    if (m_helperLogic)
        m_helperLogic->cancel();
}

std::optional<QStringList> QBTextViewCompletionDelegateHelper::keywords()
{
    // Without a connection this answers with an empty list, not with nullopt, which the interface
    // reserves for sources that do not answer.
    return m_dbc ? m_dbc->sqlKeywords() : QStringList();
}

std::optional<QStringList> QBTextViewCompletionDelegateHelper::functions()
{
    return m_dbc ? m_dbc->sqlFunctions() : QStringList();
}

std::optional<QStringList> QBTextViewCompletionDelegateHelper::databaseNames()
{
    return databaseNamesForDBC(m_dbc);
}

std::optional<QStringList> QBTextViewCompletionDelegateHelper::schemaNames()
{
    return schemaNamesForDBC(m_dbc);
}

std::optional<QStringList> QBTextViewCompletionDelegateHelper::tableNames()
{
    // Unlike the other lists, this one is absent rather than empty when no tables are known.
    return tableNamesForDBC(m_dbc, QStringList());
}

std::optional<QStringList> QBTextViewCompletionDelegateHelper::columnNames()
{
    return columnNamesForDBC(m_dbc, QStringList());
}

std::optional<QStringList> QBTextViewCompletionDelegateHelper::allSchemasTablesAndColumnNames()
{
    return allSchemasTablesAndColumnNamesForDBC(m_dbc, QStringList());
}

QList<QBHighlightWordCachePointer> QBTextViewCompletionDelegateHelper::highlightCachesWithExtraDatabases(
    const QStringList& databases)
{
    QStringList ordered = databases;
    const QString current = m_dbc && !m_dbc->database().isNull() ? m_dbc->database() : QStringLiteral("");
    // Removing before prepending puts the current database first exactly once: with current a, the
    // list b, a, c becomes a, b, c.
    ordered.removeAll(current);
    ordered.prepend(current);
    return QBHighlightWordCacheHelper::cachesForConnectionId(m_dbc ? m_dbc->connectionId() : QString(), ordered);
}

QStringList QBTextViewCompletionDelegateHelper::databaseNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto helper = helperFor(dbc);
    if (!helper)
        return {};
    return sortedLocalized(distinctNames(helper->databasesForDBC(dbc).value_or(QBDatabaseAutocompleteEntryList())));
}

QStringList QBTextViewCompletionDelegateHelper::schemaNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto helper = helperFor(dbc);
    if (!helper)
        return {};
    // Not sorted here, unlike the database names.
    return distinctNames(helper->schemasForDBC(dbc).value_or(QBDatabaseAutocompleteEntryList()));
}

std::optional<QStringList> QBTextViewCompletionDelegateHelper::tableNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                                const QStringList& additionalDatabases,
                                                                                const std::function<bool()>& isCancelled)
{
    const MachTimer timer = MachTimer::startTimer();
    const auto helper = helperFor(dbc);
    const QBDatabaseAutocompleteEntryList tables =
        helper ? helper->tablesForDBC(dbc, additionalDatabases) : QBDatabaseAutocompleteEntryList();
    std::optional<QStringList> result;
    if (!tables.isEmpty()) {
        QStringList names;
        names.reserve(tables.size());
        for (const auto& table : tables) {
            // Cancelling ends the gathering but not the method: the names collected so far are
            // still sorted and returned. Cancelled before the first table, the result is an empty
            // list, not nullopt.
            if (isCancelled && isCancelled())
                break;
            names.append(table->entryName());
        }
        result = QBArray::distinct(sortedLocalized(names));
    }
    logTime("tableNames", timer);
    return result;
}

QStringList QBTextViewCompletionDelegateHelper::columnNamesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                  const QStringList& additionalDatabases)
{
    const MachTimer timer = MachTimer::startTimer();
    const auto helper = helperFor(dbc);
    // Columns are left unsorted here; the combined list below sorts them together with the other
    // names.
    const QStringList names = helper ? distinctNames(helper->columnsForDatabaseConnectionDetails(dbc, additionalDatabases))
                                     : QStringList();
    logTime("columnNames", timer);
    return names;
}

QStringList QBTextViewCompletionDelegateHelper::allSchemasTablesAndColumnNamesForDBC(
    const std::shared_ptr<MorrowDBC>& dbc, const QStringList& additionalDatabases)
{
    const MachTimer timer = MachTimer::startTimer();
    QStringList names;
    if (const auto helper = helperFor(dbc)) {
        names = distinctNames(helper->schemasForDBC(dbc).value_or(QBDatabaseAutocompleteEntryList()));
        for (const auto& table : helper->tablesForDBC(dbc, additionalDatabases)) {
            // Each table is offered both bare and qualified, so orders under public adds orders
            // and public.orders. A table without a parent adds the same name twice, which the
            // final distinct removes.
            names.append(table->entryName());
            names.append(table->entryNameWithParents());
        }
        names += distinctNames(helper->columnsForDatabaseConnectionDetails(dbc, additionalDatabases));
        // A second distinct is needed because the parts overlap: a column may share its name with
        // a table or schema.
        names = QBArray::distinct(sortedLocalized(names));
    }
    logTime("allSchemasTablesAndColumnNames", timer);
    return names;
}

QStringList QBTextViewCompletionDelegateHelper::userFunctionsForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto helper = helperFor(dbc);
    // Takes no additional databases, unlike the table and column lists, and leaves the names
    // unsorted.
    return helper ? distinctNames(helper->userFunctionsForDatabaseConnectionDetails(dbc)) : QStringList();
}
