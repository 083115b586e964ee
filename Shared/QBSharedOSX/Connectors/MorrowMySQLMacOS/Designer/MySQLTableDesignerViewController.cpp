#include "MySQLTableDesignerViewController.h"

#include "Designer/MySQLTableColumnDesignerViewController.h"
#include "Designer/MySQLTableForeignKeyDesignerViewController.h"
#include "Designer/MySQLTableIndexDesignerViewController.h"
#include "Designer/MySQLTableTriggerDesignerViewController.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>
#include <MorrowMySQLCore/Designer/MySQLForeignKeyModel.h>
#include <MorrowMySQLCore/Designer/MySQLIndexModel.h>
#include <MorrowMySQLCore/Designer/MySQLTriggerModel.h>

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QKeySequence>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

MySQLTableDesignerViewController::MySQLTableDesignerViewController(QWidget* parent)
    : QBTableDesignerViewController(parent)
    , m_self(this)
{
    loadViewIfNeeded();
}

MySQLTableDesignerViewController::~MySQLTableDesignerViewController() = default;

void MySQLTableDesignerViewController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitView = new QSplitter(Qt::Vertical, this);
    m_splitView->setChildrenCollapsible(false);
    layout->addWidget(m_splitView);

    m_columnDesigner = new MySQLTableColumnDesignerViewController(m_splitView);
    m_columnDesigner->setDesignerDelegate(this);
    m_splitView->addWidget(m_columnDesigner);

    auto* pages = new QWidget(m_splitView);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->setSpacing(0);
    m_tabBar = new QTabBar(pages);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(true);
    pagesLayout->addWidget(m_tabBar);
    m_tabView = new QStackedWidget(pages);
    pagesLayout->addWidget(m_tabView, 1);
    m_splitView->addWidget(pages);
    m_splitView->setStretchFactor(0, 3);
    m_splitView->setStretchFactor(1, 2);
    m_splitView->setSizes({330, 270});

    m_indexDesigner = new MySQLTableIndexDesignerViewController(m_tabView);
    m_foreignKeyDesigner = new MySQLTableForeignKeyDesignerViewController(m_tabView);
    m_triggerDesigner = new MySQLTableTriggerDesignerViewController(m_tabView);
    // The details page has no content of its own and no tab-bar item.
    m_tableDetailsView = new QWidget(m_tabView);
    m_indexDesigner->setDesignerDelegate(this);
    m_foreignKeyDesigner->setDesignerDelegate(this);
    m_triggerDesigner->setDesignerDelegate(this);
    m_tabView->addWidget(m_indexDesigner);
    m_tabView->addWidget(m_foreignKeyDesigner);
    m_tabView->addWidget(m_triggerDesigner);
    m_tabView->addWidget(m_tableDetailsView);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            selectPage(index);
    });
    rebuildTabBar();
}

void MySQLTableDesignerViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBTableDesignerViewController::setDbc(dbc);
    // The trigger item depends on the server's version.
    rebuildTabBar();
}

std::shared_ptr<MySQLDatabaseConnectionDetails> MySQLTableDesignerViewController::mysqlDbc() const
{
    return std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(dbc());
}

QList<MySQLTableDesignerViewController::TabBarItem> MySQLTableDesignerViewController::createTabBarItems() const
{
    QList<TabBarItem> items{{QStringLiteral("Indexes"), tr("Indexes"), {}},
                            {QStringLiteral("ForeignKeys"), tr("Foreign Keys"), {}}};
    const auto details = mysqlDbc();
    if (!details || !details->isMySQL4OrOlder())
        items.append({QStringLiteral("Triggers"), tr("Triggers"), {}});
    for (int i = 0; i < items.size(); ++i)
        items[i].keyEquivalent = QString::number(i);
    return items;
}

void MySQLTableDesignerViewController::rebuildTabBar()
{
    const QSignalBlocker blocker(m_tabBar);
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(0);
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
    const QList<TabBarItem> items = createTabBarItems();
    for (int i = 0; i < items.size(); ++i) {
        const TabBarItem& item = items.at(i);
        m_tabBar->addTab(QBDatabaseTreeEntry::databaseTreeImageNamed(item.imageName), item.title);
        m_tabBar->setTabToolTip(i, item.title);
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+") + item.keyEquivalent), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, i] { m_tabBar->setCurrentIndex(i); });
        m_shortcuts.append(shortcut);
    }
    m_tabBar->setCurrentIndex(0);
    m_tabView->setCurrentIndex(0);
}

