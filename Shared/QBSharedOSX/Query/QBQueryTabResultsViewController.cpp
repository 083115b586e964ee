/*
 * Shows what a run returned: a strip of tabs above a stack of pages, the first with one grid for
 * each result set that has columns, the second with the messages. prepareForNewQuery() drops the
 * old grids, and updateResultDataSet() can then be called repeatedly to add grids for new sets and
 * tell the present ones about rows. A new grid may start a primary key load, whose table comes
 * from the statement, the driver or the tab's session. The grid list is guarded by
 * m_resultViewHolderLock, a run's sets by their holder's monitor. Commands go down to the grids,
 * and their reports go up to the delegate.
 */
#include "Query/QBQueryTabResultsViewController.h"

#include "Query/QBResultStacking.h"
#include "Controls/QBHorizontalResizer.h"
#include "Controls/QBQuerySplitView.h"
#include "Grid/Editing/QBResultSetEditController.h"
#include "Grid/QBResultSetViewController.h"
#include "Query/QBQueryTabResultsViewControllerDelegate.h"
#include "Query/QBQueryTabSupport.h"
#include "Query/QBResultMessagesTextView.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>
#include <MorrowCore/Autocomplete/QBAutocompleteAliasHelper.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteAliasEntry.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/SQL/MorrowQueryRangeHelper.h>
#include <MorrowCore/SQL/SQLStatementTokenizer.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBNoSQLDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Tokenizer/QBTokenizerToken.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMetaMethod>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

QBQueryTabResultsViewControllerDelegate::~QBQueryTabResultsViewControllerDelegate() = default;

namespace {

// Optional messages go only to objects that answer them.
bool sendIfAnswered(QObject* object, const char* method)
{
    // indexOfMethod() finds only what the object declares to the meta-object system, under its
    // normalized signature. Testing first keeps invokeMethod() from printing a warning for pages
    // that lack the method.
    if (!object || object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(method).constData()) < 0)
        return false;
    // invokeMethod() takes the bare name, so becomeActiveTab() is cut at the parenthesis to
    // becomeActiveTab.
    QByteArray name(method);
    name.truncate(name.indexOf('('));
    return QMetaObject::invokeMethod(object, name.constData(), Qt::DirectConnection);
}

} // namespace

QBQueryTabResultsViewController::QBQueryTabResultsViewController(QWidget* parent) : QBViewController(parent)
{
    m_splitResizeDebounce = new QTimer(this);
    m_splitResizeDebounce->setSingleShot(true);
    // Starting a running timer begins the 250 ms again, so a drag or a burst of resizes ends in
    // one onSplitViewDidResize(), a quarter of a second after the last event.
    m_splitResizeDebounce->setInterval(250);
    connect(m_splitResizeDebounce, &QTimer::timeout, this, &QBQueryTabResultsViewController::onSplitViewDidResize);
}

// The grids go first, while this object is still whole, because each has it as its delegate. A
// grid taken out of the splitter has no parent that would delete it, so the list has to.
QBQueryTabResultsViewController::~QBQueryTabResultsViewController()
{
    removeAllResultsViewHolder();
}

// The delegate is not owned. It is passed to the resizer as well, which exists only from
// loadView() until removeResizers(); a delegate set before loading reaches the resizer in
// loadView().
void QBQueryTabResultsViewController::setDelegate(QBQueryTabResultsViewControllerDelegate* delegate)
{
    m_delegate = delegate;
    if (m_resizer)
        m_resizer->setDragDelegate(delegate);
}

