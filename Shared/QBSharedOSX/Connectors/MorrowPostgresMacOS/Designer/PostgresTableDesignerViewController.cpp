/*
 * Builds the PostgreSQL designer view from its pages and gives them the connection, the table path
 * and the object that receives their changes. Loading the view creates the pages; initialize()
 * then hands them their context and starts the column, index and comment pages, while foreign keys
 * and triggers wait for their tab. If no delegate was set from outside, the view makes its own
 * PostgresTableDesignerChanges, keeps the tab's Save button in step with it and saves through it.
 * A successful save runs initialize() again, which begins a new session with an empty set of
 * changes.
 */
#include "Designer/PostgresTableDesignerViewController.h"

#include "Designer/PostgresTableColumnDesignerViewController.h"
#include "Designer/PostgresTableCommentViewController.h"
#include "Designer/PostgresTableDesignerChanges.h"
#include "Designer/PostgresTableForeignKeyDesignerViewController.h"
#include "Designer/PostgresTableIndexDesignerViewController.h"
#include "Designer/PostgresTableTriggerDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Designer/PostgresColumnModel.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>

#include <QPointer>
#include <QPushButton>

PostgresTableDesignerViewController::PostgresTableDesignerViewController(QWidget* parent)
    : MorrowTabbedTableDesignerViewController(parent)
{
}

PostgresTableDesignerViewController::~PostgresTableDesignerViewController() = default;

void PostgresTableDesignerViewController::loadView()
{
    // A view loaded before its connection has no Comment tab.
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    // The cast gives null for a missing connection as well as for one of another type, and both
    // count as no comment support.
    m_commentsSupported = postgres && postgres->commentsEnabled();

    m_tableColumnDesignerViewController = new PostgresTableColumnDesignerViewController(this);
    m_tableIndexDesignerViewController = new PostgresTableIndexDesignerViewController(this);
    m_tableForeignKeyDesignerViewController = new PostgresTableForeignKeyDesignerViewController(this);
    m_tableTriggerDesignerViewController = new PostgresTableTriggerDesignerViewController(this);
    // The list panes load their views first because listButtons() is read from them for the
    // entries just below.
    for (MorrowDesignerListPane* pane : std::initializer_list<MorrowDesignerListPane*>{
             m_tableIndexDesignerViewController, m_tableForeignKeyDesignerViewController, m_tableTriggerDesignerViewController})
        pane->loadViewIfNeeded();
    // Each list page's buttons stand at the right of the tab bar while it shows.
    QList<Page> entries{
        {QStringLiteral("TableDesigner-Indexes"), tr("Indexes"), m_tableIndexDesignerViewController,
         m_tableIndexDesignerViewController->listButtons()},
        {QStringLiteral("TableDesigner-ForeignKeys"), tr("Foreign Keys"), m_tableForeignKeyDesignerViewController,
         m_tableForeignKeyDesignerViewController->listButtons()},
        {QStringLiteral("TableDesigner-Triggers"), tr("Triggers"), m_tableTriggerDesignerViewController,
         m_tableTriggerDesignerViewController->listButtons()},
    };
    if (m_commentsSupported) {
        // Without comment support this pointer stays null, which is what initialize() tests before
        // it touches the page.
        m_tableCommentViewController = new PostgresTableCommentViewController(this);
        // The Comment page has no list buttons, so an empty widget takes their place in the entry.
        entries.append({QStringLiteral("TableDesigner-Comment"), tr("Comment"), m_tableCommentViewController, new QWidget(this)});
    }
    buildDesignerLayout(m_tableColumnDesignerViewController, entries);
}

// The index follows the order of the entries in loadView(): 0 Indexes, 1 Foreign Keys, 2 Triggers,
// 3 Comment. Tabs 0 and 3 need nothing here, as initialize() has already started them. A new tab
// put before these would shift the numbers.
void PostgresTableDesignerViewController::tabSelected(int index)
{
    if (index == 1)
        m_tableForeignKeyDesignerViewController->setFocus();
    else if (index == 2)
        m_tableTriggerDesignerViewController->setFocus();
}

