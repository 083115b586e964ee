/*
 * Builds a document tab, with its connection button, filter form, result panes and record count,
 * and runs the form's filter. Execution checks the connection, collection and form, makes a fresh
 * result holder, gives it to the panes and hands the work to QBNoSQLRun. Counts and the outcome
 * come back through callbacks that first compare their holder with the tab's, so an older run
 * cannot change a newer one's display. The chosen collection path is kept apart from the form and
 * joined to its filter at the start of a run. The tab's state is saved for recovery when a run
 * starts, the choice changes or the application quits.
 */
#include "QBNoSQLTabViewController.h"

#include "Query/QBQueryStatusTexts.h"
#include "Controls/QBSharedImages.h"
#include "Dialogs/QBDialogProvider.h"
#include "Tabs/TabRecoveryFiles.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabProtocol.h"
#include "NoSQL/NoSQLFilterView.h"
#include "NoSQL/NoSQLFilterViewModel.h"
#include "Query/QBNoSQLJsonResultsViewController.h"
#include "Query/QBNoSQLRun.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabSupport.h"
#include "Query/QBStepTrace.h"
#include "Tree/QBDatabaseTreeViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCCollection.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNoSQLClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Rating/MorrowRateHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBDispatchGroup.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QApplication>
#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

QBNoSQLTabViewControllerDelegate::~QBNoSQLTabViewControllerDelegate() = default;

namespace {

// Tells by class, not by a protocol value, whether the details belong to a connection with
// collections. The picker uses it as its filter and the lookup by connection id as its test.
bool isNoSQLCollectionDBC(const MorrowDBC& dbc)
{
    return dynamic_cast<const MorrowDBCCollection*>(&dbc) != nullptr;
}

} // namespace

QBNoSQLTabViewController::QBNoSQLTabViewController(QWidget* parent)
    : TabViewController(parent)
    , m_runState(std::make_shared<QBNoSQLRunState>())
{
    // The form as it is at the end, for the next start.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Saving must come before the flag is set, since saveTabState does nothing once the
        // application is terminating.
        saveTabState();
        m_applicationIsTerminating = true;
    });
}

QBNoSQLTabViewController::~QBNoSQLTabViewController()
{
    // A run under way holds the holder too, so letting go of it here would not end the run; it has
    // to be told to stop.
    if (m_resultSetHelper)
        m_resultSetHelper->cancel();
}

void QBNoSQLTabViewController::cleanup()
{
    if (m_resultSetHelper)
        m_resultSetHelper->cancel();
    // A tab closed by the user loses its recovery file. During a quit the file stays, as the next
    // start restores the tab from it.
    if (!m_applicationIsTerminating)
        QFile::remove(TabRecoveryFiles::tabRecoveryPath(tabIdentifier()));
}

QString QBNoSQLTabViewController::tabKind()
{
    return QStringLiteral("NoSQL");
}

// The form's five texts are added once the view is loaded; before that their keys are left out.
// Skip and limit are kept as the text typed, not as numbers, so an unfinished entry survives a
// restart.
QJsonObject QBNoSQLTabViewController::tabState() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    QJsonObject state{{QStringLiteral("tabKind"), tabKind()},
                      {QStringLiteral("tabName"), tabModel() ? tabModel()->title() : QString()},
                      {QStringLiteral("connectionId"), details ? details->connectionId() : QString()},
                      {QStringLiteral("databaseName"), details ? details->database() : QString()},
                      {QStringLiteral("collectionPath"), QJsonArray::fromStringList(m_tempFilter.collectionPath())}};
    if (const NoSQLFilterViewModel* form = m_filterViewController ? m_filterViewController->model() : nullptr) {
        state.insert(QStringLiteral("filter"), form->filter());
        state.insert(QStringLiteral("projection"), form->projection());
        state.insert(QStringLiteral("sort"), form->sort());
        state.insert(QStringLiteral("skip"), form->skip());
        state.insert(QStringLiteral("limit"), form->limit());
    }
    return state;
}

