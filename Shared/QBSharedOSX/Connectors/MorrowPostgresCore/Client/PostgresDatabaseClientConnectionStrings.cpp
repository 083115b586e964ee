// Connection strings: the options libpq is given, and pasted strings read back.
#include "Client/PostgresDatabaseClient.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Connection/PostgresSSLDetails.h"

#include <MorrowHelpers/Connections/QBBookmarkedURL.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <libpq-fe.h>

namespace {

using SSLFile = PostgresSSLDetails::File;

// libpq 15 has no sslrootcert=system: the verifying modes take the system's bundle.
QString systemCertificateBundle()
{
    // The first path that exists wins. An empty answer makes the caller leave sslrootcert out
    // altogether.
    for (const char* path : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"}) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return {};
}

// The file libpq reads for one TLS option: the picked file where its
// bookmark resolves, else the stored contents in a private temporary file.
void addSSLOption(const QString& name, PostgresDatabaseClient::ConnInfoOptions& options, const QString& path,
                  const QByteArray& data, QList<std::shared_ptr<QTemporaryFile>>* files)
{
    // With neither a picked path nor stored contents the option stays out of the list, so libpq
    // falls back on its own default for that name.
    if (path.isEmpty() && data.isEmpty())
        return;
    QString file;
    if (!path.isEmpty()) {
        if (const auto bookmark = QBSecurityBookmarkHelper::loadSecurePath(path))
            file = bookmark->resolvedURL().toLocalFile();
    }
    // Reached when nothing was picked or the bookmark gave no local file. Without a list to own
    // the temporary file the stored contents are not written out, and the option is dropped.
    if (file.isEmpty() && !data.isEmpty() && files) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // The flush matters: libpq opens the file by name while this object still holds it open,
        // so bytes left in Qt's buffer would be missing from what libpq reads.
        auto temporary = std::make_shared<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("morrow-pg-XXXXXX")));
        // QTemporaryFile makes the file readable and writable by its owner only.
        const bool written = temporary->open() && temporary->write(data) == data.size() && temporary->flush();
        if (!written) {
            QBLog(
                QStringLiteral("PostgresDatabaseClient:addSSLOption fileWrapperForData (%1) error: %2")
                    .arg(name, temporary->errorString()));
            return;
        }
        // QTemporaryFile deletes its file when destroyed, so this list owns it. The caller has to
        // keep the list alive until libpq has read the files, that is, past the connection
        // attempt.
        files->append(temporary);
        file = temporary->fileName();
    }
    if (!file.isEmpty())
        options.append({name, file});
}

} // namespace

