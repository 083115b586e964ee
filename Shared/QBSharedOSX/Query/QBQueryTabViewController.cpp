/*
 * Builds a query tab from a toolbar, an editor, a results pane and a status bar, and keeps them in
 * step with the tab's connection, the preferences and the window's size. loadView creates the
 * widgets and ends by applying the connection again, so that details set before the view existed
 * still get their highlighter. Changes in the editor restart debounce timers; when these run out,
 * the text is split afresh, alias highlighting is updated or the recovery text is written. Layout
 * changes made by code end in splitViewDidResizeSubviews, which sets the disclosure state and
 * overlay from the height of the results pane. cleanup ends the tab's life: it stops the timers,
 * cancels a run and gives the dedicated client back to the pool.
 */
#include "Query/QBQueryTabViewController.h"
#include <QBNXMultiCursorTextView/View/QBNXDocumentTextSource.h>

#include "Query/QBQueryStatusTexts.h"
#include "Tree/QBDatabaseTreeViewController.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabProtocol.h"
#include "Editor/QBTextView.h"
#include "Query/QBQueryTabQueryViewController.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Grid/QBResultSetViewController.h"
#include "Grid/QBResultsTableView.h"
#include "Popover/QBResizablePopover.h"
#include "Query/QBQueryTabSupport.h"
#include "Query/SQLDatabasePickerDataManager.h"
#include "Query/QueryTabViewControllerDelegate.h"

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Highlighting/QBQueryTabAliasHighlightHelper.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/Client/MorrowQueryCancelHelper.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBDispatchGroup.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Extensions/StringVeltrane.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/QBCoreConstants.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QWidgetAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The delegate's default bodies. An implementer that does not override one of these gets a call
// that does nothing, or an empty list or string, so callers must accept an empty answer as a
// normal one.
QueryTabViewControllerDelegate::~QueryTabViewControllerDelegate() = default;
void QueryTabViewControllerDelegate::queryTabViewControllerDatabaseConnectionChanged(QBQueryTabViewController*,
                                                                                    const std::shared_ptr<MorrowDBC>&)
{
}
void QueryTabViewControllerDelegate::queryTabViewControllerRequestsNewTab(QBQueryTabViewController*,
                                                                         const std::shared_ptr<QBQueryLoader>&, bool,
                                                                         const QString&, const std::shared_ptr<MorrowDBC>&)
{
}
void QueryTabViewControllerDelegate::openQueryInNewTab(const QString&, const std::shared_ptr<MorrowDBC>&) {}
QList<std::shared_ptr<MorrowDBC>> QueryTabViewControllerDelegate::allRootConnections()
{
    return {};
}
QStringList QueryTabViewControllerDelegate::databasesForConnectionDetails(const std::shared_ptr<MorrowDBC>&)
{
    return {};
}
void QueryTabViewControllerDelegate::queryTabViewControllerEditedChanged(QBQueryTabViewController*, bool) {}
QString QueryTabViewControllerDelegate::queryTabViewControllerWindowIdentifier(const QBQueryTabViewController*)
{
    return QString();
}

namespace {

// Lets the tab keep a collapsed results pane collapsed while the window resizes.
class QBQueryTabMainSplitView : public QBQuerySplitView {
public:
    // The split view has no parent at first; adding it to the tab's layout gives it one. m_tab is
    // a plain pointer, which holds because the tab is the parent and so outlives the split view.
    QBQueryTabMainSplitView(QBQueryTabViewController* tab) : QBQuerySplitView(Qt::Vertical), m_tab(tab) {}

protected:
    // The divider position has to be read before the base class handles the event, because that
    // call shares out the new height. Reading it afterwards would lose whether the pane was
    // collapsed before the resize.
    void resizeEvent(QResizeEvent* event) override
    {
        const int oldPosition = sizes().value(0);
        QBQuerySplitView::resizeEvent(event);
        // A widget that had no size before reports an invalid old size. There is then no earlier
        // layout to keep, so the tab is not asked to correct anything.
        if (event->oldSize().isValid())
            m_tab->splitViewResizeSubviewsWithOldSize(event->oldSize().height(), event->size().height(), oldPosition);
    }

private:
    QBQueryTabViewController* m_tab;
};

} // namespace

// The run state is held by shared pointer, so work that still holds it can outlast the tab and
// find its closed flag set. The editor and the highlighter get the completion helper as a raw
// pointer, so the tab has to keep it alive for them.
QBQueryTabViewController::QBQueryTabViewController(QWidget* parent)
    : TabViewController(parent)
    , m_runState(std::make_shared<QBQueryRunState>())
    , m_completionHelper(std::make_shared<QBTextViewCompletionDelegateHelper>())
{
    // The one repeating timer here; the others are single-shot. Nothing starts it in the
    // constructor.
    m_updateResultsTimer = new QTimer(this);
    m_updateResultsTimer->setInterval(250);
    connect(m_updateResultsTimer, &QTimer::timeout, this, &QBQueryTabViewController::updateResultsFromTimer);
    // Starting a single-shot timer that is already running begins its wait again. A drag that
    // resizes the panes many times therefore leads to one splitViewFinishedResizing, 200 ms after
    // the last change.
    m_splitFinishedDebounce = new QTimer(this);
    m_splitFinishedDebounce->setSingleShot(true);
    m_splitFinishedDebounce->setInterval(200);
    connect(m_splitFinishedDebounce, &QTimer::timeout, this, &QBQueryTabViewController::splitViewFinishedResizing);
    // Waits for a full second without further edits before the statements are split from scratch;
    // until then the quicker splits that reuse earlier results serve the marker.
    m_entireSelectionDebounce = new QTimer(this);
    m_entireSelectionDebounce->setSingleShot(true);
    m_entireSelectionDebounce->setInterval(1000);
    connect(m_entireSelectionDebounce, &QTimer::timeout, this, &QBQueryTabViewController::updateEntireQuerySelectionRange);
    m_cacheDebounce = new QTimer(this);
    m_cacheDebounce->setSingleShot(true);
    m_cacheDebounce->setInterval(5000);
    connect(m_cacheDebounce, &QTimer::timeout, this, &QBQueryTabViewController::updateCachedQuery);
    m_aliasDebounce = new QTimer(this);
    m_aliasDebounce->setSingleShot(true);
    m_aliasDebounce->setInterval(100);
    connect(m_aliasDebounce, &QTimer::timeout, this, &QBQueryTabViewController::updateAliasHighlighting);
}

// cleanup returns at once when the tab was already closed, so calling it here again costs nothing
// and covers a tab deleted without being closed.
QBQueryTabViewController::~QBQueryTabViewController()
{
    cleanup();
    QBLog(QStringLiteral("QueryTabViewController dealloc"));
}

