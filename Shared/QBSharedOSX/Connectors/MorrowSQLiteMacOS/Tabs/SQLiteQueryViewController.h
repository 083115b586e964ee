#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Query/QBQueryTabViewController.h>

#include <QBCore/Platform/QBError.h>

#include <QMetaObject>
#include <QPointer>

#include <optional>

class SQLiteDocument;

// The shared query tab fitted to a document that owns one connection: the
// connection comes from the document, the server picker is hidden, the
// editor's text is kept per database in user defaults (not in a recovery
// file), the results' height per file name, and the first time the tab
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

    // "SQLiteQueryResultsSaveNamePrefix_v1_ - <description>": the editor's text.
    static QString textKeyForDescription(const QString& description);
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
