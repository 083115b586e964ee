#include "Designer/PostgresDesignerListPage.h"

#include "Designer/PostgresDesignerImages.h"
#include "Designer/PostgresTableDesignerDelegate.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QApplication>
#include <QPointer>

namespace {

const QString kListPageCommentColumn = QStringLiteral("Comment");

} // namespace

PostgresDesignerListPage::PostgresDesignerListPage(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
}

PostgresDesignerListPage::~PostgresDesignerListPage() = default;

void PostgresDesignerListPage::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

MorrowDesignerTableView* PostgresDesignerListPage::makeGrid(const QList<MorrowDesignerGridColumn>& columns,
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
    model->setIconFunction([](int, const QString& identifier) {
        return identifier == kListPageCommentColumn ? PostgresDesignerImages::imageNamed(QStringLiteral("TableEditorCommentCell")) : QIcon();
    });
    model->setIconClickFunction([this, model](int row, const QString& identifier) {
        if (identifier == kListPageCommentColumn)
            onEditComment(row, model->columnOf(kListPageCommentColumn));
    });
    m_grid = new MorrowDesignerTableView(model, this);
    installList(m_grid, itemName, emptyText);
    return m_grid;
}

int PostgresDesignerListPage::numberOfListRows() const
{
    return m_grid ? m_grid->gridModel()->rowCount() : 0;
}

void PostgresDesignerListPage::beginLoading()
{
    loadViewIfNeeded();
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    MorrowDesignerGridModel* model = m_grid->gridModel();
    if (postgres && postgres->commentsEnabled() && model->columnOf(kListPageCommentColumn) < 0) {
        model->appendColumn({kListPageCommentColumn, tr("Comment"), MorrowDesignerCellKind::IconText, 100});
        m_grid->setColumnWidth(model->columnOf(kListPageCommentColumn), 100);
    }
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    m_loading = true;
    m_grid->setEnabled(false);
    updateListState();
}

void PostgresDesignerListPage::finishLoading()
{
    m_loading = false;
    m_loaded = true;
    m_grid->gridModel()->reload();
    m_grid->setEnabled(true);
    updateListState();
    if (m_delegate)
        m_delegate->tabFinishedProcessing();
}

void PostgresDesignerListPage::beginSheet(QBWindowController* sheet, std::function<void()> accepted)
{
    QPointer<PostgresDesignerListPage> self(this);
    sheet->beginSheetModalForWindow(m_grid->window(), [self, sheet, accepted](int code) {
        sheet->deleteLater();
        if (code == QBModalResponseOK && self)
            accepted();
    });
}

void PostgresDesignerListPage::editComment(int row, int column, const QString& current,
                                           std::function<void(const QString& comment)> apply)
{
    if (row < 0 || column < 0 || row >= numberOfListRows()) {
        QApplication::beep();
        return;
    }
    QPointer<PostgresDesignerListPage> self(this);
    displayCommentFromTableView(m_grid, row, column, current, [self, apply](const QString& comment) {
        if (!self)
            return;
        apply(comment);
        self->m_grid->viewport()->update();
    });
}

void PostgresDesignerListPage::recordAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(action);
}

#include "moc_PostgresDesignerListPage.cpp"
