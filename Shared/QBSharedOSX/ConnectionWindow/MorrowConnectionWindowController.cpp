/*
 * Runs the connections dialog: it builds the toolbar, search field and status bar, puts the list
 * view between them, and turns clicks, keys and list callbacks into commands. Edit, duplicate and
 * remove act on the list's current selection. After such a change the list is reloaded, and an
 * edited or duplicated row is found again by its id. Details that a connection sheet has connected
 * with go into a process-wide slot before this sheet ends with OK. Delayed callbacks hold the
 * window by QPointer, and the list pointer is null once the sheet has ended.
 */
#include "ConnectionWindow/MorrowConnectionWindowController.h"

#include "ConnectionWindow/MorrowConnectingWindowController.h"
#include "ConnectionWindow/MorrowConnectionModelVariant.h"
#include "ConnectionWindow/MorrowConnectionWindowImages.h"
#include "ConnectionWindow/MorrowEditConnectionGroupWindowController.h"
#include "ConnectionWindow/QBCollectionViewWithKeyEvents.h"
#include "ConnectionWindow/QBSpinningIndicator.h"
#include "Controls/QBViewColoredBackground.h"
#include "Dialogs/AlertBlocks.h"
#include "Tabs/QBDBCTabColorHelper.h"
#include "Windows/QBWindowPlacement.h"

#include <MorrowHelpers/ConnectionTransfer/MorrowConnectionPreview.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportWindowManager.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowConnectionPortTester.h>
#include <MorrowCore/Connections/MorrowSampleConnectionHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/Connections/MorrowConnectionPortTesterDelegate.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationSeperator.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBCore/Application/QBAppDetailsHelper.h>
#include <QBCore/Concurrency/QBDispatchGroup.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QThread>
#include <QUuid>
#include <QVBoxLayout>

#include <mutex>

namespace {

// Guards connectedSlot(). A static inside a function is made on first use, so the order in which
// other files' statics are built does not matter.
std::mutex& slotMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out the slot by reference and does not lock: the caller holds slotMutex() for as long as
// it uses the reference, as connectedToDBC() and setConnectedToDBC() do.
std::shared_ptr<MorrowDBC>& connectedSlot()
{
    static std::shared_ptr<MorrowDBC> slot;
    return slot;
}

// openSetting() and onSupportEmail() both go through this function, so replacing it with
// setURLOpener() diverts web pages and mail alike.
std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// The port tester keeps its delegate weakly and reports on the main thread.
class PortTesterDelegate : public MorrowConnectionPortTesterDelegate {
public:
    explicit PortTesterDelegate(MorrowConnectionWindowController* window)
        : m_window(window)
    {
    }
    void recentConnectionChanged(const MorrowConnectionModelPtr& model, const MorrowConnectionTestResultPtr& result) override
    {
        if (m_window)
            m_window->recentConnectionChanged(model, result);
    }

private:
    // Turns null by itself when the window is destroyed, so a result reported afterwards is
    // dropped instead of reaching a dead window.
    QPointer<MorrowConnectionWindowController> m_window;
};

QToolButton* toolbarButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

QBViewColoredBackground* separatorLine(QWidget* parent)
{
    auto* line = new QBViewColoredBackground(parent);
    // Text colour at 18 percent opacity gives a faint line on light and dark palettes alike. It is
    // read once, when the line is made.
    QColor color = QApplication::palette().color(QPalette::WindowText);
    color.setAlphaF(0.18);
    line->setBackgroundColor(color);
    line->setFixedHeight(1);
    return line;
}

} // namespace

MorrowConnectionWindowController::MorrowConnectionWindowController(QWidget* parent)
    : ConnectionWindowController(parent)
{
    // A missing image resource stops the program here with a message, before any widget is built.
    if (imageNamed(QStringLiteral("ConnectionWindowSupport")).isNull())
        qFatal("Image ConnectionWindowSupport does not exist.");
    QBLog(QStringLiteral("MorrowConnectionWindowController init."));
    static std::once_flag firstWindow;
    // Runs for the first window of the process; later windows skip it. Saved tab colours are
    // handed to the colour helper under their connection ids, and connections without a colour are
    // passed over.
    std::call_once(firstWindow, [] {
        // The transfer sheets show the same server images as the window.
        MorrowTransferImages::setApplicationImageLookup(&MorrowConnectionWindowImages::imageNamed);
        MorrowConnectionPersistance::sharedInstance().validateConnectionDates();
        for (const SQLRecentConnectionPointer& connection : MorrowConnectionPersistance::sharedInstance().recentConnections())
            if (connection->tabColorHex())
                QBDBCTabColorHelper::sharedInstance().setHexColor(*connection->tabColorHex(), connection->connectionId());
    });
    m_connectionGroup = std::make_unique<QBDispatchGroup>(QBApplicationIdentifier + QStringLiteral(".connectionWindowDispatchGroup"));
    // The member keeps the delegate alive. The tester holds it weakly, so with a local pointer
    // alone it would be gone when the constructor returns and no result would arrive.
    m_portTesterDelegate = std::make_shared<PortTesterDelegate>(this);
    m_hostPortTester = MorrowConnectionPortTester::create();
    m_hostPortTester->setDelegate(m_portTesterDelegate);
    auto& center = QBNotificationCenter::defaultCenter();
    m_preferencesObservation = QBNotificationObservation(
        center, center.addObserver(MorrowApplicationPreferences::notificationName(), this,
                                   [this](const QBNotification&) { applicationPreferencesChanged(); }));
    applicationPreferencesChanged();
    // Has to come before windowDidLoad(), which puts the list into the layout made here and uses
    // the buttons, menus and search field.
    buildWindow();
    windowDidLoad();
    setSizeGripEnabled(true);
}