void QBNoSQLTabViewController::saveTabState()
{
    // A tab that is not inside a window has nothing to restore into.
    if (m_applicationIsTerminating || isWindow())
        return;
    TabRecoveryFiles::writePrivateFile(TabRecoveryFiles::tabRecoveryPath(tabIdentifier()),
                                           QJsonDocument(tabState()).toJson(QJsonDocument::Compact));
}

// Loads the view first, because the form's model comes from it. A key that is absent or not a
// string gives an empty text, so a state saved without a form clears the fields. The connection,
// database and collection path in the state are not read here.
void QBNoSQLTabViewController::restoreForm(const QJsonObject& state)
{
    loadViewIfNeeded();
    NoSQLFilterViewModel* form = m_filterViewController ? m_filterViewController->model() : nullptr;
    if (!form)
        return;
    form->setFilter(state.value(QStringLiteral("filter")).toString());
    form->setProjection(state.value(QStringLiteral("projection")).toString());
    form->setSort(state.value(QStringLiteral("sort")).toString());
    form->setSkip(state.value(QStringLiteral("skip")).toString());
    form->setLimit(state.value(QStringLiteral("limit")).toString());
}

void QBNoSQLTabViewController::setServerDelegate(QObject* delegate)
{
    m_serverDelegateObject = delegate;
    m_serverDelegate = dynamic_cast<QBNoSQLTabViewControllerDelegate*>(delegate);
    // The window's document may go first: the tab then asks no one.
    if (auto* held = m_serverDelegate)
        connect(delegate, &QObject::destroyed, this, [this, held] {
            if (m_serverDelegate == held)
                m_serverDelegate = nullptr;
        });
}

// A plain interface pointer has no destroyed signal to follow, so the caller must keep the
// delegate alive for as long as it is set here.
void QBNoSQLTabViewController::setServerDelegate(QBNoSQLTabViewControllerDelegate* delegate)
{
    m_serverDelegateObject = nullptr;
    m_serverDelegate = delegate;
}

