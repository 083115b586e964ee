/*
 * Runs a strip of document tabs: a tab bar, a stack of views beneath it, and items that tie model,
 * controller and document together. The bar and the item list run in parallel, so inserting,
 * moving and closing must change both. Selection goes through the bar, whose signal switches the
 * stack, moves the document focus and tells the delegate. A requested close settles grid edits and
 * transactions, then asks about unsaved work, and only then takes the tab apart. The answers
 * arrive in callbacks, so the objects needed there are held by QPointer and tested again.
 */
#include "MainTabViewController.h"

#include "Controls/QBSharedImages.h"
#include "Windows/MorrowRenameTabWindowController.h"
#include "Dialogs/QBDialogProvider.h"
#include "Documents/MainTabViewDelegate.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Tabs/QBDBCTabColorHelper.h"
#include "Documents/QBTabView.h"
#include "Documents/QBTabViewItem.h"
#include "Designer/QBTableDesignerViewController.h"
#include "Documents/TableDesignerDocument.h"
#include "Tabs/TabDocument.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabViewController.h"
#include "Grid/Editing/QBPendingGridEdits.h"
#include "Query/QBOpenTransactions.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/Extensions/ColorDarkLight.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QCursor>
#include <QTimer>
#include <QStyleOption>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// tabSizeHint() clamps to this range: a tab that wants 90 pixels gets 160, and one that wants 400
// gets 280 with its label cut short on the right.
constexpr int kMinimumTabWidth = 160;
constexpr int kMaximumTabWidth = 280;

// The ending of an English count: empty for 1 and "s" for any other number, 0 included, so 1 reads
// "1 tab" and 3 reads "3 tabs".
QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

// The close button of one tab: drawn and pressable only while the pointer is
// over its tab, so the bar stays calm until a tab is pointed at.
class QBTabCloseButton : public QAbstractButton {
public:
    explicit QBTabCloseButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        // A click on the button must not take the keyboard focus away from where the user is
        // typing.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setToolTip(MainTabViewController::tr("Close tab"));
        setAccessibleName(MainTabViewController::tr("Close tab"));
        // The tab bar makes room for a button by the widget's current size, so the size is set
        // before the button is handed over.
        resize(sizeHint());
    }

    bool isShown() const { return m_shown; }
    // The widget is not hidden, it just paints nothing. The tab keeps the room for it, and its
    // label does not shift as the pointer comes and goes.
    void setShown(bool shown)
    {
        if (m_shown == shown)
            return;
        m_shown = shown;
        setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
        update();
    }

    QSize sizeHint() const override
    {
        // The style has to be applied to the widget before its metrics are asked, or sizes from a
        // style sheet would be missed.
        ensurePolished();
        const int width = style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this);
        const int height = style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this);
        return QSize(width, height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_shown)
            return;
        QPainter painter(this);
        QStyleOption option;
        // The style tells a hovered button by State_Raised and a pressed one by State_Sunken.
        // initFrom() sets neither, so they are added by hand.
        option.initFrom(this);
        if (isEnabled() && underMouse() && !isChecked() && !isDown())
            option.state |= QStyle::State_Raised;
        if (isDown())
            option.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_IndicatorTabClose, &option, &painter, this);
    }

private:
    bool m_shown = false;
};

// The spinning indicator of a tab at work.
class QBTabProgressIndicator : public QWidget {
public:
    explicit QBTabProgressIndicator(QWidget* parent)
        : QWidget(parent)
    {
        // The indicator covers part of its tab; with the mouse passing through, a click on it
        // still selects the tab.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(MainTabViewController::tr("Working"));
        // Twelve steps of 80 ms make one turn in 960 ms.
        m_timer.setInterval(80);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % kSpokes;
            update();
        });
        resize(sizeHint());
    }

    QSize sizeHint() const override
    {
        const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        return QSize(side, side);
    }

protected:
    // The timer runs only between show and hide, so an indicator that is not shown causes no
    // wake-ups.
    void showEvent(QShowEvent*) override { m_timer.start(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal radius = std::min(area.width(), area.height()) / 2;
        painter.translate(area.center());
        QColor color = palette().color(QPalette::WindowText);
        for (int i = 0; i < kSpokes; ++i) {
            // The spoke at m_step is the faintest and the one before it the strongest. With m_step
            // 3, spoke 3 gives 0 / 11 and an alpha of 0.15, spoke 2 gives 11 / 11 and an alpha of
            // 1.0. Adding kSpokes keeps the left side of % from going negative. As m_step grows,
            // the strong spoke travels clockwise.
            color.setAlphaF(0.15 + 0.85 * ((i - m_step + kSpokes) % kSpokes) / qreal(kSpokes - 1));
            painter.setPen(QPen(color, std::max<qreal>(1.5, radius / 4), Qt::SolidLine, Qt::RoundCap));
            // The same upright line is drawn for each spoke; turning the painter by 30 degrees
            // afterwards puts the next one in its place.
            painter.drawLine(QPointF(0, -radius / 2), QPointF(0, -radius));
            painter.rotate(360.0 / kSpokes);
        }
    }

private:
    static constexpr int kSpokes = 12;
    QTimer m_timer;
    int m_step = 0;
};

// Tabs between the two fixed widths, each underlined in its connection's
// colour, with a close button shown only while the pointer is over the tab.
class QBTabBar : public QTabBar {
public:
    using ColorForIndex = std::function<QColor(int)>;
    using FlagForIndex = std::function<bool(int)>;

    // Both functions take a tab index and are called while painting and hovering. The owner
    // answers an index that has no item with an invalid colour and no close button, so the bar
    // need not know about items.
    QBTabBar(ColorForIndex colorForIndex, FlagForIndex hasCloseButton, QWidget* parent)
        : QTabBar(parent)
        , m_colorForIndex(std::move(colorForIndex))
        , m_hasCloseButton(std::move(hasCloseButton))
    {
        // Without tracking, move events arrive only while a mouse button is held, and hovering
        // would go unnoticed.
        setMouseTracking(true);
    }

