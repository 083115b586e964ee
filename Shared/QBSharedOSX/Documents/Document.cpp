/*
 * Runs one main window: a database tree beside a set of tabs, with a connection sheet over them
 * when the window starts empty. Menu commands arrive as slots and go to the selected tab, the tab
 * controller or the tree, which report back through delegate methods. A connection enters through
 * openDBC, which hands it to the tree, then to tabs still without one, then to a waiting block.
 * Changes refresh the title, toolbar switches, menus and saved interface state. close() works once
 * and leaves the deletion to the event loop.
 */
#include "Document.h"

#include "ConnectionWindow/MorrowConnectionWindowController.h"
#include "Controls/QBSharedImages.h"
#include "Dialogs/QBDialogProvider.h"
#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Documents/NoSQLDocument.h"
#include "Query/QBNoSQLTabViewController.h"
#include "Documents/QBSidebarSegmentedControl.h"
#include "Documents/TableDesignerDocument.h"
#include "Designer/QBTableDesignerViewController.h"
#include "Documents/QBDocumentController.h"
#include "Documents/SQLDocument.h"
#include "Tabs/TabDocument.h"
#include "Tabs/TabViewController.h"
#include "Grid/Editing/QBPendingGridEdits.h"
#include "Query/QBOpenTransactions.h"
#include "Query/QBQueryTabViewController.h"
#include "Windows/QBWindowController.h"
#include "ConnectionWindow/MorrowConnectionWindowController.h"
#include "Controls/QBSharedImages.h"
#include "QBSharedNotifications.h"
#include "Tree/QBDatabaseTreeViewController.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <QBCore/Application/QBAppDetailsHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/ColorDarkLight.h>
#include <QBCore/Extensions/StringVisibleControls.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QVariantAnimation>
#include <QMimeData>
#include <QSet>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include <cxxabi.h>

namespace {

constexpr int kInitialTreeWidth = 350;

// Used for the log alone. fetch_add returns the value before the addition, so the first window
// logs 0.
std::atomic<long> initCount{0};

// A function-local static exists from its first use, whatever order the program's globals are
// built in. The factory is empty until setConnectionSheetFactory fills it, and
// openConnectionDialogWithBlock then logs the lack and shows no sheet.
Document::ConnectionSheetFactory& connectionSheetFactory()
{
    static Document::ConnectionSheetFactory factory;
    return factory;
}

} // namespace

// Reads the open windows from the document controller, skipping objects of other types; the list
// is empty without a controller. close() takes its window out of the controller, so one that only
// waits for its deletion is not meant to turn up here.
QList<Document*> Document::allDocuments()
{
    QList<Document*> documents;
    if (QBDocumentController* controller = QBDocumentController::sharedDocumentController()) {
        for (QObject* object : controller->documents()) {
            if (auto* document = qobject_cast<Document*>(object))
                documents.append(document);
        }
    }
    return documents;
}

namespace {

// The demangled name is allocated with malloc and belongs to the caller, hence std::free, which
// accepts the null of a failed call. When demangling fails the raw type name is used, so the log
// line still has something to show.
QString className(const MorrowDBC& dbc)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(dbc).name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(dbc).name());
    std::free(demangled);
    return name;
}

// The window's toolbar cannot show its panels' state without these.
void checkSidebarImages()
{
    // The static runs the lambda once for the whole program, at the first window. qFatal ends the
    // program, so a missing image shows up at the start and not later as an empty switch.
    static const bool checked = [] {
        for (const char* name : {"SidebarLeft-Off", "SidebarLeft-On", "SidebarBottom-Off", "SidebarBottom-On"}) {
            if (QBSharedImages::imageNamed(QString::fromLatin1(name)).isNull())
                qFatal("Image %s does not exist.", name);
        }
        return true;
    }();
    Q_UNUSED(checked);
}

// The tint of an open panel's image: the accent colour as it looks pressed.
QColor pressedAccentColor(const QWidget* widget)
{
    // darker(115) divides the brightness by 1.15, so a value of 230 becomes 200. The Active group
    // is asked for by name, so the tint stays the same while the window is in the background.
    return widget->palette().color(QPalette::Active, QPalette::Highlight).darker(115);
}

} // namespace

// Builds the window and then its first state. The order counts: both panes exist before they enter
// the splitter, and the title label and the segmented control exist before updateTitle and
// updateSidebarSegmentedButton fill them. The choice between a connection sheet and the opened
// tabs is left to a zero timer, because the caller adds its tabs and connections only after this
// constructor has returned.
Document::Document(QObject* parent)
    : QObject(parent)
{
    checkSidebarImages();
    QBLog(QStringLiteral("Document init called. %1 time.").arg(initCount.fetch_add(1)));
    QBLog(QStringLiteral("Document (%1) awakeFromNib.").arg(quintptr(this), 0, 16));
    m_window = new DocumentWindow(this);
    m_databaseTreeViewController = new QBDatabaseTreeViewController(m_window);
    m_databaseTreeViewController->setDelegate(this);
    m_mainTabController = new MainTabViewController(m_window);
    m_mainTabController->setDelegate(this, this);
    m_databaseTreeViewController->setMinimumWidth(minimumTreeWidth);
    m_window->splitView()->addWidget(m_databaseTreeViewController);
    m_window->splitView()->addWidget(m_mainTabController);
    // With stretch factors 0 and 1, width gained by enlarging the window goes to the tabs and the
    // tree keeps its own.
    m_window->splitView()->setStretchFactor(0, 0);
    m_window->splitView()->setStretchFactor(1, 1);
    // The tree may be dragged shut, down to the width 0 that isSideBarVisible reads as hidden. The
    // tabs cannot be.
    m_window->splitView()->setCollapsible(0, true);
    m_window->splitView()->setCollapsible(1, false);
    m_window->splitView()->setSizes({kInitialTreeWidth, 1000});
    m_window->resize(1280, 800);
    m_window->setAcceptDrops(true);

    // The window's own title: the application's icon and name, then the selected tab.
    auto* titleBar = new QToolBar(m_window);
    titleBar->setObjectName(QStringLiteral("documentTitleBar"));
    titleBar->setMovable(false);
    titleBar->setFloatable(false);
    // The bar carries the title and the panel switches, so both ways of hiding it are taken away:
    // its toggle action and the context menu that would offer it.
    titleBar->toggleViewAction()->setEnabled(false);
    titleBar->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* title = new QWidget(titleBar);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addStretch(1);
    auto* icon = new QLabel(title);
    icon->setPixmap(QBSharedImages::applicationIcon().pixmap(16, 16));
    titleRow->addWidget(icon);
    m_documentTitleTextField = new QLabel(title);
    // The label reads its text as HTML whatever it looks like, so updateTitle has to escape the
    // names it puts in.
    m_documentTitleTextField->setTextFormat(Qt::RichText);
    titleRow->addWidget(m_documentTitleTextField);
    titleRow->addStretch(1);
    m_sidebarSegmentedControl = new QBSidebarSegmentedControl(titleBar);
    // As wide as the switches on the right, so the title stays centred on the window.
    auto* balance = new QWidget(titleBar);
    balance->setFixedWidth(m_sidebarSegmentedControl->sizeHint().width());
    titleBar->addWidget(balance);
    titleBar->addWidget(title);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleBar->addWidget(m_sidebarSegmentedControl);
    connect(m_sidebarSegmentedControl, &QBSidebarSegmentedControl::segmentClicked, this,
            [this](int segment) { onToolbarSegmentedControl(segment); });
    // The tree's width tells when it opened or closed, whoever moved the divider.
    m_databaseTreeViewController->installEventFilter(this);
    m_window->addToolBar(Qt::TopToolBarArea, titleBar);

    connect(m_databaseTreeViewController, &QBDatabaseTreeViewController::connectionLoaded, this,
            &Document::connectionLoaded);
    // splitterMoved comes many times during one drag, so the state is queued for saving here,
    // where finished actions such as closing a tab save at once.
    connect(m_window->splitView(), &QSplitter::splitterMoved, this, [this] {
        MorrowAppStateHelper::sharedInstance().queueSaveUIState();
        postMenuNeedsUpdateNotification();
    });
    // No tab has been selected yet, so nothing else has set the switches and the title; these
    // calls give them their first state.
    updateSidebarSegmentedButton();
    updateTitle();
    QBLog(QStringLiteral("Document windowControllerDidLoadNib"));
    fitWindowToScreen();
    // Whoever makes a window puts its documents in before the event loop
    // runs again (a restore its tree and tabs, a script given to the program
    // its tab, an SQLite file its connection): the window decides then,
    // without a pause in which the keys typed would reach an empty window
    // behind a sheet still to come.
    QTimer::singleShot(0, this, [this] { offerStartConnectionSheet(); });
}

