/*
 * Builds and runs a document's toolbar: a title, four tab segments and, when enabled, a sidebar
 * button. viewDidLoad creates the controls, applies the stored display mode and then listens for
 * sidebar changes. layoutControls places everything by hand from m_leadingConstant and the
 * toolbar's width, so code that changes a text, a segment width or the leading space calls it
 * afterwards. A segment click goes to the delegate, while the title opens a menu of the file's
 * path. A document or URL set before the controls exist is kept and shown once viewDidLoad has
 * built the title.
 */
#include "SQLiteDocumentToolbarViewController.h"

#include "Outline/VerticalCenterTextFieldCell.h"

#include <MorrowHelpers/Controls/Sidebar/SidebarStateManager.h>
#include <MorrowHelpers/Utilities/MorrowFileNameIconProvider.h>
#include <QBCore/Extensions/StringVisibleControls.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionWindowImages.h>

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

#include <cmath>

namespace {

// theme is the desktop icon tried first, and symbol names the drawing in drawnSymbol that replaces
// it when the theme has none.
struct SegmentInfo {
    const char* symbol;
    const char* theme;
    const char* accessibility;
    const char* label;
    const char* toolTip;
};

// The position here is the segment index, and tabControlChanged switches on the same 0 to 3, so a
// reordering has to be made in both places.
const SegmentInfo kSegments[4] = {
    {"cylinder", "drive-harddisk", "Schema", "Schema", "Show database schema"},
    {"tablecells", "x-office-spreadsheet", "Data", "Data", "Browse table data"},
    {"terminal", "utilities-terminal", "Query", "Query", "Execute SQL queries"},
    {"curlybraces", "text-x-script", "DDL", "DDL", "View database DDL"},
};

// Linux title bars have no sidebar button of their own, as systems before
// macOS 14 had none: the toolbar shows its own.
bool customSidebarButton = true;
// Shared by all toolbars of the process; while set, openPathComponent calls it in place of the
// file manager.
std::function<void(const QUrl&)> revealHandler;

// Our own drawings of the four symbols, for desktops whose theme lacks them.
QIcon drawnSymbol(const QString& symbol, const QColor& color)
{
    // All shapes below use the coordinates of this 32 by 32 canvas.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.4));
    painter.setBrush(Qt::NoBrush);
    if (symbol == u"cylinder") {
        painter.drawEllipse(QRectF(6, 3, 20, 7));
        painter.drawLine(QPointF(6, 6.5), QPointF(6, 25.5));
        painter.drawLine(QPointF(26, 6.5), QPointF(26, 25.5));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 180 degrees and sweeping 180 more draws just the lower half of the ellipse,
        // the visible bottom rim.
        painter.drawArc(QRectF(6, 22, 20, 7), 180 * 16, 180 * 16);
    } else if (symbol == u"tablecells") {
        painter.drawRoundedRect(QRectF(4, 6, 24, 20), 3, 3);
        painter.drawLine(QPointF(4, 13), QPointF(28, 13));
        painter.drawLine(QPointF(4, 19.5), QPointF(28, 19.5));
        painter.drawLine(QPointF(16, 6), QPointF(16, 26));
    } else if (symbol == u"terminal") {
        painter.drawRoundedRect(QRectF(3, 5, 26, 22), 3, 3);
        painter.drawPolyline(QPolygonF({QPointF(8, 11), QPointF(13, 15), QPointF(8, 19)}));
        painter.drawLine(QPointF(15, 21), QPointF(23, 21));
    } else if (symbol == u"sidebar.leading") {
        painter.drawRoundedRect(QRectF(3, 6, 26, 20), 3, 3);
        painter.drawLine(QPointF(12, 6), QPointF(12, 26));
    } else if (symbol == u"curlybraces") {
        QFont font = painter.font();
        font.setPixelSize(22);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("{}"));
    } else {
        // An unknown symbol gives a null icon, not an empty picture, so callers can test for it.
        return QIcon();
    }
    // Painting has to end before the pixmap is handed to the icon, which shares its data.
    painter.end();
    return QIcon(pixmap);
}

// The colour matters for the drawn fallback only; a theme icon keeps its own colours.
QIcon symbolImage(const SegmentInfo& info, const QColor& color)
{
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(info.theme));
    return themed.isNull() ? drawnSymbol(QString::fromLatin1(info.symbol), color) : themed;
}