// Stacks the top bar, the filter form, the results area and the footer, with the results area
// taking the spare height. Methods that can run earlier test for their widgets or call
// loadViewIfNeeded first.
void QBNoSQLTabViewController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* topBar = new QFrame(this);
    topBar->setObjectName(QStringLiteral("noSQLTopBar"));
    topBar->setFixedHeight(32);
    topBar->setAutoFillBackground(true);
    auto* barLayout = new QHBoxLayout(topBar);
    barLayout->setContentsMargins(10, 0, 10, 0);
    m_serverAndDatabasePopupButton = new QPushButton(QStringLiteral("Server/Database"), topBar);
    m_serverAndDatabasePopupButton->setObjectName(QStringLiteral("serverAndDatabasePopupButton"));
    m_serverAndDatabasePopupButton->setFlat(true);
    m_serverAndDatabasePopupButton->setMinimumWidth(15);
    // With the direction reversed, the pulldown icon stands to the right of the title.
    m_serverAndDatabasePopupButton->setLayoutDirection(Qt::RightToLeft);
    const QPixmap pulldown = QBSharedImages::imageNamed(QStringLiteral("Pulldown"));
    if (!pulldown.isNull())
        m_serverAndDatabasePopupButton->setIcon(QIcon(pulldown));
    connect(m_serverAndDatabasePopupButton, &QPushButton::clicked, this, [this] { showServerDatabaseSelector(); });
    barLayout->addWidget(m_serverAndDatabasePopupButton, 0, Qt::AlignVCenter);
    barLayout->addStretch(1);
    m_executeButton = new QPushButton(QStringLiteral("Execute"), topBar);
    m_executeButton->setObjectName(QStringLiteral("executeButton"));
    m_executeButton->setFixedWidth(130);
    connect(m_executeButton, &QPushButton::clicked, this, [this] { onExecute(QVariant()); });
    barLayout->addWidget(m_executeButton, 0, Qt::AlignVCenter);
    // Titled as after every run ("Run"), also in a tab restored at start.
    updateExecuteButtonTitle();
    layout->addWidget(topBar);

    m_filterViewController = new QBNoSQLFilterViewController(this);
    m_filterViewController->setDelegate(this, this);
    m_filterViewController->setFixedHeight(m_filterViewController->requiredHeightForView());
    layout->addWidget(m_filterViewController);
    // Return runs; during a run it leaves the run alone (the button cancels).
    connect(m_filterViewController->filterView(), &NoSQLFilterView::runRequested, this, [this] {
        if (!isRunning())
            onExecute(QVariant());
    });

    m_queryTabResultsViewController = new QBQueryTabResultsViewController(this);
    m_queryTabResultsViewController->setDelegate(this);
    m_queryTabResultsViewController->loadViewIfNeeded();
    m_queryTabResultsViewController->removeResizers();
    layout->addWidget(m_queryTabResultsViewController, 1);
    m_jsonResultsViewController = new QBNoSQLJsonResultsViewController();
    // A template image takes the colour of the tab bar's text.
    QPixmap image = QBSharedImages::imageNamed(QStringLiteral("QueryResultsJSON"));
    if (!image.isNull()) {
        QPainter painter(&image);
        // SourceIn keeps the image's alpha and replaces its colour, so filling the whole rectangle
        // tints just the drawn shape.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), m_queryTabResultsViewController->palette().color(QPalette::WindowText));
    }
    m_queryTabResultsViewController->addResultTabViewController(m_jsonResultsViewController,
                                                                QStringLiteral("Results (JSON)"), QIcon(image), 0);

    auto* footer = new QWidget(this);
    footer->setFixedHeight(32);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 7, 0, 8);
    footerLayout->setSpacing(6);
    footerLayout->addStretch(1);
    m_recordCountWarningIcon = new QLabel(footer);
    m_recordCountWarningIcon->setObjectName(QStringLiteral("recordCountWarningIcon"));
    const QPixmap warningImage = QBSharedImages::imageNamed(QStringLiteral("QueryTabWarning"));
    m_recordCountWarningIcon->setPixmap(
        warningImage.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(10, 10)
                              : warningImage.scaled(10, 10, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_recordCountWarningIcon->hide();
    footerLayout->addWidget(m_recordCountWarningIcon);
    m_recordCountTextField = new QLabel(QStringLiteral("0 records"), footer);
    m_recordCountTextField->setObjectName(QStringLiteral("recordCountTextField"));
    m_recordCountTextField->setAlignment(Qt::AlignCenter);
    m_recordCountTextField->setFixedHeight(17);
    m_recordCountTextField->setTextInteractionFlags(Qt::NoTextInteraction);
    footerLayout->addWidget(m_recordCountTextField);
    footerLayout->addStretch(1);
    layout->addWidget(footer);

    // Details or a collection set before the button existed could not be shown then, so the title
    // is made now.
    updateServerDatabaseDisplay();
}

void QBNoSQLTabViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    TabViewController::setDbc(dbc);
    updateServerDatabaseDisplay();
}

void QBNoSQLTabViewController::setFilter(const QBNoSQLFilter& filter, bool execute)
{
    // Of this filter, a run takes the collection path; the filter, projection, sort, skip and
    // limit come from the form.
    m_tempFilter = filter;
    updateServerDatabaseDisplay();
    saveTabState();
    if (execute) {
        loadViewIfNeeded();
        // Goes the same way as a click on the button, so with a run under way it cancels that run
        // instead of starting another.
        onExecute(QVariant());
    }
}

// The last part of the path names the collection: a path of "shop", "orders" gives "orders". An
// empty path means that none is chosen.
QString QBNoSQLTabViewController::selectedCollection() const
{
    return m_tempFilter.collectionPath().isEmpty() ? QString() : m_tempFilter.collectionPath().last();
}

