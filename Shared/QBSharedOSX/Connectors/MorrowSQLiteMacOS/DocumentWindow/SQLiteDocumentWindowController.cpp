/*
 * Builds and runs the window of one open SQLite document, a table tree beside the Schema, Data,
 * Query and Structure tabs. The document reaches the window through hooks, and menu commands
 * arrive as slots that mostly pass on to a tab, the document or a handler set from outside. A
 * selection in the tree flows to the panes once the Data tab's unapplied edits are settled.
 * Closing asks two questions that may be answered later, so closeEvent can run several times
 * before the window goes, while m_closed limits the final clean-up to one run.
 */
#include "SQLiteDocumentWindowController.h"

#include "Tabs/SQLiteDataViewController.h"
#include "Tabs/SQLiteQueryViewController.h"

#include <MorrowHelpers/Controls/Sidebar/XcodeLikeSplitView.h>
#include <MorrowHelpers/Controls/Sidebar/XcodeLikeSplitViewBridge.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <QBCore/Extensions/StringVisibleControls.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Grid/Editing/QBPendingGridEdits.h>
#include <QBSharedOSX/Query/QBOpenTransactions.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryAppUpdate.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace {

// The three handlers live in function-local statics, so each is built on first use and can be set
// before any window exists. An empty handler means the feature is absent, and callers test it
// before calling.
SQLiteDocumentWindowController::ExportHandler& exportHandler()
{
    static SQLiteDocumentWindowController::ExportHandler handler;
    return handler;
}

SQLiteDocumentWindowController::CompareHandler& compareHandler()
{
    static SQLiteDocumentWindowController::CompareHandler handler;
    return handler;
}

SQLiteDocumentWindowController::MenuBarInstaller& menuBarInstaller()
{
    static SQLiteDocumentWindowController::MenuBarInstaller installer;
    return installer;
}


// Looks for an argument that is exactly SCREENSHOT; a longer argument that merely holds the word
// does not count.
bool screenshotMode()
{
    return QCoreApplication::arguments().contains(QStringLiteral("SCREENSHOT"));
}

// Quitting puts the document windows aside first, so no window of theirs
// is left open to hold the quit up.
class QuitCloser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of every object in it, so the test on
        // watched limits this to the quit sent to the application itself.
        if (watched == qApp && event->type() == QEvent::Quit) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<SQLiteDocumentWindowController*>(widget); window && window->isVisible())
                    window->prepareForQuit();
        }
        // Returning false lets the event travel on, so the quit itself still happens after the
        // windows are put aside.
        return false;
    }
};

// Safe to call repeatedly: while the filter lives, later calls return at once. The application
// owns the filter, and the QPointer clears when both go, so a later application object would get a
// filter of its own.
void installQuitCloser()
{
    static QPointer<QuitCloser> closer;
    if (closer || !qApp)
        return;
    closer = new QuitCloser(qApp);
    qApp->installEventFilter(closer);
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height());
}

} // namespace

void SQLiteDocumentWindowController::setExportHandler(ExportHandler handler)
{
    exportHandler() = std::move(handler);
}

// Without this handler validateMenuItem disables the compare command.
void SQLiteDocumentWindowController::setCompareHandler(CompareHandler handler)
{
    compareHandler() = std::move(handler);
}

// Has to be called before a window is made, because the constructor runs the installer once and
// windows already open are not given a menu afterwards.
void SQLiteDocumentWindowController::setMenuBarInstaller(MenuBarInstaller installer)
{
    menuBarInstaller() = std::move(installer);
}

// Ties the window to the document first and builds the panes second, since populateUI reads the
// document's state identifier and hands the document to the tree and the tabs.
SQLiteDocumentWindowController::SQLiteDocumentWindowController(SQLiteDocument* document, QWidget* parent)
    : QMainWindow(parent)
    , m_document(document)
{
    // Off here, so a window made directly belongs to its creator; the window factory switches it
    // on for the windows it makes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Each resize restarts this timer, so a drag of the window's edge leaves one log line, 250 ms
    // after the last step, and not hundreds.
    m_resizeLogTimer = new QTimer(this);
    m_resizeLogTimer->setSingleShot(true);
    m_resizeLogTimer->setInterval(250);
    connect(m_resizeLogTimer, &QTimer::timeout, this, [this] {
        QBLog(QStringLiteral("Window resized: width=%1 height=%2").arg(double(width()), 0, 'f', 1).arg(double(height()), 0, 'f', 1));
    });
    // Also restarted by each request, so two presses within 250 ms flip the results pane once and
    // not there and back.
    m_toggleResultsTimer = new QTimer(this);
    m_toggleResultsTimer->setSingleShot(true);
    m_toggleResultsTimer->setInterval(250);
    connect(m_toggleResultsTimer, &QTimer::timeout, this, &SQLiteDocumentWindowController::doToggleResults);
    if (m_document) {
        m_document->setWindowHooks(this);
        m_document->setWindow(this);
        QBResponderChain::setDocumentForWindow(this, m_document);
        // The connection is kept so the destructor can cut it.
        m_documentDestroyed = connect(m_document, &QObject::destroyed, this, [this] { documentDestroyed(); });
    }
    restoreWindowSize();
    populateUI();
    // The second pass is needed because the size hint covers the controls only after populateUI
    // has made them, and the first frame may be too small for them.
    restoreWindowSize();
    // No window of the document is without the commands and shortcuts the
    // application's menu carries.
    if (menuBarInstaller())
        menuBarInstaller()(menuBar());
}

SQLiteDocumentWindowController::~SQLiteDocumentWindowController()
{
    // In a window from the factory the document is a child, deleted by the base class after this
    // destructor's body. Left connected, its destroyed signal would then call documentDestroyed on
    // an object whose own part is already gone.
    disconnect(m_documentDestroyed);
    onWindowWillClose();
}