void MySQLTableDesignerViewController::selectPage(int index)
{
    if (index < 0 || index >= m_tabBar->count())
        return;
    if (m_tabBar->currentIndex() != index) {
        m_tabBar->setCurrentIndex(index);
        return;
    }
    m_tabView->setCurrentIndex(index);
    if (index == 1)
        m_foreignKeyDesigner->setFocus();
    else if (index == 2)
        m_triggerDesigner->setFocus();
}

int MySQLTableDesignerViewController::selectedPage() const
{
    return m_tabView->currentIndex();
}

void MySQLTableDesignerViewController::initialize()
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QStringList path = table();
    m_columnDesigner->setDbc(details);
    m_columnDesigner->setTablePath(path);
    m_columnDesigner->setDelegate(this);
    m_foreignKeyDesigner->setDbc(details);
    m_foreignKeyDesigner->setTablePath(path);
    m_foreignKeyDesigner->setDelegate(this);
    m_foreignKeyDesigner->setColumnNamesProvider([this] {
        QStringList names;
        for (const auto& column : m_columnDesigner->columns()) {
            const auto edited = column->modifiedColumn();
            names.append((edited ? edited : column)->columnName());
        }
        return names;
    });
    m_triggerDesigner->setDbc(details);
    m_triggerDesigner->setTablePath(path);
    m_triggerDesigner->setDelegate(this);
    m_indexDesigner->setDbc(details);
    m_indexDesigner->setTableDesignerViewController(this);
    m_indexDesigner->setTablePath(path);
    m_indexDesigner->setDelegate(this);
    rebuildTabBar();
    m_columnDesigner->initialize();
    m_indexDesigner->initialize();
}

QVariantList MySQLTableDesignerViewController::columns()
{
    QVariantList list;
    for (const auto& column : m_columnDesigner->columns())
        list.append(QVariant::fromValue(std::static_pointer_cast<MorrowTableColumnModel>(column)));
    return list;
}

QList<std::shared_ptr<MySQLColumnModel>> MySQLTableDesignerViewController::columnModels() const
{
    return m_columnDesigner->columns();
}

QList<std::shared_ptr<MySQLIndexModel>> MySQLTableDesignerViewController::indexes() const
{
    return m_indexDesigner->indexes();
}

QList<std::shared_ptr<MySQLForeignKeyModel>> MySQLTableDesignerViewController::foreignKeys() const
{
    return m_foreignKeyDesigner->foreignKeys();
}

QList<std::shared_ptr<MySQLTriggerModel>> MySQLTableDesignerViewController::triggers() const
{
    return m_triggerDesigner->triggers();
}

void MySQLTableDesignerViewController::tabBeganProcessing()
{
    fc_executeOnMainThread(m_self, [self = m_self] {
        auto* frame = static_cast<MySQLTableDesignerViewController*>(self.data());
        if (frame->m_actionCounter++ == 0)
            frame->setProcessing(true);
    });
}

void MySQLTableDesignerViewController::tabFinishedProcessing()
{
    fc_executeOnMainThread(m_self, [self = m_self] {
        auto* frame = static_cast<MySQLTableDesignerViewController*>(self.data());
        if (frame->m_actionCounter-- == 1)
            frame->setProcessing(false);
    });
}

void MySQLTableDesignerViewController::tableColumnsWereUpdated()
{
    m_indexDesigner->initialize();
    m_foreignKeyDesigner->initialize();
}

void MySQLTableDesignerViewController::addAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(action);
}

void MySQLTableDesignerViewController::setReorderdColumns(const QList<std::shared_ptr<MySQLColumnModel>>& columns)
{
    if (m_designerDelegate)
        m_designerDelegate->setReorderdColumns(columns);
}

bool MySQLTableDesignerViewController::isNewTable() const
{
    return m_designerDelegate && m_designerDelegate->isNewTable();
}

#include "moc_MySQLTableDesignerViewController.cpp"
