/*
 * Shows a table's columns in an editable grid and turns each cell edit, button or drag into one
 * rebuild of the table. The grid reads and writes through callbacks that look up m_table, so
 * changing the model objects and calling reload() is enough to refresh it. Most edits build one
 * lambda, apply it to the copy sent to the update, and repeat it on the live table once that has
 * succeeded; a refused change thus leaves the live table as it was. Removing a column and adding
 * one through the designer sheet leave the live table alone.
 */
#include "SQLiteTableColumnDesignerViewController.h"

#include "Designer/SQLiteDesignerColumnTypes.h"
#include "Designer/SQLiteTableDesignerWindowController.h"
#include "Document/SQLiteDocument.h"
#include "SchemaTab/SQLiteTableDetailsDesignerDelegate.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include "SQLiteSchemaChange.h"
#include "TabHeaderConfigurable.h"
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// These identifiers are the contract between the grid and this class: loadView() gives them to the
// model, and objectValue(), setObjectValue() and isCellEnabled() choose by them. A new column
// needs a branch in each that concerns it.
const QString kField = QStringLiteral("Field");
const QString kDataType = QStringLiteral("DataType");
const QString kDataTypeLength = QStringLiteral("DataTypeLength");
const QString kAllowNull = QStringLiteral("AllowNull");
const QString kDefault = QStringLiteral("Default");
const QString kPrimary = QStringLiteral("Primary");
const QString kAutoIncrement = QStringLiteral("AutoIncrement");

// Both absent, or both present with the same characters.
bool isStringEqual(const QString& a, const QString& b)
{
    // QString's == treats a null and an empty string as equal, but here they differ: null means no
    // default or length at all, while empty is a value. The null test therefore comes first.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

// The integer a text starts with, as the platform's intValue reads it.
qint64 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    // "10,2" gives 10 and " -5x" gives -5. Text without leading digits, and a number too large for
    // 64 bits, give 0, because toLongLong() returns 0 when it fails.
    return text.mid(start, i - start).toLongLong();
}

QBError ruleError(const QString& domain, const QString& description)
{
    return QBError::withDescription(domain, 200, description);
}

// Doubles every lone single quote, keeping pairs that are already doubled.
QString doubleLoneQuotes(const QString& text)
{
    QString result;
    result.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\'') {
            result.append(c);
            continue;
        }
        // A pair is copied whole and the second quote skipped, otherwise it would be taken for a
        // lone one and doubled again. So it's becomes it''s, it''s stays, and three quotes in a
        // row become four: the pair is kept and the third is doubled.
        if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
            result.append(QStringLiteral("''"));
            ++i;
            continue;
        }
        result.append(QStringLiteral("''"));
    }
    return result;
}

} // namespace

SQLiteTableColumnDesignerViewController::SQLiteTableColumnDesignerViewController(QWidget* parent)
    : QBViewController(parent)
{
    // Builds the view at once, unlike a tab that waits until it is shown. The other methods rely
    // on this and use m_columnTableView without a null test.
    loadViewIfNeeded();
}

SQLiteTableColumnDesignerViewController::~SQLiteTableColumnDesignerViewController() = default;

const QStringList& SQLiteTableColumnDesignerViewController::suggestedColumnTypes()
{
    // One list for this grid and the table designer window.
    return SQLiteDesignerColumnTypes::suggestedColumnTypes();
}

