#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// One running Morrow Bench per user: a second start hands its file
// arguments to the running instance over a local socket and ends. The
// socket lies in a folder only the user may enter (0700, owned by the user);
// the running instance opens only paths that are regular files.
class MorrowSingleInstance : public QObject {
    Q_OBJECT

public:
    // A folder of its own under $XDG_RUNTIME_DIR, else under the temporary folder.
    static QString defaultSocketFolder();
    explicit MorrowSingleInstance(const QString& socketFolder = defaultSocketFolder(), QObject* parent = nullptr);
    ~MorrowSingleInstance() override;

    QString socketPath() const;
    enum class HandOverResult {
        // A running instance took the paths.
        Delivered,
        // Nobody listens (no socket, or connecting is refused): this start
        // may become the running instance.
        NoInstance,
        // An instance is there but did not answer in time (busy): this start
        // must not become a second one.
        NoAnswer,
    };
    // Hands the paths (made absolute) to a running instance. Waits at most
    // the time given for each step.
    HandOverResult handOver(const QStringList& paths, int timeoutMilliseconds = 3000) const;
    // Becomes the running instance. False, with the reason, when the folder
    // is not private to the user or the socket cannot be made. A socket left
    // behind is replaced only when connecting to it is refused, never when
    // an instance behind it is merely slow.
    bool listen(QString* errorMessage = nullptr);

    // Creates the folder (0700) or checks an existing one: a real folder,
    // owned by the user, that nobody else may enter.
    static bool ensurePrivateFolder(const QString& folder, QString* errorMessage);
    // The paths of a hand-over that are regular files (links resolved), as canonical paths.
    static QStringList regularFiles(const QStringList& paths);

Q_SIGNALS:
    // Another start asked to open these files (possibly none: just come forward).
    void filesReceived(const QStringList& paths);

private:
    void readConnection();

    QString m_socketFolder;
    QLocalServer* m_server = nullptr;
};