MorrowConnectionWindowController::~MorrowConnectionWindowController()
{
    // Stops tests still running when the window is destroyed without its sheet having been ended.
    if (m_hostPortTester)
        m_hostPortTester->cancel();
}

std::shared_ptr<MorrowDBC> MorrowConnectionWindowController::connectedToDBC()
{
    // The returned pointer is copied under the lock, so the caller keeps its own share of the
    // details even if another thread replaces the slot right after.
    std::lock_guard lock(slotMutex());
    return connectedSlot();
}

void MorrowConnectionWindowController::setConnectedToDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    const QString label = QStringLiteral("MorrowConnectionWindowController:setConnectedToDBC:");
    if (!dbc)
        QBLog(QStringLiteral("%1 - setting connectedToDBC to NULL").arg(label));
    else
        QBLog(QStringLiteral("%1 - setting connectedToDBC to %2")
                  .arg(label, dbc->connectionId().isEmpty() ? QStringLiteral("<nil connectionId>") : dbc->connectionId()));
    // Taken after the logging, so the lock covers the assignment alone. Null is accepted and
    // empties the slot.
    std::lock_guard lock(slotMutex());
    connectedSlot() = dbc;
}

QPixmap MorrowConnectionWindowController::imageNamed(const QString& name)
{
    return MorrowConnectionWindowImages::imageNamed(name);
}

void MorrowConnectionWindowController::setURLOpener(std::function<bool(const QUrl&)> opener)
{
    // An empty function brings the desktop's opener back; stored as it is, it would throw at the
    // next call.
    urlOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QString MorrowConnectionWindowController::windowSizeKey()
{
    return QBApplicationIdentifier + QStringLiteral(".windowSize");
}

QString MorrowConnectionWindowController::connectionListStyleKey()
{
    return QBApplicationIdentifier + QStringLiteral(".connectionListStyle");
}

std::shared_ptr<MorrowDBC> MorrowConnectionWindowController::dbc() const
{
    std::lock_guard lock(m_dbcMutex);
    return m_internalDatabaseConnectionDetails;
}

void MorrowConnectionWindowController::setDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (dbc)
        QBLog(QStringLiteral("setDBC: connectionId: %1").arg(dbc->connectionId().isEmpty() ? QStringLiteral("<nil>") : dbc->connectionId()));
    else
        QBLog(QStringLiteral("setDBC: nil"));
    // The same mutex is taken in dbc(), saveNewDBC() and onCancel(). Other code that touches
    // m_internalDatabaseConnectionDetails needs it too.
    std::lock_guard lock(m_dbcMutex);
    m_internalDatabaseConnectionDetails = dbc;
}

