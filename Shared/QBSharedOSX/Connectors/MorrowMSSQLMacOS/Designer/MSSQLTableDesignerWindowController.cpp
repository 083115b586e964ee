#include "Designer/MSSQLTableDesignerWindowController.h"

#include "Designer/MSSQLTableColumnDesignerViewController.h"
#include "Designer/MSSQLTableDesignerChanges.h"
#include "Designer/MSSQLTableDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>

#include <QPointer>
#include <QPushButton>

MSSQLTableDesignerWindowController::MSSQLTableDesignerWindowController(const QStringList& tablePath, bool isNewTable,
                                                                       std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : QBWindowController(parent)
    , m_tablePath(tablePath)
    , m_dbc(std::move(dbc))
    , m_changes(std::make_unique<MSSQLTableDesignerChanges>(tablePath, isNewTable, m_dbc))
{
    setWindowTitle(isNewTable ? tr("Create Table") : tr("Alter Table"));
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
    resize(1024, 600);
}

MSSQLTableDesignerWindowController::~MSSQLTableDesignerWindowController()
{
    // The pages hold the changes as their delegate: they go first.
    delete m_tableDesignerViewController;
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

void MSSQLTableDesignerWindowController::showEvent(QShowEvent* event)
{
    windowDidLoad();
    QBWindowController::showEvent(event);
}

void MSSQLTableDesignerWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_tableDesignerViewController = new MSSQLTableDesignerViewController(this);
    m_tableDesignerViewController->setDbc(m_dbc);
    m_tableDesignerViewController->setDesignerDelegate(m_changes.get());
    m_tableDesignerViewController->setTable(m_tablePath);
    m_tableDesignerViewController->loadViewIfNeeded();

    m_saveButton = installTableDesignerButtonStrip(this, m_tableDesignerViewController, [this] { onAccept(); }, [this] { onCancel(); });
    // Asked once, in the background; until answered the table counts as holding rows.
    m_changes->startPopulatedCheck();
    m_tableDesignerViewController->initialize();
    m_saveButton->setEnabled(isNewTable());
}

void MSSQLTableDesignerWindowController::updateSaveButtonIfRequired()
{
    if (!m_saveButton)
        return;
    const bool failed = m_tableDesignerViewController && m_tableDesignerViewController->columnsLoadFailed()
                        && !m_tableDesignerViewController->tableColumnDesignerViewController()->isLoading();
    m_saveButton->setEnabled(!failed && m_changes->hasChanges());
}

void MSSQLTableDesignerWindowController::onAccept()
{
    if (m_tableDesignerViewController && m_tableDesignerViewController->columnsLoadFailed() && !isNewTable())
        return;
    QPointer<MSSQLTableDesignerWindowController> self(this);
    m_changes->save(this, [self] {
        if (self)
            self->endSheetWithReturnCode(QBModalResponseOK);
    });
}

void MSSQLTableDesignerWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MSSQLTableDesignerWindowController.cpp"
