/*
 * Lays out the Schema tab's details: the column designer in the upper pane of a vertical splitter,
 * and below it a tab bar over stacked pages for indexes, foreign keys and triggers. The index
 * designer is made with the view, while the other two are built on first demand and take the
 * current table and document at that moment. Placing designers on pages, making the tabs and
 * sharing the height wait for a first layout pass, queued by a resize. From then on a tab change
 * first refreshes the title and accessory, which builds a missing designer, and then shows the
 * page. Document and table changes go to the designers that exist at the time.
 */
#include "SQLiteTableDetailsTabViewController.h"

#include "Document/SQLiteDocument.h"
#include "SQLiteForeignKeysViewController.h"
#include "SQLiteIndexDesignerViewController.h"
#include "SQLiteTableColumnDesignerViewController.h"
#include "SQLiteTriggersViewController.h"
#include <MorrowSQLite/Schema/SQLiteTable.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The freedesktop icon that stands for each system symbol used here.
QString themeNameForSymbol(const QString& symbolName)
{
    if (symbolName == QStringLiteral("magnifyingglass"))
        return QStringLiteral("edit-find");
    if (symbolName == QStringLiteral("link"))
        return QStringLiteral("insert-link");
    if (symbolName == QStringLiteral("bolt"))
        return QStringLiteral("system-run");
    // A symbol with no mapping is tried in the icon theme under its own name.
    return symbolName;
}

} // namespace

// Draws a 32 by 32 icon by hand for the three tab names; a name it doesn't know gets a dashed
// square, so the result is never a null icon.
QIcon SQLiteNamedImage(const QString& name)
{
    QPixmap pixmap(32, 32);
    // A new pixmap holds undefined pixels, and a mask icon takes its shape from the alpha channel,
    // so it has to start fully transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Template images: black, tinted by the style where it does so.
    QPen pen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    if (name == QStringLiteral("Indexes")) {
        painter.drawEllipse(QRectF(5, 5, 16, 16));
        // The circle has its centre at (13, 13) and radius 8, so its lower right edge lies near
        // (18.7, 18.7) and the handle starts just there.
        painter.drawLine(QPointF(19, 19), QPointF(28, 28));
    } else if (name == QStringLiteral("ForeignKeys")) {
        painter.drawRoundedRect(QRectF(3, 11, 15, 10), 5, 5);
        // The links span x 3 to 18 and 14 to 29, so they overlap by 4 and read as a chain.
        painter.drawRoundedRect(QRectF(14, 11, 15, 10), 5, 5);
    } else if (name == QStringLiteral("Triggers")) {
        QPainterPath bolt;
        bolt.moveTo(19, 2);
        bolt.lineTo(7, 18);
        bolt.lineTo(15, 18);
        bolt.lineTo(12, 30);
        bolt.lineTo(25, 13);
        bolt.lineTo(17, 13);
        bolt.closeSubpath();
        painter.setBrush(Qt::black);
        // The bolt is a filled shape; without the 3 wide outline its corners stay sharp.
        painter.setPen(Qt::NoPen);
        painter.drawPath(bolt);
    } else {
        pen.setStyle(Qt::DashLine);
        pen.setWidth(2);
        // The painter keeps its own copy of the pen, so the changed style and width count only
        // once it is set again.
        painter.setPen(pen);
        painter.drawRect(QRectF(4, 4, 24, 24));
    }
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    QIcon icon(pixmap);
    icon.setIsMask(true);
    return icon;
}

// Prefers the desktop theme's icon and falls back to a drawn one. For example, "link" is looked up
// as "insert-link" and, if the theme has none, drawn as "ForeignKeys".
QIcon SFSymbolImageNamed(const QString& symbolName)
{
    const QIcon themed = QIcon::fromTheme(themeNameForSymbol(symbolName));
    if (!themed.isNull())
        return themed;
    if (symbolName == QStringLiteral("magnifyingglass"))
        return SQLiteNamedImage(QStringLiteral("Indexes"));
    if (symbolName == QStringLiteral("link"))
        return SQLiteNamedImage(QStringLiteral("ForeignKeys"));
    if (symbolName == QStringLiteral("bolt"))
        return SQLiteNamedImage(QStringLiteral("Triggers"));
    // This name matches no drawing, so it yields the dashed square.
    return SQLiteNamedImage(QStringLiteral("NSDefaultPlaceholder"));
}

SQLiteTableDetailsTabViewController::SQLiteTableDetailsTabViewController(SQLiteDocument* document, QWidget* parent)
    : QBViewController(parent)
    , m_document(document)
{
    // The setters use the column and index designers without a null check, so the view has to
    // exist once construction is over.
    loadViewIfNeeded();
}

