/*
 * Checks where a log helper sends each kind of call: to its delegate, to the system log, or
 * nowhere. The fixture captures the system log through a sink, and a recording delegate keeps what
 * it is handed, so each test can compare both destinations after a few calls. The sink and the
 * unit-test flag are static or global state, so they are set before a test and reset after it. The
 * last test has four threads log while delegates are swapped and freed, which checks that a
 * replaced delegate is no longer in use.
 */
#include "Logging/QBLogHelper.h"
#include "Logging/QBLogHelperDelegate.h"
#include "Platform/QBError.h"
#include "Platform/QBSystemLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Answers every call it overrides with true, which is what keeps a message out of the system log.
// Arguments are appended in call order, so index 0 in a list is the first call of that kind since
// the list was last cleared.
struct RecordingDelegate : QBLogHelperDelegate {
    QStringList messages;
    QList<quint64> types;
    QStringList events;
    QList<QBError> errors;
    // Kept as optionals so a test can tell "no details given" from an empty map.
    QList<std::optional<QVariantMap>> errorDetails;
    int clears = 0;
    int logins = 0;
    int crashDetails = 0;

    bool logMessageType(QBLogHelper&, quint64 type, const QString& message) override
    {
        types << type;
        messages << message;
        return true;
    }
    // The incremented counter converts to true because it is at least 1, so one expression both
    // counts the call and answers it.
    bool clearLogFiles(QBLogHelper&) override { return ++clears; }
    bool logEvent(QBLogHelper&, const QString& event, const std::optional<QVariantMap>&) override
    {
        events << event;
        return true;
    }
    bool logError(QBLogHelper&, const QBError& error, const std::optional<QVariantMap>& details) override
    {
        errors << error;
        errorDetails << details;
        return true;
    }
    bool setCrashDetails(QBLogHelper&, const QVariant&, const QString&) override { return ++crashDetails; }
    QVariantList loginDetails;
    bool logLogin(QBLogHelper&, const QString&, bool, const QVariant& details) override
    {
        loginDetails << details;
        return ++logins;
    }
};

// A delegate that answers nothing.
struct SilentDelegate : QBLogHelperDelegate {};

class QBLogHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With this flag on, messages bypass the delegate, so a value left over from another test
        // would change the results here.
        QBSetBeingUnitTested(false);
        // The sink captures this fixture, which is why TearDown has to replace it before the
        // fixture is destroyed.
        QBSystemLog::setSink([this](const QString& line) { systemLog << line; });
        logger.setEnabled(true);
    }
    void TearDown() override
    {
        QBSystemLog::setSink({});
        QBSetBeingUnitTested(false);
    }

    QStringList systemLog;
    QBLogHelper logger;
    RecordingDelegate delegate;
};

} // namespace

// With no delegate only the message has a fallback; the event and the error leave no trace in the
// system log.
TEST_F(QBLogHelperTest, WithoutDelegateMessagesGoToSystemLogAndTheRestVanishes)
{
    logger.logMessage(QStringLiteral("hello"));
    logger.logEvent(QStringLiteral("event"), QVariantMap{});
    logger.logError(QBError(QStringLiteral("d"), 1), std::nullopt);
    EXPECT_EQ(systemLog, QStringList{QStringLiteral("hello")});

    SilentDelegate silent;
    // This delegate overrides nothing, so the message gets the base class answer and falls through
    // to the system log just as it does with no delegate at all.
    logger.setDelegate(&silent);
    logger.logMessageType(QBLogMessageTypeHostLookup, QStringLiteral("unanswered"));
    EXPECT_EQ(systemLog, (QStringList{"hello", "unanswered"}));
}

TEST_F(QBLogHelperTest, MessagesCarryTheirTypeAndNilIsReplaced)
{
    logger.setDelegate(&delegate);
    logger.logMessage(QStringLiteral("one"));
    logger.logMessageType(QBLogMessageTypePortTester, QStringLiteral("two"));
    // A null string is still delivered, with the default type, but its text becomes the warning
    // expected below, trailing space included.
    logger.logMessage(QString());
    EXPECT_EQ(delegate.messages, (QStringList{"one", "two", "Warning: Tried to log nil. "}));
    // The port tester type is compared with the literal 1000, which pins its numeric value and not
    // just its name.
    EXPECT_EQ(delegate.types, (QList<quint64>{QBLogMessageTypeDefault, 1000, QBLogMessageTypeDefault}));
    EXPECT_TRUE(systemLog.isEmpty());
}

