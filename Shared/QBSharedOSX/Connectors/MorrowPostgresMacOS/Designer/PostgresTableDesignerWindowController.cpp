/*
 * Hosts the designer view in a window and owns the changes made in it. The view records into
 * m_changes through a raw delegate pointer, each recorded change refreshes the Save button, and
 * save() passes the work on to the same object. makeDesigner() has to run before startDesigner(),
 * which uses the view it stores.
 */
#include "Designer/PostgresTableDesignerWindowController.h"

#include "Designer/PostgresTableDesignerChanges.h"
#include "Designer/PostgresTableDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>

#include <QPushButton>

// The dbc parameter has already been moved into the base class when m_changes is built, so the
// connection is read back with this->dbc().
PostgresTableDesignerWindowController::PostgresTableDesignerWindowController(const QStringList& tablePath,
                                                                             std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : MorrowTableDesignerWindow(tablePath, std::move(dbc), parent)
    , m_changes(std::make_unique<PostgresTableDesignerChanges>(tablePath, this->dbc()))
{
    setWindowTitle(tr("Alter Table"));
    // The columns are fetched when asked for; before makeDesigner() has run, the answer is an
    // empty list.
    m_changes->setColumnsFunction([this] {
        return m_tableDesignerViewController ? m_tableDesignerViewController->postgresColumns()
                                             : QList<std::shared_ptr<PostgresColumnModel>>();
    });
    m_changes->setChangedCallback([this] { updateSaveButtonIfRequired(); });
}

PostgresTableDesignerWindowController::~PostgresTableDesignerWindowController()
{
    // The view points at m_changes, and members are destroyed before the base class part, so the
    // designer has to go first.
    deleteDesigner();
}

PostgresAlterTableLogic& PostgresTableDesignerWindowController::alterTableLogic() const
{
    return m_changes->alterTableLogic();
}

QBSQLPreviewSQLConfirmWindowController* PostgresTableDesignerWindowController::sqlConfirmWindow() const
{
    return m_changes->sqlConfirmWindow();
}

MorrowTabbedTableDesignerViewController* PostgresTableDesignerWindowController::makeDesigner()
{
    m_tableDesignerViewController = new PostgresTableDesignerViewController(this);
    m_tableDesignerViewController->setDbc(dbc());
    // Must be set before the view's initialize(), which would otherwise create changes of its own
    // and this window would see none.
    m_tableDesignerViewController->setDesignerDelegate(m_changes.get());
    m_tableDesignerViewController->setTable(tablePath());
    return m_tableDesignerViewController;
}

void PostgresTableDesignerWindowController::startDesigner()
{
    m_tableDesignerViewController->initialize();
}

void PostgresTableDesignerWindowController::updateSaveButtonIfRequired()
{
    if (saveButton())
        saveButton()->setEnabled(m_changes->hasChanges());
}

void PostgresTableDesignerWindowController::save(std::function<void()> applied)
{
    m_changes->save(this, std::move(applied));
}

#include "moc_PostgresTableDesignerWindowController.cpp"
