#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <mutex>

class QBDocumentController;

// What the watchdog writes when the main thread froze: the edited scripts'
// texts as the main thread last saw them. The copy is taken on the main
// thread (widgets are read there only); writing it needs no widget, so the
// watchdog's own thread can do it while the main thread hangs.
class MorrowFreezeRecovery {
public:
    struct File {
        QString path;
        QByteArray contents;
        // The script's edit revision the contents were taken at.
        quint64 revision = 0;
    };

    static MorrowFreezeRecovery& sharedInstance();

    // Main thread: replaces the copy with the edited scripts of every open
    // window (nothing when the user turned autosave files off). A script not
    // edited since the last copy keeps its bytes: no text is re-encoded.
    void capture(const QBDocumentController& controller);
    // The copy last taken.
    QList<File> captured() const;
    // Any thread: writes every file of the copy whole or not at all; the
    // number written.
    int writeCaptured() const;

private:
    mutable std::mutex m_mutex;
    QList<File> m_files;
};