SQLiteTableDetailsTabViewController::~SQLiteTableDetailsTabViewController() = default;

void SQLiteTableDetailsTabViewController::loadView()
{
    m_tableDesignerViewController = new SQLiteTableColumnDesignerViewController(this);
    m_tableIndexDesignerViewController = new SQLiteIndexDesignerViewController(this);
    // The factory runs at the first get(), not here. It reads m_table and m_document at that time,
    // so changes made before the designer existed are not lost.
    m_foreignKeysDesigner.setFactory([this] {
        auto* designer = new SQLiteForeignKeysViewController(this);
        designer->setTable(m_table);
        designer->setDocument(m_document);
        // The pointer is passed along because the holder doesn't have the designer until this
        // factory returns.
        madeForTab(1, designer);
        return designer;
    });
    m_triggersDesigner.setFactory([this] {
        auto* designer = new SQLiteTriggersViewController(this);
        designer->setTable(m_table);
        designer->setDocument(m_document);
        madeForTab(2, designer);
        return designer;
    });

    m_mainSplitView = new QSplitter(Qt::Vertical, this);
    m_mainSplitView->setObjectName(QStringLiteral("mainSplitView"));
    m_mainSplitView->setChildrenCollapsible(false);

    m_topView = new QWidget(m_mainSplitView);
    m_topView->setObjectName(QStringLiteral("topView"));
    auto* topLayout = new QVBoxLayout(m_topView);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_tableDesignerViewController);
    // The split view keeps 100 points for each pane, as the column designer asks.
    m_topView->setMinimumHeight(int(SQLiteTableColumnDesignerViewController::constrainMinCoordinate(0, 0)));

    auto* bottom = new QWidget(m_mainSplitView);
    bottom->setObjectName(QStringLiteral("bottomView"));
    bottom->setMinimumHeight(100);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    auto* header = new QWidget(bottom);
    header->setObjectName(QStringLiteral("tabHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 2, 6, 2);
    m_tabBar = new QTabBar(header);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setIconSize(QSize(16, 16));
    m_tabTitleTextField = new QLabel(header);
    m_tabTitleTextField->setObjectName(QStringLiteral("tabTitleTextField"));
    QFont titleFont = m_tabTitleTextField->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 0.85);
    m_tabTitleTextField->setFont(titleFont);
    m_accessoryContainerView = new QWidget(header);
    m_accessoryContainerView->setObjectName(QStringLiteral("accessoryContainerView"));
    auto* accessoryLayout = new QHBoxLayout(m_accessoryContainerView);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(m_tabBar);
    headerLayout->addSpacing(8);
    headerLayout->addWidget(m_tabTitleTextField);
    headerLayout->addStretch(1);
    headerLayout->addWidget(m_accessoryContainerView);
    bottomLayout->addWidget(header);
    m_tabView = new QStackedWidget(bottom);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    // Three items; each takes its designer's view after the first layout.
    for (int i = 0; i < 3; ++i)
        m_tabView->addWidget(new QWidget(m_tabView));
    bottomLayout->addWidget(m_tabView, 1);

    m_mainSplitView->addWidget(m_topView);
    m_mainSplitView->addWidget(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mainSplitView);
    // The bottom designers wait for their tab items.
    m_tableIndexDesignerViewController->hide();
}

// Builds the designer if needed; an index outside 0 to 2 gives null.
QWidget* SQLiteTableDetailsTabViewController::designerForTab(int index)
{
    loadViewIfNeeded();
    return tabDesigner(index, true).view;
}

// Returns one designer as both a widget and a tab header. With build false, a designer not made
// yet comes back as two null pointers, so loops over the tabs can look without creating anything.
SQLiteTableDetailsTabViewController::TabDesigner SQLiteTableDetailsTabViewController::tabDesigner(int index, bool build)
{
    // Generic because the conversion to both bases needs the concrete designer type.
    const auto of = [](auto* designer) { return TabDesigner{designer, designer}; };
    switch (index) {
    case 0:
        return of(m_tableIndexDesignerViewController);
    case 1:
        return of(build ? m_foreignKeysDesigner.get() : m_foreignKeysDesigner.ifBuilt());
    case 2:
        return of(build ? m_triggersDesigner.get() : m_triggersDesigner.ifBuilt());
    default:
        return {};
    }
}

SQLiteForeignKeysViewController* SQLiteTableDetailsTabViewController::tableForeignKeyViewController()
{
    loadViewIfNeeded();
    return m_foreignKeysDesigner.get();
}

