/*
 * Carries one run of the tab's query from the request to its end. The execute actions, a
 * server-side sort and a script file all lead to startRun, which may refuse the request, postpone
 * it or read it as a cancel before it resets the tab and hands a request to QBQueryRun. While the
 * run goes on, a timer on the main thread writes the status line from m_runState and
 * m_resultSetHelper, which the tab shares with the run. The end comes back through
 * queryRunFinished, which puts the tab in its idle state. A cancel works beside the run and can be
 * done before the run itself returns, so m_isRunning and the worker's own flag are tested
 * separately.
 */
#include "Query/QBQueryTabViewController.h"

#include "Query/QBQueryStatusTexts.h"
#include "QBSharedNotifications.h"
#include "Dialogs/QBDialogProvider.h"
#include "Grid/Editing/QBPendingGridEdits.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabProtocol.h"
#include "Editor/QBTextView.h"
#include "Controls/QBSharedImages.h"
#include "Query/QBNoSQLJsonResultsViewController.h"
#include "Query/QBQueryRun.h"
#include "Query/QBQueryTabResultsViewController.h"
#include "Query/QBQueryTabSupport.h"
#include "Query/QBStepTrace.h"
#include "Query/QueryTabViewControllerDelegate.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelper.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowQueryCancelHelper.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/History/MorrowQueryHistoryHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Rating/MorrowRateHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBDispatchGroup.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QToolButton>

void QBQueryTabViewController::onExecute(const QVariant&)
{
    // The preference picks the style here, while the two actions below fix it: 0 runs the whole
    // text, 1 the current statement.
    startQueryExecution(MorrowApplicationPreferences::sharedInstance().queryExecutionStyle());
}

void QBQueryTabViewController::onExecuteAllQueries(const QVariant&)
{
    startQueryExecution(0);
}

void QBQueryTabViewController::onExecuteCurrentQuery(const QVariant&)
{
    startQueryExecution(1);
}

void QBQueryTabViewController::startQueryExecution(qint64 queryExecutionStyle)
{
    startQueryExecution(queryExecutionStyle, nullptr);
}

// Returns true when the question was put up, and the caller must then stop: the answer starts the
// run again through startRun. False means there is nothing to ask and the run goes on at once.
bool QBQueryTabViewController::askForPasswordBeforeRun(qint64 style, const QBSpecifiedQueryModifiersPtr& modifiers,
                                                       const std::shared_ptr<QBScriptFileReader>& scriptFile)
{
    // A tab restored on a connection whose password is not kept asks for it
    // as the connection window does, once, before its first connect: a
    // connect without it only fails.
    const std::shared_ptr<MorrowDBC> details = TabViewController::dbc();
    // m_passwordAsked is what ends the loop. It is set before the question, so the startRun called
    // from the answer passes here even when the user typed an empty password.
    if (m_passwordAsked || !details || !details->password().isEmpty() || details->connectionId().isEmpty())
        return false;
    const QString connectionId = details->connectionId();
    const SQLRecentConnectionPointer saved = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(connectionId);
    if (!saved || !QBPasswordRequiredWindowController::asksForPassword(*saved))
        return false;
    m_passwordAsked = true;
    const QPointer<QBQueryTabViewController> self(this);
    QBPasswordRequiredWindowController::askForPassword(
        window(), saved, [self, connectionId, style, modifiers, scriptFile](const std::optional<QString>& typed) {
            // The answer can come after the tab was closed or destroyed: the QPointer covers the
            // second case, m_isClosed the first.
            if (!self || self->m_isClosed)
                return;
            if (!typed) {
                // Asked again at the next run.
                self->m_passwordAsked = false;
                self->setStatus(QStringLiteral("Not run: no password was given."), false);
                return;
            }
            // Only this tab tries it; the others learn it once a server took it.
            if (const auto own = self->TabViewController::dbc(); own && own->password().isEmpty()) {
                own->setPassword(*typed);
                // Remembered apart from the details, so that settleTypedPassword can tell after
                // the run that this password was typed here and still has to prove itself.
                self->m_typedPassword = *typed;
            }
            self->startRun(style, modifiers, scriptFile);
        });
    return true;
}