QIcon appIcon()
{
    // A missing image stays a null icon, which updateDocumentTitle and makeTitleMenu test to
    // choose a substitute.
    const QPixmap pixmap = MorrowConnectionWindowImages::imageNamed(QStringLiteral("AppIcon"));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace

// ---- Toolbar ----

SQLiteDocumentToolbarViewController::SQLiteDocumentToolbarViewController(const QString& stateIdentifier, QWidget* parent)
    : QBViewController(parent)
    , m_stateIdentifier(stateIdentifier)
    , m_titleMenu([this] { return makeTitleMenu(); })
{
}

SQLiteDocumentToolbarViewController::~SQLiteDocumentToolbarViewController()
{
    // Unset when viewDidLoad never ran, as the observer is registered there.
    if (m_sidebarObserver)
        QBNotificationCenter::defaultCenter().removeObserver(m_sidebarObserver);
}

bool SQLiteDocumentToolbarViewController::showCustomToggleSidebarButton()
{
    return customSidebarButton;
}

// Shared by all toolbars and read while the controls are built, so it must be set before
// viewDidLoad to decide whether a toolbar gets the button.
void SQLiteDocumentToolbarViewController::setShowCustomToggleSidebarButton(bool show)
{
    customSidebarButton = show;
}

bool SQLiteDocumentToolbarViewController::isScreenshotMode()
{
    // The list is searched for a whole, case-sensitive entry: SCREENSHOT counts, --screenshot does
    // not.
    return QCoreApplication::arguments().contains(QStringLiteral("SCREENSHOT"));
}

void SQLiteDocumentToolbarViewController::setRevealHandler(std::function<void(const QUrl&)> handler)
{
    // An empty function brings the file manager back.
    revealHandler = std::move(handler);
}

// Returns the title and the number of characters that come before the file name. With home
// /home/u, the file /home/u/db/a.sqlite gives two spaces and ~/db/a.sqlite: 15 characters, 7 of
// them before the name. In screenshot mode the folder is left out and only the two spaces count.
SQLiteDocumentToolbarViewController::Title SQLiteDocumentToolbarViewController::documentTitleText(const QUrl& fileURL,
                                                                                                  bool screenshot,
                                                                                                  const QString& homePath)
{
    if (fileURL.isEmpty() || !fileURL.isLocalFile())
        return {QStringLiteral("  Untitled Database"), 0};
    const QFileInfo info(fileURL.toLocalFile());
    // The title has one line: a name's line breaks are drawn, not obeyed.
    const QString name = QBString::withVisibleControls(info.fileName());
    if (screenshot)
        return {QStringLiteral("  %1").arg(name), 2};
    QString folder = QBString::withVisibleControls(info.path());
    // Comparing with a slash added keeps /home/u2 from being shortened when home is /home/u. A
    // home of / is left out, or the root folder itself would be shown as ~.
    if (!homePath.isEmpty() && homePath != u"/" && (folder == homePath || folder.startsWith(homePath + u'/')))
        folder = QStringLiteral("~") + folder.mid(homePath.size());
    // Both places are filled in one call, so a %1 or %2 inside a folder name stays plain text.
    QString text = QStringLiteral("  %1/%2").arg(folder, name);
    // A file in the root folder has the folder /, which joins to //name. The loop goes on because
    // one pass over three slashes still leaves two.
    while (text.contains(QStringLiteral("//")))
        text.replace(QStringLiteral("//"), QStringLiteral("/"));
    // A file name holds no slash, so the loop above shortened only the part before it and the
    // subtraction still holds.
    return {text, int(text.size() - name.size())};
}

// Lists the path from the file outwards: /data/x/a.db gives a.db, x and data, with the URLs
// /data/x/a.db, /data/x and /data. The root itself gets no entry, and a URL that is not a local
// file gives an empty list.
QList<QPair<QString, QUrl>> SQLiteDocumentToolbarViewController::pathMenuEntries(const QUrl& fileURL)
{
    QList<QPair<QString, QUrl>> entries;
    if (!fileURL.isLocalFile())
        return entries;
    const QStringList components = QDir::cleanPath(fileURL.toLocalFile()).split(u'/', Qt::SkipEmptyParts);
    QString built;
    for (const QString& component : components) {
        built += u'/' + component;
        entries.prepend({component, QUrl::fromLocalFile(built)});
    }
    return entries;
}

void SQLiteDocumentToolbarViewController::setDocument(SQLiteDocument* document)
{
    // The title is built from m_fileURL, so a new document shows its name only once setFileURL is
    // called too.
    m_document = document;
    updateDocumentTitle();
}

void SQLiteDocumentToolbarViewController::setFileURL(const QUrl& url)
{
    // The menu lists the old path, so it is dropped and made again when next asked for; an equal
    // URL keeps it. deleteLater lets a menu that is still handling an event finish first.
    if (url != m_fileURL)
        if (QMenu* listed = m_titleMenu.reset())
            listed->deleteLater();
    m_fileURL = url;
    updateDocumentTitle();
}

void SQLiteDocumentToolbarViewController::loadView()
{
    resize(1, 1);
    setFixedHeight(kHeight);
    setAutoFillBackground(false);
}

void SQLiteDocumentToolbarViewController::viewDidLoad()
{
    // The controls must exist before updateToolbarAppearance, which gives the segments their
    // images, labels and widths.
    setupToolbar();
    updateToolbarAppearance();
    setupContextMenu();
    // Turns null when the toolbar is destroyed, so a notification that arrives late calls nothing.
    QPointer<SQLiteDocumentToolbarViewController> self(this);
    m_sidebarObserver = QBNotificationCenter::defaultCenter().addObserver(
        SidebarStateManager::sidebarStateDidChangeNotification(), this,
        [self](const QBNotification& notification) {
            if (self)
                self->sidebarStateChanged(notification.object);
        });
}

void SQLiteDocumentToolbarViewController::setupToolbar()
{
    createTitleTextField();
    if (customSidebarButton)
        createSidebarToggleButton();
    createTabControl();
    // layoutControls does nothing until both the title and the tab control exist, so this comes
    // after their creation. The last call below then picks the leading space for a sidebar that is
    // already collapsed.
    setupConstraints();
    updateDocumentTitle();
    updateTitleLeadingForSidebarState();
}

void SQLiteDocumentToolbarViewController::setupConstraints()
{
    m_leadingAnimation = nullptr;
    layoutControls();
}

void SQLiteDocumentToolbarViewController::layoutControls()
{
    if (!m_tabControl || !m_titleTextField)
        return;
    const int centreY = height() / 2;
    const QSize segments = m_tabControl->sizeHint();
    // The segments keep 20 from the right edge: in a toolbar 800 wide, segments 280 wide start at
    // 500.
    const int segmentsLeft = width() - 20 - segments.width();
    m_tabControl->setGeometry(segmentsLeft, centreY - segments.height() / 2, segments.width(), segments.height());
    int titleLeft = int(m_leadingConstant);
    if (m_sidebarToggleButton) {
        m_sidebarToggleButton->setGeometry(int(m_leadingConstant), centreY - 12, 28, 24);
        // QRect::right() is left plus width minus one, hence the + 1: a button at 20 with width 28
        // has right() 47, and the title starts at 56, 8 after the button.
        titleLeft = m_sidebarToggleButton->geometry().right() + 1 + 8;
    }
    const int titleHeight = std::max(24, m_titleTextField->sizeHint().height());
    // With the title at 56 and the segments at 500, up to 424 is free; a shorter title takes only
    // its own width. The floor of 100 wins even where less is free, which is why sizeHint reserves
    // it.
    const int titleWidth = std::max(100, std::min(m_titleTextField->sizeHint().width(), segmentsLeft - 20 - titleLeft));
    m_titleTextField->setGeometry(titleLeft, centreY - titleHeight / 2, titleWidth, titleHeight);
}

QSize SQLiteDocumentToolbarViewController::sizeHint() const
{
    if (!m_tabControl)
        return QBViewController::sizeHint();
    // The margins and the least title width layoutControls keeps.
    const int title = int(m_leadingConstant) + (m_sidebarToggleButton ? 28 + 8 : 0) + 100 + 20;
    // With a leading space of 20, a sidebar button and segments 280 wide, this is 176 + 280 + 20 =
    // 476. At that width layoutControls puts the segments at 176 and the title at 56, which leaves
    // it exactly 100.
    return QSize(title + m_tabControl->sizeHint().width() + 20, kHeight);
}

void SQLiteDocumentToolbarViewController::resizeEvent(QResizeEvent* event)
{
    QBViewController::resizeEvent(event);
    layoutControls();
}

void SQLiteDocumentToolbarViewController::createTitleTextField()
{
    m_titleTextField = new SQLiteToolbarTitleField(this);
    m_titleTextField->setFont(QApplication::font());
    connect(m_titleTextField, &SQLiteToolbarTitleField::clicked, this, &SQLiteDocumentToolbarViewController::titleTextFieldClicked);
    connect(m_titleTextField, &SQLiteToolbarTitleField::menuRequested, this, &SQLiteDocumentToolbarViewController::showTitleMenuAt);
}

void SQLiteDocumentToolbarViewController::createTabControl()
{
    m_tabControl = new SQLiteToolbarSegmentedControl(4, this);
    // The images come with the look (updateSegmentedControlForDisplayMode), drawn once.
    for (int segment = 0; segment < 4; ++segment) {
        m_tabControl->setToolTip(segment, QString::fromLatin1(kSegments[segment].toolTip));
        m_tabControl->button(segment)->setAccessibleDescription(QString::fromLatin1(kSegments[segment].accessibility));
    }
    // Selected before the signal is connected, so the starting tab is not reported to the
    // delegate.
    m_tabControl->setSelectedSegment(0);
    connect(m_tabControl, &SQLiteToolbarSegmentedControl::segmentClicked, this, &SQLiteDocumentToolbarViewController::tabControlChanged);
}

void SQLiteDocumentToolbarViewController::createSidebarToggleButton()
{
    if (!customSidebarButton)
        return;
    m_sidebarToggleButton = new QToolButton(this);
    m_sidebarToggleButton->setText(QString());
    m_sidebarToggleButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_sidebarToggleButton->setToolTip(QStringLiteral("Show or hide sidebar"));
    // The button shows no text, so screen readers depend on this name.
    m_sidebarToggleButton->setAccessibleName(QStringLiteral("Toggle Sidebar"));
    QIcon icon = QIcon::fromTheme(QStringLiteral("sidebar-show"));
    if (icon.isNull())
        icon = drawnSymbol(QStringLiteral("sidebar.leading"), palette().color(QPalette::ButtonText));
    m_sidebarToggleButton->setIcon(icon);
    m_sidebarToggleButton->setIconSize(QSize(16, 16));
    m_sidebarToggleButton->setAutoRaise(true);
    connect(m_sidebarToggleButton, &QToolButton::clicked, this, &SQLiteDocumentToolbarViewController::toggleSidebar);
}

void SQLiteDocumentToolbarViewController::configureTabControlIcons(SQLiteToolbarSegmentedControl* control)
{
    const QColor color = palette().color(QPalette::ButtonText);
    // The second bound lets a control with fewer than four segments be passed.
    for (int segment = 0; segment < 4 && segment < control->segmentCount(); ++segment)
        control->setImage(segment, symbolImage(kSegments[segment], color));
}

void SQLiteDocumentToolbarViewController::setSelectedTab(int index)
{
    // A call before the controls exist, or with an index outside them, is dropped and not kept for
    // later.
    if (m_tabControl && index >= 0 && index < m_tabControl->segmentCount())
        m_tabControl->setSelectedSegment(index);
}

int SQLiteDocumentToolbarViewController::selectedTab() const
{
    // -1 stands for no control yet.
    return m_tabControl ? m_tabControl->selectedSegment() : -1;
}

void SQLiteDocumentToolbarViewController::updateDocumentTitle()
{
    // setDocument and setFileURL may come before the view is loaded; setupToolbar calls this again
    // once the field exists.
    if (!m_titleTextField)
        return;
    const Title title = documentTitleText(m_fileURL, isScreenshotMode(), QDir::homePath());
    QIcon icon = appIcon();
    if (icon.isNull())
        icon = drawnSymbol(QStringLiteral("cylinder"), palette().color(QPalette::WindowText));
    m_titleTextField->setTitle(icon, title.text, title.secondaryLength);
    m_titleTextField->setToolTip(m_fileURL.isLocalFile() ? m_fileURL.toLocalFile() : QStringLiteral("Untitled Database"));
    // The new text changes the title's size hint, from which its width is worked out.
    layoutControls();
}

QMenu* SQLiteDocumentToolbarViewController::titleMenu()
{
    // An untitled document has no path to list, so callers must expect null.
    return m_fileURL.isLocalFile() ? m_titleMenu.get() : nullptr;
}

QMenu* SQLiteDocumentToolbarViewController::makeTitleMenu()
{
    // Its file icons are asked of the desktop only now, when it opens.
    auto* menu = new QMenu(QStringLiteral("Path Menu"), this);
    const QString fileName = QFileInfo(m_fileURL.toLocalFile()).fileName();
    const QIcon app = appIcon();
    const MorrowFileNameIconProvider& icons = MorrowFileNameIconProvider::shared();
    for (const auto& [title, url] : pathMenuEntries(m_fileURL)) {
        QIcon image;
        // The file's own entry shows the app's icon when there is one; the folders get theirs from
        // the icon provider.
        if (title == fileName && !app.isNull())
            image = app;
        else
            image = icons.icon(QFileInfo(url.toLocalFile()));
        // A generic folder stands in where the provider has no icon.
        if (image.isNull())
            image = icons.icon(QAbstractFileIconProvider::Folder);
        QAction* item = menu->addAction(image, title);
        item->setData(url);
        // The URL is copied into the lambda because the list of entries is gone by the time the
        // user picks one.
        connect(item, &QAction::triggered, this, [this, url = url] { openPathComponent(url); });
    }
    return menu;
}

void SQLiteDocumentToolbarViewController::titleTextFieldClicked()
{
    showTitleContextMenuAtTextField(m_titleTextField);
}

void SQLiteDocumentToolbarViewController::showTitleContextMenuAtTextField(SQLiteToolbarTitleField* field)
{
    // The menu opens at the middle of the field's lower edge.
    if (field)
        showTitleMenuAt(field->mapToGlobal(QPoint(field->width() / 2, field->height())));
}

void SQLiteDocumentToolbarViewController::showTitleMenuAt(const QPoint& globalPosition)
{
    QMenu* menu = titleMenu();
    // popup returns at once; the choice arrives later through the item's triggered signal, in
    // openPathComponent.
    if (menu && !menu->isEmpty())
        menu->popup(globalPosition);
}

void SQLiteDocumentToolbarViewController::openPathComponent(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    // The handler gets the item's own URL, whereas the file manager below gets its parent:
    // /data/x/a.db opens /data/x.
    if (revealHandler) {
        revealHandler(url);
        return;
    }
    // The file manager shows the folder holding the item.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath()));
}

void SQLiteDocumentToolbarViewController::tabControlChanged()
{
    if (!m_delegate || !m_tabControl)
        return;
    // The selection is read from the control, not from the signal, so the control must have
    // updated it before it emits segmentClicked.
    switch (m_tabControl->selectedSegment()) {
    case 0:
        m_delegate->toolbarDidSelectSchema();
        break;
    case 1:
        m_delegate->toolbarDidSelectData();
        break;
    case 2:
        m_delegate->toolbarDidSelectQuery();
        break;
    case 3:
        m_delegate->toolbarDidSelectDDL();
        break;
    default:
        break;
    }
}

void SQLiteDocumentToolbarViewController::toggleSidebar()
{
    QWidget* host = window() ? window() : QApplication::activeWindow();
    if (!host)
        return;
    // The window's split view answers the standard toggle.
    QMetaObject::invokeMethod(host, "toggleSidebar", Qt::DirectConnection);
    // The slot above is looked up by name when called; a window without it only causes a Qt
    // warning, and the delegate is told all the same. With a direct connection the window's slot
    // has returned by now.
    if (m_delegate)
        m_delegate->toolbarDidToggleDatabaseTree();
}

void SQLiteDocumentToolbarViewController::setupContextMenu()
{
    m_appearanceMenu = new QMenu(QStringLiteral("Toolbar Appearance"), this);
    const std::pair<SQLiteToolbarDisplayMode, void (SQLiteDocumentToolbarViewController::*)()> modes[] = {
        {SQLiteToolbarDisplayMode::iconsAndText, &SQLiteDocumentToolbarViewController::setIconsAndTextMode},
        {SQLiteToolbarDisplayMode::iconsOnly, &SQLiteDocumentToolbarViewController::setIconsOnlyMode},
        {SQLiteToolbarDisplayMode::textOnly, &SQLiteDocumentToolbarViewController::setTextOnlyMode},
    };
    for (const auto& [mode, action] : modes) {
        QAction* item = m_appearanceMenu->addAction(SQLiteToolbarDisplayModeMenuTitle(mode));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, action);
    }
    // The check marks are set at each opening, since the mode lives in shared preferences and may
    // have changed elsewhere.
    connect(m_appearanceMenu, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(m_appearanceMenu); });
}