// Runs from the constructor's zero timer and takes the first case that fits: a window closed in
// the meantime does nothing, one with tabs gives them the keyboard, one told to expect a
// connection waits for it, and only an empty window left to itself shows the connection sheet.
void Document::offerStartConnectionSheet()
{
    if (m_hasClosed)
        return;
    if (!m_mainTabController->tabDocuments().isEmpty()) {
        focusOpenedDocument();
        return;
    }
    if (!m_expectsConnection)
        initializeConnectionDialog();
}

void Document::focusOpenedDocument()
{
    // A window that opens on documents (restored tabs, a script given to the
    // program) offers no connection sheet: one over them would take the keys
    // the user types into the script in front (File > Connect is there for a
    // connection). A script whose unsaved text a start brings back asks its
    // question, which has the keyboard then.
    QBLog(QStringLiteral("No connection sheet at the start: the window opens on its tabs."));
    // A question pending in any of the tabs, not just the selected one, keeps the focus where it
    // is.
    for (TabDocument* tab : m_mainTabController->tabDocuments()) {
        if (auto* script = qobject_cast<SQLDocument*>(tab); script && script->asksRecoveryQuestion())
            return;
    }
    if (TabViewController* tab = m_mainTabController->selectedTabViewController())
        tab->focusQuery();
}

// The event filter and the delegate are taken off first, because deleting the window hides and
// destroys the tree, and its events would otherwise reach this object halfway through its own
// destruction. The window may be gone already: the tests cover that, and deleting null does
// nothing.
Document::~Document()
{
    if (m_window && m_databaseTreeViewController) {
        m_databaseTreeViewController->removeEventFilter(this);
        m_databaseTreeViewController->setDelegate(nullptr);
    }
    delete m_window.data();
}

void Document::setConnectionSheetFactory(ConnectionSheetFactory factory)
{
    connectionSheetFactory() = std::move(factory);
}

// Each sheet gets a new controller. The chosen connection is not taken here: the function stored
// beside the controller is called only after the sheet has ended with OK.
void Document::useConnectionWindowAsSheet()
{
    setConnectionSheetFactory([](Document*) {
        ConnectionSheet sheet;
        sheet.controller = new MorrowConnectionWindowController;
        sheet.connectedToDBC = [] { return MorrowConnectionWindowController::connectedToDBC(); };
        return sheet;
    });
}

DocumentWindow* Document::window() const
{
    return m_window;
}

// The thread check exists only in builds with assertions; in others it is up to the caller to be
// on the main thread. The result is null once the window is gone, and callers test for that.
QWidget* Document::windowForSheet() const
{
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "windowForSheet", "windowForSheet must be on the main thread.");
    return m_window;
}

void Document::showWindows()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Goes by the splitter's first size. While the tree slides out that size stays as it was, so the
// tree counts as visible until the slide has finished and the size is set to 0.
bool Document::isSideBarVisible() const
{
    return m_window && m_window->splitView()->sizes().value(0) > 0;
}

// Looks for a visible modal window whose parent lies in this document's window. A sheet over
// another document does not count, so each window can have its own. Without a window nothing
// stands in the way and the answer is true.
bool Document::canOpenConnectDialog() const
{
    if (!m_window)
        return true;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal() && widget->parentWidget() && widget->parentWidget()->window() == m_window)
            return false;
    }
    return true;
}

bool Document::isDocumentEdited() const
{
    return m_mainTabController->hasUnsavedDocuments();
}

// Compares ids and not pointers, so a different object with the same id is a match too.
bool Document::hasConnectionToConnectionId(const QString& connectionId) const
{
    for (const std::shared_ptr<MorrowDBC>& dbc : m_databaseTreeViewController->connections()) {
        if (dbc->connectionId() == connectionId)
            return true;
    }
    return false;
}

bool Document::hasTabOpenForURL(const QUrl& url) const
{
    return m_mainTabController->indexOfTabWithURL(url) >= 0;
}

bool Document::hasConnectionToConnectionFileURL(const QUrl& url) const
{
    return m_databaseTreeViewController->connectionFileURLs().contains(url);
}

// An address with no tab here only beeps, so callers that want silence ask hasTabOpenForURL first.
void Document::switchToTabWithURL(const QUrl& url)
{
    const int index = m_mainTabController->indexOfTabWithURL(url);
    if (index < 0) {
        QApplication::beep();
        return;
    }
    m_mainTabController->selectTabAtIndex(quint64(index));
}

void Document::doAutosaveTabs()
{
    m_mainTabController->doAutosaveTabs();
}

// The selected tab hears that it loses the focus before the new tab is added. The document is
// taken out of the document controller because from here on it lives as a tab of this window and
// not as an open document of its own. The connection given is only a fallback: a tab that already
// has one keeps it.
void Document::attachTabDocument(TabDocument* document, const std::shared_ptr<MorrowDBC>& dbc)
{
    if (TabDocument* selected = m_mainTabController->currentlySelectedDocument())
        selected->hasLostFocus();
    document->setParentDocument(this);
    if (QBDocumentController* controller = QBDocumentController::sharedDocumentController())
        controller->removeDocument(document);
    TabViewController* tab = m_mainTabController->addTabForDocument(document);
    if (dbc && !tab->dbc())
        tab->setDbc(dbc);
}

// Looks for a connection in three places: the tree's selected entry, the selected tab, then the
// first connection in the tree. value(0) on an empty list gives a null pointer, so a window
// without connections adds the tab without one, and openDBC can supply it later.
void Document::addSQLDocumentToWindow(TabDocument* document)
{
    Q_ASSERT_X(document, "addSQLDocumentToWindow", "addSQLDocumentToWindow needs a document.");
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "addSQLDocumentToWindow",
               "addSQLDocumentToWindow must be on the main thread.");
    std::shared_ptr<MorrowDBC> dbc = m_databaseTreeViewController->connectionDetailsForSelectedEntry();
    if (!dbc)
        dbc = m_mainTabController->selectedTabViewController() ? m_mainTabController->selectedTabViewController()->dbc() : nullptr;
    if (!dbc)
        dbc = m_databaseTreeViewController->connections().value(0);
    attachTabDocument(document, dbc);
}

// Takes the tree's selected entry, else the first connection. Unlike the SQL case, the selected
// tab is not consulted.
void Document::addNoSQLDocumentToWindow(TabDocument* document)
{
    Q_ASSERT_X(document, "addNoSQLDocumentToWindow", "addNoSQLDocumentToWindow needs a document.");
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "addNoSQLDocumentToWindow",
               "addNoSQLDocumentToWindow must be on the main thread.");
    std::shared_ptr<MorrowDBC> dbc = m_databaseTreeViewController->connectionDetailsForSelectedEntry();
    if (!dbc)
        dbc = m_databaseTreeViewController->connections().value(0);
    attachTabDocument(document, dbc);
}

void Document::addTableDesignerDocumentToWindow(TableDesignerDocument* document)
{
    if (!document)
        return;
    std::shared_ptr<MorrowDBC> dbc = m_databaseTreeViewController->connectionDetailsForSelectedEntry();
    if (!dbc)
        dbc = m_databaseTreeViewController->connections().value(0);
    if (TabDocument* selected = m_mainTabController->currentlySelectedDocument())
        selected->hasLostFocus();
    document->setParentDocument(this);
    if (QBDocumentController* controller = QBDocumentController::sharedDocumentController())
        controller->removeDocument(document);
    // The document has already left the document controller, so one the tab controller turns down
    // is deleted here. deleteLater waits for the event loop and lets calls still under way in it
    // return.
    if (!m_mainTabController->addTabForTableDesignerDocument(document, dbc))
        document->deleteLater();
}

// Opens a document tab and gives it a connection and a filter. The title is the collection's path
// joined with dots, so "shop" and "orders" give "shop.orders"; an empty path takes the database's
// name when there is a connection. The connection is set before the filter, because setFilter may
// be asked to run the query straight away.
NoSQLDocument* Document::addNoSQLTabWithFilter(const QBNoSQLFilter& filter, const std::shared_ptr<MorrowDBC>& dbc,
                                               bool executeOnQueryLoaded)
{
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "addNoSQLTabWithFilter",
               "addNoSQLTabWithFilter must be on the main thread.");
    auto* document = new NoSQLDocument();
    const QString collection = filter.collectionPath().join(QLatin1Char('.'));
    document->setDisplayName(collection.isEmpty() && dbc ? dbc->database() : collection);
    addNoSQLDocumentToWindow(document);
    QBNoSQLTabViewController* tab = document->noSQLTabViewController();
    if (!tab)
        return document;
    if (!tab->dbc() && dbc)
        tab->setDbc(dbc);
    tab->setFilter(filter, executeOnQueryLoaded);
    return document;
}

