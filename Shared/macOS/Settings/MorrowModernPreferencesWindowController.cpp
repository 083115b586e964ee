/*
 * Builds the settings window from a sidebar, a content area and a bottom bar, and routes between
 * them. Choosing a row looks up that item's section number and hands it to the content, which
 * shows the matching pane. The bottom bar's buttons go to the content's apply and defaults
 * methods, and closing depends on their result only for Apply & Close. The first section is opened
 * from a queued call, after construction has finished. Each showing fits the window to the room
 * its screen has.
 */
#include "MorrowModernPreferencesWindowController.h"

#include "Settings/SettingsContentViewController.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Read-only list model over its own list of items. Row n is item n, the same order the sidebar
// controller keeps, so a selected row can index either list.
class SidebarModel : public QAbstractListModel {
public:
    SidebarModel(const QList<SettingsSidebarItem>& items, QObject* parent)
        : QAbstractListModel(parent)
        , m_items(items)
    {
    }
    // A flat list has children only under the invalid root index; a valid parent must report 0 or
    // the rows would look like a tree.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_items.size())
            return {};
        const SettingsSidebarItem& item = m_items.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return item.title();
        case Qt::DecorationRole:
            return SettingsSidebarViewController::iconForName(item.iconName());
        case Qt::SizeHintRole:
            // Only the height of 28 matters here; the width of 0 leaves the row as wide as the
            // view makes it.
            return QSize(0, 28);
        default:
            return {};
        }
    }

private:
    QList<SettingsSidebarItem> m_items;
};

// With the 1 pixel handle and the content's minimum of 400 this needs 651, which fits in the least
// window width of 700.
constexpr int kSidebarWidth = 250;

} // namespace

// The first number is the section that SettingsContentViewController::paneForSection switches on,
// so it must stay in step with the cases there. The third string must match a symbol in
// iconForName, or the row has no icon.
QList<SettingsSidebarItem> SettingsSidebarItem::defaultSidebarItems()
{
    return {
        {0, QStringLiteral("General"), QStringLiteral("gearshape")},
        {1, QStringLiteral("Appearance"), QStringLiteral("paintbrush")},
        {2, QStringLiteral("Results grid"), QStringLiteral("square.grid.3x3.square")},
        {3, QStringLiteral("Keyboard shortcuts"), QStringLiteral("keyboard")},
        {4, QStringLiteral("Query formatting"), QStringLiteral("textformat")},
        {5, QStringLiteral("Security"), QStringLiteral("lock")},
        {6, QStringLiteral("Auto update"), QStringLiteral("arrow.triangle.2.circlepath")},
    };
}

// Looks the symbol up in a fixed table and asks the icon theme for the mapped name. The style's
// standard pixmap is used where the theme has no such icon, so "lock" gives "system-lock-screen"
// or else the warning pixmap. An unknown symbol gives an empty icon.
QIcon SettingsSidebarViewController::iconForName(const QString& iconName)
{
    struct Mapping {
        const char* symbol;
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    static const Mapping mappings[] = {
        {"gearshape", "preferences-system", QStyle::SP_ComputerIcon},
        {"paintbrush", "preferences-desktop-theme", QStyle::SP_DesktopIcon},
        {"square.grid.3x3.square", "view-grid", QStyle::SP_FileDialogDetailedView},
        {"keyboard", "input-keyboard", QStyle::SP_FileDialogListView},
        {"textformat", "format-text-bold", QStyle::SP_FileDialogContentsView},
        {"lock", "system-lock-screen", QStyle::SP_MessageBoxWarning},
        {"arrow.triangle.2.circlepath", "view-refresh", QStyle::SP_BrowserReload},
    };
    for (const Mapping& mapping : mappings) {
        if (iconName == QLatin1String(mapping.symbol))
            return QIcon::fromTheme(QString::fromLatin1(mapping.theme), QApplication::style()->standardIcon(mapping.fallback));
    }
    return QIcon();
}

SettingsSidebarViewController::SettingsSidebarViewController(const QList<SettingsSidebarItem>& items, QWidget* parent)
    : QWidget(parent)
    , m_items(items)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    m_tableView = new QListView;
    // A view does not own its model, so the model is parented to this widget and lives as long as
    // it.
    m_tableView->setModel(new SidebarModel(m_items, this));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setIconSize(QSize(16, 16));
    m_tableView->setSpacing(1);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setStyleSheet(QStringLiteral("QListView { background: transparent; } QListView::item { padding-left: 12px; }"));
    m_tableView->setAccessibleName(QStringLiteral("MainColumn"));
    layout->addWidget(m_tableView);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    // The selection model exists only once a model is set, and setting another model would replace
    // it, so this connection must come after setModel.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SettingsSidebarViewController::selectionDidChange);
}

