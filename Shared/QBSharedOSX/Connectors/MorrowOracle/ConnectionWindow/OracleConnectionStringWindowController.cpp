/*
 * Gives the shared connection-string sheet a sample Oracle descriptor and the check that decides
 * whether typed text is acceptable. The check parses the trimmed text and returns the first
 * problem it finds, or nullopt when the text may be used.
 */
#include "ConnectionWindow/OracleConnectionStringWindowController.h"

#include "Connection/OracleConnectionDescriptor.h"

#include <QPlainTextEdit>

OracleConnectionStringWindowController::OracleConnectionStringWindowController(
    const QString& connectionString, QWidget* parent)
    : MorrowConnectionStringWindowController(
          connectionString,
          QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=orcl)))"), parent)
{
    setObjectName(QStringLiteral("OracleConnectionStringWindowController"));
    textEditor()->setFrameShape(QFrame::Box);
    textEditor()->setLineWidth(1);
}

std::optional<MorrowConnectionStringWindowController::Problem>
OracleConnectionStringWindowController::problemOfConnectionString(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The order of the checks decides the message: text that lacks a host and also has uneven
    // brackets is reported for the host.
    const OracleConnectionDescriptor::Parts parts = OracleConnectionDescriptor::read(trimmed);
    if (!parts.host)
        return Problem{tr("Host required"), tr("A host must be specified in the connection string.")};
    if (!parts.SID && !parts.serviceName)
        return Problem{tr("Service name or SID required"), tr("SERVICE_NAME or SID must be specified in the connection string.")};
    // Compares the totals of both brackets. "(CONNECT_DATA=(SID=orcl)" opens two and closes one,
    // so it is refused.
    if (trimmed.count(u'(') != trimmed.count(u')'))
        return Problem{tr("Connection string invalid"),
                       tr("The connection string is invalid. Number of open brackets does not match number of closing brackets.")};
    return std::nullopt;
}

#include "moc_OracleConnectionStringWindowController.cpp"