// The order of the steps matters: the editor must exist before its signals are connected, the
// toolbar controls before they are laid out, and both before themeChanged and preferencesChanged
// write titles to them.
void QBQueryTabViewController::loadView()
{
    QBLog(QStringLiteral("QBQueryTabViewController %1 entered loadView")
              .arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("queryToolbar"));
    auto* toolbarLayout = new QHBoxLayout(toolbar);
    toolbarLayout->setContentsMargins(10, 5, 10, 5);
    toolbarLayout->setSpacing(1);
    m_serverAndDatabasePopupButton = new QPushButton(toolbar);
    m_serverAndDatabasePopupButton->setFlat(true);
    m_serverAndDatabasePopupButton->setObjectName(QStringLiteral("serverAndDatabasePopupButton"));
    connect(m_serverAndDatabasePopupButton, &QPushButton::clicked, this, [this] { showServerDatabaseSelector(); });
    toolbarLayout->addWidget(m_serverAndDatabasePopupButton);
    toolbarLayout->addStretch(1);
    layout->addWidget(toolbar);

    m_mainSplitView = new QBQueryTabMainSplitView(this);
    m_mainSplitView->setDraggingDelegate(this);
    m_mainSplitView->setDelegate(this);
    m_mainSplitView->setChildrenCollapsible(false);
    m_queryView = new QWidget(m_mainSplitView);
    m_queryView->setMinimumHeight(int(kMinimumEditorHeight));
    auto* queryLayout = new QVBoxLayout(m_queryView);
    queryLayout->setContentsMargins(0, 0, 0, 0);
    m_resultsView = new QWidget(m_mainSplitView);
    m_resultsView->setMinimumHeight(int(kCollapsedResultsHeight));
    auto* resultsLayout = new QVBoxLayout(m_resultsView);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    // The order of these two calls fixes the indexes used elsewhere: size 0 is the editor, size 1
    // the results pane. The stretch factors below give added height to the results and leave the
    // editor as it is.
    m_mainSplitView->addWidget(m_queryView);
    m_mainSplitView->addWidget(m_resultsView);
    m_mainSplitView->setStretchFactor(0, 0);
    m_mainSplitView->setStretchFactor(1, 1);
    layout->addWidget(m_mainSplitView, 1);

    auto* statusBar = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(8, 3, 8, 3);
    statusLayout->setSpacing(4);
    statusLayout->addStretch(1);
    m_statusIcon = new QLabel(statusBar);
    m_statusIcon->setObjectName(QStringLiteral("statusWarningIcon"));
    m_statusIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(10, 10));
    m_statusIcon->hide();
    statusLayout->addWidget(m_statusIcon);
    m_recordCountTextField = new QLabel(statusBar);
    m_recordCountTextField->setObjectName(QStringLiteral("recordCountTextField"));
    m_recordCountTextField->setAlignment(Qt::AlignCenter);
    statusLayout->addWidget(m_recordCountTextField);
    statusLayout->addStretch(1);
    m_fileNoticeLabel = new QLabel(statusBar);
    m_fileNoticeLabel->setObjectName(QStringLiteral("fileNoticeLabel"));
    m_fileNoticeLabel->hide();
    statusLayout->addWidget(m_fileNoticeLabel);
    // A notice is a sentence of its own, never read as running into the form.
    m_fileStatusSeparator = new QFrame(statusBar);
    m_fileStatusSeparator->setObjectName(QStringLiteral("fileStatusSeparator"));
    m_fileStatusSeparator->setFrameShape(QFrame::VLine);
    m_fileStatusSeparator->setFrameShadow(QFrame::Sunken);
    m_fileStatusSeparator->hide();
    statusLayout->addSpacing(4);
    statusLayout->addWidget(m_fileStatusSeparator);
    statusLayout->addSpacing(4);
    m_fileFormatLabel = new QLabel(statusBar);
    m_fileFormatLabel->setObjectName(QStringLiteral("fileFormatLabel"));
    m_fileFormatLabel->hide();
    statusLayout->addWidget(m_fileFormatLabel);
    layout->addWidget(statusBar);

    m_queryViewController = new QBQueryTabQueryViewController(m_queryView);
    // Loaded at once, because the lines that follow set up the text view it provides.
    m_queryViewController->loadViewIfNeeded();
    queryLayout->addWidget(m_queryViewController);
    QBTextView* editor = m_queryViewController->queryTextView();

    loadToolbarControls();
    toolbarLayout->addWidget(m_favoriteButton);
    toolbarLayout->addWidget(m_historyButton);
    toolbarLayout->addSpacing(2);
    toolbarLayout->addWidget(m_executeButton);

    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        editor->setFont(theme->font());
    editor->setCompletionDelegate(m_completionHelper.get());
    editor->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
    editor->setMenuDelegate(this);
    // textDidChange runs for every change of the text, but queryChanged is held back while the tab
    // itself is setting the query, so that loading a text is not reported as an edit by the user.
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        textDidChange();
        if (!m_isCurrentlySettingQuery)
            Q_EMIT queryChanged();
    });
    // Loss of focus has no signal on the editor, so eventFilter watches for it and ends the
    // editing there.
    editor->installEventFilter(this);
    connect(editor, &QPlainTextEdit::selectionChanged, this, &QBQueryTabViewController::textViewDidChangeSelection);
    // Both signals are needed: a caret that moves without a selection changes the position but not
    // the selection. One action can raise both, so the slot may run twice; the split it starts
    // replaces the one before.
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &QBQueryTabViewController::textViewDidChangeSelection);

    // The notification blocks hold a guarded pointer and test it, and cleanup removes the
    // observers by the ids collected here.
    QPointer<QBQueryTabViewController> self(this);
    auto& center = QBNotificationCenter::defaultCenter();
    m_observers << center.addObserver(QBAutocompleteHelper::AutoCompleteUpdatedNotificationName(), this,
                                      [self](const QBNotification& note) {
                                          if (self)
                                              self->autoCompleteUpdated(note.object.toString());
                                      });
    m_observers << center.addObserver(CoderTheme::notificationName(), this, [self](const QBNotification&) {
        if (self)
            self->themeChanged();
    });
    m_observers << center.addObserver(MorrowApplicationPreferences::notificationName(), this,
                                      [self](const QBNotification&) {
                                          if (self)
                                              self->preferencesChanged();
                                      });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Text typed since the last write of the recovery file is written now:
        // the timer would not fire again.
        if (m_cacheDebounce->isActive()) {
            m_cacheDebounce->stop();
            updateCachedQuery();
        }
        m_applicationIsTerminating = true;
    });

    m_isRunning = false;
    m_queryTabResultsViewController = new QBQueryTabResultsViewController(m_resultsView);
    m_queryTabResultsViewController->setDelegate(this);
    m_queryTabResultsViewController->loadViewIfNeeded();
    resultsLayout->addWidget(m_queryTabResultsViewController);
    updateFavoritesMenu();

    // Notifications tell of later changes alone, so the present theme and preferences are applied
    // once by hand.
    themeChanged();
    preferencesChanged();
    updateExecuteButtonTitle();
    // Details given before the view existed were stored without a highlighter. Setting the same
    // details again finds m_highlighter empty and builds it; their client UUID equals the stored
    // one, so the session is kept.
    if (TabViewController::dbc())
        setDbc(TabViewController::dbc());
}

