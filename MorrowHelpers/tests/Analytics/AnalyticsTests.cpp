/*
 * Checks the analytics records as plain JSON, then runs the service against a local HTTPS server
 * that records what it receives. The fixture gives each test its own defaults file and server;
 * configure installs the shared service and TearDown unsets it. Tests then track events and
 * compare the recorded paths and bodies with what may be sent. Uploads happen in the background,
 * so the tests wait for a condition, or for a fixed time where nothing must arrive.
 */
#include <MorrowHelpers/Analytics/AnalyticsService.h>

#include <QBCore/Platform/QBUserDefaults.h>

#include "Https/LocalHttpsServer.h"
#include "MorrowTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Records each request's path and body and answers with its status.
class AnalyticsServer : public MorrowTest::LocalHttpsServer {
public:
    // The handler is created before the members it uses, so it must not be called until
    // construction is over.
    explicit AnalyticsServer(const QString& dir)
        : LocalHttpsServer(dir, [this](const QByteArray& path, const QByteArray& body) -> std::optional<QByteArray> {
              requests.append({path, body});
              // The status is read anew for each request, so a test can change the answers midway.
              // The zero length tells the client that no body follows.
              return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 0\r\n\r\n";
          })
    {
    }

    QList<QPair<QByteArray, QByteArray>> requests; // path, body
    int status = 200;
};

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // directory or server.
        ASSERT_TRUE(dir.isValid());
        defaults = std::make_unique<QBUserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
        ASSERT_TRUE(server.ready());
    }
    // Runs before the fixture's members are destroyed, while the defaults object that the service
    // was given by raw pointer still exists.
    void TearDown() override { AnalyticsService::setShared(nullptr); }

    AnalyticsService* configure(bool enabled)
    {
        AnalyticsServiceOptions options;
        options.baseURL = server.origin();
        options.ssl = server.trustingConfiguration();
        options.defaults = defaults.get();
        options.batchInterval = 0.05;
        AnalyticsService::configureWithAppId(QStringLiteral("6F1C2B8E-0D4A-4E61-9A57-3C2D1B0E9F88"), enabled, std::nullopt, false, options);
        return AnalyticsService::shared();
    }
    QList<QByteArray> paths() const
    {
        QList<QByteArray> list;
        for (const auto& request : server.requests)
            list << request.first;
        return list;
    }

    // Declared first because the defaults file and the server are placed in it; members are
    // destroyed in reverse order, so the directory goes last.
    QTemporaryDir dir;
    std::unique_ptr<QBUserDefaults> defaults;
    AnalyticsServer server{dir.path()};
};

// Of these six entries only “operation” and “count” are expected to pass. The others carry SQL
// text, a host name or a table name, some of them under harmless-looking keys.
const AnalyticsParameters kDetails{{QStringLiteral("operation"), QStringLiteral("readMasterPassword")},
                                   {QStringLiteral("sql"), QStringLiteral("SELECT * FROM customers")},
                                   {QStringLiteral("type"), QStringLiteral("DELETE FROM orders")},
                                   {QStringLiteral("value"), QStringLiteral("db.example.com")},
                                   {QStringLiteral("code"), QStringLiteral("Table 'alice.payroll' doesn't exist")},
                                   {QStringLiteral("count"), QStringLiteral("3")}};

} // namespace

TEST(AnalyticsRecords, EncodeCompactlyWithWholeSecondsAndNoNulls)
{
    // 15:05:09.200 at one hour east of UTC must be written as 14:05:09Z: converted to UTC, with
    // the fraction dropped.
    const QDateTime when(QDate(2025, 3, 7), QTime(15, 5, 9, 200), QTimeZone(3600));
    const AnalyticsEvent bare(QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("Launch"), when, std::nullopt);
    const AnalyticsEvent empty(QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("S"), QStringLiteral("Launch"), when,
                               AnalyticsParameters{});
    const QByteArray json = AnalyticsRequest({std::make_shared<const AnalyticsEvent>(bare), std::make_shared<const AnalyticsEvent>(empty)}).toJson();
    EXPECT_FALSE(json.contains('\n'));
    const QJsonArray events = QJsonDocument::fromJson(json).object().value(QStringLiteral("events")).toArray();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].toObject().value(QStringLiteral("timestamp")).toString(), QStringLiteral("2025-03-07T14:05:09Z"));
    EXPECT_FALSE(events[0].toObject().contains(QStringLiteral("eventParameters")));
    // A missing key would also read as an empty object here; the has_value checks after the round
    // trip tell absent parameters from empty ones.
    EXPECT_EQ(events[1].toObject().value(QStringLiteral("eventParameters")).toObject(), QJsonObject());

    const std::optional<AnalyticsRequest> back = AnalyticsRequest::fromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->events().at(0)->timestamp(), QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), QTimeZone::utc()));
    EXPECT_FALSE(back->events().at(0)->eventParameters().has_value());
    EXPECT_TRUE(back->events().at(1)->eventParameters().has_value());

    QBError error;
    // The text lacks a counterpart to the “S” that the constructor below is given, so parsing must
    // fail and fill in the error.
    EXPECT_FALSE(AnalyticsSessionStart::fromJson(R"({"appId":"A","userId":"U","startTime":"2025-03-07T14:05:09Z"})", &error));
    EXPECT_FALSE(error.isNull());
    AnalyticsSessionStart::Details details;
    details.language = QStringLiteral("en");
    const QByteArray start = AnalyticsSessionStart(QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("S"), when, details).toJson();
    // Details left unset must be omitted altogether, not written as null.
    EXPECT_FALSE(start.contains("null"));
    EXPECT_FALSE(start.contains("countryCode"));
    EXPECT_EQ(AnalyticsSessionStart::fromJson(start)->details().language, QStringLiteral("en"));
}

