#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace spdlog {
class logger;
namespace sinks {
class sink;
}
} // namespace spdlog

// The rolling log file: one file a day ("morrow-bench_YYYY-MM-DD.log") in
// the logs folder. Of the files it finds there, every one but the current is
// archived and may be deleted.
class MorrowFileLogger {
public:
    struct LogFile {
        QString path;
        bool isArchived = false;
    };

    explicit MorrowFileLogger(const QString& logsDirectory);
    ~MorrowFileLogger();
    MorrowFileLogger(const MorrowFileLogger&) = delete;
    MorrowFileLogger& operator=(const MorrowFileLogger&) = delete;

    QString logsDirectory() const { return m_logsDirectory; }
    // The file written today.
    QString currentLogFilePath() const;
    // Our log files in the folder, oldest first.
    QList<LogFile> logFiles() const;
    // The sink the logging framework writes through.
    std::shared_ptr<spdlog::sinks::sink> sink() const { return m_sink; }

    // The folder for logs: $XDG_STATE_HOME (else ~/.local/state), then the
    // application's identifier, then "Logs"; under test mode, inside the test folder.
    static QString defaultLogsDirectory();

private:
    QString m_logsDirectory;
    std::shared_ptr<spdlog::sinks::sink> m_sink;
};

// The central log every line goes through, on its own writer thread, to
// the attached sinks (the system log and the rolling file).
namespace MorrowLog {

void attach(const std::shared_ptr<spdlog::sinks::sink>& sink);
void detach(const std::shared_ptr<spdlog::sinks::sink>& sink);
// Attaches the system log (syslog) as a second sink; it takes only the
// lines written with systemLine(). Tests pass a sink standing in for syslog.
void attachSystemLog(std::shared_ptr<spdlog::sinks::sink> sink = nullptr);
void detachAll();
// A line of the program's own log file.
void info(const QString& message);
// A line for the system log as well (and the file): launch and end only,
// never a statement, a schema or a value.
void systemLine(const QString& message);
// Waits until every line written so far has reached the sinks.
void flush();

} // namespace MorrowLog