// Creates the widgets and their connections, but not the list: a stretch at index 2 of the column
// keeps its place until windowDidLoad(). The menus are left unfilled here, and configureToolbar()
// and configureSupport() add their items.
void MorrowConnectionWindowController::buildWindow()
{
    setWindowTitle(tr("Connections"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_contentView = new QWidget(this);
    root->addWidget(m_contentView);
    auto* column = new QVBoxLayout(m_contentView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The toolbar, 60 high.
    auto* toolbar = new QWidget(m_contentView);
    toolbar->setFixedHeight(60);
    auto* top = new QHBoxLayout(toolbar);
    top->setContentsMargins(14, 0, 14, 0);
    top->setSpacing(6);
    m_newServerPopupButton = toolbarButton(tr("New"), tr("New connection or group"), toolbar);
    m_newServerPopupButton->setPopupMode(QToolButton::InstantPopup);
    auto* newMenu = new QMenu(m_newServerPopupButton);
    // The title item, as the pull-down's interface holds it.
    newMenu->addAction(tr("New"))->setVisible(false);
    m_newServerPopupButton->setMenu(newMenu);
    m_connectToolbarButton = toolbarButton(tr("Connect"), tr("Connect to the selected connection"), toolbar);
    m_editButton = toolbarButton(tr("Edit"), tr("Edit the selected connection"), toolbar);
    m_duplicateConnectionButton = toolbarButton(tr("Duplicate"), tr("Duplicate the selected connection"), toolbar);
    m_removeConnectionButton = toolbarButton(tr("Remove"), tr("Remove the selected connection"), toolbar);
    for (QToolButton* button : {m_newServerPopupButton, m_connectToolbarButton, m_editButton, m_duplicateConnectionButton,
                                m_removeConnectionButton})
        top->addWidget(button);
    top->addStretch();
    m_listSegment = new QToolButton(toolbar);
    m_gridSegment = new QToolButton(toolbar);
    auto* segments = new QButtonGroup(toolbar);
    int index = 0;
    for (QToolButton* segment : {m_listSegment, m_gridSegment}) {
        segment->setCheckable(true);
        segment->setAutoRaise(true);
        // The ids follow the loop, list 0 and grid 1. They reach onListStyleSegmentedControl() as
        // the style and are stored, so another order here would change what saved settings mean.
        segments->addButton(segment, index++);
        top->addWidget(segment);
    }
    m_listSegment->setToolTip(tr("Show as a list"));
    m_gridSegment->setToolTip(tr("Show as a grid"));
    // idClicked comes from the user's clicks and not from setChecked(), so
    // updateCollectionViewLayout() can check a button without being called again.
    connect(segments, &QButtonGroup::idClicked, this, &MorrowConnectionWindowController::onListStyleSegmentedControl);
    m_searchField = new QLineEdit(toolbar);
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    // Narrower on a narrow screen, so the toolbar's buttons keep their room.
    m_searchField->setMinimumWidth(120);
    m_searchField->setMaximumWidth(220);
    top->addWidget(m_searchField);
    m_supportPopupButton = new QToolButton(toolbar);
    m_supportPopupButton->setIcon(QIcon(imageNamed(QStringLiteral("ConnectionWindowSupport"))));
    m_supportPopupButton->setPopupMode(QToolButton::InstantPopup);
    m_supportPopupButton->setAutoRaise(true);
    m_supportPopupButton->setToolTip(tr("Support"));
    m_supportPopupButton->setMenu(new QMenu(m_supportPopupButton));
    top->addWidget(m_supportPopupButton);
    column->addWidget(toolbar);
    column->addWidget(separatorLine(m_contentView));
    // The list view goes here when the window loads.
    column->addStretch(1);
    column->addWidget(separatorLine(m_contentView));

    // The status bar, 33 high.
    auto* bottom = new QWidget(m_contentView);
    bottom->setFixedHeight(33);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    m_serversTextField = new QLabel(bottom);
    row->addWidget(m_serversTextField);
    m_refreshButton = new QToolButton(bottom);
    m_refreshButton->setText(QStringLiteral("↻"));
    m_refreshButton->setToolTip(tr("Refresh"));
    m_refreshButton->setAutoRaise(true);
    row->addWidget(m_refreshButton);
    m_progressIndicator = new QBSpinningIndicator(bottom);
    m_progressIndicator->setFixedSize(16, 16);
    row->addWidget(m_progressIndicator);
    row->addStretch();
    m_cancelButton = new QPushButton(tr("Cancel"), bottom);
    m_connectButton = new QPushButton(tr("Connect"), bottom);
    m_connectButton->setDefault(true);
    row->addWidget(m_cancelButton);
    row->addWidget(m_connectButton);
    column->addWidget(bottom);

    connect(m_connectToolbarButton, &QToolButton::clicked, this, &MorrowConnectionWindowController::onConnect);
    connect(m_connectButton, &QPushButton::clicked, this, &MorrowConnectionWindowController::onConnect);
    connect(m_editButton, &QToolButton::clicked, this, &MorrowConnectionWindowController::onEditConnection);
    connect(m_duplicateConnectionButton, &QToolButton::clicked, this, &MorrowConnectionWindowController::onDuplicateSelectedConnection);
    connect(m_removeConnectionButton, &QToolButton::clicked, this, &MorrowConnectionWindowController::onRemoveSelectedConnection);
    connect(m_refreshButton, &QToolButton::clicked, this, &MorrowConnectionWindowController::onRefresh);
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowConnectionWindowController::onCancel);
    connect(m_searchField, &QLineEdit::textChanged, this, &MorrowConnectionWindowController::onSearch);
    // Lets eventFilter() steer the list while the cursor stays in the search field.
    m_searchField->installEventFilter(this);
    setMinimumSize(minimumWindowSize());
    setMaximumSize(maximumWindowSize());
}

// Puts the list in place and fills the window. The list has to exist before
// updateCollectionViewLayout(), which would otherwise set the icons and have no view to switch,
// and before updateButtonStates(), which reads its selection.
void MorrowConnectionWindowController::windowDidLoad()
{
    restoreWindowSize();
    m_connectionsListView = new MorrowConnectionsListView(this, m_contentView);
    // The cast holds because buildWindow() gave the content view a QVBoxLayout. takeAt() detaches
    // an item without freeing it, hence the delete; the list then takes index 2 with a stretch of
    // 1, and the column has five items as before.
    auto* column = static_cast<QVBoxLayout*>(m_contentView->layout());
    // Between the two lines: toolbar, line, [list], line, status bar.
    delete column->takeAt(2);
    column->insertWidget(2, m_connectionsListView, 1);
    // Tab goes from the search to the connections, then to the buttons below.
    QWidget::setTabOrder(m_searchField, m_connectionsListView->listForm());
    QWidget::setTabOrder(m_connectionsListView->listForm(), m_connectionsListView->gridForm());
    QWidget::setTabOrder(m_connectionsListView->gridForm(), m_cancelButton);
    updateConnections();
    m_connectButton->setEnabled(false);
    // Any stored number but 0 is taken as 1, so the view is given one of the two known styles even
    // if the setting holds something else.
    updateCollectionViewLayout(QBUserDefaults::standardUserDefaults().integerForKey(connectionListStyleKey()) == 0 ? 0 : 1);
    updateButtonStates();
    doRefreshConnectionsReloadOnMain();
    updateServersDisplay();
    configureToolbar();
    configureSupport();
    auto& center = QBNotificationCenter::defaultCenter();
    m_samplesObservation = QBNotificationObservation(
        center, center.addObserver(MorrowSampleConnectionHelper::samplesChangedNotificationName(), this,
                                   [this](const QBNotification&) { sampleDatabasesChanged(); }));
    sampleDatabasesChanged();
    m_searchField->setFocus();
    // Set last, because resizeEvent() stores no size before this is true: resizing during the load
    // cannot overwrite the saved size.
    m_windowDidLoad = true;
}

void MorrowConnectionWindowController::restoreWindowSize()
{
    QBLog(QStringLiteral("restoreWindowSize entered."));
    const QString text = QBUserDefaults::standardUserDefaults().stringForKey(windowSizeKey());
    QSize size(0, 0);
    // "{width, height}".
    const QStringList parts = QString(text).remove(QLatin1Char('{')).remove(QLatin1Char('}')).split(QLatin1Char(','));
    // For example, "{900, 650}" gives the parts 900 and 650. A missing text, or one without
    // exactly two parts, leaves 0 by 0, and a part that is not a number counts as 0; the next step
    // then raises the size to the minimum.
    if (parts.size() == 2)
        size = QSize(int(parts.at(0).trimmed().toDouble()), int(parts.at(1).trimmed().toDouble()));
    size = size.expandedTo(minimumWindowSize()).boundedTo(maximumWindowSize());
    // A short screen (a laptop's at a scale of 2) holds the whole window,
    // frame and buttons included: the list scrolls in what room there is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The room is the screen's free area less the window's frame. The minimum comes down
        // first, as resize() does not go below it: with a minimum height of 800 and room for 700,
        // both the minimum and the height end at 700.
        const QSize room = screen->availableGeometry().size().shrunkBy(QBWindowPlacement::frameMargins(this));
        setMinimumSize(minimumWindowSize().boundedTo(room));
        size = size.boundedTo(room);
    }
    resize(size);
}

void MorrowConnectionWindowController::resizeEvent(QResizeEvent* event)
{
    ConnectionWindowController::resizeEvent(event);
    // Writes the form that restoreWindowSize() reads, such as "{900, 650}". Resizes while the
    // window is loading or not active are not stored.
    if (m_windowDidLoad && isActiveWindow())
        QBUserDefaults::standardUserDefaults().setObject(
            QStringLiteral("{%1, %2}").arg(m_contentView->width()).arg(m_contentView->height()), windowSizeKey());
}

// Style 0 is the list and any other value the grid. Icons, checked buttons and the view change
// together here, whether the style comes from the settings or from a click; storing it is left to
// onListStyleSegmentedControl().
void MorrowConnectionWindowController::updateCollectionViewLayout(int style)
{
    m_listSegment->setIcon(QIcon(imageNamed(style == 0 ? QStringLiteral("ConnectionWindowListTableSelected")
                                                       : QStringLiteral("ConnectionWindowListTable"))));
    m_gridSegment->setIcon(QIcon(imageNamed(style == 0 ? QStringLiteral("ConnectionWindowListGrid")
                                                       : QStringLiteral("ConnectionWindowListGridSelected"))));
    m_listSegment->setChecked(style == 0);
    m_gridSegment->setChecked(style != 0);
    if (m_connectionsListView)
        m_connectionsListView->setListType(style);
}

void MorrowConnectionWindowController::onListStyleSegmentedControl(int segment)
{
    updateCollectionViewLayout(segment);
    QBUserDefaults::standardUserDefaults().setInteger(segment, connectionListStyleKey());
}

void MorrowConnectionWindowController::updateProgressState()
{
    // A connection attempt and a running port test both count as busy. The refresh button and the
    // spinner take turns, so a new refresh cannot be clicked while either goes on.
    const bool busy = isConnecting() || (m_hostPortTester && m_hostPortTester->busy());
    m_refreshButton->setHidden(busy);
    if (busy)
        m_progressIndicator->startAnimation();
    else
        m_progressIndicator->stopAnimation();
    updateServersDisplay();
}

// Works from the present selection, so it is called again after code has changed that selection.
// With nothing selected all five buttons are off. With a sample selected the two Connect buttons
// stay on and the other three go off again, since their handlers turn samples down.
void MorrowConnectionWindowController::updateButtonStates()
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    const bool selected = model != nullptr;
    for (QWidget* button : std::initializer_list<QWidget*>{m_connectButton, m_connectToolbarButton, m_removeConnectionButton,
                                                          m_duplicateConnectionButton, m_editButton})
        button->setEnabled(selected);
    if (selected && model->isSampleConnection()) {
        m_editButton->setEnabled(false);
        m_removeConnectionButton->setEnabled(false);
        m_duplicateConnectionButton->setEnabled(false);
    }
}