// Goes through the view's current index, so a change of row reaches selectionDidChange just as a
// click does. A row outside the model gives an invalid index.
void SettingsSidebarViewController::selectRow(int row)
{
    m_tableView->setCurrentIndex(m_tableView->model()->index(row, 0));
}

void SettingsSidebarViewController::selectionDidChange()
{
    const QModelIndexList selected = m_tableView->selectionModel()->selectedIndexes();
    // A cleared selection leaves the pane already on show in place.
    if (selected.isEmpty())
        return;
    const int row = selected.first().row();
    // The content is a QPointer and may be unset or already destroyed; the row is then only
    // highlighted.
    if (row < 0 || row >= m_items.size() || !m_content)
        return;
    // The item's section is passed rather than the row, so reordering the sidebar would not change
    // which pane an entry opens.
    m_content->updateContentForSection(m_items.at(row).section());
}

// The customized hints ask for a title bar without close, minimize or maximize buttons, so leaving
// the window is meant to go through the bottom bar or Escape.
MorrowModernPreferencesWindowController::MorrowModernPreferencesWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    resize(900, 550);
    setMinimumSize(kLeastWidth, kLeastHeight);
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(QStringLiteral("PreferencesWindow"));
    setAccessibleName(QStringLiteral("PreferencesWindow"));
    // Must be filled before setupSplitView, which gives the list to the sidebar and later reads
    // its first entry.
    m_sidebarItems = SettingsSidebarItem::defaultSidebarItems();
    setupSplitView();
}

MorrowModernPreferencesWindowController::~MorrowModernPreferencesWindowController() = default;

// Caps both sizes to the room, width and height separately. With 900x550 wanted, 700x450 least and
// 800x420 of room, the result is 800x420 and 700x420. Room with a width or height of zero or less
// counts as unknown and changes nothing.
std::pair<QSize, QSize> MorrowModernPreferencesWindowController::sizesForScreen(const QSize& wanted, const QSize& least,
                                                                                const QSize& room)
{
    if (room.isEmpty())
        return {wanted, least};
    return {wanted.boundedTo(room), least.boundedTo(room)};
}

void MorrowModernPreferencesWindowController::showEvent(QShowEvent* event)
{
    // The least size is set before the size, which Qt would otherwise keep above it.
    if (const QScreen* shown = screen()) {
        // The window manager's frame is not known before the first showing:
        // its title bar is taken as the style's.
        const QSize frame = isVisible() || frameGeometry().size() != size()
                                ? frameGeometry().size() - size()
                                : QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
        // The least size starts from the constants at each showing, not from the current minimum,
        // so a minimum lowered for a small screen rises again on a larger one.
        const auto [fitted, least] =
            sizesForScreen(size(), QSize(kLeastWidth, kLeastHeight), shown->availableGeometry().size() - frame);
        setMinimumSize(least);
        if (fitted != size())
            resize(fitted);
    }
    QWidget::showEvent(event);
}

