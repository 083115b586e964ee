/*
 * Hosts the import mapping sheet: it builds the view model and the view that shows it, and passes
 * the caller's settings and rows on to the model, which holds all the state behind the accessors
 * here. Control returns through two callbacks set in the constructor, one that ends the sheet with
 * a response and one that opens the create-table window on top of it. Callers fill in the rows,
 * connection and table hints before showing the sheet, then read the selected table and generated
 * script location back.
 */
#include "ImportColumnMappingWindowController.h"

#include "Import/ImportColumnMappingView.h"
#include "Import/ImportColumnMappingViewModel.h"
#include "Windows/MorrowCreateTableWindowController.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>

#include <QPointer>
#include <QVBoxLayout>

ImportColumnMappingWindowController::ImportColumnMappingWindowController(const QString& importSourceTitle,
                                                                         const QStringList& columnNames, QWidget* parent)
    : QBWindowController(parent)
{
    setWindowTitle(tr("Import"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    m_viewModel = new ImportColumnMappingViewModel(importSourceTitle, columnNames, this);
    // Both callbacks hold the controller weakly, so one that fires after its destruction finds
    // null instead of a dangling pointer.
    QPointer<ImportColumnMappingWindowController> self(this);
    m_viewModel->setOnComplete([self](int response) {
        if (self)
            self->endSheetWithReturnCode(response);
    });
    m_viewModel->setPresentCreateTableSheet([self](MorrowCreateTableWindowController* window,
                                                   ImportColumnMappingViewModel::CreateTableCompletion completion) {
        // The completion is still called, with a cancel response, so that the model is not left
        // waiting for an answer.
        if (!self || !window) {
            if (completion)
                completion(QBModalResponseCancel);
            return;
        }
        window->beginSheetModalForWindow(self, [completion](int returnCode) {
            // Completion and code are captured by value, so they stay valid whenever the
            // dispatched block runs.
            fc_executeOnMainThread([completion, returnCode] {
                if (completion)
                    completion(returnCode);
            });
        });
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ImportColumnMappingView(m_viewModel, this);
    layout->addWidget(m_view);
    setMinimumSize(900, 400);
    resize(920, 500);
}

ImportColumnMappingWindowController::~ImportColumnMappingWindowController() = default;

// Does not close the dialog itself: the model stops a run under way first, and the sheet ends
// through the completion callback, possibly later.
void ImportColumnMappingWindowController::reject()
{
    m_viewModel->cancel();
}

bool ImportColumnMappingWindowController::treatEmptyStringsAsNull() const { return m_viewModel->treatEmptyStringsAsNull(); }
void ImportColumnMappingWindowController::setTreatEmptyStringsAsNull(bool value) { m_viewModel->setTreatEmptyStringsAsNull(value); }
void ImportColumnMappingWindowController::setTreatNullTextsAsNull(bool value) { m_viewModel->setTreatNullTextsAsNull(value); }
bool ImportColumnMappingWindowController::canMapToColumnIndex() const { return m_viewModel->canMapToColumnIndex(); }
void ImportColumnMappingWindowController::setCanMapToColumnIndex(bool value) { m_viewModel->setCanMapToColumnIndex(value); }
const QList<QVariantList>& ImportColumnMappingWindowController::dataRows() const { return m_viewModel->dataRows(); }
void ImportColumnMappingWindowController::setDataRows(const QList<QVariantList>& rows)
{
    m_viewModel->setDataRows(rows);
    // The model's setter only stores the rows and does not emit changed(), so the view has to be
    // told.
    m_view->refresh();
}
void ImportColumnMappingWindowController::setRowStream(QBImportRowStreamPtr stream, qsizetype rowCount,
                                                       QList<QBCSVDataTypeDetectorResult> types)
{
    // With a stream set, the model's row count is rowCount, not the size of dataRows(): 100
    // preview rows and a rowCount of 5000 give 5000.
    m_viewModel->setRowStream(std::move(stream), rowCount, std::move(types));
    m_view->refresh();
}
const std::shared_ptr<MorrowDBC>& ImportColumnMappingWindowController::dbConnectionDetails() const { return m_viewModel->dbConnectionDetails(); }
void ImportColumnMappingWindowController::setDbConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc) { m_viewModel->setDbConnectionDetails(dbc); }
const QStringList& ImportColumnMappingWindowController::defaultTablePath() const { return m_viewModel->defaultTablePath(); }
void ImportColumnMappingWindowController::setDefaultTablePath(const QStringList& path) { m_viewModel->setDefaultTablePath(path); }
void ImportColumnMappingWindowController::setSourceName(const QString& name) { m_viewModel->setSourceName(name); }
// This and the next getter return references into the model, which dies with this controller; copy
// what must outlive it.
const QBImportTableModelPtr& ImportColumnMappingWindowController::selectedTable() const { return m_viewModel->selectedTable(); }
const QString& ImportColumnMappingWindowController::generatedSQLURL() const { return m_viewModel->generatedSQLURL(); }

#include "moc_ImportColumnMappingWindowController.cpp"