    QTabBar::ButtonPosition closeSide() const
    {
        return QTabBar::ButtonPosition(style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, this));
    }
    // The progress indicator takes the side the close button leaves free. On a shared side,
    // setTabButton() would put one in place of the other.
    QTabBar::ButtonPosition indicatorSide() const
    {
        return closeSide() == QTabBar::LeftSide ? QTabBar::RightSide : QTabBar::LeftSide;
    }
    // Null for an index outside the bar, and also for a new tab whose button has not been set yet;
    // callers must test the result.
    QBTabCloseButton* closeButton(int index) const
    {
        return dynamic_cast<QBTabCloseButton*>(tabButton(index, closeSide()));
    }
    int hoveredIndex() const { return m_hoveredIndex; }

    // Shows the close button of the tab under the pointer only.
    void updateCloseButtons()
    {
        // Whether a tab may have a close button is asked afresh on each pass, which is why
        // refreshTab() calls this too after a model change.
        for (int i = 0; i < count(); ++i) {
            if (QBTabCloseButton* button = closeButton(i))
                button->setShown(i == m_hoveredIndex && m_hasCloseButton(i));
        }
    }

    // Receives the index of the tab whose button was clicked. While it is unset, a click does
    // nothing.
    std::function<void(int)> onCloseRequested;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.setWidth(std::clamp(size.width(), kMinimumTabWidth, kMaximumTabWidth));
        return size;
    }

    void tabInserted(int index) override
    {
        QTabBar::tabInserted(index);
        auto* button = new QBTabCloseButton(this);
        // The button looks up its own tab at the time of the click. An index captured here would
        // be out of date as soon as tabs are moved or closed.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, button] {
            for (int i = 0; i < count(); ++i) {
                if (tabButton(i, closeSide()) == button && onCloseRequested) {
                    onCloseRequested(i);
                    // The request may already have removed this tab and shifted the others, so the
                    // loop must not go on.
                    return;
                }
            }
        });
        setTabButton(index, closeSide(), button);
        // A new tab can move others under a resting pointer without any mouse event, so the
        // hovered tab is worked out again from the pointer's position; -1 while the pointer is
        // elsewhere.
        hover(underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1);
    }

    void tabRemoved(int index) override
    {
        QTabBar::tabRemoved(index);
        // After a close a neighbour slides under the pointer. It gets its close button at once, so
        // several tabs can be closed without moving the mouse.
        hover(underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        QTabBar::mouseMoveEvent(event);
        hover(tabAt(event->position().toPoint()));
    }

    void leaveEvent(QEvent* event) override
    {
        QTabBar::leaveEvent(event);
        hover(-1);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QTabBar::paintEvent(event);
        QPainter painter(this);
        // A sixth of the text height: 18 pixels give a line of 3, and small fonts still get 2.
        const int thickness = std::max(2, fontMetrics().height() / 6);
        for (int i = 0; i < count(); ++i) {
            const QColor color = m_colorForIndex(i);
            // An invalid colour, which a tab without a connection has, leaves the tab without a
            // line.
            if (!color.isValid())
                continue;
            const QRect rect = tabRect(i);
            // QRect::bottom() is the last row inside the rectangle, hence the + 1: for rows 0 to
            // 29 and a thickness of 3, the line fills rows 27 to 29. One pixel stays free on each
            // side, so the lines of neighbouring tabs do not touch.
            painter.fillRect(QRect(rect.left() + 1, rect.bottom() - thickness + 1, rect.width() - 2, thickness), color);
        }
    }

private:
    // The buttons are updated even if the index is the same as before, since after an insertion or
    // removal that index may mean another tab.
    void hover(int index)
    {
        m_hoveredIndex = index;
        updateCloseButtons();
    }

    ColorForIndex m_colorForIndex;
    FlagForIndex m_hasCloseButton;
    int m_hoveredIndex = -1;
};

// The strips alive, in the order they were made: the one showing a tab is
// found among them. Main thread.
QList<MainTabViewController*>& liveMainTabStrips()
{
    // The constructor adds a strip and the destructor takes it out, so a search meets living
    // objects only. Being local to the function, the list is made on first use, whatever the order
    // in which other statics are set up.
    static QList<MainTabViewController*> strips;
    return strips;
}

} // namespace

// Builds the bar and add button in one row with the stack beneath, and connects them. The
// functions given to the bar read the item list through m_tabView, so no tab may be added before
// the stack exists.
MainTabViewController::MainTabViewController(QWidget* parent)
    : QBViewController(parent)
    , m_tabBar(new QBTabBar([this](int index) { return colorForTabViewItem(items().value(index)); },
                            [this](int index) {
                                QBTabViewItem* item = items().value(index);
                                return item && item->identifier()->hasCloseButton();
                            },
                            this))
    , m_addButton(new QToolButton(this))
    , m_tabView(new QBTabView(this))
    , m_appIconImageView(new QLabel(this))
{
    liveMainTabStrips().append(this);
    QBLog(QStringLiteral("MainTabViewController::loadView - started"));
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(false);
    // Closing goes through the bar's own hover-only buttons.
    m_tabBar->setTabsClosable(false);
    // The user may drag tabs to a new place; the bar does this by itself, and onTabMoved() then
    // lets the item list follow.
    m_tabBar->setMovable(true);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tabBar->setDrawBase(false);
    m_addButton->setAutoRaise(true);
    m_addButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
    m_addButton->setText(QStringLiteral("+"));
    // With this style the button shows its plus sign and not the icon.
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_addButton->setToolTip(tr("New query tab"));

    // The faded application icon of the empty strip.
    const QIcon appIcon = QBSharedImages::applicationIcon();
    // Icons may hold only small sizes; the watermark is always 300 points.
    m_appIconImageView->setPixmap(appIcon.pixmap(300, 300).scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_appIconImageView->setAlignment(Qt::AlignCenter);
    // With drops refused here, a file dropped on the empty strip goes on to the nearest parent
    // that accepts drops.
    m_appIconImageView->setAcceptDrops(false);
    auto* fade = new QGraphicsOpacityEffect(m_appIconImageView);
    fade->setOpacity(0.03);
    m_appIconImageView->setGraphicsEffect(fade);
    // The icon is a page of the stack with neither an item nor a tab. It therefore never appears
    // in items(), and showing it is just a change of the current page.
    m_tabView->addWidget(m_appIconImageView);

    auto* barRow = new QHBoxLayout();
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    barRow->addWidget(m_tabBar, 1);
    barRow->addWidget(m_addButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(barRow);
    layout->addWidget(m_tabView, 1);

    // Selection has this one path: code that wants another tab sets the bar's index, and
    // onCurrentChanged() does the rest.
    connect(m_tabBar, &QTabBar::currentChanged, this, &MainTabViewController::onCurrentChanged);
    connect(m_tabBar, &QTabBar::tabMoved, this, &MainTabViewController::onTabMoved);
    static_cast<QBTabBar*>(m_tabBar)->onCloseRequested = [this](int index) {
        // value() gives null for an index without an item; both the log line and
        // closeTabWithQuestion() allow for that.
        QBTabViewItem* item = items().value(index);
        QBLog(QStringLiteral("Close button of tab %1: asking its document.").arg(item ? item->label() : QString()));
        closeTabWithQuestion(item);
    };
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this, [this](int index) { renameTabViewItem(items().value(index)); });
    connect(m_tabBar, &QTabBar::customContextMenuRequested, this, [this](const QPoint& point) {
        // Beside the tabs tabAt() gives -1 and the item is null. The menu opens all the same, and
        // its entries that concern one tab then do nothing.
        QMenu* menu = contextMenuForItem(items().value(m_tabBar->tabAt(point)), this);
        // popup() returns at once, so nobody is left to delete the menu; it deletes itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_tabBar->mapToGlobal(point));
    });
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        if (MainTabViewDelegate* target = delegate())
            target->mainTabViewControllerWantsNewQueryDocument(this);
    });
    QBLog(QStringLiteral("MainTabViewController::loadView - finished"));
}

