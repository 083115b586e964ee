/*
 * Lists the indexes of one table and adds, edits or removes them. Rows come in two groups: first
 * those in indexes(), which can be changed, then those in constraintIndexes(), which are only
 * shown, so editing and removing check their row against the size of the first group. Add and edit
 * open an editor on a copy of the table, which takes the place of m_table in the callback given to
 * SQLiteSchemaChange::runSheet. Removal goes through SQLiteSchemaChange::apply, whose callback
 * changes the shown table itself.
 */
#include "SQLiteIndexDesignerViewController.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kName = QStringLiteral("Name");
const QString kColumns = QStringLiteral("Columns");
const QString kUnique = QStringLiteral("Unique");
const QString kPartial = QStringLiteral("Partial");

} // namespace

// ---- Designer ----

SQLiteIndexDesignerViewController::SQLiteIndexDesignerViewController(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
    loadViewIfNeeded();
}

SQLiteIndexDesignerViewController::~SQLiteIndexDesignerViewController() = default;

void SQLiteIndexDesignerViewController::loadView()
{
    auto* model = new MorrowDesignerGridModel({{kName, tr("Name"), MorrowDesignerCellKind::Text, 200},
                                               {kColumns, tr("Columns"), MorrowDesignerCellKind::Text, 320},
                                               {kUnique, tr("Unique"), MorrowDesignerCellKind::Check, 70},
                                               {kPartial, tr("Partial"), MorrowDesignerCellKind::Check, 70}});
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& id, int role) {
        return role == Qt::DisplayRole || role == Qt::EditRole ? objectValue(row, id) : QVariant();
    });
    m_indexTableView = new MorrowDesignerTableView(model, this);
    m_indexTableView->setObjectName(QStringLiteral("indexTableView"));
    // The check cells are read-only too: an index's values are edited only in the editor sheet.
    m_indexTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    installList(m_indexTableView, tr("index"), tr("No indexes"));
    listButtons()->setObjectName(QStringLiteral("indexButtonsSegmentedControl"));
}

QWidget* SQLiteIndexDesignerViewController::accessoryView() const
{
    return listButtons();
}

// Without a document the buttons are shown; only a document whose isMDB() is true hides them.
bool SQLiteIndexDesignerViewController::showsAccessoryView() const
{
    return !(m_document && m_document->isMDB());
}

void SQLiteIndexDesignerViewController::setDocument(SQLiteDocument* document)
{
    m_document = document;
    toggleUIButtons();
}

void SQLiteIndexDesignerViewController::setTable(const std::shared_ptr<SQLiteTable>& table)
{
    // The comparison needs the old table, so it comes before the assignment. Only a table that
    // isOtherTable reports as different drops the selection here.
    if (SQLiteSchemaChange::isOtherTable(m_table, table))
        m_indexTableView->deselectAll();
    m_table = table;
    reloadData();
}

bool SQLiteIndexDesignerViewController::canModify() const
{
    return m_table && m_table->canBeModified();
}

bool SQLiteIndexDesignerViewController::canAddListItem() const
{
    return canModify() && !m_table->isView();
}

bool SQLiteIndexDesignerViewController::canChangeListItems() const
{
    // Constraint indexes follow the table's own, so with two own indexes and one constraint index,
    // rows 0 and 1 can be changed and selecting row 2 turns this false.
    return canAddListItem() && selectedListRow() < m_table->indexes().size();
}

void SQLiteIndexDesignerViewController::reloadData()
{
    toggleUIButtons();
    m_indexTableView->gridModel()->reload();
}

void SQLiteIndexDesignerViewController::toggleUIButtons()
{
    updateListState();
}

int SQLiteIndexDesignerViewController::numberOfRows() const
{
    // The table's own indexes, then those SQLite keeps for its UNIQUE and
    // PRIMARY KEY constraints (made and dropped with the constraint: not edited here).
    return m_table ? int(m_table->indexes().size() + m_table->constraintIndexes().size()) : 0;
}