void SQLiteTableColumnDesignerViewController::loadView()
{
    auto* model = new MorrowDesignerGridModel({{kField, tr("Field"), MorrowDesignerCellKind::Text, 180},
                                               {kDataType, tr("Type"), MorrowDesignerCellKind::ComboBox, 120},
                                               {kDataTypeLength, tr("Length"), MorrowDesignerCellKind::Text, 70},
                                               {kAllowNull, tr("Allow Null"), MorrowDesignerCellKind::Check, 80},
                                               {kDefault, tr("Default"), MorrowDesignerCellKind::Text, 140},
                                               {kPrimary, tr("Primary Key"), MorrowDesignerCellKind::Check, 90},
                                               {kAutoIncrement, tr("Auto Increment"), MorrowDesignerCellKind::Check, 110}});
    // The callbacks capture this controller and read m_table at the time of the call, so the model
    // needs no copy of the columns.
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& id, int role) { return objectValue(row, id, role); });
    model->setCommitFunction([this](int row, const QString& id, const QVariant& value) { setObjectValue(row, id, value); });
    model->setEditableFunction([this](int row, const QString& id) { return shouldEditTableColumn(row, id); });
    model->setEnabledFunction([this](int row, const QString& id) { return isCellEnabled(row, id); });
    // Only the type column offers a list; the other columns get an empty one.
    model->setItemsFunction([](int, const QString& id) {
        return id == kDataType ? suggestedColumnTypes() : QStringList();
    });
    // Receives the gap the row was dropped into, not its final index; acceptDrop() converts it.
    model->setDropFunction([this](int source, int target) { acceptDrop(source, target); });

    m_columnTableView = new MorrowDesignerTableView(model, this);
    m_columnTableView->setObjectName(QStringLiteral("columnTableView"));
    // Rows are dragged to reorder the columns.
    m_columnTableView->setDragEnabled(true);
    m_columnTableView->setAcceptDrops(true);
    m_columnTableView->setDropIndicatorShown(true);
    m_columnTableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_columnTableView->setDefaultDropAction(Qt::MoveAction);
    // With overwriting off, the drop indicator marks the gaps between rows, so a drop inserts
    // instead of replacing a row.
    m_columnTableView->setDragDropOverwriteMode(false);
    connect(m_columnTableView, &MorrowDesignerTableView::selectionDidChange, this, [this] { toggleUIButtons(); });

    // The labels and the tooltips run in parallel, in the order of the segment constants used by
    // toggleUIButtons() and onColumnSegment(). Reordering one list alone would connect a button to
    // the wrong action.
    m_columnButtonsSegmentedControl = new MorrowSegmentedControl(
        {QStringLiteral("+"), QStringLiteral("−"), QStringLiteral("↑"), QStringLiteral("↓")},
        {tr("Add column"), tr("Remove column"), tr("Move column up"), tr("Move column down")}, this);
    m_columnButtonsSegmentedControl->setObjectName(QStringLiteral("columnButtonsSegmentedControl"));
    connect(m_columnButtonsSegmentedControl, &MorrowSegmentedControl::segmentClicked, this,
            &SQLiteTableColumnDesignerViewController::onColumnSegment);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_columnTableView, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(6, 0, 6, 4);
    buttons->addWidget(m_columnButtonsSegmentedControl);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    toggleUIButtons();
}

SQLiteTableDesignerWindowController* SQLiteTableColumnDesignerViewController::tableDesginerWindowController() const
{
    return m_tableDesginerWindowController.data();
}

std::shared_ptr<SQLiteTableColumn> SQLiteTableColumnDesignerViewController::columnAtRow(int row) const
{
    // Accepts any row, including the -1 of an empty selection or a row left over from a longer
    // table, and returns null for it. Callers therefore test the result instead of the index.
    if (!m_table || row < 0 || row >= m_table->columns().size())
        return nullptr;
    return m_table->columns().at(row);
}

bool SQLiteTableColumnDesignerViewController::tableIsEditable() const
{
    // Does not look at the document's type; shouldEditTableColumn() also refuses an MDB document,
    // before a cell editor opens.
    return m_table && m_table->canBeModified() && !m_table->isView();
}

QWidget* SQLiteTableColumnDesignerViewController::sheetWindow() const
{
    return m_document ? m_document->windowForSheet() : window();
}

void SQLiteTableColumnDesignerViewController::toggleUIButtons()
{
    MorrowSegmentedControl* control = m_columnButtonsSegmentedControl;
    // The selection signal is connected before the buttons are made, so a call may arrive while
    // there are none yet.
    if (!control)
        return;
    if (m_document)
        control->setVisible(!m_document->isMDB());
    // Everything is switched off first, so the early return below leaves no segment enabled for a
    // missing or unmodifiable table.
    for (int i = 0; i < control->segmentCount(); ++i)
        control->setEnabled(false, i);
    if (!m_table || !m_table->canBeModified())
        return;
    const bool isView = m_table->isView();
    const int row = m_columnTableView->selectedRow();
    const bool rowSelected = row >= 0 && !isView;
    control->setEnabled(!isView, AddSegment);
    control->setEnabled(rowSelected, RemoveSegment);
    control->setEnabled(rowSelected && row > 0, MoveUpSegment);
    // With three columns, row 0 can only move down, row 2 can only move up and row 1 can do both.
    // With no selection, rowSelected is false and only the add button stays on.
    control->setEnabled(rowSelected && row < numberOfRows() - 1, MoveDownSegment);
}