MorrowConnectionModelPtr MorrowConnectionWindowController::selectedConnectionModel() const
{
    if (!m_connectionsListView)
        return nullptr;
    const MorrowConnectionModelPtr model = m_connectionsListView->selectedConnectionModel();
    // The item shown for an empty group is a model too. Answering null for it lets the commands
    // treat it as no selection, and they need no check of their own.
    return MorrowConnectionsListView::isPlaceholder(model) ? nullptr : model;
}

bool MorrowConnectionWindowController::isConnecting() const
{
    return m_connectionGroup && m_connectionGroup->isBusy();
}

// QDialog's accept() and reject() both arrive here, so closing the dialog with Escape takes the
// same path, with its cancelled tests and removed list, as the buttons do.
void MorrowConnectionWindowController::done(int returnCode)
{
    endSheetWithReturnCode(returnCode);
}

void MorrowConnectionWindowController::endSheetWithReturnCode(int returnCode)
{
    // Tests are cancelled before the base class ends the sheet and once more at the end, so one
    // begun in between is stopped as well.
    m_hostPortTester->cancel();
    ConnectionWindowController::endSheetWithReturnCode(returnCode);
    if (m_connectionsListView) {
        m_connectionsListView->hide();
        // Not deleted at once, because the call that ends the sheet may have started in the list's
        // own event handling and still has to return through it. With the pointer null, later
        // callbacks skip the list, and a second call of this method passes over the block.
        m_connectionsListView->deleteLater();
        m_connectionsListView = nullptr;
    }
    m_hostPortTester->cancel();
}