// Runs when the document dies before its window. The window cannot show anything without it, so it
// takes itself down.
void SQLiteDocumentWindowController::documentDestroyed()
{
    // Set first, so that the onWindowWillClose call in the destructor returns at once and does not
    // turn to the document.
    m_closed = true;
    // The pointers are cleared before the widgets are deleted, so code that runs during the
    // deletion and tests them finds null.
    m_databaseTreeViewController = nullptr;
    m_tabViewController = nullptr;
    m_splitView = nullptr;
    // takeCentralWidget hands ownership to the caller, hence the delete.
    delete takeCentralWidget();
    hide();
    // Deferred to the event loop, because this runs inside the document's destroyed signal and the
    // window may still be in use further up the call stack.
    deleteLater();
}

// May be called more than once, as openDocumentWithURL does for each file: the quit filter is
// installed once and the factory is simply set again.
void SQLiteDocumentWindowController::registerWindowFactory()
{
    installQuitCloser();
    SQLiteDocument::setWindowFactory([](SQLiteDocument* document) {
        auto* window = new SQLiteDocumentWindowController(document);
        // Set after the constructor, which turns it off. From here on an accepted close deletes
        // the window, and the document with it unless it has been given another parent by then.
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        // The window owns the document it shows.
        document->setParent(window);
        // The timers below fire up to 1.1 seconds later, when the user may have closed the window;
        // the guard is null by then.
        QPointer<SQLiteDocumentWindowController> guard(window);
        window->show();
        // A file handed over by another launch comes in front of the window the user was in.
        window->raise();
        window->activateWindow();
        document->windowControllerDidLoad();
        if (screenshotMode()) {
            QTimer::singleShot(1000, window, [guard] {
                if (!guard)
                    return;
                guard->setGeometry(0, 0, 1050, 800);
                // The centring waits 100 ms for the new size to take effect. On a 1920 by 1080
                // area at the origin the centre is (959, 539), that of the 1050 by 800 window
                // (524, 399), so it moves to (435, 140).
                QTimer::singleShot(100, guard, [guard] {
                    if (guard && guard->screen())
                        guard->move(guard->screen()->availableGeometry().center() - guard->rect().center());
                });
            });
        }
    });
}

// Registers the factory before opening, so it is in place when the document needs a window. The
// result is null when the document's window is of another type or there is none.
SQLiteDocumentWindowController* SQLiteDocumentWindowController::openDocumentWithURL(const QUrl& url)
{
    registerWindowFactory();
    SQLiteDocument* document = SQLiteDocument::openDocumentWithURL(url);
    // The saved state learns of the window, so it comes back after a crash too.
    MorrowAppStateHelper::sharedInstance().queueSaveUIState();
    return qobject_cast<SQLiteDocumentWindowController*>(document->window());
}

// Gives the full path, or the bare file name for screenshots, with control characters made visible
// so that a strange file name cannot break up the title.
QString SQLiteDocumentWindowController::documentTitleText(const QUrl& fileURL, bool screenshot)
{
    const QFileInfo info(fileURL.toLocalFile());
    // A window title, so no blanks before it (the toolbar's title has its own).
    QString text = QBString::withVisibleControls(screenshot ? info.fileName() : info.path() + u'/' + info.fileName());
    // A file in the root folder gives "/" + "/" + name, hence the doubled slash. One pass turns
    // "///" into "//", so the replacement repeats until no pair is left.
    while (text.contains(QStringLiteral("//")))
        text.replace(QStringLiteral("//"), QStringLiteral("/"));
    return text;
}

// The key holds the file name without its folder, so /a/x.db and /b/x.db share the frame stored
// under WindowRect_v3_x.db, and a file moved to another folder keeps its window's place.
QString SQLiteDocumentWindowController::saveFileKeyForURL(const QUrl& fileURL)
{
    return QStringLiteral("WindowRect_v3_%1").arg(QFileInfo(fileURL.toLocalFile()).fileName());
}

// Empty without a document, which restoreWindowSize takes as nothing stored.
QString SQLiteDocumentWindowController::saveFileKey() const
{
    return m_document ? saveFileKeyForURL(m_document->fileURL()) : QString();
}

QString SQLiteDocumentWindowController::documentTitleString() const
{
    if (!m_document || !m_document->fileURL().isLocalFile())
        return QStringLiteral("Untitled Database");
    return documentTitleText(m_document->fileURL(), screenshotMode());
}

// Makes the tree and the tabs, joins them in the split view and loads their contents. Most other
// methods use these controllers without a test, so it has to run before any of them is called.
void SQLiteDocumentWindowController::populateUI()
{
    QBLog(QStringLiteral("populateUI"));
    // The tabs and the split view get the same identifier, which ties what they store to this
    // document.
    const QString stateIdentifier = m_document ? m_document->stateIdentifier() : QString();
    m_databaseTreeViewController = new SQLiteDatabaseTreeViewController();
    m_tabViewController = new SQLiteTabViewController(stateIdentifier);
    m_tabViewController->setDelegate(this);
    m_databaseTreeViewController->setDocument(m_document);
    m_databaseTreeViewController->setDelegate(this);
    m_tabViewController->setDocument(m_document);
    m_databaseTreeViewController->setMinimumWidth(100);

    XcodeLikeSplitViewBridge bridge(stateIdentifier, m_databaseTreeViewController, m_tabViewController, nullptr);
    m_splitView = bridge.makeViewController();
    setCentralWidget(m_splitView);
    // The views are loaded after the split view has become the central widget, so they are created
    // inside their final parent.
    m_databaseTreeViewController->loadViewIfNeeded();
    m_tabViewController->loadViewIfNeeded();

    updateUI();
    // Given a second time, now that loadViewIfNeeded has run and the tabs' views can take the
    // document in.
    m_tabViewController->setDocument(m_document);
    // The waiting state in the title may have changed while the user was in another program, so it
    // is read again on the way back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            updateTitle();
    });
    updateTitle();
}