void QBQueryTabResultsViewController::loadView()
{
    m_hasUserSwitchTab = false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("resultsHeader"));
    // The strip keeps its height, so a collapsed pane still shows it whole.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 1, 4, 1);
    headerLayout->setSpacing(4);
    m_disclosureButton = new QToolButton(header);
    m_disclosureButton->setAutoRaise(true);
    m_disclosureButton->setArrowType(Qt::DownArrow);
    m_disclosureButton->setToolTip(tr("Hide or show the results"));
    connect(m_disclosureButton, &QToolButton::clicked, this, [this] {
        // A click flips the state like the platform's disclosure button does.
        m_disclosureState = m_disclosureState == 1 ? 0 : 1;
        onToggleResults(m_disclosureButton);
    });
    headerLayout->addWidget(m_disclosureButton);
    m_tabBar = new QTabBar(header);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setDocumentMode(true);
    headerLayout->addWidget(m_tabBar);
    headerLayout->addStretch(1);
    m_resizer = new QBHorizontalResizer(header);
    m_resizer->setCursor(Qt::SizeVerCursor);
    m_resizer->setFixedSize(16, 16);
    m_resizer->setDragDelegate(m_delegate);
    headerLayout->addWidget(m_resizer);
    layout->addWidget(header);

    m_tabView = new QStackedWidget(this);
    // Whatever the pages need, a collapsed pane leaves them no room.
    m_tabView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    layout->addWidget(m_tabView, 1);

    m_rootView = new QWidget(m_tabView);
    auto* rootLayout = new QVBoxLayout(m_rootView);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(m_rootView);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The splitter keeps a size of its own instead of the viewport's, so a stack of grids can be
    // taller than the visible area and scroll.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport is watched, not this widget, because its size also changes when a scroll bar
    // appears or goes.
    m_scrollView->viewport()->installEventFilter(this);
    m_splitView = new QBQuerySplitView(Qt::Vertical);
    m_splitView->setChildrenCollapsible(true);
    m_splitView->setHandleWidth(1);
    m_scrollView->setWidget(m_splitView);
    // QSplitter numbers a handle by the widget that follows it, so the divider between the first
    // two grids arrives as index 1 and is divider 0 for setPositionOfDividerAtIndex(). One dragged
    // to 25 is put back to 40.
    connect(m_splitView, &QSplitter::splitterMoved, this, [this](int position, int index) {
        // No divider comes closer than 40 points to the top.
        if (position < QBResultStacking::kMinimumDividerPosition && index >= 1)
            m_splitView->setPositionOfDividerAtIndex(int(QBResultStacking::kMinimumDividerPosition), index - 1);
        // While the flag is set, a move does not schedule another layout. Code that moves the
        // dividers itself can use it to keep its own moves from starting one.
        if (!m_disableSplitViewResizeTrigger)
            m_splitResizeDebounce->start();
    });
    rootLayout->addWidget(m_scrollView);
    m_scrollView->hide();
    m_tabView->addWidget(m_rootView);

    m_messageTextView = new QBResultMessagesTextView(m_tabView);
    m_messageTextView->setFont(QBFont::fixedPitchFont());
    connect(m_messageTextView, &QTextBrowser::anchorClicked, this,
            // The link is a range ("{12, 5}"), not a URL: it comes back as written.
            [this](const QUrl& url) { textViewClickedOnLink(QUrl::fromPercentEncoding(url.toEncoded())); });
    m_tabView->addWidget(m_messageTextView);

    const struct {
        QString title;
        QStyle::StandardPixmap icon;
    } tabs[] = {{QStringLiteral("Results"), QStyle::SP_FileDialogDetailedView},
                {QStringLiteral("Messages"), QStyle::SP_MessageBoxInformation}};
    for (int index = 0; index < 2; ++index) {
        const int added = m_tabBar->addTab(style()->standardIcon(tabs[index].icon), QString());
        m_tabBar->setTabToolTip(added, tabs[index].title);
        m_tabBar->setTabData(added, index);
        m_tabControllers.append(index == 0 ? m_rootView : static_cast<QWidget*>(m_messageTextView));
        // The shortcut stands for a position, not a page: once a tab has been inserted at 1,
        // Ctrl+1 opens that tab. The count is tested on activation because close() empties the
        // strip while the shortcuts live on.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + index)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, index] {
            if (index < m_tabBar->count())
                userSelectedTab(index);
        });
    }
    // tabBarClicked comes from mouse clicks only, so a tab changed by code is not recorded as the
    // user's choice. The index is -1 for a click beside the tabs.
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            userSelectedTab(index);
    });
    m_tabBar->setCurrentIndex(0);
    m_tabView->setCurrentIndex(0);
    removeAllResultViews();
}

