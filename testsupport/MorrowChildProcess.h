#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <sys/types.h>

namespace MorrowTest {

// A program a test runs beside itself (the sqlite3 shell as another writer),
// with pipes to its standard streams. Started by posix_spawn, not QProcess:
// Qt starts children vfork-style and runs its own code in them, on the
// caller's stack and in its memory, where ThreadSanitizer's interceptors then
// rewrite the parent's bookkeeping and later report races that are none.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills a program still running and reaps it.
    ~ChildProcess();

    // "NAME=value" entries added to this process's own environment for the child.
    void setEnvironment(const QStringList& variables) { m_environment = variables; }
    void setWorkingDirectory(const QString& folder) { m_workingDirectory = folder; }
    bool start(const QString& program, const QStringList& arguments);
    bool isRunning() const { return m_pid > 0 && !m_finished; }
    // Writes all of the bytes to its standard input.
    bool write(const QByteArray& bytes);
    void closeWriteChannel();
    // Waits up to the time for output and reads what has come; true when some did.
    bool waitForReadyRead(std::chrono::milliseconds timeout);
    QByteArray readAllStandardOutput();
    QByteArray readAllStandardError();
    // Reads until the program ends, killing it after the time; true when it ended by itself.
    bool waitForFinished(std::chrono::milliseconds timeout);
    void kill();
    // Its exit code once finished; -1 when it was killed or has not ended.
    int exitCode() const { return m_exitCode; }

    struct Result {
        bool ok = false; // started, ended by itself in time, exit code 0
        int exitCode = -1;
        QByteArray standardOutput;
        QByteArray standardError;
    };
    // Runs a program to its end, feeding it the input while gathering what it
    // writes (so neither side waits on a full pipe).
    Result run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
               std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    bool readPipes(int timeoutMs);
    void reap(bool wait);
    static void closeFd(int& fd);

    QStringList m_environment;
    QString m_workingDirectory;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_error = -1;
    bool m_finished = false;
    int m_exitCode = -1;
    QByteArray m_standardOutput;
    QByteArray m_standardError;
};

} // namespace MorrowTest