// Quotes one value for a conninfo string. Backslashes are doubled before quotes are escaped; the
// other way round, the backslash put before a quote would itself be doubled and the quote would
// end the value early. The value it's becomes 'it\'s', and an empty value becomes '', which still
// parses as a value.
QString PostgresDatabaseClient::escapeConnectionStringEntry(const QString& value)
{
    QString escaped = value;
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    escaped.replace(QStringLiteral("'"), QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

// Joins the options in list order as key=value pairs parted by spaces. The two numeric options go
// in bare and the rest are quoted, so dbname "my db" with port 5432 gives dbname='my db'
// port=5432.
QString PostgresDatabaseClient::connInfoText(const ConnInfoOptions& options)
{
    QStringList parts;
    for (const auto& [key, value] : options) {
        const bool bare = key == QStringLiteral("port") || key == QStringLiteral("sslcompression");
        parts.append(key + u'=' + (bare ? value : escapeConnectionStringEntry(value)));
    }
    return parts.join(u' ');
}

// The comparison is exact and respects case: "require" is known, while "Require" and an empty
// string are not.
bool PostgresDatabaseClient::isKnownSSLMode(const QString& mode)
{
    static const QStringList modes = {QStringLiteral("disable"), QStringLiteral("allow"),
                                      QStringLiteral("prefer"),  QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes.contains(mode);
}

// Builds the option list in one pass: database, address and login, then TLS, then host and
// hostaddr. Temporary files made for TLS go into the caller's list and must live as long as libpq
// may read them.
PostgresDatabaseClient::ConnInfoOptions
PostgresDatabaseClient::generateConnInfoOptions(const std::shared_ptr<QBChilkatSSHTunnelHelper>& tunnel,
                                                const PostgresDatabaseConnectionDetails& dbc, const QString& database,
                                                QList<std::shared_ptr<QTemporaryFile>>* files)
{
    ConnInfoOptions options;
    options.append({QStringLiteral("dbname"), database.isEmpty() ? QStringLiteral("postgres") : database});

    QString host;
    quint64 port = 0;
    dbc.getHost(&host, &port, dbc.host(), dbc.port());
    // Through a tunnel libpq connects to its end (hostaddr) and checks the
    // certificate against the server's own name (host).
    QString hostAddress;
    if (tunnel) {
        // The tunnel's local port replaces the server's, since libpq now connects to this machine.
        port = tunnel->localPort();
        hostAddress = QStringLiteral("127.0.0.1");
        // A host starting with a slash is the folder of a Unix socket, which names no server at
        // the far end of a tunnel, so the loopback address serves as the name too.
        if (host.isEmpty() || host.startsWith(u'/'))
            host = hostAddress;
    }
    // Port 0 means none was set; libpq then picks its default.
    if (port != 0)
        options.append({QStringLiteral("port"), QString::number(port)});
    if (!dbc.username().isEmpty())
        options.append({QStringLiteral("user"), dbc.username()});
    if (!dbc.password().isEmpty())
        options.append({QStringLiteral("password"), dbc.password()});

    const std::optional<PostgresSSLDetails> tls = dbc.sslDetails();
    // A missing mode and an empty one are treated alike: both take the default of
    // PostgresSSLDetails. The sslmode option is therefore in the list on every path.
    const QString mode =
        tls && !tls->sslMode.value_or(QString()).isEmpty() ? *tls->sslMode : PostgresSSLDetails::defaultSSLMode();
    options.append({QStringLiteral("sslmode"), mode});
    bool rootCertificate = false;
    // Certificate files and compression are passed on only for configured details, and not under
    // "disable", where libpq would have no use for them.
    if (tls && tls->isConfigured() && mode != QStringLiteral("disable")) {
        options.append({QStringLiteral("sslcompression"), tls->sslCompression ? QStringLiteral("1") : QStringLiteral("0")});
        const std::pair<const char*, SSLFile> sslFileOptions[] = {{"sslcert", SSLFile::ClientCertificate},
                                                       {"sslkey", SSLFile::ClientKey},
                                                       {"sslrootcert", SSLFile::ServerRootCertificate},
                                                       {"sslcrl", SSLFile::ServerRevocationList}};
        for (const auto& [name, file] : sslFileOptions) {
            // addSSLOption returns nothing, so the growth of the list tells whether it added an
            // option. For the root certificate this decides whether the fallback to the system's
            // bundle is considered below.
            const qsizetype before = options.size();
            addSSLOption(QString::fromLatin1(name), options, tls->path(file).value_or(QString()),
                         tls->data(file).value_or(QByteArray()), files);
            if (file == SSLFile::ServerRootCertificate)
                rootCertificate = options.size() > before;
        }
    }
    // With no CA chosen, the CAs libpq trusts by default: those its own
    // variable names, else its own file in the home folder (as psql finds
    // them); only without either the system's.
    if (!rootCertificate && (mode == QStringLiteral("verify-ca") || mode == QStringLiteral("verify-full"))
        && !qEnvironmentVariableIsSet("PGSSLROOTCERT")
        && !QFileInfo::exists(QDir::home().filePath(QStringLiteral(".postgresql/root.crt")))) {
        // Mode "require" is kept out of this fallback on purpose: given a root certificate file,
        // libpq checks the chain under "require" as it does under "verify-ca". If no bundle is
        // found either, the option stays out and libpq refuses the verifying connection for want
        // of a root certificate.
        const QString bundle = systemCertificateBundle();
        if (!bundle.isEmpty())
            options.append({QStringLiteral("sslrootcert"), bundle});
    }
    // Without a host libpq uses its own default, such as the local Unix socket.
    if (!host.isEmpty())
        options.append({QStringLiteral("host"), host});
    if (!hostAddress.isEmpty())
        options.append({QStringLiteral("hostaddr"), hostAddress});
    return options;
}

// Turns a failure text into a hint by looking for English phrases in it; an empty result means
// there is no advice to add. The missing TLS offer is tested first and for every mode, the
// certificate case just for the two verifying modes.
QString PostgresDatabaseClient::tlsFailureAdvice(const QString& failure, const QString& mode)
{
    const bool verifying = mode == QStringLiteral("verify-ca") || mode == QStringLiteral("verify-full");
    if (failure.contains(QStringLiteral("server does not support SSL")))
        return QStringLiteral("The server does not offer TLS, which the TLS mode \"%1\" requires: nothing was sent to it. "
                              "To connect without encryption choose the mode \"disable\" in the SSL settings.")
            .arg(mode);
    // Texts that mention authentication are left out because they can concern the client's
    // certificate or login, where another CA would not help. A mismatch of the certificate and the
    // host name does count.
    if (verifying && !failure.contains(QStringLiteral("authentication"))
        && (failure.contains(QStringLiteral("certificate")) || failure.contains(QStringLiteral("host name"))))
        return QStringLiteral("The server's certificate could not be verified (TLS mode \"%1\"). Choose the CA "
                              "certificate that signed it in the SSL settings, or the mode \"require\" to encrypt "
                              "without checking the certificate.")
            .arg(mode);
    return QString();
}

// Lets libpq parse the text, so both key=value strings and URIs are understood. The result is true
// for host=db, and false for host=/tmp (a socket folder), host=a,b (a list), a missing host or
// text that does not parse.
bool PostgresDatabaseClient::connectionStringNamesOneHost(const QString& connectionString)
{
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.toUtf8().constData(), &message);
    PQfreemem(message);
    if (!options)
        return false;
    bool named = false;
    // The array ends at an entry whose keyword is null. PQconninfoParse fills in no defaults, so a
    // null val means the text did not set that option.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (qstrcmp(option->keyword, "host") == 0 && option->val) {
            const QByteArray host(option->val);
            named = !host.isEmpty() && !host.startsWith('/') && !host.contains(',');
        }
    }
    // Frees the array with its strings; the answer was worked out from a copy of the host.
    PQconninfoFree(options);
    return named;
}

