#include "Designer/PostgresTableDesignerWindowController.h"

#include "Designer/PostgresTableDesignerChanges.h"
#include "Designer/PostgresTableDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Controls/QBViewColoredBackground.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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

    auto* line = new QBViewColoredBackground(this);
    QColor grey(Qt::lightGray);
    grey.setAlphaF(0.8);
    line->setBackgroundColor(grey);
    line->setFixedHeight(1);
    m_saveButton = new QPushButton(tr("Save"), this);
    m_saveButton->setDefault(true);
    m_saveButton->setEnabled(false);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { onAccept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_saveButton);
    auto* buttonRow = new QWidget(this);
    buttonRow->setFixedHeight(32);
    buttonRow->setLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tableDesignerViewController, 1);
    layout->addWidget(line);
    layout->addWidget(buttonRow);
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