// Disabling is selective: messages and clearing still reach the delegate, while events, errors,
// logins, crash details and slow reports are dropped.
TEST_F(QBLogHelperTest, DisabledLoggerStillForwardsMessagesAndClears)
{
    logger.setDelegate(&delegate);
    logger.setEnabled(false);
    logger.logMessage(QStringLiteral("m"));
    logger.clearLogFiles();
    logger.logEvent(QStringLiteral("e"), std::nullopt);
    logger.logError(QBError(QStringLiteral("d"), 1), std::nullopt);
    logger.logLogin(QStringLiteral("k"), true, QVariant());
    logger.setCrashDetails(1, QStringLiteral("key"));
    // Five seconds against a threshold of one would be reported by an enabled logger, so the empty
    // error list below is due to the disabled state.
    logger.logErrorMessage(QStringLiteral("slow"), QStringLiteral("d"), QVariantMap{}, 5, 1);
    EXPECT_EQ(delegate.messages.size(), 1);
    EXPECT_EQ(delegate.clears, 1);
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_TRUE(delegate.errors.isEmpty());
    // Both counters only go up from 0, so a zero sum means that neither was called.
    EXPECT_EQ(delegate.logins + delegate.crashDetails, 0);

    logger.setEnabled(true);
    logger.logEvent(QStringLiteral("e"), std::nullopt);
    logger.logLogin(QStringLiteral("k"), true, QVariant());
    logger.setCrashDetails(1, QStringLiteral("key"));
    EXPECT_EQ(delegate.events.size(), 1);
    EXPECT_EQ(delegate.logins + delegate.crashDetails, 2);
}

// A login record carries plain, non-secret fields only, whatever the caller hands over.
TEST_F(QBLogHelperTest, LoginRecordsKeepNoSecrets)
{
    logger.setDelegate(&delegate);
    // The first four fields are expected to survive. The others have key names that suggest a
    // secret, or values that are a nested map or raw bytes; "nested" and "blob" have harmless
    // names, so it is the kind of value that excludes them.
    const QVariantMap details{{QStringLiteral("TDS"), QStringLiteral("7.4")},
                              {QStringLiteral("Encryption"), 1},
                              {QStringLiteral("NTLMv2"), true},
                              {QStringLiteral("Host"), QStringLiteral("db.example.test")},
                              {QStringLiteral("password"), QStringLiteral("hunter2")},
                              {QStringLiteral("sshPassword"), QStringLiteral("hunter3")},
                              {QStringLiteral("PrivateKeyPassphrase"), QStringLiteral("open sesame")},
                              {QStringLiteral("apiToken"), QStringLiteral("t0k3n")},
                              {QStringLiteral("clientSecret"), QStringLiteral("s3cr3t")},
                              {QStringLiteral("sshPrivateKeyData"), QByteArray("-----BEGIN")},
                              {QStringLiteral("nested"), QVariantMap{{QStringLiteral("pw"), QStringLiteral("hidden")}}},
                              {QStringLiteral("blob"), QByteArray("raw bytes")}};
    logger.logLogin(QStringLiteral("SQLServerClient"), true, details);
    // Anything but a map of fields (a whole connection object, a text) is left out.
    logger.logLogin(QStringLiteral("SQLServerClient"), false, QStringLiteral("user:hunter2@db"));
    ASSERT_EQ(delegate.loginDetails.size(), 2);
    // Comparing the whole map makes an unexpected extra field fail the test, not just a missing
    // one.
    EXPECT_EQ(delegate.loginDetails[0].toMap(),
              (QVariantMap{{QStringLiteral("TDS"), QStringLiteral("7.4")},
                           {QStringLiteral("Encryption"), 1},
                           {QStringLiteral("NTLMv2"), true},
                           {QStringLiteral("Host"), QStringLiteral("db.example.test")}}));
    // A plain text has no fields to pick from, so the login is still reported but its details
    // arrive as an invalid QVariant.
    EXPECT_FALSE(delegate.loginDetails[1].isValid());
}

