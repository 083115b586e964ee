/*
 * Adds comment handling to the shared designer list page. makeGrid wires the comment icon and its
 * click to the grid's model, and prepareLoading adds the column itself once the connection is
 * known to keep comments. A click reaches the subclass through onEditComment, which can open the
 * popover with editComment and pass its change on with recordAction.
 */
#include "Designer/PostgresDesignerListPage.h"

#include <QBSharedOSX/Designer/MorrowDesignerImages.h>
#include "Designer/PostgresTableDesignerDelegate.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>

#include <QApplication>
#include <QPointer>

namespace {

const QString kListPageCommentColumn = QStringLiteral("Comment");

} // namespace

PostgresDesignerListPage::PostgresDesignerListPage(QWidget* parent)
    : MorrowDesignerListPage(parent)
{
}

PostgresDesignerListPage::~PostgresDesignerListPage() = default;

MorrowDesignerTableView* PostgresDesignerListPage::makeGrid(const QList<MorrowDesignerGridColumn>& columns,
                                                            std::function<int()> rows,
                                                            MorrowDesignerGridModel::ValueFunction value,
                                                            const QString& itemName, const QString& emptyText)
{
    MorrowDesignerTableView* grid = MorrowDesignerListPage::makeGrid(columns, std::move(rows), std::move(value), itemName, emptyText);
    MorrowDesignerGridModel* model = grid->gridModel();
    model->setIconFunction([](int, const QString& identifier) {
        return identifier == kListPageCommentColumn ? MorrowDesignerImages::imageNamed(QStringLiteral("TableEditorCommentCell")) : QIcon();
    });
    // The column's index is looked up at the click, since the column is added later than this
    // function is set and may be absent until then.
    model->setIconClickFunction([this, model](int row, const QString& identifier) {
        if (identifier == kListPageCommentColumn)
            onEditComment(row, model->columnOf(kListPageCommentColumn));
    });
    return grid;
}

void PostgresDesignerListPage::prepareLoading()
{
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    MorrowDesignerGridModel* model = m_grid->gridModel();
    // The columnOf test keeps a repeated load from adding a second Comment column.
    if (postgres && postgres->commentsEnabled() && model->columnOf(kListPageCommentColumn) < 0) {
        model->appendColumn({kListPageCommentColumn, tr("Comment"), MorrowDesignerCellKind::IconText, 100});
        m_grid->setColumnWidth(model->columnOf(kListPageCommentColumn), 100);
    }
}

void PostgresDesignerListPage::editComment(int row, int column, const QString& current,
                                           std::function<void(const QString& comment)> apply)
{
    if (row < 0 || column < 0 || row >= numberOfListRows()) {
        QApplication::beep();
        return;
    }
    // The popover's callback can run after the page is gone; the guarded pointer then drops the
    // comment instead of touching a deleted grid.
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
    // Without a delegate the action is dropped, so setDesignerDelegate has to come before any edit
    // that should be recorded.
    if (m_designerDelegate)
        m_designerDelegate->addAction(action);
}

#include "moc_PostgresDesignerListPage.cpp"