// Gives the same options as one text, for callers that need a string. The text includes the
// password when the details have one.
QString PostgresDatabaseClient::generateConnInfoString(const std::shared_ptr<QBChilkatSSHTunnelHelper>& tunnel,
                                                       const PostgresDatabaseConnectionDetails& dbc,
                                                       const QString& database)
{
    return connInfoText(generateConnInfoOptions(tunnel, dbc, database));
}

// Reads the key=value form. True means that one of the five keys was seen, not that every output
// was filled; outputs without a matching token keep what they held. Any output pointer may be
// null.
bool PostgresDatabaseClient::splitPostgresConnectionStringV2(const QString& text, QString* host, qint64* port,
                                                             QString* user, QString* password, QString* database)
{
    // The lowercased copy without spaces serves just this test. Values are taken from the original
    // text, since passwords and names depend on case.
    const QString folded = text.toLower().remove(u' ');
    static const QStringList keys = {QStringLiteral("dbname="), QStringLiteral("port="), QStringLiteral("user="),
                                     QStringLiteral("password="), QStringLiteral("host=")};
    if (std::none_of(keys.cbegin(), keys.cend(), [&](const QString& key) { return folded.contains(key); }))
        return false;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (const QString& token : text.split(whitespace, Qt::SkipEmptyParts)) {
        const qsizetype equals = token.indexOf(u'=');
        if (equals < 0)
            continue;
        // The token is cut at its first equals sign, so password=a=b keeps a=b as its value.
        const QString key = token.left(equals).toLower();
        QString value = token.mid(equals + 1);
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        if (key == QStringLiteral("dbname")) {
            if (database)
                *database = value;
        } else if (key == QStringLiteral("port")) {
            if (port)
                *port = value.toLongLong();
        } else if (key == QStringLiteral("user")) {
            if (user)
                *user = value;
        } else if (key == QStringLiteral("password")) {
            if (password)
                *password = value;
        } else if (key == QStringLiteral("host")) {
            if (host)
                *host = value;
        } else if (key != QStringLiteral("sslmode")) {
            // Just the key is logged, as the value might be a secret. An sslmode setting is
            // recognised and passed over without a log line.
            QBLog(QStringLiteral("Unknown setting: %1").arg(key));
        }
    }
    return true;
}