// Decides what becomes of a typed password once its run is over: it is announced if a session came
// up, and otherwise dropped where the connection is one that asks. Without a typed password it
// does nothing, so it can be called at the end of each run.
void QBQueryTabViewController::settleTypedPassword()
{
    if (!m_typedPassword)
        return;
    // Taken and cleared in one step, so a typed password is judged by one run and not again by the
    // next.
    const QString typed = *std::exchange(m_typedPassword, std::nullopt);
    const std::shared_ptr<MorrowDBC> own = TabViewController::dbc();
    // The tab may have other details by now, or these may carry another password; then this run's
    // result says nothing about the typed one.
    if (!own || own->password() != typed)
        return;
    if (m_resultSetHelper && m_resultSetHelper->sessionReady()) {
        // Every copy of the details (the tree's, other tabs') learns it.
        MorrowDBC::postPasswordChangedNotification(own->connectionId(), typed);
        return;
    }
    // A refused password is not kept, so the next run asks again rather
    // than failing on it for ever; the server's error says why.
    const SQLRecentConnectionPointer saved = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(own->connectionId());
    if (saved && QBPasswordRequiredWindowController::asksForPassword(*saved)) {
        own->setPassword(QString());
        m_passwordAsked = false;
    }
}

// Serves the login asker made in startRun. Once the tab is closed it names no window, so that a
// late question is not tied to the window the tab has left.
QWidget* QBQueryTabViewController::windowForDelegateHelper(MorrowSSHDelegateHelper&)
{
    return m_isClosed ? nullptr : window();
}

void QBQueryTabViewController::beep()
{
    ++m_beepCount;
    QApplication::beep();
}

void QBQueryTabViewController::showAlert(const QString& message, const QString& informative)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {QStringLiteral("OK")};
    QBDialogProvider::shared().beginAlert(window(), alert, [](int) {});
}

QBNoSQLJsonResultsViewController* QBQueryTabViewController::noSQLJsonResultsViewController() const
{
    return m_noSQLJsonResultsViewController;
}

// Called at the start of a run with the tab's present connection, so a switch between a document
// store and another kind of database adds or removes the JSON pane at the next run, not at the
// switch.
void QBQueryTabViewController::updateJsonResultsPane(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (dbc && dbc->isDocumentStore()) {
        if (!m_noSQLJsonResultsViewController) {
            m_noSQLJsonResultsViewController = new QBNoSQLJsonResultsViewController();
            // A template image takes the colour of the tab bar's text.
            QPixmap image = QBSharedImages::imageNamed(QStringLiteral("QueryResultsJSON"));
            const QColor tint = m_queryTabResultsViewController->palette().color(QPalette::WindowText);
            {
                // SourceIn keeps the image's transparency and replaces its colour. The inner block
                // ends the painter before the pixmap is copied into the icon; a pixmap must not be
                // copied while it is being painted on.
                QPainter painter(&image);
                painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
                painter.fillRect(image.rect(), tint);
            }
            m_queryTabResultsViewController->addResultTabViewController(
                m_noSQLJsonResultsViewController, QStringLiteral("Results (JSON)"), QIcon(image), 0);
        }
    } else if (m_noSQLJsonResultsViewController) {
        // Taken out of the results area before it is deleted, so that area is not left with a pane
        // that no longer exists.
        m_queryTabResultsViewController->removeResultTabViewController(m_noSQLJsonResultsViewController);
        delete m_noSQLJsonResultsViewController.data();
    }
}

void QBQueryTabViewController::startQueryExecution(qint64 style, const QBSpecifiedQueryModifiersPtr& modifiers)
{
    startRun(style, modifiers, nullptr);
}

// A null reader is dropped here, because startRun takes a null script file to mean the editor's
// text and would run that instead.
void QBQueryTabViewController::runScriptFile(const std::shared_ptr<QBScriptFileReader>& reader)
{
    if (reader)
        startRun(0, nullptr, reader);
}

