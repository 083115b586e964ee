#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteWindowEntry.h"
#include "Keys/MorrowResultsForeignKeyModel.h"

// Placeholder bodies until the JOIN candidates land.

bool QBIsStringArrayEqual(const std::optional<QStringList>& a, const std::optional<QStringList>& b)
{
    if (!a || !b)
        return !a && !b;
    if (a->size() != b->size())
        return false;
    for (qsizetype index = 0; index < a->size(); ++index) {
        if (a->at(index).compare(b->at(index), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

void QBTextViewCompletionDelegateHelperLogic::handleAddJoins(const QString&,
                                                             const std::optional<QList<MorrowQueryRangeTableResult>>&,
                                                             const QString&, bool, QBAutocompleteWindowEntryList&)
{
}

QString QBTextViewCompletionDelegateHelperLogic::createEscapedJoinString(const MorrowResultsForeignKeyModel&, bool, bool,
                                                                         const QStringList&, const QStringList&,
                                                                         const QString&) const
{
    return {};
}

QStringList QBTextViewCompletionDelegateHelperLogic::possiblePartialPathsForPath(const QStringList&) const
{
    return {};
}

std::shared_ptr<MorrowResultsForeignKeyModel> QBTextViewCompletionDelegateHelperLogic::localForeignKeyModel(
    const std::shared_ptr<const MorrowResultsForeignKeyModel>&, const std::shared_ptr<MorrowDBC>&) const
{
    return nullptr;
}
