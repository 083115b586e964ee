#include "Samples/MySQLSampleHelper.h"

#include <MorrowCore/Connections/MorrowSampleConnectionHelper.h>
#include <QBCore/Application/QBNetworkActivityHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

constexpr int kDownloadTimeoutMs = 15000;

struct SampleState {
    std::optional<QList<MySQLRecentConnectionPointer>> held;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QNetworkAccessManager* network = nullptr;
};

SampleState& sampleState()
{
    static SampleState state;
    return state;
}

void postSamplesChanged()
{
    QBNotificationCenter::defaultCenter().post(MorrowSampleConnectionHelper::samplesChangedNotificationName());
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

std::optional<QList<MySQLRecentConnectionPointer>> MySQLSampleHelper::samplesFromData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    QList<MySQLRecentConnectionPointer> samples;
    if (!document.isArray())
        return samples;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        auto connection = std::make_shared<MySQLRecentConnection>();
        const QString id = entry.value(QStringLiteral("id")).toString();
        connection->setConnectionId(!id.isEmpty() ? id
                                                  : QStringLiteral("SAMPLE-")
                                                        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        const auto text = [&](const char* key) -> std::optional<QString> {
            const QJsonValue member = entry.value(QLatin1String(key));
            return member.isString() ? std::optional<QString>(member.toString()) : std::nullopt;
        };
        if (const auto alias = text("alias"))
            connection->setAlias(alias);
        connection->setServerHost(text("host").value_or(QString()));
        connection->setUsername(text("user"));
        connection->setPassword(text("password"));
        connection->setDatabase(text("database"));
        const QJsonValue port = entry.value(QStringLiteral("port"));
        connection->setServerPort(port.isDouble() && port.toDouble() > 0 ? quint64(port.toDouble()) : 0);
        samples.append(connection);
    }
    return samples;
}

void MySQLSampleHelper::searchForSampleDatabases()
{
    SampleState& state = sampleState();
    if (!state.held) {
        std::optional<QByteArray> bytes = readFile(cacheFilePath());
        if (!bytes)
            bytes = readFile(QStringLiteral(":/MorrowMySQLCore/MySQLSampleServers.json"));
        if (bytes)
            state.held = samplesFromData(*bytes);
        if (state.held && !state.held->isEmpty())
            QTimer::singleShot(0, qApp, &postSamplesChanged);
    }
    const QUrl address = downloadURL();
    if (address.scheme() != QLatin1String("https"))
        return;
    if (!state.network)
        state.network = new QNetworkAccessManager(qApp);
    QNetworkRequest request(address);
    request.setSslConfiguration(state.ssl);
    request.setTransferTimeout(kDownloadTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QBNetworkActivityHelper::setNetworkActivityIndicatorVisible(true);
    QNetworkReply* reply = state.network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, qApp, [reply] {
        reply->deleteLater();
        QBNetworkActivityHelper::setNetworkActivityIndicatorVisible(false);
        if (reply->error() != QNetworkReply::NoError) {
            QBLog(QStringLiteral("MySQLSampleHelper - %1").arg(reply->errorString()));
            return;
        }
        const QByteArray bytes = reply->readAll();
        // Bytes that are not JSON leave the cache and the held list as they were.
        const std::optional<QList<MySQLRecentConnectionPointer>> samples = samplesFromData(bytes);
        if (!samples)
            return;
        QDir().mkpath(QFileInfo(cacheFilePath()).absolutePath());
        QSaveFile cache(cacheFilePath());
        if (cache.open(QIODevice::WriteOnly) && cache.write(bytes) == bytes.size())
            cache.commit();
        sampleState().held = samples;
        postSamplesChanged();
    });
}

QList<MySQLRecentConnectionPointer> MySQLSampleHelper::sampleDatabases()
{
    return sampleState().held.value_or(QList<MySQLRecentConnectionPointer>());
}

MorrowSampleHelperClass MySQLSampleHelper::sampleHelperClass()
{
    MorrowSampleHelperClass helper{className, &MySQLSampleHelper::searchForSampleDatabases};
    helper.superclassName = QStringLiteral("MorrowSampleConnectionHelper");
    helper.sampleDatabases = [] {
        QList<std::shared_ptr<SQLRecentConnectionProtocol>> samples;
        for (const MySQLRecentConnectionPointer& connection : sampleDatabases())
            samples.append(connection);
        return samples;
    };
    return helper;
}

QString MySQLSampleHelper::cacheFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("MySQLSampleServers.json"));
}

QUrl MySQLSampleHelper::downloadURL()
{
    const QString stored = QBUserDefaults::standardUserDefaults().stringForKey(addressSettingKey);
    return QUrl(stored.isEmpty() ? QStringLiteral("https://samples.morrowbench.app/sampleServers.json") : stored);
}

void MySQLSampleHelper::setSslConfiguration(const QSslConfiguration& configuration)
{
    sampleState().ssl = configuration;
}

void MySQLSampleHelper::reset()
{
    sampleState().held.reset();
}