// Watches without taking events away: the base class still decides the result. The type test comes
// before the cast, which is valid for a focus event alone.
bool QBQueryTabViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The editor keeps its completion list when that list takes the activation.
    if (watched == queryTextView() && event->type() == QEvent::FocusOut
        && !queryTextView()->focusOutKeepsCompletion(*static_cast<QFocusEvent*>(event)))
        textDidEndEditing();
    // Closing a widget sends a close event and then a hide event, so one closing of the popover
    // can reach historyPopoverDidClose twice.
    if (watched == m_historyPopover && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        historyPopoverDidClose();
    return TabViewController::eventFilter(watched, event);
}

void QBQueryTabViewController::resizeEvent(QResizeEvent* event)
{
    TabViewController::resizeEvent(event);
    updateButtonVisbility();
}

void QBQueryTabViewController::loadToolbarControls()
{
    m_favoriteButton = new QToolButton(this);
    m_favoriteButton->setText(QStringLiteral("Favorites"));
    m_favoriteButton->setAutoRaise(true);
    m_favoriteButton->setFixedHeight(20);
    m_historyButton = new QToolButton(this);
    m_historyButton->setText(QStringLiteral("History"));
    m_historyButton->setAutoRaise(true);
    m_historyButton->setFixedHeight(20);
    connect(m_historyButton, &QToolButton::clicked, this, [this] { onHistoryButton(); });
    connect(m_favoriteButton, &QToolButton::clicked, this, [this] { onFavoritesButton(); });

    m_executeMenu = new QMenu(this);
    m_executeMenuItem = m_executeMenu->addAction(QStringLiteral("Run"));
    connect(m_executeMenuItem, &QAction::triggered, this, [this] { onExecute(QVariant()); });
    m_executeAllMenuItem = m_executeMenu->addAction(QStringLiteral("Run all queries"));
    connect(m_executeAllMenuItem, &QAction::triggered, this, [this] { onExecuteAllQueries(QVariant()); });
    m_executeCurrentMenuItem = m_executeMenu->addAction(QStringLiteral("Run current query"));
    connect(m_executeCurrentMenuItem, &QAction::triggered, this, [this] { onExecuteCurrentQuery(QVariant()); });
    m_executeMenu->addSeparator();
    m_formatQueryMenuItem = m_executeMenu->addAction(QStringLiteral("Format query"));
    connect(m_formatQueryMenuItem, &QAction::triggered, this, [this] { onFormatQuery(QVariant()); });
    // Created apart from any menu, because its place is after the search field, which does not
    // exist yet. updateExecuteButtonTitle changes its text depending on whether something is
    // selected.
    m_favoriteAddCurrentMenuItem = new QAction(QStringLiteral("Add current query as favorite"), this);
    connect(m_favoriteAddCurrentMenuItem, &QAction::triggered, this, [this] { onAddCurrentAsFavorites(); });

    // The favourites menu: five fixed items, then one per favourite shown.
    m_favoriteQueryMenu = new QMenu(this);
    m_favoriteQueryMenu->setObjectName(QStringLiteral("favoriteQueryMenu"));
    m_favoriteQuerySearchField = new QLineEdit(m_favoriteQueryMenu);
    m_favoriteQuerySearchField->setPlaceholderText(tr("Search favorites"));
    m_favoriteQuerySearchField->setClearButtonEnabled(true);
    // A menu takes actions, not widgets, so the search field sits in a holder that a widget action
    // carries. Owned by the menu, it goes when the menu goes.
    auto* searchItem = new QWidgetAction(m_favoriteQueryMenu);
    auto* searchHolder = new QWidget(m_favoriteQueryMenu);
    auto* searchLayout = new QHBoxLayout(searchHolder);
    searchLayout->setContentsMargins(8, 4, 8, 4);
    searchLayout->addWidget(m_favoriteQuerySearchField);
    searchItem->setDefaultWidget(searchHolder);
    m_favoriteQueryMenu->addAction(searchItem);
    m_favoriteQueryMenu->addSeparator();
    m_favoriteQueryMenu->addAction(m_favoriteAddCurrentMenuItem);
    QAction* editFavorites = m_favoriteQueryMenu->addAction(tr("Edit favorites…"));
    connect(editFavorites, &QAction::triggered, this, [this] { onEditFavorites(); });
    m_favoriteSeperatorMenuItem = m_favoriteQueryMenu->addSeparator();
    // Each change of the search text rebuilds the list of favourites below the fixed items, while
    // the menu stays open.
    connect(m_favoriteQuerySearchField, &QLineEdit::textChanged, this, [this] {
        QBLog(QStringLiteral("controlTextDidChange: %1").arg(quintptr(m_favoriteQuerySearchField->window()), 0, 16));
        updateFavoritesMenu();
    });
    // This signal comes before the menu is on screen. The focus is set on the next turn of the
    // event loop, when the field can take it; the guarded pointer covers a field deleted in
    // between.
    connect(m_favoriteQueryMenu, &QMenu::aboutToShow, this, [this] {
        QPointer<QLineEdit> field = m_favoriteQuerySearchField;
        QTimer::singleShot(0, this, [field] {
            if (field)
                field->setFocus();
        });
    });
    connect(m_favoriteQueryMenu, &QMenu::aboutToHide, this, [this] {
        if (m_favoriteButton)
            m_favoriteButton->setDown(false);
    });

    m_executeButton = new QToolButton(this);
    m_executeButton->setObjectName(QStringLiteral("executeButton"));
    m_executeButton->setText(QStringLiteral("Execute"));
    // In this mode a click on the button itself runs the query and the arrow beside it opens the
    // menu, so the two have separate handlers.
    m_executeButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_executeButton->setMenu(m_executeMenu);
    m_executeButton->setMinimumWidth(80);
    m_executeButton->setFixedHeight(20);
    m_executeButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_executeButton, &QToolButton::clicked, this, [this] { onExecute(QVariant()); });
}

// Null until loadView has created the editor's controller, so callers that can run earlier have to
// test the result.
QBTextView* QBQueryTabViewController::queryTextView() const
{
    return m_queryViewController ? m_queryViewController->queryTextView() : nullptr;
}

QPlainTextEdit* QBQueryTabViewController::queryEditor() const
{
    return queryTextView();
}