// New, edited, duplicated and removed connections.

void MorrowConnectionWindowController::showConnectionWindowSheet(ConnectionWindowController* controller,
                                                                 std::function<void(int)> handler)
{
    // Takes over the controller: it is freed after the sheet ends. The handler runs first because
    // it still reads the details from the controller, and the guard covers a controller destroyed
    // in the meantime.
    QPointer<ConnectionWindowController> guard(controller);
    controller->beginSheetModalForWindow(this, [guard, handler = std::move(handler)](int code) {
        handler(code);
        if (guard)
            guard->deleteLater();
    });
}

// Opens the window of the first registered kind of connection, skipping separators and null
// entries. With a list of separator, A, B it opens A and returns; with nothing usable it does
// nothing.
void MorrowConnectionWindowController::onNewConnection()
{
    QBLog(QStringLiteral("onNewConnection"));
    for (const MorrowConnectionRegistrationObjectPtr& registration : MorrowRegistrationHelper::sharedInstance().getRegisteredConnections()) {
        if (!registration || std::dynamic_pointer_cast<MorrowConnectionRegistrationSeperator>(registration))
            continue;
        onNewConnectionFromMenu(registration->connectionWindowControllerClass());
        return;
    }
}

void MorrowConnectionWindowController::onNewConnectionFromMenu(const MorrowConnectionWindowControllerClass& windowClass)
{
    QBLog(QStringLiteral("onNewConnectionFromMenu"));
    // A class without a create function, or one whose product is not a connection window, ends in
    // the log entry below, and no sheet opens.
    auto* controller = windowClass.create ? dynamic_cast<ConnectionWindowController*>(windowClass.create()) : nullptr;
    if (!controller) {
        QBLog(QStringLiteral("onNewConnectionFromMenu - %1 makes no connection window.").arg(windowClass.className));
        return;
    }
    const MorrowConnectionGroupList groups = MorrowConnectionGroupHelper::sharedInstance().groups();
    // value(0) gives a null group when there are no groups, where at(0) would need a list that is
    // not empty.
    controller->setConnectionGroup(groups.value(0));
    m_connectionWindow = controller;
    addNewConnection(controller);
}

// Shows the sheet for a new connection and acts on how it ends. Cancel changes nothing, saving
// without connecting reloads the list and leaves this window open, and any other code also
// publishes the details and ends this window with OK. A null target is a programming error and
// stops the program.
void MorrowConnectionWindowController::addNewConnection(ConnectionWindowController* target)
{
    QBLog(QStringLiteral("addNewConnection: %1").arg(target ? QString::fromLatin1(target->metaObject()->className()) : QString()));
    if (!target)
        qFatal("targetConnectionWindowController cannot be nil");
    QPointer<MorrowConnectionWindowController> self(this);
    QPointer<ConnectionWindowController> guard(target);
    showConnectionWindowSheet(target, [self, guard](int code) {
        if (!self || code == QBModalResponseCancel || !guard)
            return;
        self->saveNewDBC(guard->dbc());
        if (code == QBModalResponseSaveWithoutConnecting)
            return;
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("Connect2"), std::nullopt);
        // The slot is filled before the sheet ends, so whoever is told of the OK already finds the
        // connection there.
        setConnectedToDBC(guard->dbc());
        self->endSheetWithReturnCode(QBModalResponseOK);
    });
}

// Makes the details the window's own and reloads the list; it writes nothing to the store itself.
// Null is accepted and logged as such.
void MorrowConnectionWindowController::saveNewDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    {
        // The inner block releases the lock before the reload, so code reached from there can call
        // dbc() without meeting a lock this method still holds.
        std::lock_guard lock(m_dbcMutex);
        m_internalDatabaseConnectionDetails = dbc;
    }
    QBLog(QStringLiteral("ConnectionWindowController saveNewDBC: setting details - %1")
              .arg(dbc ? dbc->connectionId() : QStringLiteral("<nil>")));
    if (m_connectionsListView)
        m_connectionsListView->deselectAll();
    updateConnections();
    doRefreshConnectionsReloadOnMain();
    updateServersDisplay();
}

void MorrowConnectionWindowController::onEditConnection()
{
    QBLog(QStringLiteral("onEditConnection"));
    // The list view calls this as well as the button, so a running attempt and samples are checked
    // here and not left to the button's state alone.
    if (isConnecting()) {
        QBLog(QStringLiteral("onEditConnection - Busy connecting. Cannot edit."));
        return;
    }
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    if (!model || model->isSampleConnection())
        return;
    const SQLRecentConnectionPointer recent = recentConnectionFromModel(model);
    if (!recent)
        return;
    const std::shared_ptr<MorrowDBC> details = recent->createDatabaseConnectionDetails();
    setDBC(details);
    // The kind of connection supplies its own window through this operation. Both a missing
    // operation and a null window end in a beep, with no sheet shown.
    const auto factory = details->classOperation(QBSharedDBCOperations::createConnectionWindowController);
    ConnectionWindowController* controller = factory ? factory(*details) : nullptr;
    if (!controller) {
        QBLog(QStringLiteral("onEditConnection - no connection window for %1.").arg(recent->connectionId()));
        QApplication::beep();
        return;
    }
    m_connectionWindow = controller;
    MorrowConnectionGroupPointer group = MorrowConnectionGroupHelper::sharedInstance().groupForConnectionId(recent->connectionId());
    // A connection that belongs to no group is edited under the first one; with no groups at all
    // the controller gets null.
    if (!group)
        group = MorrowConnectionGroupHelper::sharedInstance().groups().value(0);
    controller->setConnectionGroup(group);
    controller->setRecentConnection(recent);
    // Kept by value for the handler, which runs when the sheet ends. The list is reloaded then,
    // and the id is what finds the row again.
    const QString connectionId = recent->connectionId();
    QPointer<MorrowConnectionWindowController> self(this);
    QPointer<ConnectionWindowController> guard(controller);
    showConnectionWindowSheet(controller, [self, guard, connectionId](int code) {
        if (self && code != QBModalResponseCancel)
            self->handleEditedConnection(code, connectionId, guard ? guard->dbc() : nullptr);
    });
}