void SQLiteDocumentWindowController::updateUI()
{
    // The versions browser has no equivalent here; the flag still gates the controls.
    if (m_tabViewController && m_tabViewController->toolbarViewController())
        m_tabViewController->toolbarViewController()->setEnabled(!m_isBrowsingVersions);
}

// Composes the window title from the document's present state and has the toolbar refresh its own.
// Nothing here polls, so a change in that state shows when this is next called.
void SQLiteDocumentWindowController::updateTitle()
{
    // Edits the window shows that the file does not hold yet are said.
    setWindowTitle(m_document && m_document->isWaitingForFile()
                       ? QStringLiteral("%1 — waiting to write: another program holds the file").arg(documentTitleString())
                       : documentTitleString());
    if (m_tabViewController && m_tabViewController->toolbarViewController())
        m_tabViewController->toolbarViewController()->updateDocumentTitle();
}

void SQLiteDocumentWindowController::windowWillEnterVersionBrowser()
{
    m_isBrowsingVersions = true;
    updateUI();
}

void SQLiteDocumentWindowController::windowDidExitVersionBrowser()
{
    m_isBrowsingVersions = false;
    updateUI();
}

// Keeps the first divider at least 100 from the edge, the same figure as the tree's minimum width;
// other dividers may go where proposed.
int SQLiteDocumentWindowController::splitViewConstrainMinCoordinate(int proposed, int dividerIndex)
{
    return dividerIndex == 0 ? 100 : proposed;
}

// Uses the frame stored for this file name, if there is one. A stored text that gives no valid
// rectangle leaves the geometry as it is, yet still counts as a restore, so the window is held to
// the minimum size and not to the larger default.
void SQLiteDocumentWindowController::restoreWindowSize()
{
    const QString key = saveFileKey();
    const QVariant stored = key.isEmpty() ? QVariant() : QBUserDefaults::standardUserDefaults().objectForKey(key);
    if (stored.isValid() && !stored.toString().isEmpty()) {
        const QRect frame = MorrowAppStateHelper::rectFromString(stored.toString());
        if (frame.isValid())
            setGeometry(frame);
        ensureWindowMeetsMinimumSize(true);
    } else {
        ensureWindowMeetsMinimumSize(false);
    }
}

// Decides whether a frame will do and returns nullopt if so. Otherwise the answer is the default
// frame, not the given one stretched or shifted. It reads no window state, so the caller passes in
// everything it depends on.
std::optional<QRect> SQLiteDocumentWindowController::requiredFrame(const QRect& frame, const QSize& windowMinimum,
                                                                    bool fromRestore, const std::optional<QRect>& screenVisibleFrame,
                                                                    const QSize& controls)
{
    const QSize minimum(std::max(windowMinimum.width(), kMinimumWidth), std::max(windowMinimum.height(), kMinimumHeight));
    // Without a screen this stays at the origin with the minimum size, and the frame's position is
    // not checked.
    QRect defaultFrame(QPoint(0, 0), minimum);
    if (screenVisibleFrame) {
        // Three quarters of the screen, and no less than shows every
        // control where the screen has room (at a large scale three
        // quarters cut the toolbar's first buttons).
        const QSize screen = screenVisibleFrame->size();
        const QSize shown = controls.boundedTo(screen);
        // On a 1440 by 900 screen three quarters make 1080 by 675. If the controls need 1200 by
        // 600 the result is 1200 by 675; if they need 1600, the bound above cuts that to 1440.
        defaultFrame.setSize(QSize(std::max({int(screen.width() * 0.75), minimum.width(), shown.width()}),
                                   std::max({int(screen.height() * 0.75), minimum.height(), shown.height()})));
    }
    // A restored frame has to reach the minimum only, so a window the user made small comes back
    // small. A new window has to reach the full default size.
    const QSize required = fromRestore ? minimum : defaultFrame.size();
    bool resize = frame.width() < required.width() || frame.height() < required.height();
    if (screenVisibleFrame) {
        const QRect& screen = *screenVisibleFrame;
        // One edge outside the screen is enough, as with a frame stored on a second monitor that
        // is no longer there: left 2000 on a screen 1440 wide. A frame that fills the screen
        // exactly passes, since QRect's right and bottom are the last pixels inside.
        resize = resize || frame.left() < screen.left() || frame.top() < screen.top() || frame.bottom() > screen.bottom()
                 || frame.right() > screen.right() || frame.width() > screen.width() || frame.height() > screen.height();
        if (resize)
            defaultFrame.moveCenter(screen.center());
    }
    if (!resize)
        return std::nullopt;
    return defaultFrame;
}