void QBQueryTabViewController::setCaretPosition(qint64 position)
{
    QBTextView* editor = queryTextView();
    if (!editor)
        return;
    // Clamped to the text, so a position kept from a longer text still works: in a text of 20
    // characters, 50 becomes 20 and -3 becomes 0. The end of the text is a valid caret position.
    const QBNXRange caret{std::clamp<qint64>(position, 0, editor->textLength()), 0};
    editor->setSelectedRange(caret);
    editor->scrollRangeToVisible(caret);
}

// Can be called before the tab is shown, hence the load first. An empty text hides its label, and
// the separator shows when both labels do: a format without a notice stands alone, with no line
// beside it.
void QBQueryTabViewController::setFileStatus(const QString& format, const QString& notice)
{
    loadViewIfNeeded();
    m_fileFormatLabel->setText(format);
    m_fileFormatLabel->setVisible(!format.isEmpty());
    m_fileNoticeLabel->setText(notice);
    m_fileNoticeLabel->setVisible(!notice.isEmpty());
    m_fileStatusSeparator->setVisible(!format.isEmpty() && !notice.isEmpty());
}

void QBQueryTabViewController::setMenuItem(QAction* item, const QString& title, const QString& shortcutDisplay)
{
    // The shortcut shows in the menu's key column; the application's menu
    // owns the key itself, so the two never compete for it.
    item->setText(shortcutDisplay.isEmpty() ? title : QStringLiteral("%1\t%2").arg(title, shortcutDisplay));
}

void QBQueryTabViewController::themeChanged()
{
    if (m_recordCountTextField)
        m_recordCountTextField->setForegroundRole(QPalette::WindowText);
    updateExecuteButtonTitle();
}

void QBQueryTabViewController::preferencesChanged()
{
    // The menu items come into being in loadView; before that there is nothing to adjust, and
    // loadView calls this method itself once they exist.
    if (!m_executeAllMenuItem)
        return;
    updateExecuteButtonTitle();
    // The execution style decides whether the statement under the caret is marked at all, so a
    // change of style has to redo the marker too.
    updateEntireQuerySelectionRange();
    const auto& preferences = MorrowApplicationPreferences::sharedInstance();
    const QString secondary = preferences.shortcutPreferences().queryExecuteSecondaryMenuKeyboardShortcut().shortcutDisplay();
    // Both items lose their shortcut first and the switch gives it back to the one on offer.
    // Without this, the item of the former style would go on showing it.
    setMenuItem(m_executeAllMenuItem, QStringLiteral("Run all queries"), QString());
    setMenuItem(m_executeCurrentMenuItem, QStringLiteral("Run current query"), QString());
    // Style 0 offers nothing beside the main action. With style 1 the main action runs the current
    // statement and the second one runs all; with style 2 it is the other way round. An unknown
    // style leaves the visibility as it was. updateExecuteButtonTitle tests the same values, so
    // the two have to change together.
    switch (preferences.queryExecutionStyle()) {
    case 0:
        m_executeAllMenuItem->setVisible(false);
        m_executeCurrentMenuItem->setVisible(false);
        break;
    case 1:
        m_executeAllMenuItem->setVisible(true);
        m_executeCurrentMenuItem->setVisible(false);
        setMenuItem(m_executeAllMenuItem, QStringLiteral("Run all queries"), secondary);
        break;
    case 2:
        m_executeAllMenuItem->setVisible(false);
        m_executeCurrentMenuItem->setVisible(true);
        setMenuItem(m_executeCurrentMenuItem, QStringLiteral("Run current query"), secondary);
        break;
    default:
        break;
    }
    if (m_highlighter)
        m_highlighter->setEnabled(preferences.enableSyntaxHighlighting());
}

void QBQueryTabViewController::setServerDelegate(QObject* delegate)
{
    m_serverDelegateObject = delegate;
    // The object need not implement the delegate interface; if it does not, the cast gives null
    // and the tab works as if it had no delegate.
    m_serverDelegate = dynamic_cast<QueryTabViewControllerDelegate*>(delegate);
    // The window's document may go first: the tab then asks no one.
    if (auto* held = m_serverDelegate)
        connect(delegate, &QObject::destroyed, this, [this, held] {
            if (m_serverDelegate == held)
                m_serverDelegate = nullptr;
        });
}

// A delegate passed this way is not watched for its destruction, so the caller has to set another
// one, or null, before it goes.
void QBQueryTabViewController::setServerDelegate(QueryTabViewControllerDelegate* delegate)
{
    m_serverDelegateObject = nullptr;
    m_serverDelegate = delegate;
}

QueryTabViewControllerDelegate* QBQueryTabViewController::serverDelegate() const
{
    return m_serverDelegate;
}

QString QBQueryTabViewController::currentQuery() const
{
    QBTextView* editor = queryTextView();
    return editor ? editor->string() : QString();
}

// A text that shares its buffer and size with the clean text is the clean text, so the editor's
// own record of changes can answer without copying and comparing a long document. Any other text
// is compared in full.
bool QBQueryTabViewController::queryTextIs(const QString& text)
{
    QBTextView* editor = queryTextView();
    if (editor && text.constData() == m_cleanQueryText.constData() && text.size() == m_cleanQueryText.size())
        return textIsClean(editor);
    return currentQuery() == text;
}

// Gives a function that builds the text when called, so that a large document is not copied here.
// It holds its own strings, and later edits in the editor do not alter what it returns.
std::function<QString()> QBQueryTabViewController::queryTextSnapshot() const
{
    QBTextView* editor = queryTextView();
    if (!editor)
        return TabViewController::queryTextSnapshot();
    // Before and after the part edited since the clean text was taken, the
    // text is the clean text's own beginning and end.
    const qint64 length = editor->textLength();
    // Example: the clean text "SELECT 1;" becomes "SELECT 42;", ten characters long, with the
    // changed range at 7 and of length 2. The prefix is 7 and the suffix 10 - 9 = 1, so the parts
    // "SELECT ", "42" and ";" are joined.
    const QBRange changed = editor->changedSinceReference();
    const qint64 prefix = changed.location;
    const qint64 suffix = length - changed.end();
    // If the kept beginning and end do not fit into the clean text, the range does not describe
    // it, and the base class supplies the snapshot instead.
    if (prefix < 0 || suffix < 0 || prefix + suffix > m_cleanQueryText.size())
        return TabViewController::queryTextSnapshot();
    // The member is copied because it may be replaced before the snapshot is used. QString shares
    // its buffer, so the copy costs no characters; the edited middle alone is read from the
    // document.
    const QString clean = m_cleanQueryText;
    const QString middle = QBNXDocumentTextSource(editor->document()).mid(changed.location, changed.length);
    return [clean, middle, prefix, suffix] {
        QString text;
        text.reserve(prefix + middle.size() + suffix);
        text += QStringView(clean).left(prefix);
        text += middle;
        text += QStringView(clean).right(suffix);
        return text;
    };
}

