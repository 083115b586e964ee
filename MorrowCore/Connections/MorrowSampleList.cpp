/*
 * Supplies a connector's sample connections from a JSON list, first from disk and then from a
 * download that replaces it. A search loads the cached file, or the built-in one if there is no
 * cache, and then starts an asynchronous request whose result updates both the cache file and the
 * held list. Each time new samples arrive, the samples-changed notification is posted. The parsed
 * list is kept in the object, which helperClass exposes to the registry through a callback.
 */
#include "Connections/MorrowSampleList.h"

#include "Connections/MorrowSampleConnectionHelper.h"
#include <QBCore/Application/QBNetworkActivityHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

namespace {

void postSampleListChanged()
{
    QBNotificationCenter::defaultCenter().post(MorrowSampleConnectionHelper::samplesChangedNotificationName());
}

std::optional<QByteArray> readSampleFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QNetworkAccessManager& sampleNetwork()
{
    // Lives as long as the process: destroyed with the application while a
    // download is still pending, its lookup thread's objects would be left behind.
    static QNetworkAccessManager* network = new QNetworkAccessManager();
    return *network;
}

} // namespace

MorrowSampleList::MorrowSampleList(Source source)
    : m_source(std::move(source))
{
}

// A member of another type, such as a number or null, counts as missing.
std::optional<QString> MorrowSampleList::textMember(const QJsonObject& entry, const QString& key)
{
    const QJsonValue member = entry.value(key);
    return member.isString() ? std::optional<QString>(member.toString()) : std::nullopt;
}

// No value means the bytes are not JSON. Valid JSON that is not an array gives an empty list
// instead, and array elements that are not objects are skipped.
std::optional<SQLRecentConnectionList> MorrowSampleList::samplesFromData(const QByteArray& data) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    SQLRecentConnectionList samples;
    if (!document.isArray())
        return samples;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        SQLRecentConnectionPointer connection = m_source.makeConnection();
        const QString id = textMember(entry, QStringLiteral("id")).value_or(QString());
        // An entry without an identifier gets a random one on each parse, so its identifier does
        // not stay the same from one load to the next.
        connection->setConnectionId(!id.isEmpty() ? id
                                                  : QStringLiteral("SAMPLE-")
                                                        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        // Without an alias in the entry, the one set by makeConnection stays.
        if (const auto alias = textMember(entry, QStringLiteral("alias")))
            connection->setAlias(alias);
        connection->setServerHost(textMember(entry, QStringLiteral("host")).value_or(QString()));
        connection->setUsername(textMember(entry, QStringLiteral("user")));
        connection->setPassword(textMember(entry, QStringLiteral("password")));
        const QJsonValue port = entry.value(QStringLiteral("port"));
        // Only a JSON number between 0 and 65536, both excluded, is accepted: 5432 is kept, while
        // 70000 or the text "5432" gives 0.
        connection->setServerPort(port.isDouble() && port.toDouble() > 0 && port.toDouble() < 65536 ? quint64(port.toDouble()) : 0);
        // Runs after the common members are set, so a connector can add to them or override them.
        if (m_source.readEntry)
            m_source.readEntry(*connection, entry);
        samples.append(connection);
    }
    return samples;
}

void MorrowSampleList::search()
{
    // Disk is read only until a list is held; later searches go straight to the download and
    // cannot put an older file over a newer list.
    if (!m_held) {
        std::optional<QByteArray> bytes = readSampleFile(cacheFilePath());
        if (!bytes)
            bytes = readSampleFile(m_source.builtInPath);
        if (bytes)
            m_held = samplesFromData(*bytes);
        // Posted from the event loop, so observers run after this method has returned.
        if (m_held && !m_held->isEmpty())
            QTimer::singleShot(0, qApp, &postSampleListChanged);
    }
    const QUrl address = downloadURL();
    // Any other scheme ends the search here, leaving the list from disk in use. The redirect
    // policy below likewise refuses a step from https down to http.
    if (address.scheme() != QLatin1String("https"))
        return;
    QNetworkRequest request(address);
    request.setSslConfiguration(m_ssl);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QBNetworkActivityHelper::setNetworkActivityIndicatorVisible(true);
    QNetworkReply* reply = sampleNetwork().get(request);
    // The callback uses this object, so the list must outlive the request; the application as
    // context does not guard it.
    QObject::connect(reply, &QNetworkReply::finished, qApp, [this, reply] {
        reply->deleteLater();
        // Switched off before the result is checked, so the early returns below cannot leave it
        // on.
        QBNetworkActivityHelper::setNetworkActivityIndicatorVisible(false);
        if (reply->error() != QNetworkReply::NoError) {
            QBLog(QStringLiteral("MorrowSampleList - %1").arg(reply->errorString()));
            return;
        }
        const QByteArray bytes = reply->readAll();
        // Bytes that are not JSON leave the cache and the held list as they were.
        const std::optional<SQLRecentConnectionList> samples = samplesFromData(bytes);
        if (!samples)
            return;
        const QString path = cacheFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The bytes go to a temporary file that replaces the cache only on commit. If opening,
        // setting permissions or writing fails, the previous cache file remains, and the new
        // samples are still used in memory.
        QSaveFile cache(path);
        // The list may carry sample passwords: readable by the user only.
        if (cache.open(QIODevice::WriteOnly) && cache.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            && cache.write(bytes) == bytes.size())
            cache.commit();
        m_held = samples;
        postSampleListChanged();
    });
}

MorrowSampleHelperClass MorrowSampleList::helperClass(const QString& className, void (*searchForSampleDatabases)()) const
{
    MorrowSampleHelperClass helper{className, searchForSampleDatabases};
    helper.superclassName = QStringLiteral("MorrowSampleConnectionHelper");
    // The callback asks for the samples at each call and captures this object, which must
    // therefore outlive the registered helper.
    helper.sampleDatabases = [this] {
        QList<std::shared_ptr<SQLRecentConnectionProtocol>> samples;
        for (const SQLRecentConnectionPointer& connection : this->samples())
            samples.append(connection);
        return samples;
    };
    return helper;
}

QString MorrowSampleList::cacheFilePath() const
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(m_source.cacheFileName);
}

QUrl MorrowSampleList::downloadURL() const
{
    // A stored address takes precedence over the default and is read at each search, so a changed
    // setting applies from the next one.
    const QString stored = QBUserDefaults::standardUserDefaults().stringForKey(m_source.addressSettingKey);
    return QUrl(stored.isEmpty() ? m_source.defaultAddress : stored);
}