// Gathers the window's sizes and the screen, lets requiredFrame decide, and applies its answer.
// The sizes worked out before that call go into the log and do not affect the result.
void SQLiteDocumentWindowController::ensureWindowMeetsMinimumSize(bool fromRestore)
{
    const QSize minimum(std::max(minimumWidth(), kMinimumWidth), std::max(minimumHeight(), kMinimumHeight));
    QBLog(QStringLiteral("ensureWindowMeetsMinimumSize (fromRestore: %1): currentFrame=%2, minSize=%3")
              .arg(fromRestore ? QStringLiteral("Yes") : QStringLiteral("No"), MorrowAppStateHelper::stringFromRect(geometry()),
                   sizeText(minimum)));
    // An override, when set, stands in for the real screen, so the outcome does not depend on the
    // monitor in use.
    std::optional<QRect> visible = m_screenOverride;
    if (!visible) {
        // Falls back to the primary screen when the window has none; with neither, visible stays
        // empty and the minimum size decides alone.
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
            visible = screen->availableGeometry();
    }
    if (visible) {
        const QSize calculated(std::max(int(visible->width() * 0.75), minimum.width()),
                               std::max(int(visible->height() * 0.75), minimum.height()));
        QBLog(QStringLiteral("ensureWindowMeetsMinimumSize: screenVisibleFrame=%1, calculatedDefaultSize=%2")
                  .arg(MorrowAppStateHelper::stringFromRect(*visible), MorrowAppStateHelper::stringFromRect(QRect(QPoint(), calculated))));
    }
    if (!fromRestore)
        QBLog(QStringLiteral("ensureWindowMeetsMinimumSize (!fromRestore): updating minSize=%1")
                  .arg(sizeText(visible ? QSize(std::max(int(visible->width() * 0.75), minimum.width()),
                                                std::max(int(visible->height() * 0.75), minimum.height()))
                                        : minimum)));
    const std::optional<QRect> frame = requiredFrame(geometry(), minimumSize(), fromRestore, visible, sizeHint());
    if (!frame) {
        QBLog(QStringLiteral("ensureWindowMeetsMinimumSize: no resize needed."));
        return;
    }
    QBLog(QStringLiteral("ensureWindowMeetsMinimumSize: resizing to defaultFrame=%1").arg(MorrowAppStateHelper::stringFromRect(*frame)));
    setGeometry(*frame);
}

void SQLiteDocumentWindowController::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_resizeLogTimer->start();
}

void SQLiteDocumentWindowController::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The change is reported on losing activation too; the title is refreshed on gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateTitle();
}

// Runs in up to three rounds: the grids' unapplied edits, then the document's last write-back,
// then the close itself. m_closeAsked marks an open question, m_gridEditsSettled a first round
// that was passed, m_closeApproved a second. An answer that comes later calls close() again, and
// the flags take that call to the next round.
void SQLiteDocumentWindowController::closeEvent(QCloseEvent* event)
{
    if (m_document && !m_closeApproved) {
        // The window stays until the document's last write-back settled or
        // the user chose how to go without it.
        event->ignore();
        // A further click on the close button while a question is open must not ask it twice.
        if (m_closeAsked)
            return;
        m_closeAsked = true;
        // The grids' changes are settled before the file's write-back.
        if (!m_gridEditsSettled) {
            // The callback may run inside the call below or long after this function has returned.
            // The shared pointers outlive the function's frame, and asking tells the two cases
            // apart.
            auto settledAtOnce = std::make_shared<std::optional<bool>>();
            auto asking = std::make_shared<bool>(true);
            QPointer<SQLiteDocumentWindowController> window(this);
            QBOpenTransactions::settleWithGridEdits(m_document->pendingGridEdits(), QBOpenTransactions::under(this), this,
                                                    QStringLiteral("closing the window"),
                                                    [window, settledAtOnce, asking](bool mayGoOn) {
                if (*asking) {
                    *settledAtOnce = mayGoOn;
                    // Answered inside the call: the answer is only noted, and the code after the
                    // call acts on it. Calling close() here would enter closeEvent again from
                    // within itself.
                    return;
                }
                if (!window)
                    return;
                // Lowered before close(), or the new round would stop at the test for an open
                // question.
                window->m_closeAsked = false;
                if (mayGoOn) {
                    window->m_gridEditsSettled = true;
                    window->close();
                }
            });
            *asking = false;
            // No answer yet: the event stays ignored and the callback takes over later.
            if (!settledAtOnce->has_value())
                return;
            if (!**settledAtOnce) {
                // The user chose to stay, so the next attempt to close starts from the first
                // question.
                m_closeAsked = false;
                return;
            }
        }
        // Used up here. If the document then refuses the close, edits made in the meantime are
        // asked about again at the next attempt.
        m_gridEditsSettled = false;
        auto answeredAtOnce = std::make_shared<std::optional<bool>>();
        auto inside = std::make_shared<bool>(true);
        QPointer<SQLiteDocumentWindowController> self(this);
        // The same pattern as above: an answer during the call is noted, a later one leads to
        // another close().
        m_document->requestClose(false, [self, answeredAtOnce, inside](bool mayClose) {
            if (*inside) {
                *answeredAtOnce = mayClose;
                return;
            }
            if (!self)
                return;
            self->m_closeAsked = false;
            if (mayClose) {
                // Takes the close() that follows past both questions, straight to the closing
                // steps below.
                self->m_closeApproved = true;
                self->close();
            }
        });
        *inside = false;
        if (!answeredAtOnce->has_value())
            return;
        // An immediate yes goes on below within this same event, without a further close().
        m_closeAsked = false;
        if (!**answeredAtOnce)
            return;
    }
    // Comes before the document is closed, because it still needs the document's URL for the key
    // of the stored frame.
    onWindowWillClose();
    if (m_document) {
        m_document->close();
        // Written-back changes still in flight finish without the window.
        m_document->releaseWhenSettled();
    }
    // Undoes the ignore() from above, which still stands when both answers came at once.
    event->accept();
    MorrowAppStateHelper::sharedInstance().queueSaveUIState();
}

// Reached from closeEvent, prepareForQuit and the destructor. The first call does the work and the
// others return, so the frame is stored once, while the window still has its geometry.
void SQLiteDocumentWindowController::onWindowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_document) {
        // Removes the hooks only if they are still this window's, so hooks set by another owner in
        // the meantime stay in place.
        if (m_document->windowHooks() == this)
            m_document->setWindowHooks(nullptr);
        if (m_document->fileURL().isLocalFile())
            QBUserDefaults::standardUserDefaults().setObject(MorrowAppStateHelper::stringFromRect(geometry()), saveFileKey());
    }
}

