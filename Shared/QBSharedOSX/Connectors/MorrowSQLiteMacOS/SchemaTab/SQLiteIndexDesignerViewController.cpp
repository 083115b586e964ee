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
const QString kColumn = QStringLiteral("Column");
const QString kSortOrder = QStringLiteral("SortOrder");
const QString kCollation = QStringLiteral("Collation");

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
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& id, int role) {
        return role == Qt::DisplayRole || role == Qt::EditRole ? objectValue(row, id) : QVariant();
    });
    model->setCommitFunction([this](int row, const QString& id, const QVariant& value) { setObjectValue(row, id, value); });
    model->setEditableFunction([](int, const QString&) { return true; });
    model->setItemsFunction([this](int, const QString& id) { return popUpItems(id); });
    m_indexTableView = new MorrowDesignerTableView(model, this);
    m_indexTableView->setObjectName(QStringLiteral("indexTableView"));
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
    m_index = index;
    windowDidLoad();
}

void ColumnIndexEditorWindowController::windowDidLoad()
{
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
    if (!m_index || row < 0 || row >= m_index->numberOfColumns())
        return QString();
    const std::shared_ptr<SQLTableIndexColumn> column = m_index->columnAtIndex(row);
    if (identifier == kColumn)
        return column->name();
    if (identifier == kSortOrder)
        return column->sortMode().toUpper();
    if (identifier == kCollation)
        return column->collate();
    QBLog(QStringLiteral("Unknown identifier %1").arg(identifier));
    return QString();
}

QStringList ColumnIndexEditorWindowController::popUpItems(const QString& identifier) const
{
    if (identifier == kColumn)
        return m_table ? m_table->columnNames() : QStringList();
    if (identifier == kSortOrder)
        return sortOrderItems();
    return {};
}

void ColumnIndexEditorWindowController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    if (!m_index || row < 0 || row >= m_index->numberOfColumns())
        return;
    const std::shared_ptr<SQLTableIndexColumn> column = m_index->columnAtIndex(row);
    if (identifier == kColumn) {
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
    m_indexTableView->gridModel()->reload();
}

void ColumnIndexEditorWindowController::onColumnSegmentedControl(int segment)
{
    if (segment == 0)
        onAddColumn();
    else if (segment == 1)
        onDeleteColumn();
}

void ColumnIndexEditorWindowController::onAddColumn()
{
    if (!m_index || !m_table || m_table->columns().isEmpty())
        return;
    m_index->addColumn(m_table->columns().first(), QString(), QString());
    m_indexTableView->gridModel()->reload();
}

void ColumnIndexEditorWindowController::onDeleteColumn()
{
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
    alert.cancelButton = 0;
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(this, alert, {});
}

void ColumnIndexEditorWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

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
                                               {kUnique, tr("Unique"), MorrowDesignerCellKind::Check, 70}});
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& id, int role) {
        return role == Qt::DisplayRole || role == Qt::EditRole ? objectValue(row, id) : QVariant();
    });
    m_indexTableView = new MorrowDesignerTableView(model, this);
    m_indexTableView->setObjectName(QStringLiteral("indexTableView"));
    m_indexTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    installList(m_indexTableView, tr("index"), tr("No indexes"));
    listButtons()->setObjectName(QStringLiteral("indexButtonsSegmentedControl"));
}

QWidget* SQLiteIndexDesignerViewController::accessoryView() const
{
    return listButtons();
}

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
    return m_table ? int(m_table->indexes().size()) : 0;
}

QVariant SQLiteIndexDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (!m_table || row < 0 || row >= m_table->indexes().size())
        return QString();
    const std::shared_ptr<SQLiteTableIndex> index = m_table->indexes().at(row);
    if (identifier == kName)
        return index->indexName();
    if (identifier == kColumns)
        return index->columnDisplay();
    if (identifier == kUnique)
        return index->unique();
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
    if (m_columnIndexEditorWindowController)
        m_columnIndexEditorWindowController->deleteLater();
    auto* editor = new ColumnIndexEditorWindowController(this);
    m_columnIndexEditorWindowController = editor;
    editor->setTable(copy);
    editor->setIndex(index);
    QPointer<SQLiteIndexDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::runSheet(editor, m_document, this, table, copy, progressTitle, [self, table, copy] {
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
    if (!m_table || row < 0 || row >= m_table->indexes().size())
        return;
    const std::shared_ptr<SQLiteTable> copy = m_table->copyTable();
    showEditor(copy, copy->indexes().at(row), QStringLiteral("Updating index"));
    m_indexTableView->gridModel()->reload();
}

void SQLiteIndexDesignerViewController::onDeleteIndex()
{
    const int row = m_indexTableView->selectedRow();
    if (!m_table || row < 0 || row >= m_table->indexes().size())
        return;
    QPointer<SQLiteIndexDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(
        m_document, m_table, QStringLiteral("Removing index"), this,
        [row](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { copy->removeIndexAtIndex(row); },
        [self, table, row] {
            table->removeIndexAtIndex(row);
            self->m_indexTableView->deselectAll();
            self->m_indexTableView->gridModel()->reload();
        });
}

#include "moc_SQLiteIndexDesignerViewController.cpp"