// Falls back to the first window when none holds the connection, so the answer is null only when
// no window is open at all. Callers that need the connection itself must still check for it.
Document* Document::documentForConnectionId(const QString& connectionId)
{
    const QList<Document*> documents = allDocuments();
    for (Document* document : documents) {
        if (document->hasConnectionToConnectionId(connectionId))
            return document;
    }
    return documents.value(0);
}

namespace {

// The window that holds the connection (a new one when none is open), brought forward.
Document* documentForRestore(const QString& connectionId)
{
    QBDocumentController* controller = QBDocumentController::sharedDocumentController();
    // Null means that no window is open, and only then is one made. An open window without the
    // connection is reused, and adding the tab opens the connection in it.
    if (controller && Document::documentForConnectionId(connectionId) == nullptr)
        controller->newDocument();
    return Document::documentForConnectionId(connectionId);
}

} // namespace

// Returns false when the connection's id is unknown to the stored connections or no window could
// be had. In a window made for this, the tab goes in before the event loop runs again, so the
// constructor's timer finds it and offers no connection sheet.
bool Document::handleRestoreTabWithQuery(const QString& query, const QString& connectionId, const QString& tabTitle)
{
    const std::shared_ptr<MorrowDBC> dbc = MorrowConnectionPersistance::sharedInstance().dbcForConnectionId(connectionId);
    if (!dbc)
        return false;
    Document* document = documentForRestore(connectionId);
    if (!document)
        return false;
    document->addQueryTabWithText(query, tabTitle, dbc);
    document->showWindows();
    return true;
}

bool Document::handleRestoreTabWithURL(const QUrl& url, const QString& connectionId)
{
    const std::shared_ptr<MorrowDBC> dbc = MorrowConnectionPersistance::sharedInstance().dbcForConnectionId(connectionId);
    if (!dbc)
        return false;
    Document* document = documentForRestore(connectionId);
    if (!document)
        return false;
    document->addQueryTabWithURL(url, dbc);
    document->showWindows();
    return true;
}

// Forgets the document if it is the current one and clears the window's modified mark. The tab
// itself is not closed here, and other documents are ignored.
void Document::removeDocumentFromWindow(QObject* document)
{
    if (document && document == m_currentDocument) {
        m_currentDocument = nullptr;
        if (m_window)
            m_window->setWindowModified(false);
    }
}

// Opens the connection in this window if the tree does not hold it yet, adds a new script tab and
// fills it. An empty title becomes the next untitled one, and an empty identifier leaves the tab
// the one it has. The text is taken as given and is not run.
SQLDocument* Document::addQueryTabWithText(const QString& text, const QString& tabTitle,
                                           const std::shared_ptr<MorrowDBC>& dbc, const QString& tabIdentifier)
{
    if (dbc && !hasConnectionToConnectionId(dbc->connectionId()))
        openDBC(dbc);
    // openDBC ends the sheet itself, but it is skipped when the tree already holds the connection.
    // A tab that brings its connection makes the sheet's question pointless either way.
    if (dbc && m_connectionWindowController) {
        m_connectionWindowController->endSheetWithReturnCode(0);
        m_connectionWindowController = nullptr;
    }
    auto* document = new SQLDocument();
    document->setDisplayName(tabTitle.isEmpty() ? SQLDocument::titleForUntitledDocument() : tabTitle);
    addSQLDocumentToWindow(document);
    TabViewController* tab = document->tabViewController();
    if (!tabIdentifier.isEmpty())
        tab->setTabIdentifier(tabIdentifier);
    // Replaces whatever addSQLDocumentToWindow picked from the tree or the selected tab, even with
    // null. addQueryTabWithURL differs: there the given connection only fills a gap.
    tab->setDbc(dbc);
    tab->setQueryText(text);
    // Must follow setQueryText: the text put in by the program would otherwise count as an edit of
    // the user's.
    document->updateChangeCount(TabDocument::ChangeType::Cleared);
    tab->focusQuery();
    return document;
}

// Like the text variant, but the script comes from a file. When makeForURL yields no document the
// answer is null and no tab is added, so callers have to check the result. A connection opened
// just before stays open.
SQLDocument* Document::addQueryTabWithURL(const QUrl& url, const std::shared_ptr<MorrowDBC>& dbc, const QString& tabIdentifier)
{
    if (dbc && !hasConnectionToConnectionId(dbc->connectionId()))
        openDBC(dbc);
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(url, &error);
    if (!document)
        return nullptr;
    addSQLDocumentToWindow(document);
    TabViewController* tab = document->tabViewController();
    if (!tabIdentifier.isEmpty())
        tab->setTabIdentifier(tabIdentifier);
    if (dbc && !tab->dbc())
        tab->setDbc(dbc);
    tab->focusQuery();
    return document;
}

QString Document::documentTitleString() const
{
    QString title = QBAppDetailsHelper::sharedInstance().appName();
    if (const TabDocument* selected = m_mainTabController->currentlySelectedDocument())
        title += QStringLiteral(" — ") + QBString::withVisibleControls(selected->tabTitle());
    return title;
}

// Sets two titles: the window's own for the window manager and the label in the toolbar. Called on
// another thread, it passes itself to the main thread and returns, since widgets may be touched
// only there. The QPointer covers a document deleted before the call arrives.
void Document::updateTitle()
{
    if (QThread::currentThread() != qApp->thread()) {
        QPointer<Document> self(this);
        fc_executeOnMainThread([self] {
            if (self)
                self->updateTitle();
        });
        return;
    }
    if (!m_window)
        return;
    // Qt puts the application's name after every window's title on Linux
    // ("Query 5 — Morrow Bench"), so the window is given the part after it.
    // A title is a file's name as often as not, and a name may hold a line
    // break: it is shown whole on its one line, the break drawn.
    const TabDocument* titled = m_mainTabController->currentlySelectedDocument();
    const QString tabTitle = titled ? QBString::withVisibleControls(titled->tabTitle()) : QString();
    m_window->setWindowTitle(titled ? tabTitle : QBAppDetailsHelper::sharedInstance().appName());
    // Application and tab names are both escaped because the label reads HTML; a tab called "a<b"
    // could otherwise lose its end to a supposed tag.
    QString rich = QBAppDetailsHelper::sharedInstance().appName().toHtmlEscaped();
    if (titled) {
        const QColor secondary = m_window->palette().color(QPalette::PlaceholderText);
        // Both values go into one arg() call, which replaces the markers in a single pass. A tab
        // title that itself contains "%1" is therefore left as it is.
        rich += QStringLiteral(" <span style=\"color:%1\">— %2</span>").arg(secondary.name(), tabTitle.toHtmlEscaped());
    }
    // The row's layout sizes the label: adjustSize would lift the text to the bar's top.
    m_documentTitleTextField->setText(rich);
}

// Returns true only when it has changed the window's size. A frame that lies wholly on the screen
// is left alone; one that sticks out anywhere, even if it is small, is made to fill the screen.
bool Document::fitWindowToScreen()
{
    QScreen* screen = m_window ? m_window->screen() : nullptr;
    if (!screen)
        return false;
    if (screen->geometry().contains(m_window->frameGeometry()))
        return false;
    QBLog(QStringLiteral("Resizing window to fit within screen."));
    // The frame around the content is the window manager's; without one yet, the content gets the screen.
    const QRect frame = m_window->frameGeometry();
    const QRect content = m_window->geometry();
    const QMargins margins(content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
                           frame.bottom() - content.bottom());
    // The margins are what the frame adds on each side. On a 1024 by 768 screen with a 30 pixel
    // title bar and borders of 1 pixel, the content becomes 1022 by 737 and the whole frame just
    // fits.
    m_window->setGeometry(screen->geometry().marginsRemoved(margins));
    return true;
}

void Document::postMenuNeedsUpdateNotification()
{
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationMenuNeedsUpdate(),
                                               QVariant::fromValue<QObject*>(m_window.data()));
}

void Document::initializeConnectionDialog()
{
    openConnectionDialogWithBlock({}, true);
}

