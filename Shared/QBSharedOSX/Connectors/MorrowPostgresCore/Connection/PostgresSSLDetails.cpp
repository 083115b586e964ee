#include "Connection/PostgresSSLDetails.h"

#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QUrl>

namespace {

struct SSLFileKeys {
    const char* name;
    QString pathKey;
    QString dataKey;
};

const SSLFileKeys& sslFileKeys(PostgresSSLDetails::File file)
{
    static const SSLFileKeys keys[] = {
        {"clientKeyFile", QStringLiteral("sslClientKeyFile"), QStringLiteral("sslClientKeyData")},
        {"clientCertificate", QStringLiteral("sslClientCertificate"), QStringLiteral("sslClientCertificateData")},
        {"serverRootCertificate", QStringLiteral("sslServerRootCertificate"),
         QStringLiteral("sslServerRootCertificateData")},
        {"serverRevocationList", QStringLiteral("sslServerRevocationList"),
         QStringLiteral("sslServerRevocationListData")},
    };
    return keys[int(file)];
}

const QString sslModeKey = QStringLiteral("sslMode");
const QString sslCompressionKey = QStringLiteral("sslUseCompression");

} // namespace

const std::optional<QString>& PostgresSSLDetails::path(File file) const
{
    return m_paths[int(file)];
}

void PostgresSSLDetails::setPath(File file, const std::optional<QString>& value)
{
    m_paths[int(file)] = value;
}

const std::optional<QByteArray>& PostgresSSLDetails::data(File file) const
{
    return m_data[int(file)];
}

void PostgresSSLDetails::setData(File file, const std::optional<QByteArray>& value)
{
    m_data[int(file)] = value;
}

bool PostgresSSLDetails::isConfigured() const
{
    for (const File file : allFiles) {
        if (!path(file).value_or(QString()).isEmpty() || !data(file).value_or(QByteArray()).isEmpty())
            return true;
    }
    return false;
}

bool PostgresSSLDetails::requiresTLS(const std::optional<PostgresSSLDetails>& details)
{
    const QString mode = details && !details->sslMode.value_or(QString()).isEmpty() ? *details->sslMode : defaultSSLMode();
    return mode == QLatin1String("require") || mode == QLatin1String("verify-ca") || mode == QLatin1String("verify-full");
}

void PostgresSSLDetails::loadDataFromFiles(bool force)
{
    for (const File file : allFiles) {
        const QString filePath = path(file).value_or(QString());
        if (filePath.isEmpty())
            continue;
        if (!force && !data(file).value_or(QByteArray()).isEmpty())
            continue;
        QBError error;
        const std::optional<QByteArray> contents =
            QBSecurityBookmarkHelper::dataForBookmarkURL(QUrl::fromLocalFile(filePath), &error);
        if (contents) {
            setData(file, *contents);
        } else if (!error.isNull()) {
            QBLog(
                QStringLiteral("PostgresSSLDetails:loadDataFromFiles error reading %1: %2.")
                    .arg(QLatin1String(sslFileKeys(file).name), error.localizedDescription()));
        }
    }
}

QString PostgresSSLDetails::base64Lines(const QByteArray& data)
{
    const QString text = QString::fromLatin1(data.toBase64());
    QStringList lines;
    for (qsizetype start = 0; start < text.size(); start += 64)
        lines.append(text.mid(start, 64));
    return lines.join(QStringLiteral("\r\n"));
}

QVariantMap PostgresSSLDetails::dictionaryForSSLDetails(const PostgresSSLDetails& details)
{
    QVariantMap dictionary;
    if (details.sslMode)
        dictionary.insert(sslModeKey, *details.sslMode);
    dictionary.insert(sslCompressionKey, details.sslCompression);
    for (const File file : allFiles) {
        const SSLFileKeys& keys = sslFileKeys(file);
        if (const auto& filePath = details.path(file))
            dictionary.insert(keys.pathKey, filePath->isNull() ? QLatin1String("") : *filePath);
        if (const auto& contents = details.data(file); contents && !contents->isEmpty())
            dictionary.insert(keys.dataKey, base64Lines(*contents));
    }
    return dictionary;
}

PostgresSSLDetails PostgresSSLDetails::SSLDetailsFromDictionary(const QVariantMap& dictionary)
{
    PostgresSSLDetails details;
    if (dictionary.contains(sslModeKey))
        details.sslMode = dictionary.value(sslModeKey).toString();
    details.sslCompression = dictionary.value(sslCompressionKey).toBool();
    for (const File file : allFiles) {
        const SSLFileKeys& keys = sslFileKeys(file);
        if (dictionary.contains(keys.pathKey))
            details.setPath(file, dictionary.value(keys.pathKey).toString());
        if (dictionary.contains(keys.dataKey)) {
            // Line breaks and any other character outside the alphabet are skipped.
            QByteArray text = dictionary.value(keys.dataKey).toString().toLatin1();
            text.removeIf([](char c) {
                return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                         || c == '/' || c == '=');
            });
            details.setData(file, QByteArray::fromBase64(text));
        }
    }
    details.loadDataFromFiles(false);
    return details;
}