void QBQueryTabResultsViewController::resizeEvent(QResizeEvent* event)
{
    QBViewController::resizeEvent(event);
}

bool QBQueryTabResultsViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize) {
        // The visible area changed: the grids share it anew.
        if (!m_disableSplitViewResizeTrigger)
            m_splitResizeDebounce->start();
    }
    return QBViewController::eventFilter(watched, event);
}

// ---- Runs ----

QList<QBResultSetViewController*> QBQueryTabResultsViewController::resultViewHolder() const
{
    // Callers get a copy of the list and can work with the grids without holding the lock. The
    // pointers own nothing and dangle once removeAllResultsViewHolder() has run, so a copy must
    // not be kept across that call.
    std::lock_guard lock(m_resultViewHolderLock);
    return m_resultViewHolder;
}

// Marks the grid of the run's last set, found by comparing set pointers. When the last set has no
// columns it has no grid, and nothing is marked rather than an earlier grid that was read in full.
void QBQueryTabResultsViewController::showReadFailure(const QString& error)
{
    const auto holder = m_resultSetHelper.lock();
    if (!holder)
        return;
    std::shared_ptr<QBDatabaseResultSet> last;
    {
        // Held just long enough to fetch the last set; the grids are called after its release.
        std::lock_guard monitor(holder->monitor());
        const auto sets = holder->resultSets();
        if (!sets.isEmpty())
            last = sets.last();
    }
    if (!last || last->columnNames().isEmpty())
        return;
    for (QBResultSetViewController* grid : resultViewHolder()) {
        if (grid->resultSet() == last)
            grid->setReadFailure(error);
    }
}

// Detaches the grids from the splitter without deleting them, since m_resultViewHolder still owns
// them. Each setParent(nullptr) lowers count(), which is what ends the loop.
void QBQueryTabResultsViewController::removeAllResultViews()
{
    if (!m_splitView)
        return;
    while (m_splitView->count() > 0) {
        QWidget* last = m_splitView->widget(m_splitView->count() - 1);
        last->hide();
        last->setParent(nullptr);
    }
}

// Each grid leaves the list before it is cleaned up and deleted, so the list never holds a dead
// pointer. Deleting a grid also takes it out of the splitter if it is still there.
void QBQueryTabResultsViewController::removeAllResultsViewHolder()
{
    std::lock_guard lock(m_resultViewHolderLock);
    while (!m_resultViewHolder.isEmpty()) {
        QBResultSetViewController* grid = m_resultViewHolder.takeFirst();
        grid->cleanup();
        grid->setParent(nullptr);
        delete grid;
    }
}

void QBQueryTabResultsViewController::prepareForNewQuery()
{
    loadViewIfNeeded();
    removeAllResultsViewHolder();
    // The flags have to go together with the grids. If they stayed, a set reported again would
    // count as already shown and get no grid.
    m_setFlags.clear();
    m_scrollView->show();
    m_scrollView->verticalScrollBar()->setValue(0);
    m_scrollView->horizontalScrollBar()->setValue(0);
    resetMessages();
    m_runStoppedText.clear();
    // The limit belongs to one run, so setShownRowLimit() has to be called after this method, not
    // before it.
    m_shownRowLimit = 0;
}

// The limit concerns the run's first grid only. If that grid exists it is told now; if not, the
// stored value is handed over when updateResultDataSet() creates it.
void QBQueryTabResultsViewController::setShownRowLimit(quint64 limit)
{
    m_shownRowLimit = limit;
    if (QBResultSetViewController* first = resultViewHolder().value(0))
        first->setShownRowLimit(limit);
}

QBQueryTabResultsViewController::SetFlags&
QBQueryTabResultsViewController::flagsFor(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    // A set seen for the first time gets a new entry whose weak pointer is empty. It therefore
    // differs from the set, and the test below fills the entry in. The set must not be null, as
    // null would match the empty pointer; the caller skips null sets.
    SetFlags& flags = m_setFlags[set.get()];
    // An address reused by a new set after the old one was freed starts clean.
    if (flags.set.lock() != set)
        flags = SetFlags{set, false, false};
    return flags;
}

