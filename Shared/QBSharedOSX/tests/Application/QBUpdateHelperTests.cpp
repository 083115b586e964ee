/*
 * Checks how an update list turns into an offer, a refusal or silence. Three tests hand JSON
 * straight to the helper and read the result at once; two fetch it through checkForUpdate from an
 * HTTPS server on localhost. The fixture gives each test its own settings file, a local build of
 * 249 and a counter of update notifications. State in the helper carries over between calls within
 * a test, so the order of the lists matters: a later one is judged against the offer or hidden
 * version left by an earlier one.
 */
#include <QBSharedOSX/Application/QBUpdateHelper.h>

#include "QBSharedTestSupport.h"

#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include "Https/LocalHttpsServer.h"
#include "MorrowTestSupport.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts requests and answers each with its body, unless told not to answer.
class UpdateServer : public MorrowTest::LocalHttpsServer {
public:
    // The handler captures this and reads body and answer at each request, so a test can change
    // them while the server runs. The base is constructed before those members, which is why they
    // may be used only once requests arrive, not while the base is being set up.
    explicit UpdateServer(const QString& dir)
        : LocalHttpsServer(dir, [this](const QByteArray&, const QByteArray&) -> std::optional<QByteArray> {
              // Counted before the decision to answer, so a request that is left hanging counts
              // too.
              ++requests;
              if (!answer)
                  return std::nullopt;
              // The length is taken from the encoded bytes, so it stays right for text outside
              // ASCII. An empty body gives a valid reply with Content-Length: 0.
              return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body;
          })
    {
    }

    QUrl url(const QString& path) const { return QUrl(origin() + path); }

    QByteArray body;
    bool answer = true;
    int requests = 0;
};

// The build goes in without quotes, so "250" becomes the JSON number 250, while display and
// address become strings. Nothing is escaped: a quote in an argument would break the JSON. The
// entry for com.other.app with build 999 is a decoy; if the helper read the wrong entry, the
// expected build of 250 would not come back.
QByteArray versionList(const QString& build, const QString& display, const QString& download)
{
    return QStringLiteral(R"({"com.other.app": {"build": 999}, "com.morrow.bench": {"build": %1, "display": "%2", "downloadURL": "%3"}})")
        .arg(build, display, download)
        .toUtf8();
}

// The defaults mean that no answer has come. A failed check reports build 0, so -1 keeps "failed"
// apart from "never called back".
struct Outcome {
    bool called = false;
    std::optional<QString> display;
    double build = -1;
};

// Member order matters here: defaults is declared before helper and so destroyed after it, since
// the helper was given a plain pointer to it. The temporary folder outlives both.
class UpdateHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder for its settings file.
        ASSERT_TRUE(dir.isValid());
        defaults = std::make_unique<QBUserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
        helper.setUserDefaults(defaults.get());
        helper.setUpdateHost(QStringLiteral("localhost"));
        // One below the 250 that the lists offer, so build 250 counts as newer until a test raises
        // the local build.
        helper.setLocalBuild(QStringLiteral("249"));
        // The notification centre is shared by the whole process and the callback captures this.
        // TearDown must remove it, or a later test's notification would reach a destroyed fixture.
        observer = QBNotificationCenter::defaultCenter().addObserver(QBUpdateHelper::updateAvailableNotificationName(),
                                                                      [this](const QBNotification&) { ++notifications; });
    }
    void TearDown() override { QBNotificationCenter::defaultCenter().removeObserver(observer); }

    // Relies on the helper calling back before processUpdateData returns, as the callback writes
    // to a local variable. If it did not call back, the result would keep called = false and build
    // = -1.
    Outcome process(const QByteArray& data)
    {
        Outcome outcome;
        helper.processUpdateData(data, [&](std::optional<QString> display, double build) {
            outcome = {true, std::move(display), build};
        });
        return outcome;
    }

    LogCapture log;
    QTemporaryDir dir;
    std::unique_ptr<QBUserDefaults> defaults;
    QBUpdateHelper helper;
    int notifications = 0;
    quint64 observer = 0;
};

// Passes both rules for a download address: it is https and it is on the host set in SetUp.
const QString kDownload = QStringLiteral("https://localhost/MorrowBench-5.2.tar.xz");

} // namespace

