/*
 * Reads the parts of a connection descriptor out of its text and, the other way round, builds such
 * a text from connection details. read() runs one keyword expression per part over the whole text,
 * without parsing the nesting of the parentheses. forDetails() hands back the user's own text as
 * it stands, or fills one of two templates that differ only in SID and SERVICE_NAME.
 */
#include "Connection/OracleConnectionDescriptor.h"

#include "Client/NewOracleClient.h"
#include "Connection/OracleDatabaseConnectionDetails.h"

#include <QRegularExpression>

namespace {

constexpr quint64 oracleDescriptorDefaultPort = 1521;

// The trimmed value after "KEYWORD =" up to the next ")"; none when absent or blank.
std::optional<QString> descriptorValue(const QString& text, const QRegularExpression& expression)
{
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString value = match.captured(1).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// The value stops before the next ")", so "(HOST = db1 )" captures "db1 ", which descriptorValue()
// trims to "db1".
QRegularExpression descriptorKeyword(const char* keyword)
{
    return QRegularExpression(QStringLiteral("\\b%1\\s*=\\s*([^)]*)").arg(QLatin1String(keyword)),
                              QRegularExpression::CaseInsensitiveOption);
}

quint64 descriptorPort(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    // Only the leading digits count: "+1521" and "1521abc" both give 1521.
    static const QRegularExpression number(QStringLiteral("^\\+?([0-9]+)"));
    const QRegularExpressionMatch match = number.match(*text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const quint64 port = match.captured(1).toULongLong(&ok);
    // A number too long for 64 bits clears ok and gives 0, just as 70000 does for being out of
    // range.
    return ok && port > 0 && port < 65536 ? port : 0;
}

} // namespace

namespace OracleConnectionDescriptor {

QString Parts::serverText() const
{
    if (!host)
        return QString();
    if (port == 0 || port == oracleDescriptorDefaultPort)
        return *host;
    return *host + u':' + QString::number(port);
}

QString Parts::SIDOrServiceName() const
{
    return SID.value_or(serviceName.value_or(QString()));
}

bool Parts::usesTCPS() const
{
    return protocol && protocol->compare(QLatin1String("TCPS"), Qt::CaseInsensitive) == 0;
}

Parts read(const QString& text)
{
    // The expressions are static so that they are built once and not on each call.
    static const QRegularExpression host = descriptorKeyword("HOST");
    static const QRegularExpression port = descriptorKeyword("PORT");
    static const QRegularExpression serviceName = descriptorKeyword("SERVICE_NAME");
    static const QRegularExpression sid = descriptorKeyword("SID");
    static const QRegularExpression protocol = descriptorKeyword("PROTOCOL");
    Parts parts;
    if (text.isEmpty())
        return parts;
    parts.host = descriptorValue(text, host);
    parts.port = descriptorPort(descriptorValue(text, port));
    parts.SID = descriptorValue(text, sid);
    parts.serviceName = descriptorValue(text, serviceName);
    parts.protocol = descriptorValue(text, protocol);
    return parts;
}

QString forDetails(const OracleDatabaseConnectionDetails& details)
{
    if (details.useUserSpecifiedConnectionString())
        return details.userSpecifiedConnectionString();
    QString host = details.host();
    quint64 port = details.port();
    // The port has to be split from the host before the default is filled in: "dbhost:1526" with
    // port 0 gives HOST=dbhost and PORT=1526, not 1521.
    NewOracleClient::resolveHostAndPort(&host, &port);
    if (port == 0)
        port = oracleDescriptorDefaultPort;
    const QString format = details.isSID()
        ? QStringLiteral("(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2)))(CONNECT_DATA=(SID=%3)))")
        : QStringLiteral("(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2)))(CONNECT_DATA=(SERVICE_NAME=%3)))");
    const auto orNull = [](const QString& value) { return value.isEmpty() ? QStringLiteral("(null)") : value; };
    // All three values go in with one arg() call, so a host that itself holds "%3" is not filled
    // in a second time.
    return format.arg(orNull(host), QString::number(port), orNull(details.SID()));
}

} // namespace OracleConnectionDescriptor