// Details with the alias "Prod", the database "shop" and the collection "orders" give "Prod - shop
// (orders)". Without an alias the host stands in its place.
QString QBNoSQLTabViewController::serverDatabaseDisplay() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QStringLiteral("Not connected");
    // Both texts go in with a single arg call, so a "%2" inside an alias is not taken for a
    // placeholder.
    const QString server = QStringLiteral("%1 - %2").arg(
        details->alias().isEmpty() ? details->host() : details->alias(),
        details->database().isEmpty() ? QStringLiteral("No database selected") : details->database());
    if (!selectedCollection().isEmpty())
        return QStringLiteral("%1 (%2)").arg(server, selectedCollection());
    return QStringLiteral("%1 (No collection selected)").arg(server);
}

void QBNoSQLTabViewController::updateServerDatabaseDisplay()
{
    if (!m_serverAndDatabasePopupButton)
        return;
    m_serverAndDatabasePopupButton->setText(serverDatabaseDisplay());
    m_serverAndDatabasePopupButton->adjustSize();
}

bool QBNoSQLTabViewController::hasResults() const
{
    return m_resultSetHelper && m_resultSetHelper->hasResults();
}

bool QBNoSQLTabViewController::isCancelling() const
{
    return m_runState->cancelDispatchGroup->isBusy();
}

QString QBNoSQLTabViewController::recordCountText() const
{
    return m_recordCountTextField ? m_recordCountTextField->text() : QString();
}

void QBNoSQLTabViewController::setRecordCountText(const QString& text, bool warning)
{
    // The flag is kept even when no view is loaded, while the label, the icon and the signal need
    // the footer to exist.
    m_recordCountWarning = warning;
    if (!m_recordCountTextField)
        return;
    m_recordCountWarningIcon->setVisible(warning);
    m_recordCountTextField->setText(text);
    Q_EMIT recordCountTextChanged(text);
}

void QBNoSQLTabViewController::updateExecuteButtonTitle()
{
    if (!m_executeButton)
        return;
    // A cancel is tested first because the run still counts as running until the cancel has
    // finished; the other order would show "Cancel" throughout.
    if (isCancelling())
        m_executeButton->setText(QStringLiteral("Cancelling"));
    else if (isRunning())
        m_executeButton->setText(QStringLiteral("Cancel"));
    else
        m_executeButton->setText(QStringLiteral("Run"));
}

void QBNoSQLTabViewController::showAlert(const QString& message, const QString& informative, bool critical)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {QStringLiteral("OK")};
    if (critical)
        alert.style = QBAlert::Style::Critical;
    QBDialogProvider::shared().beginAlert(window(), alert, [](int) {});
}