void QBQueryTabResultsViewController::updateResultDataSet()
{
    loadViewIfNeeded();
    // Added pages are plain widgets here, so the update reaches them by method name. The list
    // holds QPointers: a page deleted elsewhere reads as null and is passed over.
    for (const QPointer<QWidget>& controller : std::as_const(m_tabControllers))
        if (controller && controller != m_rootView && controller != m_messageTextView)
            sendIfAnswered(controller, "updateResultDataSet()");

    const auto holder = m_resultSetHelper.lock();
    QList<QBResultSetViewController*> newGrids;
    if (holder) {
        const std::shared_ptr<MorrowDBC> ownerDbc = m_delegate ? m_delegate->dbc() : nullptr;
        // Number of grids before this update, used below for the key load limit. With 99 shown,
        // the new sets may still load keys; with 100, none does. A first update that brings 150
        // sets at once starts from 0, so the limit holds back none of them.
        qsizetype shown = 0;
        {
            std::lock_guard holderLock(m_resultViewHolderLock);
            shown = m_resultViewHolder.size();
        }
        std::lock_guard monitor(holder->monitor());
        for (const auto& set : holder->resultSets()) {
            // A set without columns gets no grid and no flag, so a later update looks at it again
            // and adds the grid if columns have arrived by then.
            if (!set || set->columnNames().isEmpty())
                continue;
            SetFlags& flags = flagsFor(set);
            if (flags.hasBeenAddedToUI)
                continue;
            flags.hasBeenAddedToUI = true;
            auto* grid = new QBResultSetViewController();
            grid->setDelegate(this);
            // True just for the first grid of the run: nothing shown before and nothing created in
            // this update yet.
            if (shown + newGrids.size() == 0)
                grid->setShownRowLimit(m_shownRowLimit);
            grid->setResultSet(set);
            grid->setDbc(ownerDbc ? ownerDbc->copyWithZone() : nullptr);
            std::shared_ptr<MorrowResultSetViewControllerHelper> helper =
                ownerDbc ? ownerDbc->createResultSetViewControllerHelper() : nullptr;
            if (!helper)
                QBLog(QStringLiteral("Invalid resultSetHelper (nil)"));
            grid->setResultSetHelper(helper);
            // The helper has its query, set and delegate before the key load below can start, so a
            // result finds its receiver. Without a helper the grid is still shown.
            if (helper) {
                helper->setExecutedQuery(set->executedQuery().value_or(QString()));
                helper->setResultSet(set);
                // The keys it loads reach the grid's editing, which needs them to write changes back.
                helper->setDelegate(grid->editController()->helperDelegate());
            }
            // Counted before this update's grids: a script of many sets
            // reported one by one stops starting key loads at 100 grids.
            if (set->canLoadPrimaryKeys() && shown <= 99)
                loadPrimaryKeysForResultSet(set, helper);
            newGrids.append(grid);
        }
    }

    {
        // Taken after the monitor has been released; this method does not hold the two locks at
        // the same time.
        std::lock_guard lock(m_resultViewHolderLock);
        // Rows that arrived for the grids already shown.
        for (QBResultSetViewController* grid : std::as_const(m_resultViewHolder)) {
            grid->resultSetDidReceiveRows();
            // A finished set is reported on every later update as well, so resultSetDidFinish()
            // has to bear being called repeatedly.
            if (grid->resultSet() && grid->resultSet()->finished())
                grid->resultSetDidFinish();
        }
        // An update that brought only rows stops here and leaves the sizes of the grids as they
        // are.
        if (newGrids.isEmpty())
            return;
        for (QBResultSetViewController* grid : std::as_const(newGrids)) {
            m_resultViewHolder.append(grid);
            m_splitView->addWidget(grid);
            m_splitView->setCollapsible(m_splitView->count() - 1, true);
            grid->loadViewIfNeeded();
            grid->show();
        }
    }
    if (m_splitView->count() > 0) {
        autosizeResultSetViewControllers();
        autosizeResultSetViewControllers();
        fixResultSetSizesToEnsureProper();
    }
}

