/*
 * Keeps the column models behind an editable grid and turns cell edits, added columns and removed
 * columns into alter or drop actions for the designer delegate. A worker load fills m_columns;
 * from then on the grid asks for values row by row and row numbers are indexes into that list.
 * Reads go through shown(), which prefers a column's edited copy, while setObjectValue() creates
 * that copy on the first edit of a loaded column. The table path and connection must be set before
 * initialize(), because the load takes its copies of them there.
 */
#include "Designer/SnowflakeTableColumnDesignerViewController.h"

#include "Designer/SnowflakeTableDesignerDelegate.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableAlterColumnAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableDropColumnAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableLogic.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeColumnTypes.h>
#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBRange.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QColor>
#include <QPointer>

namespace {

// These identifiers tie the grid's columns to the branches in objectValue(), setObjectValue() and
// isCellEnabled(). A column added to the grid needs its own branches: without them a read logs it
// as unhandled and an edit is refused.
const QString kSnowflakeGridPrimary = QStringLiteral("Primary");
const QString kSnowflakeGridAutoIncrement = QStringLiteral("AutoIncrement");
const QString kSnowflakeGridField = QStringLiteral("Field");
const QString kSnowflakeGridType = QStringLiteral("Type");
const QString kSnowflakeGridDefault = QStringLiteral("Default");
const QString kSnowflakeGridNullable = QStringLiteral("Nullable");

// Identifiers match whatever their case, so "type" and "Type" name the same grid column.
bool isSnowflakeGridColumn(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A default to show as text: present and not the null marker.
bool isSnowflakeDefaultText(const QVariant& value)
{
    return value.isValid() && !value.isNull() && !isQBNull(value);
}

// Snowflake takes AUTOINCREMENT on its fixed-point numbers only.
bool snowflakeTypeTakesAutoIncrement(const QString& type)
{
    static const QStringList numeric{QStringLiteral("NUMBER"),   QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC"),
                                     QStringLiteral("INT"),      QStringLiteral("INTEGER"), QStringLiteral("BIGINT"),
                                     QStringLiteral("SMALLINT"), QStringLiteral("TINYINT"), QStringLiteral("BYTEINT")};
    // Precision and scale are cut off before the lookup: "number (10,0)" becomes "number " and,
    // trimmed, "number", which matches NUMBER because the search ignores case. A type without a
    // parenthesis is looked up whole.
    const QString bare = type.section(u'(', 0, 0).trimmed();
    return QBArray::indexOfCaseInsensitiveString(numeric, bare) != QBNotFound;
}

} // namespace

SnowflakeTableColumnDesignerViewController::SnowflakeTableColumnDesignerViewController(QWidget* parent)
    : MorrowDesignerColumnPage(parent)
{
}

SnowflakeTableColumnDesignerViewController::~SnowflakeTableColumnDesignerViewController() = default;

void SnowflakeTableColumnDesignerViewController::loadView()
{
    auto* model = makeColumnGridModel({
        {kSnowflakeGridPrimary, QStringLiteral("Key"), MorrowDesignerCellKind::Check, 40},
        {kSnowflakeGridAutoIncrement, QStringLiteral("AI"), MorrowDesignerCellKind::Check, 40},
        {kSnowflakeGridField, QStringLiteral("Field"), MorrowDesignerCellKind::Text, 220},
        {kSnowflakeGridType, QStringLiteral("Type"), MorrowDesignerCellKind::ComboBox, 180},
        {kSnowflakeGridDefault, QStringLiteral("Default"), MorrowDesignerCellKind::Text, 200},
        {kSnowflakeGridNullable, QStringLiteral("Nullable"), MorrowDesignerCellKind::Check, 70},
    });
    // A drop ends in moveRow(), which leaves m_columns alone, so the grid order stays the table
    // order.
    model->setDropFunction([this](int source, int target) { moveRow(source, target); });
    model->setRowDragType(QBApplicationIdentifier + QStringLiteral(".Snowflakecolumndragdrop"));
    // The labels and tooltips follow the Segment values: plus is 0, minus is 1, redraw is 2.
    // onColumnSegmentedControl() tells the buttons apart by that index alone, so reordering them
    // here means changing the enum too.
    installColumnGrid(model, {QStringLiteral("+"), QStringLiteral("−"), QStringLiteral("↻")},
                      {tr("Add column"), tr("Remove column"), tr("Redraw columns")});
    // Delete depends on the selection, so the segments are set again whenever it changes.
    connect(columnTableView(), &MorrowDesignerTableView::selectionDidChange, this, [this] { updateSegments(); });
    connect(columnSegmentedControl(), &MorrowSegmentedControl::segmentClicked, this,
            &SnowflakeTableColumnDesignerViewController::onColumnSegmentedControl);
}

void SnowflakeTableColumnDesignerViewController::initialize()
{
    beginLoading({AddSegment, RefreshSegment});
    using Columns = QList<std::shared_ptr<SnowflakeColumnModel>>;
    // The worker function holds its own copies of the path and connection and touches no member of
    // the page. Members and widgets change only in the second function, which receives the result.
    // Without a connection the result is an empty list, not an error.
    loadOnWorker<Columns>(
        [tablePath = m_tablePath, dbc = m_dbc] {
            // A failed load is reported by the loader and shows what came back.
            return dbc ? SnowflakeAlterTableLogic::loadColumns(tablePath, dbc) : Columns();
        },
        [this](const Columns& columns) {
            QBLog(QStringLiteral("Loaded table %1 with %2 columns.").arg(m_tablePath.join(u'.'), QString::number(columns.size())));
            // The whole list is replaced, so edited copies and new columns that lived in the old
            // one are gone from the grid. The reload has to follow, since the row count and cell
            // values come from this list.
            m_columns = columns;
            columnTableView()->gridModel()->reload();
            columnTableView()->setEnabled(true);
            updateSegments();
        });
}

int SnowflakeTableColumnDesignerViewController::numberOfColumnRows() const
{
    return int(m_columns.size());
}

// Both arguments are ignored: Type is the grid's one combo box column, so the list of type names
// fits any row.
QStringList SnowflakeTableColumnDesignerViewController::cellChoices(int, const QString&) const
{
    return SnowflakeColumnTypes::names();
}

// Add and Refresh wait only for loading to end; Delete also needs a selected row, and a negative
// selectedRow() means there is none. Nothing happens while the segmented control does not exist
// yet.
void SnowflakeTableColumnDesignerViewController::updateSegments()
{
    if (!columnSegmentedControl())
        return;
    columnSegmentedControl()->setEnabled(!m_loading, AddSegment);
    columnSegmentedControl()->setEnabled(!m_loading, RefreshSegment);
    columnSegmentedControl()->setEnabled(!m_loading && columnTableView()->selectedRow() >= 0, DeleteSegment);
}

// Gives the model whose values a row displays: the edited copy if there is one, otherwise the
// model in the list. New columns are edited in place and so come back as they are. A row outside
// the list gives null, which objectValue() and isCellEnabled() test for before reading.
std::shared_ptr<SnowflakeColumnModel> SnowflakeTableColumnDesignerViewController::shown(int row) const
{
    if (row < 0 || row >= m_columns.size())
        return nullptr;
    const auto& base = m_columns.at(row);
    return base->modifiedColumn ? base->modifiedColumn : base;
}

QVariant SnowflakeTableColumnDesignerViewController::objectValue(int row, const QString& identifier, int role) const
{
    const auto column = shown(row);
    if (!column)
        return QVariant();
    // Default is handled ahead of the role filter because defaultCellValue() is given the role and
    // decides on it itself. Moved below the filter, it would be asked for display and edit values
    // only.
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridDefault)) {
        // An auto-increment column does not count as having default text, even if columnDefault
        // still holds a value.
        const bool autoText = column->isAutoIncrement;
        return defaultCellValue(role, autoText, !autoText && isSnowflakeDefaultText(column->columnDefault),
                                column->columnDefault.toString(), column->isNullable);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridPrimary))
        return column->isPrimaryKey;
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridAutoIncrement))
        return column->isAutoIncrement;
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridField))
        return column->columnName;
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridType))
        return column->displayForColumnType();
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridNullable))
        return column->isNullable;
    // An unknown identifier is logged and answered with the row number as text, so the cell shows
    // something recognisable.
    QBLog(QStringLiteral("Unhandled column: %1").arg(identifier));
    return QString::number(row);
}