// Starts a run, or cancels the one under way. The checks go from connection to collection to form,
// and nothing of the old results is touched until they have passed, so a refused run leaves the
// last results on show.
void QBNoSQLTabViewController::onExecute(const QVariant&)
{
    QBStepTrace trace("QBNoSQLTabViewController", "onExecute:", 1);
    loadViewIfNeeded();
    if (!dbc()) {
        showAlert(QStringLiteral("No connection selected"),
                  QStringLiteral("In order to execute a filter, you must first select a connection."), false);
        return;
    }
    // The button is disabled from the start of a cancel until the run's last refresh. Calls that
    // do not come from the button are held off by the same test.
    if (!m_executeButton->isEnabled()) {
        QBLog(QStringLiteral("onExecute - !executeButton.enabled. Not doing anything."));
        return;
    }
    if (isRunning()) {
        cancelExecution(QVariant());
        return;
    }
    // A run without a collection finds nothing: say so, and offer the choice.
    if (selectedCollection().isEmpty()) {
        showAlert(QStringLiteral("No collection selected"),
                  QStringLiteral("In order to execute a filter, you must first select a collection with the button at "
                                 "the top left of the tab."),
                  false);
        // The alert is only begun, not waited for, so the selector opens straight after it.
        showServerDatabaseSelector();
        return;
    }
    QBError validationError;
    if (!m_filterViewController->validate(&validationError)) {
        // The form's own errors carry a title and an explanation in their user info. Errors of
        // another domain have just their description to show.
        if (validationError.domain() == QBNoSQLFilterViewController::filterErrorDomain())
            showAlert(validationError.userInfo().value(QBNoSQLFilterViewController::messageTextKey()).toString(),
                      validationError.userInfo().value(QBNoSQLFilterViewController::informativeTextKey()).toString(),
                      true);
        else
            showAlert(validationError.localizedDescription(), QString(), true);
        return;
    }

    // Saved at the point where the form has passed its checks, so a restart brings back the filter
    // that was last run.
    saveTabState();
    m_serverAndDatabasePopupButton->setEnabled(false);
    // Set before the title is updated, which reads it: the button then says "Cancel".
    m_runState->isRunning = true;
    if (m_serverDelegate)
        m_serverDelegate->noSQLTabModifyExecuteMenuString(this, QStringLiteral("Cancel query"));
    updateExecuteButtonTitle();
    if (delegate() && tabModel())
        delegate()->tabStartedProcess(tabModel());
    setRecordCountText(QString(), false);
    m_queryTabResultsViewController->removeAllResultViews();
    m_queryTabResultsViewController->prepareForNewQuery();
    if (m_resultSetHelper) {
        QBLog(QStringLiteral("QueryTabViewController is going to dealloc resultSet."));
        // Freeing a large result's rows never costs the main thread.
        std::shared_ptr<QBDatabaseResultSetHelper> old = std::move(m_resultSetHelper);
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Background)->async([old]() mutable { old.reset(); });
    }
    // Besides holding the documents, the new holder marks the run: callbacks compare it with the
    // tab's current one to tell whether they are still wanted.
    m_resultSetHelper = std::make_shared<QBDatabaseResultSetHelper>();
    m_resultSetHelper->startQueryTimer();
    m_queryTabResultsViewController->setResultSetHelper(m_resultSetHelper);
    m_jsonResultsViewController->setResultSetHelper(m_resultSetHelper);
    // Back to zero, so the first count above zero refreshes the grid even when the last run ended
    // with the same number of documents.
    m_runState->lastResultSetCount = 0;
    // Until the new run has its client, a cancel must not find the previous run's client here.
    m_runState->setCurrentClient(nullptr);
    const bool expanding = !m_queryTabResultsViewController->areResultsVisible();

    QBNoSQLRun::Request request;
    request.state = m_runState;
    request.tabDbc = dbc();
    request.filter = m_filterViewController->getFilter();
    // The form knows nothing of the tab's chosen collection, so the path is put in here. Without
    // this step the run would use whatever path the form's filter carries.
    request.filter.setCollectionPath(m_tempFilter.collectionPath());
    request.holder = m_resultSetHelper;
    request.reports.rowsCounted = recordCountReport(m_resultSetHelper);
    // The callbacks hold the tab weakly, as a run may outlast it. The shared state and the holder
    // are held strongly and stay valid until the run lets go of them.
    const QPointer<QBNoSQLTabViewController> tab(this);
    request.reports.messagesChanged = [tab] {
        if (tab && tab->m_queryTabResultsViewController)
            tab->m_queryTabResultsViewController->updateQueryResultMessage(false);
    };
    QBNoSQLRun::start(request, [tab, holder = m_resultSetHelper, expanding](const QBNoSQLRun::Outcome& outcome) {
        // An outcome for an earlier holder is dropped whole, so it cannot mark the present run as
        // finished.
        if (!tab || tab->m_resultSetHelper != holder)
            return;
        tab->queryExecutionFinished(outcome.error, outcome.dbc);
        // The last refresh waits for a later turn of the event loop, 300 ms on when the results
        // area was hidden at the start. The tab may be closed or run again in that time, so both
        // are tested once more.
        QTimer::singleShot(expanding ? 300 : 0, tab.data(), [tab, holder] {
            if (!tab || tab->m_resultSetHelper != holder)
                return;
            tab->m_queryTabResultsViewController->updateResultDataSet();
            tab->m_queryTabResultsViewController->updateQueryResultMessage(true);
            // Undoes the disabling done by cancelExecution. The button comes back here, at the end
            // of the run, and not when the cancel itself returns.
            tab->m_executeButton->setEnabled(true);
            Q_EMIT tab->queryExecutionDidFinish();
        });
    });
}

