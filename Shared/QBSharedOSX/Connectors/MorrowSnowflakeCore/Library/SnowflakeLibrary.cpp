/*
 * Holds the process-wide side of the library: its setup, its log settings and the rules that turn
 * an account text into a host name. The log settings live in one shared state behind a mutex, so
 * they may be changed while other threads log. Logging starts out quiet and without a folder;
 * lines are written only after both are set and when their level is high enough.
 */
#include "Library/SnowflakeLibrary.h"

#include "Library/SFSession.h"
#include <QBCore/Platform/QBUserDefaults.h>
#include <curl/curl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

struct LibraryState {
    std::mutex lock;
    // Lines below this level are dropped, so 3 lets only warnings through.
    int level = 3;
    bool quiet = true;
    bool debug = false;
    // Empty means no log file.
    QByteArray logPath;
};

// Created at first use, which C++ makes thread-safe, so it does not depend on the order in which
// static objects are set up.
LibraryState& libraryState()
{
    static LibraryState value;
    return value;
}

} // namespace

QString SnowflakeLibrary::accountHostSuffix()
{
    const QString key = QStringLiteral("SnowflakeAccountHostSuffix");
    const QString stored = QBUserDefaults::standardUserDefaults().stringForKey(key);
    return stored.isEmpty() ? QStringLiteral(".snowflakecomputing.com") : stored;
}

// Goes from the certain forms to the guess by last label. "db.example.com" ends in letters and is
// a host; "xy12345.us-east-2" has a hyphen in its last label and is not.
bool SnowflakeLibrary::isHostName(const QString& account)
{
    const QString text = account.trimmed();
    if (text.isEmpty())
        return false;
    // IPv6 literals, bracketed or not.
    if (text.contains(u':'))
        return true;
    if (text.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QStringList labels = text.split(u'.');
    if (labels.size() == 4) {
        bool dotted = true;
        for (const QString& label : labels) {
            bool ok = false;
            const int value = label.toInt(&ok);
            dotted = dotted && ok && value >= 0 && value <= 255 && !label.isEmpty() && label.size() <= 3;
        }
        if (dotted)
            return true;
    }
    // A single word such as "xy12345" is an account identifier.
    if (labels.size() < 2)
        return false;
    // A region ("us-east-2") has digits or hyphens; the clouds' names are
    // parts of account identifiers, not domains.
    const QString last = labels.last().toLower();
    static const QStringList clouds{QStringLiteral("aws"), QStringLiteral("gcp"), QStringLiteral("azure"),
                                    QStringLiteral("privatelink")};
    if (last.size() < 2 || clouds.contains(last))
        return false;
    return std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

// "xy12345" becomes "xy12345.snowflakecomputing.com" with the default suffix. The suffix test
// matters for a custom one that isHostName would not recognise, such as one ending in a digit;
// without it the suffix would be added twice.
QString SnowflakeLibrary::hostForAccount(const QString& account)
{
    const QString suffix = accountHostSuffix();
    if (isHostName(account) || account.endsWith(suffix, Qt::CaseInsensitive))
        return account;
    return account + suffix;
}

const char* SnowflakeLibrary::version()
{
    return "0.5.13";
}

// The level is set first, so it holds even when libcurl fails to start.
int SnowflakeLibrary::globalInit(int logLevel)
{
    logSetLevel(logLevel);
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? 0 : SFStatus::General;
}

void SnowflakeLibrary::setDebug(bool on)
{
    std::lock_guard guard(libraryState().lock);
    libraryState().debug = on;
}

void SnowflakeLibrary::logSetQuiet(bool quiet)
{
    std::lock_guard guard(libraryState().lock);
    libraryState().quiet = quiet;
}

void SnowflakeLibrary::logSetLevel(int level)
{
    std::lock_guard guard(libraryState().lock);
    libraryState().level = level;
}

void SnowflakeLibrary::setEnv(const QByteArray& name, const QByteArray& value)
{
    qputenv(name.constData(), value);
    // The path is kept in the shared state too, as log reads it there and not from the
    // environment.
    if (name == "SNOWFLAKE_LOG_PATH") {
        std::lock_guard guard(libraryState().lock);
        libraryState().logPath = value;
    }
}

void SnowflakeLibrary::unsetEnv(const QByteArray& name)
{
    qunsetenv(name.constData());
    if (name == "SNOWFLAKE_LOG_PATH") {
        std::lock_guard guard(libraryState().lock);
        libraryState().logPath.clear();
    }
}

// Any failure drops the line silently, so logging cannot fail its caller. The lock is held to the
// end, which keeps lines from different threads in order.
void SnowflakeLibrary::log(int level, const QByteArray& line)
{
    LibraryState& library = libraryState();
    std::lock_guard guard(library.lock);
    if (library.quiet || library.logPath.isEmpty() || level < library.level)
        return;
    // The folder and file are the user's alone: the log names hosts and statements' timing.
    if (!QDir().mkpath(QString::fromLocal8Bit(library.logPath)))
        return;
    ::chmod(library.logPath.constData(), 0700);
    const QByteArray path = library.logPath + "/snowflake_client.log";
    // The mode given here counts only when the file is created; the fchmod after it narrows a file
    // that already existed.
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    ::fchmod(file, 0600);
    // Built as one piece and written in one call to a file opened for appending, so the time and
    // the text stay together.
    const QByteArray text =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + ' ' + line + '\n';
    const ssize_t written = ::write(file, text.constData(), size_t(text.size()));
    (void)written;
    ::close(file);
}