void QBQueryTabViewController::focusQuery()
{
    // At once, so the first keys typed after a tab opens reach its editor;
    // again on the next turn, once the tab is shown, unless the user has
    // moved to a widget of the tab meanwhile, or another tab was brought to
    // the front since, which hides this one (a restore selects each tab it
    // adds, then the one that was in front): a tab passed over never takes
    // the keys back.
    doFocusQuery();
    QPointer<QBQueryTabViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisibleTo(self->window()))
            return;
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !self->isAncestorOf(focused))
            self->doFocusQuery();
    });
}

void QBQueryTabViewController::doFocusQuery()
{
    if (m_queryViewController)
        m_queryViewController->doFocusQuery();
}

bool QBQueryTabViewController::isQueryFirstResponder() const
{
    return m_queryViewController && m_queryViewController->isFirstResponder();
}

bool QBQueryTabViewController::hasResults() const
{
    return m_resultSetHelper && m_resultSetHelper->hasResults();
}

QWidget* QBQueryTabViewController::windowForDelegateHelper() const
{
    return window();
}

// The execute menu's text goes back to the resting form here, and hasReceivedFocus sets it by the
// run state of the tab that comes to the front. Otherwise a running tab left behind would leave
// "Cancel query" in the menu.
void QBQueryTabViewController::hasLostFocus()
{
    if (m_queryTabResultsViewController)
        m_queryTabResultsViewController->hideOverlayIfRequired();
    if (m_serverDelegate)
        m_serverDelegate->queryTabViewControllerModifyExecuteMenuString(this, QStringLiteral("Run query"));
}

void QBQueryTabViewController::hasReceivedFocus()
{
    updateButtonVisbility();
    if (m_serverDelegate)
        m_serverDelegate->queryTabViewControllerModifyExecuteMenuString(
            this, m_isRunning ? QStringLiteral("Cancel query") : QStringLiteral("Run query"));
    if (m_queryTabResultsViewController)
        m_queryTabResultsViewController->showOverlayIfRequired();
}

void QBQueryTabViewController::setServerDatabaseButtonTitle()
{
    updateServerDatabaseDisplay();
}

// The details come back from this tab's own run, so their client is the tab's own and its UUID is
// taken as it stands, where setDbc would replace a differing one.
void QBQueryTabViewController::adoptRunDetails(const std::shared_ptr<MorrowDBC>& details)
{
    applyDbc(details, true);
}

void QBQueryTabViewController::setDbc(const std::shared_ptr<MorrowDBC>& newDbc)
{
    applyDbc(newDbc, false);
}

void QBQueryTabViewController::applyDbc(const std::shared_ptr<MorrowDBC>& newDbc, bool fromOwnRun)
{
    const std::shared_ptr<MorrowDBC> old = TabViewController::dbc();
    // Equality is judged by the connection details. Without old or new details the result is
    // false, so a first connection counts as a different one.
    const bool same = old && newDbc && old->isEqualToDatabaseConnectionDetails(*newDbc);
    std::shared_ptr<MorrowDBC> incoming = newDbc;
    // Details handed over from another tab (a new tab or an opened script
    // takes the front tab's connection) name that tab's dedicated client:
    // this tab opens a session of its own, so that nothing one sets or
    // begins reaches the other. The same details keep this tab's own, also
    // when they come without a client (a file's window hands its details
    // again after each schema load): the session holds what the tab began.
    if (!fromOwnRun && incoming && (!old || old->clientUUID() != incoming->clientUUID())) {
        // A copy is changed, so the caller's details keep their client. Example: this tab holds
        // client A and gets details naming client B. For the same connection the copy names A and
        // the session goes on; for another one it names none.
        incoming = incoming->copyWithZone();
        incoming->setClientUUID(same ? old->clientUUID() : QString());
    }
    // A run can return details that no longer equal the old ones while still using the same
    // client. That client is in use by this tab and must not be released below.
    const bool ownClient = fromOwnRun && incoming && old && incoming->clientUUID() == old->clientUUID();
    if (old && !same && !ownClient && !old->clientUUID().isEmpty()) {
        // Another connection: the old dedicated client goes, and with it its
        // open transaction and locks, rather than idling until the tab closes.
        const QString uuid = old->clientUUID();
        QBLog(QStringLiteral("QueryTabViewController releasing client %1 after a connection change.").arg(uuid));
        MorrowDatabaseConnectionPool::releaseConnectionByUUID(uuid);
        // Reached when different details name the very client just released. The UUID was equal,
        // so the block above left it alone; it is cleared now, or the tab would point to a client
        // the pool has given up.
        if (incoming && incoming->clientUUID() == uuid) {
            incoming = incoming->copyWithZone();
            incoming->setClientUUID(QString());
        }
    }
    // Stored before the steps below, since they read the details back from the base class.
    TabViewController::setDbc(incoming);
    m_completionHelper->setDbc(TabViewController::dbc());
    updateButtonVisbility();
    setServerDatabaseButtonTitle();
    // A new highlighter for other details, or for the first ones once the view exists.
    if (!incoming || !isViewLoaded() || (same && m_highlighter))
        return;
    QBTextView* editor = queryTextView();
    // The highlighter is given its parsing options, delegate and enabled state before the editor
    // receives it and highlight runs, so the first pass already uses the right settings.
    m_highlighter = std::make_shared<SQLHighlighter>(editor->document());
    m_highlighter->setSqlPreParsingOptions(incoming->createPreParserOptions());
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    QBLog(QStringLiteral("HIGHLIGHT SETUP: enabled=%1, preParseOptions=%2, sqlDelegate=%3, textStorage=%4")
              .arg(int(m_highlighter->enabled()))
              .arg(QStringLiteral("0x%1").arg(quintptr(m_highlighter->sqlPreParsingOptions().get()), 0, 16))
              .arg(QStringLiteral("0x%1").arg(quintptr(m_completionHelper.get()), 0, 16))
              .arg(QStringLiteral("0x%1").arg(quintptr(editor->document()), 0, 16)));
    editor->setSyntaxHighlighter(m_highlighter);
    m_queryViewController->highlight();
    if (const auto cache = incoming->sharedAutocompleteHelper())
        cache->requestEntriesForDBCIfLoadedFromFileSystem(incoming);
    // Told after the new details are stored and the highlighter is in place. The early return
    // above means that equal details set again do not repeat this call.
    if (m_serverDelegate)
        m_serverDelegate->queryTabViewControllerDatabaseConnectionChanged(this, incoming);
}