// Asks for a count outside the run's own reports. It shares their semaphore, so it is dropped
// while another count is under way.
void QBNoSQLTabViewController::updateResults()
{
    QBNoSQLRun::countRows(m_runState, m_resultSetHelper, recordCountReport(m_resultSetHelper));
}

std::function<void(quint64 rows, double seconds)>
QBNoSQLTabViewController::recordCountReport(const std::shared_ptr<QBDatabaseResultSetHelper>& holder)
{
    const QPointer<QBNoSQLTabViewController> tab(this);
    return [tab, holder](quint64 rows, double seconds) {
        // Counts of an earlier run's holder are not this run's.
        if (!tab || tab->m_resultSetHelper != holder)
            return;
        const std::shared_ptr<QBNoSQLRunState>& state = tab->m_runState;
        // A count may arrive after the run has finished. It must not write the running text over
        // the finished one, yet it may still refresh the grid below.
        if (state->isRunning.load())
            tab->setRecordCountText(QBQueryStatusTexts::runningStatusText(1, 1, rows, seconds), false);
        // The grid is refreshed when the number has changed, not for each report: counts of 0, 50,
        // 50 and 120 after a start refresh it twice.
        if (rows != state->lastResultSetCount.load()) {
            state->lastResultSetCount = rows;
            ++tab->m_gridRefreshCount;
            tab->m_queryTabResultsViewController->updateResultDataSet();
        }
    };
}

// Brings the tab from running to idle, on the main thread. The grids are left to the delayed
// refresh that onExecute sets up after this call.
void QBNoSQLTabViewController::queryExecutionFinished(const QBError& error, const std::shared_ptr<MorrowDBC>& ranDbc)
{
    const bool failed = !error.isNull();
    if (delegate() && tabModel()) {
        delegate()->tabFinishedProcess(tabModel());
        if (failed)
            delegate()->tabSetWarning(tabModel(), error.localizedDescription());
    }
    const quint64 rows = m_resultSetHelper ? m_resultSetHelper->totalResultCount() : 0;
    setRecordCountText(
        QBQueryStatusTexts::finishedStatusText(1, failed, rows, m_runState->secondsSinceStart()), failed);
    const bool holderHasResults = hasResults();
    // Without results tab 1 is shown, whatever the user had picked. With results tab 0 is shown,
    // unless the user has switched tabs, in which case the choice is left alone.
    if (!holderHasResults)
        m_queryTabResultsViewController->selectTab(1);
    else if (!m_queryTabResultsViewController->hasUserSwitchTab())
        m_queryTabResultsViewController->selectTab(0);
    // Cleared before the title is updated, or the button would go on offering "Cancel".
    m_runState->isRunning = false;
    updateExecuteButtonTitle();
    if (m_serverDelegate)
        m_serverDelegate->noSQLTabModifyExecuteMenuString(this, QStringLiteral("Run query"));
    m_serverAndDatabasePopupButton->setEnabled(true);
    // What the client learnt about the connection during the run is kept.
    if (ranDbc)
        setDbc(ranDbc);
    if (const std::shared_ptr<MorrowDBC> ran = dbc())
        MorrowRateHelper::queryRunFinished(*ran);
    // Qt draws attention to the window only when it is not the active one.
    if (QWidget* w = window())
        QApplication::alert(w);
}

