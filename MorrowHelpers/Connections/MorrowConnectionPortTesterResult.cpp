/*
 * Holds one port test's finding as plain values and can reset the part of it that is displayed.
 */
#include "MorrowConnectionPortTesterResult.h"

MorrowConnectionPortTesterResult::MorrowConnectionPortTesterResult(QString ipAddress, bool success, qint64 port,
                                                                   MorrowConnectionResultStatus resultStatus,
                                                                   QString hostDisplay, QBError error)
    : m_ipAddress(std::move(ipAddress))
    , m_success(success)
    , m_port(port)
    , m_hostDisplay(std::move(hostDisplay))
    , m_error(std::move(error))
    , m_connectionResultStatus(resultStatus)
{
}

void MorrowConnectionPortTesterResult::clear()
{
    // Empty but not null, matching what the header promises for a missing address. Since success
    // is kept, it can still be true while the status is undetermined.
    m_ipAddress = QStringLiteral("");
    m_hostDisplay = QStringLiteral("");
    m_error = QBError();
    m_connectionResultStatus = MorrowConnectionResultStatus::undetermined;
}