bool PostgresDatabaseClient::splitPostgresConnectionString(const QString& text, QString* host, qint64* port,
                                                           QString* user, QString* password, QString* database)
{
    for (QString* out : {host, user, password, database}) {
        if (out)
            *out = QString();
    }
    if (port)
        *port = 0;
    if (text.isEmpty())
        return false;
    QString rest = text;
    rest.remove(QStringLiteral("postgresql://"));
    rest.remove(QStringLiteral("postgres://"));
    if (splitPostgresConnectionStringV2(rest, host, port, user, password, database))
        return true;

    static const QRegularExpression address(QStringLiteral("([^@]+@)?(.+$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = address.match(rest);
    if (!match.hasMatch() || !match.hasCaptured(2))
        return false;
    const QString credentials = match.captured(1);
    if (credentials.size() > 1) {
        // The trailing @ is cut off and the colon split done before percent-decoding, so a
        // password holding %3A keeps its colon instead of being split there.
        const QStringList parts = credentials.chopped(1).split(u':');
        if (parts.size() == 2 && password)
            *password = QUrl::fromPercentEncoding(parts.at(1).toUtf8());
        if (user)
            *user = QUrl::fromPercentEncoding(parts.at(0).toUtf8());
    }
    const QStringList location = match.captured(2).split(u'/');
    // Whatever follows the question mark is parameters, not part of the name. With no slash in the
    // text the database stays empty.
    if (location.size() == 2 && database)
        *database = location.at(1).section(u'?', 0, 0);
    const QStringList server = location.at(0).split(u':');
    if (server.size() == 2 && port)
        *port = server.at(1).toLongLong();
    if (host)
        *host = server.at(0);
    return true;
}

// Reads the server's text form of an array: {a,"b"} gives a and b. No value comes back when the
// text lacks the outer braces, which lets callers tell "not an array" from a list.
std::optional<QStringList> PostgresDatabaseClient::splitPostgresArray(const QString& text)
{
    if (text.isEmpty() || !text.startsWith(u'{') || !text.endsWith(u'}') || text.size() < 2)
        return std::nullopt;
    QStringList elements;
    for (QString element : text.mid(1, text.size() - 2).split(u',')) {
        // The size test keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (element.size() >= 2 && element.startsWith(u'"') && element.endsWith(u'"')) {
            element = element.mid(1, element.size() - 2);
            element.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        }
        elements.append(element);
    }
    return elements;
}

// Quotes are dropped first, then the text is cut at its first dot: "public"."users" gives public
// and users, and a.b.c gives a and b.c. Without a dot the schema is set to empty and the whole
// text is the object.
void PostgresDatabaseClient::splitString(const QString& text, QString* schema, QString* object)
{
    QString plain = text;
    plain.remove(u'\'');
    plain.remove(u'"');
    const qsizetype dot = plain.indexOf(u'.');
    if (schema)
        *schema = dot >= 0 ? plain.left(dot) : QString();
    if (object)
        *object = dot >= 0 ? plain.mid(dot + 1) : plain;
}

// Letters and digits of any script count, as QChar judges them. An empty name passes too, because
// no character fails the test.
bool PostgresDatabaseClient::isTableNameValid(const QString& name)
{
    return std::all_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-'; });
}