void MorrowConnectionWindowController::handleEditedConnection(int returnCode, const QString& connectionId,
                                                              const std::shared_ptr<MorrowDBC>& windowDetails)
{
    if (!m_connectionsListView)
        return;
    // The order matters: the selection is dropped, the lists are reloaded, and then the row is
    // selected again by its id. onConnect() at the end works on that selection, so without it
    // there would be nothing to connect to.
    m_connectionsListView->deselectAll();
    updateConnections();
    doRefreshConnectionsReloadOnMain();
    updateServersDisplay();
    m_connectionsListView->selectConnectionModelById(connectionId);
    updateButtonStates();
    if (returnCode == QBModalResponseSaveWithoutConnecting)
        return;
    // The window's trial connected with these; the saved connection may lack
    // the password (no keyring kept it), so it is not read back from the store.
    if (windowDetails && windowDetails->connectionId() == connectionId) {
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("Connect2"), std::nullopt);
        setConnectedToDBC(windowDetails);
        endSheetWithReturnCode(QBModalResponseOK);
        return;
    }
    onConnect();
}

void MorrowConnectionWindowController::onDuplicateSelectedConnection()
{
    QBLog(QStringLiteral("onDuplicateSelectedConnection"));
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    if (!model)
        return;
    // A sample gives null here, which leaves the copy null too: the user hears a beep and sees no
    // alert, as there is no error to tell of. A failed copy of a stored connection beeps and shows
    // its error if there is one.
    const SQLRecentConnectionPointer recent = model->isSampleConnection() ? nullptr : recentConnectionFromModel(model);
    QBError error;
    const SQLRecentConnectionPointer copy = recent ? MorrowConnectionPersistance::sharedInstance().duplicateConnection(recent, &error) : nullptr;
    if (!copy) {
        QApplication::beep();
        if (recent && !error.isNull())
            QBAlertBlocks::showSheetModalForWindow(this, tr("The connection could not be duplicated."),
                                                   error.localizedDescription(), QBAlert::Style::Warning, QString(), {},
                                                   nullptr, nullptr);
        return;
    }
    updateConnections();
    // Follows the reload, since the copy's row is not in the list before it.
    m_connectionsListView->selectConnectionModelById(copy->connectionId());
    m_connectionsListView->scrollToConnectionId(copy->connectionId());
}

// Asks first and removes in the alert's handler. The handler holds the connection itself and not
// the selection, so the one named in the question is removed even if another row has been selected
// by then.
void MorrowConnectionWindowController::onRemoveSelectedConnection()
{
    QBLog(QStringLiteral("onRemoveSelectedConnection"));
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    if (!model)
        return;
    if (model->isSampleConnection()) {
        QApplication::beep();
        return;
    }
    const SQLRecentConnectionPointer recent = recentConnectionFromModel(model);
    if (!recent) {
        QBLog(QStringLiteral("No recent connection found for connectionId: %1").arg(model->connectionId()));
        return;
    }
    QPointer<MorrowConnectionWindowController> self(this);
    QBAlertBlocks::showSheetModalForWindow(
        this, tr("Remove '%1'?").arg(recent->hostDisplay()),
        tr("Removing this connection cannot be undone. Are you sure that you would like to remove the selected connection?"),
        QBAlert::Style::Warning, tr("Cancel"), {tr("Remove")},
        [self, recent](int) {
            if (!self)
                return;
            QBLog(QStringLiteral("Removing connection."));
            QBError error;
            const bool removed = MorrowConnectionPersistance::sharedInstance().removeConnection(recent, &error);
            // The list is reloaded whether or not the removal worked, so it shows what the store
            // holds before any alert appears.
            if (self->m_connectionsListView)
                self->m_connectionsListView->deselectAll();
            self->updateConnections();
            self->doRefreshConnectionsReloadOnMain();
            self->updateServersDisplay();
            // Both signs of failure count. A removal that returns false without an error gets the
            // text about a connection that could not be found.
            if (!removed || !error.isNull())
                QBAlertBlocks::showSheetModalForWindow(self, tr("The connection could not be removed."),
                                                       error.isNull() ? tr("The stored connection could not be found.")
                                                                      : error.localizedDescription(),
                                                       QBAlert::Style::Warning, QString(), {}, nullptr, nullptr);
            // Once a running attempt ends, the list is refreshed again.
            QPointer<QObject> guard(self.data());
            // The wait sits on a background queue because sleeping on the main thread would freeze
            // the window.
            QBDispatch::globalQueue()->async([self, guard] {
                // The group answers at once; the window is only read through
                // the main thread's guard below.
                for (;;) {
                    bool busy = false;
                    // The group's state is read on the main thread, and the worker waits for the
                    // answer, so the main thread must not wait for this worker. A window that is
                    // gone reads as not busy and ends the loop. With an attempt that lasts another
                    // 250 ms, the questions come at about 0, 100, 200 and 300 ms, and the last one
                    // ends the wait.
                    fc_executeOnMainThreadSync([&busy, self] { busy = self && self->isConnecting(); });
                    if (!busy)
                        break;
                    QThread::msleep(100);
                }
                fc_executeOnMainThread(guard, [self] {
                    if (!self)
                        return;
                    self->updateConnections();
                    self->updateServersDisplay();
                    self->updateButtonStates();
                });
            });
        },
        nullptr);
}

