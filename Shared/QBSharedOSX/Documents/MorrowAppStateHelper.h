#pragma once

#include "QBSharedExport.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class MorrowDBC;
class QTimer;

// The saved state of the main windows: which windows were open and the
// file-based connections each showed, written to a recovery file and
// reopened at the next launch. Main thread only.
class QBSHARED_EXPORT MorrowAppStateHelper {
public:
    // Connection details for a file of a connection type; null when the
    // file cannot be opened that way. Registered by the connector libraries.
    using FileConnectionOpener = std::function<std::shared_ptr<MorrowDBC>(const QUrl& file)>;

    static MorrowAppStateHelper& sharedInstance();

    // "UIState.json" in the application's data folder, unless set.
    QString stateFilePath() const;
    void setStateFilePath(const QString& path);
    // Whether an earlier run left a recovery file.
    bool hasSavedState() const;

    // Reopens the saved windows with their connections; with nothing saved,
    // one empty main window.
    void restoreUIState();
    bool hasRestoredState() const { return m_hasRestoredState; }
    // The launch opened its windows another way (a first start, files given).
    void markRestored() { m_hasRestoredState = true; }
    void setHasRestoredState(bool restored) { m_hasRestoredState = restored; }
    // Off: nothing is written (a screenshot run leaves the user's state alone).
    void setSavingEnabled(bool enabled) { m_savingEnabled = enabled; }
    // Writes the state of every open main window at once.
    void saveUIStateNow();
    // Writes it a moment later, once for many requests.
    void queueSaveUIState();

    // The "Recovery" folder in the application's data folder (made when
    // missing), where untitled scripts keep their autosaved copies.
    static QString recoverPathBaseDirectory();
    // Tests point it at a folder of their own.
    static void setRecoverPathBaseDirectory(const QString& path);

    static void registerFileConnectionOpener(const QString& connectionType, FileConnectionOpener opener);

private:
    MorrowAppStateHelper();

    QString m_stateFilePath;
    bool m_hasRestoredState = false;
    bool m_savingEnabled = true;
    QTimer* m_saveTimer = nullptr;
};
