/*
 * Creates the designer's pages, gives them the connection and table path, and forwards the actions
 * they record to the designer delegate. loadView() builds pages and layout, and initialize() fills
 * the pages in and starts the column and index loads, so the connection and table must be set
 * before it. The column page holds the one list of columns, which the rest of the designer reads
 * through snowflakeColumns().
 */
#include "Designer/SnowflakeTableDesignerViewController.h"

#include "Designer/SnowflakeTableColumnDesignerViewController.h"
#include "Designer/SnowflakeTableDetailsViewController.h"
#include "Designer/SnowflakeTableIndexDesignerViewController.h"
#include "Designer/SnowflakeTableListForeignKeysViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeColumnModel.h>

// Lets columns() store the shared pointers in a QVariant with fromValue().
Q_DECLARE_METATYPE(std::shared_ptr<SnowflakeColumnModel>)

SnowflakeTableDesignerViewController::SnowflakeTableDesignerViewController(QWidget* parent)
    : MorrowTabbedTableDesignerViewController(parent)
{
}

// Left to the QWidget base, the children would be deleted only after this class's own part is
// gone. If loadView() never ran the pointers are null, and deleting them does nothing.
SnowflakeTableDesignerViewController::~SnowflakeTableDesignerViewController()
{
    // The pages hold this as their delegate: they go first.
    delete m_tableColumnDesignerViewController;
    delete m_tableIndexDesignerViewController;
    delete m_tableForeignKeyDesignerViewController;
    delete m_tableDetailsViewController;
}

void SnowflakeTableDesignerViewController::loadView()
{
    m_tableColumnDesignerViewController = new SnowflakeTableColumnDesignerViewController(this);
    m_tableIndexDesignerViewController = new SnowflakeTableIndexDesignerViewController(this);
    m_tableForeignKeyDesignerViewController = new SnowflakeTableListForeignKeysViewController(this);
    // The delegates are in place before the views are built, so no action can be recorded without
    // a receiver here.
    m_tableColumnDesignerViewController->setDesignerDelegate(this);
    m_tableIndexDesignerViewController->setDesignerDelegate(this);
    m_tableForeignKeyDesignerViewController->setDesignerDelegate(this);
    m_tableColumnDesignerViewController->loadViewIfNeeded();
    m_tableIndexDesignerViewController->loadViewIfNeeded();
    m_tableForeignKeyDesignerViewController->loadViewIfNeeded();
    buildDesignerLayout(m_tableColumnDesignerViewController,
                        {{QStringLiteral("TableDesigner-Indexes"), tr("Indexes"), m_tableIndexDesignerViewController,
                          m_tableIndexDesignerViewController->listButtons()},
                         {QStringLiteral("TableDesigner-ForeignKeys"), tr("Foreign Keys"), m_tableForeignKeyDesignerViewController,
                          m_tableForeignKeyDesignerViewController->listButtons()}});
    // The details page gets no designer delegate: it sends no actions through this class.
    m_tableDetailsViewController = new SnowflakeTableDetailsViewController(this);
    addPageWithoutTab(m_tableDetailsViewController);
}

// Index 1 is the second page in the list given to buildDesignerLayout(), so changing that order
// means changing this test.
void SnowflakeTableDesignerViewController::tabSelected(int index)
{
    // The foreign keys load on the first showing of their page.
    if (index == 1)
        m_tableForeignKeyDesignerViewController->setFocus();
}

void SnowflakeTableDesignerViewController::initialize()
{
    // The page pointers used below are null until the view has been loaded.
    loadViewIfNeeded();
    const QStringList path = table();
    const std::shared_ptr<MorrowDBC> details = dbc();
    m_tableColumnDesignerViewController->setDbc(details);
    m_tableColumnDesignerViewController->setTablePath(path);
    m_tableColumnDesignerViewController->setDelegate(this);
    m_tableIndexDesignerViewController->setDbc(details);
    m_tableIndexDesignerViewController->setTableDesignerViewController(this);
    m_tableIndexDesignerViewController->setTablePath(path);
    m_tableIndexDesignerViewController->setDelegate(this);
    m_tableForeignKeyDesignerViewController->setDbc(details);
    m_tableForeignKeyDesignerViewController->setTablePath(path);
    m_tableForeignKeyDesignerViewController->setDelegate(this);
    // The names are collected at each call, so they follow edits made since: a column ID renamed
    // to KEY_ID is offered as KEY_ID, and unsaved new columns are included.
    m_tableForeignKeyDesignerViewController->setColumnNamesFunction([this] {
        QStringList names;
        for (const auto& column : snowflakeColumns())
            names.append((column->modifiedColumn ? column->modifiedColumn : column)->columnName);
        return names;
    });
    m_tableDetailsViewController->setDbc(details);
    m_tableDetailsViewController->setTablePath(path);
    m_tableDetailsViewController->setDelegate(this);
    // These loads come last because the column page copies its path and connection when its load
    // starts.
    m_tableColumnDesignerViewController->initialize();
    m_tableIndexDesignerViewController->initialize();
}

// Returns an empty list before the view is loaded. Otherwise the list is a copy, but its pointers
// lead to the same models the grid edits.
QList<std::shared_ptr<SnowflakeColumnModel>> SnowflakeTableDesignerViewController::snowflakeColumns() const
{
    return m_tableColumnDesignerViewController ? m_tableColumnDesignerViewController->columns()
                                               : QList<std::shared_ptr<SnowflakeColumnModel>>();
}

QVariantList SnowflakeTableDesignerViewController::columns()
{
    QVariantList list;
    for (const auto& column : snowflakeColumns())
        list.append(QVariant::fromValue(column));
    return list;
}

// The column page is left out, as its list is what changed. The pages must exist by now.
void SnowflakeTableDesignerViewController::tableColumnsWereUpdated()
{
    m_tableIndexDesignerViewController->initialize();
    m_tableForeignKeyDesignerViewController->initialize();
}

void SnowflakeTableDesignerViewController::addAction(const std::shared_ptr<MorrowSnowflakeAlterTableAction>& action)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(action);
}

#include "moc_SnowflakeTableDesignerViewController.cpp"
