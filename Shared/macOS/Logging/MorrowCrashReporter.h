#pragma once

#include <QString>

class QBError;

// Keeps crash and error reports as local files in the reports folder; none
// is sent anywhere. A crash (a fatal signal or an uncaught exception) writes
// "crash-<time>-<pid>.txt" with the signal and a backtrace, then ends the
// process as the signal would have; an error report is appended to
// "error-reports.log", which past errorReportsLimit bytes becomes
// "error-reports.1.log" (replacing the one before). The folder is the
// user's alone (0700), every file too (0600).
class MorrowCrashReporter {
public:
    static constexpr qint64 errorReportsLimit = 1 << 20;

    static MorrowCrashReporter& sharedInstance();

    // Installs the handlers once; later calls change nothing.
    void start(const QString& reportsDirectory);
    bool isStarted() const { return m_started; }
    QString reportsDirectory() const { return m_reportsDirectory; }

    void reportError(const QBError& error, const QString& context);

    // $XDG_STATE_HOME/<identifier>/Crash Reports, beside the logs.
    static QString defaultReportsDirectory();

private:
    MorrowCrashReporter() = default;

    bool m_started = false;
    QString m_reportsDirectory;
};
