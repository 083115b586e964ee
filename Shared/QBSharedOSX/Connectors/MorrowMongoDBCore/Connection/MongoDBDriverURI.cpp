/*
 * Turns connection details into the driver's URI object, and separately into a text for people
 * with the password masked. make picks one of three forms (the tunnel's local end, an SRV name, or
 * host and port), then sets account, database, TLS and timeouts through the driver's setters, so
 * user names and passwords need no escaping. The first setting the driver refuses among account,
 * database and authentication source ends the build with an error. The remaining methods read
 * values back from the finished URI, which the object owns and destroys.
 */
#include "Connection/MongoDBDriverURI.h"

#include "Connection/MongoDBDatabaseConnectionDetails.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <mongoc/mongoc.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kErrorDomain = QStringLiteral("mongodb.connection");

QBError uriError(const QString& description)
{
    return QBError::withDescription(kErrorDomain, 0, description);
}

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Expects the address without brackets, as bareHost returns it.
bool isIPv6(const QString& host)
{
    const QHostAddress address(host);
    return !address.isNull() && address.protocol() == QAbstractSocket::IPv6Protocol;
}

// Strips surrounding blanks and one pair of brackets, so "[::1]" and "::1" are treated alike;
// callers that need the brackets add them again.
QString bareHost(const QString& host)
{
    const QString trimmed = host.trimmed();
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

MongoDBDriverURI::MongoDBDriverURI(mongoc_uri_t* uri)
    : m_uri(uri)
{
}

MongoDBDriverURI::~MongoDBDriverURI()
{
    mongoc_uri_destroy(m_uri);
}

// An IP address passes unless SRV is asked for, since SRV records hang on a DNS name, or it
// carries a zone such as "fe80::1%eth0". Otherwise each label needs 1 to 63 characters with no
// hyphen at either end; "db..net" fails on its empty label. An SRV name needs three labels:
// "cluster.example.net" passes, "example.net" does not.
bool MongoDBDriverURI::isValidHost(const QString& host, bool srv)
{
    const QString bare = bareHost(host);
    if (bare.isEmpty() || bare.size() > 253)
        return false;
    const QHostAddress address(bare);
    if (!address.isNull())
        return !srv && !bare.contains(u'%');
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?$"));
    const QStringList labels = bare.split(u'.');
    if (srv && labels.size() < 3)
        return false;
    for (const QString& part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    return true;
}

std::unique_ptr<MongoDBDriverURI> MongoDBDriverURI::make(const MongoDBDatabaseConnectionDetails& details,
                                                         quint16 localPort, QBError* error)
{
    const bool srv = details.useSRV() && localPort == 0;
    const QString host = bareHost(details.host());
    mongoc_uri_t* uri = nullptr;
    // Zeroed because only the SRV constructor fills it; after a failed host and port constructor
    // the empty message selects the general text below.
    bson_error_t driverError{};
    if (localPort != 0) {
        uri = mongoc_uri_new_for_host_port("127.0.0.1", localPort);
    } else {
        if (!isValidHost(host, srv)) {
            QBSetError(error, uriError(srv ? QStringLiteral("\"%1\" is not a host name for an SRV record.").arg(details.host())
                                           : QStringLiteral("\"%1\" is not a host name or address.").arg(details.host())));
            return nullptr;
        }
        if (srv) {
            // Checked above: the name holds letters, digits, "-", "_" and dots only.
            const QByteArray text = QStringLiteral("mongodb+srv://%1/").arg(host).toUtf8();
            uri = mongoc_uri_new_with_error(text.constData(), &driverError);
        } else {
            quint64 port = details.port();
            if (port == 0)
                port = details.defaultPort();
            // Checked before the cast to quint16, which would turn 70000 into 4464.
            if (port > 65535) {
                QBSetError(error, uriError(QStringLiteral("The port %1 is out of range.").arg(port)));
                return nullptr;
            }
            // An IPv6 address gets its brackets back, or its colons could not be told from the one
            // before the port.
            const QByteArray name = (isIPv6(host) ? u'[' + host + u']' : host).toUtf8();
            uri = mongoc_uri_new_for_host_port(name.constData(), quint16(port));
        }
    }
    if (!uri) {
        QBSetError(error, uriError(driverError.message[0] ? QString::fromUtf8(driverError.message)
                                                           : QStringLiteral("The connection string was refused.")));
        return nullptr;
    }
    // From here the URI has an owner, so each refused return below also destroys it. The
    // constructor is called with new where the other failures above had nothing to free.
    std::unique_ptr<MongoDBDriverURI> result(new MongoDBDriverURI(uri));
    const auto refused = [&](const QString& what) {
        QBSetError(error, uriError(QStringLiteral("The %1 was refused by the driver.").arg(what)));
        return nullptr;
    };
    const QString user = details.username();
    // Without a user name the password is not passed on, and the connection is made without
    // credentials.
    if (!user.isEmpty()) {
        if (!mongoc_uri_set_username(uri, user.toUtf8().constData()))
            return refused(QStringLiteral("user name"));
        if (!mongoc_uri_set_password(uri, details.password().toUtf8().constData()))
            return refused(QStringLiteral("password"));
    }
    const QString database = details.database();
    if (!database.isEmpty() && !mongoc_uri_set_database(uri, database.toUtf8().constData()))
        return refused(QStringLiteral("database name"));
    const QString source = details.authenticationSource();
    if (!source.isEmpty() && !mongoc_uri_set_auth_source(uri, source.toUtf8().constData()))
        return refused(QStringLiteral("authentication source"));
    // Holds the driver to the tunnel's end; other replica set members it might discover are not
    // reached through this local port.
    if (localPort != 0)
        mongoc_uri_set_option_as_bool(uri, MONGOC_URI_DIRECTCONNECTION, true);
    // An SRV cluster is reached over TLS, also through a tunnel, where the
    // driver checks the certificate against 127.0.0.1 (the tunnel's end):
    // it cannot be told the server's own name there.
    if (details.useSRV()) {
        // Needed for the tunnel, where the plain host and port form does not imply TLS as the SRV
        // scheme does.
        mongoc_uri_set_option_as_bool(uri, MONGOC_URI_TLS, true);
        if (localPort != 0)
            QBLog(QStringLiteral("MongoDB SRV connection through the SSH tunnel keeps TLS; the server's certificate is "
                                 "checked against 127.0.0.1, not the server's own name."));
    }
    mongoc_uri_set_appname(uri, MorrowDatabaseClient::sessionProgramName);
    // Both limits are in milliseconds: 10 seconds to connect, 15 to find a usable server.
    mongoc_uri_set_option_as_int32(uri, MONGOC_URI_CONNECTTIMEOUTMS, 10000);
    mongoc_uri_set_option_as_int32(uri, MONGOC_URI_SERVERSELECTIONTIMEOUTMS, 15000);
    return result;
}

QString MongoDBDriverURI::displayString(const MongoDBDatabaseConnectionDetails& details)
{
    const bool srv = details.useSRV();
    QString text = srv ? QStringLiteral("mongodb+srv://") : QStringLiteral("mongodb://");
    const QString user = details.username();
    if (!user.isEmpty()) {
        text += percentEncoded(user);
        if (!details.password().isEmpty())
            text += QStringLiteral(":****");
        text += u'@';
    }
    const QString host = bareHost(details.host());
    text += isIPv6(host) ? u'[' + host + u']' : percentEncoded(host);
    if (!srv) {
        const quint64 port = details.port();
        text += u':' + QString::number(port == 0 ? details.defaultPort() : port);
    }
    text += u'/';
    text += percentEncoded(details.database());
    const QString source = details.authenticationSource();
    if (!source.isEmpty())
        text += QStringLiteral("?authSource=") + percentEncoded(source);
    return text;
}

// The driver returns null for a value not set, which fromUtf8 turns into a null QString; the same
// holds for password and database.
QString MongoDBDriverURI::username() const
{
    return QString::fromUtf8(mongoc_uri_get_username(m_uri));
}

QString MongoDBDriverURI::password() const
{
    return QString::fromUtf8(mongoc_uri_get_password(m_uri));
}

QString MongoDBDriverURI::database() const
{
    return QString::fromUtf8(mongoc_uri_get_database(m_uri));
}

QString MongoDBDriverURI::authSource() const
{
    // The driver's getter falls back to "admin"; only a source set counts here.
    const bson_t* credentials = mongoc_uri_get_credentials(m_uri);
    // The key is looked up without regard to case.
    bson_iter_t iter;
    if (credentials && bson_iter_init_find_case(&iter, credentials, MONGOC_URI_AUTHSOURCE) && BSON_ITER_HOLDS_UTF8(&iter))
        return QString::fromUtf8(bson_iter_utf8(&iter, nullptr));
    return QString();
}

// Server entries come as "host:port"; an SRV name is added without a port.
QStringList MongoDBDriverURI::hosts() const
{
    QStringList result;
    for (const mongoc_host_list_t* host = mongoc_uri_get_hosts(m_uri); host; host = host->next)
        result.append(QString::fromUtf8(host->host_and_port));
    if (const char* srv = mongoc_uri_get_srv_hostname(m_uri))
        result.append(QString::fromUtf8(srv));
    return result;
}

// False for SRV details that go through a tunnel, because make builds a host and port URI for
// them; usesTLS is still true there.
bool MongoDBDriverURI::usesSRV() const
{
    return mongoc_uri_get_srv_hostname(m_uri) != nullptr;
}

bool MongoDBDriverURI::usesTLS() const
{
    return mongoc_uri_get_tls(m_uri);
}

QStringList MongoDBDriverURI::optionNames() const
{
    QStringList names;
    bson_iter_t iter;
    if (const bson_t* options = mongoc_uri_get_options(m_uri); options && bson_iter_init(&iter, options)) {
        while (bson_iter_next(&iter))
            names.append(QString::fromUtf8(bson_iter_key(&iter)));
    }
    return names;
}