// Names the single table a statement reads, or returns an empty list when its rows cannot be tied
// to one. The second select outside parentheses, as in a union, ends the search. In select * from
// (select id from t) the inner select stands at depth 1 and is not counted, so the statement goes
// on to the table lookup.
QStringList QBQueryTabResultsViewController::tablePathForKeyLoading(const QString& executedQuery,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc || executedQuery.isEmpty())
        return {};
    // The depth count relies on parentheses arriving as tokens of their own.
    SQLStatementTokenizer tokenizer(executedQuery, dbc->createPreParserOptions(), QStringLiteral("(),"));
    qint64 depth = 0;
    int selects = 0;
    tokenizer.enumerateTokensWithBlock(
        [&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
            if (!token)
                return;
            const QString text = executedQuery.mid(token->range().location, token->range().length).trimmed();
            if (depth == 0 && text.toLower() == QStringLiteral("select")) {
                if (++selects >= 2)
                    stop = true;
            } else if (text == QStringLiteral("(")) {
                ++depth;
            } else if (text == QStringLiteral(")")) {
                --depth;
            }
        },
        QBRange{0, executedQuery.size()});
    if (selects >= 2)
        return {};
    MorrowQueryRangeHelper rangeHelper(dbc);
    const auto tables = rangeHelper.getTablesFromString(executedQuery, QBRange{0, executedQuery.size()}, dbc.get());
    // Any number of tables other than one gives no path, since the keys of one table do not
    // identify rows put together from several.
    if (!tables || tables->size() != 1 || tables->first().tablePath().isEmpty())
        return {};
    QStringList path = tables->first().tablePath();
    QBAutocompleteAliasHelper aliasHelper;
    const auto aliases = aliasHelper.getTableAliasesFromString(executedQuery, QBRange{0, executedQuery.size()}, 0, dbc);
    // With exactly one alias, the table behind it replaces the path found above. A parent name of
    // sales.orders is split into sales and orders before the escaper removes a database part.
    if (aliases && aliases->size() == 1 && aliases->first()) {
        QStringList parent = aliases->first()->parentTableName().split(QLatin1Char('.'));
        if (const auto escaper = dbc->escaper())
            parent = escaper->removeDatabaseFromObjectPath(parent);
        path = parent;
    }
    return path;
}

// Works out where the set's rows came from and starts the key load for that table. A document set
// brings its own collection path. Otherwise the statement must yield a path, which is then
// replaced by the driver's source if the two agree, used as written, or resolved by the tab's
// session. If no path is found, nothing starts and primaryKeyLoadingStarted is not emitted.
void QBQueryTabResultsViewController::loadPrimaryKeysForResultSet(
    const std::shared_ptr<QBDatabaseResultSet>& resultSet,
    const std::shared_ptr<MorrowResultSetViewControllerHelper>& helper)
{
    if (!resultSet)
        return;
    if (auto document = std::dynamic_pointer_cast<QBNoSQLDatabaseResultSet>(resultSet)) {
        const QStringList path = document->collectionPath();
        if (!path.isEmpty()) {
            Q_EMIT primaryKeyLoadingStarted(path);
            if (helper)
                helper->beginLoadingPrimaryKeys(path);
        }
        return;
    }
    const std::shared_ptr<MorrowDBC> details = m_delegate ? m_delegate->dbc() : nullptr;
    const QStringList path = tablePathForKeyLoading(resultSet->executedQuery().value_or(QString()), details);
    if (path.isEmpty())
        return;
    // The driver's word on where the rows came from (MariaDB's fields name
    // their database) holds whatever the session did after the statement.
    const QStringList source = resultSet->sourceTablePath();
    const auto escaper = details ? details->escaper() : nullptr;
    const QStringList bare = path.size() == 1 && escaper ? escaper->unescapeTablePathsAsArray(path) : QStringList();
    // If the statement says Orders and the driver reports shop and orders, the names agree apart
    // from case and the driver's two-part path is used. If they differ, the driver's path is
    // ignored.
    if (source.size() == 2 && bare.size() == 1 && QBIsStringEqualCaseInsensitive(source.last(), bare.first())) {
        beginLoadingPrimaryKeys(source, helper);
        return;
    }
    // Only a path of one part needs the session to place it, and without a client UUID there is no
    // tab session to ask.
    if (path.size() != 1 || !details || details->clientUUID().isEmpty()) {
        beginLoadingPrimaryKeys(path, helper);
        return;
    }
    // A bare name means the table the tab's session found for it (its search
    // path, its current database), which need not be where the connection's
    // default points: the session names it, and the keys, and the grid's
    // changes, are that table's. The session answers after the run using it.
    const QPointer<QBQueryTabResultsViewController> self(this);
    const std::shared_ptr<MorrowDBC> copy = details->copyWithZone();
    // The lookup can wait for the session, so it runs off the main thread and uses only the
    // captured copies. The pane may be gone when the answer comes, which is why the QPointer is
    // tested on the main thread before use.
    QBDispatch::globalQueue()->async([self, copy, path, helper] {
        std::optional<QStringList> resolved;
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                resolved = client->sessionTablePath(path.first(), blockError);
            },
            QStringLiteral("QBQueryTabResultsViewController sessionTablePath"), copy, &error,
            {.clientUUID = copy->clientUUID(), .requireTabSession = true});
        // No answer or an error does not stop the load; it goes on with the bare name from the
        // statement.
        const QStringList used = resolved && error.isNull() ? *resolved : path;
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, used, helper] {
            if (self)
                self->beginLoadingPrimaryKeys(used, helper);
        });
    });
}

