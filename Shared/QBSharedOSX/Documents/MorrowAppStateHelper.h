#pragma once

#include "QBSharedExport.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class Document;
class MorrowDBC;
class QBError;
class QTimer;

// The saved state of the main windows: every window's frame, tree, tabs and
// selected tab, written to "AppRecovery.json" in the "Recovery" folder and
// rebuilt at the next launch, and the files open in windows of their own
// (SQLite documents), opened again. Query tabs keep their text in "<tab id>.tab"
// files of the same folder. A restore that crashed is not tried again: the
// next start moves the folder aside and opens one default window. Main
// thread only.
class QBSHARED_EXPORT MorrowAppStateHelper {
public:
    // Connection details for a file of a connection type; null when the
    // file cannot be opened that way. Registered by the connector libraries.
    using FileConnectionOpener = std::function<std::shared_ptr<MorrowDBC>(const QUrl& file)>;
    // The files open in windows of their own, in the order to reopen them.
    using FileWindowsProvider = std::function<QStringList()>;

    static constexpr int queueSaveDelayMs = 2000;
    static constexpr int restoreFinishDelayMs = 5000;
    static constexpr int defaultWindowDelayMs = 250;

    static MorrowAppStateHelper& sharedInstance();

    // "AppRecovery.json" in the Recovery folder, unless set.
    QString stateFilePath() const;
    void setStateFilePath(const QString& path);
    // Whether an earlier run left a recovery file.
    bool hasSavedState() const;

    // Decides whether to restore, and rebuilds the saved windows.
    void restoreUIState();
    // One main window when none is open, with mainWindowSize(), centred when
    // it has no place of its own; answers the first main window.
    Document* createDefaultWindowIfRequired();
    // Moves the Recovery folder aside (kept for the user) and starts an empty one.
    void clearRecoveryFolder();
    // The application ends in order: a restore of this process that has not
    // settled yet did not fail, so the next start restores as usual rather
    // than taking it for a crash (and moving the Recovery folder aside).
    void applicationWillTerminate();
    bool isRestoring() const { return m_isRestoring; }
    bool hasRestoredState() const { return m_hasRestoredState; }
    // The launch opened its windows another way (a first start, files given).
    void markRestored() { m_hasRestoredState = true; }
    void setHasRestoredState(bool restored) { m_hasRestoredState = restored; }
    // Off: nothing is written (a screenshot run leaves the user's state alone).
    void setSavingEnabled(bool enabled) { m_savingEnabled = enabled; }
    // Cancels a queued save and writes at once.
    void saveUIStateNow();
    // Writes queueSaveDelayMs after the last request.
    void queueSaveUIState();
    bool isSaveQueued() const;
    void actualSaveState();
    // How many times the recovery file was written or removed.
    quint64 writeCount() const { return m_writeCount; }
    // The frame of a new main window: the last saved one (at least 600 wide),
    // else 1270 x 650 at the origin; at least 400 high.
    QRect mainWindowSize() const;

    // Tests replace the Ctrl-key probe and the finishing delay.
    void setSkipRestoreProbe(std::function<bool()> probe) { m_skipRestoreProbe = std::move(probe); }
    void setRestoreFinishDelay(int milliseconds) { m_restoreFinishDelay = milliseconds; }

    // "{{x, y}, {width, height}}" (Qt's screen coordinates).
    static QString stringFromRect(const QRect& rect);
    static QRect rectFromString(const QString& text);
    // The frame moved and shrunk onto the screen it overlaps most (the first
    // screen when it overlaps none).
    static QRect clampFrameToScreens(const QRect& frame, const QList<QRect>& screens);
    static QList<QRect> availableScreenGeometries();

    // The application says which files its document windows hold; the
    // saved state keeps them.
    void setFileWindowsProvider(FileWindowsProvider provider) { m_fileWindowsProvider = std::move(provider); }
    // The files of the last run's document windows that still exist, read
    // by restoreUIState(); the launch opens them, and the list is emptied.
    QStringList takeRestoredFiles() { return std::exchange(m_restoredFiles, {}); }

    static void registerFileConnectionOpener(const QString& connectionType, FileConnectionOpener opener);
    static FileConnectionOpener fileConnectionOpener(const QString& connectionType);

private:
    MorrowAppStateHelper();
    void finishRestore();

    QString m_stateFilePath;
    bool m_isRestoring = false;
    bool m_hasRestoredState = false;
    bool m_savingEnabled = true;
    // This process set the crash marker; it is not a crash of an earlier run.
    bool m_markerSetByThisProcess = false;
    bool m_quitting = false;
    bool m_savedWhileQuitting = false;
    quint64 m_writeCount = 0;
    int m_restoreFinishDelay = restoreFinishDelayMs;
    std::function<bool()> m_skipRestoreProbe;
    QTimer* m_saveTimer = nullptr;
    FileWindowsProvider m_fileWindowsProvider;
    QStringList m_restoredFiles;
};