SQLiteTriggersViewController* SQLiteTableDetailsTabViewController::tableTriggersViewController()
{
    loadViewIfNeeded();
    return m_triggersDesigner.get();
}

// Before the first layout pass a new designer only stays hidden, and intiailizeUIAfterLayout()
// places it later; after that pass it goes onto its page at once.
void SQLiteTableDetailsTabViewController::madeForTab(int index, QWidget* designer)
{
    designer->hide();
    if (m_didFinishInitialLayout)
        placeDesigner(index, designer);
}

void SQLiteTableDetailsTabViewController::placeDesigner(int index, QWidget* designer)
{
    if (index >= m_tabView->count())
        return;
    QWidget* item = m_tabView->widget(index);
    // A page gets its layout with its first designer; a later call reuses it, since a widget can
    // hold only one.
    auto* itemLayout = item->layout() ? item->layout() : new QVBoxLayout(item);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->addWidget(designer);
    designer->show();
}

void SQLiteTableDetailsTabViewController::resizeEvent(QResizeEvent* event)
{
    QBViewController::resizeEvent(event);
    viewDidLayout();
}

// Merges a burst of resizes into one pass run from the event loop, when the splitter has its new
// size.
void SQLiteTableDetailsTabViewController::viewDidLayout()
{
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    QPointer<SQLiteTableDetailsTabViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the work, so that a resize caused by it can queue another pass.
        self->m_layoutQueued = false;
        self->intiailizeUIAfterLayout();
        self->setSplitViewPositionToEqual();
    });
}

// Runs on every layout pass, so a divider that was dragged returns to the middle at the next
// resize.
void SQLiteTableDetailsTabViewController::setSplitViewPositionToEqual()
{
    if (!m_mainSplitView || m_mainSplitView->count() < 2)
        return;
    if (m_document && m_document->isMDB()) {
        // An Access document's designers are read-only: its bottom pane stays collapsed.
        collapseBottomPaneForAccess();
        return;
    }
    const int total = m_mainSplitView->height() - m_mainSplitView->handleWidth();
    const int top = int((m_mainSplitView->height() - m_mainSplitView->handleWidth()) * 0.5);
    // The lower pane takes the remainder, so an odd height loses no pixel: a total of 401 splits
    // into 200 and 201.
    m_mainSplitView->setSizes({top, total - top});
}

void SQLiteTableDetailsTabViewController::collapseBottomPaneForAccess()
{
    QWidget* bottom = m_mainSplitView->widget(1);
    // Both the minimum height of 100 and the splitter's ban on collapsing children would keep the
    // pane open, so both are lifted before the sizes are set.
    bottom->setMinimumHeight(0);
    m_mainSplitView->setCollapsible(1, true);
    m_mainSplitView->setSizes({m_mainSplitView->height(), 0});
}

// Does its work once, on the first layout pass; a second run would add the tab shortcuts and the
// tab bar connection again.
void SQLiteTableDetailsTabViewController::intiailizeUIAfterLayout()
{
    if (m_didFinishInitialLayout)
        return;
    // Set before anything else, so that a designer built from here on places itself through
    // madeForTab().
    m_didFinishInitialLayout = true;
    for (int i = 0; i < kTabCount; ++i)
        if (QWidget* designer = tabDesigner(i, false).view)
            placeDesigner(i, designer);
    m_tableDesignerViewController->setDelegate(this);
    setTable(m_table);
    // The constructor only stores its document; unless setDocument() was called since, the column
    // and index designers first receive it here, before the grid is reloaded.
    setDocument(m_document);
    m_tableDesignerViewController->reloadData();
    initializeTabs();
    // The first tab became current while signals were blocked, so its title and accessory are
    // filled in by hand.
    updateTitleAndAccessoryForTabIndex(0);
}

void SQLiteTableDetailsTabViewController::initializeTabs()
{
    struct Entry {
        QString symbol;
        QString title;
    };
    const QList<Entry> entries{{QStringLiteral("magnifyingglass"), QStringLiteral("Indexes")},
                               {QStringLiteral("link"), QStringLiteral("Foreign Keys")},
                               {QStringLiteral("bolt"), QStringLiteral("Triggers")}};
    // Adding the first tab makes it current and would emit currentChanged in the middle of the
    // setup.
    const QSignalBlocker blocker(m_tabBar);
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(0);
    for (int i = 0; i < entries.size(); ++i) {
        QIcon icon = SFSymbolImageNamed(entries.at(i).symbol);
        icon.setIsMask(true);
        const int index = m_tabBar->addTab(icon, QString());
        m_tabBar->setTabData(index, i);
        m_tabBar->setTabToolTip(index, entries.at(i).title);
        m_tabBar->setAccessibleName(entries.at(i).title);
        // The keys count from zero: Ctrl+0 picks Indexes, Ctrl+1 Foreign Keys and Ctrl+2 Triggers,
        // while the focus is within this view.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, i] { selectTab(i); });
    }
    QPointer<SQLiteTableDetailsTabViewController> self(this);
    connect(m_tabBar, &QTabBar::currentChanged, this, [self](int index) {
        if (!self)
            return;
        // Comes before the page switch because it builds a missing designer, so the page already
        // has its content when it shows.
        self->updateTitleAndAccessoryForTabIndex(index);
        self->m_tabView->setCurrentIndex(index);
    });
}