TEST_F(UpdateHelperTest, ANewerBuildIsOfferedAnEqualOneIsNot)
{
    Outcome outcome = process(versionList(QStringLiteral("250"), QStringLiteral("5.2"), kDownload));
    EXPECT_TRUE(helper.isUpdateAvailable());
    EXPECT_EQ(outcome.display, QStringLiteral("5.2"));
    EXPECT_EQ(outcome.build, 250);
    EXPECT_EQ(helper.downloadURL(), QUrl(kDownload));
    EXPECT_EQ(notifications, 1);

    // The same list is now compared with an equal build: 250 is not newer than 250. The display
    // version is still reported to the caller, but the offer is withdrawn and the notification
    // count stays at 1.
    helper.setLocalBuild(QStringLiteral("250"));
    outcome = process(versionList(QStringLiteral("250"), QStringLiteral("5.2"), kDownload));
    EXPECT_FALSE(helper.isUpdateAvailable());
    EXPECT_EQ(outcome.display, QStringLiteral("5.2"));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("QBUpdateHelper - Current app version is the latest.")));
    EXPECT_EQ(notifications, 1);
}

TEST_F(UpdateHelperTest, AHiddenVersionStaysSilentUntilAnotherIsListed)
{
    process(versionList(QStringLiteral("250"), QStringLiteral("5.2"), kDownload));
    // Hides the version on offer, here 5.2, and drops the offer at once.
    helper.disableUpdatesForThisVersion();
    EXPECT_FALSE(helper.isUpdateAvailable());
    // Read through a second object on the same file, so the choice must have left the object that
    // stored it. What is kept is the display text, not the build number.
    EXPECT_EQ(QBUserDefaults(defaults->filePath()).stringForKey(QBUpdateHelper::hiddenVersionKey()), QStringLiteral("5.2"));

    process(versionList(QStringLiteral("250"), QStringLiteral("5.2"), kDownload));
    EXPECT_FALSE(helper.isUpdateAvailable());
    EXPECT_TRUE(log.hasMessage(QStringLiteral("QBUpdateHelper - User has choosen to hide this version.")));
    EXPECT_EQ(notifications, 1);

    // Both the build and the display text differ from the hidden version, so the offer returns and
    // the count goes from 1 to 2.
    process(versionList(QStringLiteral("251"), QStringLiteral("5.3"), kDownload));
    EXPECT_TRUE(helper.isUpdateAvailable());
    EXPECT_EQ(notifications, 2);
}

TEST_F(UpdateHelperTest, BadListsFailWithTheirLineAndKeepTheOffer)
{
    process(versionList(QStringLiteral("250"), QStringLiteral("5.2"), kDownload));
    // Each list passes the checks of the rows before it and fails at the next: top-level type,
    // entry type, build present, build a number, display, address present, address acceptable. The
    // last two rows break the address rule in its two ways, by scheme and by host. Where a build
    // is given it is 260, above the local 249, so it is the flaw and not the number that stops the
    // offer.
    const struct {
        QByteArray data;
        QString line;
    } cases[] = {
        {"[1, 2]", QStringLiteral("QBUpdateHelper - Update data is invalid format.")},
        {R"({"com.morrow.bench": "5.3"})", QStringLiteral("QBUpdateHelper - No version details found for bundle id com.morrow.bench.")},
        {R"({"com.morrow.bench": {"display": "5.3"}})", QStringLiteral("QBUpdateHelper - Build key was not found in bundle id com.morrow.bench.")},
        {R"({"com.morrow.bench": {"build": "260"}})", QStringLiteral("QBUpdateHelper - Build key was invalid class in bundle id com.morrow.bench.")},
        {R"({"com.morrow.bench": {"build": 260}})", QStringLiteral("QBUpdateHelper - No display key was found in bundle id com.morrow.bench.")},
        {R"({"com.morrow.bench": {"build": 260, "display": "5.3"}})", QStringLiteral("QBUpdateHelper - No downloadURL key was found in bundle id com.morrow.bench.")},
        {versionList(QStringLiteral("260"), QStringLiteral("5.3"), QStringLiteral("http://localhost/MorrowBench.tar.xz")),
         QStringLiteral("QBUpdateHelper - Download address is not an https address on localhost in bundle id com.morrow.bench.")},
        {versionList(QStringLiteral("260"), QStringLiteral("5.3"), QStringLiteral("https://elsewhere.example/MorrowBench.tar.xz")),
         QStringLiteral("QBUpdateHelper - Download address is not an https address on localhost in bundle id com.morrow.bench.")},
    };
    for (const auto& c : cases) {
        const Outcome outcome = process(c.data);
        EXPECT_TRUE(outcome.called);
        EXPECT_EQ(outcome.display, std::nullopt) << c.data.toStdString();
        // 0 and not the initial -1, so the failure was really reported.
        EXPECT_EQ(outcome.build, 0);
        EXPECT_EQ(helper.lastFailure(), c.line);
        // The earlier offer must survive whole: neither the display text nor the address may be
        // taken from a list that fails later on.
        EXPECT_EQ(helper.updateVersionDisplay(), QStringLiteral("5.2"));
        EXPECT_EQ(helper.downloadURL(), QUrl(kDownload));
    }
}