// The checks come first and change no run state, so a request refused or postponed leaves the tab
// idle. Those that wait for something (the text, the unapplied changes, the password) return and
// call startRun again with the same arguments, so each check is made anew against the state of
// that moment. From the disabling of the controls on, the run is committed.
void QBQueryTabViewController::startRun(qint64 style, const QBSpecifiedQueryModifiersPtr& modifiers,
                                        const std::shared_ptr<QBScriptFileReader>& scriptFile)
{
    QBStepTrace trace("QBQueryTabViewController", "startQueryExecution:userSpecifiedQueryModifiers:", 1);
    loadViewIfNeeded();
    // A script still going in runs once it is whole, never in part.
    if (m_textLoad && !scriptFile) {
        const QPointer<QBQueryTabViewController> self(this);
        afterQueryTextLoads([self, style, modifiers] {
            if (self)
                self->startRun(style, modifiers, nullptr);
        });
        return;
    }
    // Style 2 counts as 0 for a run; currentFavoriteCandidate reads the same preference value as
    // 1.
    if (style == 2)
        style = 0;
    QBTextView* editor = queryTextView();
    editor->invalidateAutocomplete();
    if (!TabViewController::dbc()) {
        showAlert(QStringLiteral("No connection selected"),
                  QStringLiteral("In order to execute a query, you must first select a connection."));
        return;
    }
    // Two states are turned away: a cancel has disabled the button, or a cancel has already
    // cleared m_isRunning while its worker is still at work. In both, a second run would share
    // m_runState with the first.
    if (!m_executeButton->isEnabled() || (!m_isRunning && m_runState->workerActive.load())) {
        QBLog(QStringLiteral("onExecute - !executeButton.enabled. Not doing anything."));
        if (!isCancelling() && !m_isRunning && m_runState->workerActive.load()) {
            // The cancel is done but its run has not returned: a run now would
            // be dropped, and that run's end would read as this one's.
            showAlert(QStringLiteral("The previous query is still stopping"),
                      QStringLiteral("The cancelled query has not returned from the server yet. Run again once it "
                                     "has stopped."));
        }
        return;
    }
    // The same action starts and cancels: while a run is going, a further request from the editor
    // means stop.
    if (m_isRunning) {
        // Run from a file only from an idle tab: never taken for a cancel.
        if (!scriptFile)
            cancelExecution(QVariant());
        return;
    }
    // A run replaces the tab's grids: changes made in them and not yet
    // applied are asked about first, as when the tab closes.
    if (const QList<QBResultSetEditController*> pending = QBPendingGridEdits::under(this); !pending.isEmpty()) {
        const QPointer<QBQueryTabViewController> self(this);
        QBPendingGridEdits::settle(pending, window(), QStringLiteral("running the query"),
                                   [self, style, modifiers, scriptFile](bool mayGoOn) {
                                       if (self && mayGoOn && !self->m_isClosed)
                                           self->startRun(style, modifiers, scriptFile);
                                   });
        return;
    }
    // The last of the questions: a run held up by unapplied changes does not ask for a password
    // first.
    if (askForPasswordBeforeRun(style, modifiers, scriptFile))
        return;
    // A script file's text stays with its reader, so the run gets an empty text, and the special
    // texts below are looked for in the editor's text only.
    const QString text = scriptFile ? QString() : editor->string();
    // Some texts stand for an action instead of a query. They return before m_isRunning is set, so
    // no end of run is needed to free the tab.
    switch (scriptFile ? QBQueryTabSupport::SpecialText::None : QBQueryTabSupport::specialTextForQuery(text)) {
    case QBQueryTabSupport::SpecialText::Rate:
        MorrowRateHelper::promptToRate();
        return;
    case QBQueryTabSupport::SpecialText::Screenshot:
        if (QWidget* w = window()) {
            w->setGeometry(0, 0, 1007, 767);
            // Half the window's size is taken from the screen's centre to get the top left corner.
            // On a free area of 1920 by 1080 at 0,0 the centres are 959,539 and 503,383, so the
            // window moves to 456,156.
            if (QScreen* screen = w->screen())
                w->move(screen->availableGeometry().center() - w->rect().center());
            w->update();
        }
        QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationStateNeedsSave());
        return;
    case QBQueryTabSupport::SpecialText::None:
        break;
    }

    // These three stay off for the length of the run. The connection button comes back in
    // queryExecutionFinished or at the end of a cancel, the other two in updateUIAfterQuery.
    m_serverAndDatabasePopupButton->setEnabled(false);
    m_historyButton->setEnabled(false);
    m_favoriteButton->setEnabled(false);
    // Set before the notification, the delegate calls and the button title, so whatever they call
    // already finds the tab running.
    m_isRunning = true;
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationStateNeedsSave());
    if (m_serverDelegate)
        m_serverDelegate->queryTabViewControllerModifyExecuteMenuString(this, QStringLiteral("Cancel query"));
    updateExecuteButtonTitle();
    editor->setErrorRanges(std::nullopt);
    // Compared at the end of the run: an unchanged revision means the user has not typed, and the
    // caret may be moved to the error.
    m_runTextRevision = editor->document()->revision();
    if (delegate() && tabModel())
        delegate()->tabStartedProcess(tabModel());
    setStatus(QString(), false);
    // The counters are reset before the run starts, since the timer shows them from its first
    // tick. A permille of -1 marks a run that does not read from a file.
    m_runState->currentQueryIndex = 0;
    m_runState->totalQueriesToExecute = 0;
    m_runState->fileReadPermille = scriptFile ? 0 : -1;
    m_finishedRunCount = {};
    m_rowsChangedSinceRun = false;
    // A server-side sort runs the same statement with its ORDER BY: its limit stays.
    if (!modifiers)
        m_runRowLimit = !scriptFile && !m_limitedQueryText.isEmpty() && text.trimmed() == m_limitedQueryText
            ? m_limitedQueryRows
            : 0;
    m_runIsFromFile = bool(scriptFile);
    // The old views go before the helper whose rows they show is given up below.
    m_queryTabResultsViewController->removeAllResultViews();
    m_queryTabResultsViewController->prepareForNewQuery();

    updateJsonResultsPane(TabViewController::dbc());
    if (m_resultSetHelper) {
        QBLog(QStringLiteral("QueryTabViewController is going to dealloc resultSet."));
        releaseResultSetHelperInBackground();
    }
    // Until the new run reports its own client, cancelExecution finds none and beeps, rather than
    // cancelling the client of the run before.
    m_runState->setCurrentClient(nullptr);
    m_resultSetHelper = std::make_shared<QBDatabaseResultSetHelper>();
    m_resultSetHelper->startInitializeConnectingTimer();
    m_resultSetHelper->startQueryTimer();
    // Kept with the results, so that a later sort finds where the first one put its clause.
    m_resultSetHelper->setUserSpecifiedQueryModifiers(modifiers);
    if (m_noSQLJsonResultsViewController)
        m_noSQLJsonResultsViewController->setResultSetHelper(m_resultSetHelper);
    m_queryTabResultsViewController->setResultSetHelper(m_resultSetHelper);

    bool expanding = false;
    // The pane's own height too: its shown state may lag a split set while
    // the tab was hidden.
    if (!areResultsVisible() || resultsPaneHeight() <= kCollapsedResultsHeight) {
        expandResults();
        expanding = true;
    }
    // Text and selection are taken now, on the main thread, so typing during the run does not
    // change what is run.
    const QBNXRange selected = editor->selectedRange();
    QBQueryRun::Request request;
    request.state = m_runState;
    request.tabDbc = TabViewController::dbc();
    request.text = text;
    request.style = style;
    request.selection = QBRange{selected.location, selected.length};
    request.holder = m_resultSetHelper;
    request.scriptFile = scriptFile;
    request.loginAsker = MorrowSSHDelegateHelper::create(request.tabDbc, this);
    // The reports hold the tab weakly and test it at each call: a run may outlast its tab and must
    // not keep it alive.
    const QPointer<QBQueryTabViewController> self(this);
    request.reports.textRun = [self](const QString& ran) {
        if (self)
            self->addQueryToHistory(ran);
    };
    request.reports.resultSetsChanged = [self] {
        if (self && !self->isClosed() && self->m_queryTabResultsViewController)
            self->m_queryTabResultsViewController->updateResultDataSet();
    };
    request.reports.messagesChanged = [self] {
        if (self && !self->isClosed() && self->m_queryTabResultsViewController)
            self->m_queryTabResultsViewController->updateQueryResultMessage(false);
    };
    request.reports.completionsDbc = [self] { return self ? self->dbc() : nullptr; };
    request.reports.temporaryTablesChanged = [self](const std::shared_ptr<MorrowDBC>& dbc) {
        if (self)
            self->refreshTempTables(dbc);
    };

    m_updateResultsTimer->stop();
    m_updateResultsTimer->start();

    // A closed tab gets no end of run: none of the controls or texts below are touched for it.
    QBQueryRun::start(request, [self, expanding](const QBQueryRun::Outcome& outcome) {
        if (self && !self->isClosed())
            self->queryRunFinished(outcome, expanding);
    });
}