void MorrowConnectionWindowController::onNewConnectionGroup()
{
    auto group = std::make_shared<MorrowConnectionGroup>();
    // A fresh id in upper case and without braces. The handler below keeps a copy of it to find
    // the new section.
    group->setGroupId(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    group->setIsCollapsed(false);
    auto* sheet = new MorrowEditConnectionGroupWindowController(group);
    m_editConnectionGroupWindowController = sheet;
    QPointer<MorrowConnectionWindowController> self(this);
    const QString groupId = group->groupId();
    sheet->beginSheetModalForWindow(this, [self, sheet, groupId](int code) {
        // The sheet was made without a parent, so it is freed here, ahead of the return for a
        // window that is gone or an answer other than 1.
        sheet->deleteLater();
        if (!self || code != 1)
            return;
        self->updateConnections();
        // The short delay lets events left over from the reload run before the list is asked to
        // scroll. The window or its list may be gone by then, so both are checked again.
        QBDispatch::after(0.1, QBDispatch::mainQueue(), [self, groupId] {
            if (self && self->m_connectionsListView)
                self->m_connectionsListView->scrollToSectionId(groupId);
        });
    });
}

// Passes on the id of the selected model, samples included; with no selection, or an empty group's
// item, it does nothing.
void MorrowConnectionWindowController::onConnect()
{
    if (const MorrowConnectionModelPtr model = selectedConnectionModel())
        connectToRecentConnectionById(model->connectionId());
}

void MorrowConnectionWindowController::onRefresh()
{
    QBLog(QStringLiteral("onRefresh"));
    updateConnections();
}

void MorrowConnectionWindowController::onSearch()
{
    // Comes first, as the search for a match below walks the filtered sections this refreshes.
    updateFilteredConnectionModels();
    if (!m_connectionsListView)
        return;
    m_connectionsListView->scrollToBeginningOfDocument();
    // Clearing the search brings the filter up to date and scrolls to the top, but selects no row.
    if (m_searchField->text().isEmpty())
        return;
    // The first match is selected, so Return connects to it.
    MorrowConnectionModelPtr first;
    for (const MorrowListSectionPtr& section : std::as_const(m_filteredConnectionModels)) {
        for (const QVariant& value : section->entries()) {
            const auto model = MorrowConnectionModelVariant::fromVariant(value);
            // An empty group's item is passed over, so the first match may lie in a later section.
            // The inner break leaves one section and the check after it leaves the loop. With no
            // match at all, null is passed to the list.
            if (model && !MorrowConnectionsListView::isPlaceholder(model)) {
                first = model;
                break;
            }
        }
        if (first)
            break;
    }
    m_connectionsListView->selectConnectionModel(first);
    updateButtonStates();
}

// Handles the search field's keys: Up and Down go to the list while the focus stays in the field,
// and Return connects. Other keys and other watched objects go to the base class, as do all keys
// once the list is gone.
bool MorrowConnectionWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_searchField || event->type() != QEvent::KeyPress || !m_connectionsListView)
        return ConnectionWindowController::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Combinations with these modifiers keep their usual meaning in the field. Shift and the
    // keypad flag are not in the mask, so Enter on the keypad connects too.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return ConnectionWindowController::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (QBCollectionViewWithKeyEvents* list = m_connectionsListView->currentCollectionView())
            QCoreApplication::sendEvent(list, event);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selectedConnectionModel())
            onConnect();
        else
            QApplication::beep();
        // Return is consumed. Passed on, it would travel from the field to the dialog, which
        // clicks its default button, Connect, and a second attempt would start.
        return true;
    default:
        return ConnectionWindowController::eventFilter(watched, event);
    }
}

void MorrowConnectionWindowController::onCancel()
{
    QBLog(QStringLiteral("MorrowConnectionWindowController:onCancel:"));
    {
        // The details are cleared before the sheet ends, so a caller asking dbc() after Cancel
        // gets null. The block frees the lock first.
        std::lock_guard lock(m_dbcMutex);
        m_internalDatabaseConnectionDetails.reset();
    }
    endSheetWithReturnCode(QBModalResponseCancel);
}

// Menus.

