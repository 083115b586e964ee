/*
 * Joins a designer view to the MSSQLTableDesignerChanges object that collects its actions. The
 * view reports to that object as its delegate. The object reads the columns, indexes, foreign keys
 * and triggers back through functions, and its changed callback sets the Save button. makeDesigner
 * has to run before startDesigner, which starts the view built there. Saving and the questions
 * about the table's state are passed on to the changes object.
 */
#include "Designer/MSSQLTableDesignerWindowController.h"

#include "Designer/MSSQLTableColumnDesignerViewController.h"
#include "Designer/MSSQLTableDesignerChanges.h"
#include "Designer/MSSQLTableDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>

#include <QPushButton>

// The dbc parameter has already been moved into the base when m_changes is built, so the
// connection is read back through this->dbc().
MSSQLTableDesignerWindowController::MSSQLTableDesignerWindowController(const QStringList& tablePath, bool isNewTable,
                                                                       std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : MorrowTableDesignerWindow(tablePath, std::move(dbc), parent)
    , m_changes(std::make_unique<MSSQLTableDesignerChanges>(tablePath, isNewTable, this->dbc()))
{
    setWindowTitle(isNewTable ? tr("Create Table") : tr("Alter Table"));
    // The view does not exist yet, so both functions look it up at each call and give empty lists
    // until makeDesigner has run.
    m_changes->setColumnsFunction([this] {
        return m_tableDesignerViewController ? m_tableDesignerViewController->mssqlColumns()
                                             : QList<std::shared_ptr<MSSQLColumnModel>>();
    });
    m_changes->setListsFunction([this] {
        MSSQLTableDesignerChanges::Lists lists;
        if (m_tableDesignerViewController) {
            lists.foreignKeys = m_tableDesignerViewController->foreignKeys();
            lists.indexes = m_tableDesignerViewController->indexes();
            lists.triggers = m_tableDesignerViewController->triggers();
        }
        return lists;
    });
    m_changes->setChangedCallback([this] { updateSaveButtonIfRequired(); });
}

MSSQLTableDesignerWindowController::~MSSQLTableDesignerWindowController()
{
    // Members are destroyed before the base class and its child widgets, so the view has to go
    // first: it holds a raw delegate pointer to m_changes.
    deleteDesigner();
}

bool MSSQLTableDesignerWindowController::isNewTable() const
{
    return m_changes->isNewTable();
}

bool MSSQLTableDesignerWindowController::doesTableContainData() const
{
    return m_changes->doesTableContainData();
}

MSSQLAlterTableLogic& MSSQLTableDesignerWindowController::alterTableLogic() const
{
    return m_changes->alterTableLogic();
}

QBSQLPreviewSQLConfirmWindowController* MSSQLTableDesignerWindowController::sqlConfirmWindow() const
{
    return m_changes->sqlConfirmWindow();
}

MorrowTabbedTableDesignerViewController* MSSQLTableDesignerWindowController::makeDesigner()
{
    m_tableDesignerViewController = new MSSQLTableDesignerViewController(this);
    m_tableDesignerViewController->setDbc(dbc());
    m_tableDesignerViewController->setDesignerDelegate(m_changes.get());
    m_tableDesignerViewController->setTable(tablePath());
    return m_tableDesignerViewController;
}

void MSSQLTableDesignerWindowController::startDesigner()
{
    // Asked once, in the background; until answered the table counts as holding rows.
    m_changes->startPopulatedCheck();
    m_tableDesignerViewController->initialize();
    saveButton()->setEnabled(isNewTable());
}

void MSSQLTableDesignerWindowController::updateSaveButtonIfRequired()
{
    if (!saveButton())
        return;
    // A load failure counts only once loading has ended; until then hasChanges alone decides.
    const bool failed = m_tableDesignerViewController && m_tableDesignerViewController->columnsLoadFailed()
                        && !m_tableDesignerViewController->tableColumnDesignerViewController()->isLoading();
    saveButton()->setEnabled(!failed && m_changes->hasChanges());
}

void MSSQLTableDesignerWindowController::save(std::function<void()> applied)
{
    // For an existing table whose columns failed to load this returns without calling applied; a
    // new table is let through.
    if (m_tableDesignerViewController && m_tableDesignerViewController->columnsLoadFailed() && !isNewTable())
        return;
    m_changes->save(this, std::move(applied));
}

#include "moc_MSSQLTableDesignerWindowController.cpp"
