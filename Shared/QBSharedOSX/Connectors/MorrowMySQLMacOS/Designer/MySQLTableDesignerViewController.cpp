/*
 * Puts the column page above a tabbed area with indexes, foreign keys and triggers, and makes them
 * act as one table designer. loadView() creates the pages and registers this object as their
 * delegate; initialize() later gives them the connection and table path and starts the first
 * loads. Edits travel upwards: a page calls addAction() or setReorderdColumns() here, and the call
 * is passed to this object's own designer delegate. The getters read straight from the pages, so
 * no second copy of the design is kept here.
 */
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

#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>

#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>

namespace {

// The values are page numbers. They must match the order of the pages in loadView() and of the
// image names below.
enum MySQLDesignerTab { MySQLIndexesTab = 0, MySQLForeignKeysTab = 1, MySQLTriggersTab = 2 };

const char* const kMySQLDesignerTabImages[] = {"TableDesigner-Indexes", "TableDesigner-ForeignKeys", "TableDesigner-Triggers"};

} // namespace

MySQLTableDesignerViewController::MySQLTableDesignerViewController(QWidget* parent)
    : MorrowTabbedTableDesignerViewController(parent)
{
    // The virtual call resolves to this class's loadView(), which the base constructor could not
    // reach.
    loadViewIfNeeded();
}

// Left to Qt, the child pages would be deleted in the QWidget destructor, when this class's own
// part is already gone.
MySQLTableDesignerViewController::~MySQLTableDesignerViewController()
{
    // The pages hold this as their delegate: they go first.
    delete m_columnDesigner;
    delete m_indexDesigner;
    delete m_foreignKeyDesigner;
    delete m_triggerDesigner;
}

void MySQLTableDesignerViewController::loadView()
{
    m_columnDesigner = new MySQLTableColumnDesignerViewController(this);
    m_columnDesigner->setDesignerDelegate(this);
    m_indexDesigner = new MySQLTableIndexDesignerViewController(this);
    m_foreignKeyDesigner = new MySQLTableForeignKeyDesignerViewController(this);
    m_triggerDesigner = new MySQLTableTriggerDesignerViewController(this);
    const QStringList titles{tr("Indexes"), tr("Foreign Keys"), tr("Triggers")};
    const QList<MySQLDesignerListPage*> pages{m_indexDesigner, m_foreignKeyDesigner, m_triggerDesigner};
    QList<Page> entries;
    // One index runs through pages, titles and image names, so a new page needs an entry in all
    // three, at the same position.
    for (int i = 0; i < pages.size(); ++i) {
        MySQLDesignerListPage* page = pages.at(i);
        page->setDesignerDelegate(this);
        const QString image = QString::fromLatin1(kMySQLDesignerTabImages[i]);
        // Each page's buttons stand at the right of the tab bar while it shows.
        entries.append({image, titles.at(i), page, page->listButtons()});
    }
    buildDesignerLayout(m_columnDesigner, entries);
    splitView()->setSizes({330, 270});
}

// Triggers came with MySQL 5.0, so their tab is left out for older servers. Without MySQL
// connection details the version is unknown and the tab stays.
bool MySQLTableDesignerViewController::hasTab(int index) const
{
    if (index != MySQLTriggersTab)
        return true;
    const auto details = mysqlDbc();
    return !details || !details->isMySQL4OrOlder();
}

// Null when there is no connection or it is of another kind; callers must test for it.
std::shared_ptr<MySQLDatabaseConnectionDetails> MySQLTableDesignerViewController::mysqlDbc() const
{
    return std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(dbc());
}

QList<MySQLTableDesignerViewController::TabBarItem> MySQLTableDesignerViewController::createTabBarItems() const
{
    QList<TabBarItem> items;
    // The image is chosen by the page number in the tab's data and not by the tab's position,
    // since the two can differ once a tab is left out. The last field is the position.
    for (int tab = 0; tab < tabBar()->count(); ++tab)
        items.append({QString::fromLatin1(kMySQLDesignerTabImages[tabBar()->tabData(tab).toInt()]), tabBar()->tabText(tab),
                      QString::number(tab)});
    return items;
}

void MySQLTableDesignerViewController::tabSelected(int index)
{
    if (index == MySQLForeignKeysTab)
        m_foreignKeyDesigner->setFocus();
    else if (index == MySQLTriggersTab)
        m_triggerDesigner->setFocus();
}

int MySQLTableDesignerViewController::selectedPage() const
{
    return tabView()->currentIndex();
}

// Sets up the pages before any of them loads, because their initialize() works with the connection
// and path given here. Just the column and index pages are started at the end.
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
    // The names are worked out on each call, so the foreign key page sees columns that were added
    // or removed after this setup.
    m_foreignKeyDesigner->setColumnNamesFunction(
        [this] { return MorrowDesignerListPage::designColumnNames(m_columnDesigner->columns()); });
    m_triggerDesigner->setDbc(details);
    m_triggerDesigner->setTablePath(path);
    m_triggerDesigner->setDelegate(this);
    m_indexDesigner->setDbc(details);
    m_indexDesigner->setTableDesignerViewController(this);
    m_indexDesigner->setTablePath(path);
    m_indexDesigner->setDelegate(this);
    // A design read again starts on its first page.
    updateTabs();
    selectTab(0);
    m_columnDesigner->initialize();
    m_indexDesigner->initialize();
}

QVariantList MySQLTableDesignerViewController::columns()
{
    QVariantList list;
    // QVariant keeps the exact static type. The cast to the base model's pointer is what lets a
    // reader ask for that type without knowing about MySQL.
    for (const auto& column : m_columnDesigner->columns())
        list.append(QVariant::fromValue(std::static_pointer_cast<MorrowTableColumnModel>(column)));
    return list;
}

// The same list as columns(), with its MySQL type kept.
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

// Indexes and foreign keys refer to columns, so both pages are started again when the columns have
// changed.
void MySQLTableDesignerViewController::tableColumnsWereUpdated()
{
    m_indexDesigner->initialize();
    m_foreignKeyDesigner->initialize();
}

// Without a delegate the action is dropped and nothing is queued for later.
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

// Without a delegate the answer is false, so the column page treats the table as an existing one
// and loads it.
bool MySQLTableDesignerViewController::isNewTable() const
{
    return m_designerDelegate && m_designerDelegate->isNewTable();
}

#include "moc_MySQLTableDesignerViewController.cpp"
