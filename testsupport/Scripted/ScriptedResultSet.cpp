/*
 * Generates the rows of a scripted statement as they are asked for. next() moves m_row from 1 up
 * to the script's row count and is the place where delay, failure and cancel take effect; the two
 * cell readers derive their values from m_row alone. m_ended is final: once set, by the last row
 * or by an error, next() stays false.
 */
#include "ScriptedResultSet.h"

#include "ScriptedClient.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>

#include <QThread>

ScriptedResultSet::ScriptedResultSet(Script script, std::shared_ptr<const std::atomic<bool>> cancelled)
    : m_script(std::move(script))
    , m_cancelled(std::move(cancelled))
{
}

QString ScriptedResultSet::cancelledMessage()
{
    return QStringLiteral("canceling statement due to user request");
}

bool ScriptedResultSet::next(QBError* error)
{
    if (m_ended || !hasRows())
        return false;
    // With failAfter 2 and 5 rows, two calls succeed and the third reports the failure. Checked
    // before the row count, so failAfter equal to rows still fails.
    if (m_script.failAfter >= 0 && m_row >= m_script.failAfter) {
        m_ended = true;
        QBSetError(error, scriptedError(m_script.failure));
        return false;
    }
    if (m_row >= m_script.rows) {
        m_ended = true;
        return false;
    }
    if (m_script.rowDelayMilliseconds > 0)
        QThread::msleep(ulong(m_script.rowDelayMilliseconds));
    // Read after the delay, so a cancel that arrives during the wait stops this row.
    if (m_cancelled && m_cancelled->load()) {
        m_ended = true;
        QBSetError(error, scriptedError(cancelledMessage()));
        return false;
    }
    ++m_row;
    return true;
}

QStringList ScriptedResultSet::columnNames()
{
    if (!hasRows())
        return {};
    return {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("amount")};
}

QVariantList ScriptedResultSet::columnTypes()
{
    if (!hasRows())
        return {};
    return {QStringLiteral("integer"), QStringLiteral("text"), QStringLiteral("decimal")};
}

QVariant ScriptedResultSet::objectForColumnIndex(quint64 index)
{
    if (m_row == 0 || m_ended)
        return {};
    switch (index) {
    case 0:
        return qint64(m_row);
    case 1:
        return QStringLiteral("row %1").arg(m_row);
    case 2:
        return QVariant::fromValue(*QBDecimal::fromString(QStringLiteral("%1.50").arg(m_row)));
    default:
        return {};
    }
}

// Has no check of its own, so it needs a preceding next() that returned true.
void ScriptedResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    batch.addInteger(m_row);
    const QByteArray name = "row " + QByteArray::number(m_row);
    batch.addText(name.constData(), name.size());
    const QByteArray amount = QByteArray::number(m_row) + ".50";
    batch.addDecimal(amount.constData(), amount.size());
    batch.finishRow();
}