void SQLiteDocumentToolbarViewController::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_appearanceMenu)
        m_appearanceMenu->popup(event->globalPos());
    // An accepted event is not passed on to the parent widget, which could open a menu of its own.
    event->accept();
}

void SQLiteDocumentToolbarViewController::menuNeedsUpdate(QMenu* menu)
{
    // Items are matched by their text, so each mode needs a distinct title, made by the same
    // function as in setupContextMenu.
    const QString current = SQLiteToolbarDisplayModeMenuTitle(SQLiteToolbarPreferences::shared().displayMode());
    for (QAction* item : menu->actions())
        item->setChecked(item->text() == current);
}

void SQLiteDocumentToolbarViewController::setIconsAndTextMode()
{
    // Stored first, because updateToolbarAppearance reads the mode back from the preferences.
    SQLiteToolbarPreferences::shared().setDisplayMode(SQLiteToolbarDisplayMode::iconsAndText);
    updateToolbarAppearance();
}

void SQLiteDocumentToolbarViewController::setIconsOnlyMode()
{
    SQLiteToolbarPreferences::shared().setDisplayMode(SQLiteToolbarDisplayMode::iconsOnly);
    updateToolbarAppearance();
}

void SQLiteDocumentToolbarViewController::setTextOnlyMode()
{
    SQLiteToolbarPreferences::shared().setDisplayMode(SQLiteToolbarDisplayMode::textOnly);
    updateToolbarAppearance();
}