// The order counts. The statement count is stored first because the finished status is built from
// it, the run's details are adopted before the typed password is settled on them, and the signal
// comes last, when the tab is idle again. A statement's error goes to the status and the messages;
// a process error gets an alert.
void QBQueryTabViewController::queryRunFinished(const QBQueryRun::Outcome& outcome, bool expanding)
{
    m_finishedRunCount = outcome.count;
    queryExecutionFinished(outcome.executionError, expanding, outcome.client);
    if (outcome.processError.isNull() && outcome.dbc)
        adoptRunDetails(outcome.dbc);
    // The details the run reports carry the typed password too.
    settleTypedPassword();
    if (outcome.processError.isNull()) {
        if (const std::shared_ptr<MorrowDBC> ran = TabViewController::dbc())
            MorrowRateHelper::queryRunFinished(*ran);
    }
    // Asks for the user's attention only when the window is not the active one; Qt ignores the
    // call otherwise.
    if (QWidget* w = window())
        QApplication::alert(w);
    if (!outcome.processError.isNull())
        showAlert(outcome.processError.localizedDescription(), QStringLiteral("Failed"));
    Q_EMIT queryExecutionDidFinish();
}

// Turns the tab from running to idle, for a failed run as for a good one. Marks, status and tab
// choice are set while m_isRunning is still true; the grids are refreshed after it is cleared.
void QBQueryTabViewController::queryExecutionFinished(const QBError& error, bool,
                                                      const std::shared_ptr<MorrowDatabaseClient>&)
{
    m_updateResultsTimer->stop();
    if (delegate() && tabModel())
        delegate()->tabFinishedProcess(tabModel());
    const bool failed = !error.isNull();
    if (failed) {
        if (delegate() && tabModel())
            delegate()->tabSetWarning(tabModel(), error.localizedDescription());
        // The words the client found in the failed statement; none clears the marks.
        if (QBTextView* editor = m_runIsFromFile ? nullptr : queryTextView()) {
            const std::optional<QList<QBRange>> ranges = MorrowQueryErrorRanges(error);
            editor->setErrorRanges(ranges);
            // The caret goes to the error, as a compiler's error list takes
            // it, unless the user typed while the statement ran.
            if (ranges && !ranges->isEmpty() && editor->document()->revision() == m_runTextRevision
                && ranges->first().location >= 0 && ranges->first().location <= editor->string().size())
                setCaretPosition(ranges->first().location);
        }
    }
    const quint64 rows = m_resultSetHelper ? m_resultSetHelper->totalResultCount() : 0;
    m_lastRunFailed = failed;
    // The one statement read as many rows as its limit lets it: there may be more.
    m_runReachedRowLimit = !failed && m_runRowLimit > 0 && m_finishedRunCount.run == 1 && rows >= m_runRowLimit;
    // With a limit of 100, one statement run and 100 rows read, the results area is told 100. With
    // 99 rows, a failure or two statements it is told 0, which stands for no limit reached.
    m_queryTabResultsViewController->setShownRowLimit(m_runReachedRowLimit ? m_runRowLimit : 0);
    // Counted are the statements that ran; where a failed run stopped goes
    // with the messages.
    const QString text = currentFinishedStatusText();
    m_queryTabResultsViewController->setRunStoppedText(m_finishedRunCount.stoppedText());
    setStatus(text, failed);
    // The text to return to when a filter's label leaves the status line;
    // queryTabResultsViewControllerDisplayLabel reads it.
    m_recordSetTextFieldBackup = text;
    const bool holderHasResults = m_resultSetHelper && m_resultSetHelper->hasResults();
    // A failure with nothing to show forgets the tab the user had picked, so the choice below is
    // made afresh. In other cases a tab picked by the user stays in front.
    if (failed && !holderHasResults)
        m_queryTabResultsViewController->setHasUserSwitchTab(false);
    if (!m_queryTabResultsViewController->hasUserSwitchTab())
        m_queryTabResultsViewController->selectTab(holderHasResults ? 0 : 1);
    m_isRunning = false;
    updateExecuteButtonTitle();
    if (m_serverDelegate)
        m_serverDelegate->queryTabViewControllerModifyExecuteMenuString(this, QStringLiteral("Run query"));
    m_serverAndDatabasePopupButton->setEnabled(true);
    updateUIAfterQuery();
    // The grids exist now: the one whose rows stopped with the error says so.
    if (failed && holderHasResults)
        m_queryTabResultsViewController->showReadFailure(error.localizedDescription());
}