void SQLiteTableColumnDesignerViewController::reloadData()
{
    toggleUIButtons();
    m_columnTableView->gridModel()->reload();
    // Repeated because the reload may change the row count and the selection, and both decide
    // which buttons are enabled.
    toggleUIButtons();
    if (m_document && m_document->isMDB())
        return;
    // A view keeps only the name, type and length columns.
    const bool hide = m_table && m_table->isView();
    // Runs in both directions: going from a view back to a table shows the four columns again.
    for (const QString& id : {kAllowNull, kDefault, kPrimary, kAutoIncrement})
        m_columnTableView->setColumnHidden(m_columnTableView->gridModel()->columnOf(id), hide);
}

void SQLiteTableColumnDesignerViewController::restoredFromVersions()
{
    // Lets go of the table, which may describe a schema that no longer applies. The grid then has
    // no rows and all buttons are off until a table is set again.
    m_table.reset();
    m_columnTableView->gridModel()->reload();
    toggleUIButtons();
}

int SQLiteTableColumnDesignerViewController::numberOfRows() const
{
    return m_table ? int(m_table->columns().size()) : 0;
}

// Turns the stored SQL text of a default into what the cell shows. Stored 'abc' appears as abc,
// while quotes inside stay doubled, so 'it''s' appears as it''s. The stored value itself is not
// changed.
QString SQLiteTableColumnDesignerViewController::displayDefault(const SQLiteTableColumn& column)
{
    const QString& value = column.defaultValue();
    // Only a column that can hold NULL shows the placeholder for a missing default; another column
    // without a default shows an empty cell.
    if (column.canHoldNull() && value.isNull())
        return QBTableResources::nullAttributedString().string();
    // Must come before the stripping below, otherwise an empty-string default would look like no
    // default at all.
    if (value == QStringLiteral("\"\"") || value == QStringLiteral("''"))
        return value;
    // The size test keeps a single quote character, which both starts and ends with a quote, from
    // being cut as if it were a pair.
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

QVariant SQLiteTableColumnDesignerViewController::objectValue(int row, const QString& identifier, int role) const
{
    const std::shared_ptr<SQLiteTableColumn> column = columnAtRow(row);
    // The grid may still ask for a row that the table no longer has, so it gets a blank text
    // instead of an error.
    if (!column)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::ForegroundRole) {
        // Gives a missing default the colour of the shared NULL placeholder, so it can be told
        // from a default that is the text NULL.
        if (identifier == kDefault && column->allowsNulls() && column->defaultValue().isNull()) {
            const QTextCharFormat format = QBTableResources::nullAttributedString().attributesAtIndex(0);
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                return format.foreground();
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole && identifier == kDataTypeLength)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (identifier == kField)
        return column->name();
    if (identifier == kDataType)
        return column->dataType();
    if (identifier == kDataTypeLength)
        return column->dataTypeLength();
    if (identifier == kAllowNull)
        return column->canHoldNull();
    // The editor starts from the stored text with its quotes, while the cell shows the stripped
    // form. Closing the editor without a change therefore returns the stored text, which
    // setObjectValue() recognises as equal.
    if (identifier == kDefault)
        return role == Qt::EditRole ? column->defaultValue() : displayDefault(*column);
    if (identifier == kPrimary)
        return column->isPrimaryKey();
    if (identifier == kAutoIncrement)
        return column->autoIncrement();
    QBLog(QStringLiteral("Want row for column id: %1").arg(identifier));
    return QString();
}

bool SQLiteTableColumnDesignerViewController::shouldEditTableColumn(int, const QString&) const
{
    // The answer is the same for every cell, since it depends only on the table and the document.
    // Limits on single cells belong to isCellEnabled().
    return m_table && m_table->canBeModified() && !(m_document && m_document->isMDB()) && !m_table->isView();
}

bool SQLiteTableColumnDesignerViewController::isCellEnabled(int row, const QString& identifier) const
{
    const std::shared_ptr<SQLiteTableColumn> column = columnAtRow(row);
    if (!column)
        return true;
    const bool control = identifier == kAllowNull || identifier == kPrimary || identifier == kAutoIncrement
                         || identifier == kDataType;
    // In a table that cannot be modified, the check boxes and the type list are disabled. The text
    // cells stay enabled, and shouldEditTableColumn() is what keeps them from being edited.
    if (!m_table->canBeModified())
        return !control;
    // SQLite allows AUTOINCREMENT only on a primary key of a table that has a rowid.
    if (identifier == kAutoIncrement)
        return column->isPrimaryKey() && !m_table->withoutRowId();
    // The rowid alias holds no NULL whatever it declares: nothing to allow.
    if (identifier == kAllowNull)
        return !(column->isPrimaryKey() && m_table->withoutRowId()) && column->allowsNulls() == column->canHoldNull();
    return true;
}

void SQLiteTableColumnDesignerViewController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    const std::shared_ptr<SQLiteTableColumn> column = columnAtRow(row);
    // Checked again at commit time, since the table may have changed after the editor was opened.
    if (!column || !tableIsEditable())
        return;
    if (identifier == kAllowNull) {
        toggleColumnAllowNull(column, value.toBool());
    } else if (identifier == kField) {
        renameColumn(column, value.toString());
    } else if (identifier == kDefault) {
        const QString text = value.toString();
        // Comes first so that leaving the cell without a change does not rebuild the table.
        if (isStringEqual(text, column->defaultValue()))
            return;
        // Typing NULL in any case removes the default, and does nothing if there is none. To store
        // the word as text it has to be typed with its quotes, 'NULL', which does not match here.
        if (text.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0) {
            if (!column->defaultValue().isNull())
                updateColumnDefault(column, QString());
            return;
        }
        updateColumnDefault(column, text);
    } else if (identifier == kPrimary) {
        toggleColumnPrimaryKey(column, value.toBool());
        // Redraws from the live table, whose flag changes only in the success block. The check box
        // thus shows the stored state until the update has gone through, and keeps it if the
        // update is refused.
        m_columnTableView->gridModel()->reload();
    } else if (identifier == kDataType) {
        updateColumnType(column, value.toString());
    } else if (identifier == kDataTypeLength) {
        const QString text = value.toString();
        // The number is only a test; the typed text is what gets stored. "10,2" starts with 10 and
        // is kept whole, while "0", "abc" and an empty cell become a null string, which clears the
        // length.
        const QString length = leadingInteger(text) == 0 ? QString() : text;
        if (isStringEqual(length, column->dataTypeLength()))
            return;
        updateColumnLength(column, length);
    } else if (identifier == kAutoIncrement) {
        // Three cases: the sole primary key is toggled, one of several keys gets an explanation,
        // and a column that is no key gets another. Neither alert changes the table.
        if (column->isPrimaryKey() && m_table->primaryKeys().size() < 2) {
            toggleColumnAutoIncrement(column, value.toBool());
        } else if (column->isPrimaryKey()) {
            SQLiteSchemaChange::showErrorAlert(
                sheetWindow(), ruleError(QStringLiteral("MorrowLite"),
                                         QStringLiteral("Auto Increment can only be set only if there is a single primary key.")));
        } else {
            SQLiteSchemaChange::showErrorAlert(
                sheetWindow(),
                ruleError(QStringLiteral("MorrowLite"),
                          QStringLiteral("In order to set Auto Increment, the column must first be a primary key.")));
        }
    } else {
        QBLog(QStringLiteral("Unknown column: %1").arg(identifier));
    }
}

