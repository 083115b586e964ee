#include "MainTabViewController.h"

#include "Dialogs/MorrowRenameTabWindowController.h"
#include "Dialogs/QBDialogProvider.h"
#include "Documents/MainTabViewDelegate.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Documents/QBDBCTabColorHelper.h"
#include "Documents/QBTabViewItem.h"
#include "Documents/TabDocument.h"
#include "Documents/TabModel.h"
#include "Documents/TabViewController.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Extensions/ColorDarkLight.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <functional>

namespace {

constexpr int kMinimumTabWidth = 160;
constexpr int kMaximumTabWidth = 280;

void logMessage(const QString& message)
{
    QBLogHelper::sharedInstance().logMessage(message);
}

QString plural(qsizetype count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

// Tabs between the two fixed widths, each underlined in its connection's colour.
class QBTabBar : public QTabBar {
public:
    using ColorForIndex = std::function<QColor(int)>;

    QBTabBar(ColorForIndex colorForIndex, QWidget* parent)
        : QTabBar(parent)
        , m_colorForIndex(std::move(colorForIndex))
    {
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.setWidth(std::clamp(size.width(), kMinimumTabWidth, kMaximumTabWidth));
        return size;
    }

    void paintEvent(QPaintEvent* event) override
    {
        QTabBar::paintEvent(event);
        QPainter painter(this);
        const int thickness = std::max(2, fontMetrics().height() / 6);
        for (int i = 0; i < count(); ++i) {
            const QColor color = m_colorForIndex(i);
            if (!color.isValid())
                continue;
            const QRect rect = tabRect(i);
            painter.fillRect(QRect(rect.left() + 1, rect.bottom() - thickness + 1, rect.width() - 2, thickness), color);
        }
    }

private:
    ColorForIndex m_colorForIndex;
};

} // namespace

MainTabViewController::MainTabViewController(QWidget* parent)
    : QBViewController(parent)
    , m_tabBar(new QBTabBar([this](int index) { return colorForTabViewItem(m_items.value(index)); }, this))
    , m_addButton(new QToolButton(this))
    , m_stack(new QStackedWidget(this))
    , m_appIconImageView(new QLabel(this))
{
    logMessage(QStringLiteral("MainTabViewController::loadView - started"));
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setMovable(true);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tabBar->setDrawBase(false);
    m_addButton->setAutoRaise(true);
    m_addButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_addButton->setToolTip(tr("New query tab"));

    // The faded application icon of the empty strip.
    const QIcon appIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                               : QApplication::windowIcon();
    // Icons may hold only small sizes; the watermark is always 300 points.
    m_appIconImageView->setPixmap(appIcon.pixmap(300, 300).scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_appIconImageView->setAlignment(Qt::AlignCenter);
    m_appIconImageView->setAcceptDrops(false);
    auto* fade = new QGraphicsOpacityEffect(m_appIconImageView);
    fade->setOpacity(0.03);
    m_appIconImageView->setGraphicsEffect(fade);
    m_stack->addWidget(m_appIconImageView);

    auto* barRow = new QHBoxLayout();
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    barRow->addWidget(m_tabBar, 1);
    barRow->addWidget(m_addButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(barRow);
    layout->addWidget(m_stack, 1);

    connect(m_tabBar, &QTabBar::currentChanged, this, &MainTabViewController::onCurrentChanged);
    connect(m_tabBar, &QTabBar::tabMoved, this, &MainTabViewController::onTabMoved);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, [this](int index) {
        QBTabViewItem* item = m_items.value(index);
        logMessage(QStringLiteral("Close button of tab %1: asking its document.").arg(item ? item->label() : QString()));
        closeTabWithQuestion(item);
    });
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this, [this](int index) { renameTabViewItem(m_items.value(index)); });
    connect(m_tabBar, &QTabBar::customContextMenuRequested, this, [this](const QPoint& point) {
        QMenu* menu = contextMenuForItem(m_items.value(m_tabBar->tabAt(point)), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_tabBar->mapToGlobal(point));
    });
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        if (MainTabViewDelegate* target = delegate())
            target->mainTabViewControllerWantsNewQueryDocument(this);
    });
    logMessage(QStringLiteral("MainTabViewController::loadView - finished"));
}