void SQLiteDocumentWindowController::beep()
{
    // Counted so that a beep can be observed without hearing it.
    ++m_beepCount;
    QApplication::beep();
}

// ---- Tabs and menu ----

int SQLiteDocumentWindowController::selectedTab() const
{
    // Tabs count from 1: Schema, Data, Query, Structure. Without a tab controller the answer is 1,
    // as if Schema were shown.
    return m_tabViewController ? m_tabViewController->currentTab() : 1;
}

void SQLiteDocumentWindowController::onSchema(const QVariant&)
{
    m_tabViewController->switchToSchemaTab();
}

// Takes the tab as an index from 0, unlike selectedTab and selectTab: 2 opens Query here and Data
// there. Numbers outside 0 to 3 do nothing.
void SQLiteDocumentWindowController::globalSwitchToSpecificTabEvent(const QVariant& sender)
{
    bool isNumber = false;
    // The type is tested first because toInt would also convert a text such as "2"; a sender that
    // holds no int leaves isNumber false and is ignored.
    const int index = sender.metaType().id() == QMetaType::Int ? sender.toInt(&isNumber) : -1;
    if (!isNumber)
        return;
    switch (index) {
    case 0:
        onSchema(sender);
        break;
    case 1:
        onData(sender);
        break;
    case 2:
        onQuery(sender);
        break;
    case 3:
        onStructure(sender);
        break;
    default:
        break;
    }
}

void SQLiteDocumentWindowController::onData(const QVariant&)
{
    m_tabViewController->switchToDataTab();
}

void SQLiteDocumentWindowController::onQuery(const QVariant&)
{
    m_tabViewController->switchToQueryTab();
}

void SQLiteDocumentWindowController::onStructure(const QVariant&)
{
    m_tabViewController->switchToStructureTab();
}

// This and the editor commands after it go to the Query tab's controller whichever tab is shown;
// it is validateMenuItem that offers them on the Query tab alone.
void SQLiteDocumentWindowController::onExecuteQueryMenuItem(const QVariant& sender)
{
    m_tabViewController->queryViewController()->onExecute(sender);
}

void SQLiteDocumentWindowController::onCommentUncommentMenuItem(const QVariant& sender)
{
    m_tabViewController->queryViewController()->onCommentUncomment(sender);
}

void SQLiteDocumentWindowController::onFormatQueryMainMenuItem(const QVariant&)
{
    m_tabViewController->queryViewController()->onFormatQuery(QVariant());
}

void SQLiteDocumentWindowController::onUppercaseText(const QVariant& sender)
{
    m_tabViewController->queryViewController()->onUppercaseText(sender);
}

void SQLiteDocumentWindowController::onLowercaseText(const QVariant& sender)
{
    m_tabViewController->queryViewController()->onLowercaseText(sender);
}

void SQLiteDocumentWindowController::onShowHistoryMenuItem(const QVariant&)
{
    m_tabViewController->queryViewController()->onHistoryButton();
}

// Filters the grid of the shown tab, the table's rows on Data and the query's results on Query.
// The other two tabs have nothing to filter, so they beep.
void SQLiteDocumentWindowController::onFilterResultsMainMenuItem(const QVariant& sender)
{
    switch (selectedTab()) {
    case 2:
        m_tabViewController->dataViewController()->onFilter();
        break;
    case 3:
        m_tabViewController->queryViewController()->onFilterResults(sender);
        break;
    default:
        beep();
        break;
    }
}

void SQLiteDocumentWindowController::onHideShowResults(const QVariant&)
{
    m_toggleResultsTimer->start();
}

// Reads the visibility when the timer fires and not when the command came, so it flips whatever
// state the pane is in by then.
void SQLiteDocumentWindowController::doToggleResults()
{
    SQLiteQueryViewController* query = m_tabViewController->queryViewController();
    if (query->areResultsVisible())
        query->collapseResults();
    else
        query->expandResults();
}

void SQLiteDocumentWindowController::onReloadDatabase(const QVariant&)
{
    if (m_document)
        m_document->onReloadDatabase();
}

void SQLiteDocumentWindowController::onCompareDatabase(const QVariant&)
{
    QBOpenPanelOptions options;
    options.title = QStringLiteral("Choose an SQLite Database to compare with.");
    // The panel answers through a callback, by which time the window or its document may be gone.
    // The guard covers that, and an empty list of paths means the user cancelled.
    QPointer<SQLiteDocumentWindowController> self(this);
    QBDialogProvider::shared().beginOpenPanel(this, options, [self](const QStringList& paths) {
        if (!self || !self->m_document || paths.isEmpty())
            return;
        const QUrl url = QUrl::fromLocalFile(paths.first());
        // The other file is used directly, without a working copy.
        auto target = std::make_shared<SQLiteDatabaseConnectionDetails>(url, url);
        // Looked up when the file has been chosen; without a handler the choice has no effect.
        if (compareHandler())
            compareHandler()(self->m_document, target);
    });
}

void SQLiteDocumentWindowController::onLoadExtension(const QVariant&)
{
    QBOpenPanelOptions options;
    options.title = QStringLiteral("Load Extension");
    QPointer<SQLiteDocumentWindowController> self(this);
    QBDialogProvider::shared().beginOpenPanel(this, options, [self](const QStringList& paths) {
        if (!self || !self->m_document || paths.isEmpty())
            return;
        QBError error;
        // Success is silent. A failure shows the document's error text in an alert on this window.
        if (self->m_document->loadExtension(paths.first(), &error))
            return;
        QBAlert alert;
        alert.messageText = QStringLiteral("The extension was not loaded.");
        alert.informativeText = error.localizedDescription();
        alert.style = QBAlert::Style::Critical;
        QBDialogProvider::shared().beginAlert(self, alert, {});
    });
}

