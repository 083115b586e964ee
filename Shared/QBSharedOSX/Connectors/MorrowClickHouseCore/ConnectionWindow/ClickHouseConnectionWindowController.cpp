/*
 * Sets up the ClickHouse connection form on top of the shared server form. fieldList describes the
 * fields, two of them under the keys that ClickHouseRecentConnection reads from its dictionary.
 * The controller keeps a details object of its own, which setDBC replaces, setRecentConnection
 * fills and dbc returns as long as the base form has none to give.
 */
#include "ConnectionWindow/ClickHouseConnectionWindowController.h"

#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Connection/ClickHouseRecentConnection.h"

namespace ClickHouseConnectionFields {

MorrowConnectionFieldList fieldList()
{
    namespace Key = MorrowConnectionFieldKey;
    // The client speaks the HTTP interface: a port left empty connects to
    // 8123 (8443 with TLS), which the field shows rather than the native 9000.
    MorrowConnectionFieldList list = MorrowConnectionFieldList::serverDefaults(8123);
    list.title = QStringLiteral("ClickHouse Connection");
    list.errorDomain = QStringLiteral("ClickHouse");
    list.temporaryIdPrefix = QStringLiteral("clickhouse");
    list.recentConnectionClass = ClickHouseRecentConnection::recentConnectionClassReference();
    // Saved connections open "default" whatever else they hold, so a database entered here would
    // have no effect.
    list.removeField(Key::database);
    // The client never goes through a tunnel: offering one would connect around it.
    list.showsSSH = false;
    list.tls.shown = false;
    MorrowConnectionField tls{ClickHouseRecentConnection::useTLSKey, QStringLiteral("TLS:"), QString(),
                              MorrowConnectionFieldKind::Choice, QString(QLatin1String(""))};
    // The values "on" and "off" must match the texts connectionFromDictionary looks for; a text it
    // does not know leaves the choice unset.
    tls.choices = {{QStringLiteral("On, except for this computer"), QString(QLatin1String(""))},
                   {QStringLiteral("On (certificate verified)"), QStringLiteral("on")},
                   {QStringLiteral("Off"), QStringLiteral("off")}};
    // The order of the inserts matters, since each names the field before it as its anchor. The
    // result is: remember password, TLS, CA certificate, read-only.
    list.insertFieldAfter(Key::rememberPassword, tls);
    // As the other engines' TLS sections offer it: the CA that signed the server's certificate.
    list.insertFieldAfter(ClickHouseRecentConnection::useTLSKey,
                          {ClickHouseRecentConnection::caFileKey, QStringLiteral("CA certificate:"),
                           QStringLiteral("The system's certificates"), MorrowConnectionFieldKind::File, QString()});
    // The tree leaves its changing actions out for a read-only connection.
    list.insertFieldAfter(ClickHouseRecentConnection::caFileKey,
                          {Key::readOnly, QStringLiteral("Read-only"), QString(), MorrowConnectionFieldKind::Check, false});
    return list;
}

} // namespace ClickHouseConnectionFields

// m_internalDBC is set from the start and setDBC never replaces it with null, so
// setRecentConnection uses it without a check.
ClickHouseConnectionWindowController::ClickHouseConnectionWindowController(QWidget* parent)
    : MorrowServerConnectionForm(ClickHouseConnectionFields::fieldList(), parent)
    , m_internalDBC(std::make_shared<ClickHouseDatabaseConnectionDetails>())
{
}

ClickHouseConnectionWindowController::~ClickHouseConnectionWindowController() = default;

std::shared_ptr<MorrowDBC> ClickHouseConnectionWindowController::dbc() const
{
    if (std::shared_ptr<MorrowDBC> connected = MorrowServerConnectionForm::dbc())
        return connected;
    return m_internalDBC;
}

void ClickHouseConnectionWindowController::setDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    // Null or another connector's details fail the cast and leave the current object in place. An
    // accepted object is shared, not copied, so a later setRecentConnection writes into it.
    if (auto clickHouse = std::dynamic_pointer_cast<ClickHouseDatabaseConnectionDetails>(dbc))
        m_internalDBC = std::move(clickHouse);
}

void ClickHouseConnectionWindowController::setRecentConnection(const SQLRecentConnectionPointer& recentConnection)
{
    MorrowServerConnectionForm::setRecentConnection(recentConnection);
    // The base form has already received the null; the details here keep their earlier values.
    if (!recentConnection)
        return;
    m_internalDBC->setHost(recentConnection->serverHost());
    m_internalDBC->setPort(recentConnection->serverPort());
    // A missing user name or password becomes a null text, which overwrites what an earlier
    // connection left in the details.
    m_internalDBC->setUsername(recentConnection->username().value_or(QString()));
    m_internalDBC->setPassword(recentConnection->password().value_or(QString()));
    m_internalDBC->setConnectionId(recentConnection->connectionId());
}

#include "moc_ClickHouseConnectionWindowController.cpp"
