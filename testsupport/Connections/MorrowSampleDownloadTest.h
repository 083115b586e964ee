#pragma once

#include <Https/LocalHttpsServer.h>
#include <MorrowCore/Connections/MorrowSampleConnectionHelper.h>
#include <MorrowCore/Connections/MorrowSampleList.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace MorrowTest {

// A connector's sample list downloaded from a loopback HTTPS server: no
// held list nor cache before each test, the address setting and the TLS
// settings put back after it, the change notifications counted.
template <typename Helper>
class SampleDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list().reset();
        QFile::remove(list().cacheFilePath());
        QDir().mkpath(QFileInfo(list().cacheFilePath()).absolutePath());
        m_observer = QBNotificationCenter::defaultCenter().addObserver(
            MorrowSampleConnectionHelper::samplesChangedNotificationName(), [this](const QBNotification&) { ++m_posted; });
    }
    void TearDown() override
    {
        QBNotificationCenter::defaultCenter().removeObserver(m_observer);
        QBUserDefaults::standardUserDefaults().removeObjectForKey(Helper::addressSettingKey);
        list().setSslConfiguration(QSslConfiguration::defaultConfiguration());
        list().setTimeout(30000);
        list().reset();
        QFile::remove(list().cacheFilePath());
    }
    static MorrowSampleList& list() { return Helper::sampleList(); }
    static void setAddress(const QString& address) { QBUserDefaults::standardUserDefaults().setObject(address, Helper::addressSettingKey); }

    // Serves the body as JSON at /samples.json and points the list there.
    std::unique_ptr<LocalHttpsServer> serve(const QByteArray& body)
    {
        auto server = std::make_unique<LocalHttpsServer>(m_dir.path(), [body](const QByteArray&, const QByteArray&) {
            return std::optional<QByteArray>("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                             "Content-Length: "
                                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        });
        list().setSslConfiguration(server->trustingConfiguration());
        setAddress(server->origin() + QStringLiteral("/samples.json"));
        return server;
    }

    QTemporaryDir m_dir;
    QBNotificationCenter::ObserverId m_observer{};
    int m_posted = 0;
};

} // namespace MorrowTest