// Toggles the keyboard focus. With the focus inside the results it returns to the editor; from
// anywhere else it goes to the first visible grid. A collapsed pane is opened first, because a
// hidden table could not take the focus.
void QBQueryTabViewController::switchFocusBetweenQueryAndResults()
{
    loadViewIfNeeded();
    QBTextView* editor = queryTextView();
    const QWidget* focus = QApplication::focusWidget();
    const bool inResults = focus && m_resultsView && m_resultsView->isAncestorOf(focus);
    if (inResults || !m_resultsView) {
        if (editor)
            editor->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (!areResultsVisible())
        setResultsVisible(true);
    const QList<QBResultSetViewController*> grids =
        m_queryTabResultsViewController ? m_queryTabResultsViewController->resultViewHolder() : QList<QBResultSetViewController*>();
    for (QBResultSetViewController* grid : grids) {
        if (QWidget* table = grid ? grid->resultsTableView() : nullptr; table && table->isVisible()) {
            table->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
    // No grid shows: the results pane itself (its messages) takes the keys.
    if (QWidget* next = m_resultsView->nextInFocusChain(); next && m_resultsView->isAncestorOf(next))
        next->setFocus(Qt::ShortcutFocusReason);
}

void QBQueryTabViewController::autoCompleteUpdated(const QString& description)
{
    Q_ASSERT_X(QBDispatch::isMainThread(), "autoCompleteUpdated", "autoCompleteUpdated must be fired in the main thread.");
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    // The notification goes out for whichever connection was refreshed, so a tab compares the
    // description with its own details and ignores the rest.
    if (!details || description != details->description() || !m_queryViewController)
        return;
    m_queryViewController->highlight();
    if (QBTextView* editor = queryTextView())
        editor->completionNamesUpdated();
}

void QBQueryTabViewController::releaseResultSetHelperInBackground()
{
    if (!m_resultSetHelper)
        return;
    // Freeing a large result must not hold up the main thread.
    auto holder = std::move(m_resultSetHelper);
    m_resultSetHelper.reset();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Background)->async([holder = std::move(holder)]() mutable {
        holder.reset();
    });
}

void QBQueryTabViewController::cleanup()
{
    if (m_isClosed)
        return;
    QBLog(QStringLiteral("QueryTabViewController (0x%1) cleanup started.").arg(quintptr(this), 0, 16));
    // Set before the teardown below: selection changes it may cause are then ignored by
    // textViewDidChangeSelection and start no timer or split.
    m_isClosed = true;
    // A text still going in stops where it is: nothing waits for it.
    m_textLoad.reset();
    m_runState->closed = true;
    m_updateResultsTimer->stop();
    m_splitFinishedDebounce->stop();
    m_entireSelectionDebounce->stop();
    m_cacheDebounce->stop();
    m_aliasDebounce->stop();
    if (m_aliasHighlightHelper)
        m_aliasHighlightHelper->cancel();
    // A loader that is still working has no one left to report to once its delegate is taken away.
    if (m_internalQueryLoader)
        m_internalQueryLoader->setDelegate({});
    if (m_historyPopover)
        m_historyPopover->close();
    // Done after m_cacheDebounce was stopped; a timer still running could write the file again
    // after its removal.
    removeRecoveryFile();

    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    const QString uuid = details ? details->clientUUID() : QString();
    const std::shared_ptr<MorrowDatabaseClient> client = m_runState->currentClient();
    // While a run is going on, the client is released when the cancel has ended, not before, since
    // the cancel still works with it. With no run, the branch below releases it straight away.
    if (client && m_isRunning) {
        if (m_resultSetHelper)
            m_resultSetHelper->cancel();
        // The block captures the UUID and not the tab, so it can run after the tab has been
        // destroyed. An empty UUID means there is no dedicated client to release.
        MorrowQueryCancelHelper::beginCancellingClient(client, [uuid](const QBError&) {
            if (!uuid.isEmpty())
                MorrowDatabaseConnectionPool::releaseConnectionByUUID(uuid);
        });
    } else if (!uuid.isEmpty()) {
        MorrowDatabaseConnectionPool::releaseConnectionByUUID(uuid);
    }

    if (m_querySplitter)
        m_querySplitter->cancel();
    m_querySplitter.reset();
    m_currentQueryMetadata.clear();
    if (m_queryViewController) {
        m_queryViewController->cleanup();
        m_queryViewController->hide();
    }
    // Cleared before the result views are taken down, so calls that this sets off find no delegate
    // and leave the window's menu alone.
    m_serverDelegate = nullptr;
    if (m_queryTabResultsViewController) {
        m_queryTabResultsViewController->removeAllResultViews();
        m_queryTabResultsViewController->removeAllResultsViewHolder();
        m_queryTabResultsViewController->close();
    }
    // Removed here and not left to the destructor, since a closed tab can exist for a while longer
    // and should no longer react to theme, preference or autocomplete changes.
    for (QBNotificationCenter::ObserverId observer : std::as_const(m_observers))
        QBNotificationCenter::defaultCenter().removeObserver(observer);
    m_observers.clear();
    releaseResultSetHelperInBackground();
    QBLog(QStringLiteral("QueryTabViewController (0x%1) cleanup completed.").arg(quintptr(this), 0, 16));
}

// ---- Titles ----

QString QBQueryTabViewController::runButtonTitleWithShortcut(const QString& title) const
{
    return QBQueryStatusTexts::runButtonTitleWithShortcut(
        title, MorrowApplicationPreferences::sharedInstance().shortcutPreferences().queryMenuKeyboardShortcut().shortcutDisplay());
}

bool QBQueryTabViewController::isCancelling() const
{
    return m_runState->cancelDispatchGroup->isBusy();
}

void QBQueryTabViewController::updateExecuteButtonTitle()
{
    if (!m_executeButton)
        return;
    const auto& preferences = MorrowApplicationPreferences::sharedInstance();
    setMenuItem(m_formatQueryMenuItem, QStringLiteral("Format query"),
                preferences.shortcutPreferences().formatQueryKeyboardShortcut().shortcutDisplay());
    // These two start runs and are disabled during one. The main item stays enabled, because it
    // then serves as the cancel command.
    m_executeAllMenuItem->setEnabled(!m_isRunning);
    m_executeCurrentMenuItem->setEnabled(!m_isRunning);
    const QString runShortcut = preferences.shortcutPreferences().queryMenuKeyboardShortcut().shortcutDisplay();
    // The states are tested by rank: cancelling, then running, then a selection. A tab that is
    // running with text selected therefore shows "Cancel" and not "Run selected".
    if (isCancelling()) {
        m_executeButton->setText(tr("Cancelling"));
        m_executeButton->adjustSize();
        setMenuItem(m_executeMenuItem, tr("Cancelling"), runShortcut);
        return;
    }
    QString title;
    QBTextView* editor = queryTextView();
    const bool hasSelection = editor && editor->selectedRange().length > 0;
    if (m_isRunning) {
        title = tr("Cancel");
    } else if (hasSelection) {
        title = tr("Run selected");
        m_favoriteAddCurrentMenuItem->setText(QStringLiteral("Add selected query as favorite"));
    } else {
        // Style 1 is the one whose main action runs the current statement; the others run the
        // whole text. preferencesChanged offers the opposite action as the second menu item.
        title = preferences.queryExecutionStyle() == 1 ? tr("Run current") : tr("Run all");
        m_favoriteAddCurrentMenuItem->setText(QStringLiteral("Add current query as favorite"));
    }
    m_executeButton->setText(runButtonTitleWithShortcut(title));
    m_executeButton->adjustSize();
    setMenuItem(m_executeMenuItem, title, runShortcut);
}

QString QBQueryTabViewController::executeButtonTitle() const
{
    return m_executeButton ? m_executeButton->text() : QString();
}

bool QBQueryTabViewController::isExecuteButtonEnabled() const
{
    return m_executeButton && m_executeButton->isEnabled();
}

QString QBQueryTabViewController::statusText() const
{
    return m_recordCountTextField ? m_recordCountTextField->text() : QString();
}

// Text and icon are set together, so a plain status also clears the warning of the one before.
// Before the view is loaded the call has no effect.
void QBQueryTabViewController::setStatus(const QString& text, bool warning)
{
    if (!m_recordCountTextField)
        return;
    m_recordCountTextField->setText(text);
    m_statusIcon->setVisible(warning);
}

// ---- The statement under the caret ----

void QBQueryTabViewController::queryForSelectionRange(QBRange editedRange, qint64 startIndex)
{
    // A split still under way belongs to an older text or caret, so it is cancelled and dropped
    // before another begins. This also holds when the method returns early below.
    if (m_querySplitter)
        m_querySplitter->cancel();
    m_querySplitter.reset();
    QBTextView* editor = queryTextView();
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    if (!editor)
        return;
    // In style 0 the whole text is run, so no single statement is marked. A range of QBNotFound
    // takes away a marker left from before.
    if (MorrowApplicationPreferences::sharedInstance().queryExecutionStyle() == 0 || !details) {
        editor->setSelectedQueryRange(QBRange{QBNotFound, QBNotFound});
        return;
    }
    const QString text = editor->string();
    // The statements of the last split are handed on as previous metadata together with the edited
    // range, so the splitter can build on them. With an empty list it gets none and has to start
    // afresh.
    const bool reuse = !m_currentQueryMetadata.isEmpty();
    m_querySplitter = details->createQuerySplitter(!reuse);
    if (!m_querySplitter)
        return;
    m_querySplitter->setQueryToSplit(text);
    m_querySplitter->setEditedRange(editedRange);
    m_querySplitter->setPreviousMetadata(reuse ? std::optional(m_currentQueryMetadata) : std::nullopt);
    QPointer<QBQueryTabViewController> self(this);
    // May run after the tab has gone, hence the guarded pointer. It reads the editor's text and
    // caret at that moment, not those from when the split began, to pick the statement.
    m_querySplitter->setCompletionBlock([self](const QList<std::shared_ptr<QBQueryDetails>>& statements) {
        if (!self || !self->queryTextView())
            return;
        QBTextView* view = self->queryTextView();
        const QString current = view->string();
        const auto picked = QBQueryDetails::queryDetailsFromArray(statements, view->selectedRange().location, current);
        self->m_currentQueryMetadata = statements;
        QBRange range{0, 0};
        if (picked) {
            const QString& statement = picked->targetQuery();
            // Blanks around the statement are left out of the marker. Example: a statement at 10
            // with two leading blanks, "select 1" and one trailing blank is 11 long; the range
            // becomes location 12, length 8. A statement of blanks alone would have them
            // subtracted twice, so the length is held at 0.
            const qint64 leading = QBString::countWhitespaceAtBeginningOfString(statement);
            const qint64 trailing = QBString::countWhitespaceAtEndOfString(statement);
            range = QBRange{picked->queryRange().location + leading,
                            std::max<qint64>(0, statement.size() - leading - trailing)};
        }
        view->setSelectedQueryRange(range);
        view->viewport()->update();
    });
    if (reuse)
        m_querySplitter->beginSplitQueries(text.size());
    else
        m_querySplitter->beginSplitQueries(startIndex == QBNotFound ? text.size() : startIndex);
}

void QBQueryTabViewController::updateEntireQuerySelectionRange()
{
    // Forgetting the statements makes the next split a full one. Splits that build on earlier
    // results run on each caret move; this one replaces their base after a pause in editing or a
    // change of preferences.
    m_currentQueryMetadata.clear();
    QBTextView* editor = queryTextView();
    if (!editor)
        return;
    if (editor->textLength() <= QBQueryTabSupport::kLargeTextLimit) {
        queryForSelectionRange(QBRange{QBNotFound, QBNotFound}, QBNotFound);
    } else {
        QBLog(QStringLiteral("updateEntireQuerySelectionRange is disabled (large text)."));
        if (m_querySplitter)
            m_querySplitter->cancel();
        m_querySplitter.reset();
    }
}

void QBQueryTabViewController::textViewDidChangeSelection()
{
    // Setting a query moves the caret many times or at least once, and a closed tab is being taken
    // down; neither should begin a split.
    if (m_isCurrentlySettingQuery || m_isClosed)
        return;
    updateExecuteButtonTitle();
    m_aliasDebounce->start();
    QBTextView* editor = queryTextView();
    if (!editor)
        return;
    const qint64 length = editor->textLength();
    // The limit itself is still served: a text of 10000000 characters is split, one of 10000001 is
    // not. Empty and oversized texts lose their marker.
    if (length > 0 && length <= QBQueryTabSupport::kLargeTextLimit) {
        const QBRange edited = editor->lastEditedRange();
        queryForSelectionRange(edited, editor->selectedRange().location);
        // Moving the caret without an edit changes no statement, so the full split is put off and
        // restarted for edits alone.
        if (edited.location != QBNotFound)
            m_entireSelectionDebounce->start();
    } else {
        editor->setSelectedQueryRange(QBRange{QBNotFound, QBNotFound});
        editor->viewport()->update();
    }
}

// ---- Results pane split ----

double QBQueryTabViewController::resultsPaneHeight() const
{
    return m_mainSplitView ? m_mainSplitView->sizes().value(1) : 0;
}

bool QBQueryTabViewController::areResultsVisible() const
{
    return m_queryTabResultsViewController && m_queryTabResultsViewController->areResultsVisible();
}

void QBQueryTabViewController::setResultsVisible(bool visible)
{
    if (visible)
        expandResults();
    else
        collapseResults();
}

void QBQueryTabViewController::toggleResultsMessagesTab()
{
    if (m_queryTabResultsViewController)
        m_queryTabResultsViewController->toggleResultsMessagesTab();
}

void QBQueryTabViewController::setDividerPosition(double position)
{
    if (!m_mainSplitView)
        return;
    // The handle takes part of the height, so the two panes share what is left. If, say, 595
    // remain and the collapsed height were 25, a position of 580 would be held at 570.
    const int total = m_mainSplitView->height() - m_mainSplitView->handleWidth();
    // The inner maximum keeps the upper bound from falling below the lower one in a very low tab,
    // where std::clamp would have undefined behaviour. The editor's minimum height wins there.
    const int editor = std::clamp(int(std::lround(position)), int(kMinimumEditorHeight),
                                  std::max(int(kMinimumEditorHeight), total - int(kCollapsedResultsHeight)));
    m_mainSplitView->setSizes({editor, std::max(0, total - editor)});
    splitViewDidResizeSubviews(m_mainSplitView);
}

void QBQueryTabViewController::collapseResults()
{
    QBLog(QStringLiteral("Collapsing"));
    // Counted before the early return, so the request is noted even when there is no split view
    // yet. Collapsing also drops a share still waiting, which would otherwise open the pane at the
    // next resize.
    ++m_resultsLayoutChanges;
    m_pendingEditorShare.reset();
    if (!m_mainSplitView)
        return;
    setDividerPosition(m_mainSplitView->height() - m_mainSplitView->handleWidth() - kCollapsedResultsHeight);
}

void QBQueryTabViewController::expandResults()
{
    expandResults(m_mainSplitView ? m_mainSplitView->height() / 3.0 : 0);
}

void QBQueryTabViewController::expandResults(double position)
{
    QBLog(QStringLiteral("QBQueryTabViewController::expandResults"));
    ++m_resultsLayoutChanges;
    setDividerPosition(position);
    m_pendingEditorShare.reset();
    // The pane is still at its collapsed height, as in a tab that has no real size yet. The wish
    // is kept as a share: position 40 at height 120 gives one third, and at a later height of 900
    // the divider goes to 300. With no height at all, one third is used.
    if (m_mainSplitView && resultsPaneHeight() <= kCollapsedResultsHeight) {
        const int height = m_mainSplitView->height();
        m_pendingEditorShare = height > 0 ? std::clamp(position / height, 0.0, 1.0) : 1.0 / 3.0;
    }
    QPointer<QBQueryTabViewController> self(this);
    // Put off to the next turn of the event loop, when the new pane sizes are in effect, so that
    // the scrolling fits the editor's final height.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_queryViewController)
            self->m_queryViewController->scrollRangeToVisible();
    });
}

