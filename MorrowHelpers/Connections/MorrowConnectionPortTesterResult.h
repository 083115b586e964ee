#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Connections/MorrowConnectionTestResultProtocol.h>
#include <QBCore/Platform/QBError.h>

// The finding for a server connection: the address its host resolved to and
// whether the port accepted a connection.
class MORROWHELPERS_EXPORT MorrowConnectionPortTesterResult : public MorrowConnectionTestResultProtocol {
public:
    MorrowConnectionPortTesterResult(QString ipAddress, bool success, qint64 port, MorrowConnectionResultStatus resultStatus,
                                     QString hostDisplay, QBError error);

    // The empty text when no address was found.
    QString ipAddress() const { return m_ipAddress; }
    void setIpAddress(const QString& value) { m_ipAddress = value; }
    bool success() const { return m_success; }
    void setSuccess(bool value) { m_success = value; }
    qint64 port() const { return m_port; }
    void setPort(qint64 value) { m_port = value; }
    QString hostDisplay() const override { return m_hostDisplay; }
    void setHostDisplay(const QString& value) { m_hostDisplay = value; }
    QBError error() const override { return m_error; }
    void setError(const QBError& value) { m_error = value; }
    MorrowConnectionResultStatus connectionResultStatus() const override { return m_connectionResultStatus; }
    void setConnectionResultStatus(MorrowConnectionResultStatus value) { m_connectionResultStatus = value; }
    // Empties the address and display text, drops the error and makes the
    // status undetermined; success and port stay.
    void clear() override;

private:
    QString m_ipAddress;
    bool m_success;
    qint64 m_port;
    QString m_hostDisplay;
    QBError m_error;
    MorrowConnectionResultStatus m_connectionResultStatus;
};
