/*
 * Writes a report when the process dies of a fatal signal or an uncaught exception, and appends
 * reported errors to a log. start() prepares the folder path and the unwinder, then installs both
 * handlers; these share the file-level reportsFolder and crashing, since a signal handler is
 * handed no object. Crash reports are put together in fixed buffers, while error lines go through
 * a serial queue that may allocate freely. Until start() has run, no handler is installed and
 * reportError() drops what it is given.
 */
#include "MorrowCrashReporter.h"

#include "Logging/MorrowFileLogger.h"
#include "MorrowBuildInfo.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Filled before any handler may run: a signal handler may not allocate.
char reportsFolder[4096];
// Set by whichever handler runs first, so a fault while the report is being written does not begin
// a second report.
volatile sig_atomic_t crashing = 0;

// The signals ASan watches itself stay its own in sanitizer builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSignals[] = {SIGABRT, SIGFPE, SIGILL};
#else
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
#endif

// One write() may take just part of the text, so the loop moves on by what was taken. An
// interrupted call is tried again; another error, or zero bytes taken, gives up on the rest.
void writeText(int fd, const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

// Decimal digits of a non-negative number, without allocating.
void appendNumber(char* buffer, size_t size, unsigned long long value)
{
    // The remainders come lowest digit first: 407 is stored as 7, 0, 4 and copied from the back as
    // "407". The do loop gives 0 its one digit, and 24 places are enough for the 20 digits of the
    // largest 64-bit value.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 24);
    size_t length = std::strlen(buffer);
    while (count > 0 && length + 1 < size)
        buffer[length++] = digits[--count];
    buffer[length] = '\0';
}

// The buffer must already hold a terminated text, if only an empty one. What does not fit is cut,
// and the last byte stays free for the terminator.
void appendText(char* buffer, size_t size, const char* text)
{
    size_t length = std::strlen(buffer);
    while (*text && length + 1 < size)
        buffer[length++] = *text++;
    buffer[length] = '\0';
}

void writeCrashReport(const char* reason, int signalNumber)
{
    // Large enough for the longest folder: 4095 bytes, 7 for "/crash-", two numbers of up to 20
    // digits, the dash and ".txt" make 4147.
    char path[4200] = {0};
    appendText(path, sizeof(path), reportsFolder);
    appendText(path, sizeof(path), "/crash-");
    appendNumber(path, sizeof(path), static_cast<unsigned long long>(::time(nullptr)));
    appendText(path, sizeof(path), "-");
    appendNumber(path, sizeof(path), static_cast<unsigned long long>(::getpid()));
    appendText(path, sizeof(path), ".txt");
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeText(fd, "Morrow Bench ");
    writeText(fd, MorrowBuildInfo::version);
    writeText(fd, " (");
    writeText(fd, MorrowBuildInfo::build);
    writeText(fd, ") crashed: ");
    writeText(fd, reason);
    // An uncaught exception passes 0 and gets no signal part; signal 11 adds " (signal 11)".
    if (signalNumber > 0) {
        char number[32] = {0};
        appendText(number, sizeof(number), " (signal ");
        appendNumber(number, sizeof(number), static_cast<unsigned long long>(signalNumber));
        appendText(number, sizeof(number), ")");
        writeText(fd, number);
    }
    writeText(fd, "\n\nBacktrace:\n");
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

// The signal stays blocked while its handler runs, so the raise() at the end is held back and ends
// the process as this function returns.
void onFatalSignal(int signalNumber)
{
    if (!crashing) {
        crashing = 1;
        writeCrashReport(::strsignal(signalNumber), signalNumber);
    }
    // End as the signal would have, with its default action.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// abort() raises SIGABRT, which would enter onFatalSignal() if its default action were not put
// back first.
void onTerminate()
{
    if (!crashing) {
        crashing = 1;
        writeCrashReport("uncaught exception", 0);
    }
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

MorrowCrashReporter& MorrowCrashReporter::sharedInstance()
{
    static MorrowCrashReporter instance;
    return instance;
}

QString MorrowCrashReporter::defaultReportsDirectory()
{
    // cleanPath() works on the text alone, turning ".../Logs/../Crash Reports" into ".../Crash
    // Reports", so the logs folder need not exist yet.
    return QDir::cleanPath(MorrowFileLogger::defaultLogsDirectory() + QStringLiteral("/../Crash Reports"));
}

void MorrowCrashReporter::start(const QString& reportsDirectory)
{
    if (m_started)
        return;
    m_started = true;
    m_reportsDirectory = reportsDirectory;
    QBTemporaryDirectory::makePrivateFolder(reportsDirectory);
    const QByteArray folder = QFile::encodeName(reportsDirectory);
    // The static array starts as zeros and its last byte is never copied over, so the path stays
    // terminated at any length.
    std::strncpy(reportsFolder, folder.constData(), sizeof(reportsFolder) - 1);
    // backtrace() loads its unwinder on first use; do that now, not in a handler.
    void* frames[2];
    ::backtrace(frames, 2);

    // Installed last: from here on a handler may run at any moment and needs the folder path
    // filled in.
    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    std::set_terminate(onTerminate);
}

void MorrowCrashReporter::reportError(const QBError& error, const QString& context)
{
    if (!m_started)
        return;
    // The error's text stays out: servers fill it with statement parts and values.
    const QString line = QStringLiteral("%1 %2: %3\n")
                             .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), error.logSummary(), context);
    const QString folder = m_reportsDirectory;
    // Written in order, off the caller's thread, which may be the main one.
    static const QBDispatch::QueuePtr queue = QBDispatch::createSerialQueue(QStringLiteral("com.morrow.bench.errorReports"),
                                                                            QBDispatch::QualityOfService::Utility);
    // The lambda holds its own copies of folder and line, so the queue's thread never touches this
    // object.
    queue->async([folder, line] {
        if (!QBTemporaryDirectory::makePrivateFolder(folder))
            return;
        const QString path = QDir(folder).filePath(QStringLiteral("error-reports.log"));
        // Checked before the append, so a file just under 1048576 bytes still takes one whole line
        // and is renamed at the next report. A missing file has size 0 and is not renamed.
        if (QFileInfo(path).size() >= errorReportsLimit)
            std::rename(QFile::encodeName(path).constData(),
                        QFile::encodeName(QDir(folder).filePath(QStringLiteral("error-reports.1.log"))).constData());
        const int descriptor = QBTemporaryDirectory::openPrivateFileForAppending(path);
        if (descriptor < 0)
            return;
        const QByteArray bytes = line.toUtf8();
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                break;
            written += step;
        }
        ::close(descriptor);
    });
}