// A report is sent once the time reaches the threshold: 2 against 2 is sent, 1.9 against 2 is not.
// Times below one second are shown in milliseconds, so 0.5 gives "500.00ms", and longer ones in
// seconds, so 2.5 gives "2.50s".
TEST_F(QBLogHelperTest, SlowOperationReportFormatsTimeTaken)
{
    logger.setDelegate(&delegate);
    struct Case {
        double time;
        double threshold;
        const char* expected; // null: nothing sent
    };
    const Case cases[] = {
        {0.5, 0.25, "500.00ms"}, {2.5, 2, "2.50s"}, {1.9, 2, nullptr}, {2, 2, "2.00s"}, {0.999, 0.2, "999.00ms"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that index 0 below belongs to the current one.
        delegate.errors.clear();
        delegate.errorDetails.clear();
        logger.logErrorMessage(QStringLiteral("Loading took long"), QStringLiteral("com.morrow.bench.test"),
                               QVariantMap{{QStringLiteral("extra"), 1}}, c.time, c.threshold);
        if (!c.expected) {
            EXPECT_TRUE(delegate.errors.isEmpty()) << c.time;
            continue;
        }
        // Asserted rather than expected, because the lines below index into the lists and would
        // read past the end if nothing had arrived.
        ASSERT_EQ(delegate.errors.size(), 1) << c.time;
        EXPECT_EQ(delegate.errors[0].domain(), QStringLiteral("com.morrow.bench.test"));
        EXPECT_EQ(delegate.errors[0].code(), 0);
        EXPECT_EQ(delegate.errors[0].localizedDescription(), QStringLiteral("Loading took long"));
        ASSERT_TRUE(delegate.errorDetails[0].has_value());
        // The formatted time is added next to the caller's own fields, so "extra" must still be
        // there as well.
        EXPECT_EQ(delegate.errorDetails[0]->value(QStringLiteral("timeTaken")).toString(), QLatin1String(c.expected));
        EXPECT_EQ(delegate.errorDetails[0]->value(QStringLiteral("extra")).toInt(), 1);
    }

    delegate.errorDetails.clear();
    logger.logErrorMessage(QStringLiteral("m"), QStringLiteral("d"), std::nullopt, 3, 1);
    ASSERT_EQ(delegate.errorDetails.size(), 1);
    // When the caller passes no details, none are created just to hold the time taken.
    EXPECT_FALSE(delegate.errorDetails[0].has_value());
}

TEST_F(QBLogHelperTest, InsideUnitTestHostEveryMessageGoesToSystemLog)
{
    logger.setDelegate(&delegate);
    // Set after the delegate is attached, so the flag has to win over a delegate that is already
    // in place.
    QBSetBeingUnitTested(true);
    EXPECT_TRUE(QBAreWeBeingUnitTested());
    logger.logMessage(QStringLiteral("to syslog"));
    EXPECT_TRUE(delegate.messages.isEmpty());
    EXPECT_EQ(systemLog, QStringList{QStringLiteral("to syslog")});
}

TEST_F(QBLogHelperTest, UnderProfilerSlowReportsAreDroppedButErrorsForwarded)
{
    // The variable is present only while the helper is constructed. The check below still reports
    // the profiler after it is removed, so the helper must remember what it found at construction.
    qputenv("XPC_SERVICE_NAME", "application.com.apple.dt.Instruments.1234");
    QBLogHelper profiled;
    qunsetenv("XPC_SERVICE_NAME");
    profiled.setEnabled(true);
    profiled.setDelegate(&delegate);
    EXPECT_TRUE(profiled.isRunningInInstruments());
    // Ten seconds against one is well over the threshold, so only the profiler can be the reason
    // that nothing arrives.
    profiled.logErrorMessage(QStringLiteral("slow"), QStringLiteral("d"), QVariantMap{}, 10, 1);
    EXPECT_TRUE(delegate.errors.isEmpty());
    profiled.logError(QBError(QStringLiteral("d"), 2), std::nullopt);
    EXPECT_EQ(delegate.errors.size(), 1);
}

TEST_F(QBLogHelperTest, LogFilePathIsTheRegisteredOneOrNone)
{
    EXPECT_TRUE(logger.logFilePath().isNull());
    // Registering a null path is accepted and leaves the path null.
    logger.registerLogFilePath(QString());
    EXPECT_TRUE(logger.logFilePath().isNull());
    logger.registerLogFilePath(QStringLiteral("/tmp/morrow.log"));
    EXPECT_EQ(logger.logFilePath(), QStringLiteral("/tmp/morrow.log"));
}

// Runs without the fixture, so it sees the shared instance's own settings; a test that changed
// them and did not restore them would break this one.
TEST(QBLogHelperShared, SharedInstanceIsEnabledAndUnique)
{
    EXPECT_EQ(&QBLogHelper::sharedInstance(), &QBLogHelper::sharedInstance());
    EXPECT_TRUE(QBLogHelper::sharedInstance().enabled());
    EXPECT_FALSE(QBLogHelper::sharedInstance().extraSecure());
}

namespace {

// A delegate that notes, while it is being called, whether it was already
// destroyed: a call that outlives setDelegate would be a use after free.
struct SwappedDelegate : QBLogHelperDelegate {
    explicit SwappedDelegate(std::atomic<int>& callsAfterDestruction) : m_callsAfterDestruction(callsAfterDestruction) {}
    // Raised in the destructor body, before the members themselves are destroyed.
    ~SwappedDelegate() override { m_destroyed.store(true); }
    bool logMessageType(QBLogHelper&, quint64, const QString&) override { return note(); }
    bool logEvent(QBLogHelper&, const QString&, const std::optional<QVariantMap>&) override { return note(); }
    bool logError(QBLogHelper&, const QBError&, const std::optional<QVariantMap>&) override { return note(); }

    bool note()
    {
        // Stay inside the call a moment, so swaps land while calls run.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        // Tested after the pause, so a delegate destroyed while this call was sleeping is noticed
        // too.
        if (m_destroyed.load())
            m_callsAfterDestruction.fetch_add(1);
        m_calls.fetch_add(1);
        return true;
    }

    // A reference to a counter owned by the test, so the count survives each delegate; m_calls
    // goes away with its delegate and has to be read before that.
    std::atomic<int>& m_callsAfterDestruction;
    std::atomic<bool> m_destroyed{false};
    std::atomic<int> m_calls{0};
};

} // namespace

TEST(QBLogHelperConcurrency, SwappingDelegatesWhileThreadsLogNeverCallsADestroyedOne)
{
    QBSetBeingUnitTested(false);
    // Messages reach the system log whenever the silent delegate or none is set, so this sink
    // discards them. It touches no state, which lets several threads call it at once.
    QBSystemLog::setSink([](const QString&) {});
    QBLogHelper logger;
    logger.setEnabled(true);
    std::atomic<int> callsAfterDestruction{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int index = 0; index < 4; ++index) {
        // The index is captured by value because the loop changes it. Threads 0 and 3 log
        // messages, 1 logs events and 2 logs errors.
        loggers.emplace_back([&, index] {
            while (!stop.load()) {
                switch (index % 3) {
                case 0:
                    logger.logMessage(QStringLiteral("message"));
                    break;
                case 1:
                    logger.logEvent(QStringLiteral("event"), std::nullopt);
                    break;
                default:
                    logger.logError(QBError(QStringLiteral("d"), 1), std::nullopt);
                    break;
                }
            }
        });
    }
    SilentDelegate silent;
    int answered = 0;
    for (int swap = 0; swap < 300; ++swap) {
        // Each delegate is freed as soon as setDelegate has replaced it, as a
        // test's log capture is at the end of its scope.
        auto current = std::make_unique<SwappedDelegate>(callsAfterDestruction);
        logger.setDelegate(current.get());
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        // Even swaps install the silent delegate and odd ones install none. This must come before
        // the end of the loop body, where current is freed, and setDelegate must not return while
        // a call into current is still running.
        logger.setDelegate(swap % 2 ? nullptr : static_cast<QBLogHelperDelegate*>(&silent));
        answered += current->m_calls.load();
    }
    stop.store(true);
    // The threads use the logger, the flags and the delegates by reference, so they have to finish
    // before these locals go out of scope.
    for (std::thread& thread : loggers)
        thread.join();
    logger.setDelegate(nullptr);
    QBSystemLog::setSink({});
    EXPECT_EQ(callsAfterDestruction.load(), 0);
    // Without this the test could pass with no call ever having reached a swapped delegate.
    EXPECT_GT(answered, 0);
}