// The child widgets are destroyed later, by the base class. Without the disconnect, a change of
// the current tab during that time would call into an object whose own part is already gone.
MainTabViewController::~MainTabViewController()
{
    liveMainTabStrips().removeOne(this);
    // Widgets of the tabs go with the stack; models with their items.
    m_tabBar->disconnect(this);
}

void MainTabViewController::setDelegate(MainTabViewDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

// The list belongs to the stack and is returned by reference, so it changes as tabs close. The
// closing loops therefore fetch the first item anew in each round instead of iterating.
const QList<QBTabViewItem*>& MainTabViewController::items() const
{
    return m_tabView->tabViewItems();
}

// The title is the file's name for a local file and the document's display name otherwise. A local
// URL without a file name, such as one ending in a slash, falls back to the display name too.
TabViewController* MainTabViewController::addTabForDocument(TabDocument* document)
{
    Q_ASSERT_X(document, "addTabForDocument", "a tab needs its document");
    const QString fileName = document->fileURL().isLocalFile() ? QUrl(document->fileURL()).fileName() : QString();
    TabViewController* controller = document->makeTabViewController();
    controller->setServerDelegate(document->parentDocument());
    return insertTab(document, controller, fileName.isEmpty() ? document->displayName() : fileName);
}

MainTabViewController* MainTabViewController::showing(const TabViewController* tab)
{
    // Null is turned away here, because itemShowing() would match it with an item that has no
    // controller.
    if (!tab)
        return nullptr;
    for (MainTabViewController* strip : liveMainTabStrips())
        if (strip->itemShowing(tab))
            return strip;
    return nullptr;
}

QBTabViewItem* MainTabViewController::itemShowing(const TabViewController* tab) const
{
    for (QBTabViewItem* item : items())
        if (item->tabViewController() == tab)
            return item;
    return nullptr;
}

// Skips the questions about grid edits, transactions and unsaved work, so the caller must have
// dealt with them. A tab that this strip does not show is left alone.
void MainTabViewController::closeTabWithoutAsking(const TabViewController* tab)
{
    if (QBTabViewItem* item = itemShowing(tab))
        actuallyCloseTab(item);
}

// The maker of the designer is looked up among the connection's class operations, so this code
// need not know the kind of database. Without a connection, or when no designer comes back, the
// result is null, and the document has not been touched or taken over.
TabViewController* MainTabViewController::addTabForTableDesignerDocument(TableDesignerDocument* document,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    Q_ASSERT_X(document, "addTabForTableDesignerDocument", "a tab needs its document");
    QBError error;
    // An empty function stands for a missing connection, so that case ends in the same null check
    // as an operation that is not offered.
    const auto make = dbc ? dbc->classOperation(QBSharedDBCOperations::createTableDesignerViewController, &error)
                          : std::function<QBTableDesignerViewController*(MorrowDBC&)>();
    QBTableDesignerViewController* controller = make ? make(*dbc) : nullptr;
    if (!controller) {
        QBLog(QStringLiteral("No table designer for this connection: %1").arg(error.localizedDescription()));
        return nullptr;
    }
    // The order matters: insertTab() takes the controller's view and selects the tab at once, so
    // the view, the table and the connection must be there before. initialize() comes last, when
    // the document and the model are set as well.
    controller->loadViewIfNeeded();
    controller->setTable(document->tablePath());
    controller->setDbc(dbc);
    insertTab(document, controller, document->displayName());
    controller->initialize();
    return controller;
}

// Ties model, controller, document and item together and selects the new tab. The title is given
// to the model, from which the bar takes it.
TabViewController* MainTabViewController::insertTab(TabDocument* document, TabViewController* controller, const QString& title)
{
    auto* model = new TabModel();
    model->setTitle(title);
    controller->setDelegate(this, this);
    controller->setTabModel(model);
    controller->setDocument(document);
    // The Qt parent hands ownership to the controller: the document now lives as long as its
    // controller and must not be deleted by anyone else.
    document->setParent(controller);
    document->setTabViewController(controller);

    auto* item = new QBTabViewItem(model, this);
    item->setTabViewController(controller);
    item->setView(controller->view());
    connect(model, &TabModel::changed, this, [this, item] { refreshTab(item); });
    // A script saved elsewhere under its own name keeps its title.
    connect(document, &TabDocument::fileURLChanged, this, &MainTabViewController::refreshTabLabels);
    // The tab does not exist yet. Should loading change the model, refreshTab() finds no index for
    // the item and returns; the refresh after adding the tab catches up.
    document->loadQueryFromFileIfNeeded();

    // The item goes in before the bar gets its tab, because adding a tab may select it and makes
    // the bar ask for its data by index, which must then find the item.
    m_tabView->addTabViewItem(item);
    const int index = m_tabBar->addTab(model->title());
    // Brings over what was set on the model before the bar had a tab to show it: icon, progress
    // and a label that may need its folder.
    refreshTab(item);
    m_tabBar->setCurrentIndex(index);
    // If the bar already stood at this index, setCurrentIndex() sent no signal and the stack still
    // shows its old page. The test on the selected item keeps onCurrentChanged() from running
    // twice for one tab.
    if (m_tabBar->currentIndex() == index && m_tabView->selectedTabViewItem() != item)
        onCurrentChanged(index); // the first tab is selected without a change signal
    return controller;
}

QList<TabDocument*> MainTabViewController::tabDocuments() const
{
    QList<TabDocument*> documents;
    for (TabViewController* controller : allTabViewControllers()) {
        if (controller->document())
            documents.append(controller->document());
    }
    return documents;
}

// A new list in tab order. Items without a controller are left out, so a position in it need not
// be the index of the tab.
QList<TabViewController*> MainTabViewController::allTabViewControllers() const
{
    QList<TabViewController*> controllers;
    for (QBTabViewItem* item : items()) {
        if (item->tabViewController())
            controllers.append(item->tabViewController());
    }
    return controllers;
}

// Answers -1 once no item is left, whatever the bar reports: a closing tab leaves the item list
// before it leaves the bar.
int MainTabViewController::selectedIndex() const
{
    return items().isEmpty() ? -1 : m_tabBar->currentIndex();
}

// value() gives null for -1, so an empty strip needs no check of its own. The functions below pass
// that null on as "nothing selected".
QBTabViewItem* MainTabViewController::currentlySelectedTabViewItem() const
{
    return items().value(selectedIndex());
}

TabViewController* MainTabViewController::selectedTabViewController() const
{
    QBTabViewItem* item = currentlySelectedTabViewItem();
    return item ? item->tabViewController() : nullptr;
}

TabDocument* MainTabViewController::currentlySelectedDocument() const
{
    TabViewController* controller = selectedTabViewController();
    return controller ? controller->document() : nullptr;
}

// Null has two meanings here: no tab is selected, or the selected tab has no connection.
std::shared_ptr<MorrowDBC> MainTabViewController::databaseConnectionDetailsForSelectedTab() const
{
    TabViewController* controller = selectedTabViewController();
    if (!controller) {
        QBLog(QStringLiteral("databaseConnectionDetailsForSelectedTab - No targetTab"));
        return nullptr;
    }
    return controller->dbc();
}

// Tabs that share an identifier are listed once, at the place of the first.
QStringList MainTabViewController::restorableTabIdentifiers() const
{
    QStringList identifiers;
    for (TabViewController* controller : allTabViewControllers()) {
        if (!identifiers.contains(controller->tabIdentifier()))
            identifiers.append(controller->tabIdentifier());
    }
    return identifiers;
}

qsizetype MainTabViewController::numberOfUnsavedDocuments() const
{
    qsizetype count = 0;
    for (TabDocument* document : tabDocuments()) {
        if (document->hasUnsavedWork())
            ++count;
    }
    return count;
}

// Serves the "Review" answer of the closing questions: selects the first tab in order that has
// unsaved work and tells it to focus its query. False means that no such tab was found and the
// selection is unchanged.
bool MainTabViewController::selectFirstUnsavedTab()
{
    const QList<QBTabViewItem*> tabs = items();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        TabViewController* controller = tabs.at(i)->tabViewController();
        if (controller && controller->document() && controller->document()->hasUnsavedWork()) {
            selectTabAtIndex(quint64(i));
            controller->focusQuery();
            return true;
        }
    }
    return false;
}

