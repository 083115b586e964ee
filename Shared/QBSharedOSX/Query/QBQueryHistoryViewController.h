#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <MorrowCore/History/MorrowQueryHistoryEntry.h>

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QBQueryHistoryViewController;
class QBTextView;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolButton;
class SQLHighligherDelegate;
class SQLHighlighter;
class SQLMetadataTokenizerOptions;

// What the history browser asks of its owner (the query tab).
class QBSHARED_EXPORT QueryHistoryDelegate {
public:
    virtual ~QueryHistoryDelegate();
    virtual void queryHistoryViewControllerRestoreQuery(QBQueryHistoryViewController* browser, const QString& query) = 0;
    virtual void queryHistoryViewControllerRestoreAndExecuteQuery(QBQueryHistoryViewController* browser,
                                                                  const QString& query) = 0;
    virtual void queryHistoryViewControllerInsertOrReplace(QBQueryHistoryViewController* browser, const QString& query) = 0;
    virtual void queryHistoryViewControllerClosePopover(QBQueryHistoryViewController* browser) = 0;
    // Optional: nothing when the owner does not answer.
    virtual std::optional<bool> queryHistoryViewControllerAllowsRestoreInNewTab(QBQueryHistoryViewController*)
    {
        return std::nullopt;
    }
    // Optional: false when the owner does not implement it.
    virtual bool implementsRestoreQueryInNewTab() const { return false; }
    virtual void queryHistoryViewControllerRestoreQueryInNewTab(QBQueryHistoryViewController*, const QString&) {}
    virtual bool implementsInsertOrReplace() const { return true; }
};

// The remembered queries of one connection, one at a time in a read-only
// highlighted SQL view, newest first, with stepping, a search and actions
// that hand the shown query back to the owner. It never reads the history
// store itself. Main thread only.
class QBSHARED_EXPORT QBQueryHistoryViewController : public QBViewController {
    Q_OBJECT

public:
    explicit QBQueryHistoryViewController(QWidget* parent = nullptr);
    ~QBQueryHistoryViewController() override;

    // Set before the view loads.
    void setQueryHistoryArray(const QList<MorrowQueryHistoryEntry>& entries);
    void setKeywords(const QStringList& keywords, const QStringList& functions,
                     const std::shared_ptr<SQLMetadataTokenizerOptions>& options);
    void setInsertReplaceMenuTitle(const QString& title);
    void setSqlDelegate(SQLHighligherDelegate* delegate) { m_sqlDelegate = delegate; }
    void setQueryHistoryDelegate(QueryHistoryDelegate* delegate) { m_queryHistoryDelegate = delegate; }

    QList<MorrowQueryHistoryEntry> entriesForHistoryTable() const;
    // The query of the entry shown; null without entries in view.
    QString queryForRestore() const;
    quint64 currentIndex() const { return m_currentIndex; }
    bool isSearchActive() const { return m_searchResult.has_value(); }
    // The text the SQL view shows for an entry (its comment block, then its query).
    QString displayTextForEntry(const MorrowQueryHistoryEntry& entry) const;

    void onFirstButton();
    void onPreviousButton();
    void onNextButton();
    void onLastButton();
    void onSearch(const QString& text);
    void onRestoreHistory();
    void onRestoreAndExecuteHistory();
    void onRestoreInNewTab();
    void onInsertOrReplace();
    void spaceBar() { onRestoreHistory(); }
    void updateDisplayedQuery();

    QLabel* positionLabel() const { return m_positionLabel; }
    QToolButton* firstButton() const { return m_firstButton; }
    QToolButton* previousButton() const { return m_previousButton; }
    QToolButton* nextButton() const { return m_nextButton; }
    QToolButton* lastButton() const { return m_lastButton; }
    QLineEdit* searchField() const { return m_searchField; }
    QBTextView* sqlView() const { return m_sqlView; }
    QMenu* actionMenu() const { return m_actionMenu; }

protected:
    void loadView() override;
    void showEvent(QShowEvent* event) override;

private:
    QList<MorrowQueryHistoryEntry> m_queryHistoryArray;
    std::optional<QList<MorrowQueryHistoryEntry>> m_searchResult;
    quint64 m_currentIndex = 0;
    QStringList m_keywords;
    QStringList m_functions;
    std::shared_ptr<SQLMetadataTokenizerOptions> m_options;
    QString m_insertReplaceTitle;
    SQLHighligherDelegate* m_sqlDelegate = nullptr;
    // The words coloured when no SQL delegate was given.
    std::unique_ptr<SQLHighligherDelegate> m_wordSource;
    QueryHistoryDelegate* m_queryHistoryDelegate = nullptr;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    QLabel* m_positionLabel = nullptr;
    QToolButton* m_firstButton = nullptr;
    QToolButton* m_previousButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_lastButton = nullptr;
    QLineEdit* m_searchField = nullptr;
    QProgressBar* m_searchIndicator = nullptr;
    QBTextView* m_sqlView = nullptr;
    QWidget* m_backgroundView = nullptr;
    QToolButton* m_actionButton = nullptr;
    QMenu* m_actionMenu = nullptr;
    QAction* m_insertOrReplaceMenuItem = nullptr;
};