void SQLiteTableColumnDesignerViewController::onColumnSegment(int segment)
{
    // A click is checked again here rather than trusting the state the buttons were last given.
    if (!m_table || !m_table->canBeModified())
        return;
    switch (segment) {
    case AddSegment:
        onAddColumn();
        break;
    case RemoveSegment:
        onDeleteColumn();
        break;
    case MoveUpSegment:
        onMoveColumnUp();
        break;
    case MoveDownSegment:
        onMoveColumnDown();
        break;
    default:
        break;
    }
}

void SQLiteTableColumnDesignerViewController::onDeleteColumn()
{
    const int row = m_columnTableView->selectedRow();
    const std::shared_ptr<SQLiteTableColumn> column = columnAtRow(row);
    if (!column)
        return;
    // An SQLite table must have at least one column, so this is refused before the question is
    // asked.
    if (m_table->columns().size() == 1) {
        SQLiteSchemaChange::showErrorAlert(
            sheetWindow(),
            ruleError(QStringLiteral("SQLite"), QStringLiteral("You cannot remove the last column from an SQLite table.")));
        return;
    }
    QBAlert alert;
    alert.messageText = QStringLiteral("Do you really want to drop the column '%1'?").arg(column->name());
    alert.informativeText = QStringLiteral("Once a column has been dropped, it cannot be recovered.");
    alert.buttons = QStringList{QStringLiteral("Drop"), QStringLiteral("Cancel")};
    // Index 1 is "Cancel", the second entry of the list above; the callback looks for the first
    // one, "Drop".
    alert.cancelButton = 1;
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    // Only the row number is carried across the alert, and deleteColumnAtIndex() checks it again
    // against the table of that moment.
    QBDialogProvider::shared().beginAlert(window(), alert, [self, row](int response) {
        if (self && response == QBAlertFirstButtonReturn)
            self->deleteColumnAtIndex(row);
    });
}