// The value is the divider's position, that is the editor's height. A missing value, one that is
// not a number, or 10 and less collapses the results; 250 opens them with the divider at 250.
void QBQueryTabViewController::restoreSplitViewSize(const QVariant& size)
{
    bool ok = false;
    const double value = size.toDouble(&ok);
    if (!size.isValid() || !ok || value <= 10)
        collapseResults();
    else
        expandResults(value);
}

void QBQueryTabViewController::splitViewResizeSubviewsWithOldSize(int oldHeight, int newHeight, int oldDividerPosition)
{
    const int t = m_mainSplitView->handleWidth();
    // A waiting share takes precedence over the old divider position. It is applied at each resize
    // until the pane really opens, then dropped, so later resizes follow the normal path.
    // setDividerPosition has already updated the pane's state, hence the return.
    if (m_pendingEditorShare) {
        const double share = *m_pendingEditorShare;
        setDividerPosition(newHeight * share);
        if (resultsPaneHeight() > kCollapsedResultsHeight)
            m_pendingEditorShare.reset();
        return;
    }
    // The divider positions at which the results are just collapsed, for the new and the old
    // height.
    const int collapsedNew = newHeight - t - int(kCollapsedResultsHeight);
    const int collapsedOld = oldHeight - t - int(kCollapsedResultsHeight);
    // Suppose a handle of 5 and a collapsed height of 25. Growing from 500 to 700 with the divider
    // at 470, the old collapsed position, moves it to 670, so the pane stays closed. Shrinking
    // from 600 to 500 with the divider at 480 passes the new limit of 470, so it is held there.
    if ((oldHeight >= newHeight && oldDividerPosition >= collapsedNew) || oldDividerPosition >= collapsedOld) {
        const int editor = std::max(int(kMinimumEditorHeight), collapsedNew);
        m_mainSplitView->setSizes({editor, std::max(0, newHeight - t - editor)});
    }
    splitViewDidResizeSubviews(m_mainSplitView);
}

