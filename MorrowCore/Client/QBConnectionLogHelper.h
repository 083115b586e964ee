#pragma once

#include "MorrowCoreExport.h"

#include <QString>

#include <functional>
#include <optional>
#include <memory>
#include <mutex>

// A plain-text log of the connection list, "connections.log" in the
// application's logs folder. The file of an earlier run is replaced by the
// first message of this one, which starts with a header; all file work
// happens on the main thread, so writes never interleave.
class MORROWCORE_EXPORT QBConnectionLogHelper {
public:
    using LogsDirectoryProvider = std::function<QString()>;

    // The application's logs folder, as the main program answers it; without
    // a provider, or with an empty answer, messages are dropped.
    static void setLogsDirectoryProvider(LogsDirectoryProvider provider);
    // The provider's answer; none without a provider.
    static std::optional<QString> logsDirectory();
    // Appends one line; the caller formats the message.
    static void logMessage(const QString& message);

    // One log; the process has one (logMessage), tests make their own.
    explicit QBConnectionLogHelper(LogsDirectoryProvider provider);
    // Must be called on the main thread.
    void write(const QString& message);

private:
    static QBConnectionLogHelper& sharedInstance();

    std::mutex m_providerLock;
    LogsDirectoryProvider m_provider;
    // Main thread only.
    QString m_filePath;
    bool m_headerWritten = false;
    bool m_openFailureLogged = false;
};
