/*
 * Lists the foreign keys of one table and adds, edits and removes them. Add and edit work on a
 * copy of the table: showSheet opens the sheet on a key inside that copy, and the callback given
 * to SQLiteSchemaChange::runSheet puts the copy in place of m_table. Removal has no sheet; it
 * hands SQLiteSchemaChange::apply one function that changes a copy and another that repeats the
 * removal on the shown table. Both callbacks reload the grid and refresh the buttons, because the
 * model reads its rows through this class.
 */
#include "SQLiteForeignKeysViewController.h"

#include "Document/SQLiteDocument.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include "SQLiteSchemaChange.h"
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>
#include <MorrowSQLite/Schema/SQLiteForeignKeyColumnMapping.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Schema/SQLiteTableForeignKey.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLocalColumns = QStringLiteral("localColumns");
const QString kTargetTable = QStringLiteral("targetTable");
const QString kTargetColumns = QStringLiteral("targetColumns");

} // namespace

// ---- Designer ----

SQLiteForeignKeysViewController::SQLiteForeignKeysViewController(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
    // setTable uses the grid without a null test, so the view has to exist before the constructor
    // returns.
    loadViewIfNeeded();
}

SQLiteForeignKeysViewController::~SQLiteForeignKeysViewController() = default;

void SQLiteForeignKeysViewController::loadView()
{
    auto* model = new MorrowDesignerGridModel({{kLocalColumns, tr("Columns"), MorrowDesignerCellKind::Text, 220},
                                               {kTargetTable, tr("Referenced Table"), MorrowDesignerCellKind::Text, 200},
                                               {kTargetColumns, tr("Referenced Columns"), MorrowDesignerCellKind::Text, 220}});
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& id, int role) {
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(objectValue(row, id)) : QVariant();
    });
    // Cells may be edited while the table can be modified, but the key
    // changes only through the sheet.
    model->setEditableFunction([this](int, const QString&) { return m_table && m_table->canBeModified(); });
    model->setCommitFunction([](int, const QString&, const QVariant&) {});
    m_foreignKeyTableView = new MorrowDesignerTableView(model, this);
    m_foreignKeyTableView->setObjectName(QStringLiteral("foreignKeyTableView"));
    m_foreignKeyTableView->setEditTriggers(QAbstractItemView::EditKeyPressed);
    installList(m_foreignKeyTableView, tr("foreign key"), tr("No foreign keys"));
    listButtons()->setObjectName(QStringLiteral("foreignKeySegmentedControl"));
}

QWidget* SQLiteForeignKeysViewController::accessoryView() const
{
    return listButtons();
}

void SQLiteForeignKeysViewController::setTable(const std::shared_ptr<SQLiteTable>& table)
{
    // Has to run before m_table is replaced, as it compares the old table with the new. For a
    // different table the selection is dropped, since its row numbers mean nothing there.
    if (SQLiteSchemaChange::isOtherTable(m_table, table))
        m_foreignKeyTableView->deselectAll();
    m_table = table;
    m_foreignKeyTableView->gridModel()->reload();
    toggleUIButtons();
}

bool SQLiteForeignKeysViewController::canAddListItem() const
{
    // Also decides about removing and editing, through canChangeListItems. Views cannot have
    // foreign keys in SQLite.
    return m_table && m_table->canBeModified() && !m_table->isView();
}

void SQLiteForeignKeysViewController::toggleUIButtons()
{
    updateListState();
}

int SQLiteForeignKeysViewController::numberOfRows() const
{
    return m_table ? int(m_table->foreignKeys().size()) : 0;
}

QString SQLiteForeignKeysViewController::objectValue(int row, const QString& identifier) const
{
    // A row out of range, like an unknown identifier further down, gives back the identifier
    // itself and not an empty string.
    if (!m_table || row < 0 || row >= m_table->foreignKeys().size())
        return identifier;
    const std::shared_ptr<SQLiteTableForeignKey> key = m_table->foreignKeys().at(row);
    if (identifier == kLocalColumns)
        return key->localColumns().join(QStringLiteral(", "));
    if (identifier == kTargetTable)
        return key->targetTable().isEmpty() ? QStringLiteral("Invalid Table") : key->targetTable();
    if (identifier == kTargetColumns)
        return key->targetColumns().join(QStringLiteral(", "));
    return identifier;
}

void SQLiteForeignKeysViewController::onForeignKeysSegmentedController(int segment)
{
    onListButton(segment);
}

void SQLiteForeignKeysViewController::onDoubleClickedForeignKeyRow(int row)
{
    onListRowDoubleClicked(row);
}

void SQLiteForeignKeysViewController::showSheet(const std::shared_ptr<SQLiteTable>& copy,
                                                const std::shared_ptr<SQLiteTableForeignKey>& key,
                                                const QString& progressTitle)
{
    // The earlier sheet is a child of this pane and would otherwise live as long as the pane.
    // deleteLater lets it finish any event it is still handling.
    if (m_foreignKeyWindowController)
        m_foreignKeyWindowController->deleteLater();
    auto* sheet = new SQLiteForeignKeyWindowController(this);
    m_foreignKeyWindowController = sheet;
    sheet->setSqlDocument(m_document);
    sheet->setLocalTable(copy);
    sheet->setForeignKey(key);
    QPointer<SQLiteForeignKeysViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::runSheet(sheet, m_document, this, table, copy, progressTitle, [self, table, copy] {
        // The copy takes the name of the table it replaces, then becomes the shown table. From
        // here on table() returns another object than before.
        copy->setName(table->name());
        self->m_table = copy;
        self->m_foreignKeyTableView->gridModel()->reload();
        self->toggleUIButtons();
    });
}

void SQLiteForeignKeysViewController::addForeignKey()
{
    if (!m_table || !m_table->canBeModified() || m_table->isView())
        return;
    const std::shared_ptr<SQLiteTable> copy = m_table->copyTable();
    // The new key belongs to the copy, so edits in the sheet do not touch m_table, and a cancelled
    // sheet leaves no half-made key in the list.
    showSheet(copy, copy->addDefaultForeignKey(), QStringLiteral("Adding foreign key"));
}

void SQLiteForeignKeysViewController::editForeignKeyAtRow(int row)
{
    if (!m_table || row < 0 || row >= m_table->foreignKeys().size())
        return;
    const std::shared_ptr<SQLiteTable> copy = m_table->copyTable();
    // The row was checked against m_table but is used on the copy, so copyTable has to keep the
    // order of the keys.
    showSheet(copy, copy->foreignKeys().at(row), QStringLiteral("Updating foreign key"));
}

void SQLiteForeignKeysViewController::removeForeignKeyAtRow(int row)
{
    if (!m_table || row < 0 || row >= m_table->foreignKeys().size())
        return;
    QPointer<SQLiteForeignKeysViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(
        m_document, m_table, QStringLiteral("Removing foreign key"), this,
        [row](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { copy->removeForeignKeyAtIndex(row); },
        [self, table, row] {
            // The shown table stays the same object here and loses the key at the same row: with
            // keys A, B, C and row 1, both it and the copy end with A, C.
            table->removeForeignKeyAtIndex(row);
            self->m_foreignKeyTableView->deselectAll();
            self->m_foreignKeyTableView->gridModel()->reload();
            self->toggleUIButtons();
        });
}

#include "moc_SQLiteForeignKeysViewController.cpp"