QString QBQueryTabViewController::currentFinishedStatusText() const
{
    quint64 rows = m_resultSetHelper ? m_resultSetHelper->totalResultCount() : 0;
    const double seconds = m_resultSetHelper ? m_resultSetHelper->runElapsedSeconds() : 0;
    // Rows the grids inserted or deleted since count as they stand now.
    if (m_resultSetHelper && m_rowsChangedSinceRun) {
        // The run's total no longer holds, so the sets are counted again. Two sets that came with
        // 10 and 5 rows, with one row deleted from the first, give 14. The helper's lock is held
        // while its list is walked.
        rows = 0;
        std::lock_guard monitor(m_resultSetHelper->monitor());
        for (const auto& set : m_resultSetHelper->resultSets())
            rows += set ? set->numberOfRows() : 0;
    }
    return QBQueryStatusTexts::finishedStatusText(m_finishedRunCount.run, m_lastRunFailed, rows, seconds,
                                                 m_runReachedRowLimit ? m_runRowLimit : 0);
}

void QBQueryTabViewController::queryTabResultsViewControllerRowsChanged(QBQueryTabResultsViewController*)
{
    // During a run the timer owns the status line, and with an empty backup no finished status has
    // been written that could be brought up to date.
    if (m_isRunning || m_recordSetTextFieldBackup.isEmpty())
        return;
    m_rowsChangedSinceRun = true;
    const QString text = currentFinishedStatusText();
    // A filter's label stays until the filter goes; then this text comes back.
    const bool showingBackup = statusText() == m_recordSetTextFieldBackup;
    // Replaced only after the comparison above, which needs the old text to tell whether a
    // filter's label is showing.
    m_recordSetTextFieldBackup = text;
    if (showingBackup)
        setStatus(text, m_lastRunFailed);
}