// Shows the connection sheet and returns at once; the connection arrives later through the sheet's
// completion. Nothing is shown for a closed document, a missing window, a missing factory or a
// factory that gives no controller, nor at a start where the tree already holds connections.
void Document::openConnectionDialogWithBlock(std::function<void(const std::shared_ptr<MorrowDBC>&)> block, bool isInitialLaunch)
{
    if (m_hasClosed) {
        QBLog(QStringLiteral("Dialog has closed. Not opening connection window."));
        return;
    }
    QBLog(QStringLiteral("openConnectionDialogWithBlock entered"));
    QWidget* window = windowForSheet();
    if (!window) {
        QBLog(QStringLiteral("openConnectionDialogWithBlock has no target window."));
        return;
    }
    window->raise();
    window->activateWindow();
    // Kept until the next call replaces it, and run by openDBC for every connection opened in the
    // meantime. The empty block passed by the menu command thus removes an earlier one. It is
    // stored before the early returns below, so it also counts when no sheet appears.
    m_initialConnectionBlock = std::move(block);
    // A restored window already shows its connections.
    if (isInitialLaunch && !m_databaseTreeViewController->connections().isEmpty())
        return;
    // A connection sheet still up is closed before another is made, so the window does not end up
    // with two.
    if (m_connectionWindowController) {
        if (m_connectionWindowController->isVisible())
            m_connectionWindowController->close();
        m_connectionWindowController = nullptr;
    }
    if (!connectionSheetFactory()) {
        QBLog(QStringLiteral("openConnectionDialogWithBlock: no connection window is available."));
        return;
    }
    ConnectionSheet sheet = connectionSheetFactory()(this);
    if (!sheet.controller)
        return;
    m_connectionWindowController = sheet.controller;
    // The sheet may be answered long after this method has returned. The completion holds guarded
    // pointers, so a document or controller deleted by then reads as null.
    QPointer<Document> self(this);
    QPointer<QBWindowController> controller = sheet.controller;
    auto connected = sheet.connectedToDBC;
    // The window was raised for it just now: what the user types meanwhile
    // into the window that was in front is for the sheet.
    sheet.controller->setTakesKeysOfTheWindowBefore(true);
    sheet.controller->beginSheetModalForWindow(window, [self, controller, connected](int code) {
        if (!self)
            return;
        // Closed without connecting (Escape at a start): the keyboard goes
        // back to the script in front, not to nowhere.
        if (code != QBModalResponseOK) {
            if (TabViewController* tab = self->m_mainTabController->selectedTabViewController())
                tab->focusQuery();
            return;
        }
        // The connection is asked for only after an OK. The function may be empty or return null;
        // openDBC logs a null connection and leaves the window as it is.
        std::shared_ptr<MorrowDBC> dbc = connected ? connected() : nullptr;
        QBLog(QStringLiteral("openConnectionDialogWithBlock: going to call openDBC. connectionWindowController.dbc: %1. (test: %2)")
                  .arg(dbc ? dbc->connectionId() : QStringLiteral("<nil>"), QString::number(quintptr(controller.data()), 16)));
        self->openDBC(dbc);
    });
    // Reached only when a sheet has really been started; none of the early returns emits it.
    Q_EMIT connectionSheetShown(isInitialLaunch);
}

// Brings a connection into the window, whether from the sheet, a restored tab or a new query. A
// connection sheet still up is ended first, since its question has been answered another way.
void Document::openDBC(std::shared_ptr<MorrowDBC> dbc)
{
    if (!dbc) {
        QBLog(QStringLiteral("openDBC: Want to open nil dbc. Returning rather than asserting.\n"));
        return;
    }
    QBLog(QStringLiteral("openDBC: Want to open %1 dbc").arg(className(*dbc)));
    if (m_connectionWindowController)
        m_connectionWindowController->endSheetWithReturnCode(0);
    // The tree comes before the block. A block that adds a query tab asks
    // hasConnectionToConnectionId, which reads the tree; if the connection were not there yet,
    // openDBC would be entered again and would run the block again.
    m_databaseTreeViewController->initializeWithConnectionDetails(dbc);
    m_mainTabController->dealWithAnyTabsThatDoNotHaveConnectionsYet(dbc);
    updateTitle();
    if (m_initialConnectionBlock)
        m_initialConnectionBlock(dbc);
    MorrowAppStateHelper::sharedInstance().queueSaveUIState();
}

// Checks for another sheet first. openConnectionDialog does not, and goes straight on to replace a
// connection sheet that is up.
void Document::onConnect(const QVariant&)
{
    if (canOpenConnectDialog())
        openConnectionDialog(QVariant());
}

void Document::openConnectionDialog(const QVariant&)
{
    openConnectionDialogWithBlock({}, false);
}

void Document::onNewQuery(const QVariant& sender)
{
    onNewTab(sender);
}

// Picks the new tab's connection. Take a tree with A selected and a current tab on B: with the
// tree shown the new tab gets A, with the tree hidden it gets B. Where the preferred source has
// none, the other is tried, then the first connection in the tree. Without any, a script tab opens
// unconnected.
void Document::onNewTab(const QVariant&)
{
    // A hidden tree shows no selection to follow: the selected tab's connection wins then.
    std::shared_ptr<MorrowDBC> dbc;
    TabViewController* selected = m_mainTabController->selectedTabViewController();
    if (selected && !isSideBarVisible())
        dbc = selected->dbc();
    if (!dbc)
        dbc = m_databaseTreeViewController->connectionDetailsForSelectedEntry();
    if (!dbc && selected)
        dbc = selected->dbc();
    if (!dbc)
        dbc = m_databaseTreeViewController->connections().value(0);
    if (dbc && dbc->isDocumentStore()) {
        // A document database opens a document tab on its database. Its
        // collection is the user's to choose: a database name in its place
        // would run on a collection of that name, which finds nothing.
        addNoSQLTabWithFilter(QBNoSQLFilter(), dbc->copyWithZone(), false);
    } else {
        // The tab is given a copy, so it holds a connection object of its own and not the one in
        // the tree. Empty text and title make an untitled, empty script.
        addQueryTabWithText(QString(), QString(), dbc ? dbc->copyWithZone() : nullptr);
    }
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
}

// m_currentDocument serves only the log line; what runs is the tab controller's current query.
void Document::onExecuteQueryMenuItem(const QVariant&)
{
    QBLog(QStringLiteral("Current document is: %1").arg(m_currentDocument ? m_currentDocument->tabTitle() : QStringLiteral("<nil>")));
    m_mainTabController->executeCurrentQuery();
}

void Document::onFilterResultsMainMenuItem(const QVariant& sender)
{
    QBLog(QStringLiteral("Current document is: %1").arg(m_currentDocument ? m_currentDocument->tabTitle() : QStringLiteral("<nil>")));
    m_mainTabController->onFilterResults(sender);
}

void Document::onCopySelectedResultsWithHeadersAsCSVMainMenuItem(const QVariant& sender)
{
    // The selected tab is looked up when the command arrives, so the copy goes to the tab in
    // front; without tabs nothing happens. The three export commands below work the same way.
    if (TabDocument* selected = m_mainTabController->currentlySelectedDocument())
        selected->onCopySelectedResultsWithHeadersAsCSVMainMenuItem(sender);
}

void Document::onExportResultSetAsCSVMainMenuItem(const QVariant& sender)
{
    if (TabDocument* selected = m_mainTabController->currentlySelectedDocument())
        selected->onExportResultSetAsCSVMainMenuItem(sender);
}

void Document::onExportResultSetAsJSONMainMenuItem(const QVariant& sender)
{
    if (TabDocument* selected = m_mainTabController->currentlySelectedDocument())
        selected->onExportResultSetAsJSONMainMenuItem(sender);
}

void Document::onExportResultSetAsXMLMainMenuItem(const QVariant& sender)
{
    if (TabDocument* selected = m_mainTabController->currentlySelectedDocument())
        selected->onExportResultSetAsXMLMainMenuItem(sender);
}

void Document::onCommentUncommentMenuItem(const QVariant& sender)
{
    m_mainTabController->onCommentUncomment(sender);
}

void Document::onFormatQueryMainMenuItem(const QVariant& sender)
{
    m_mainTabController->onFormatQuery(sender);
}

void Document::onFocusDatabaseTreeSearchMenu(const QVariant& sender)
{
    m_databaseTreeViewController->onFocusDatabaseTreeSearchMenu(sender);
}

void Document::onFocusDatabaseTreeMenu(const QVariant& sender)
{
    m_databaseTreeViewController->onFocusDatabaseTreeMenu(sender);
}