QString SnowflakeTableColumnDesignerViewController::dispayForColumnDataType(const QString& type)
{
    // Each prefix includes the opening parenthesis, so "datetime(3)" cannot be caught by "date("
    // and the order of the entries does not matter. "TEXT(100)" gives "text", while "varchar(20)"
    // matches no entry and comes back with its size.
    static const QList<QPair<QString, QString>> prefixes{
        {QStringLiteral("datetime("), QStringLiteral("datetime")},
        {QStringLiteral("date("), QStringLiteral("date")},
        {QStringLiteral("datetimeoffset("), QStringLiteral("datetimeoffset")},
        {QStringLiteral("smalldatetime("), QStringLiteral("smalldatetime")},
        {QStringLiteral("ntext("), QStringLiteral("ntext")},
        {QStringLiteral("text("), QStringLiteral("text")},
    };
    for (const auto& [prefix, bare] : prefixes) {
        if (type.size() > bare.size() && type.startsWith(prefix, Qt::CaseInsensitive))
            return bare;
    }
    return type;
}

// Changes one cell by reading the column's current values into locals, replacing the one that the
// identifier names and writing the set back. An action is then recorded for the column. A row
// outside the list changes nothing.
void SnowflakeTableColumnDesignerViewController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    // The grid model is asked only for the column's title in the log line. Without a view, or for
    // an identifier the grid does not know, the index is -1 and the identifier itself is logged.
    const int column = columnTableView() ? columnTableView()->gridModel()->columnOf(identifier) : -1;
    const QString title = column >= 0 ? columnTableView()->gridModel()->gridColumns().at(column).title : identifier;
    QBLog(QStringLiteral("SnowflakeTableColumnDesignerVeiewController Want to setObjectValue: %1 to be: %2 (row %3).")
              .arg(title, value.toString())
              .arg(row));
    if (row < 0 || row >= m_columns.size())
        return;
    const auto& base = m_columns.at(row);
    // A new column is edited in place; a loaded one through its copy.
    std::shared_ptr<SnowflakeColumnModel> edited = base;
    if (!base->isNewColumn) {
        // The copy is made once and reused, so a rename followed by a change of default adds up on
        // the same copy. The model in the list keeps its loaded values throughout.
        if (!base->modifiedColumn)
            base->modifiedColumn = std::make_shared<SnowflakeColumnModel>(*base);
        edited = base->modifiedColumn;
    }
    QString type = edited->columnType;
    QString name = edited->columnName;
    QVariant defaultValue = edited->columnDefault;
    bool nullable = edited->isNullable;
    bool primary = edited->isPrimaryKey;
    bool autoIncrement = edited->isAutoIncrement;
    // Remembers that an edit of Key also changed the Nullable cell, which then needs a redraw of
    // its own.
    bool nullableTurnedOff = false;
    const bool typeCell = isSnowflakeGridColumn(identifier, kSnowflakeGridType);
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridPrimary)) {
        primary = value.toBool();
        // A primary key cannot hold nulls, so checking Key on a nullable column clears Nullable in
        // the same edit. Unchecking Key does not bring Nullable back.
        if (primary && nullable) {
            nullable = false;
            nullableTurnedOff = true;
        }
    } else if (isSnowflakeGridColumn(identifier, kSnowflakeGridAutoIncrement)) {
        autoIncrement = value.toBool();
    } else if (isSnowflakeGridColumn(identifier, kSnowflakeGridField)) {
        name = value.toString();
    } else if (typeCell) {
        type = value.toString();
    } else if (isSnowflakeGridColumn(identifier, kSnowflakeGridDefault)) {
        // A typed NULL stays text; the marker is never typed.
        defaultValue = value.toString();
    } else if (isSnowflakeGridColumn(identifier, kSnowflakeGridNullable)) {
        nullable = value.toBool();
    } else {
        // Leaving here skips both the write-back and the action. A copy made above may remain, but
        // it holds the same values as the loaded model.
        QBLog(QStringLiteral("Unable to set column %1 to value %2").arg(identifier, value.toString()));
        return;
    }
    type = dispayForColumnDataType(type);
    edited->isNullable = nullable;
    edited->columnName = name;
    if (typeCell)
        edited->updateColumnType(type);
    else
        edited->columnType = type;
    edited->columnDefault = defaultValue;
    edited->isAutoIncrement = autoIncrement;
    edited->isPrimaryKey = primary;
    // The action gets the model from the list, through which the edited copy can be reached. It
    // must come after the fields are written, because the designer window builds its script again
    // as soon as an action arrives.
    recordAction(base, false);
    if (nullableTurnedOff)
        redrawGridCell(row, kSnowflakeGridNullable);
    // objectValue() passes the nullable flag on for the Default cell, so a change of Nullable can
    // alter how that cell is drawn.
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridNullable))
        redrawGridCell(row, kSnowflakeGridDefault);
}

