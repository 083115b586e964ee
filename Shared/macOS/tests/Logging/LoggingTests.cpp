/*
 * Runs the logging delegate, its file logger, the crash reporter and the system log sink against
 * real files in temporary folders and checks what ends up there. Events go in through the delegate
 * and come out through a tracker callback, so their throttling and filtering can be read from a
 * list. Errors go through the delegate to a crash reporter that the whole process shares, so tests
 * ask that reporter for its folder instead of assuming their own. Reports may arrive after the
 * call returns, which is why those tests poll for them.
 */
#include "Logging/MorrowCrashReporter.h"
#include "Logging/MorrowFileLogger.h"
#include "Logging/MorrowLogHelperDelegateCrashReporter.h"
#include "MorrowBenchTestSupport.h"
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNull.h>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/stat.h>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// An existing file is cut to nothing and rewritten. A failed ASSERT here leaves this helper but
// not the calling test, which goes on.
void writeFile(const QString& path, const QByteArray& text = "old\n")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

struct TrackedEvent {
    QString name;
    QVariantMap parameters;
};

// The delegate's clock and tracker both point back into the fixture: a test moves time by changing
// m_now and reads what was forwarded from m_events. No test has to wait for real time.
class EventThrottleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_delegate = std::make_unique<MorrowLogHelperDelegateCrashReporter>(m_folder.filePath(QStringLiteral("Logs")),
                                                                           m_folder.filePath(QStringLiteral("Reports")));
        // The lambda reads m_now anew at each call, so a later change takes effect without setting
        // the clock again.
        m_delegate->setClock([this] { return m_now; });
        m_delegate->setAnalyticsTracker([this](const QString& name, const QVariantMap& parameters) {
            m_events.append(TrackedEvent{name, parameters});
        });
    }
    void send(const QString& name, const std::optional<QVariantMap>& details = std::nullopt)
    {
        m_delegate->logEvent(QBLogHelper::sharedInstance(), name, details);
    }

    // Declared before the delegate and so destroyed after it: the folder outlives the delegate
    // that was given paths in it.
    QTemporaryDir m_folder;
    // A fixed start in UTC keeps the sums in seconds exact, with no clock change in between.
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    std::unique_ptr<MorrowLogHelperDelegateCrashReporter> m_delegate;
    QList<TrackedEvent> m_events;
};

} // namespace

TEST(LogFiles, ArchivedLogsAreRemovedAtLaunchAndTheCurrentOneStays)
{
    QTemporaryDir folder;
    const QString logs = folder.filePath(QStringLiteral("Logs"));
    QDir().mkpath(logs);
    writeFile(logs + QStringLiteral("/morrow-bench_2026-01-01.log"));
    writeFile(logs + QStringLiteral("/morrow-bench_2026-01-02.log"));
    writeFile(logs + QStringLiteral("/notes.txt"));
    // Made after the old files are written, so the folder already holds two earlier days when the
    // delegate starts its own log.
    MorrowLogHelperDelegateCrashReporter delegate(logs, folder.filePath(QStringLiteral("Reports")));
    const QString current = delegate.fileLogger().currentLogFilePath();
    // Just the start of the name is compared, up to today's date in ISO form; what follows the
    // date is left open.
    EXPECT_TRUE(QFileInfo(current).fileName().startsWith(QStringLiteral("morrow-bench_") + QDate::currentDate().toString(Qt::ISODate)));

    delegate.cleanupLogFiles();
    EXPECT_FALSE(QFile::exists(logs + QStringLiteral("/morrow-bench_2026-01-01.log")));
    EXPECT_FALSE(QFile::exists(logs + QStringLiteral("/morrow-bench_2026-01-02.log")));
    EXPECT_TRUE(QFile::exists(current));
    EXPECT_TRUE(QFile::exists(logs + QStringLiteral("/notes.txt"))); // not ours
    // The test never sets the helper's delegate itself, so this shows that the shared helper
    // already follows this delegate's logger.
    EXPECT_EQ(QBLogHelper::sharedInstance().logFilePath(), current);
}

