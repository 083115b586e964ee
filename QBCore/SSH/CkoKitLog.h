#pragma once

#include <QString>

#include <mutex>

struct CkoLibSSH;

// A debug or tunnel log of the SSH kit: timestamped lines appended to a file
// that only its owner may read. Holds no secret: callers write names,
// lengths and outcomes, never passwords, pass phrases or answers.
class CkoKitLog {
public:
    CkoKitLog() = default;
    ~CkoKitLog();
    CkoKitLog(const CkoKitLog&) = delete;
    CkoKitLog& operator=(const CkoKitLog&) = delete;

    // An empty path switches the log off.
    void setPath(const QString& path);
    QString path() const;
    void write(const QString& line);

private:
    void closeFile();

    mutable std::mutex m_mutex;
    QString m_path;
    int m_fd = -1;
};

// While alive, libssh's own messages on the calling thread go to the log
// (libssh keeps its log callback and level per thread). Nested scopes restore
// the outer one.
class CkoLibsshLogScope {
public:
    CkoLibsshLogScope(CkoKitLog* log, bool verbose);
    ~CkoLibsshLogScope();
    CkoLibsshLogScope(const CkoLibsshLogScope&) = delete;
    CkoLibsshLogScope& operator=(const CkoLibsshLogScope&) = delete;

private:
    const CkoLibSSH* m_ssh;
    CkoKitLog* m_previousLog;
    int m_previousLevel;
};