// The tree's selection goes before the selected tab's connection. There is no fallback to the
// first connection, as new tabs have: with neither source the answer is null. onReloadDatabase and
// validateMenuItem both ask here, so the menu item is enabled for the same connection the command
// would use.
std::shared_ptr<MorrowDBC> Document::connectionAtHand() const
{
    std::shared_ptr<MorrowDBC> dbc = m_databaseTreeViewController->connectionDetailsForSelectedEntry();
    if (!dbc && m_mainTabController->selectedTabViewController())
        dbc = m_mainTabController->selectedTabViewController()->dbc();
    return dbc;
}

// Beeps when there is no connection at hand or the connection has no completion helper. Otherwise
// the helper is asked to fetch its entries anew, with a copy of the connection and at high
// priority.
void Document::onReloadDatabase(const QVariant&)
{
    const std::shared_ptr<MorrowDBC> dbc = connectionAtHand();
    const std::shared_ptr<QBAutocompleteHelper> completion = dbc ? dbc->sharedAutocompleteHelper() : nullptr;
    if (!completion) {
        QApplication::beep();
        return;
    }
    QBLog(QStringLiteral("Reloading the completion of %1.").arg(dbc->description()));
    completion->requestEntriesForDBCForced(dbc->copyWithZone(), QBOperationQueuePriorityHigh);
}

void Document::onUppercaseText(const QVariant& sender)
{
    m_mainTabController->onUppercaseText(sender);
}

void Document::onLowercaseText(const QVariant& sender)
{
    m_mainTabController->onLowercaseText(sender);
}

void Document::globalSwitchToSpecificTabEvent(const QVariant& sender)
{
    // Only a number selects; anything else is ignored.
    bool isNumber = false;
    const qlonglong index = sender.toLongLong(&isNumber);
    const int type = sender.typeId();
    // The type is checked as well because toLongLong also converts text: a variant holding "3"
    // reports success with 3, yet its type is a string and it is ignored.
    const bool numeric = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
        || type == QMetaType::ULongLong;
    if (!numeric || !isNumber || index < 0)
        return;
    m_mainTabController->selectTabAtIndex(quint64(index));
}

void Document::onSelectNextTab(const QVariant&)
{
    m_mainTabController->nextTab();
}

void Document::onSelectPreviousTab(const QVariant&)
{
    m_mainTabController->previousTab();
}

void Document::onHideShowSidebar(const QVariant&)
{
    doToggleSidebar();
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
}

// Only script tabs have results to toggle. The switch is updated after the toggle, because it
// reads the new state from the document.
void Document::onHideShowResults(const QVariant&)
{
    if (auto* query = qobject_cast<SQLDocument*>(m_mainTabController->currentlySelectedDocument())) {
        query->toggleResults();
        updateSidebarSegmentedButton();
    }
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
}

void Document::onSwitchQueryAndResults(const QVariant&)
{
    if (TabViewController* tab = m_mainTabController->selectedTabViewController())
        tab->switchFocusBetweenQueryAndResults();
}

// Sends a click to the same methods the menu commands use, so both have the same effect. The
// right-hand segment matches neither case and does nothing.
void Document::onToolbarSegmentedControl(const QVariant& sender)
{
    // The control sends the clicked segment's number; anything else selects none.
    if (sender.typeId() != QMetaType::Int)
        return;
    const int segment = sender.toInt();
    if (segment == QBSidebarSegmentedControl::TreeSegment)
        onHideShowSidebar(sender);
    else if (segment == QBSidebarSegmentedControl::ResultsSegment)
        onHideShowResults(sender);
}

// Chooses the image from the splitter's present sizes, so it must run after a change of size and
// not before.
void Document::updateDatabaseTreeSidebarState()
{
    if (!m_sidebarSegmentedControl)
        return;
    if (isSideBarVisible())
        m_sidebarSegmentedControl->setImage(QBSidebarSegmentedControl::TreeSegment, QStringLiteral("SidebarLeft-On"),
                                            QBColor::lighterColor(pressedAccentColor(m_sidebarSegmentedControl)));
    else
        m_sidebarSegmentedControl->setImage(QBSidebarSegmentedControl::TreeSegment, QStringLiteral("SidebarLeft-Off"));
}

// Sets every switch from the present state instead of flipping it, so it can be called again at
// any time. It is needed after anything that changes the selected tab or a panel. The results
// switch works only for a selected script tab; for other tabs or none it is shown off and
// disabled.
void Document::updateSidebarSegmentedButton()
{
    if (!m_sidebarSegmentedControl)
        return;
    QBSidebarSegmentedControl* control = m_sidebarSegmentedControl;
    control->setEnabled(QBSidebarSegmentedControl::TreeSegment, true);
    updateDatabaseTreeSidebarState();
    // No right-hand panel exists yet, so its segment never acts.
    control->setImage(QBSidebarSegmentedControl::RightPanelSegment, QStringLiteral("SidebarRight-Off"));
    control->setEnabled(QBSidebarSegmentedControl::RightPanelSegment, false);
    const auto* query = qobject_cast<const SQLDocument*>(m_mainTabController->currentlySelectedDocument());
    if (m_mainTabController->numberOfTabs() > 0 && query) {
        control->setEnabled(QBSidebarSegmentedControl::ResultsSegment, true);
        if (query->areResultsVisible())
            control->setImage(QBSidebarSegmentedControl::ResultsSegment, QStringLiteral("SidebarBottom-On"),
                              pressedAccentColor(control));
        else
            control->setImage(QBSidebarSegmentedControl::ResultsSegment, QStringLiteral("SidebarBottom-Off"));
        return;
    }
    control->setImage(QBSidebarSegmentedControl::ResultsSegment, QStringLiteral("SidebarBottom-Off"));
    control->setEnabled(QBSidebarSegmentedControl::ResultsSegment, false);
}

// The menus and switches may have gone stale while another window was in front, so both are
// refreshed when this one comes forward.
void Document::windowDidBecomeMain()
{
    postMenuNeedsUpdateNotification();
    updateSidebarSegmentedButton();
}

// Runs for each resize of the tree but changes the image only when the tree opens or closes. From
// 350 to 300 only the stored position changes; from 300 to 0 the image goes off; from 0 to 350 the
// old position of 0 turns it on again.
void Document::onSplitViewDidResize()
{
    if (!m_window)
        return;
    const int position = m_window->splitView()->sizes().value(0);
    if (position == m_lastTreeViewSplitPosition)
        return;
    if (m_lastTreeViewSplitPosition <= 0 || position == 0)
        updateDatabaseTreeSidebarState();
    m_lastTreeViewSplitPosition = position;
}

// Only watches. The event is passed to the base class, which does not consume it, so the tree
// still handles it. Show and Hide count too, because the splitter hides a pane it collapses.
bool Document::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_databaseTreeViewController
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        onSplitViewDidResize();
    return QObject::eventFilter(watched, event);
}

// Only script and document tabs have a server and database to choose; for others, or without a
// tab, the command is ignored.
void Document::onServerDatabaseSelector(const QVariant&)
{
    TabViewController* tab = m_mainTabController->selectedTabViewController();
    const QString type = tab && tab->document() ? tab->document()->typeName() : QString();
    if (type == QStringLiteral("SQLDocument") || type == QStringLiteral("NoSQLDocument"))
        tab->showServerDatabaseSelector();
}

// A document tab ignores the command. With another kind of tab, or none, a new tab is opened
// first, and the selected tab is then fetched again because onNewTab has changed it.
void Document::onShowHistoryMenuItem(const QVariant&)
{
    TabViewController* tab = m_mainTabController->selectedTabViewController();
    const QString type = tab && tab->document() ? tab->document()->typeName() : QString();
    if (type == QStringLiteral("NoSQLDocument"))
        return;
    if (type != QStringLiteral("SQLDocument")) {
        onNewTab(QVariant());
        tab = m_mainTabController->selectedTabViewController();
    }
    if (tab)
        tab->showHistory();
}

void Document::onToggleResultsMessagesMainMenuItem(const QVariant&)
{
    TabViewController* tab = m_mainTabController->selectedTabViewController();
    if (tab && tab->document() && tab->document()->typeName() == QStringLiteral("SQLDocument"))
        tab->toggleResultsMessagesTab();
}