// Every load for a path taken from a statement ends up here, at once or after the session has
// answered. The signal is emitted even when there is no helper to do the loading.
void QBQueryTabResultsViewController::beginLoadingPrimaryKeys(
    const QStringList& path, const std::shared_ptr<MorrowResultSetViewControllerHelper>& helper)
{
    Q_EMIT primaryKeyLoadingStarted(path);
    if (helper)
        helper->beginLoadingPrimaryKeys(path);
}

// ---- Tabs ----

int QBQueryTabResultsViewController::selectedTabIndex() const
{
    return m_tabBar ? m_tabBar->currentIndex() : 0;
}

int QBQueryTabResultsViewController::numberOfTabs() const
{
    return m_tabBar ? m_tabBar->count() : 0;
}

QString QBQueryTabResultsViewController::tabToolTip(int index) const
{
    return m_tabBar ? m_tabBar->tabToolTip(index) : QString();
}

// The page is looked up in m_tabControllers, which follows the order of the tabs. The stack's own
// order differs, because added pages go to its end: a tab inserted at 1 can be the stack's page 2.
// An index out of range changes nothing.
void QBQueryTabResultsViewController::selectIndex(int index)
{
    if (index >= 0 && index < m_tabView->count())
        m_tabView->setCurrentWidget(m_tabControllers.value(index));
    if (index >= 0 && index < m_tabBar->count())
        m_tabBar->setCurrentIndex(index);
}

// Records that the user chose the tab, which selectTab() and toggleResultsMessagesTab() do not.
// The page hears becomeActiveTab() once it is already in front, if it has such a method.
void QBQueryTabResultsViewController::userSelectedTab(int index)
{
    loadViewIfNeeded();
    m_hasUserSwitchTab = true;
    selectIndex(index);
    sendIfAnswered(m_tabControllers.value(index), "becomeActiveTab()");
}

// Index 1 means the Messages tab wherever it stands; other indexes are plain positions. With a tab
// inserted after Results, Messages sits at 2 and selectTab(1) goes there. The tooltip is compared
// because the tabs have no text.
void QBQueryTabResultsViewController::selectTab(qint64 index)
{
    loadViewIfNeeded();
    int target = int(index);
    if (index == 1) {
        target = 1;
        for (int i = 0; i < m_tabBar->count(); ++i) {
            if (m_tabBar->tabToolTip(i) == QStringLiteral("Messages")) {
                target = i;
                break;
            }
        }
    }
    selectIndex(target);
}

