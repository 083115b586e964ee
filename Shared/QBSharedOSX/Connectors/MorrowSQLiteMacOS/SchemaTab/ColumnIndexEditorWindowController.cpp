/*
 * Edits one index in a sheet: its name, its unique flag and a grid of columns with sort order and
 * collation. The grid's model calls back into this controller, which reads and writes m_index
 * directly and reloads the grid after a change. Column edits thus reach the index at once, whereas
 * the name and the flag stay in their widgets until onAccept copies them over. Adding a column
 * needs both m_index and m_table, since the table supplies the columns on offer.
 */
#include "SchemaTab/ColumnIndexEditorWindowController.h"

#include "Document/SQLiteDocument.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include "SQLiteSchemaChange.h"
#include <MorrowSQLite/Schema/SQLTableIndexColumn.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Schema/SQLiteTableIndex.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kColumn = QStringLiteral("Column");
const QString kSortOrder = QStringLiteral("SortOrder");
const QString kCollation = QStringLiteral("Collation");
// The pop-up commits a position in this list, so the order matters to setObjectValue: 1 stores ASC
// and 2 stores DESC. Position 0 leaves the sort order unstated.
const QStringList& sortOrderItems()
{
    static const QStringList items{QString(), QStringLiteral("ASC"), QStringLiteral("DESC")};
    return items;
}

} // namespace

// ---- Editor sheet ----

ColumnIndexEditorWindowController::ColumnIndexEditorWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    setWindowTitle(tr("Index"));
    resize(520, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    auto* form = new QFormLayout();
    m_indexNameTextField = new QLineEdit(this);
    m_indexNameTextField->setObjectName(QStringLiteral("indexNameTextField"));
    form->addRow(tr("Name:"), m_indexNameTextField);
    m_indexUniqueButton = new QCheckBox(tr("Unique"), this);
    m_indexUniqueButton->setObjectName(QStringLiteral("indexUniqueButton"));
    form->addRow(QString(), m_indexUniqueButton);
    layout->addLayout(form);

    auto* model = new MorrowDesignerGridModel({{kColumn, tr("Column"), MorrowDesignerCellKind::PopUp, 200},
                                               {kSortOrder, tr("Sort Order"), MorrowDesignerCellKind::PopUp, 100},
                                               {kCollation, tr("Collation"), MorrowDesignerCellKind::Text, 120}});
    // These functions capture this, so the model must not be asked for anything once the window is
    // gone.
    model->setRowCountFunction([this] { return numberOfRows(); });
    // Display and editing share one value. Other roles get an invalid QVariant, which leaves
    // fonts, colours and alignment to the view's defaults.
    model->setValueFunction([this](int row, const QString& id, int role) {
        return role == Qt::DisplayRole || role == Qt::EditRole ? objectValue(row, id) : QVariant();
    });
    model->setCommitFunction([this](int row, const QString& id, const QVariant& value) { setObjectValue(row, id, value); });
    model->setEditableFunction([](int, const QString&) { return true; });
    model->setItemsFunction([this](int, const QString& id) { return popUpItems(id); });
    m_indexTableView = new MorrowDesignerTableView(model, this);
    m_indexTableView->setObjectName(QStringLiteral("indexTableView"));
    // With all triggers on, a cell opens its editor as soon as it becomes current, without a
    // double click.
    m_indexTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(m_indexTableView, 1);

    auto* buttons = new QHBoxLayout();
    m_columSegmentedControl = new MorrowSegmentedControl({QStringLiteral("+"), QStringLiteral("−")},
                                                         {tr("Add column"), tr("Remove column")}, this);
    m_columSegmentedControl->setObjectName(QStringLiteral("columSegmentedControl"));
    connect(m_columSegmentedControl, &MorrowSegmentedControl::segmentClicked, this,
            &ColumnIndexEditorWindowController::onColumnSegmentedControl);
    buttons->addWidget(m_columSegmentedControl);
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    layout->addLayout(buttons);
}

ColumnIndexEditorWindowController::~ColumnIndexEditorWindowController() = default;

void ColumnIndexEditorWindowController::setIndex(const std::shared_ptr<SQLiteTableIndex>& index)
{
    // The index is shared, not copied, so edits in the grid change the caller's object. The
    // widgets exist since the constructor, hence the refill right here.
    m_index = index;
    windowDidLoad();
}

void ColumnIndexEditorWindowController::windowDidLoad()
{
    // A null index is allowed: the name is emptied, the box is cleared and the grid has no rows.
    m_indexNameTextField->setText(m_index ? m_index->indexName() : QString());
    m_indexUniqueButton->setChecked(m_index && m_index->unique());
    m_indexTableView->gridModel()->reload();
}