MainTabViewController::~MainTabViewController()
{
    // Widgets of the tabs go with the stack; models with their items.
    m_tabBar->disconnect(this);
}

void MainTabViewController::setDelegate(MainTabViewDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

TabViewController* MainTabViewController::addTabForDocument(TabDocument* document)
{
    Q_ASSERT_X(document, "addTabForDocument", "a tab needs its document");
    auto* model = new TabModel();
    const QString fileName = document->fileURL().isLocalFile() ? QUrl(document->fileURL()).fileName() : QString();
    model->setTitle(fileName.isEmpty() ? document->displayName() : fileName);

    TabViewController* controller = document->makeTabViewController();
    controller->setDelegate(this, this);
    controller->setTabModel(model);
    controller->setDocument(document);
    controller->setServerDelegate(document->parentDocument());
    document->setParent(controller);
    document->setTabViewController(controller);

    auto* item = new QBTabViewItem(model, this);
    item->setTabViewController(controller);
    connect(model, &TabModel::changed, this, [this, item] { refreshTab(item); });
    document->loadQueryFromFileIfNeeded();

    m_stack->addWidget(controller->view());
    m_items.append(item);
    const int index = m_tabBar->addTab(model->title());
    refreshTab(item);
    m_tabBar->setCurrentIndex(index);
    if (m_tabBar->currentIndex() == index)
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

QList<TabViewController*> MainTabViewController::allTabViewControllers() const
{
    QList<TabViewController*> controllers;
    for (QBTabViewItem* item : m_items) {
        if (item->tabViewController())
            controllers.append(item->tabViewController());
    }
    return controllers;
}

int MainTabViewController::selectedIndex() const
{
    return m_items.isEmpty() ? -1 : m_tabBar->currentIndex();
}

QBTabViewItem* MainTabViewController::currentlySelectedTabViewItem() const
{
    return m_items.value(selectedIndex());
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

std::shared_ptr<MorrowDBC> MainTabViewController::databaseConnectionDetailsForSelectedTab() const
{
    TabViewController* controller = selectedTabViewController();
    if (!controller) {
        logMessage(QStringLiteral("databaseConnectionDetailsForSelectedTab - No targetTab"));
        return nullptr;
    }
    return controller->dbc();
}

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
        if (document->isDocumentEdited())
            ++count;
    }
    return count;
}

int MainTabViewController::indexOfTabWithURL(const QUrl& url) const
{
    if (url.isEmpty())
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        TabViewController* controller = m_items.at(i)->tabViewController();
        if (controller && controller->document() && controller->document()->fileURL() == url)
            return i;
    }
    return -1;
}

void MainTabViewController::selectTabAtIndex(quint64 index)
{
    logMessage(QStringLiteral("Want to select tab at index: %1").arg(index));
    if (index >= quint64(m_items.size())) {
        logMessage(QStringLiteral("Index %1 is outside of possible tabs (%2).").arg(index).arg(m_items.size()));
        return;
    }
    m_tabBar->setCurrentIndex(int(index));
}

void MainTabViewController::nextTab()
{
    if (m_items.isEmpty())
        return;
    const int next = m_tabBar->currentIndex() + 1;
    m_tabBar->setCurrentIndex(next == m_items.size() ? 0 : next);
}

void MainTabViewController::previousTab()
{
    if (m_items.isEmpty())
        return;
    const int index = m_tabBar->currentIndex();
    m_tabBar->setCurrentIndex(index == 0 ? int(m_items.size()) - 1 : index - 1);
}

void MainTabViewController::selectTabById(const QString& identifier)
{
    for (int i = 0; i < m_items.size(); ++i) {
        TabViewController* controller = m_items.at(i)->tabViewController();
        if (controller && controller->tabIdentifier() == identifier) {
            m_tabBar->setCurrentIndex(i);
            return;
        }
    }
}