// Also the place where the button that cancelExecution disabled is enabled again: after a cancel
// it is the return of the run, not the end of the cancel, that allows the next one.
void QBQueryTabViewController::updateUIAfterQuery()
{
    m_queryTabResultsViewController->updateResultDataSet();
    m_queryTabResultsViewController->updateQueryResultMessage(true);
    m_executeButton->setEnabled(true);
    m_historyButton->setEnabled(true);
    m_favoriteButton->setEnabled(true);
}

void QBQueryTabViewController::updateResultsFromTimer()
{
    updateResultTimer();
    // A finished cancel clears m_isRunning without stopping the timer; the timer then stops itself
    // at its next tick.
    if (!m_isRunning)
        m_updateResultsTimer->stop();
}

void QBQueryTabViewController::updateResultTimer()
{
    Q_ASSERT_X(QBDispatch::isMainThread(), "updateResultTimer", "must be on the main thread.");
    const MachTimer timer = MachTimer::startTimer();
    if (!m_isRunning || !m_resultSetHelper)
        return;
    quint64 index = m_runState->currentQueryIndex.load();
    if (index == 0) {
        // Shown, and stored, as 1 until the client reports a statement.
        quint64 expected = 0;
        // Stores 1 only if the value is still 0. If the run has written 3 since the load above,
        // the exchange fails and 3 stays; this tick shows 1 and the next one shows 3.
        m_runState->currentQueryIndex.compare_exchange_strong(expected, 1);
        index = 1;
    }
    const int permille = m_runState->fileReadPermille.load();
    setStatus(m_runIsFromFile ? QBQueryStatusTexts::runningFromFileStatusText(index, std::max(permille, 0),
                                                                              m_resultSetHelper->totalResultCount(),
                                                                              m_resultSetHelper->elapsedSeconds())
                              : QBQueryStatusTexts::runningStatusText(index, m_runState->totalQueriesToExecute.load(),
                                                                      m_resultSetHelper->totalResultCount(),
                                                                      m_resultSetHelper->elapsedSeconds()),
              false);
    if (timer.elapsedSeconds() > 0.25)
        QBLog(QStringLiteral("doUpdateResults took %1").arg(timer.elapsedSeconds(), 0, 'f', 2));
}