// Opens or closes the tree with a slide. The offset only moves the splitter's content, while the
// sizes change once per toggle: after the slide when closing, before it when opening. Both ways
// end with the offset back at 0, a menu update and sidebarToggled, which therefore comes after
// this method has returned.
void Document::doToggleSidebar()
{
    if (!m_window)
        return;
    // A slide still under way ends first, so toggles never overlap.
    if (m_sidebarAnimation)
        m_sidebarAnimation->setCurrentTime(m_sidebarAnimation->duration());
    QSplitter* split = m_window->splitView();
    // Read only after a running slide has been brought to its end. Moving its time to the full
    // duration stops it and calls its finished handler right there, and that handler may just have
    // changed these sizes.
    const QList<int> sizes = split->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(sidebarAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QPointer<DocumentWindow> window = m_window;
    connect(animation, &QVariantAnimation::valueChanged, this, [window](const QVariant& value) {
        if (window)
            window->setSplitViewLeadingOffset(value.toInt());
    });
    QPointer<Document> self(this);
    if (isSideBarVisible()) {
        // The tree slides out to the left; then it collapses.
        m_treeViewSplitPosition = sizes.value(0);
        animation->setStartValue(0);
        // With a tree of 350 and tabs of 930 the offset runs from 0 to -350. The width has just
        // been stored, so the next opening can bring it back.
        animation->setEndValue(-m_treeViewSplitPosition);
        // Collapsing waits for the end of the slide; at the start it would make the tree vanish at
        // once. In the example the sizes become 0 and 1280, and the offset then returns to 0 so
        // that the tabs begin at the window's edge.
        connect(animation, &QVariantAnimation::finished, this, [self, total] {
            if (!self || !self->m_window)
                return;
            self->m_window->splitView()->setSizes({0, total});
            self->m_window->setSplitViewLeadingOffset(0);
            self->postMenuNeedsUpdateNotification();
            Q_EMIT self->sidebarToggled();
        });
    } else {
        // The tree opens off-screen at its width, then slides in.
        const int width = std::max(minimumTreeWidth, m_treeViewSplitPosition);
        // The offset goes first, so the tree is already outside the window when it gets its width
        // and does not flash up in place. The width is at least minimumTreeWidth, which covers a
        // tree that was dragged shut and has no stored width.
        m_window->setSplitViewLeadingOffset(-width);
        split->setSizes({width, std::max(0, total)});
        animation->setStartValue(-width);
        animation->setEndValue(0);
        connect(animation, &QVariantAnimation::finished, this, [self] {
            if (!self || !self->m_window)
                return;
            self->m_window->setSplitViewLeadingOffset(0);
            self->postMenuNeedsUpdateNotification();
            Q_EMIT self->sidebarToggled();
        });
    }
    m_sidebarAnimation = animation;
    // The animation deletes itself when it stops, so a new one is made for each toggle.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Document::isSidebarAnimating() const
{
    return m_sidebarAnimation && m_sidebarAnimation->state() == QAbstractAnimation::Running;
}

// Closes the selected tab, or the window once no tabs are left, so repeating the command ends with
// the window closed.
void Document::onCloseTab(const QVariant& sender)
{
    if (m_mainTabController->numberOfTabs() > 0) {
        QBLog(QStringLiteral("onCloseTab - Closing a tab (%1)").arg(m_mainTabController->selectedIndex()));
        m_mainTabController->closeTab(sender);
    } else {
        QBLog(QStringLiteral("onCloseTab - No tabs left. Closing window."));
        close();
    }
    // These calls are valid after close() too, since it only schedules the deletion and the object
    // lives until control returns to the event loop.
    updateTitle();
    postMenuNeedsUpdateNotification();
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
}

void Document::onCloseAllTabs(const QVariant&)
{
    m_mainTabController->onCloseAllTabs();
}

// Pending grid edits and open transactions are settled before the question about unsaved text. The
// answer may come much later, so a guarded pointer stands for the document, and a refusal leaves
// the window as it was.
void Document::onCloseWindow(const QVariant&)
{
    QPointer<Document> guard(this);
    QBOpenTransactions::settleWithGridEdits(m_mainTabController->pendingGridEdits(), m_mainTabController->openTransactions(),
                                            m_window, QStringLiteral("closing the window"), [guard](bool mayGoOn) {
        if (guard && mayGoOn)
            guard->askThenCloseWindow();
    });
}

// Marks the unsaved tabs and autosaves before counting, so that only tabs which would still lose
// work lead to a question. If there are none, the tabs and the window close at once; otherwise an
// alert asks and this method returns before the answer.
void Document::askThenCloseWindow()
{
    m_mainTabController->markUnsavedTabs();
    m_mainTabController->autosaveBeforeClosing();
    const qsizetype unsaved = m_mainTabController->numberOfTabsLosingWork();
    if (unsaved == 0) {
        m_mainTabController->closeAllTabs();
        close();
        if (QBDocumentController* controller = QBDocumentController::sharedDocumentController())
            QBLog(QStringLiteral("There are %1 documents open.").arg(controller->documents().size()));
        MorrowAppStateHelper::sharedInstance().saveUIStateNow();
        return;
    }
    QBAlert alert;
    alert.messageText = tr("Unsaved tabs");
    // One tab gives "You have 1 unsaved tab. Would you like to review it", three give "You have 3
    // unsaved tabs. Would you like to review them".
    alert.informativeText = QStringLiteral("You have %1 unsaved tab%2. Would you like to review %3 or continue closing the "
                                           "window? Any unsaved changes will be lost.")
                                .arg(QString::number(unsaved), unsaved == 1 ? QString() : QStringLiteral("s"),
                                     unsaved == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    // The indices below and the responses in the completion follow this order. Moving a button
    // means changing them all, or the wrong one would discard work.
    alert.buttons = {tr("Close window"), tr("Review"), tr("Cancel")};
    alert.cancelButton = 2;
    // Return reviews: the button that loses the work is never the default.
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    QPointer<Document> self(this);
    QBDialogProvider::shared().beginAlert(m_window, alert, [self](int response) {
        if (!self)
            return;
        // 1000 closes the window and 1001 selects the first unsaved tab. Cancel answers 1002,
        // matches neither case and leaves all as it is.
        if (response == QBAlertFirstButtonReturn)
            self->close();
        else if (response == QBAlertSecondButtonReturn)
            self->m_mainTabController->selectFirstUnsavedTab();
    });
}

void Document::customSaveDocument(const QVariant&)
{
    // Only scripts are saved this way; for another kind of tab the cast gives null and the command
    // does nothing. validateMenuItem disables the item in the same cases, as it does for the two
    // commands below.
    if (auto* script = qobject_cast<SQLDocument*>(m_mainTabController->currentlySelectedDocument()))
        script->customSaveDocument();
}

void Document::customSaveDocumentAs(const QVariant&)
{
    if (auto* script = qobject_cast<SQLDocument*>(m_mainTabController->currentlySelectedDocument()))
        script->customSaveDocumentAs();
}

void Document::reopenWithEncoding(const QVariant&)
{
    if (auto* script = qobject_cast<SQLDocument*>(m_mainTabController->currentlySelectedDocument()))
        script->askToReopenWithEncoding();
}

// Says whether a menu item is enabled. The tests run from top to bottom and the first that matches
// the action decides, so a special case has to stand above a more general one. An action that none
// of them knows is enabled.
bool Document::validateMenuItem(const QByteArray& action, const QString& title) const
{
    const TabDocument* selected = m_mainTabController->currentlySelectedDocument();
    const QString type = selected ? selected->typeName() : QString();
    // The rule shared by the text and query commands: without a tab none is enabled, a script tab
    // enables all of them, a document tab just the database selector and execution, and any other
    // tab none.
    const auto forSelectedTab = [&] {
        if (!selected)
            return false;
        if (type == QStringLiteral("NoSQLDocument"))
            return action == "onServerDatabaseSelector" || action == "onExecuteQueryMenuItem";
        return type == QStringLiteral("SQLDocument");
    };
    if (action == "printDocument" || action == "customSaveDocument" || action == "customSaveDocumentAs")
        return type == QStringLiteral("SQLDocument");
    // Only a script with a file can be read again, so an untitled one is refused. The type is
    // empty when no tab is selected, so selected is not null once the first half holds.
    if (action == "reopenWithEncoding")
        return type == QStringLiteral("SQLDocument") && !selected->fileURL().isEmpty();
    // Commands on results are left to the tab, which knows whether it has any.
    if (TabDocument::isResultCommand(action))
        return selected && selected->validateMenuItem(action, title);
    if (action == "onConnect")
        return canOpenConnectDialog();
    if (action == "onReloadDatabase") {
        const std::shared_ptr<MorrowDBC> dbc = connectionAtHand();
        return dbc && dbc->sharedAutocompleteHelper();
    }
    static const QSet<QByteArray> tabCommands = {"onFormatQueryMainMenuItem", "onShowHistoryMenuItem", "onSwitchQueryAndResults",
                                                 "onCommentUncommentMenuItem", "onServerDatabaseSelector",
                                                 "onExecuteQueryMenuItem", "onFilterResultsMainMenuItem"};
    if (tabCommands.contains(action))
        return forSelectedTab();
    // The title is compared as well, so an item with these words is recognised even when its
    // action goes by another name.
    if (action == "onUppercaseText" || action == "onLowercaseText"
        || title.compare(QStringLiteral("Uppercase selected text"), Qt::CaseInsensitive) == 0
        || title.compare(QStringLiteral("Lowercase selected text"), Qt::CaseInsensitive) == 0)
        return forSelectedTab();
    // With a single tab there is no other to move to.
    if (action == "onSelectNextTab" || action == "onSelectPreviousTab"
        || title.compare(QStringLiteral("Select next tab"), Qt::CaseInsensitive) == 0
        || title.compare(QStringLiteral("Select previous tab"), Qt::CaseInsensitive) == 0)
        return m_mainTabController->numberOfTabs() >= 2;
    return true;
}

QBWindowController* Document::tableWindowController() const
{
    return m_tableWindowController;
}

// Opens the table designer as a sheet, using the maker that the connection's class provides; a
// connection without one is logged and nothing opens. A designer without a parent is put under the
// window with its flags passed along, because setParent without flags would turn it into a plain
// child widget inside the window.
void Document::alterTable(const QStringList& table, bool isNewTable, const QVariantMap& parameters,
                          const std::shared_ptr<MorrowDBC>& dbc)
{
    QWidget* window = windowForSheet();
    if (!dbc || !window)
        return;
    QBError error;
    const auto make = dbc->classOperation(QBSharedDBCOperations::createTableDesignerWindowController, &error);
    QBWindowController* controller = make ? make(*dbc, table, isNewTable, parameters) : nullptr;
    if (!controller) {
        QBLog(QStringLiteral("No table designer window for this connection: %1").arg(error.localizedDescription()));
        return;
    }
    // The window keeps a sheet that never ends from outliving it.
    if (!controller->parentWidget())
        controller->setParent(window, controller->windowFlags());
    m_tableWindowController = controller;
    controller->setGeometry(0, 0, 1024, 600);
    QPointer<QBWindowController> held = controller;
    // The completion keeps its own copies of the path and the connection, so both last until the
    // sheet ends. Only OK has further effects: a new table is announced to listeners, and for new
    // and altered tables alike the completion entries are updated.
    controller->beginSheetModalForWindow(window, [held, table, isNewTable, dbc](int code) {
        // This runs while the designer is still ending its sheet, so its deletion is left to the
        // event loop.
        if (held)
            held->deleteLater();
        if (code != QBModalResponseOK)
            return;
        if (isNewTable)
            MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(table, SQLObjectTypeTable, dbc);
        dbc->enqueueAutocompleteUpdate();
    });
}

// The sender travels with the notification, so listeners can tell for whom the menus should
// change.
void Document::requestMainMenuUpdate(QObject* sender)
{
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationMenuNeedsUpdate(),
                                               QVariant::fromValue<QObject*>(sender));
}

void Document::queryTabModifyExecuteMenuString(const QString& title)
{
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationMenuSetQueryTitle(), QVariant(title));
}

void Document::selectedConnectionChanged(const std::shared_ptr<MorrowDBC>&) {}

// Loads a query and opens it in a new tab; a failed load opens nothing. Between the request and
// the tab the user may close the window, hence the guarded pointer. The tab's model is also told
// which object it is about: what follows the title's last dot, then what follows the last space,
// so "Query shop.orders" gives "orders".
void Document::databaseTreeViewControllerAddNewQueryTab(QBDatabaseTreeViewController*,
                                                        const std::shared_ptr<QBQueryLoader>& loader, const QString& tabTitle,
                                                        const std::shared_ptr<MorrowDBC>& dbc, bool executeOnQueryLoaded)
{
    if (!loader)
        return;
    const QPointer<Document> document(this);
    // The copy and the row limit are taken before the load starts, because the completion holds
    // neither the original connection nor the loader.
    const std::shared_ptr<MorrowDBC> copy = dbc ? dbc->copyWithZone() : nullptr;
    const quint64 rowLimit = loader->rowLimit();
    loader->loadQueryWithCompletionBlock([document, copy, tabTitle, executeOnQueryLoaded, rowLimit](
                                             bool success, const QString& query, bool, const QBError&) {
        if (!success)
            return;
        // The load may answer on any thread, while tabs may be made only on the main one.
        fc_executeOnMainThread(QPointer<QObject>(document.data()), [document, copy, tabTitle, query, executeOnQueryLoaded,
                                                                    rowLimit] {
            SQLDocument* added = document ? document->addQueryTabWithText(query, tabTitle, copy) : nullptr;
            if (!added)
                return;
            // Titled after its table while the query reads it.
            if (!tabTitle.isEmpty() && added->tabViewController()->tabModel())
                added->tabViewController()->tabModel()->setTitledObject(tabTitle.section(u'.', -1).section(u' ', -1));
            // Has to be set before the query runs below for the limit to count in that run.
            if (auto* tab = qobject_cast<QBQueryTabViewController*>(added->tabViewController()))
                tab->setRowLimitOfQuery(rowLimit);
            // Runs whichever tab is selected, so this relies on the new tab having become the
            // selected one when it was added.
            if (executeOnQueryLoaded)
                document->onExecuteQueryMenuItem(QVariant());
        });
    });
}

void Document::databaseTreeViewControllerAlterTable(QBDatabaseTreeViewController*, const QStringList& tablePath,
                                                    bool isNewTable, const QVariant& parameters,
                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    alterTable(tablePath, isNewTable, parameters.toMap(), dbc);
}

void Document::databaseTreeViewControllerAddNewNoSQLTab(QBDatabaseTreeViewController*, const QVariant& filter,
                                                        const std::shared_ptr<MorrowDBC>& dbc, bool executeOnQueryLoaded)
{
    // The tree passes the filter in a variant; one that holds something else is ignored and opens
    // no tab.
    if (!filter.canConvert<QBNoSQLFilter>())
        return;
    addNoSQLTabWithFilter(filter.value<QBNoSQLFilter>(), dbc ? dbc->copyWithZone() : nullptr, executeOnQueryLoaded);
}

void Document::disconnectedConnectionDBC(const std::shared_ptr<MorrowDBC>&, bool) {}

// Collects the query tabs whose sessions would end with these connections and lets
// QBOpenTransactions settle their open work. The answer says whether the caller may go on to end
// them, so nothing is ended here.
void Document::settleSessionsBeforeEnding(const QList<std::shared_ptr<MorrowDBC>>& connections, const QString& ending,
                                          const std::function<void(bool mayGoOn)>& answer)
{
    // The pool ends a tab's session by its details' description: the tabs
    // so ended, in any window.
    QSet<QString> ended;
    for (const std::shared_ptr<MorrowDBC>& details : connections) {
        if (details)
            ended.insert(details->description());
    }
    // Every top-level widget is searched, not just this window, because a tab in another window
    // can use the same session. A dialog may be found as well as the window it belongs to, so a
    // tab already listed is not added again.
    QList<QBQueryTabViewController*> tabs;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QBQueryTabViewController* tab : QBOpenTransactions::under(top)) {
            if (tab->dbc() && ended.contains(tab->dbc()->description()) && !tabs.contains(tab))
                tabs.append(tab);
        }
    }
    QBOpenTransactions::settle(tabs, window(), ending, answer);
}