void SQLiteTableDetailsTabViewController::selectTab(int index)
{
    if (index < 0 || index >= m_tabBar->count())
        return;
    // The tab bar emits nothing when the index stays the same, so the title, accessory and page
    // are refreshed directly.
    if (m_tabBar->currentIndex() == index) {
        updateTitleAndAccessoryForTabIndex(index);
        m_tabView->setCurrentIndex(index);
        return;
    }
    m_tabBar->setCurrentIndex(index);
}

// Empties the header without destroying the accessory controls, which their designers go on using.
// A control that no built designer claims is kept under this view.
void SQLiteTableDetailsTabViewController::clearAccessoryView()
{
    QLayout* layout = m_accessoryContainerView->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The control goes back to its designer, whose page is not showing.
            QWidget* owner = this;
            for (int i = 0; i < kTabCount; ++i) {
                const TabDesigner designer = tabDesigner(i, false);
                if (designer.header && designer.header->accessoryView() == widget)
                    owner = designer.view;
            }
            widget->hide();
            widget->setParent(owner);
            widget->hide();
        }
        // takeAt() hands over the layout item, and deleting it leaves the widget alone.
        delete item;
    }
}

void SQLiteTableDetailsTabViewController::updateTitleAndAccessoryForTabIndex(int index)
{
    if (index < 0 || index >= kTabCount)
        return;
    // The old accessory has to go back to its designer before the next one enters the same
    // container.
    clearAccessoryView();
    loadViewIfNeeded();
    // Choosing a tab for the first time builds its designer here.
    TabHeaderConfigurable* configurable = tabDesigner(index, true).header;
    if (!configurable) {
        m_tabTitleTextField->clear();
        return;
    }
    m_tabTitleTextField->setText(configurable->viewTitle().toUpper());
    if (QWidget* accessory = configurable->accessoryView()) {
        m_accessoryContainerView->layout()->addWidget(accessory);
        // clearAccessoryView() left the control hidden, so its visibility is set anew each time
        // from what the designer wants now.
        accessory->setVisible(configurable->showsAccessoryView());
    }
}

// Doesn't build the foreign key or trigger designer; one made later reads m_document in its
// factory.
void SQLiteTableDetailsTabViewController::setDocument(SQLiteDocument* document)
{
    m_document = document;
    m_tableDesignerViewController->setDocument(document);
    m_tableIndexDesignerViewController->setDocument(document);
    if (SQLiteForeignKeysViewController* foreignKeys = m_foreignKeysDesigner.ifBuilt())
        foreignKeys->setDocument(document);
    if (SQLiteTriggersViewController* triggers = m_triggersDesigner.ifBuilt())
        triggers->setDocument(document);
}

// Passes the table on without redrawing the column grid; call reloadData() afterwards to show its
// columns.
void SQLiteTableDetailsTabViewController::setTable(const std::shared_ptr<SQLiteTable>& table)
{
    m_table = table;
    m_tableDesignerViewController->setTable(table);
    m_tableIndexDesignerViewController->setTable(table);
    if (SQLiteForeignKeysViewController* foreignKeys = m_foreignKeysDesigner.ifBuilt())
        foreignKeys->setTable(table);
    if (SQLiteTriggersViewController* triggers = m_triggersDesigner.ifBuilt())
        triggers->setTable(table);
}

void SQLiteTableDetailsTabViewController::reloadData()
{
    m_tableDesignerViewController->reloadData();
}

// Drops the table first, so the column designer restores its state with no table set. For an
// Access document the bottom pane is collapsed at once instead of at the next layout pass.
void SQLiteTableDetailsTabViewController::restoredFromVersions()
{
    setTable(nullptr);
    m_tableDesignerViewController->restoredFromVersions();
    if (m_document && m_document->isMDB())
        collapseBottomPaneForAccess();
}

#include "moc_SQLiteTableDetailsTabViewController.cpp"
