/*
 * Moves a client's cancel call onto a global queue and reports the outcome to a block. The helper
 * object carries the client and the block into the queued work, which holds the only lasting
 * reference to it.
 */
#include "MorrowQueryCancelHelper.h"

#include "Client/MorrowDatabaseClient.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

// std::make_shared cannot reach this private constructor, hence the plain new in
// beginCancellingClient.
MorrowQueryCancelHelper::MorrowQueryCancelHelper(std::shared_ptr<MorrowDatabaseClient> client, FinishedBlock block)
    : m_databaseClient(std::move(client)), m_onFinishedCancelling(std::move(block))
{
}

void MorrowQueryCancelHelper::beginCancellingClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                    FinishedBlock onFinishedCancelling)
{
    // Kept alive by the queued work until its block has run.
    std::shared_ptr<MorrowQueryCancelHelper> helper(new MorrowQueryCancelHelper(client, std::move(onFinishedCancelling)));
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([helper] {
        QBError error;
        // A null client counts as a failed cancel with no error of its own and so gets the generic
        // one below.
        const bool cancelled = helper->m_databaseClient && helper->m_databaseClient->cancelCurrentQuery(&error);
        // Clears an error left behind by a successful call, since the block tells success by a
        // null error.
        if (cancelled)
            error = QBError();
        else if (error.isNull())
            error = QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("Failed to cancel the query."));
        if (helper->m_onFinishedCancelling)
            helper->m_onFinishedCancelling(error);
    });
}
