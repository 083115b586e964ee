#include "ConnectionWindow/SnowflakeConnectionFields.h"

#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeRecentConnection.h>

namespace SnowflakeConnectionFields {

MorrowConnectionFieldList fieldList()
{
    namespace Key = MorrowConnectionFieldKey;
    MorrowConnectionFieldList list = MorrowConnectionFieldList::serverDefaults(SnowflakeDatabaseConnectionDetails().defaultPort());
    list.title = QStringLiteral("Snowflake Connection");
    list.errorDomain = QStringLiteral("Snowflake");
    list.temporaryIdPrefix = QStringLiteral("snowflake");
    list.recentConnectionClass = SnowflakeRecentConnection::recentConnectionClassReference();
    // The client reduces the account host itself; the window keeps the text as typed.
    MorrowConnectionField* host = list.field(Key::host);
    host->label = QStringLiteral("Account:");
    host->placeholder = QStringLiteral("account.snowflakecomputing.com");
    host->required = false;
    // The port is read from its leading digits, so a stray letter is no error.
    MorrowConnectionField* port = list.field(Key::port);
    port->kind = MorrowConnectionFieldKind::Text;
    port->placeholder = QString::number(list.defaultPort);
    MorrowConnectionField* user = list.field(Key::user);
    user->placeholder = QStringLiteral("username");
    user->required = true;
    user->requiredMessage = QStringLiteral("A username is required.");
    list.insertFieldAfter(Key::database, {warehouseKey, QStringLiteral("Warehouse:"), QStringLiteral("warehouse"),
                                          MorrowConnectionFieldKind::Text});
    list.insertFieldAfter(warehouseKey, {roleKey, QStringLiteral("Role:"), QStringLiteral("role"), MorrowConnectionFieldKind::Text});
    list.insertFieldAfter(roleKey, {Key::readOnly, QStringLiteral("Read-only"), QString(), MorrowConnectionFieldKind::Check, false});
    list.tls.shown = false;
    // A failed login tells more than a port test of the account host would.
    list.testsPortAfterFailure = false;
    // A login that went through after Cancel is kept rather than lost.
    list.savesTrialAfterCancel = true;
    return list;
}

quint64 portFromTypedText(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed.at(digits).isDigit() && trimmed.at(digits).unicode() < 128)
        ++digits;
    bool ok = false;
    const quint64 port = trimmed.left(digits).toULongLong(&ok);
    return ok && port <= 65535 ? port : 0;
}

} // namespace SnowflakeConnectionFields