bool SnowflakeTableColumnDesignerViewController::isCellEnabled(int row, const QString& identifier) const
{
    const auto column = shown(row);
    if (!column)
        return true;
    // The box needs a fixed-point type first: DECIMAL(10,0) passes this test, VARCHAR stays
    // disabled whatever its other flags.
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridAutoIncrement)) {
        if (!snowflakeTypeTakesAutoIncrement(column->columnType))
            return false;
        // One auto-increment column per table: only the first such one, when it is a key.
        const auto first = std::find_if(m_columns.cbegin(), m_columns.cend(), [](const auto& model) { return model->isAutoIncrement; });
        if (first != m_columns.cend())
            return shown(int(first - m_columns.cbegin())) == column && column->isPrimaryKey;
        // With no auto-increment column in the list, each key column of a fitting type may become
        // it.
        return column->isPrimaryKey;
    }
    // Keeps the box from undoing what setObjectValue() did when Key was checked, and locks it for
    // auto-increment columns as well.
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridNullable))
        return !column->isPrimaryKey && !column->isAutoIncrement;
    return true;
}

bool SnowflakeTableColumnDesignerViewController::shouldEditCell(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_columns.size())
        return false;
    if (isSnowflakeGridColumn(identifier, kSnowflakeGridDefault))
        return !m_columns.at(row)->isAutoIncrement;
    return true;
}