void MainTabViewController::markUnsavedTabs()
{
    for (TabDocument* document : tabDocuments())
        document->updateEditedMark();
}

// Counts by losesWorkWhenClosed() and not by hasUnsavedWork(), since the question is what a close
// would destroy. The tab given as kept is not counted; with null, no tab is left out.
qsizetype MainTabViewController::numberOfTabsLosingWork(QBTabViewItem* kept) const
{
    qsizetype count = 0;
    for (QBTabViewItem* item : items()) {
        TabViewController* controller = item->tabViewController();
        if (item != kept && controller && controller->document() && controller->document()->losesWorkWhenClosed())
            ++count;
    }
    return count;
}

// Must run before the tabs losing work are counted, so that the count reflects what the autosave
// has written. The preference is a negative one: saving happens while it is off.
void MainTabViewController::autosaveBeforeClosing()
{
    if (!MorrowApplicationPreferences::sharedInstance().disableAutosaveFiles())
        doAutosaveTabs();
}

// Gathers the edits over the tabs, so that closing them all can be settled in one call instead of
// tab by tab.
QList<QBResultSetEditController*> MainTabViewController::pendingGridEdits() const
{
    QList<QBResultSetEditController*> grids;
    for (TabDocument* document : tabDocuments())
        grids.append(document->pendingGridEdits());
    return grids;
}

QList<QBQueryTabViewController*> MainTabViewController::openTransactions() const
{
    QList<QBQueryTabViewController*> tabs;
    for (TabDocument* document : tabDocuments())
        tabs.append(QBOpenTransactions::under(document->tabViewController()));
    return tabs;
}

int MainTabViewController::indexOfTabWithURL(const QUrl& url) const
{
    // Tabs without a file have an empty URL, so an empty search would hit the first of them
    // instead of finding nothing.
    if (url.isEmpty())
        return -1;
    for (int i = 0; i < items().size(); ++i) {
        TabViewController* controller = items().at(i)->tabViewController();
        if (controller && controller->document() && controller->document()->fileURL() == url)
            return i;
    }
    return -1;
}

void MainTabViewController::selectTabAtIndex(quint64 index)
{
    QBLog(QStringLiteral("Want to select tab at index: %1").arg(index));
    // The index is unsigned: a negative number passed by a caller arrives as a huge one and is
    // turned away by this same check.
    if (index >= quint64(items().size())) {
        QBLog(QStringLiteral("Index %1 is outside of possible tabs (%2).").arg(index).arg(items().size()));
        return;
    }
    m_tabBar->setCurrentIndex(int(index));
}

void MainTabViewController::nextTab()
{
    if (items().isEmpty())
        return;
    const int next = m_tabBar->currentIndex() + 1;
    // Wraps round at the end: with 3 tabs, index 2 gives 3 and leads to 0.
    m_tabBar->setCurrentIndex(next == items().size() ? 0 : next);
}

void MainTabViewController::previousTab()
{
    if (items().isEmpty())
        return;
    const int index = m_tabBar->currentIndex();
    // Wraps round at the start: with 3 tabs, index 0 leads to 2. A single tab leads to itself, and
    // the bar sends no signal.
    m_tabBar->setCurrentIndex(index == 0 ? int(items().size()) - 1 : index - 1);
}

// Several tabs may share an identifier; the first in order is taken. An unknown identifier leaves
// the selection as it is.
void MainTabViewController::selectTabById(const QString& identifier)
{
    for (int i = 0; i < items().size(); ++i) {
        TabViewController* controller = items().at(i)->tabViewController();
        if (controller && controller->tabIdentifier() == identifier) {
            m_tabBar->setCurrentIndex(i);
            return;
        }
    }
}

// Fills gaps only: a tab that has a connection keeps it, even if it is another one.
void MainTabViewController::dealWithAnyTabsThatDoNotHaveConnectionsYet(const std::shared_ptr<MorrowDBC>& dbc)
{
    for (TabViewController* controller : allTabViewControllers()) {
        if (!controller->dbc())
            controller->setDbc(dbc);
    }
}

// Only tabs with an SQL document let go; tabs of other types keep this connection. A tab cleared
// here counts as having no connection and can be given one by the function above.
void MainTabViewController::disconnectAllTabsWithConnectionId(const QString& connectionId)
{
    for (TabViewController* controller : allTabViewControllers()) {
        if (controller->document() && controller->document()->typeName() == QStringLiteral("SQLDocument")
            && controller->dbc() && controller->dbc()->connectionId() == connectionId)
            controller->setDbc(nullptr);
    }
}

void MainTabViewController::closeTab(const QVariant&)
{
    QBTabViewItem* item = currentlySelectedTabViewItem();
    if (!item) {
        QBLog(QStringLiteral("No targetTab [closeTab]"));
        return;
    }
    closeTabWithQuestion(item);
}

// The close passes three stages, and the first two can stop it: grid edits and transactions are
// settled, the document is asked whether it may close, and then the tab is taken apart. A "no" at
// either point leaves the tab open.
void MainTabViewController::closeTabWithQuestion(QBTabViewItem* item)
{
    if (!item)
        return;
    TabViewController* controller = item->tabViewController();
    if (!controller || !controller->document()) {
        QBLog(QStringLiteral("No targetTab [closeTab]"));
        return;
    }
    // The answers may come after a dialog has been open for a while. By then the strip, the tab or
    // the document may be gone, so the callbacks hold guarded pointers and test them before going
    // on.
    QPointer<MainTabViewController> self(this);
    QPointer<QBTabViewItem> target(item);
    QPointer<TabDocument> document(controller->document());
    // The database's work first (the grids' changes, the session's
    // transaction): applying or committing may fail, and then the tab stays.
    QBOpenTransactions::settleWithGridEdits(document->pendingGridEdits(),
                                            QBOpenTransactions::under(document->tabViewController()), window(),
                                            QStringLiteral("closing the tab"), [self, target, document](bool mayGoOn) {
        if (!mayGoOn || !self || !target || !document)
            return;
        document->canCloseDocument([self, target](bool shouldClose) {
            if (!shouldClose || !self || !target)
                return;
            QBLog(QStringLiteral("document:shouldClose:contextInfo: (%1)").arg(target->label()));
            self->actuallyCloseTab(target);
        });
    });
}