void SQLiteDocumentToolbarViewController::updateToolbarAppearance()
{
    SQLiteToolbarPreferences& preferences = SQLiteToolbarPreferences::shared();
    setVisible(preferences.toolbarVisible());
    updateSegmentedControlForDisplayMode(preferences.displayMode());
    updateDocumentTitle();
}

void SQLiteDocumentToolbarViewController::updateSegmentedControlForDisplayMode(SQLiteToolbarDisplayMode mode)
{
    if (!m_tabControl)
        return;
    if (mode == SQLiteToolbarDisplayMode::textOnly) {
        // Null icons clear the images left by an earlier mode.
        for (int segment = 0; segment < 4; ++segment)
            m_tabControl->setImage(segment, QIcon());
    } else {
        configureTabControlIcons(m_tabControl);
    }
    const double width = SQLiteToolbarDisplayModeSegmentWidth(mode);
    for (int segment = 0; segment < 4; ++segment) {
        // Without a label the tool tip still names the tab.
        m_tabControl->setLabel(segment, mode == SQLiteToolbarDisplayMode::iconsOnly ? QString()
                                                                                   : QString::fromLatin1(kSegments[segment].label));
        m_tabControl->setWidth(segment, width);
        m_tabControl->setToolTip(segment, QString::fromLatin1(kSegments[segment].toolTip));
    }
    // New widths move the right-aligned segments: in a toolbar 800 wide, going from 280 to 200 in
    // all shifts their left edge from 500 to 580.
    layoutControls();
}

