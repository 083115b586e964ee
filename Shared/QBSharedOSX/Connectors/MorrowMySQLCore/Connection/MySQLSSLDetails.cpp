/*
 * Holds the TLS settings of a MySQL connection as a plain value, compares them, and converts them
 * to and from a dictionary. Going out, paths are stored as text and the certificate and key bytes
 * as line-wrapped Base64. Coming back, the stored bytes are decoded first, and then
 * loadDataFromFiles fills only the copies that are still empty, so building the value can read
 * files. The file paths and the copied bytes live side by side, and either one is enough for
 * isConfigured.
 */
#include "Connection/MySQLSSLDetails.h"

#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QUrl>

namespace {

// The same names are used for writing and reading, so a renamed key leaves entries saved under the
// old name unread. The path keys also serve as the label in loadItem's log line.
const QString clientKeyPathKey = QStringLiteral("sslClientKeyFilePath");
const QString caPathKey = QStringLiteral("sslCACertificateFilePath");
const QString clientCertificatePathKey = QStringLiteral("sslClientCertificateFilePath");
const QString clientKeyDataKey = QStringLiteral("sslClientKeyData");
const QString caDataKey = QStringLiteral("sslCACertificateData");
const QString clientCertificateDataKey = QStringLiteral("sslClientCertificateData");
const QString enforceModeKey = QStringLiteral("sslEnforceMode");

// Replaces data only when bytes were actually read, so a failed read keeps the earlier copy. An
// empty path returns at once, even with force, and therefore never clears a copy that has no file
// behind it.
void loadItem(const QString& path, QByteArray& data, bool force, const QString& key)
{
    if (path.isEmpty() || (!force && !data.isEmpty()))
        return;
    QBError error;
    if (const std::optional<QByteArray> bytes = QBSecurityBookmarkHelper::dataForBookmarkURL(QUrl::fromLocalFile(path), &error))
        data = *bytes;
    else if (!error.isNull())
        QBLog(QStringLiteral("MySQLSSLDetails:loadDataFromFiles error reading %1: %2.").arg(key, error.localizedDescription()));
}

} // namespace

// Qt's == treats a null and an empty QString as equal, so the null cases have to be settled before
// it is used.
bool QBIsStringEqual(const QString& a, const QString& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

// The enforce mode does not count: details that only carry a mode, with no path and no bytes, are
// not configured.
bool MySQLSSLDetails::isConfigured() const
{
    return !sslClientKeyFilePath.isEmpty() || !sslCACertificateFilePath.isEmpty()
        || !sslClientCertificateFilePath.isEmpty() || !sslClientKeyData.isEmpty() || !sslClientCertificateData.isEmpty()
        || !sslCACertificateData.isEmpty();
}

void MySQLSSLDetails::loadDataFromFiles(bool force)
{
    loadItem(sslClientKeyFilePath, sslClientKeyData, force, clientKeyPathKey);
    loadItem(sslCACertificateFilePath, sslCACertificateData, force, caPathKey);
    loadItem(sslClientCertificateFilePath, sslClientCertificateData, force, clientCertificatePathKey);
}

bool MySQLSSLDetails::operator==(const MySQLSSLDetails& other) const
{
    return QBIsStringEqual(sslClientKeyFilePath, other.sslClientKeyFilePath)
        && QBIsStringEqual(sslCACertificateFilePath, other.sslCACertificateFilePath)
        && QBIsStringEqual(sslClientCertificateFilePath, other.sslClientCertificateFilePath)
        && sslClientKeyData == other.sslClientKeyData && sslClientCertificateData == other.sslClientCertificateData
        && sslCACertificateData == other.sslCACertificateData && enforceSSLMode == other.enforceSSLMode;
}

// Example: 100 bytes encode to 136 characters, which become lines of 64, 64 and 8 with two breaks.
// The reserve adds one thirty-second for the breaks, here 136 + 4 = 140, the exact final length.
QString MySQLSSLDetails::base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QString text;
    text.reserve(encoded.size() + encoded.size() / 32);
    for (qsizetype start = 0; start < encoded.size(); start += 64) {
        if (start > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromLatin1(encoded.mid(start, 64));
    }
    return text;
}

QVariantMap MySQLSSLDetails::dictionaryForSSLDetails(const MySQLSSLDetails& details)
{
    QVariantMap dictionary;
    // Tests for null, not empty, so an empty path is written and a null one left out. Reading a
    // missing key gives a null text again, which keeps the round trip equal under operator==.
    const auto putPath = [&](const QString& key, const QString& path) {
        if (!path.isNull())
            dictionary.insert(key, path);
    };
    const auto putData = [&](const QString& key, const QByteArray& data) {
        if (!data.isEmpty())
            dictionary.insert(key, base64Lines(data));
    };
    putPath(clientKeyPathKey, details.sslClientKeyFilePath);
    putPath(caPathKey, details.sslCACertificateFilePath);
    putPath(clientCertificatePathKey, details.sslClientCertificateFilePath);
    putData(clientKeyDataKey, details.sslClientKeyData);
    putData(caDataKey, details.sslCACertificateData);
    putData(clientCertificateDataKey, details.sslClientCertificateData);
    dictionary.insert(enforceModeKey, details.enforceSSLMode);
    return dictionary;
}

MySQLSSLDetails MySQLSSLDetails::SSLDetailsFromDictionary(const QVariantMap& dictionary)
{
    // Characters outside the alphabet (the line breaks) are skipped.
    const auto decode = [&](const QString& key) {
        return dictionary.contains(key) ? QByteArray::fromBase64(dictionary.value(key).toString().toLatin1())
                                        : QByteArray();
    };
    MySQLSSLDetails details;
    details.sslClientKeyFilePath = dictionary.value(clientKeyPathKey).toString();
    details.sslCACertificateFilePath = dictionary.value(caPathKey).toString();
    details.sslClientCertificateFilePath = dictionary.value(clientCertificatePathKey).toString();
    details.sslClientKeyData = decode(clientKeyDataKey);
    details.sslCACertificateData = decode(caDataKey);
    details.sslClientCertificateData = decode(clientCertificateDataKey);
    // A missing mode reads as 0, which is MySQLSSLEnforceChoicePreferred, the same as the member's
    // default.
    details.enforceSSLMode = dictionary.value(enforceModeKey).toLongLong();
    // Has to follow the decoding: without force a copy that is already filled wins over its file,
    // so running this earlier would read files for bytes the dictionary already holds.
    details.loadDataFromFiles(false);
    return details;
}