QVariant SQLiteIndexDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (!m_table || row < 0 || row >= numberOfRows())
        return QString();
    if (row >= m_table->indexes().size()) {
        // The position in the second list is the row less the size of the first: with two own
        // indexes, row 3 is constraintIndexes().at(1).
        const SQLiteConstraintIndex& index = m_table->constraintIndexes().at(row - m_table->indexes().size());
        if (identifier == kName)
            return index.name;
        if (identifier == kColumns)
            return index.columnNames.join(QStringLiteral(", "));
        // SQLite builds these to enforce uniqueness over the whole table, so they are unique and
        // never partial.
        if (identifier == kUnique)
            return true;
        if (identifier == kPartial)
            return false;
        return QString();
    }
    const std::shared_ptr<SQLiteTableIndex> index = m_table->indexes().at(row);
    if (identifier == kName)
        return index->indexName();
    if (identifier == kColumns)
        return index->columnDisplay();
    if (identifier == kUnique)
        return index->unique();
    if (identifier == kPartial)
        return index->partial();
    QBLog(QStringLiteral("Want row for column id: %1").arg(identifier));
    return QString();
}

void SQLiteIndexDesignerViewController::onIndexSegment(int segment)
{
    onListButton(segment);
}

void SQLiteIndexDesignerViewController::showEditor(const std::shared_ptr<SQLiteTable>& copy,
                                                   const std::shared_ptr<SQLiteTableIndex>& index,
                                                   const QString& progressTitle)
{
    // Editors are children of this pane, so without this each one opened would stay until the pane
    // is destroyed.
    if (m_columnIndexEditorWindowController)
        m_columnIndexEditorWindowController->deleteLater();
    auto* editor = new ColumnIndexEditorWindowController(this);
    m_columnIndexEditorWindowController = editor;
    editor->setTable(copy);
    editor->setIndex(index);
    QPointer<SQLiteIndexDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::runSheet(editor, m_document, this, table, copy, progressTitle, [self, table, copy] {
        // The copy, with the name of the table it replaces, becomes the shown table first, so the
        // reload that follows already reads the new indexes.
        copy->setName(table->name());
        self->m_table = copy;
        self->m_indexTableView->gridModel()->reload();
        self->toggleUIButtons();
    });
}

void SQLiteIndexDesignerViewController::onAddIndex()
{
    if (!m_table)
        return;
    const std::shared_ptr<SQLiteTable> copy = m_table->copyTable();
    // The default index is added to the copy alone; if the editor is cancelled, m_table has not
    // changed.
    const std::shared_ptr<SQLiteTableIndex> index = copy->addDefaultIndex();
    showEditor(copy, index, QStringLiteral("Adding index"));
}

void SQLiteIndexDesignerViewController::onEditIndex()
{
    editColumnIndexAtRow(m_indexTableView->selectedRow());
}

void SQLiteIndexDesignerViewController::onDoubleClickedIndexRow(int row)
{
    onListRowDoubleClicked(row);
}

void SQLiteIndexDesignerViewController::editColumnIndexAtRow(int row)
{
    // The upper bound is the number of own indexes, not numberOfRows(), which keeps constraint
    // rows out of the editor.
    if (!m_table || row < 0 || row >= m_table->indexes().size())
        return;
    const std::shared_ptr<SQLiteTable> copy = m_table->copyTable();
    // The editor gets the index object of the copy, so its edits stay off the shown table. The row
    // fits only if copyTable keeps the order of the indexes.
    showEditor(copy, copy->indexes().at(row), QStringLiteral("Updating index"));
    m_indexTableView->gridModel()->reload();
}

void SQLiteIndexDesignerViewController::onDeleteIndex()
{
    // Read once and captured by value below, so a later change of selection cannot redirect the
    // removal.
    const int row = m_indexTableView->selectedRow();
    if (!m_table || row < 0 || row >= m_table->indexes().size())
        return;
    QPointer<SQLiteIndexDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(
        m_document, m_table, QStringLiteral("Removing index"), this,
        [row](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { copy->removeIndexAtIndex(row); },
        [self, table, row] {
            // Repeats on the shown table what was done to the copy. The captured shared pointer
            // keeps that table alive until this runs, and the row still means the same index as
            // long as nothing else has altered the list.
            table->removeIndexAtIndex(row);
            self->m_indexTableView->deselectAll();
            self->m_indexTableView->gridModel()->reload();
        });
}

#include "moc_SQLiteIndexDesignerViewController.cpp"