void SQLiteDocumentToolbarViewController::updateTitleLeadingForSidebarState()
{
    const bool collapsed = SidebarStateManager::shared().isSidebarCollapsedFor(m_stateIdentifier);
    // 20 while the sidebar is open; when collapsed, 80 with the toolbar's own button and 160
    // without it.
    const double target = !collapsed ? 20 : customSidebarButton ? 80 : 160;
    const double start = m_leadingConstant;
    // The final value is stored at once, so sizeHint and any layout between two animation steps
    // already use it.
    m_leadingConstant = target;
    // A hidden toolbar, or one already at the target, is laid out directly.
    if (isVisible() && start != target) {
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(200);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(start);
        animation->setEndValue(target);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, target](const QVariant& value) {
            // Each step lends the field an in-between value for one layout and then puts the
            // stored one back. Going from 20 to 80, the middle step lays out at 50 and restores
            // 80; if a later change has stored 20 meanwhile, 20 is restored.
            const double keep = m_leadingConstant;
            m_leadingConstant = value.toDouble();
            layoutControls();
            m_leadingConstant = keep == target ? target : keep;
        });
        // Uses the stored value, so the controls end where the latest sidebar state wants them.
        connect(animation, &QVariantAnimation::finished, this, [this] { layoutControls(); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        layoutControls();
    }
    QBLog(QStringLiteral("Toolbar sidebar state updated - collapsed: %1, leading constant: %2")
                                                 .arg(collapsed ? QStringLiteral("YES") : QStringLiteral("NO"))
                                                 .arg(target, 0, 'f', 1));
}

void SQLiteDocumentToolbarViewController::sidebarStateChanged(const QVariant& object)
{
    // The notification's object carries the identifier of the sidebar that changed; toolbars with
    // another identifier ignore it.
    if (object.toString() == m_stateIdentifier)
        updateTitleLeadingForSidebarState();
}

#include "moc_SQLiteDocumentToolbarViewController.cpp"
