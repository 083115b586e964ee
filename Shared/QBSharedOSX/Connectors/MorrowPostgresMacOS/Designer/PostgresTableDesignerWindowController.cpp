#include "Designer/PostgresTableDesignerWindowController.h"

#include "Designer/PostgresTableDesignerChanges.h"
#include "Designer/PostgresTableDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>

#include <QPushButton>

PostgresTableDesignerWindowController::PostgresTableDesignerWindowController(const QStringList& tablePath,
                                                                             std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : QBWindowController(parent)
    , m_tablePath(tablePath)
    , m_dbc(std::move(dbc))
    , m_changes(std::make_unique<PostgresTableDesignerChanges>(tablePath, m_dbc))
{
    setWindowTitle(tr("Alter Table"));
    m_changes->setColumnsFunction([this] {
        return m_tableDesignerViewController ? m_tableDesignerViewController->postgresColumns()
                                             : QList<std::shared_ptr<PostgresColumnModel>>();
    });
    m_changes->setChangedCallback([this] { updateSaveButtonIfRequired(); });
    resize(1024, 600);
}

PostgresTableDesignerWindowController::~PostgresTableDesignerWindowController()
{
    // The pages hold the changes as their delegate: they go first.
    delete m_tableDesignerViewController;
}

PostgresAlterTableLogic& PostgresTableDesignerWindowController::alterTableLogic() const
{
    return m_changes->alterTableLogic();
}

QBSQLPreviewSQLConfirmWindowController* PostgresTableDesignerWindowController::sqlConfirmWindow() const
{
    return m_changes->sqlConfirmWindow();
}

void PostgresTableDesignerWindowController::showEvent(QShowEvent* event)
{
    windowDidLoad();
    QBWindowController::showEvent(event);
}

void PostgresTableDesignerWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_tableDesignerViewController = new PostgresTableDesignerViewController(this);
    m_tableDesignerViewController->setDbc(m_dbc);
    m_tableDesignerViewController->setDesignerDelegate(m_changes.get());
    m_tableDesignerViewController->setTable(m_tablePath);
    m_tableDesignerViewController->loadViewIfNeeded();

    m_saveButton = installTableDesignerButtonStrip(this, m_tableDesignerViewController, [this] { onAccept(); }, [this] { onCancel(); });
    m_tableDesignerViewController->initialize();
}

void PostgresTableDesignerWindowController::updateSaveButtonIfRequired()
{
    if (m_saveButton)
        m_saveButton->setEnabled(m_changes->hasChanges());
}

void PostgresTableDesignerWindowController::onAccept()
{
    QPointer<PostgresTableDesignerWindowController> self(this);
    m_changes->save(this, [self] {
        if (self)
            self->endSheetWithReturnCode(QBModalResponseOK);
    });
}

void PostgresTableDesignerWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_PostgresTableDesignerWindowController.cpp"
