/*
 * Runs a piece of work as a transaction or as a savepoint. begin makes the choice once and keeps
 * it in m_nested, so commit and rollBack must follow a begin on the same object.
 */
#include "Client/MorrowWorkTransaction.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

namespace {

// One shared name, because releasing and rolling back must address the savepoint that begin set.
QString workSavepointName()
{
    return QStringLiteral("morrow_work");
}

} // namespace

MorrowWorkTransaction::MorrowWorkTransaction(MorrowDatabaseClient& client) : m_client(client) {}

bool MorrowWorkTransaction::begin(QBError* error)
{
    m_nested = m_client.sessionTransaction() == MorrowSessionTransaction::Open;
    return m_nested ? m_client.setSavepoint(workSavepointName(), error) : m_client.beginTransaction(error);
}

bool MorrowWorkTransaction::commit(QBError* error)
{
    return m_nested ? m_client.releaseSavepoint(workSavepointName(), error) : m_client.commitTransaction(error);
}

void MorrowWorkTransaction::rollBack()
{
    if (!m_nested) {
        m_client.rollbackTransaction(nullptr);
        return;
    }
    // Released too: the transaction goes on as it was before begin.
    if (m_client.rollbackToSavepoint(workSavepointName(), nullptr))
        m_client.releaseSavepoint(workSavepointName(), nullptr);
}
