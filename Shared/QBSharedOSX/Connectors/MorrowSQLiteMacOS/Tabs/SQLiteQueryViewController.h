#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Query/QBQueryTabViewController.h>

#include <QBCore/Platform/QBError.h>

#include <QMetaObject>
#include <QPointer>

#include <optional>

class QBUserDefaults;
class SQLiteDocument;

// The shared query tab fitted to a document that owns one connection: the
// connection comes from the document, the server picker is hidden, the
// editor's text is kept per database in a private file beside the other
// recovery files (earlier versions kept it in user defaults, from where it
// is moved once), the results' height per file name in user defaults, and the first time the tab
// comes forward the editor takes the connection's newest history entry.
// The tab's view is built when it is first shown or used; until then the
// text restored for the database is held as it was stored. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteQueryViewController : public QBQueryTabViewController {
    Q_OBJECT

public:
    static inline const QString kSavePrefix = QStringLiteral("SQLiteQueryResultsSaveNamePrefix_v1_");
    static constexpr qsizetype kMaximumStoredLength = 49999;

    explicit SQLiteQueryViewController(QWidget* parent = nullptr);
    ~SQLiteQueryViewController() override;

    // "SQLiteQueryResultsSaveNamePrefix_v1_ - <description>": the editor's
    // text as earlier versions kept it in user defaults.
    static QString textKeyForDescription(const QString& description);
    // The text kept for the database of the description; empty when none.
    // One still in user defaults is moved to its file first.
    static QString storedText(const QString& description);
    // Keeps the text (an empty one forgets it); longer texts than
    // kMaximumStoredLength are not kept and the earlier one stays. False,
    // with the reason logged, when the file could not be written.
    static bool storeText(const QString& description, const QString& text);
    // Moves every text earlier versions left in user defaults to its file,
    // and takes it out of them once it is there.
    static void moveTextsOutOfUserDefaults(QBUserDefaults& defaults);
    // "SQLiteQueryResultsSaveNamePrefix_v1_<file name>": the split position.
    static QString splitKeyForFileName(const QString& fileName);

    SQLiteDocument* sqliteDocument() const { return m_document; }
    void setSQLiteDocument(SQLiteDocument* document);
    // The document's connection details, read anew on every call.
    std::shared_ptr<MorrowDBC> currentDbc() const;

    // The editor's text; before the view is built, the text restored for it.
    QString currentQuery() const override;
    void doUpdateCache() override;
    void restoredFromVersions();
    void focusQuery() override;
    void hasReceivedFocus() override;
    void storeSplitViewPosition(QBQuerySplitView* splitView) override;
    void initializeMenu(QBTextView* textView, QMenu* menu) override;
    std::optional<bool> queryHistoryViewControllerAllowsRestoreInNewTab(QBQueryHistoryViewController*) override
    {
        return false;
    }

    bool hasCalledFocus() const { return m_hasCalledFocus; }
    bool allowStoreSplitViewResize() const { return m_allowStoreSplitViewResize; }

protected:
    void loadView() override;

private:
    void noteWriteBack(bool saved);
    void noteRunFinished();
    void sayWriteBackFailed(const QBError& error);

    QPointer<SQLiteDocument> m_document;
    // The text restored while the view was not built yet, which the editor
    // takes when it is built (empty when nothing was stored).
    std::optional<QString> m_restoredText;
    QMetaObject::Connection m_savedConnection;
    // A run finished whose changes the document has not written back yet.
    bool m_runAwaitingWriteBack = false;
    // A write-back failed while a run of this tab was still going.
    QBError m_failedDuringRun;
    bool m_hasCalledFocus = false;
    bool m_allowStoreSplitViewResize = false;
    // The view was just built: its panes have no sizes until laid out.
    bool m_splitAwaitsLayout = false;
};