void Document::requestMainMenuUpdate(QWidget* window)
{
    // The cast selects the overload for QObject. Without it the call would choose this same method
    // and repeat without end.
    requestMainMenuUpdate(static_cast<QObject*>(window));
}

void Document::queryTabViewControllerModifyExecuteMenuString(QBQueryTabViewController*, const QString& title)
{
    queryTabModifyExecuteMenuString(title);
}

void Document::queryTabViewControllerDatabaseConnectionChanged(QBQueryTabViewController*, const std::shared_ptr<MorrowDBC>&)
{
    if (m_mainTabController)
        m_mainTabController->update();
}

void Document::queryTabViewControllerRequestsNewTab(QBQueryTabViewController*, const std::shared_ptr<QBQueryLoader>& loader,
                                                    bool executeOnQueryLoaded, const QString& tabTitle,
                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    addQueryTabWithQueryLoader(loader, tabTitle, dbc, executeOnQueryLoaded);
}

// The tab gets its own copy of the connection, and the empty title makes it an untitled script.
void Document::openQueryInNewTab(const QString& query, const std::shared_ptr<MorrowDBC>& dbc)
{
    addQueryTabWithText(query, QString(), dbc ? dbc->copyWithZone() : nullptr);
}

QList<std::shared_ptr<MorrowDBC>> Document::allRootConnections()
{
    // The list is empty when there is no tree to ask, so callers need no check of their own.
    return m_databaseTreeViewController ? m_databaseTreeViewController->connections() : QList<std::shared_ptr<MorrowDBC>>();
}