// Asks the client to stop and returns at once; the work is done in the background. With no client
// yet there is nothing to cancel, and the user hears a beep.
void QBQueryTabViewController::cancelExecution(const QVariant&)
{
    const std::shared_ptr<MorrowDatabaseClient> client = m_runState->currentClient();
    if (!client) {
        beep();
        return;
    }
    if (isCancelling()) {
        QBLog(QStringLiteral("Already cancelling. Not doing anything."));
        return;
    }
    QBLog(QStringLiteral("cancelExecution - entering dispatch group"));
    // Entered before the background work begins and left in its callback. The test above keeps a
    // second cancel from entering again, so the two calls stay in balance.
    m_runState->cancelDispatchGroup->enter();
    QBLog(QStringLiteral("cancelExecution - did enter dispatch group"));
    QBLog(QStringLiteral("cancelExecution current query (0x%1) (started).").arg(quintptr(this), 0, 16));
    updateExecuteButtonTitle();
    m_executeButton->setEnabled(false);
    if (m_resultSetHelper)
        m_resultSetHelper->cancel();
    const QPointer<QObject> tab(this);
    // A shared copy, because the tab may be destroyed before the callback runs and the group must
    // still be left.
    const std::shared_ptr<QBQueryRunState> state = m_runState;
    QBQueryTabSupport::cancelClientInBackground(client, [tab, state] {
        // Comes before the tests of the tab, so the group is left even when the tab is gone or
        // closed.
        state->cancelDispatchGroup->leave();
        auto* controller = qobject_cast<QBQueryTabViewController*>(tab.data());
        if (!controller || controller->isClosed())
            return;
        if (controller->m_serverDelegate)
            controller->m_serverDelegate->queryTabViewControllerModifyExecuteMenuString(controller,
                                                                                       QStringLiteral("Run query"));
        controller->m_serverAndDatabasePopupButton->setEnabled(true);
        // The worker may still be busy at this point. startRun therefore looks at workerActive as
        // well before it lets a new run begin.
        controller->m_isRunning = false;
        controller->updateExecuteButtonTitle();
    });
}