TEST_F(UpdateHelperTest, FetchesOverVerifiedTlsAndTimesOut)
{
    UpdateServer server(dir.path());
    ASSERT_TRUE(server.ready());
    server.body = versionList(QStringLiteral("250"), QStringLiteral("5.2"), kDownload);
    helper.setUpdateListURL(server.url(QStringLiteral("/versions.json")));
    // Far below the 8000 ms that check allows, so a server that does not answer must be given up
    // by this limit and not by the test's own wait.
    helper.setTransferTimeout(1500);

    // Starts a check and runs until its callback has come, which makes the asynchronous fetch read
    // like a plain call. The elapsed time is checked for successes and failures alike.
    const auto check = [&](QBUpdateHelper& checker) {
        Outcome outcome;
        QElapsedTimer timer;
        timer.start();
        checker.checkForUpdate([&](std::optional<QString> display, double build) { outcome = {true, std::move(display), build}; });
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return outcome.called; }, std::chrono::seconds(10)));
        EXPECT_LT(timer.elapsed(), 8000);
        return outcome;
    };

    helper.setSslConfiguration(server.trustingConfiguration());
    Outcome outcome = check(helper);
    EXPECT_EQ(outcome.display, QStringLiteral("5.2")) << log.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(helper.isUpdateAvailable());
    EXPECT_GE(server.requests, 1);

    // Another client without the test's CA: verification refuses the server.
    QBUpdateHelper untrusting;
    // Set up with the same settings, host and address as the first helper. The difference that
    // counts is the missing trusting configuration, so the refusal comes from certificate
    // verification.
    untrusting.setUserDefaults(defaults.get());
    untrusting.setUpdateHost(QStringLiteral("localhost"));
    untrusting.setUpdateListURL(server.url(QStringLiteral("/versions.json")));
    outcome = check(untrusting);
    EXPECT_EQ(outcome.display, std::nullopt);
    EXPECT_FALSE(untrusting.isUpdateAvailable());

    server.answer = false;
    // With the local build raised to 250, a list that got through would end the offer, as the
    // first test shows. The offer still standing below therefore proves that the failed check left
    // it alone.
    helper.setLocalBuild(QStringLiteral("250"));
    outcome = check(helper);
    EXPECT_EQ(outcome.display, std::nullopt);
    EXPECT_EQ(helper.lastFailure(), QStringLiteral("QBUpdateHelper:processUpdateData - Failed to download update data."));
    EXPECT_TRUE(helper.isUpdateAvailable()) << "a failed check keeps the offer";

    helper.setUpdateListURL(QUrl(QStringLiteral("http://localhost:%1/versions.json").arg(server.serverPort())));
    outcome = check(helper);
    EXPECT_EQ(outcome.display, std::nullopt);
}

// The network manager (and the system's TLS set-up) cost a start
// milliseconds: a helper makes them at its first check, not before.
TEST_F(UpdateHelperTest, MakesItsNetworkManagerAtTheFirstCheck)
{
    QBUpdateHelper fresh;
    fresh.setUserDefaults(defaults.get());
    // The manager is looked up as a child object of the helper, so this test depends on the helper
    // being its parent.
    EXPECT_EQ(fresh.findChild<QNetworkAccessManager*>(), nullptr);
    UpdateServer server(dir.path());
    ASSERT_TRUE(server.ready());
    server.body = versionList(QStringLiteral("250"), QStringLiteral("5.2"), kDownload);
    fresh.setUpdateHost(QStringLiteral("localhost"));
    fresh.setUpdateListURL(server.url(QStringLiteral("/versions.json")));
    fresh.setSslConfiguration(server.trustingConfiguration());
    bool called = false;
    fresh.checkForUpdate([&](std::optional<QString>, double) { called = true; });
    // Checked before the wait: the manager must exist as soon as checkForUpdate returns, not when
    // the reply comes.
    EXPECT_NE(fresh.findChild<QNetworkAccessManager*>(), nullptr);
    // The callback writes to a local variable, so the test has to see it arrive before it ends.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return called; }, std::chrono::seconds(10)));
    EXPECT_GE(server.requests, 1);
}