// Creates the child widgets without parents; adding them to the splitter and layouts gives them
// their owners. The sidebar must know the content before a row is selected, or the selection shows
// nothing.
void MorrowModernPreferencesWindowController::setupSplitView()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_split = new QSplitter(Qt::Horizontal);
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_sidebar = new SettingsSidebarViewController(m_sidebarItems);
    m_sidebar->setFixedWidth(kSidebarWidth);
    m_content = new SettingsContentViewController;
    m_content->setMinimumWidth(400);
    m_sidebar->setContentViewController(m_content);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_content);
    // Only the content takes up extra width; the sidebar is fixed.
    m_split->setStretchFactor(1, 1);
    root->addWidget(m_split, 1);
    // Creates m_bottomBar, so it has to run before the bar is added to the layout.
    buildBottomBar(this);
    root->addWidget(m_bottomBar);

    // The call runs from the event loop, when the constructor is done and the caller has had its
    // chance to finish setting up. The guarded pointer covers a window destroyed before then.
    QPointer<MorrowModernPreferencesWindowController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            self->m_sidebar->selectRow(0);
            // Selecting a row signals only when the selection changes, so the first section is
            // also shown directly in case row 0 was already selected.
            self->m_content->updateContentForSection(self->m_sidebarItems.first().section());
        },
        Qt::QueuedConnection);
}

// Builds the bar into m_bottomBar and connects its buttons; the caller places it in the window.
void MorrowModernPreferencesWindowController::buildBottomBar(QWidget*)
{
    m_bottomBar = new QWidget;
    m_bottomBar->setFixedHeight(44);
    m_bottomBar->setAutoFillBackground(true);
    m_bottomBar->setBackgroundRole(QPalette::AlternateBase);
    auto* column = new QVBoxLayout(m_bottomBar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bottomSeparator = new QFrame;
    m_bottomSeparator->setFrameShape(QFrame::HLine);
    m_bottomSeparator->setFrameShadow(QFrame::Plain);
    m_bottomSeparator->setFixedHeight(1);
    m_bottomSeparator->setStyleSheet(QStringLiteral("color: palette(mid);"));
    column->addWidget(m_bottomSeparator);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->setSpacing(8);
    m_defaultsButton = new QPushButton(tr("Defaults"));
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_applyButton = new QPushButton(tr("Apply"));
    // "&&" shows one ampersand rather than marking a mnemonic.
    m_applyCloseButton = new QPushButton(tr("Apply && Close"));
    m_applyCloseButton->setDefault(true);
    buttons->addWidget(m_defaultsButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_applyCloseButton);
    column->addLayout(buttons, 1);
    connect(m_defaultsButton, &QPushButton::clicked, this, &MorrowModernPreferencesWindowController::onDefaults);
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowModernPreferencesWindowController::onCancel);
    connect(m_applyButton, &QPushButton::clicked, this, &MorrowModernPreferencesWindowController::onApply);
    connect(m_applyCloseButton, &QPushButton::clicked, this, &MorrowModernPreferencesWindowController::onApplyAndClose);
    // The window-wide context makes Escape cancel whichever child has the focus, unless that child
    // claims the key itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &MorrowModernPreferencesWindowController::onCancel);
}

void MorrowModernPreferencesWindowController::onApply()
{
    m_content->tryApply();
}

void MorrowModernPreferencesWindowController::onApplyAndClose()
{
    // When a pane fails validation, tryApply has put up an alert and returned false, and the
    // window stays open so the value can be corrected.
    if (m_content->tryApply())
        close();
}

void MorrowModernPreferencesWindowController::onCancel()
{
    // Nothing is applied; the panes keep their state for the next showing.
    close();
}

// Asks first, and resets only from the alert's callback, so this method returns with nothing
// changed yet.
void MorrowModernPreferencesWindowController::onDefaults()
{
    QBAlert alert;
    alert.messageText = QStringLiteral("Reset all settings to defaults?");
    alert.informativeText = QStringLiteral("Confirm you want to reset all settings, including themes.");
    alert.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    // Index of "Cancel" in the button list above.
    alert.cancelButton = 1;
    // The window may be gone by the time the alert is answered; the answer is then dropped.
    QPointer<MorrowModernPreferencesWindowController> self(this);
    QBDialogProvider::shared().beginAlert(this, alert, [self](int response) {
        if (self && response == QBAlertFirstButtonReturn)
            self->m_content->applyDefaults();
    });
}

#include "moc_MorrowModernPreferencesWindowController.cpp"
