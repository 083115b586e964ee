/*
 * Builds a sheet that edits one foreign key in place. The grid holds no pairs of its own: its
 * model asks the controller for rows, values and pop-up items, and each accepted change goes
 * straight into the key, followed by a reload. Target table and column pairs are written while the
 * user edits, the clause text only on OK, so the caller has to pass a key it can discard on
 * Cancel. Document and local table must be set before setForeignKey, because that call fills the
 * controls from them.
 */
#include "SchemaTab/SQLiteForeignKeyWindowController.h"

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

// These identifiers tie the grid's columns to the branches in objectValue, setObjectValue and
// popUpItems, so a new column needs a case in each of them.
const QString kLocalColumn = QStringLiteral("localColumn");
const QString kTargetColumn = QStringLiteral("targetColumn");

// Gives an empty list without a document; the target box then offers no names but still takes
// typed text.
QStringList tableNames(SQLiteDocument* document)
{
    QStringList names;
    if (!document)
        return names;
    for (const auto& table : document->tables())
        names.append(table->name());
    return names;
}

} // namespace

// ---- Sheet ----

SQLiteForeignKeyWindowController::SQLiteForeignKeyWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    setWindowTitle(tr("Foreign Key"));
    resize(560, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    auto* form = new QFormLayout();
    m_localTableComboBox = new QComboBox(this);
    m_localTableComboBox->setObjectName(QStringLiteral("localTableComboBox"));
    m_localTableComboBox->setEnabled(false);
    form->addRow(tr("Table:"), m_localTableComboBox);
    m_tableComboBox = new QComboBox(this);
    m_tableComboBox->setObjectName(QStringLiteral("tableComboBox"));
    // The target may be typed, so a key can name a table the document does not list. NoInsert
    // keeps Enter from adding the typed text to the list of tables.
    m_tableComboBox->setEditable(true);
    m_tableComboBox->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(tr("References:"), m_tableComboBox);
    layout->addLayout(form);

    auto* model = new MorrowDesignerGridModel({{kLocalColumn, tr("Column"), MorrowDesignerCellKind::PopUp, 220},
                                               {kTargetColumn, tr("Referenced Column"), MorrowDesignerCellKind::PopUp, 220}});
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& id, int role) {
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(objectValue(row, id)) : QVariant();
    });
    model->setCommitFunction([this](int row, const QString& id, const QVariant& value) { setObjectValue(row, id, value); });
    model->setEditableFunction([](int, const QString&) { return true; });
    model->setItemsFunction([this](int, const QString& id) { return popUpItems(id); });
    m_foreignKeyDataTableView = new MorrowDesignerTableView(model, this);
    m_foreignKeyDataTableView->setObjectName(QStringLiteral("foreignKeyDataTableView"));
    // Any edit trigger opens a cell's editor, even a mere change of the current cell, so a pair
    // can be filled in without double-clicks.
    m_foreignKeyDataTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(m_foreignKeyDataTableView, 1);

    auto* action = new QFormLayout();
    m_actionTextField = new QLineEdit(this);
    m_actionTextField->setObjectName(QStringLiteral("actionTextField"));
    m_actionTextField->setPlaceholderText(QStringLiteral("ON DELETE CASCADE"));
    action->addRow(tr("Clauses:"), m_actionTextField);
    layout->addLayout(action);

    auto* buttons = new QHBoxLayout();
    m_foreignKeySegmentedControl = new MorrowSegmentedControl({QStringLiteral("+"), QStringLiteral("−")},
                                                              {tr("Add column pair"), tr("Remove column pair")}, this);
    m_foreignKeySegmentedControl->setObjectName(QStringLiteral("foreignKeySegmentedControl"));
    buttons->addWidget(m_foreignKeySegmentedControl);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* accept = new QPushButton(tr("OK"), this);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    layout->addLayout(buttons);

    connect(m_foreignKeySegmentedControl, &MorrowSegmentedControl::segmentClicked, this,
            &SQLiteForeignKeyWindowController::onForeignKeySegmentedControl);
    connect(cancel, &QPushButton::clicked, this, &SQLiteForeignKeyWindowController::onCancel);
    connect(accept, &QPushButton::clicked, this, &SQLiteForeignKeyWindowController::onAccept);
    // Text changes cover both picking a table and typing one, so the key follows each keystroke.
    // The index signal below would miss typed names; it only logs and refreshes the buttons.
    connect(m_tableComboBox, &QComboBox::currentTextChanged, this, [this] { onTargetTable(); });
    connect(m_tableComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        QBLog(
            QStringLiteral("ComboBox selection changed: %1").arg(m_tableComboBox->itemText(index)));
        updateUI();
    });
    connect(m_foreignKeyDataTableView, &MorrowDesignerTableView::selectionDidChange, this, [this] { updateUI(); });
}

SQLiteForeignKeyWindowController::~SQLiteForeignKeyWindowController() = default;

void SQLiteForeignKeyWindowController::setForeignKey(const std::shared_ptr<SQLiteTableForeignKey>& key)
{
    // The key has to be in place first, since windowDidLoad reads the target, the clauses and the
    // pairs from it.
    m_foreignKey = key;
    windowDidLoad();
}

