#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Grid/QBResultSetViewControllerDelegate.h>
#include <QBSharedOSX/Tabs/TabResultsArea.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QBCore/Platform/QBRange.h>
#include <QBCore/Text/QBStyledText.h>

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <mutex>

class MorrowDBC;
class MorrowResultSetViewControllerHelper;
class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;
class QBHorizontalResizer;
class QBQuerySplitView;
class QBQueryTabResultsViewControllerDelegate;
class QBResultMessagesTextView;
class QBResultSetViewController;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;

// The results area of a query tab: one grid per result set of the current
// run, stacked in a vertically scrolling split view, beside the run's
// messages; a small tab bar switches between Results, Messages and the tabs
// an owner adds. It reads result sets from the run's holder and keeps none
// itself. Main thread only.
class QBSHARED_EXPORT QBQueryTabResultsViewController : public QBViewController,
                                                        public QBResultSetViewControllerDelegate,
                                                        public TabResultsArea {
    Q_OBJECT

public:
    explicit QBQueryTabResultsViewController(QWidget* parent = nullptr);
    ~QBQueryTabResultsViewController() override;

    // ---- Owner ----
    QBQueryTabResultsViewControllerDelegate* delegate() const { return m_delegate; }
    // Not owned; also the resize handle's drag delegate.
    void setDelegate(QBQueryTabResultsViewControllerDelegate* delegate);
    std::shared_ptr<QBDatabaseResultSetHelper> resultSetHelper() const { return m_resultSetHelper.lock(); }
    void setResultSetHelper(const std::shared_ptr<QBDatabaseResultSetHelper>& helper) { m_resultSetHelper = helper; }

    // ---- Runs ----
    void removeAllResultViews();
    void prepareForNewQuery();
    void removeAllResultsViewHolder();
    // Makes grids for result sets that have columns and none yet; relays new
    // rows to the grids already shown.
    void updateResultDataSet();
    QList<QBResultSetViewController*> resultViewHolder() const;
    // A run that failed: when the failing statement had begun giving rows
    // (its set, the run's last, has columns), its grid says reading stopped.
    void showReadFailure(const QString& error);
    // A failure that came after the run's own messages (a change the run
    // made that did not reach its file), on a line of its own in the
    // error's colour.
    void appendLateFailure(const QString& text);

    // ---- Tabs ----
    void selectTab(qint64 index);
    void toggleResultsMessagesTab();
    int selectedTabIndex() const;
    int numberOfTabs() const;
    // What the user picked by hand (the bar's selection handler).
    void userSelectedTab(int index);
    bool hasUserSwitchTab() const { return m_hasUserSwitchTab; }
    void setHasUserSwitchTab(bool value) { m_hasUserSwitchTab = value; }
    void addResultTabViewController(QWidget* controller, const QString& title, const QIcon& icon, int afterIndex);
    void removeResultTabViewController(QWidget* controller);
    QString tabToolTip(int index) const;

    // ---- Disclosure ----
    bool areResultsVisible() const { return m_disclosureState == 0; }
    int resultsDisclosureState() const { return m_disclosureState; }
    void setResultsDisclosureState(int state);
    // A null sender (a menu or key) flips the state first.
    void onToggleResults(QObject* sender);
    void removeResizers();
    void hideOverlayIfRequired() {}
    void showOverlayIfRequired() {}
    void updateOverlayIfRequred() {}

    // ---- Commands for the first grid ----
    Q_INVOKABLE void onFilterResults(const QVariant& sender);
    Q_INVOKABLE void onCopySelectedResultsWithHeadersAsCSV(const QVariant& sender) override;
    Q_INVOKABLE void onExportCSV(const QVariant& sender) override;
    Q_INVOKABLE void onExportJson(const QVariant& sender) override;
    Q_INVOKABLE void onExportXML(const QVariant& sender) override;

    // ---- Messages ----
    void updateQueryResultMessage(bool final);
    void updateMessagesForResultSet(const std::shared_ptr<QBDatabaseResultSet>& resultSet, QBStyledText& resultMessage);
    void updateQueryResultMessagesWithCompleted(bool cancelled);
    // Said in the closing lines of a run that was not cancelled (where a
    // failed run stopped); empty for nothing. Cleared by prepareForNewQuery.
    void setRunStoppedText(const QString& text) { m_runStoppedText = text; }
    // The run's one result is the first this many rows of more (0: whole);
    // its grid's filter says so.
    void setShownRowLimit(quint64 limit);
    quint64 shownRowLimit() const { return m_shownRowLimit; }
    static void trimAttributedString(QBStyledText& text);
    // The result font, following the editor theme's size.
    static QFont queryResultFont();
    // The messages as the text view shows them.
    const QBStyledText& messagesText() const { return m_messages; }
    // A click on a link of the messages; true when it was a line link.
    bool textViewClickedOnLink(const QString& link);
    QBResultMessagesTextView* resultsMessageTextView() const { return m_messageTextView; }

    // ---- Stacking ----
    double calculateRectAndSizes(QList<double>* heights);
    void autosizeResultSetViewControllers();
    void fixResultSetSizesToEnsureProper();
    void setScrollViewDocumentHeight(double height);
    void onSplitViewDidResize();
    void resizeFinished();
    void setIsUserResizingManually(bool value) { m_isUserResizingManually = value; }
    bool isUserResizingManually() const { return m_isUserResizingManually; }
    QScrollArea* resultsTableScrollView() const { return m_scrollView; }
    QBQuerySplitView* resultsSplitView() const { return m_splitView; }
    QTabBar* tabBar() const { return m_tabBar; }

    void close();

    // QBResultSetViewControllerDelegate
    void resultSetViewControllerDisplayLabel(QBResultSetViewController* grid, const QString& label) override;
    void resultSetViewControllerRequestsNewTab(QBResultSetViewController* grid,
                                               const std::shared_ptr<MorrowQueryLoader>& loader,
                                               bool executeOnQueryLoaded, const QString& tabTitle) override;
    bool resultSetViewControllerHandleCustomSort(QBResultSetViewController* grid,
                                                 const QList<QBSortDescriptor>& sortDescriptors) override;
    void resultSetViewControllerRowsChanged(QBResultSetViewController* grid) override;
    void resultSetViewControllerAppliedFilter(QBResultSetViewController* grid,
                                              const std::shared_ptr<QBFilterTableViewFilterModel>& filter) override;

    // Starts loading the keys of the one table a result set shows.
    void loadPrimaryKeysForResultSet(const std::shared_ptr<QBDatabaseResultSet>& resultSet,
                                     const std::shared_ptr<MorrowResultSetViewControllerHelper>& helper);
    // The table path whose keys a query's result may load; empty for none.
    static QStringList tablePathForKeyLoading(const QString& executedQuery, const std::shared_ptr<MorrowDBC>& dbc);

Q_SIGNALS:
    // A grid's primary-key load was started (for the path).
    void primaryKeyLoadingStarted(const QStringList& tablePath);

protected:
    void loadView() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Loads the keys of the table of the path.
    void beginLoadingPrimaryKeys(const QStringList& path, const std::shared_ptr<MorrowResultSetViewControllerHelper>& helper);
    struct SetFlags {
        std::weak_ptr<QBDatabaseResultSet> set;
        bool hasBeenAddedToUI = false;
        bool haveMessagesBeenProcessed = false;
    };
    SetFlags& flagsFor(const std::shared_ptr<QBDatabaseResultSet>& set);
    void appendMessage(const QString& text, const QTextCharFormat& format = QTextCharFormat());
    void appendMessage(const QBStyledText& text);
    bool messagesEndWithNewline() const;
    void resetMessages();
    void renderMessages();
    void selectIndex(int index);
    QTextCharFormat textFormat() const;
    QTextCharFormat errorFormat() const;

    QBQueryTabResultsViewControllerDelegate* m_delegate = nullptr;
    std::weak_ptr<QBDatabaseResultSetHelper> m_resultSetHelper;
    QToolButton* m_disclosureButton = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QWidget* m_rootView = nullptr;
    QScrollArea* m_scrollView = nullptr;
    QBQuerySplitView* m_splitView = nullptr;
    QBResultMessagesTextView* m_messageTextView = nullptr;
    QBHorizontalResizer* m_resizer = nullptr;
    QList<QPointer<QWidget>> m_tabControllers;
    QList<QBResultSetViewController*> m_resultViewHolder;
    mutable std::recursive_mutex m_resultViewHolderLock;
    QHash<const QBDatabaseResultSet*, SetFlags> m_setFlags;
    QBStyledText m_messages;
    QString m_runStoppedText;
    quint64 m_shownRowLimit = 0;
    qint64 m_renderedLength = 0;
    QTimer* m_splitResizeDebounce = nullptr;
    int m_disclosureState = 0;
    bool m_isUserResizingManually = false;
    bool m_disableSplitViewResizeTrigger = false;
    bool m_hasUserSwitchTab = false;
    bool m_closed = false;
};