// The times run: 9:00 forwarded, 9:10 dropped, 10:00 forwarded, 10:00:10 another event, then a
// tick 3599 seconds later dropped and one at 3600 forwarded.
TEST_F(EventThrottleTest, TheTickIsForwardedAtMostOnceAnHourAfterAnyForwardedEvent)
{
    send(QStringLiteral("MainThreadTick"));
    m_now = m_now.addSecs(600);
    send(QStringLiteral("mainthreadtick")); // any letter case
    ASSERT_EQ(m_events.size(), 1);
    // The tick dropped at 9:10 must not start the hour again. If it did, this one, 3000 seconds
    // after it, would be dropped too.
    m_now = m_now.addSecs(3000); // 3600 after the first
    send(QStringLiteral("MainThreadTick"));
    ASSERT_EQ(m_events.size(), 2);

    // Any other event is always forwarded and starts the hour again.
    m_now = m_now.addSecs(10);
    send(QStringLiteral("MorrowLaunched"));
    // 3609 seconds after the last forwarded tick but 3599 after MorrowLaunched. The tick is held
    // back, so the hour counts from the last forwarded event of either kind.
    m_now = m_now.addSecs(3599);
    send(QStringLiteral("MainThreadTick"));
    EXPECT_EQ(m_events.size(), 3);
    // Exactly 3600 seconds: the limit itself lets the tick through.
    m_now = m_now.addSecs(1);
    send(QStringLiteral("MainThreadTick"));
    EXPECT_EQ(m_events.size(), 4);
}

TEST_F(EventThrottleTest, AnalyticsSeeOnlyAllowListedKeysWithPlainValues)
{
    // Five details go in and two come out. The SQL text under "query", the date under "type" and
    // the 200 characters under "code" must all be gone.
    send(QStringLiteral("MorrowLaunched"),
         QVariantMap{{QStringLiteral("source"), QStringLiteral("Website")},
                     {QStringLiteral("count"), 12},
                     {QStringLiteral("query"), QStringLiteral("SELECT secret FROM payroll")},
                     {QStringLiteral("type"), QVariant::fromValue(QDate(2026, 1, 1))},
                     {QStringLiteral("code"), QString(200, QLatin1Char('x'))}});
    ASSERT_EQ(m_events.size(), 1);
    // The whole map is compared, so an extra key fails the test as well. The number 12 arrives as
    // the text "12".
    EXPECT_EQ(m_events[0].parameters, (QVariantMap{{QStringLiteral("source"), QStringLiteral("Website")},
                                                   {QStringLiteral("count"), QStringLiteral("12")}}));
}

TEST(LogDelegate, SafeDictionaryTurnsEveryValueIntoText)
{
    // One value of each kind: a number, a null object, a text and a date with time. The null has
    // to stay as the word "null" and not drop out of the map.
    const QVariantMap safe = MorrowLogHelperDelegateCrashReporter::safeDictionary(
        QVariantMap{{QStringLiteral("count"), 12},
                    {QStringLiteral("flag"), QBNull()},
                    {QStringLiteral("name"), QStringLiteral("x")},
                    {QStringLiteral("when"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)}});
    EXPECT_EQ(safe.value(QStringLiteral("count")), QStringLiteral("12"));
    EXPECT_EQ(safe.value(QStringLiteral("flag")), QStringLiteral("null"));
    EXPECT_EQ(safe.value(QStringLiteral("name")), QStringLiteral("x"));
    // The type is checked apart from the text because a QDateTime left in the map could also be
    // turned into a string by toString().
    EXPECT_EQ(safe.value(QStringLiteral("when")).typeId(), QMetaType::QString);
    EXPECT_TRUE(safe.value(QStringLiteral("when")).toString().startsWith(QStringLiteral("2026-01-02")));
    EXPECT_TRUE(MorrowLogHelperDelegateCrashReporter::safeDictionary(std::nullopt).isEmpty());
}

