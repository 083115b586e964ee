/*
 * Holds small helpers for a query tab: it recognises two special texts, makes the error for an
 * invalid range, gives the colour of error messages and cancels a client away from the main
 * thread. The functions share no state.
 */
#include "Query/QBQueryTabSupport.h"

#include <QBCore/Extensions/ColorColorNamed.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <MorrowCore/Client/MorrowQueryCancelHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QThread>

namespace QBQueryTabSupport {

// The length is tested before trimming, so a long script is not copied, and a short word padded
// beyond the limit counts as None. "Rate;" matches; "rate ;" does not, as inner spaces stay.
SpecialText specialTextForQuery(const QString& text)
{
    if (text.size() > kSpecialTextMaximumLength)
        return SpecialText::None;
    const QString trimmed = text.trimmed();
    if (QBIsStringEqualCaseInsensitive(trimmed, QStringLiteral("rate"))
        || QBIsStringEqualCaseInsensitive(trimmed, QStringLiteral("rate;")))
        return SpecialText::Rate;
    if (QBIsStringEqualCaseInsensitive(trimmed, QStringLiteral("screenshot"))
        || QBIsStringEqualCaseInsensitive(trimmed, QStringLiteral("screenshot;")))
        return SpecialText::Screenshot;
    return SpecialText::None;
}

QBError invalidQueryRangeError()
{
    return QBError::withDescription(QBApplicationIdentifier, kInvalidQueryRangeErrorCode,
                                    QStringLiteral("Query range is invalid for the given input."));
}

QColor errorMessageColor()
{
    return QBColor::colorNamed(QStringLiteral("MorrowResultsErrorMessageColor"), QColor(Qt::red));
}

// Returns at once. finished must be callable; it runs on the main thread, also when client is
// null.
void cancelClientInBackground(const std::shared_ptr<MorrowDatabaseClient>& client, std::function<void()> finished)
{
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([client, finished = std::move(finished)] {
        if (client) {
            MorrowQueryCancelHelper::beginCancellingClient(client, [](const QBError& error) {
                if (error.isNull())
                    QBLog(QStringLiteral("Finished cancelling without error."));
                else
                    QBLog(QStringLiteral("Finished cancelling with error: %1.").arg(error.localizedDescription()));
            });
        }
        // finished follows this pause whatever the cancelling reports: its callback only logs, so
        // finished is no proof that the cancel succeeded.
        QThread::msleep(250);
        fc_executeOnMainThread([finished] {
            QBLog(QStringLiteral("Cancelling current query (finished)."));
            finished();
        });
    });
}

} // namespace QBQueryTabSupport