// Stops the run from two sides: the holder is cancelled here at once, and the client is cancelled
// in the background, so a slow server does not block the window.
void QBNoSQLTabViewController::cancelExecution(const QVariant&)
{
    if (isCancelling()) {
        QBLog(QStringLiteral("Already cancelling. Not doing anything."));
        return;
    }
    // Entering makes isCancelling true, which the title below depends on and which turns away a
    // second cancel. The matching leave is in the callback.
    m_runState->cancelDispatchGroup->enter();
    QBLog(QStringLiteral("Cancelling current query (0x%1) (started).").arg(quintptr(this), 0, 16));
    updateExecuteButtonTitle();
    m_executeButton->setEnabled(false);
    if (m_resultSetHelper)
        m_resultSetHelper->cancel();
    const QPointer<QBNoSQLTabViewController> tab(this);
    // Held by itself, so that the group is left even when the tab has gone before the client's
    // cancel returns.
    const std::shared_ptr<QBNoSQLRunState> state = m_runState;
    QBQueryTabSupport::cancelClientInBackground(state->currentClient(), [tab, state] {
        state->cancelDispatchGroup->leave();
        if (!tab)
            return;
        if (tab->m_serverDelegate)
            tab->m_serverDelegate->noSQLTabModifyExecuteMenuString(tab, QStringLiteral("Run query"));
        tab->m_serverAndDatabasePopupButton->setEnabled(true);
        // With the group left and the running flag cleared, in that order or the other, the title
        // goes back to "Run". The button stays disabled until the run reports its end.
        state->isRunning = false;
        tab->updateExecuteButtonTitle();
        Q_EMIT tab->cancellationDidFinish();
    });
}

void QBNoSQLTabViewController::showServerDatabaseSelector()
{
    loadViewIfNeeded();
    // A selector still open is closed first, so that the pointer kept below refers to the one on
    // screen. The popup deletes itself on closing and takes its child picker along.
    if (m_serverDatabasePopover)
        m_serverDatabasePopover->close();
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picker = new QBServerDatabaseCollectionPickerViewController(isNoSQLCollectionDBC, popover);
    m_picker->setDelegate(this);
    // The picker opens on the present choice; empty texts stand for a part not chosen yet.
    m_picker->setSelectedDBCId(dbc() ? dbc()->connectionId() : QString());
    m_picker->setSelectedDatabaseName(dbc() ? dbc()->database() : QString());
    m_picker->setSelectedCollectionName(selectedCollection());
    layout->addWidget(m_picker);
    m_serverDatabasePopover = popover;
    popover->adjustSize();
    // The popup's top left corner goes to the button's bottom left: with a button 24 high, the
    // point (0, 24) mapped to the screen.
    popover->move(m_serverAndDatabasePopupButton->mapToGlobal(QPoint(0, m_serverAndDatabasePopupButton->height())));
    popover->show();
}

QList<std::shared_ptr<MorrowDBC>> QBNoSQLTabViewController::allRootConnections(const QBDBCProtocolTest& protocol)
{
    QList<std::shared_ptr<MorrowDBC>> connections;
    if (!m_serverDelegate)
        return connections;
    for (const std::shared_ptr<MorrowDBC>& connection : m_serverDelegate->allRootConnections()) {
        // An empty protocol test lets through the connections that are not null.
        if (connection && (!protocol || protocol(*connection)))
            connections.append(connection);
    }
    return connections;
}