void SQLiteDocumentWindowController::onImportCSV(const QVariant&)
{
    runImport(QBCSVImportHelper::Format::CSV);
}

void SQLiteDocumentWindowController::onImportJSON(const QVariant&)
{
    runImport(QBCSVImportHelper::Format::JSON);
}

void SQLiteDocumentWindowController::onImportXML(const QVariant&)
{
    runImport(QBCSVImportHelper::Format::XML);
}

// Pairs each format with its slot and the slot's name as a menu action, so both come from one
// place. A new format needs a case here, or the last line treats it as CSV.
SQLiteDocumentWindowController::ImportCommand SQLiteDocumentWindowController::importCommand(QBCSVImportHelper::Format format)
{
    switch (format) {
    case QBCSVImportHelper::Format::CSV:
        return {&SQLiteDocumentWindowController::onImportCSV, "onImportCSV"};
    case QBCSVImportHelper::Format::JSON:
        return {&SQLiteDocumentWindowController::onImportJSON, "onImportJSON"};
    case QBCSVImportHelper::Format::XML:
        return {&SQLiteDocumentWindowController::onImportXML, "onImportXML"};
    }
    return {&SQLiteDocumentWindowController::onImportCSV, "onImportCSV"};
}

// Hands the document and an action name to the installed handler, and does nothing without either.
// The handler tells the exports apart by that name, so the strings below are a contract with it;
// onExportTablesAsJSON, for one, sends onExportJson.
void SQLiteDocumentWindowController::runExport(const QByteArray& action)
{
    if (exportHandler() && m_document)
        exportHandler()(m_document, action);
}

void SQLiteDocumentWindowController::onExportMySQL(const QVariant&)
{
    runExport("onExportMySQL");
}

void SQLiteDocumentWindowController::onExportTablesAsCSV(const QVariant&)
{
    runExport("onExportCSV");
}

void SQLiteDocumentWindowController::onExportTablesAsXML(const QVariant&)
{
    runExport("onExportXML");
}

void SQLiteDocumentWindowController::onExportTablesAsJSON(const QVariant&)
{
    runExport("onExportJson");
}

void SQLiteDocumentWindowController::onExportSQLite2(const QVariant&)
{
    runExport("onExportSQLite2");
}

// Stores the frame and takes off the hooks, then hides the window. It does not call close(), so
// closeEvent and its questions are not run from here.
void SQLiteDocumentWindowController::prepareForQuit()
{
    onWindowWillClose();
    hide();
}

void SQLiteDocumentWindowController::toggleSidebar()
{
    // documentDestroyed clears the split view, so a late command finds null and does nothing.
    if (m_splitView)
        m_splitView->toggleSidebar();
}

void SQLiteDocumentWindowController::onHideShowSidebar(const QVariant&)
{
    toggleSidebar();
}

void SQLiteDocumentWindowController::onCloseWindow(const QVariant&)
{
    close();
}

// The four tabs are fixed parts of the window and cannot be closed singly, so the command closes
// the window.
void SQLiteDocumentWindowController::onCloseTab(const QVariant& sender)
{
    onCloseWindow(sender);
}

// Says whether a menu item is enabled. The tests run in order and the first match decides, some by
// action and some by title; an item that matches none is enabled.
bool SQLiteDocumentWindowController::validateMenuItem(const QByteArray& action, const QString& title) const
{
    const int tab = selectedTab();
    if (action == "onFilterResultsMainMenuItem")
        return tab == 2 || tab == 3;
    // The case commands act on the query editor, which only the Query tab shows.
    if (action == "onFormatQueryMainMenuItem" || action == "onFormatQuery" || action == "onShowHistoryMenuItem"
        || action == "onHideShowResults" || action == "onUppercaseText" || action == "onLowercaseText")
        return tab == 3;
    if (action == "printDocument") {
        QWidget* focus = QApplication::focusWidget();
        // Printing depends on the focus and not on the tab: something from the focused widget up
        // the responder chain must answer the action. With no focus it is disabled.
        return focus && QBResponderChain::answers(focus, action);
    }
    static const QStringList tabTitles{QStringLiteral("Schema"), QStringLiteral("Data"), QStringLiteral("Query"),
                                       QStringLiteral("Structure")};
    if (tabTitles.contains(title))
        return true;
    // The application menu's titles follow the run state; its actions say what they are.
    if (title == u"Execute Query" || title.compare(QStringLiteral("Comment / Uncomment SQL"), Qt::CaseInsensitive) == 0
        || action == "onExecuteQueryMenuItem" || action == "onCommentUncommentMenuItem")
        return tab == 3;
    // The prefix covers every export command at once. They stay disabled until an export handler
    // is set, since runExport would do nothing.
    if (action.startsWith("onExport"))
        return bool(exportHandler());
    if (action == "onCompareDatabase")
        return bool(compareHandler());
    return true;
}

// Gives the check mark of a menu item: for the results command whether the pane is visible, for a
// tab's title whether that tab is shown.
bool SQLiteDocumentWindowController::menuItemState(const QByteArray& action, const QString& title) const
{
    if (action == "onHideShowResults")
        return m_tabViewController && m_tabViewController->queryViewController()->areResultsVisible();
    static const QStringList tabTitles{QStringLiteral("Schema"), QStringLiteral("Data"), QStringLiteral("Query"),
                                       QStringLiteral("Structure")};
    const qsizetype index = tabTitles.indexOf(title);
    // The list counts from 0 and the tabs from 1: "Query" is at index 2 and is checked when tab 3
    // is shown. A title not in the list gives -1 and is unchecked.
    return index >= 0 && selectedTab() == index + 1;
}

