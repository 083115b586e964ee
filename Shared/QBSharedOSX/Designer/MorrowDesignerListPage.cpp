#include "Designer/MorrowDesignerListPage.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

MorrowDesignerListPage::MorrowDesignerListPage(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
}

MorrowDesignerListPage::~MorrowDesignerListPage() = default;

void MorrowDesignerListPage::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

MorrowDesignerTableView* MorrowDesignerListPage::makeGrid(const QList<MorrowDesignerGridColumn>& columns,
                                                          std::function<int()> rows,
                                                          MorrowDesignerGridModel::ValueFunction value,
                                                          const QString& itemName, const QString& emptyText)
{
    auto* model = new MorrowDesignerGridModel(columns);
    model->setRowCountFunction(std::move(rows));
    model->setValueFunction(std::move(value));
    model->setEditableFunction([](int, const QString&) { return false; });
    // Check boxes show a state the sheet changes.
    model->setEnabledFunction([model](int, const QString& identifier) {
        return model->kindAt(model->columnOf(identifier)) != MorrowDesignerCellKind::Check;
    });
    m_grid = new MorrowDesignerTableView(model, this);
    installList(m_grid, itemName, emptyText);
    return m_grid;
}

int MorrowDesignerListPage::numberOfListRows() const
{
    return m_grid ? m_grid->gridModel()->rowCount() : 0;
}

void MorrowDesignerListPage::beginLoading()
{
    loadViewIfNeeded();
    prepareLoading();
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    m_loading = true;
    m_grid->setEnabled(false);
    updateListState();
}

void MorrowDesignerListPage::finishLoading()
{
    m_loading = false;
    m_loaded = true;
    m_grid->gridModel()->reload();
    m_grid->setEnabled(true);
    updateListState();
    if (m_delegate)
        m_delegate->tabFinishedProcessing();
}

void MorrowDesignerListPage::beginSheet(QBWindowController* sheet, std::function<void()> accepted)
{
    QPointer<MorrowDesignerListPage> self(this);
    sheet->beginSheetModalForWindow(m_grid->window(), [self, sheet, accepted](int code) {
        sheet->deleteLater();
        if (code == QBModalResponseOK && self)
            accepted();
    });
}

void MorrowDesignerListPage::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(window(), message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

#include "moc_MorrowDesignerListPage.cpp"
