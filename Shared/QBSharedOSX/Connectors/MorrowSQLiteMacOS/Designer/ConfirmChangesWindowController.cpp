/*
 * Runs the sheet in which the user ticks the changes to apply and can edit the SQL of one of them.
 * setChanges gives the same shared change objects to this controller and to its table model, so
 * ticks land in them as the user clicks. The preview opens as a sheet on this one and writes its
 * text back into the change when it ends with OK. The caller learns the outcome from the return
 * code.
 */
#include "ConfirmChangesWindowController.h"

#include "Designer/PreviewWindowController.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>

#include <MorrowSQLite/Schema/SQLObject.h>
#include <MorrowSQLite/Schema/SQLiteChange.h>

#include <QBCore/Logging/QBLogHelper.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ConfirmChangesWindowController::ConfirmChangesWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    setObjectName(QStringLiteral("ConfirmChangesWindowController"));
    setWindowTitle(tr("Confirm Changes"));
    buildWindow();
}

ConfirmChangesWindowController::~ConfirmChangesWindowController() = default;

void ConfirmChangesWindowController::buildWindow()
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Renaming the table also changes these objects. Untick a change to leave its object "
                                "as it is."),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_model = new ConfirmChangesTableModel(this);
    m_changesTableView = new QTableView(this);
    m_changesTableView->setModel(m_model);
    m_changesTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_changesTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_changesTableView->verticalHeader()->hide();
    m_changesTableView->horizontalHeader()->setStretchLastSection(true);
    m_changesTableView->horizontalHeader()->resizeSection(0, fontMetrics().horizontalAdvance(tr("Apply")) + 28);
    m_changesTableView->horizontalHeader()->resizeSection(1, fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    m_changesTableView->setAlternatingRowColors(true);
    layout->addWidget(m_changesTableView, 1);
    // The selection model exists only after setModel, so this connection has to come later than
    // that call.
    connect(m_changesTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });
    // A model reset clears the selection without emitting selectionChanged; without this the
    // preview button could stay enabled with no row selected.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { selectionChanged(); });
    connect(m_changesTableView, &QTableView::doubleClicked, this, [this] { onPreview(); });

    auto* buttons = new QHBoxLayout;
    m_previewButton = new QPushButton(tr("Preview..."), this);
    m_previewButton->setEnabled(false);
    connect(m_previewButton, &QPushButton::clicked, this, [this] { onPreview(); });
    buttons->addWidget(m_previewButton);
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    layout->addLayout(buttons);
    resize(640, 360);
}

// Both lists have to hold the same changes in the same order, because onPreview uses a table row
// as an index into m_changes.
void ConfirmChangesWindowController::setChanges(const QList<std::shared_ptr<SQLiteChange>>& changes)
{
    m_changes = changes;
    m_model->setChanges(changes);
}

void ConfirmChangesWindowController::selectionChanged()
{
    m_previewButton->setEnabled(m_changesTableView->selectionModel()->selectedRows().size() == 1);
}

// The ticks are already stored in the changes, so there is nothing to collect here.
void ConfirmChangesWindowController::onAccept()
{
    endSheetWithReturnCode(QBModalResponseOK);
}

// Ticks and edited SQL stay in the shared changes; only the return code tells the caller to stop.
void ConfirmChangesWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void ConfirmChangesWindowController::onPreview()
{
    const QModelIndexList rows = m_changesTableView->selectionModel()->selectedRows();
    // A double click gets here without the button's enabled state, so the single selection is
    // checked again.
    if (rows.size() != 1 || rows.first().row() >= m_changes.size())
        return;
    // A copy of the pointer, not a reference: the callback below keeps the change alive even if
    // setChanges replaces the list meanwhile.
    const std::shared_ptr<SQLiteChange> change = m_changes.at(rows.first().row());
    if (m_previewWindowController)
        m_previewWindowController->deleteLater();
    m_previewWindowController = new PreviewWindowController(this);
    // The change has to be set before the sheet opens, as the preview reads its SQL when it is
    // first shown.
    m_previewWindowController->setChange(change);
    m_previewWindowController->setSqlDocument(m_sqlDocument);
    // Becomes null if the preview is deleted before the callback runs, which both checks below
    // rely on.
    const QPointer<PreviewWindowController> preview = m_previewWindowController;
    m_previewWindowController->beginSheetModalForWindow(this, [preview, change](int code) {
        // With any other code the change keeps the SQL it had.
        if (code == QBModalResponseOK && preview)
            change->setUpdatedSQL(preview->getCode());
        if (preview)
            preview->deleteLater();
    });
}

#include "moc_ConfirmChangesWindowController.cpp"