void MainTabViewController::dealWithAnyTabsThatDoNotHaveConnectionsYet(const std::shared_ptr<MorrowDBC>& dbc)
{
    for (TabViewController* controller : allTabViewControllers()) {
        if (!controller->dbc())
            controller->setDbc(dbc);
    }
}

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
        logMessage(QStringLiteral("No targetTab [closeTab]"));
        return;
    }
    closeTabWithQuestion(item);
}

void MainTabViewController::closeTabWithQuestion(QBTabViewItem* item)
{
    if (!item)
        return;
    TabViewController* controller = item->tabViewController();
    if (!controller || !controller->document()) {
        logMessage(QStringLiteral("No targetTab [closeTab]"));
        return;
    }
    QPointer<MainTabViewController> self(this);
    QPointer<QBTabViewItem> target(item);
    controller->document()->canCloseDocument([self, target](bool shouldClose) {
        if (!shouldClose || !self || !target)
            return;
        logMessage(QStringLiteral("document:shouldClose:contextInfo: (%1)").arg(target->label()));
        self->actuallyCloseTab(target);
    });
}

void MainTabViewController::closeAllTabs()
{
    while (!m_items.isEmpty())
        actuallyCloseTab(m_items.first());
}

void MainTabViewController::onCloseAllTabs()
{
    static std::atomic<long> calls{0};
    QBLogHelper::sharedInstance().setCrashDetails(QString::number(++calls), QStringLiteral("onCloseAllTabs"));
    const qsizetype unsaved = numberOfUnsavedDocuments();
    if (unsaved == 0) {
        closeAllTabs();
        MorrowAppStateHelper::sharedInstance().saveUIStateNow();
        return;
    }
    QBAlert alert;
    alert.messageText = QStringLiteral("Unsaved tabs");
    alert.informativeText = QStringLiteral("You have %1 unsaved tab%2. Would you like to review %3 or continue? Any unsaved "
                                           "changes will be lost.")
                                .arg(unsaved)
                                .arg(plural(unsaved), unsaved == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    alert.buttons = {QStringLiteral("Close %1 tab%2").arg(unsaved).arg(plural(unsaved)), QStringLiteral("Review")};
    QPointer<MainTabViewController> self(this);
    QBDialogProvider::shared().beginAlert(window(), alert, [self](int response) {
        if (self && response == QBAlertFirstButtonReturn)
            self->closeAllTabs();
    });
}

void MainTabViewController::closeOtherTabs(QBTabViewItem* kept)
{
    static std::atomic<long> calls{0};
    QBLogHelper::sharedInstance().setCrashDetails(QString::number(++calls), QStringLiteral("closeOtherTabs"));
    logMessage(QStringLiteral("MainTabViewController::closeOtherTabs"));
    if (!kept)
        return;
    qsizetype edited = 0;
    for (QBTabViewItem* item : m_items) {
        TabViewController* controller = item->tabViewController();
        if (item != kept && controller && controller->document() && controller->document()->isDocumentEdited())
            ++edited;
    }
    if (edited == 0) {
        doCloseTabsOtherThan(kept);
        return;
    }
    const qsizetype all = m_items.size();
    QBAlert alert;
    alert.messageText = tr("Unsaved tabs");
    alert.informativeText = QStringLiteral("You have %1 unsaved tab%2. Would you like to review %3 or continue? Any unsaved "
                                           "changes will be lost.")
                                .arg(edited)
                                .arg(plural(edited), edited == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    alert.buttons = {QStringLiteral("Close %1 tab%2").arg(all).arg(plural(all)), tr("Review")};
    QPointer<MainTabViewController> self(this);
    QPointer<QBTabViewItem> target(kept);
    QBDialogProvider::shared().beginAlert(window(), alert, [self, target](int response) {
        if (self && target && response == QBAlertFirstButtonReturn)
            self->doCloseTabsOtherThan(target);
    });
}

void MainTabViewController::doCloseTabsOtherThan(QBTabViewItem* kept)
{
    while (m_items.size() > 1) {
        QBTabViewItem* item = m_items.first();
        if (item == kept)
            item = m_items.last();
        if (item == kept)
            return;
        actuallyCloseTab(item);
    }
}

void MainTabViewController::actuallyCloseTab(QBTabViewItem* item)
{
    const int index = int(m_items.indexOf(item));
    if (index < 0)
        return;
    TabViewController* controller = item->tabViewController();
    if (!controller) {
        logMessage(QStringLiteral("No targetTab [actuallyCloseTab:] — tab was already closed."));
        m_items.removeAt(index);
        m_tabBar->removeTab(index);
        item->deleteLater();
        return;
    }
    QPointer<TabDocument> document = controller->document();
    m_items.removeAt(index);
    m_tabBar->removeTab(index); // selects a neighbour, handing the focus over
    logMessage(QStringLiteral("Closing tab %1 (%2 tabs left).").arg(item->label()).arg(m_items.size()));
    if (document)
        document->close();
    m_stack->removeWidget(controller);
    item->setTabViewController(nullptr);
    if (MainTabViewDelegate* target = delegate())
        target->tabDidClose(!m_items.isEmpty(), document);
    QBLogHelper::sharedInstance().setCrashDetails(QString::number(m_items.size()), QStringLiteral("tabsLeft"));
    // The document lives inside its controller; both go once the close has run.
    controller->deleteLater();
    item->deleteLater();
    if (m_items.isEmpty())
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
    if (!item->tabViewController()) {
        logMessage(QStringLiteral("No targetTab [onRenameTab]"));
        return;
    }
    delete m_renameTabWindowController.data();
    m_renameTabWindowController = new MorrowRenameTabWindowController(item->label(), window());
    QPointer<MainTabViewController> self(this);
    QPointer<QBTabViewItem> target(item);
    QPointer<MorrowRenameTabWindowController> dialog = m_renameTabWindowController;
    m_renameTabWindowController->beginSheetModalForWindow(window(), [self, target, dialog](int code) {
        if (code != 1 || !self || !target || !dialog)
            return;
        target->identifier()->setTitle(dialog->tabTitle());
        if (MainTabViewDelegate* delegate = self->delegate())
            delegate->tabTitleWasUpdated(target);
    });
}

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
    closeOthers->setEnabled(m_items.size() != 1);
    menu->addAction(tr("Close all tabs"), this, [this] { onCloseAllTabs(); });
    menu->addSeparator();
    menu->addAction(tr("Switch to tab"), this, [this, target] {
        if (!target || !target->tabViewController()) {
            logMessage(QStringLiteral("No targetTab [onSwitchToTabContextMenuItem]"));
            return;
        }
        m_tabBar->setCurrentIndex(int(m_items.indexOf(target)));
    });
    menu->addSeparator();
    auto* document = item && item->tabViewController() ? item->tabViewController()->document() : nullptr;
    const bool reloadable = document && !document->fileURL().isEmpty();
    QAction* reload = menu->addAction(tr("Reload file"), this, [target] {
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

void MainTabViewController::setNeedsDisplay(bool flag)
{
    if (!flag)
        return;
    update();
    m_tabBar->update();
}

namespace {

bool isQueryTab(TabViewController* controller)
{
    return controller && controller->document() && controller->document()->typeName() == QStringLiteral("SQLDocument");
}

bool isNoSQLTab(TabViewController* controller)
{
    return controller && controller->document() && controller->document()->typeName() == QStringLiteral("NoSQLDocument");
}

} // namespace

void MainTabViewController::executeCurrentQuery()
{
    TabViewController* controller = selectedTabViewController();
    if (!controller) {
        logMessage(QStringLiteral("executeCurrentQuery - No targetTab"));
        return;
    }
    if (isQueryTab(controller) || isNoSQLTab(controller))
        controller->onExecute(QVariant::fromValue<QObject*>(this));
}

void MainTabViewController::onFilterResults(const QVariant& sender)
{
    TabViewController* controller = selectedTabViewController();
    if (!controller) {
        logMessage(QStringLiteral("executeCurrentQuery - No targetTab"));
        return;
    }
    if (isQueryTab(controller))
        controller->onFilterResults(sender);
}

void MainTabViewController::onCommentUncomment(const QVariant& sender)
{
    if (TabViewController* controller = selectedTabViewController(); isQueryTab(controller))
        controller->onCommentUncomment(sender);
    else
        logMessage(QStringLiteral("onCommentUncomment - No targetTab"));
}

void MainTabViewController::onFormatQuery(const QVariant& sender)
{
    if (TabViewController* controller = selectedTabViewController(); isQueryTab(controller))
        controller->onFormatQuery(sender);
    else
        logMessage(QStringLiteral("onFormatQuery - No targetTab"));
}

void MainTabViewController::onLowercaseText(const QVariant& sender)
{
    if (TabViewController* controller = selectedTabViewController(); isQueryTab(controller))
        controller->onLowercaseText(sender);
    else
        logMessage(QStringLiteral("onLowercaseText - No targetTab"));
}

void MainTabViewController::onUppercaseText(const QVariant& sender)
{
    if (TabViewController* controller = selectedTabViewController(); isQueryTab(controller))
        controller->onUppercaseText(sender);
    else
        logMessage(QStringLiteral("No targetTab [onUppercaseText]"));
}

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
    model->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning"), style()->standardIcon(QStyle::SP_MessageBoxWarning)));
    model->setIconName(QStringLiteral("Warning"));
}

void MainTabViewController::tabClearWarning(TabModel* model)
{
    model->setIcon(QIcon());
    model->setIconName(QString());
}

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
    return m_stack->currentWidget() == m_appIconImageView;
}

void MainTabViewController::onCurrentChanged(int index)
{
    QBTabViewItem* item = m_items.value(index);
    if (m_focusedDocument && (!item || !item->tabViewController() || item->tabViewController()->document() != m_focusedDocument))
        m_focusedDocument->hasLostFocus();
    if (!item || !item->tabViewController()) {
        m_focusedDocument = nullptr;
        return;
    }
    logMessage(QStringLiteral("tabView:didSelectTabViewItem: %1").arg(item->label()));
    showAppIcon(false);
    TabViewController* controller = item->tabViewController();
    m_stack->setCurrentWidget(controller);
    m_focusedDocument = controller->document();
    if (MainTabViewDelegate* target = delegate())
        target->tabWasSelected(index, controller->document());
    controller->hasReceivedFocus();
}

void MainTabViewController::onTabMoved(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_items.size() || to >= m_items.size())
        return;
    m_items.move(from, to);
    logMessage(QStringLiteral("tab view did move tab view item %1 to index:%2").arg(m_items.at(to)->label()).arg(to));
}

void MainTabViewController::refreshTab(QBTabViewItem* item)
{
    const int index = int(m_items.indexOf(item));
    if (index < 0)
        return;
    TabModel* model = item->identifier();
    m_tabBar->setTabText(index, model->title());
    m_tabBar->setTabToolTip(index, model->title());
    QIcon icon = model->icon();
    if (model->isProcessing())
        icon = QIcon::fromTheme(QStringLiteral("view-refresh"), style()->standardIcon(QStyle::SP_BrowserReload));
    m_tabBar->setTabIcon(index, icon);
    if (QWidget* button = m_tabBar->tabButton(index, QTabBar::RightSide))
        button->setVisible(model->hasCloseButton());
    if (MainTabViewDelegate* target = delegate(); target && index == selectedIndex())
        target->tabTitleWasUpdated(item);
}

void MainTabViewController::showAppIcon(bool visible)
{
    if (visible)
        m_stack->setCurrentWidget(m_appIconImageView);
}