QStringList QBNoSQLTabViewController::databasesForDBC(const std::shared_ptr<MorrowDBC>& details)
{
    if (!details || !m_serverDelegate)
        return {};
    // The database is cleared on a copy, so the list is asked for the server as a whole and the
    // caller's details keep their database.
    const std::shared_ptr<MorrowDBC> copy = details->copyWithZone();
    copy->setDatabase(QString());
    QStringList names = m_serverDelegate->databasesForConnectionDetails(copy);
    QCollator collator;
    // Ignoring case puts "archive" before "Billing", where a plain comparison would list capitals
    // first.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

QBServerDatabaseCollectionPickerViewControllerDelegate::CollectionsLoader
QBNoSQLTabViewController::collectionsLoaderForDBC(const std::shared_ptr<MorrowDBC>& details)
{
    // Captures the details and not the tab, so the loader can still be called after the tab has
    // closed.
    return [details] { return collectionsForDBC(details); };
}

// The pool call returns after its block is done, so the caller waits for the server. A failure, or
// a client that is not a document client, gives an empty list.
std::optional<QStringList> QBNoSQLTabViewController::collectionsForDBC(const std::shared_ptr<MorrowDBC>& details)
{
    QBLog(QStringLiteral("collectionsForDBC:"));
    QStringList collections;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (auto* documents = dynamic_cast<MorrowNoSQLClient*>(client.get()))
                collections = documents->listCollections(blockError).value_or(QStringList());
        },
        QStringLiteral("collectionsForDBC"), details, &error);
    return error.isNull() ? collections : QStringList();
}

std::shared_ptr<MorrowDBC> QBNoSQLTabViewController::dbcForConnectionId(const QString& connectionId) const
{
    if (connectionId.isEmpty() || !m_serverDelegate)
        return nullptr;
    // The first open connection of the id wins.
    for (const std::shared_ptr<MorrowDBC>& connection : m_serverDelegate->allRootConnections()) {
        if (connection && isNoSQLCollectionDBC(*connection) && connection->connectionId() == connectionId)
            return connection;
    }
    return nullptr;
}

// Reads the path by position as connection id, database and collection. "c1", "shop", "orders"
// chooses all three, while "c1" alone leaves the database and the collection empty. An empty path
// leaves the tab without a connection.
void QBNoSQLTabViewController::changeServerByConnectionPath(const QStringList& connectionPath, bool)
{
    std::shared_ptr<MorrowDBC> chosen;
    if (const std::shared_ptr<MorrowDBC> open = dbcForConnectionId(connectionPath.value(0))) {
        // Copied before the database is set, since the open connection belongs to the window and
        // may serve other users.
        chosen = open->copyWithZone();
        chosen->setDatabase(connectionPath.size() > 1 ? connectionPath.at(1) : QString());
    }
    // Calls the base class directly: the display is updated further down, when the collection has
    // been set as well, so no mix of new server and old collection is shown.
    TabViewController::setDbc(chosen);
    m_tempFilter.setCollectionPath(connectionPath.size() > 2 ? QStringList{connectionPath.at(2)} : QStringList());
    // Told after both the details and the collection are in place, so the delegate can read the
    // new choice from the tab.
    if (m_serverDelegate)
        m_serverDelegate->noSQLTabDatabaseConnectionChanged(this);
    updateServerDatabaseDisplay();
    saveTabState();
}

void QBNoSQLTabViewController::closeServerDatabasePicker(QBServerDatabaseCollectionPickerViewController*)
{
    if (m_serverDatabasePopover)
        m_serverDatabasePopover->close();
    m_serverDatabasePopover = nullptr;
    m_picker = nullptr;
}

std::shared_ptr<MorrowDBC> QBNoSQLTabViewController::dbcForFilterViewController(QBNoSQLFilterViewController*)
{
    return dbc();
}

// Asks the server for the column names of the chosen collection and waits for them on the calling
// thread. Without details, on an error or with a client of another kind the list is empty, so the
// form cannot tell a failure from a collection without columns.
QStringList QBNoSQLTabViewController::columnsForCurrentlySelectedCollection()
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return {};
    QStringList columns;
    QBError error;
    const QStringList path = m_tempFilter.collectionPath();
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (auto* documents = dynamic_cast<MorrowNoSQLClient*>(client.get()))
                columns = documents->listColumnsInCollection(path, blockError).value_or(QStringList());
        },
        QStringLiteral("NoSQL:columnsForCurrentlySelectedCollection"), details, &error);
    return error.isNull() ? columns : QStringList();
}

#include "moc_QBNoSQLTabViewController.cpp"
