#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntryRequireTextEscaped.h>
#include <MorrowCore/Autocomplete/QBAutocompleteWindowEntry.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <QBCore/Timing/MachTimer.h>

// Shared pieces of the candidate producers; private to the completion logic.
namespace QBCompletionCandidates {

inline QString secondsText(const MachTimer& timer)
{
    return QString::number(timer.elapsedSeconds(), 'f', 2);
}

inline const QString& nameOfString(const QString& name)
{
    return name;
}

// The parent's name, read straight from the parent: the entry's own lazily
// kept display is not safe to fill from two requests on one cache at once.
inline QString parentDisplayOf(const QBDatabaseAutocompleteEntry& entry)
{
    const QBDatabaseAutocompleteEntryPtr parent = entry.entryParent();
    return parent ? parent->entryName() : QString();
}

inline QBTextViewCompletionDelegateHelperLogic::StringCreateBlock escapedEntryBlock(const std::shared_ptr<MorrowDBC>& dbc)
{
    return [dbc](const QString&) { return std::make_shared<QBAutocompleteEntryRequireTextEscaped>(dbc); };
}

// A child object (a column, or what a dotted prefix names) as a candidate
// whose parent object is the child's parent.
inline QBAutocompleteWindowEntryPtr childCandidate(const std::shared_ptr<MorrowDBC>& dbc,
                                                   const QBDatabaseAutocompleteEntry& child, qint32 completionType,
                                                   quint64 matchType, const std::optional<QList<quint64>>& letters)
{
    auto candidate = std::make_shared<QBAutocompleteEntryRequireTextEscaped>(dbc);
    candidate->setText(child.entryName());
    candidate->setParent(parentDisplayOf(child));
    candidate->setCompletionType(completionType);
    candidate->setExtraDetails(child.entryDetails());
    candidate->setLetterMatch(letters);
    // A column of information_schema ranks as the server's own object.
    const QBDatabaseAutocompleteEntryPtr parent = child.entryParent();
    candidate->setIsSystemObject(child.isSystemObject() || (parent && parent->isSystemObject()));
    return std::make_shared<QBAutocompleteWindowEntry>(candidate, matchType, parent);
}

// The shape every producer shares: with nothing typed every element is a
// prefix match; otherwise each element's name is matched and the matches are
// built with their match type and letter positions. Stops when cancelled.
template <typename T, typename NameOf, typename Build>
QBAutocompleteWindowEntryList matchingCandidates(const QBTextViewCompletionDelegateHelperLogic& logic,
                                                 const QString& partial, const QList<T>& elements, NameOf nameOf,
                                                 Build build)
{
    if (partial.isEmpty())
        return build(elements, quint64(1));
    QBAutocompleteWindowEntryList candidates;
    for (const T& element : elements) {
        if (logic.isCancelled())
            break;
        quint64 matchType = 0;
        std::optional<QList<quint64>> letters;
        if (!logic.findMatch(partial, nameOf(element), Qt::CaseInsensitive, matchType, letters))
            continue;
        for (const QBAutocompleteWindowEntryPtr& windowEntry : build(QList<T>{element}, matchType)) {
            windowEntry->autocompleteEntry()->setLetterMatch(letters);
            candidates.append(windowEntry);
        }
    }
    return candidates;
}

} // namespace QBCompletionCandidates