QStringList Document::databasesForConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return m_databaseTreeViewController ? m_databaseTreeViewController->databasesForConnection(dbc).values() : QStringList();
}

// A tab that is no longer edited must not clear the mark while another still has unsaved work, so
// the state of all tabs is asked too.
void Document::queryTabViewControllerEditedChanged(QBQueryTabViewController*, bool edited)
{
    if (QWidget* window = windowForSheet())
        window->setWindowModified(edited || isDocumentEdited());
}

QString Document::queryTabViewControllerWindowIdentifier(const QBQueryTabViewController*)
{
    return windowIdentifier();
}

void Document::noSQLTabModifyExecuteMenuString(QBNoSQLTabViewController*, const QString& title)
{
    queryTabModifyExecuteMenuString(title);
}

void Document::noSQLTabDatabaseConnectionChanged(QBNoSQLTabViewController*)
{
    if (m_mainTabController)
        m_mainTabController->update();
}

// Turns dropped or pasted data into addresses, in their first order and without repeats. A list of
// URLs is taken as it comes, even with remote or missing files, which performDragOperation sorts
// out. Only without one is the text read, line by line, and there only existing local files count.
QList<QUrl> Document::urlsFromPasteboard(const QMimeData* data)
{
    QList<QUrl> urls;
    if (!data)
        return urls;
    if (data->hasUrls()) {
        urls = data->urls();
    } else if (data->hasText()) {
        const QStringList lines = data->text().split(QLatin1Char('\n'));
        // Trimming also removes the carriage return of Windows line ends. "~/q.sql" becomes the
        // home folder followed by "/q.sql", since mid(1) drops only the tilde; a line of ordinary
        // text leaves the URL empty and is skipped.
        for (QString line : lines) {
            line = line.trimmed();
            QUrl url;
            if (line.startsWith(QStringLiteral("file://")))
                url = QUrl(line);
            else if (line.startsWith(QLatin1Char('~')))
                url = QUrl::fromLocalFile(QDir::homePath() + line.mid(1));
            else if (line.startsWith(QLatin1Char('/')))
                url = QUrl::fromLocalFile(line);
            if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
                urls.append(url);
        }
    }
    QList<QUrl> unique;
    for (const QUrl& url : urls) {
        if (!unique.contains(url))
            unique.append(url);
    }
    return unique;
}

// Looks only at the kinds of data, which is quick enough while the pointer moves. Text that names
// no file is accepted here too, and performDragOperation then returns false for it.
bool Document::canAcceptDrop(const QMimeData* data) const
{
    return data && (data->hasUrls() || data->hasText());
}

// Takes each file on its own and returns true if at least one was taken. A file already open in
// any window comes first: its tab is selected, or nothing more is done if it is an open
// connection's file. Then it is tried as an SQLite database, and last as a script.
bool Document::performDragOperation(const QMimeData* data)
{
    bool opened = false;
    for (const QUrl& url : urlsFromPasteboard(data)) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (!info.exists())
            continue;
        // Made absolute, so the address can match those that the tabs and connections hold.
        const QUrl file = QUrl::fromLocalFile(info.absoluteFilePath());
        bool taken = false;
        for (Document* document : allDocuments()) {
            if (document->hasTabOpenForURL(file)) {
                document->switchToTabWithURL(file);
                taken = true;
                break;
            }
            if (document->hasConnectionToConnectionFileURL(file)) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            QBDocumentController* controller = QBDocumentController::sharedDocumentController();
            // Tried before the script case, because a database is a regular file too and would
            // otherwise open as text.
            taken = controller && controller->tryOpenSQLiteURL(file);
        }
        // One larger than the editor holds opens too: its tab says so and
        // offers to run it from the file.
        if (!taken && info.isFile()) {
            openDroppedFile(file);
            taken = true;
        } else if (!taken) {
            // FIFOs, devices and folders are not scripts.
            QBLog(QStringLiteral("Dropped %1 is not a script file; it is not opened.").arg(info.absoluteFilePath()));
        }
        opened = opened || taken;
    }
    return opened;
}

void Document::openDroppedFile(const QUrl& url)
{
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(url, &error);
    if (!document)
        return;
    // Read before the document is added, because adding it changes the selected tab. It is used
    // only if the new tab has found no connection by itself.
    const std::shared_ptr<MorrowDBC> dbc = m_mainTabController->databaseConnectionDetailsForSelectedTab();
    addSQLDocumentToWindow(document);
    if (TabViewController* tab = document->tabViewController()) {
        if (!tab->dbc() && dbc)
            tab->setDbc(dbc);
        tab->focusQuery();
    }
}

void Document::tabTitleWasUpdated(QBTabViewItem*)
{
    updateTitle();
}

// Called when another tab comes to the front. The title, the menus and the panel switches all
// depend on the selected tab, so they are renewed here, and the new selection is saved.
void Document::tabWasSelected(int index, TabDocument* document)
{
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "tabWasSelected", "tabWasSelected must be on the main thread.");
    QBLog(QStringLiteral("Tab index %1 is selected").arg(index));
    m_currentDocument = document;
    updateTitle();
    QPointer<Document> self(this);
    // The modified mark is worked out on the next turn of the event loop, after the selection
    // under way has finished. The document or its window may be gone by then, hence the checks.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_window)
            return;
        const bool edited = self->isDocumentEdited();
        self->m_window->setWindowModified(edited);
        QBLog(QStringLiteral("tabWasSelected: deferred setDocumentEdited: %1, hasUnsavedDocuments: %1, "
                             "numberOfUnsavedDocuments: %2")
                  .arg(edited ? QStringLiteral("YES") : QStringLiteral("NO"),
                       QString::number(self->m_mainTabController->numberOfUnsavedDocuments())));
    });
    postMenuNeedsUpdateNotification();
    updateSidebarSegmentedButton();
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
}

void Document::mainTabViewControllerWantsNewQueryDocument(MainTabViewController*)
{
    QBLog(QStringLiteral("mainTabViewControllerWantsNewQueryDocument"));
    onNewTab(QVariant());
}

// Renews all that depended on the closed tab. The modified mark is worked out from the tabs that
// remain, so it goes only when none of them has unsaved work. The document may be null.
void Document::tabDidClose(bool, TabDocument* closedDocument)
{
    Q_ASSERT_X(QThread::currentThread() == qApp->thread(), "tabDidClose", "tabDidClose must be on the main thread.");
    QBLog(QStringLiteral("tabDidClose:closedDocument: (start) %1").arg(closedDocument ? closedDocument->tabTitle() : QString()));
    if (closedDocument)
        closedDocument->hasLostFocus();
    updateTitle();
    postMenuNeedsUpdateNotification();
    updateSidebarSegmentedButton();
    if (m_window)
        m_window->setWindowModified(isDocumentEdited());
    MorrowAppStateHelper::sharedInstance().saveUIStateNow();
    QBLog(QStringLiteral("tabDidClose:closedDocument: (finished)"));
}

// Ends the window for good, without asking; questions about unsaved work belong to onCloseWindow
// and askThenCloseWindow. The object leaves the document controller and emits documentClosed while
// it is still whole. Deletion is put off, because callers such as onCloseTab go on using it after
// this returns.
void Document::close()
{
    if (m_hasClosed)
        return;
    QBLog(QStringLiteral("Document::close"));
    // Set before anything is closed, so that a call coming back here from the sheet or the window
    // returns at once. It also keeps a start timer still pending from opening a connection sheet.
    m_hasClosed = true;
    if (m_connectionWindowController)
        m_connectionWindowController->endSheetWithReturnCode(0);
    if (m_window)
        m_window->close();
    if (QBDocumentController* controller = QBDocumentController::sharedDocumentController())
        controller->removeDocument(this);
    QBNotificationCenter::defaultCenter().post(QBSharedNotifications::applicationMenuNeedsUpdate());
    Q_EMIT documentClosed();
    deleteLater();
}

#include "moc_Document.cpp"