void PostgresTableDesignerViewController::initialize()
{
    // The page pointers used below are null until loadView() has run.
    loadViewIfNeeded();
    const QStringList path = table();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // True on the first run without an outside delegate, and again on later runs in a tab, where
    // m_designerDelegate already points at m_tabChanges. In the sheet the delegate is set and
    // m_tabChanges is null, so the block is skipped. A new object here drops the changes recorded
    // so far, and the pages must get the new pointer further down.
    if (!m_designerDelegate || m_tabChanges) {
        // Hosted in a tab: nobody else collects the changes.
        m_tabChanges = std::make_unique<PostgresTableDesignerChanges>(path, details);
        // Both callbacks may hold a plain this, because the view owns the object that stores them.
        m_tabChanges->setColumnsFunction([this] { return postgresColumns(); });
        m_tabChanges->setChangedCallback([this] { updateTabSaveButton(); });
        m_designerDelegate = m_tabChanges.get();
        showTabSaveBar([this] { onSaveTabChanges(); });
        // The changed callback has not fired yet for the new object, so the button's first state
        // is set by hand.
        updateTabSaveButton();
    }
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
    // The names are worked out at the time of the call, so the page sees columns edited since this
    // setup.
    m_tableForeignKeyDesignerViewController->setColumnNamesFunction(
        [this] { return MorrowDesignerListPage::designColumnNames(postgresColumns()); });
    m_tableTriggerDesignerViewController->setDbc(details);
    m_tableTriggerDesignerViewController->setTablePath(path);
    m_tableTriggerDesignerViewController->setDelegate(this);
    // The column and index pages start after their connection and table path are set, since
    // loading reads both. The foreign key and trigger pages are left out on purpose: tabSelected()
    // starts them.
    m_tableColumnDesignerViewController->initialize();
    m_tableIndexDesignerViewController->initialize();
    m_tableColumnDesignerViewController->setDesignerDelegate(m_designerDelegate);
    m_tableIndexDesignerViewController->setDesignerDelegate(m_designerDelegate);
    m_tableForeignKeyDesignerViewController->setDesignerDelegate(m_designerDelegate);
    m_tableTriggerDesignerViewController->setDesignerDelegate(m_designerDelegate);
    if (m_tableCommentViewController) {
        m_tableCommentViewController->setDbc(details);
        m_tableCommentViewController->setTablePath(path);
        m_tableCommentViewController->setDelegate(this);
        m_tableCommentViewController->initialize();
        m_tableCommentViewController->setDesignerDelegate(m_designerDelegate);
    }
}

QList<std::shared_ptr<PostgresColumnModel>> PostgresTableDesignerViewController::postgresColumns() const
{
    // Before the view is loaded there is no column page, and the answer is an empty list.
    return m_tableColumnDesignerViewController ? m_tableColumnDesignerViewController->columns()
                                               : QList<std::shared_ptr<PostgresColumnModel>>();
}

QVariantList PostgresTableDesignerViewController::columns()
{
    // Q_DECLARE_METATYPE in the header lets the shared pointers travel in a QVariant. The list
    // therefore refers to the same models as the column page, not to copies.
    QVariantList list;
    for (const auto& column : postgresColumns())
        list.append(QVariant::fromValue(column));
    return list;
}

void PostgresTableDesignerViewController::tableColumnsWereUpdated()
{
    // Reloads both lists. The foreign key page loads here even if its tab was never shown, but
    // that does not mark it as initialized, so its first showing loads again.
    m_tableIndexDesignerViewController->initialize();
    m_tableForeignKeyDesignerViewController->initialize();
}

void PostgresTableDesignerViewController::updateTabSaveButton()
{
    if (tabSaveButton() && m_tabChanges)
        tabSaveButton()->setEnabled(m_tabChanges->hasChanges());
}

bool PostgresTableDesignerViewController::hasUnsavedChanges() const
{
    // In the sheet this is false whatever was edited, as the window holds the changes there.
    return m_tabChanges && m_tabChanges->hasChanges();
}

void PostgresTableDesignerViewController::onSaveTabChanges()
{
    if (!m_tabChanges)
        return;
    // The preview can outlast this view, so the callback checks a guarded pointer rather than
    // trusting this.
    QPointer<PostgresTableDesignerViewController> self(this);
    m_tabChanges->save(window(), [self] {
        if (!self)
            return;
        // Applied: the designer starts again from what the server has now.
        const bool foreignKeys = self->m_tableForeignKeyDesignerViewController->isInitialized();
        const bool triggers = self->m_tableTriggerDesignerViewController->isInitialized();
        self->initialize();
        // initialize() does not start these two pages, and the foreign key page's setFocus()
        // returns at once after its first call, so a page already opened would keep its old rows.
        // With only Foreign Keys opened, that page reloads here and Triggers still waits for its
        // first showing.
        if (foreignKeys)
            self->m_tableForeignKeyDesignerViewController->initialize();
        if (triggers)
            self->m_tableTriggerDesignerViewController->initialize();
    });
}

#include "moc_PostgresTableDesignerViewController.cpp"