void SQLiteDocumentWindowController::openPathComponent(const QUrl& url)
{
    if (url.isLocalFile())
        QBGridFileServices::shared().revealInFileViewer(url.toLocalFile());
}

// ---- Imports ----

void SQLiteDocumentWindowController::runImport(QBCSVImportHelper::Format format)
{
    // Without an open connection there is nothing to import into, so no dialog appears.
    if (!m_document || !m_document->dbc())
        return;
    // Held in a member because the dialog and the import go on after this function returns.
    // Starting another import destroys the helper of the one before.
    m_importHelper = std::make_unique<QBCSVImportHelper>(m_document->dbc(), this);
    std::optional<QStringList> tablePath;
    // The title of the entry selected in the tree goes along as the table path; with no selection
    // the path stays unset.
    if (const auto selected = currentSelectedTreeEntry())
        tablePath = QStringList{selected->title()};
    QPointer<SQLiteDocumentWindowController> self(this);
    auto finished = [self](bool success, const QString& generatedScriptPath, const QBError& error) {
        // Queued to the application's thread, so whichever thread the helper reports from, the
        // widgets are touched on the right one, and after the helper's own call has returned. The
        // window is tested there, since it may have closed meanwhile.
        QMetaObject::invokeMethod(
            qApp,
            [self, success, generatedScriptPath, error] {
                if (self)
                    self->finishImportWithSuccess(success, generatedScriptPath, error);
            },
            Qt::QueuedConnection);
    };
    m_importHelper->showImportDialog(format, tablePath, finished);
}

// A success with a path means a script was written, so it is shown in the file viewer and nothing
// is reloaded. A success without one changed the database, so the schema is reloaded. A failure
// just ends the sheet.
void SQLiteDocumentWindowController::finishImportWithSuccess(bool success, const QString& generatedFilePath, const QBError&)
{
    if (success && !generatedFilePath.isEmpty()) {
        QBGridFileServices::shared().revealInFileViewer(generatedFilePath);
    } else if (success && m_document) {
        m_document->postChangeNotification(SQLiteChangeNotificationAction::ReloadSchema, true,
                                           QStringLiteral("SQLiteDocument:finishImportWithSuccess:generatedFileURL:error:"));
        // The grid is reloaded at once only while the Data tab is the one shown.
        if (selectedTab() == 2)
            m_tabViewController->dataViewController()->reloadData();
    }
    // Done on success and failure alike, or the progress sheet would stay over the window.
    if (m_document && m_document->progressWindowController())
        m_document->progressWindowController()->endSheetWithReturnCode(0);
}

// ---- Outline ----

MorrowSQLiteDatabaseTreeEntryPointer SQLiteDocumentWindowController::currentSelectedTreeEntry() const
{
    // Null when nothing is selected or the selected entry is of another kind.
    return std::dynamic_pointer_cast<MorrowSQLiteDatabaseTreeEntry>(m_databaseTreeViewController->currentlySelectedItem());
}

// Clears the table from the panes that show one, so none goes on showing a table that is no longer
// selected. The Query tab is not tied to a table and keeps its contents.
void SQLiteDocumentWindowController::handleEmptySelection()
{
    SQLiteDocumentTabPane* schema = m_tabViewController->schemaViewController();
    schema->setTable(nullptr);
    schema->reloadData();
    m_tabViewController->dataViewController()->setTable(nullptr);
    m_tabViewController->ddlViewController()->setTable(nullptr);
}

// The tree has already moved its selection when this is called. The panes therefore follow only
// after the edits are settled, and if the user stays, the tree's selection is put back.
void SQLiteDocumentWindowController::databaseTreeViewSelectedItemChanged(SQLiteDatabaseTreeViewController*,
                                                                         const MorrowSQLiteDatabaseTreeEntryPointer& item)
{
    // The Data tab's cell edits not yet applied belong to its table's rows:
    // before another table (or none) takes the grid, the user applies or
    // discards them, or stays on the table.
    if (m_leavingTable) {
        // A reload reporting the selection again while the question is open
        // or the edits are being applied: shown once they are settled.
        m_itemAfterLeaving = item;
        return;
    }
    SQLiteDataViewController* data = m_tabViewController->dataViewController();
    const std::shared_ptr<SQLiteTable> leaving = data->table();
    std::shared_ptr<SQLiteTable> next = item ? item->table() : nullptr;
    // A column stands for the table it belongs to, so going from a table to one of its own columns
    // does not count as leaving it.
    if (item && !next)
        if (const auto column = item->column())
            next = column->parentTable();
    // Compared by name, because a reload can make a new object for the same table, and that must
    // not raise the question.
    if (leaving && data->hasPendingEdits() && !(next && next->name() == leaving->name())) {
        const QString name = leaving->name();
        QPointer<SQLiteDocumentWindowController> self(this);
        // Raised before settle is called, since the answer may come inside that call and lower it
        // again.
        m_leavingTable = true;
        m_itemAfterLeaving = item;
        QBPendingGridEdits::settle(QBPendingGridEdits::under(data), this, QStringLiteral("leaving “%1”").arg(name),
                                   [self, name](bool mayGoOn) {
                                       if (!self)
                                           return;
                                       // Lowered first, so that a selection reported by either
                                       // branch below is handled in the normal way and not just
                                       // stored.
                                       self->m_leavingTable = false;
                                       // Takes the latest selection, not the one that raised the
                                       // question: if the user picked B and a reload then reported
                                       // C, C is shown. The member is emptied so it does not keep
                                       // the entry alive.
                                       const auto chosen = std::exchange(self->m_itemAfterLeaving, nullptr);
                                       if (mayGoOn)
                                           self->showSelectedItem(chosen);
                                       else
                                           self->m_databaseTreeViewController->selectTableNamed(name);
                                   });
        return;
    }
    showSelectedItem(item);
}