// Closes without a question. The loop ends because actuallyCloseTab() takes any item of the list
// out of it, so each round must leave one item fewer.
void MainTabViewController::closeAllTabs()
{
    while (!items().isEmpty())
        actuallyCloseTab(items().first());
}

// Settles the database work of the tabs in one go first, and asks about unsaved work only after
// that has succeeded. If settling is refused or fails, no tab is closed.
void MainTabViewController::onCloseAllTabs()
{
    // The counter is shared by the strips, so the number left in the crash details counts the
    // calls of the whole process.
    static std::atomic<long> calls{0};
    QBLogHelper::sharedInstance().setCrashDetails(QString::number(++calls), QStringLiteral("onCloseAllTabs"));
    QPointer<MainTabViewController> guard(this);
    QBOpenTransactions::settleWithGridEdits(pendingGridEdits(), openTransactions(), window(), QStringLiteral("closing the tabs"),
                                            [guard](bool mayGoOn) {
        if (guard && mayGoOn)
            guard->askThenCloseAllTabs();
    });
}

void MainTabViewController::askThenCloseAllTabs()
{
    // The order is mark, save, count. If nothing is left to lose after the autosave, the tabs
    // close without a question.
    markUnsavedTabs();
    autosaveBeforeClosing();
    const qsizetype unsaved = numberOfTabsLosingWork();
    if (unsaved == 0) {
        closeAllTabs();
        MorrowAppStateHelper::sharedInstance().saveUIStateNow();
        return;
    }
    QBAlert alert;
    alert.messageText = QStringLiteral("Unsaved tabs");
    // For one tab this reads "1 unsaved tab" and "review it", for three "3 unsaved tabs" and
    // "review them". The second arg() takes two values and fills %2 and %3 in one pass.
    alert.informativeText = QStringLiteral("You have %1 unsaved tab%2. Would you like to review %3 or continue? Any unsaved "
                                           "changes will be lost.")
                                .arg(unsaved)
                                .arg(plural(unsaved), unsaved == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    // The button indexes below and the response codes follow this order: the first closes, the
    // second reviews. The third matches neither test in the callback, so cancelling changes
    // nothing.
    alert.buttons = {QStringLiteral("Close %1 tab%2").arg(unsaved).arg(plural(unsaved)), QStringLiteral("Review"),
                     QStringLiteral("Cancel")};
    alert.cancelButton = 2;
    // Return reviews: the button that loses the work is never the default.
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    QPointer<MainTabViewController> self(this);
    QBDialogProvider::shared().beginAlert(window(), alert, [self](int response) {
        if (!self)
            return;
        if (response == QBAlertFirstButtonReturn)
            self->closeAllTabs();
        else if (response == QBAlertSecondButtonReturn)
            self->selectFirstUnsavedTab();
    });
}

void MainTabViewController::closeOtherTabs(QBTabViewItem* kept)
{
    static std::atomic<long> calls{0};
    QBLogHelper::sharedInstance().setCrashDetails(QString::number(++calls), QStringLiteral("closeOtherTabs"));
    QBLog(QStringLiteral("MainTabViewController::closeOtherTabs"));
    if (!kept)
        return;
    // Only the tabs about to close are settled; open edits and transactions of the kept tab go on
    // undisturbed.
    QList<QBResultSetEditController*> grids;
    QList<QBQueryTabViewController*> transactions;
    for (QBTabViewItem* item : items()) {
        TabViewController* controller = item->tabViewController();
        if (item != kept && controller && controller->document()) {
            grids.append(controller->document()->pendingGridEdits());
            transactions.append(QBOpenTransactions::under(controller));
        }
    }
    QPointer<MainTabViewController> guard(this);
    // If the kept tab goes away while the question is open, nothing is closed. With null as the
    // tab to keep, the closing loop would end up leaving an arbitrary tab.
    QPointer<QBTabViewItem> keptItem(kept);
    QBOpenTransactions::settleWithGridEdits(grids, transactions, window(), QStringLiteral("closing the tabs"),
                                            [guard, keptItem](bool mayGoOn) {
        if (guard && keptItem && mayGoOn)
            guard->askThenCloseOtherTabs(keptItem);
    });
}

// Marks and autosaves the tabs including the kept one, but counts only the others, since the kept
// one loses nothing. With a count of 0 the others close without a question.
void MainTabViewController::askThenCloseOtherTabs(QBTabViewItem* kept)
{
    markUnsavedTabs();
    autosaveBeforeClosing();
    const qsizetype edited = numberOfTabsLosingWork(kept);
    if (edited == 0) {
        doCloseTabsOtherThan(kept);
        return;
    }
    const qsizetype all = items().size();
    QBAlert alert;
    alert.messageText = tr("Unsaved tabs");
    alert.informativeText = QStringLiteral("You have %1 unsaved tab%2. Would you like to review %3 or continue? Any unsaved "
                                           "changes will be lost.")
                                .arg(edited)
                                .arg(plural(edited), edited == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    alert.buttons = {QStringLiteral("Close %1 tab%2").arg(all).arg(plural(all)), tr("Review"), tr("Cancel")};
    alert.cancelButton = 2;
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    QPointer<MainTabViewController> self(this);
    QPointer<QBTabViewItem> target(kept);
    QBDialogProvider::shared().beginAlert(window(), alert, [self, target](int response) {
        if (self && response == QBAlertSecondButtonReturn)
            self->selectFirstUnsavedTab();
        if (self && target && response == QBAlertFirstButtonReturn)
            self->doCloseTabsOtherThan(target);
    });
}

// Closes from the front until the kept tab comes first, then from the back. With tabs A, B, C, D
// and C kept, A and B go from the front and D from the end.
void MainTabViewController::doCloseTabsOtherThan(QBTabViewItem* kept)
{
    while (items().size() > 1) {
        QBTabViewItem* item = items().first();
        if (item == kept)
            item = items().last();
        if (item == kept)
            return;
        actuallyCloseTab(item);
    }
}

// Takes a tab apart without asking. An item that has already left the list is ignored, so a second
// call for the same tab does nothing.
void MainTabViewController::actuallyCloseTab(QBTabViewItem* item)
{
    const int index = int(items().indexOf(item));
    if (index < 0)
        return;
    TabViewController* controller = item->tabViewController();
    if (!controller) {
        QBLog(QStringLiteral("No targetTab [actuallyCloseTab:] — tab was already closed."));
        m_tabView->removeTabViewItem(item);
        m_tabBar->removeTab(index);
        item->deleteLater();
        refreshTabLabels();
        return;
    }
    QPointer<TabDocument> document = controller->document();
    // The item leaves the list before the bar drops its tab, because removeTab() may select a
    // neighbour and onCurrentChanged() looks it up by its new index. When tab 1 of 0 to 2 closes
    // and the right one is selected, the bar reports 1 again, and the list must already hold the
    // former tab 2 there.
    m_tabView->removeTabViewItem(item);
    m_tabBar->removeTab(index); // selects a neighbour, handing the focus over
    refreshTabLabels();
    QBLog(QStringLiteral("Closing tab %1 (%2 tabs left).").arg(item->label()).arg(items().size()));
    // The document closes after the bar has moved on, so the hasLostFocus() sent by
    // onCurrentChanged() reaches a document that is still open.
    if (document)
        document->close();
    // From here on, a callback that still holds the item finds no controller and gives up, instead
    // of using one that is about to be deleted.
    item->setTabViewController(nullptr);
    // The delegate is told before the controller is given up for deletion. The first argument says
    // whether any tabs are left.
    if (MainTabViewDelegate* target = delegate())
        target->tabDidClose(!items().isEmpty(), document);
    QBLogHelper::sharedInstance().setCrashDetails(QString::number(items().size()), QStringLiteral("tabsLeft"));
    // The document lives inside its controller; both go once the close has run.
    controller->deleteLater();
    item->deleteLater();
    // With the last tab gone there is no view to show, so the stack goes to the watermark page.
    if (items().isEmpty())
        showAppIcon(true);
}

void MainTabViewController::doAutosaveTabs()
{
    for (TabDocument* document : tabDocuments())
        document->saveDocument();
}

void MainTabViewController::renameTabViewItem(QBTabViewItem* item)
{
    if (!item)
        return;
    TabViewController* controller = item->tabViewController();
    if (!controller) {
        QBLog(QStringLiteral("No targetTab [onRenameTab]"));
        return;
    }
    // A tab showing a file is renamed by moving its file.
    const QUrl fileURL = controller->document() ? controller->document()->fileURL() : QUrl();
    if (fileURL.isLocalFile() && !fileURL.toLocalFile().isEmpty()) {
        renameFileOfItem(item, fileURL);
        return;
    }
    // One rename dialog at a time: an earlier one is deleted, and its callback then finds its
    // dialog pointer empty.
    delete m_renameTabWindowController.data();
    m_renameTabWindowController = new MorrowRenameTabWindowController(item->label(), window());
    QPointer<MainTabViewController> self(this);
    QPointer<QBTabViewItem> target(item);
    QPointer<MorrowRenameTabWindowController> dialog = m_renameTabWindowController;
    m_renameTabWindowController->beginSheetModalForWindow(window(), [self, target, dialog](int code) {
        // Only code 1 is taken as a confirmation. The dialog is tested along with the rest because
        // the new title is read from it here.
        if (code != 1 || !self || !target || !dialog)
            return;
        self->finishRename(target, dialog->tabTitle());
    });
}

namespace {

// Moves the file to the path, replacing what is there; across file systems
// the contents are written safely first and the original removed after.
bool moveFileReplacing(const QString& source, const QString& destination, QString* errorMessage)
{
    // Canonical paths are compared so that a symbolic link and the file it points to count as one.
    // rename() would otherwise put the link in the place of the file itself.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(destination).canonicalFilePath())
        return true;
    // Within one file system, rename() replaces an existing destination in a single step, so there
    // is no moment without a file at that path.
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0)
        return true;
    // EXDEV means that the paths lie on different file systems, where a rename cannot work and a
    // copy is needed. Any other error is final and goes back as the system's text.
    if (errno != EXDEV) {
        *errorMessage = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile in(source);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a copy that fails
    // half-way leaves an existing destination as it was.
    QSaveFile out(destination);
    if (!in.open(QIODevice::ReadOnly)) {
        *errorMessage = in.errorString();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        *errorMessage = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        // Reads 1 << 20 bytes, that is 1 MiB, at a time, so a large file is never held in memory
        // as a whole.
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk alone does not prove a failure, so the file's error state is asked as
        // well.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *errorMessage = in.errorString();
            out.cancelWriting();
            return false;
        }
        // The result need not be tested here: QSaveFile remembers a failed write, and commit()
        // then returns false.
        out.write(chunk);
    }
    if (!out.commit()) {
        *errorMessage = out.errorString();
        return false;
    }
    // The source may go only now: until commit() has succeeded, it is the one complete copy.
    in.close();
    QFile::remove(source);
    return true;
}

} // namespace

void MainTabViewController::renameFileOfItem(QBTabViewItem* item, const QUrl& fileURL)
{
    const QString source = fileURL.toLocalFile();
    const QFileInfo info(source);
    QBSavePanelOptions options;
    options.directory = info.absolutePath();
    options.nameFieldValue = info.fileName();
    options.allowedExtensions = {QStringLiteral("sql")};
    // The panel suggests the sql extension but lets the user keep or choose another one.
    options.allowsOtherFileTypes = true;
    QPointer<MainTabViewController> self(this);
    QPointer<QBTabViewItem> target(item);
    QBDialogProvider::shared().beginSavePanel(window(), options, [self, target, source](const QString& path) {
        // An empty path counts as a cancelled panel, and the file and the title stay as they are.
        if (path.isEmpty() || !self || !target)
            return;
        // Controller and document are read afresh, since the tab may have been closed while the
        // panel was open.
        TabViewController* controller = target->tabViewController();
        TabDocument* document = controller ? controller->document() : nullptr;
        if (!document)
            return;
        QString errorMessage;
        if (!moveFileReplacing(source, path, &errorMessage)) {
            QBAlert alert;
            alert.style = QBAlert::Style::Critical;
            alert.messageText = tr("“%1” could not be renamed.").arg(QFileInfo(source).fileName());
            alert.informativeText = errorMessage;
            alert.buttons = {tr("OK")};
            QBDialogProvider::shared().beginAlert(self->window(), alert, {});
            return;
        }
        // Reached only after the file has moved. URL and title must change together: tabLabels()
        // takes a title that differs from the file's name for one of the user's own and would no
        // longer add a folder to it.
        document->setFileURL(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        self->finishRename(target, QFileInfo(path).fileName());
    });
}

// The last step of both kinds of rename. The delegate hears of it even if the tab is not the
// selected one, whereas refreshTab() reports the selected tab only.
void MainTabViewController::finishRename(QBTabViewItem* item, const QString& title)
{
    item->identifier()->setTitle(title);
    item->identifier()->setTitledObject(QString());
    if (MainTabViewDelegate* target = delegate())
        target->tabTitleWasUpdated(item);
}

// The tab may close while its menu is open, so the actions hold the item by QPointer; they then
// get null and do nothing. The caller has to see to the menu's deletion.
QMenu* MainTabViewController::contextMenuForItem(QBTabViewItem* item, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QPointer<QBTabViewItem> target(item);
    menu->addAction(tr("New query tab"), this, [this] {
        if (MainTabViewDelegate* target = delegate())
            target->mainTabViewControllerWantsNewQueryDocument(this);
    });
    menu->addSeparator();
    menu->addAction(tr("Rename..."), this, [this, target] { renameTabViewItem(target); });
    menu->addSeparator();
    menu->addAction(tr("Close tab"), this, [this, target] { closeTabWithQuestion(target); });
    QAction* closeOthers = menu->addAction(tr("Close other tabs"), this, [this, target] { closeOtherTabs(target); });
    closeOthers->setEnabled(items().size() != 1);
    menu->addAction(tr("Close all tabs"), this, [this] { onCloseAllTabs(); });
    menu->addSeparator();
    menu->addAction(tr("Switch to tab"), this, [this, target] {
        if (!target || !target->tabViewController()) {
            QBLog(QStringLiteral("No targetTab [onSwitchToTabContextMenuItem]"));
            return;
        }
        // The index is looked up at the click, since tabs may have moved since the menu was built.
        m_tabBar->setCurrentIndex(int(items().indexOf(target)));
    });
    menu->addSeparator();
    auto* document = item && item->tabViewController() ? item->tabViewController()->document() : nullptr;
    const bool reloadable = document && !document->fileURL().isEmpty();
    QAction* reload = menu->addAction(tr("Reload file"), this, [target] {
        // The document is looked up again at the click. What was found while building the menu
        // only decides whether the entry is enabled.
        TabDocument* current = target && target->tabViewController() ? target->tabViewController()->document() : nullptr;
        if (!current || current->fileURL().isEmpty()) {
            QApplication::beep();
            return;
        }
        current->loadQueryFromFileIfNeeded();
    });
    reload->setEnabled(reloadable);
    return menu;
}

// False does nothing; it does not withdraw a repaint that was requested earlier.
void MainTabViewController::setNeedsDisplay(bool flag)
{
    if (!flag)
        return;
    update();
    m_tabBar->update();
}

namespace {

// Goes by the type name of the document, not by the controller's class. A null controller gives
// false, so callers can pass the selected tab unchecked.
bool isQueryTab(TabViewController* controller)
{
    return controller && controller->document() && controller->document()->typeName() == QStringLiteral("SQLDocument");
}

bool isNoSQLTab(TabViewController* controller)
{
    return controller && controller->document() && controller->document()->typeName() == QStringLiteral("NoSQLDocument");
}

} // namespace

// Execution works on SQL and NoSQL tabs alike, while the filter and the text commands below reach
// SQL tabs only. A tab of another type is passed over without a message.
void MainTabViewController::executeCurrentQuery()
{
    TabViewController* controller = selectedTabViewController();
    if (!controller) {
        QBLog(QStringLiteral("executeCurrentQuery - No targetTab"));
        return;
    }
    if (isQueryTab(controller) || isNoSQLTab(controller))
        controller->onExecute(QVariant::fromValue<QObject*>(this));
}

void MainTabViewController::onFilterResults(const QVariant& sender)
{
    TabViewController* controller = selectedTabViewController();
    if (!controller) {
        QBLog(QStringLiteral("executeCurrentQuery - No targetTab"));
        return;
    }
    if (isQueryTab(controller))
        controller->onFilterResults(sender);
}

// As isQueryTab() is false for null, having no tab selected and having one of the wrong type end
// in the same log line. The three commands below follow this pattern.
void MainTabViewController::onCommentUncomment(const QVariant& sender)
{
    if (TabViewController* controller = selectedTabViewController(); isQueryTab(controller))
        controller->onCommentUncomment(sender);
    else
        QBLog(QStringLiteral("onCommentUncomment - No targetTab"));
}

void MainTabViewController::onFormatQuery(const QVariant& sender)
{
    if (TabViewController* controller = selectedTabViewController(); isQueryTab(controller))
        controller->onFormatQuery(sender);
    else
        QBLog(QStringLiteral("onFormatQuery - No targetTab"));
}

void MainTabViewController::onLowercaseText(const QVariant& sender)
{
    if (TabViewController* controller = selectedTabViewController(); isQueryTab(controller))
        controller->onLowercaseText(sender);
    else
        QBLog(QStringLiteral("onLowercaseText - No targetTab"));
}

void MainTabViewController::onUppercaseText(const QVariant& sender)
{
    if (TabViewController* controller = selectedTabViewController(); isQueryTab(controller))
        controller->onUppercaseText(sender);
    else
        QBLog(QStringLiteral("No targetTab [onUppercaseText]"));
}

// The warning of an earlier run is cleared before the new one starts. This function and the next
// three write to the model alone; the bar follows through the connection from TabModel::changed to
// refreshTab().
void MainTabViewController::tabStartedProcess(TabModel* model)
{
    tabClearWarning(model);
    model->setIsProcessing(true);
}

void MainTabViewController::tabFinishedProcess(TabModel* model)
{
    model->setIsProcessing(false);
}

void MainTabViewController::tabSetWarning(TabModel* model, const QString&)
{
    // Where the icon theme has no warning icon, the style's own one is used. It stays until
    // tabClearWarning() runs, at the latest when the tab starts its next process.
    model->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning"), style()->standardIcon(QStyle::SP_MessageBoxWarning)));
    model->setIconName(QStringLiteral("Warning"));
}

void MainTabViewController::tabClearWarning(TabModel* model)
{
    model->setIcon(QIcon());
    model->setIconName(QString());
}

// The colour is looked up by connection id, so tabs on the same connection are underlined alike.
// An invalid colour stands for no item, no controller or no connection.
QColor MainTabViewController::colorForTabViewItem(QBTabViewItem* item) const
{
    TabViewController* controller = item ? item->tabViewController() : nullptr;
    if (!controller || !controller->dbc())
        return QColor();
    return QBDBCTabColorHelper::sharedInstance().colorForId(controller->dbc()->connectionId());
}

QColor MainTabViewController::borderColorForTabViewItem(QBTabViewItem* item) const
{
    const QColor color = colorForTabViewItem(item);
    return color.isValid() ? QBColor::darkerColor(color) : QColor();
}

bool MainTabViewController::isAppIconVisible() const
{
    return m_tabView->currentWidget() == m_appIconImageView;
}

// Follows the bar after a change: the old document loses the focus, the new view is shown, the
// delegate is told and the new tab gets the focus. The index is -1 once the last tab is gone.
void MainTabViewController::onCurrentChanged(int index)
{
    QBTabViewItem* item = items().value(index);
    QBLog(QStringLiteral("tabView:willSelectTabViewItem: %1").arg(item ? item->label() : QStringLiteral("<nil>")));
    // Documents are compared, so a signal for the tab that already has the focus does not take it
    // away.
    if (m_focusedDocument && (!item || !item->tabViewController() || item->tabViewController()->document() != m_focusedDocument))
        m_focusedDocument->hasLostFocus();
    if (!item || !item->tabViewController()) {
        // There is no tab to hand the focus to, so no document may stay noted as focused; it would
        // be told of the loss a second time at the next change.
        m_focusedDocument = nullptr;
        return;
    }
    QBLog(QStringLiteral("tabView:didSelectTabViewItem: %1").arg(item->label()));
    showAppIcon(false);
    TabViewController* controller = item->tabViewController();
    m_tabView->selectTabViewItem(item);
    m_focusedDocument = controller->document();
    if (MainTabViewDelegate* target = delegate())
        target->tabWasSelected(index, controller->document());
    // Comes last, so that the tab receives the focus when its view is already on top and the
    // delegate knows about the selection.
    controller->hasReceivedFocus();
}

// The bar has already moved its tab when this signal arrives; the item list catches up here. Until
// then, the indexes between from and to mean different tabs in the two.
void MainTabViewController::onTabMoved(int from, int to)
{
    if (from < 0 || to < 0 || from >= items().size() || to >= items().size())
        return;
    m_tabView->moveTabViewItem(from, to);
    QBLog(QStringLiteral("tab view did move tab view item %1 to index:%2").arg(items().at(to)->label()).arg(to));
}

void MainTabViewController::refreshTab(QBTabViewItem* item)
{
    // The item has no index before insertTab() has added it and after it was closed; a model
    // change at such a time is ignored.
    const int index = int(items().indexOf(item));
    if (index < 0)
        return;
    TabModel* model = item->identifier();
    // The labels of the other tabs are redone too, since a new title can create or end a clash
    // with another tab's file name.
    refreshTabLabels();
    m_tabBar->setTabIcon(index, model->icon());
    updateProgressIndicator(item, model->isProcessing());
    static_cast<QBTabBar*>(m_tabBar)->updateCloseButtons();
    if (MainTabViewDelegate* target = delegate(); target && index == selectedIndex())
        target->tabTitleWasUpdated(item);
}

// Returns one label for each item, in tab order. Files of the same name are told apart by their
// folders: /work/a/q.sql and /work/b/q.sql become "q.sql — a" and "q.sql — b", while a name that
// occurs once stays bare.
QStringList MainTabViewController::tabLabels() const
{
    const QList<QBTabViewItem*>& tabs = items();
    QStringList labels;
    labels.reserve(tabs.size());
    // The tabs titled after their file, by the file's name; each with its
    // folder's names, the nearest first.
    QHash<QString, QList<qsizetype>> byName;
    QList<QStringList> folders(tabs.size());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QString title = tabs.at(i)->identifier()->title();
        labels.append(title);
        TabViewController* controller = tabs.at(i)->tabViewController();
        const TabDocument* document = controller ? controller->document() : nullptr;
        const QUrl url = document ? document->fileURL() : QUrl();
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        // The edited mark is no part of the file's name: it comes off for the comparison and is
        // put back when the label is built.
        const QString name = TabModel::withoutEditedMark(title);
        // A title of the user's names no file.
        if (name != file.fileName())
            continue;
        // An absolute path begins with a slash, so /work/a splits into an empty name, work and a.
        // Reversed, that is a, work and the empty name, which stands for the root.
        QStringList parts = QDir::cleanPath(file.absolutePath()).split(u'/');
        std::reverse(parts.begin(), parts.end());
        folders[i] = parts;
        byName[name].append(i);
    }
    // The last k names of a folder; the whole folder once k reaches its root.
    const auto folderEnd = [&folders](qsizetype tab, qsizetype k) {
        const QStringList& parts = folders.at(tab);
        // Takes the k nearest names and turns them back into reading order: for a, work and the
        // empty name, k = 2 gives "work/a" and k = 3 gives "/work/a". std::min covers another
        // tab's folder with fewer than k names.
        QStringList end = parts.mid(0, std::min(k, parts.size()));
        std::reverse(end.begin(), end.end());
        const QString joined = end.join(u'/');
        // The root folder consists of empty names only and may join to nothing, so it is shown as
        // a slash.
        return joined.isEmpty() ? QStringLiteral("/") : joined;
    };
    for (const QList<qsizetype>& sharing : std::as_const(byName)) {
        if (sharing.size() < 2)
            continue;
        for (const qsizetype tab : sharing) {
            // The fewest names that no other tab of the name ends its folder with.
            qsizetype k = 1;
            // With q.sql in /x/a, /y/a and /x/b, the first tab shares "a" with the second at k = 1
            // and settles on "x/a" at k = 2, while the third stops at "b". If no shorter end is
            // unique, k reaches the full size and the whole path is used; two tabs on the same
            // file thus keep equal labels.
            for (; k < folders.at(tab).size(); ++k) {
                const QString end = folderEnd(tab, k);
                if (std::none_of(sharing.cbegin(), sharing.cend(),
                                 [&](qsizetype other) { return other != tab && folderEnd(other, k) == end; }))
                    break;
            }
            const QString title = labels.at(tab);
            const QString label = TabModel::withoutEditedMark(title) + QStringLiteral(" — ") + folderEnd(tab, k);
            labels[tab] = TabModel::hasEditedMark(title) ? TabModel::withEditedMark(label) : label;
        }
    }
    return labels;
}

void MainTabViewController::refreshTabLabels()
{
    const QStringList labels = tabLabels();
    // Items and bar change one after the other, so their lengths may differ for a moment while a
    // tab is added or removed; the loop stops at the shorter one.
    for (int index = 0; index < int(labels.size()) && index < m_tabBar->count(); ++index) {
        // Setting a text makes the bar lay out its tabs again, so an unchanged label is not set.
        if (m_tabBar->tabText(index) != labels.at(index))
            m_tabBar->setTabText(index, labels.at(index));
        // The tooltip carries the full label, which the tab itself may show cut short.
        if (m_tabBar->tabToolTip(index) != labels.at(index))
            m_tabBar->setTabToolTip(index, labels.at(index));
    }
}

void MainTabViewController::updateProgressIndicator(QBTabViewItem* item, bool processing)
{
    const int index = int(items().indexOf(item));
    auto* bar = static_cast<QBTabBar*>(m_tabBar);
    QWidget* current = m_tabBar->tabButton(index, bar->indicatorSide());
    // The widget on the bar is itself the record of the state: if it is there exactly when the tab
    // is processing, nothing needs to be done. Repeated model changes therefore do not restart the
    // animation.
    if (processing == (current != nullptr))
        return;
    if (processing) {
        m_tabBar->setTabButton(index, bar->indicatorSide(), new QBTabProgressIndicator(m_tabBar));
        return;
    }
    // setTabButton() hides the old widget but does not delete it, so the indicator is taken off
    // the tab first and then deleted here.
    m_tabBar->setTabButton(index, bar->indicatorSide(), nullptr);
    current->deleteLater();
}

// Null while the tab is not processing, since the indicator exists only for that time.
QWidget* MainTabViewController::progressIndicatorForTab(int index) const
{
    return m_tabBar->tabButton(index, static_cast<QBTabBar*>(m_tabBar)->indicatorSide());
}

// The button widget stays on its tab all the time, so its mere presence says nothing; it is
// returned only while it is drawn.
QWidget* MainTabViewController::closeButtonForTab(int index) const
{
    QBTabCloseButton* button = static_cast<QBTabBar*>(m_tabBar)->closeButton(index);
    return button && button->isShown() ? button : nullptr;
}

// False needs no action, because selecting a tab brings that tab's view to the front of the stack
// and so covers the icon.
void MainTabViewController::showAppIcon(bool visible)
{
    if (visible)
        m_tabView->setCurrentWidget(m_appIconImageView);
}

#include "moc_MainTabViewController.cpp"