void SQLiteForeignKeyWindowController::windowDidLoad()
{
    {
        // Clearing and refilling the box changes its text, and onTargetTable would write that text
        // into the key. Unblocked, clear() would empty the target before it is read below.
        const QSignalBlocker blocker(m_tableComboBox);
        m_tableComboBox->clear();
        m_tableComboBox->addItems(tableNames(m_sqlDocument));
        const QString target = m_foreignKey ? m_foreignKey->targetTable() : QString();
        int selected = -1;
        for (int i = 0; i < m_tableComboBox->count(); ++i) {
            // SQLite matches table names without regard to case, so a key that says "users"
            // selects the table "Users". With signals blocked, the key keeps its own spelling
            // until the user changes the box.
            if (m_tableComboBox->itemText(i).compare(target, Qt::CaseInsensitive) == 0) {
                selected = i;
                break;
            }
        }
        m_tableComboBox->setCurrentIndex(selected);
        // A target that is not in the list leaves no item selected, so its text is put back by
        // hand to stay visible.
        if (selected < 0)
            m_tableComboBox->setEditText(target);
    }
    m_localTableComboBox->clear();
    if (m_localTable) {
        m_localTableComboBox->addItem(m_localTable->name());
        m_localTableComboBox->setCurrentIndex(0);
    }
    m_actionTextField->setText(m_foreignKey && !m_foreignKey->extraData().isNull() ? m_foreignKey->extraData().trimmed()
                                                                                  : QString());
    m_foreignKeyDataTableView->gridModel()->reload();
    updateUI();
}

// Looks the table up by the key's current target name on each call, so the result follows the
// combo box. Callers must handle null: popUpItems then offers nothing and setObjectValue drops the
// change.
std::shared_ptr<SQLiteTable> SQLiteForeignKeyWindowController::targetTable() const
{
    if (!m_sqlDocument || !m_foreignKey)
        return nullptr;
    return m_sqlDocument->tableFromTableName(m_foreignKey->targetTable());
}

void SQLiteForeignKeyWindowController::onTargetTable()
{
    if (!m_foreignKey)
        return;
    // Pairs keep their target names, which the new table may not list.
    m_foreignKey->setTargetTable(m_tableComboBox->currentText());
    m_foreignKeyDataTableView->gridModel()->reload();
}

void SQLiteForeignKeyWindowController::onForeignKeySegmentedControl(int segment)
{
    if (!m_foreignKey)
        return;
    if (segment == 0) {
        m_foreignKey->addNewMapping();
        m_foreignKeyDataTableView->gridModel()->reload();
    } else if (segment == 1) {
        // The grid row is also the index of the pair in columnMappings(), so it is passed on as it
        // is. Deselecting before the reload keeps the selection from landing on the pair that
        // moves up into the removed row.
        const int row = m_foreignKeyDataTableView->selectedRow();
        if (row < 0)
            return;
        m_foreignKey->removeColumnAtIndex(row);
        m_foreignKeyDataTableView->deselectAll();
        m_foreignKeyDataTableView->gridModel()->reload();
        updateUI();
    }
}

void SQLiteForeignKeyWindowController::updateUI()
{
    m_foreignKeySegmentedControl->setEnabled(true, 0);
    m_foreignKeySegmentedControl->setEnabled(m_foreignKeyDataTableView->selectedRow() >= 0, 1);
}

// The clauses reach the key only here; target and pairs are already in it. The text is stored
// untrimmed, though windowDidLoad trims it for display.
void SQLiteForeignKeyWindowController::onAccept()
{
    if (m_foreignKey)
        m_foreignKey->setExtraData(m_actionTextField->text());
    endSheetWithReturnCode(QBModalResponseOK);
}

// Undoes nothing in the key: changes made so far remain in the object the caller passed.
void SQLiteForeignKeyWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

int SQLiteForeignKeyWindowController::numberOfRows() const
{
    return m_foreignKey ? int(m_foreignKey->columnMappings().size()) : 0;
}

QString SQLiteForeignKeyWindowController::objectValue(int row, const QString& identifier) const
{
    if (!m_foreignKey || row < 0 || row >= m_foreignKey->columnMappings().size())
        return QString();
    const auto& mapping = m_foreignKey->columnMappings().at(row);
    if (identifier == kLocalColumn)
        return mapping->localColumn();
    if (identifier == kTargetColumn)
        return mapping->targetColumn();
    return QString();
}

QStringList SQLiteForeignKeyWindowController::popUpItems(const QString& identifier) const
{
    if (identifier == kLocalColumn)
        return m_localTable ? m_localTable->columnNames() : QStringList();
    if (identifier == kTargetColumn) {
        const std::shared_ptr<SQLiteTable> target = targetTable();
        return target ? target->columnNames() : QStringList();
    }
    return {};
}

// The value is the position of the chosen item, not its text. Choosing the third referenced column
// sends 2, and the name is taken from columns().at(2). This holds only while columnNames(), which
// fills the pop-up, has the same order as columns(). A position past the end, or a missing table,
// leaves the pair unchanged.
void SQLiteForeignKeyWindowController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    QBLog(QStringLiteral("Want to set: %1 to %2").arg(identifier, value.toString()));
    if (!m_foreignKey || row < 0 || row >= m_foreignKey->columnMappings().size())
        return;
    const int position = value.toInt();
    if (position < 0)
        return;
    const auto& mapping = m_foreignKey->columnMappings().at(row);
    if (identifier == kLocalColumn) {
        if (m_localTable && position < m_localTable->columns().size())
            mapping->setLocalColumn(m_localTable->columns().at(position)->name());
    } else if (identifier == kTargetColumn) {
        const std::shared_ptr<SQLiteTable> target = targetTable();
        if (target && position < target->columns().size())
            mapping->setTargetColumn(target->columns().at(position)->name());
    }
    m_foreignKeyDataTableView->gridModel()->reload();
}

#include "moc_SQLiteForeignKeyWindowController.cpp"