void SQLiteTableColumnDesignerViewController::deleteColumnAtIndex(int row)
{
    if (!columnAtRow(row))
        return;
    // The success block uses self without a test because update() runs it only while the owner,
    // this controller, exists. The other edits below rely on the same rule.
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    SQLiteSchemaChange::apply(
        m_document, m_table, QStringLiteral("Removing column"), this,
        [row](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { copy->removeColumnAtIndex(row); },
        [self] {
            // The column leaves the grid with the table read after the change.
            self->m_columnTableView->deselectAll();
            self->m_columnTableView->gridModel()->reload();
        });
}

// The target is the column's final index: moving 0 to 2 in A, B, C gives B, C, A. One lambda does
// the move on the copy and, after success, on the live table, so both end in the same order.
void SQLiteTableColumnDesignerViewController::moveColumn(int from, int to, bool selectTarget)
{
    const auto move = [from, to](const std::shared_ptr<SQLiteTable>& table) {
        SQLiteTable::Columns columns = table->columns();
        // Tested inside the lambda because it runs twice, the second time after the update, when
        // the live table may have another number of columns.
        if (from < 0 || from >= columns.size() || to < 0 || to >= columns.size())
            return;
        columns.move(from, to);
        table->setColumns(columns);
    };
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    // Holds the table the move began with. If another table is shown by the time the update ends,
    // the change still reaches the right one.
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(
        m_document, m_table, QStringLiteral("Moving column"), this,
        [move](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { move(copy); },
        [self, move, table, to, selectTarget] {
            move(table);
            self->m_columnTableView->gridModel()->reload();
            // Selecting the target row keeps the moved column selected, so the up and down buttons
            // can be pressed repeatedly.
            if (selectTarget)
                self->m_columnTableView->selectRow(to);
        });
}

void SQLiteTableColumnDesignerViewController::onMoveColumnUp()
{
    // The row is read before the selection is cleared, since it could not be recovered afterwards.
    const int row = m_columnTableView->selectedRow();
    m_columnTableView->deselectAll();
    if (row <= 0 || row >= numberOfRows())
        return;
    moveColumn(row, row - 1, true);
}

void SQLiteTableColumnDesignerViewController::onMoveColumnDown()
{
    const int row = m_columnTableView->selectedRow();
    m_columnTableView->deselectAll();
    // Refuses both an empty selection and the last row, which has no place below it.
    if (row < 0 || row >= numberOfRows() - 1)
        return;
    moveColumn(row, row + 1, true);
}

void SQLiteTableColumnDesignerViewController::acceptDrop(int sourceRow, int targetRow)
{
    const int count = numberOfRows();
    if (sourceRow < 0 || sourceRow >= count || !tableIsEditable())
        return;
    // The target is a gap counted while the source row is still in place. Moving down closes the
    // gap left behind, so the index drops by one: with four rows, dragging row 0 to gap 2 gives
    // final index 1.
    int target = targetRow;
    if (target < count && target > sourceRow)
        --target;
    // A drop below the last row arrives as count or more and was not reduced above; with four
    // rows, 4 becomes 3, the last index.
    if (target >= count)
        target = count - 1;
    // Dropping a row into the gap just above or just below itself changes nothing, so the table is
    // not rebuilt. A negative target is refused too.
    if (target == sourceRow || target < 0)
        return;
    moveColumn(sourceRow, target, true);
}

void SQLiteTableColumnDesignerViewController::renameColumn(const std::shared_ptr<SQLiteTableColumn>& column,
                                                           const QString& newName)
{
    // An invalid name stops here, before a copy is made, and the live column keeps its old name.
    if (!SQLiteTableManager::isColumnNameValid(newName)) {
        QBAlert alert;
        alert.messageText = QStringLiteral("Please choose a valid column name.");
        alert.informativeText = QStringLiteral("The name '%1' is invalid for a column.").arg(newName);
        alert.buttons = QStringList{QStringLiteral("OK")};
        QBDialogProvider::shared().beginAlert(window(), alert, [](int) {});
        return;
    }
    // Taken as a value before anything is renamed, because the success block renames the live
    // column and still needs the old name to find it.
    const QString oldName = column->name();
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(
        m_document, m_table, QStringLiteral("Renaming column"), this,
        [oldName, newName](const std::shared_ptr<SQLiteTable>& copy, QVariantMap* mappedColumns) {
            // The copy knows only the new name afterwards, so the pair of old and new name is
            // handed to the update through the map. This is the one edit in this class that fills
            // it.
            if (mappedColumns)
                mappedColumns->insert(oldName, newName);
            copy->renameColumn(oldName, newName);
        },
        [self, table, oldName, newName] {
            table->renameColumn(oldName, newName);
            self->m_columnTableView->gridModel()->reload();
        });
}

namespace {

// Every column of the table whose name is exactly the given one.
void forNamedColumns(const std::shared_ptr<SQLiteTable>& table, const QString& name,
                     const std::function<void(SQLiteTableColumn&)>& change)
{
    // Compares case-sensitively and does nothing if no column matches, for instance when the live
    // table has lost the column before the success block runs.
    for (const auto& column : table->columns()) {
        if (column->name() == name)
            change(*column);
    }
}

} // namespace

void SQLiteTableColumnDesignerViewController::updateColumnType(const std::shared_ptr<SQLiteTableColumn>& column,
                                                               const QString& newType)
{
    const QString name = column->name();
    // Finds the column by name in whichever table it is given, so the same lambda serves the copy
    // and the live table.
    const auto change = [name, newType](const std::shared_ptr<SQLiteTable>& table) {
        forNamedColumns(table, name, [&](SQLiteTableColumn& c) { c.setDataType(newType); });
    };
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(m_document, m_table, QStringLiteral("Changing column type"), this,
                              [change](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { change(copy); },
                              [self, change, table] {
                                  change(table);
                                  self->m_columnTableView->gridModel()->reload();
                              });
}

// Stores the length as given; a null string, which setObjectValue() passes for text without a
// usable number, leaves the type without a length.
void SQLiteTableColumnDesignerViewController::updateColumnLength(const std::shared_ptr<SQLiteTableColumn>& column,
                                                                 const QString& newLength)
{
    const QString name = column->name();
    const auto change = [name, newLength](const std::shared_ptr<SQLiteTable>& table) {
        forNamedColumns(table, name, [&](SQLiteTableColumn& c) { c.setDataTypeLength(newLength); });
    };
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(m_document, m_table, QStringLiteral("Updating column data length"), this,
                              [change](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { change(copy); },
                              [self, change, table] {
                                  change(table);
                                  self->m_columnTableView->gridModel()->reload();
                              });
}

// Makes a typed default into SQL for the declared type. For a VARCHAR column abc becomes 'abc',
// it's becomes 'it''s', and 'abc with its last quote missing becomes 'abc'. An empty or null text
// is returned as it is, which keeps null meaning no default.
QString SQLiteTableColumnDesignerViewController::quotedDefault(const QString& newDefault, const QString& declaredType)
{
    if (newDefault.isEmpty())
        return newDefault;
    // Looks for parts of the name, so VARCHAR, NCHAR and MEDIUMTEXT all count as text. Other types
    // return the input untouched, which lets numbers and keywords such as CURRENT_TIMESTAMP
    // through without quotes.
    const bool textType = declaredType.contains(QStringLiteral("char"), Qt::CaseInsensitive)
                          || declaredType.contains(QStringLiteral("clob"), Qt::CaseInsensitive)
                          || declaredType.contains(QStringLiteral("text"), Qt::CaseInsensitive);
    if (!textType)
        return newDefault;
    const bool leading = newDefault.startsWith(u'\'');
    // One quote character must not count as both ends. For the input ' alone, leading is true and
    // trailing false, the rest is empty, and the result is '' , an empty string literal.
    const bool trailing = newDefault.size() > (leading ? 1 : 0) && newDefault.endsWith(u'\'');
    if (leading && trailing)
        return newDefault;
    // The missing quote is added; a lone quote inside is doubled, so the text
    // stays one string literal and cannot end the DEFAULT clause early.
    QString inner = newDefault;
    if (leading)
        inner.remove(0, 1);
    if (trailing)
        inner.chop(1);
    return QStringLiteral("'%1'").arg(doubleLoneQuotes(inner));
}

void SQLiteTableColumnDesignerViewController::updateColumnDefault(const std::shared_ptr<SQLiteTableColumn>& column,
                                                                  const QString& newDefault)
{
    const QString name = column->name();
    // Quoted once, outside the lambda, so the copy and the live table receive the same text. The
    // type is the one the column has now; a later change of type does not quote the default again.
    const QString stored = quotedDefault(newDefault, column->dataType());
    const auto change = [name, stored](const std::shared_ptr<SQLiteTable>& table) {
        forNamedColumns(table, name, [&](SQLiteTableColumn& c) { c.setDefaultValue(stored); });
    };
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(m_document, m_table, QStringLiteral("Updating default"), this,
                              [change](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { change(copy); },
                              [self, change, table] {
                                  change(table);
                                  self->m_columnTableView->gridModel()->reload();
                              });
}

// Allowing NULL is applied at once, while forbidding it first needs proof that the column holds
// none. Both ways end in the same run lambda, directly or after a count on a background queue, so
// the call may return before anything has changed.
void SQLiteTableColumnDesignerViewController::toggleColumnAllowNull(const std::shared_ptr<SQLiteTableColumn>& column,
                                                                    bool allowNull)
{
    const QString name = column->name();
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    // Holds the table and column of the moment of the click, so a change of table during the count
    // does not redirect the edit.
    const auto run = [self, table, column, name, allowNull] {
        if (!self)
            return;
        SQLiteSchemaChange::apply(
            self->m_document, table, QStringLiteral("Toggling allow-nulls"), self.data(),
            [name, allowNull](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) {
                forNamedColumns(copy, name, [&](SQLiteTableColumn& c) { c.setAllowsNulls(allowNull); });
            },
            [self, column, allowNull] {
                // Sets the flag on the column object that was clicked, without a search by name,
                // and only after the update has succeeded.
                column->setAllowsNulls(allowNull);
                self->m_columnTableView->gridModel()->reload();
                if (self->m_delegate)
                    self->m_delegate->tableStructureUpdated();
            });
    };
    // Rows cannot violate a rule that is being lifted, so no count is needed. Without a document
    // there is no connection to count with, and apply() then returns without a change.
    if (allowNull || !m_document) {
        run();
        return;
    }
    // The NULL count may scan the whole table: it runs off the main thread.
    const auto dbc = m_document->dbcSQLite();
    // The background block gets its own copy of the column, because the main thread may change the
    // live one while the count runs.
    const std::shared_ptr<SQLiteTableColumn> probe = column->copy();
    QPointer<QObject> context(this);
    QBDispatch::globalQueue()->async([context, self, probe, dbc, run, name] {
        const bool hasNulls = SQLiteTableManager::doesTableColumnContainNulls(probe, dbc);
        // The result goes back to the main thread, because both the update and the alert have to
        // start there.
        fc_executeOnMainThread(context, [self, hasNulls, run, name] {
            if (!hasNulls) {
                run();
                return;
            }
            QBAlert alert;
            alert.messageText =
                QStringLiteral("You must remove all nulls from the column before removing the 'Allow Null' option.");
            alert.informativeText = QStringLiteral("The column '%1' currently contains nulls.").arg(name);
            alert.buttons = QStringList{QStringLiteral("OK")};
            QBDialogProvider::shared().beginAlert(self->window(), alert, [](int) {});
            // The check box goes back to what the table says.
            self->m_columnTableView->gridModel()->reload();
        });
    });
}

// Sets the flag and then rebuilds the table's key list from the flags, so the two always agree.
// The list follows column order, not the order of clicking: with columns a, b, c and key c,
// turning on a gives a, c.
void SQLiteTableColumnDesignerViewController::toggleColumnPrimaryKey(const std::shared_ptr<SQLiteTableColumn>& column,
                                                                     bool isPrimaryKey)
{
    const QString name = column->name();
    const auto change = [name, isPrimaryKey](const std::shared_ptr<SQLiteTable>& table) {
        forNamedColumns(table, name, [&](SQLiteTableColumn& c) { c.setIsPrimaryKey(isPrimaryKey); });
        SQLiteTable::Columns keys;
        for (const auto& c : table->columns()) {
            // A column that is no key cannot auto-increment, so removing it from the key also
            // clears that flag.
            if (!c->isPrimaryKey())
                c->setAutoIncrement(false);
            else
                keys.append(c);
        }
        // Needed because the auto-increment check in setObjectValue() counts primaryKeys() and
        // does not look at the single flags.
        table->setPrimaryKeys(keys);
    };
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(m_document, m_table, QStringLiteral("Toggling primary key"), this,
                              [change](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { change(copy); },
                              [self, change, table] {
                                  change(table);
                                  self->m_columnTableView->gridModel()->reload();
                              });
}

// Makes no check of its own; setObjectValue() has already made sure that the column is the only
// primary key.
void SQLiteTableColumnDesignerViewController::toggleColumnAutoIncrement(const std::shared_ptr<SQLiteTableColumn>& column,
                                                                        bool autoIncrement)
{
    const QString name = column->name();
    const auto change = [name, autoIncrement](const std::shared_ptr<SQLiteTable>& table) {
        forNamedColumns(table, name, [&](SQLiteTableColumn& c) { c.setAutoIncrement(autoIncrement); });
    };
    QPointer<SQLiteTableColumnDesignerViewController> self(this);
    const std::shared_ptr<SQLiteTable> table = m_table;
    SQLiteSchemaChange::apply(m_document, m_table, QStringLiteral("Toggling auto-increment"), this,
                              [change](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { change(copy); },
                              [self, change, table] {
                                  change(table);
                                  self->m_columnTableView->gridModel()->reload();
                              });
}

double SQLiteTableColumnDesignerViewController::constrainMinCoordinate(double proposedMinimum, int dividerIndex)
{
    // The second divider gets a fixed minimum, whatever is proposed. For others 100 is a lower
    // bound: a proposed 40 becomes 100 and 250 stays.
    if (dividerIndex == 1)
        return 100;
    return std::max(proposedMinimum, 100.0);
}

double SQLiteTableColumnDesignerViewController::constrainMaxCoordinate(double proposedMaximum, int dividerIndex) const
{
    // Keeps at least 100 below the first divider: with a height of 500, a proposed 450 becomes 400
    // and 300 stays. Other dividers are not limited.
    if (dividerIndex == 0)
        return std::min(proposedMaximum, double(height()) - 100);
    return proposedMaximum;
}

void SQLiteTableColumnDesignerViewController::onAddColumn()
{
    // The designer takes its table list, connection and parent window from the document, so a
    // table alone is not enough.
    if (!m_table || !m_document)
        return;
    // The window applies the change itself; its end needs nothing here.
    if (m_tableDesginerWindowController)
        m_tableDesginerWindowController->deleteLater();
    // Each call gets a new window, and the one from an earlier call is released above, so no state
    // of a former sheet is carried over.
    auto* designer = new SQLiteTableDesignerWindowController(this);
    m_tableDesginerWindowController = designer;
    const std::shared_ptr<SQLiteTable> copy = m_table->copyTable();
    // The new column is added to the copy only. Cancelling the sheet therefore leaves m_table
    // without it, and the window receives both tables and can compare them.
    copy->addDefaultColumn();
    designer->setAllTables(m_document->tables());
    designer->setTable(copy);
    designer->setOrigionalTable(m_table);
    designer->setSqliteDBC(m_document->dbcSQLite());
    designer->setIsNewColumn(true);
    // Comes last, so the window has its tables, connection and new-column mode before it is shown.
    designer->beginSheetModalForWindow(m_document->windowForSheet(), [](int) {});
}

#include "moc_SQLiteTableColumnDesignerViewController.cpp"