void MorrowConnectionWindowController::configureToolbar()
{
    QBLog(QStringLiteral("configureToolbar"));
    const auto registrations = MorrowRegistrationHelper::sharedInstance().getRegisteredConnections();
    QMenu* menu = m_newServerPopupButton->menu();
    // One action means only the hidden title is there. A second call finds more and returns, so
    // the items are not added twice.
    if (menu->actions().size() != 1)
        return;
    for (const MorrowConnectionRegistrationObjectPtr& registration : registrations) {
        if (!registration || std::dynamic_pointer_cast<MorrowConnectionRegistrationSeperator>(registration)) {
            menu->addSeparator();
            continue;
        }
        const auto options = registration->menuOptions();
        // A registration with options becomes a submenu, and its own window class is not offered
        // there. One with no options, or an empty list of them, becomes a plain item that opens
        // its window.
        if (options && !options->isEmpty()) {
            QMenu* submenu = menu->addMenu(registration->displayString());
            for (const MorrowConnectionRegistrationMenuItemPtr& option : *options) {
                if (!option || std::dynamic_pointer_cast<MorrowConnectionRegistrationSeperator>(option)) {
                    submenu->addSeparator();
                    continue;
                }
                // Captured by value, since the loop's objects are not tied to the menu's life. An
                // option without a function to perform stays in the menu and does nothing when
                // chosen.
                const MorrowSelector action = option->action();
                // The option's handler reaches the window through its represented object.
                connect(submenu->addAction(option->title()), &QAction::triggered, this, [this, action] {
                    if (action.perform)
                        action.perform(this);
                });
            }
            continue;
        }
        const MorrowConnectionWindowControllerClass windowClass = registration->connectionWindowControllerClass();
        connect(menu->addAction(registration->displayString()), &QAction::triggered, this,
                [this, windowClass] { onNewConnectionFromMenu(windowClass); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Connection group...")), &QAction::triggered, this, &MorrowConnectionWindowController::onNewConnectionGroup);
    menu->addSeparator();
    QMenu* importExport = menu->addMenu(tr("Import/Export"));
    connect(importExport->addAction(tr("Export...")), &QAction::triggered, this, &MorrowConnectionWindowController::onExportConnections);
    connect(importExport->addAction(tr("Import...")), &QAction::triggered, this, &MorrowConnectionWindowController::onImportConnections);
}

void MorrowConnectionWindowController::configureSupport()
{
    QMenu* menu = m_supportPopupButton->menu();
    // Filled once; a later call finds the items and leaves them alone.
    if (!menu->actions().isEmpty())
        return;
    connect(menu->addAction(tr("GitHub (Preferred)")), &QAction::triggered, this, &MorrowConnectionWindowController::onSupportGithub);
    connect(menu->addAction(tr("Wiki")), &QAction::triggered, this, &MorrowConnectionWindowController::onSupportWiki);
    connect(menu->addAction(tr("Email")), &QAction::triggered, this, &MorrowConnectionWindowController::onSupportEmail);
}

// The key is a suffix with its own leading dot, joined to the application identifier. A stored
// address wins, and an unset or empty one gives way to the fallback.
void MorrowConnectionWindowController::openSetting(const QString& key, const QString& fallback)
{
    QString address = QBUserDefaults::standardUserDefaults().stringForKey(QBApplicationIdentifier + key);
    if (address.isEmpty())
        address = fallback;
    urlOpener()(QUrl(address));
}

void MorrowConnectionWindowController::onSupportGithub()
{
    openSetting(QStringLiteral(".supportGitHubURL"), QStringLiteral("https://github.com/morrow-bench/morrow-bench/issues"));
}

void MorrowConnectionWindowController::onSupportWiki()
{
    openSetting(QStringLiteral(".supportWikiURL"), QStringLiteral("https://github.com/morrow-bench/morrow-bench/wiki"));
}

void MorrowConnectionWindowController::onSupportEmail()
{
    QString address = QBUserDefaults::standardUserDefaults().stringForKey(QBApplicationIdentifier + QStringLiteral(".supportEmail"));
    if (address.isEmpty())
        address = QStringLiteral("support@morrow-bench.org");
    // Spaces are written as %20 because the text goes into a URL: an application called "My App"
    // gives "My%20App%20support".
    const QString subject = QBAppDetailsHelper::sharedInstance().appName().replace(QLatin1Char(' '), QStringLiteral("%20"))
                            + QStringLiteral("%20support");
    // Both values go into one arg() call, which replaces the markers in a single pass. With two
    // chained calls, a percent sign and digits in the address could be taken for a marker.
    urlOpener()(QUrl(QStringLiteral("mailto:%1?subject=%2").arg(address, subject)));
}

// Answers to the list view.

void MorrowConnectionWindowController::connectToConnectionId(const QString& connectionId)
{
    QBLog(QStringLiteral("connectToConnectionId: %1").arg(connectionId.isEmpty() ? QStringLiteral("<nil>") : connectionId));
    connectToRecentConnectionById(connectionId);
}

// The two arguments are unused: the buttons and the lookup read the list's current selection, so
// the list must have changed it before calling.
void MorrowConnectionWindowController::collectionListSelectedConnectionId(MorrowConnectionsListView&, const QString&)
{
    updateButtonStates();
    lookUpSelectedConnection();
}

// Like the edit and duplicate answers below, this ignores the id it is given and acts on the
// selected row, so the list has to select the row concerned first.
void MorrowConnectionWindowController::collectionListDeleteConnectionId(MorrowConnectionsListView&, const QString&)
{
    onRemoveSelectedConnection();
}

void MorrowConnectionWindowController::collectionListEditConnectionId(MorrowConnectionsListView&, const QString&)
{
    onEditConnection();
}

void MorrowConnectionWindowController::collectionListDuplicateConnectionId(MorrowConnectionsListView&, const QString&)
{
    onDuplicateSelectedConnection();
}

#include "moc_MorrowConnectionWindowController.cpp"