void QBQueryTabResultsViewController::toggleResultsMessagesTab()
{
    loadViewIfNeeded();
    const int count = m_tabBar->count();
    if (count <= 1)
        return;
    // Steps to the next tab and wraps round: of three tabs, 2 leads to 0.
    selectIndex((m_tabBar->currentIndex() + 1) % count);
}

void QBQueryTabResultsViewController::addResultTabViewController(QWidget* controller, const QString& title,
                                                                 const QIcon& icon, int afterIndex)
{
    loadViewIfNeeded();
    const int remembered = m_tabBar->currentIndex();
    // An afterIndex of 0 puts the tab at 1, just after Results; one past the end is cut back to
    // the end. The page list and the tab bar use the same position and have to stay in step.
    const int position = std::min(afterIndex + 1, int(m_tabControllers.size()));
    m_tabView->addWidget(controller);
    m_tabControllers.insert(position, controller);
    // Inserting a tab can shift the current index and make the bar emit currentChanged. The
    // blocker lasts until the method returns, so listeners see neither that nor the restored
    // index.
    const QSignalBlocker blocker(m_tabBar);
    const int inserted = m_tabBar->insertTab(position, icon, QString());
    m_tabBar->setTabToolTip(inserted, title);
    m_tabBar->setTabData(inserted, afterIndex + m_tabBar->count() - 1);
    // The index is restored, not the tab.
    selectIndex(remembered);
}

void QBQueryTabResultsViewController::removeResultTabViewController(QWidget* controller)
{
    loadViewIfNeeded();
    const qsizetype index = m_tabControllers.indexOf(controller);
    // A null argument is turned away even if it was found, since it would match the entry of a
    // page that has been deleted elsewhere.
    if (index < 0 || !controller)
        return;
    int remembered = m_tabBar->currentIndex();
    m_tabControllers.removeAt(index);
    // The stack lets go of the page without deleting it.
    m_tabView->removeWidget(controller);
    const QSignalBlocker blocker(m_tabBar);
    if (index < m_tabBar->count())
        m_tabBar->removeTab(int(index));
    // With three tabs and the last one selected, removing one leaves 2 remembered for two pages,
    // so the selection falls back to Results.
    if (remembered >= m_tabControllers.size())
        remembered = 0;
    selectIndex(remembered);
}

// ---- Disclosure ----

void QBQueryTabResultsViewController::setResultsDisclosureState(int state)
{
    // Stores and draws the state but does not tell the delegate, so it can be used to mirror a
    // collapse that has already happened. State 1 is collapsed, 0 expanded.
    m_disclosureState = state;
    if (m_disclosureButton)
        m_disclosureButton->setArrowType(state == 1 ? Qt::RightArrow : Qt::DownArrow);
}

// Collapses or expands to match the state. The button's click handler has flipped the state before
// it calls here with the button as sender; a null sender means nobody has, so it is flipped here.
// Flipping in both places would leave a click without effect.
void QBQueryTabResultsViewController::onToggleResults(QObject* sender)
{
    if (!sender)
        m_disclosureState = m_disclosureState == 1 ? 0 : 1;
    setResultsDisclosureState(m_disclosureState);
    if (m_disclosureState == 1) {
        QBLog(QStringLiteral("onToggleResults: collapseResults"));
        if (m_delegate)
            m_delegate->collapseResults();
    } else {
        QBLog(QStringLiteral("onToggleResults: expandResults"));
        if (m_delegate)
            m_delegate->expandResults();
    }
}

// The view is loaded first, or a later loadView() would create both controls again. The pointers
// are cleared because other methods test them before use.
void QBQueryTabResultsViewController::removeResizers()
{
    loadViewIfNeeded();
    delete m_disclosureButton;
    m_disclosureButton = nullptr;
    delete m_resizer;
    m_resizer = nullptr;
}

// ---- Forwarded commands ----