TEST(LogDelegate, ErrorsBecomeLocalReportsAndCrashDetailsChangeNothing)
{
    QTemporaryDir folder;
    MorrowLogHelperDelegateCrashReporter delegate(folder.filePath(QStringLiteral("Logs")), folder.filePath(QStringLiteral("Reports")));
    EXPECT_TRUE(delegate.setCrashDetails(QBLogHelper::sharedInstance(), 1, QStringLiteral("k")));
    EXPECT_TRUE(delegate.logLogin(QBLogHelper::sharedInstance(), QStringLiteral("ssh"), true, QVariant()));
    // Asked of the shared reporter, since an earlier test may have started it with another folder
    // than the one given above.
    const QString reports = MorrowCrashReporter::sharedInstance().reportsDirectory();
    // A server's text (here a duplicate key's value) stays out; code and SQLSTATE go in.
    delegate.logError(QBLogHelper::sharedInstance(),
                      QBError::withDescription(QStringLiteral("Test"), 7, QStringLiteral("Duplicate entry 'secret-value'"),
                                               {{QBSQLStateKey, QStringLiteral("23000")}}),
                      QVariantMap{{QStringLiteral("step"), 3}});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QFile::exists(reports + QStringLiteral("/error-reports.log")); }));
    // The report may still be on its way when the file appears: read it anew each time.
    const auto written = [&] {
        // An unopened file gives an empty text, so the polling below simply tries again.
        QFile file(reports + QStringLiteral("/error-reports.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Domain "Test", code 7 and the SQLSTATE from the error's extra values make up this start of
    // the line.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return written().contains(QStringLiteral("Test error 7 (SQLSTATE 23000): ")); }));
    // Checked after the report is known to be there; on a file still empty this would pass without
    // proving anything.
    EXPECT_FALSE(written().contains(QStringLiteral("secret-value")));
}

TEST(CrashReporterDeathTest, ACrashLeavesAReportFileWithTheSignal)
{
    // The dying child runs this test again from the start: both name the
    // folder after the parent process.
    const bool child = !::testing::GTEST_FLAG(internal_run_death_test).empty();
    const QString reports = QDir::temp().filePath(QStringLiteral("morrow-crash-test-%1").arg(child ? ::getppid() : ::getpid()));
    // The parent alone clears the folder. A report left by an older process with the same id would
    // spoil the count of one below.
    if (!child)
        QDir(reports).removeRecursively();
    // The reporter is started in the child, so the parent's shared one is left as it was.
    // KilledBySignal asks that the child die of SIGABRT itself: a crash handler that wrote its
    // report and then exited normally would fail here.
    EXPECT_EXIT(
        {
            MorrowCrashReporter::sharedInstance().start(reports);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const QStringList files = QDir(reports).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile report(QDir(reports).filePath(files.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    // 6 is the number of SIGABRT, which abort() raises.
    EXPECT_TRUE(text.contains(QStringLiteral("(signal 6)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Backtrace:")));
    QDir(reports).removeRecursively();
}

TEST(LogFiles, LogsAndReportsAreTheUsersAloneAndErrorReportsRotate)
{
    // Gives the permission bits alone, or -1 when the path cannot be read, so a missing file never
    // matches an expected mode.
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    QTemporaryDir folder;
    const QString logs = folder.filePath(QStringLiteral("Logs"));
    MorrowLogHelperDelegateCrashReporter delegate(logs, folder.filePath(QStringLiteral("Reports")));
    EXPECT_EQ(mode(logs), 0700);
    EXPECT_EQ(mode(delegate.fileLogger().currentLogFilePath()), 0600);

    // A full report file makes room: the old one is kept once, the new one starts small.
    // The reporter starts once a process: an earlier test's folder may be gone.
    const QString reports = MorrowCrashReporter::sharedInstance().reportsDirectory();
    ASSERT_TRUE(QDir().mkpath(reports));
    const QString current = reports + QStringLiteral("/error-reports.log");
    const QString previous = reports + QStringLiteral("/error-reports.1.log");
    // With the old copy gone, a full-sized file at this path can come just from the rotation
    // below.
    QFile::remove(previous);
    // Filled exactly to the limit, so the next report finds no room.
    writeFile(current, QByteArray(MorrowCrashReporter::errorReportsLimit, 'x'));
    QFile::setPermissions(current, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    delegate.logError(QBLogHelper::sharedInstance(), QBError::withDescription(QStringLiteral("Rotate"), 1, QStringLiteral("Full")),
                      QVariantMap());
    // QFileInfo gives size 0 for a missing file, so this waits for the move too. A size equal to
    // the limit also shows that the new report was not added to the old file.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return QFileInfo(previous).size() == MorrowCrashReporter::errorReportsLimit; }));
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        QFile file(current);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(QStringLiteral("Rotate error 1: "));
    }));
    // None of the filler came along: the new file holds little more than the one report.
    EXPECT_LT(QFileInfo(current).size(), 1000);
    EXPECT_EQ(mode(reports), 0700);
    EXPECT_EQ(mode(current), 0600);
}

TEST(SystemLog, TakesOnlyTheLinesWrittenForIt)
{
    // A sink in memory stands in for the system's log, so the lines can be read back.
    auto journal = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    MorrowLog::attachSystemLog(journal);
    MorrowLog::info(QStringLiteral("CREATE TABLE secret (card TEXT)"));
    MorrowLog::systemLine(QStringLiteral("Application has launched."));
    MorrowLog::flush();
    // The logger is shared by the process; detaching keeps the lines of later tests out of this
    // sink.
    MorrowLog::detach(journal);
    // The full list is compared: the SQL line is absent, and the launch line has no time or level
    // before it, just its text and a line end.
    EXPECT_EQ(journal->last_formatted(), (std::vector<std::string>{"Application has launched.\n"}));
}