void QBQueryTabViewController::splitViewDidResizeSubviews(QBQuerySplitView*)
{
    if (!m_queryTabResultsViewController)
        return;
    m_queryTabResultsViewController->updateOverlayIfRequred();
    // State 1 stands for a collapsed pane and 0 for an open one. The overlay is hidden with the
    // collapsed pane and shown again when it opens.
    if (resultsPaneHeight() <= kCollapsedResultsHeight) {
        m_queryTabResultsViewController->setResultsDisclosureState(1);
        m_queryTabResultsViewController->hideOverlayIfRequired();
    } else {
        m_queryTabResultsViewController->setResultsDisclosureState(0);
        m_queryTabResultsViewController->showOverlayIfRequired();
    }
    m_splitFinishedDebounce->start();
}

// Runs once the sizes have been still for 200 ms, which keeps the menu update and the grids' final
// layout out of the drag itself.
void QBQueryTabViewController::splitViewFinishedResizing()
{
    if (m_serverDelegate)
        m_serverDelegate->requestMainMenuUpdate(window());
    if (m_queryTabResultsViewController)
        m_queryTabResultsViewController->resizeFinished();
    storeSplitViewPosition(m_mainSplitView);
}

void QBQueryTabViewController::storeSplitViewPosition(QBQuerySplitView*) {}

void QBQueryTabViewController::userBeganDragging(QBQuerySplitView*)
{
    // The user's own split wins over one still waiting for the tab's size.
    m_pendingEditorShare.reset();
    // The flag stays set until userFinishedDragging, so the results controller can tell a drag by
    // hand from a resize by code or window.
    if (m_queryTabResultsViewController)
        m_queryTabResultsViewController->setIsUserResizingManually(true);
}

void QBQueryTabViewController::userFinishedDragging(QBQuerySplitView*)
{
    if (m_queryTabResultsViewController)
        m_queryTabResultsViewController->setIsUserResizingManually(false);
}

void QBQueryTabViewController::horizontalRulerDraggedToPoint(QBHorizontalResizer*, const QPointF& point)
{
    if (!m_mainSplitView)
        return;
    // The point is expected in the window's coordinates and is turned into those of the split
    // view, whose top is the zero of a divider position. setDividerPosition then keeps it within
    // the limits of both panes.
    const QPoint local = m_mainSplitView->mapFrom(window(), point.toPoint());
    setDividerPosition(local.y());
}

void QBQueryTabViewController::onFilterResults(const QVariant& sender)
{
    if (m_queryTabResultsViewController)
        m_queryTabResultsViewController->onFilterResults(sender);
}

#include "moc_QBQueryTabViewController.cpp"