TEST(AnalyticsRecords, OnlyAllowListedKeysWithCodeValuesPass)
{
    const std::optional<AnalyticsParameters> allowed = AnalyticsService::allowedParameters(kDetails);
    EXPECT_EQ(allowed, (AnalyticsParameters{{QStringLiteral("operation"), QStringLiteral("readMasterPassword")},
                                           {QStringLiteral("count"), QStringLiteral("3")}}));
    // No parameters stay no parameters and do not turn into an empty map.
    EXPECT_EQ(AnalyticsService::allowedParameters(std::nullopt), std::nullopt);
}

TEST_F(AnalyticsTest, OffSendsNothingAtAll)
{
    AnalyticsService* service = configure(false);
    ASSERT_TRUE(service);
    // Starts as true, so the check passes only if the callback has already run, with false, by the
    // time trackEvent returns.
    bool queued = true;
    service->trackEvent(QStringLiteral("Launch"), kDetails, [&](bool success, const QBError&) { queued = success; });
    EXPECT_FALSE(queued);
    EXPECT_EQ(service->getQueueSize(), 0);
    service->flushEventsWithCompletion({});
    service->appWillTerminate();
    // Sending nothing can only be shown by letting time pass, long enough for a batch or a session
    // start to have gone out.
    MorrowTest::pumpEvents(std::chrono::milliseconds(600));
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(AnalyticsTest, OnSendsTheSessionThenEventsWithAllowedDetailsOnly)
{
    AnalyticsService* service = configure(true);
    ASSERT_TRUE(service);
    configure(false); // a second configuration changes nothing
    EXPECT_EQ(AnalyticsService::shared(), service);
    EXPECT_TRUE(service->enabled());

    service->trackEvent(QStringLiteral("ConnectionOpened"), kDetails, {});
    // An event name that is SQL text must be refused: the first upload below holds one event and
    // the queue ends up empty.
    service->trackEvent(QStringLiteral("SELECT * FROM t"), std::optional<AnalyticsParameters>(), {});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return paths().contains("/api/ReceiveAnalytics"); }, std::chrono::seconds(15)));
    EXPECT_EQ(paths().first(), QByteArray("/api/StartSession"));

    // The recorded requests and the list of paths share their order, so an index into one is valid
    // for the other.
    const QByteArray body = server.requests.at(paths().indexOf("/api/ReceiveAnalytics")).second;
    const QJsonArray events = QJsonDocument::fromJson(body).object().value(QStringLiteral("events")).toArray();
    ASSERT_EQ(events.size(), 1);
    const QJsonObject event = events[0].toObject();
    EXPECT_EQ(event.value(QStringLiteral("eventName")).toString(), QStringLiteral("ConnectionOpened"));
    EXPECT_EQ(event.value(QStringLiteral("eventParameters")).toObject(),
              (QJsonObject{{QStringLiteral("operation"), QStringLiteral("readMasterPassword")}, {QStringLiteral("count"), QStringLiteral("3")}}));
    // Searches the raw body, which also catches refused text that ended up outside the event's
    // parameters.
    EXPECT_FALSE(body.contains("example.com"));
    EXPECT_FALSE(body.contains("FROM"));
    EXPECT_EQ(service->getQueueSize(), 0);

    // Turning off drops what waits and sends nothing more.
    const qsizetype before = server.requests.size();
    service->setEnabled(false);
    service->trackEvent(QStringLiteral("Later"));
    service->appWillTerminate();
    MorrowTest::pumpEvents(std::chrono::milliseconds(400));
    EXPECT_EQ(server.requests.size(), before);
}

TEST_F(AnalyticsTest, AFailedUploadReturnsTheEventsToTheQueue)
{
    AnalyticsService* service = configure(true);
    // The session start has to succeed first; with the status changed earlier, it could receive
    // the 204 meant for the event upload.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return service->hasSentSessionStart(); }, std::chrono::seconds(15)));
    // HTTP counts 204 among the successes, yet the service is expected to treat it as a failed
    // upload.
    server.status = 204;
    service->trackEvent(QStringLiteral("Launch"));
    // Only one event is tracked, so a second upload shows that it went back to the queue and was
    // sent again.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return paths().count("/api/ReceiveAnalytics") >= 2; }, std::chrono::seconds(15)));
    // From here on a retry is accepted, so the queue must run empty.
    server.status = 200;
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return service->getQueueSize() == 0 && server.requests.last().first == "/api/ReceiveAnalytics"; },
                                      std::chrono::seconds(15)));
}

TEST_F(AnalyticsTest, TheUserIdentifierIsKeptAndResetForTheNextLaunch)
{
    // Works before a service is configured. The length of 36 is that of a UUID without braces: 32
    // hexadecimal digits and 4 hyphens.
    const QString first = AnalyticsService::getCurrentUserId(defaults.get());
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    // The same value on a second call shows that the first call stored it in the defaults.
    EXPECT_EQ(AnalyticsService::getCurrentUserId(defaults.get()), first);
    AnalyticsService* service = configure(false);
    EXPECT_EQ(service->getUserId(), first);
    const QString fresh = service->resetUserId();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(AnalyticsService::getCurrentUserId(defaults.get()), fresh);
    // The reset reaches the defaults only: the running service keeps reporting the identifier it
    // started with.
    EXPECT_EQ(service->getUserId(), first);
}
