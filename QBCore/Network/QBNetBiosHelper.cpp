/*
 * Finds the address of a NetBIOS name by running an external lookup tool and reading what it
 * prints. The shorter overloads fill in defaults and end in the one that takes a deadline and a
 * tool path. That one answers or refuses some names itself, then calls `runTool` until an answer,
 * a stop result, the last attempt or the deadline ends the loop. One deadline covers the runs and
 * the pauses between them, and the calling thread blocks meanwhile. Nothing is remembered from one
 * call to the next.
 */
#include "QBNetBiosHelper.h"

#include "Logging/QBLogHelper.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

// Attempts count from 0, so a start at 0 allows runs 0, 1 and 2. The limit is checked after a run,
// so a start at 2 or above still gets one.
constexpr uint kLastAttempt = 2;
constexpr int kRetryPauseMs = 250;
constexpr int kDefaultLimitMs = 5000;

void traceNetBios(const QString& message)
{
    QBLogHelper::sharedInstance().logMessageType(QBLogMessageTypeHostLookup, message);
}

// An answer line of nmblookup: "<address> <name><<type>>". Other lines (such as
// "querying NAME on <broadcast address>") also hold addresses that are no answer.
bool isAnswerLine(QStringView line)
{
    static const QRegularExpression answer(QStringLiteral("^\\s*\\S+\\s+.+<[0-9a-fA-F]{2}>"));
    return answer.match(line).hasMatch();
}

std::optional<QString> lastAddressIn(const QString& output)
{
    static const QRegularExpression address(QStringLiteral("\\b(?:\\d{1,3}\\.){3}\\d{1,3}\\b"));
    if (!address.isValid()) {
        traceNetBios(QStringLiteral("IPAddressFromNetbios had error: %1").arg(address.errorString()));
        return std::nullopt;
    }
    std::optional<QString> last;
    for (const QStringView line : QStringView(output).split(u'\n')) {
        if (!isAnswerLine(line))
            continue;
        QRegularExpressionMatchIterator it = address.globalMatch(line);
        while (it.hasNext())
            last = it.next().captured(0);
    }
    return last;
}

// Milliseconds for QProcess waits: -1 waits for ever.
int waitMilliseconds(const QDeadlineTimer& deadline)
{
    // Must come before the clamp: `remainingTime()` is -1 for a deadline that never expires, and
    // the clamp would turn that into 0, no waiting at all.
    if (deadline.isForever())
        return -1;
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

// NoAnswer is worth another attempt; Stop ends the lookup, because the tool did not start or the
// time ran out.
enum class RunResult { Answered, NoAnswer, Stop };

// Writes `*answer` only when it returns Answered. The tool's exit code plays no part: the result
// depends on the addresses found in its standard output, and error output is merely logged.
RunResult runTool(const QString& toolPath, const QString& name, const QDeadlineTimer& deadline, QString* answer)
{
    QProcess process;
    // An argument list, never a shell: the name reaches the tool as one argument.
    process.start(toolPath, {name}, QIODevice::ReadOnly);
    if (!process.waitForStarted(waitMilliseconds(deadline))) {
        traceNetBios(QStringLiteral("IPAddressFromNetbios could not run %1: %2").arg(toolPath, process.errorString()));
        process.kill();
        process.waitForFinished(1000);
        return RunResult::Stop;
    }
    if (!process.waitForFinished(waitMilliseconds(deadline))) {
        traceNetBios(QStringLiteral("IPAddressFromNetbios stopped %1 for %2: out of time.").arg(toolPath, name));
        // The killed tool gets up to a second to end, since destroying a QProcess that is still
        // running makes Qt warn and wait.
        process.kill();
        process.waitForFinished(1000);
        return RunResult::Stop;
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString errorString = QString::fromLocal8Bit(process.readAllStandardError());
    if (!errorString.isEmpty())
        traceNetBios(QStringLiteral("IPAddressFromNetbios errorString: %1").arg(errorString));
    if (std::optional<QString> address = lastAddressIn(output)) {
        *answer = *address;
        return RunResult::Answered;
    }
    return RunResult::NoAnswer;
}

} // namespace

QString QBNetBiosHelper::defaultToolPath()
{
    return QStringLiteral("/usr/bin/nmblookup");
}

std::optional<QString> QBNetBiosHelper::IPAddressFromNetbios(const QString& name)
{
    return IPAddressFromNetbios(name, 0);
}

std::optional<QString> QBNetBiosHelper::IPAddressFromNetbios(const QString& name, uint attemptNumber)
{
    return IPAddressFromNetbios(name, attemptNumber, QDeadlineTimer(kDefaultLimitMs));
}

std::optional<QString> QBNetBiosHelper::IPAddressFromNetbios(const QString& name, uint attemptNumber,
                                                            const QDeadlineTimer& deadline,
                                                            const QString& toolPath)
{
    if (name.isNull())
        return std::nullopt;
    // Answered without running the tool, whatever time the deadline has left.
    if (name.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("127.0.0.1");
    if (!isValidNetbiosName(name)) {
        traceNetBios(QStringLiteral("IPAddressFromNetbios: '%1' is no NetBIOS name.").arg(name));
        return std::nullopt;
    }
    for (uint attempt = attemptNumber;; ++attempt) {
        if (deadline.hasExpired())
            return std::nullopt;
        QString answer;
        switch (runTool(toolPath, name, deadline, &answer)) {
        case RunResult::Answered:
            return answer;
        case RunResult::Stop:
            return std::nullopt;
        case RunResult::NoAnswer:
            break;
        }
        // Gives up rather than sleep past the deadline: with 200 ms left, a 250 ms pause could not
        // be followed by another run.
        if (attempt >= kLastAttempt || (!deadline.isForever() && deadline.remainingTime() < kRetryPauseMs))
            return std::nullopt;
        QThread::msleep(kRetryPauseMs);
    }
}

bool QBNetBiosHelper::isValidNetbiosName(const QString& name)
{
    // A leading "-" is refused because a command-line tool would take such an argument for an
    // option.
    if (name.isEmpty() || name.size() > 15 || name.startsWith(u'-'))
        return false;
    static const QString punctuation = QStringLiteral("!@$%^&()-_'{}~");
    for (const QChar c : name) {
        // Explicit ASCII ranges, because QChar's own letter test would also accept letters such as
        // "é".
        const bool alphanumeric = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!alphanumeric && !punctuation.contains(c))
            return false;
    }
    return true;
}