int ColumnIndexEditorWindowController::numberOfRows() const
{
    return m_index ? int(m_index->numberOfColumns()) : 0;
}

QVariant ColumnIndexEditorWindowController::objectValue(int row, const QString& identifier) const
{
    // The row is checked against the index rather than the grid, which learns of a removal only by
    // its reload.
    if (!m_index || row < 0 || row >= m_index->numberOfColumns())
        return QString();
    const std::shared_ptr<SQLTableIndexColumn> column = m_index->columnAtIndex(row);
    if (identifier == kColumn)
        return column->name();
    // Upper case makes a stored "desc" match the DESC item of the pop-up.
    if (identifier == kSortOrder)
        return column->sortMode().toUpper();
    if (identifier == kCollation)
        return column->collate();
    QBLog(QStringLiteral("Unknown identifier %1").arg(identifier));
    return QString();
}

QStringList ColumnIndexEditorWindowController::popUpItems(const QString& identifier) const
{
    // The names must come in the order of m_table->columns(), because setObjectValue looks the
    // picked position up there.
    if (identifier == kColumn)
        return m_table ? m_table->columnNames() : QStringList();
    if (identifier == kSortOrder)
        return sortOrderItems();
    // Collation is typed as free text and has no items.
    return {};
}

void ColumnIndexEditorWindowController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    if (!m_index || row < 0 || row >= m_index->numberOfColumns())
        return;
    const std::shared_ptr<SQLTableIndexColumn> column = m_index->columnAtIndex(row);
    if (identifier == kColumn) {
        // The value is the position of the picked item, not its text: with table columns id, title
        // and year, 1 stores "title". A position outside the table's columns leaves the name as it
        // was.
        const int position = value.toInt();
        if (m_table && position >= 0 && position < m_table->columns().size())
            column->setName(m_table->columns().at(position)->name());
    } else if (identifier == kSortOrder) {
        const int position = value.toInt();
        if (position >= 0 && position < sortOrderItems().size())
            column->setSortMode(sortOrderItems().at(position));
    } else if (identifier == kCollation) {
        column->setCollate(value.toString());
    }
    // Also runs when a position was refused, so the cell goes back to showing what the index
    // holds.
    m_indexTableView->gridModel()->reload();
}

void ColumnIndexEditorWindowController::onColumnSegmentedControl(int segment)
{
    // Segment numbers follow the labels given in the constructor, plus first and minus second;
    // others are ignored.
    if (segment == 0)
        onAddColumn();
    else if (segment == 1)
        onDeleteColumn();
}

void ColumnIndexEditorWindowController::onAddColumn()
{
    // A new row starts out with the table's first column, to be changed through the pop-up, so a
    // table without columns has nothing to offer.
    if (!m_index || !m_table || m_table->columns().isEmpty())
        return;
    m_index->addColumn(m_table->columns().first(), QString(), QString());
    m_indexTableView->gridModel()->reload();
}

void ColumnIndexEditorWindowController::onDeleteColumn()
{
    // A negative row means that nothing is selected.
    const int row = m_indexTableView->selectedRow();
    if (!m_index || row < 0)
        return;
    m_index->deleteColumnAtIndex(row);
    m_indexTableView->gridModel()->reload();
}

void ColumnIndexEditorWindowController::onAccept()
{
    if (!m_index)
        return;
    // Written before the columns are counted, so the index keeps the name and the flag even if the
    // sheet stays open.
    m_index->setIndexName(m_indexNameTextField->text());
    m_index->setUnique(m_indexUniqueButton->isChecked());
    if (m_index->numberOfColumns() > 0) {
        endSheetWithReturnCode(QBModalResponseOK);
        return;
    }
    // The sheet stays open; the user is told what it lacks.
    QBAlert alert;
    alert.messageText = QStringLiteral("An index needs at least one column.");
    alert.informativeText = QStringLiteral("Add a column to the index with the + button below its list.");
    alert.buttons = {QStringLiteral("OK")};
    // The index of the only button, which thus also serves as the cancel button. Nothing depends
    // on the answer, hence the empty callback.
    alert.cancelButton = 0;
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(this, alert, {});
}

void ColumnIndexEditorWindowController::onCancel()
{
    // The name and the flag are not copied here, but column edits already written to m_index stay
    // in it; whoever handles the Cancel code decides what becomes of that object.
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_ColumnIndexEditorWindowController.cpp"