void QBQueryTabResultsViewController::onFilterResults(const QVariant& sender)
{
    const auto holder = m_resultSetHelper.lock();
    // Beeps when the run is gone or has returned nothing, since there is no grid to filter.
    if (!holder || holder->totalResultCount() == 0) {
        QApplication::beep();
        return;
    }
    if (areResultsVisible()) {
        std::lock_guard lock(m_resultViewHolderLock);
        for (QBResultSetViewController* grid : std::as_const(m_resultViewHolder)) {
            // The filter opens in the first grid that has rows; empty ones before it are passed
            // over.
            if (grid->resultSet() && grid->resultSet()->numberOfRows() > 0) {
                grid->resultTableViewToggleFilter(nullptr);
                break;
            }
        }
        return;
    }
    // The results are hidden, so the pane is toggled and the request repeated a second later,
    // going through the same checks again.
    onToggleResults(nullptr);
    QPointer<QBQueryTabResultsViewController> self(this);
    QTimer::singleShot(1000, this, [self, sender] {
        if (self)
            self->onFilterResults(sender);
    });
}

// This and the exports below act on the first grid alone. value(0) gives null for an empty list,
// in which case nothing happens.
void QBQueryTabResultsViewController::onCopySelectedResultsWithHeadersAsCSV(const QVariant& sender)
{
    if (QBResultSetViewController* first = resultViewHolder().value(0))
        first->onCopySelectedResultsWithHeadersAsCSV(sender);
}

void QBQueryTabResultsViewController::onExportCSV(const QVariant& sender)
{
    if (QBResultSetViewController* first = resultViewHolder().value(0))
        first->onExportCSV(sender);
}

void QBQueryTabResultsViewController::onExportJson(const QVariant& sender)
{
    if (QBResultSetViewController* first = resultViewHolder().value(0))
        first->onExportJson(sender);
}

void QBQueryTabResultsViewController::onExportXML(const QVariant& sender)
{
    if (QBResultSetViewController* first = resultViewHolder().value(0))
        first->onExportXML(sender);
}

// ---- Grid delegate ----

void QBQueryTabResultsViewController::resultSetViewControllerDisplayLabel(QBResultSetViewController*,
                                                                          const QString& label)
{
    if (m_delegate)
        m_delegate->queryTabResultsViewControllerDisplayLabel(this, label);
}

void QBQueryTabResultsViewController::resultSetViewControllerRequestsNewTab(
    QBResultSetViewController*, const std::shared_ptr<MorrowQueryLoader>& loader, bool executeOnQueryLoaded,
    const QString& tabTitle)
{
    if (m_delegate)
        m_delegate->queryTabResultsViewControllerRequestsNewTab(this, loader, executeOnQueryLoaded, tabTitle);
}

bool QBQueryTabResultsViewController::resultSetViewControllerHandleCustomSort(
    QBResultSetViewController* grid, const QList<QBSortDescriptor>& sortDescriptors)
{
    // Without a delegate the answer is false, which tells the grid that its sort was not taken
    // over.
    return m_delegate && m_delegate->queryTabResultsViewControllerHandlesCustomQuerySort(this, grid, sortDescriptors);
}

void QBQueryTabResultsViewController::resultSetViewControllerRowsChanged(QBResultSetViewController*)
{
    if (m_delegate)
        m_delegate->queryTabResultsViewControllerRowsChanged(this);
}

void QBQueryTabResultsViewController::resultSetViewControllerAppliedFilter(
    QBResultSetViewController*, const std::shared_ptr<QBFilterTableViewFilterModel>&)
{
}

// Lets go of the run, the messages and the delegate, but not of the grids, which remain until
// removeAllResultsViewHolder() runs. What they report afterwards is dropped, as the forwarding
// methods test the delegate. Later calls return at once.
void QBQueryTabResultsViewController::close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Drops a layout that is still waiting for its 250 ms.
    m_splitResizeDebounce->stop();
    m_messages = QBStyledText();
    m_renderedLength = 0;
    if (m_messageTextView)
        m_messageTextView->clear();
    if (m_resizer)
        m_resizer->setDragDelegate(nullptr);
    if (m_tabBar) {
        m_tabBar->disconnect(this);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
    }
    m_resultSetHelper.reset();
    m_delegate = nullptr;
    m_setFlags.clear();
}

#include "moc_QBQueryTabResultsViewController.cpp"