// Without a delegate the edit stays in the models and no action is made. New columns take the
// alter branch too; their isNewColumn flag is what marks them.
void SnowflakeTableColumnDesignerViewController::recordAction(const std::shared_ptr<SnowflakeColumnModel>& column, bool drop)
{
    if (!m_designerDelegate)
        return;
    if (drop)
        m_designerDelegate->addAction(std::make_shared<SnowflakeAlterTableDropColumnAction>(m_tablePath, column, m_dbc));
    else
        m_designerDelegate->addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(m_tablePath, column, m_dbc));
}

// Refresh draws the grid again from m_columns. It does not ask the server, so pending edits
// survive it.
void SnowflakeTableColumnDesignerViewController::onColumnSegmentedControl(int segment)
{
    if (segment == AddSegment)
        addNewColumn();
    else if (segment == DeleteSegment)
        handleDeleteColumn();
    else if (segment == RefreshSegment)
        columnTableView()->gridModel()->reload();
}

void SnowflakeTableColumnDesignerViewController::addNewColumn()
{
    // The table view is used further down, and this method can be called before the page has been
    // shown.
    loadViewIfNeeded();
    QStringList names;
    for (int row = 0; row < m_columns.size(); ++row)
        names.append(shown(row)->columnName);
    // Finds the lowest free number, comparing without case and against the names as currently
    // edited. With "NewColumn1" and "newcolumn2" in the grid the new column becomes "NewColumn3".
    int number = 1;
    while (QBArray::indexOfCaseInsensitiveString(names, QStringLiteral("NewColumn%1").arg(number)) != QBNotFound)
        ++number;
    auto column = std::make_shared<SnowflakeColumnModel>();
    column->isNewColumn = true;
    column->columnName = QStringLiteral("NewColumn%1").arg(number);
    column->columnType = QStringLiteral("int");
    // The model joins the list before the reload, since the row can be selected only once the grid
    // knows it. It also precedes recordAction(), because the designer window reads the column list
    // when it handles the action.
    m_columns.append(column);
    columnTableView()->gridModel()->reload();
    columnTableView()->selectRow(int(m_columns.size()) - 1);
    columnTableView()->scrollToBottom();
    columnTableView()->setFocus();
    recordAction(column, false);
    updateSegments();
}

void SnowflakeTableColumnDesignerViewController::handleDeleteColumn()
{
    const int row = columnTableView()->selectedRow();
    if (row < 0 || row >= m_columns.size())
        return;
    // A table keeps at least one column, so the removal stops here with an alert and no action is
    // recorded.
    if (m_columns.size() == 1) {
        QBAlertBlocks::showSheetModalForWindow(window(), QStringLiteral("Unable to remove column"),
                                               QStringLiteral("The last column cannot be removed from a table. Please remove the table instead."),
                                               QBAlert::Style::Warning, QString(), {QStringLiteral("OK")}, {}, {});
        return;
    }
    // The action is made while the row still holds the model. After removeAt() the same index
    // would name the next column, or nothing if this was the last row.
    recordAction(m_columns.at(row), true);
    m_columns.removeAt(row);
    columnTableView()->gridModel()->reload();
    updateSegments();
}

void SnowflakeTableColumnDesignerViewController::moveRow(int source, int target)
{
    QBLog(QStringLiteral("Dragging from row %1 to %2").arg(source).arg(target));
    // The target is the row above which the drop lands, so for row 2 both 2 and 3 leave it in
    // place. Dropping the last row past the end does the same. Such drops end silently; only a
    // real move reaches the alert.
    if (source < 0 || source >= m_columns.size() || target == source || target == source + 1
        || (target >= m_columns.size() && source == m_columns.size() - 1))
        return;
    // Snowflake has no statement that moves a column: nothing is sent.
    QBAlertBlocks::showSheetModalForWindow(window(), QStringLiteral("Unable to move column"),
                                           QStringLiteral("Snowflake cannot change the position of a column in a table."),
                                           QBAlert::Style::Warning, QString(), {QStringLiteral("OK")}, {}, {});
}

#include "moc_SnowflakeTableColumnDesignerViewController.cpp"
