#include "MorrowFileLogger.h"

#include <QBCore/Platform/QBTemporaryDirectory.h>
#include <QBCore/QBCoreConstants.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <spdlog/async.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/syslog_sink.h>
#include <spdlog/spdlog.h>

#include <sys/stat.h>
#include <syslog.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

const QString kBaseName = QStringLiteral("morrow-bench");
const QString kExtension = QStringLiteral(".log");

using DailySink = spdlog::sinks::daily_file_sink_mt;

// Tells a caller when the lines it wrote have been written out: the writer
// thread hands every line to the sinks in order, this one last, and flushes
// them all after each line.
class FlushBarrier : public spdlog::sinks::sink {
public:
    void log(const spdlog::details::log_msg&) override
    {
        std::lock_guard lock(m_mutex);
        ++m_logged;
    }
    void flush() override
    {
        std::lock_guard lock(m_mutex);
        m_flushed = m_logged;
        m_condition.notify_all();
    }
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

    // Bounded: a stuck disk must not hold up the caller for ever.
    void waitFor(quint64 lines)
    {
        std::unique_lock lock(m_mutex);
        m_condition.wait_for(lock, std::chrono::seconds(2), [&] { return m_flushed >= lines; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    quint64 m_logged = 0;
    quint64 m_flushed = 0;
};

struct CentralLog {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<FlushBarrier> barrier = std::make_shared<FlushBarrier>();
    std::shared_ptr<spdlog::logger> logger;
    std::atomic<quint64> submitted{0};
};

CentralLog& centralLog()
{
    // Never destroyed: any thread may log while the process ends.
    static CentralLog* log = [] {
        auto* created = new CentralLog;
        // Room for a burst of lines; a fuller queue holds the writer back. The
        // queue's slots are made at once, so a larger one costs every start.
        spdlog::init_thread_pool(1024, 1);
        spdlog::sinks_init_list sinks{created->sinks, created->barrier};
        created->logger = std::make_shared<spdlog::async_logger>("morrow", sinks, spdlog::thread_pool(),
                                                                 spdlog::async_overflow_policy::block);
        created->logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
        created->logger->set_level(spdlog::level::info);
        // Each line reaches the file at once, so a crash loses none.
        created->logger->flush_on(spdlog::level::info);
        return created;
    }();
    return *log;
}

} // namespace

MorrowFileLogger::MorrowFileLogger(const QString& logsDirectory)
    : m_logsDirectory(logsDirectory)
{
    // The lines may name the user's objects and files: folder and files are theirs alone.
    QBTemporaryDirectory::makePrivateFolder(logsDirectory);
    const std::string base = QDir(logsDirectory).filePath(kBaseName + kExtension).toStdString();
    spdlog::file_event_handlers ownerOnly;
    ownerOnly.after_open = [](const spdlog::filename_t&, std::FILE* file) {
        if (file)
            ::fchmod(::fileno(file), 0600);
    };
    // A new file at midnight; the one before is archived and removed at the next launch.
    m_sink = std::make_shared<DailySink>(base, 0, 0, false, 1, ownerOnly);
    m_sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
}

MorrowFileLogger::~MorrowFileLogger() = default;

QString MorrowFileLogger::currentLogFilePath() const
{
    return QString::fromStdString(std::static_pointer_cast<DailySink>(m_sink)->filename());
}

QList<MorrowFileLogger::LogFile> MorrowFileLogger::logFiles() const
{
    const QString current = QFileInfo(currentLogFilePath()).absoluteFilePath();
    QList<LogFile> files;
    const QFileInfoList entries = QDir(m_logsDirectory)
                                      .entryInfoList({kBaseName + QStringLiteral("_*") + kExtension},
                                                     QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries)
        files.append(LogFile{entry.absoluteFilePath(), entry.absoluteFilePath() != current});
    return files;
}

QString MorrowFileLogger::defaultLogsDirectory()
{
    QString state;
    if (QStandardPaths::isTestModeEnabled()) {
        state = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("../state"));
    } else {
        state = qEnvironmentVariable("XDG_STATE_HOME");
        if (state.isEmpty() || QDir::isRelativePath(state))
            state = QDir::home().filePath(QStringLiteral(".local/state"));
    }
    return QDir::cleanPath(QDir(state).filePath(QBApplicationIdentifier + QStringLiteral("/Logs")));
}

namespace MorrowLog {

void attach(const std::shared_ptr<spdlog::sinks::sink>& sink)
{
    centralLog().sinks->add_sink(sink);
}

void detach(const std::shared_ptr<spdlog::sinks::sink>& sink)
{
    flush();
    centralLog().sinks->remove_sink(sink);
}

void attachSystemLog(std::shared_ptr<spdlog::sinks::sink> sink)
{
    if (!sink)
        sink = std::make_shared<spdlog::sinks::syslog_sink_mt>("morrow-bench", LOG_PID, LOG_USER, false);
    sink->set_pattern("%v");
    // Only the lines written for it: the others may quote SQL, schemas and file names.
    sink->set_level(spdlog::level::warn);
    attach(sink);
}

void detachAll()
{
    flush();
    centralLog().sinks->set_sinks({});
}

void info(const QString& message)
{
    CentralLog& log = centralLog();
    log.submitted.fetch_add(1);
    log.logger->info(message.toStdString());
}

void systemLine(const QString& message)
{
    CentralLog& log = centralLog();
    log.submitted.fetch_add(1);
    log.logger->warn(message.toStdString());
}

void flush()
{
    CentralLog& log = centralLog();
    log.barrier->waitFor(log.submitted.load());
}

} // namespace MorrowLog