// Puts the entry's table into the Schema, Data and Structure panes. It asks nothing, so pending
// edits must be settled before it is called.
void SQLiteDocumentWindowController::showSelectedItem(const MorrowSQLiteDatabaseTreeEntryPointer& item)
{
    if (!item) {
        QBLog(QStringLiteral("No item"));
        handleEmptySelection();
        return;
    }
    if (m_document)
        m_document->noteUserChoice();
    std::shared_ptr<SQLiteTable> table = item->table();
    if (!table)
        if (const auto column = item->column())
            table = column->parentTable();
    SQLiteDocumentTabPane* schema = m_tabViewController->schemaViewController();
    SQLiteDocumentTabPane* ddl = m_tabViewController->ddlViewController();
    SQLiteDataViewController* data = m_tabViewController->dataViewController();
    // The very same object, as when a column of the shown table is picked: the rows and the schema
    // stay as they are, and only the structure text is read again. A new object for that table
    // after a reload goes the full way below.
    if (table && table == schema->table()) {
        ddl->reloadData();
        return;
    }
    schema->setTable(table);
    schema->reloadData();
    data->setTable(table);
    // Rows are read at once only if the Data tab is visible; otherwise it is marked, which spares
    // a large table's query until the tab needs it.
    if (selectedTab() == 2)
        data->reloadData();
    else
        data->setRequiresUpdate(true);
    ddl->setTable(table);
    ddl->reloadData();
}

// The tree's context commands run the same slots as the menu, so both ways behave alike.
void SQLiteDocumentWindowController::databaseTreeViewImportCSV(SQLiteDatabaseTreeViewController*)
{
    onImportCSV(QVariant());
}

void SQLiteDocumentWindowController::databaseTreeViewImportXML(SQLiteDatabaseTreeViewController*)
{
    onImportXML(QVariant());
}

void SQLiteDocumentWindowController::databaseTreeViewImportJSON(SQLiteDatabaseTreeViewController*)
{
    onImportJSON(QVariant());
}

void SQLiteDocumentWindowController::databaseTreeViewExportCSV(SQLiteDatabaseTreeViewController*)
{
    onExportTablesAsCSV(QVariant());
}

void SQLiteDocumentWindowController::databaseTreeViewExportXML(SQLiteDatabaseTreeViewController*)
{
    onExportTablesAsXML(QVariant());
}

void SQLiteDocumentWindowController::databaseTreeViewExportJSON(SQLiteDatabaseTreeViewController*)
{
    onExportTablesAsJSON(QVariant());
}

// Reloads the grid whichever table was emptied, without comparing it with the one shown.
void SQLiteDocumentWindowController::databaseTreeDidTruncateTable(SQLiteDatabaseTreeViewController*, const std::shared_ptr<SQLiteTable>&)
{
    m_tabViewController->dataViewController()->reloadData();
}

// ---- Document hooks ----

void SQLiteDocumentWindowController::setTables(const QList<std::shared_ptr<SQLiteTable>>& tables,
                                               const QList<std::shared_ptr<SQLiteTable>>& views,
                                               const QList<std::shared_ptr<SQLiteTable>>& systemTables)
{
    // From here on come the hooks the document calls on its window. They go straight to the tree
    // or the tabs, so they may be called only once populateUI has made these.
    m_databaseTreeViewController->setTables(tables, views, systemTables);
}

void SQLiteDocumentWindowController::storeDatabaseTreeState()
{
    m_databaseTreeViewController->storeDatabaseTreeState();
}

void SQLiteDocumentWindowController::restoreDatabaseTreeState()
{
    m_databaseTreeViewController->restoreDatabaseTreeState();
}

void SQLiteDocumentWindowController::reloadDatabaseTree()
{
    m_databaseTreeViewController->reloadData();
}

void SQLiteDocumentWindowController::deselectAll()
{
    m_databaseTreeViewController->deselectAll();
}

// Counts from 1 as selectedTab does, so a number taken from there can be passed back here.
// Anything but 2, 3 or 4 opens Schema, so a stored number that makes no sense still gives a usable
// tab.
void SQLiteDocumentWindowController::selectTab(int tab)
{
    switch (tab) {
    case 2:
        m_tabViewController->switchToDataTab();
        break;
    case 3:
        m_tabViewController->switchToQueryTab();
        break;
    case 4:
        m_tabViewController->switchToStructureTab();
        break;
    default:
        m_tabViewController->switchToSchemaTab();
        break;
    }
}

void SQLiteDocumentWindowController::setTabsDocument(SQLiteDocument* document)
{
    m_tabViewController->setDocument(document);
}

// Changes the document of the Query tab alone, where setTabsDocument goes through the controller
// of all the tabs.
void SQLiteDocumentWindowController::setQueryTabDocument(SQLiteDocument* document)
{
    m_tabViewController->queryViewController()->setSQLiteDocument(document);
}

void SQLiteDocumentWindowController::restoredFromVersions()
{
    m_tabViewController->restoreFromVersions();
}

// Only marks the grid as out of date, while reloadDataTab below reads the rows straight away.
void SQLiteDocumentWindowController::setDataTabRequiresUpdate()
{
    m_tabViewController->dataViewController()->setRequiresUpdate(true);
}

void SQLiteDocumentWindowController::reloadDataTab()
{
    m_tabViewController->dataViewController()->reloadData();
}

void SQLiteDocumentWindowController::reloadDDLTab()
{
    m_tabViewController->ddlViewController()->reloadData();
}

bool SQLiteDocumentWindowController::isQueryFirstResponder() const
{
    return m_tabViewController->queryViewController()->isQueryFirstResponder();
}

#include "moc_SQLiteDocumentWindowController.cpp"
