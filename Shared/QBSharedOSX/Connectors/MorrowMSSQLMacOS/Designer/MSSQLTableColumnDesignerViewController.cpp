/*
 * Shows one SQL Server table's columns as an editable grid and turns the user's edits into actions
 * for the designer delegate. initialize() fills m_columns on a worker, and the grid then reads
 * each row through shown() and objectValue(). An edit is written to the model that editCopy()
 * returns, while the recorded action carries the row's own entry in m_columns. Identity is edited
 * in a popover, and a reorder changes only the list. Until the load has succeeded, the add and
 * remove segments stay unavailable.
 */
#include "Designer/MSSQLTableColumnDesignerViewController.h"

#include "Designer/MSSQLTableDesignerDelegate.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/SQLTableColumn.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAlterColumnAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableDropColumnAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLColumnTypes.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerLoaders.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerImages.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QApplication>
#include <QLabel>

namespace {

// Identifiers that tie the grid columns built in loadView() to the branches further down. The
// visible heading is given separately: "Primary" is headed "Key".
const QString kMSSQLGridPrimary = QStringLiteral("Primary");
const QString kMSSQLGridField = QStringLiteral("Field");
const QString kMSSQLGridType = QStringLiteral("Type");
const QString kMSSQLGridDefault = QStringLiteral("Default");
const QString kMSSQLGridNullable = QStringLiteral("Nullable");
const QString kMSSQLGridIdentity = QStringLiteral("Identity");

// Ignores case. addNewColumn() uses it for column names too, so an existing NEWCOLUMN1 takes the
// name newColumn1.
bool isMSSQLGridColumn(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

MSSQLTableColumnDesignerViewController::MSSQLTableColumnDesignerViewController(QWidget* parent)
    : MorrowDesignerColumnPage(parent)
{
}

MSSQLTableColumnDesignerViewController::~MSSQLTableColumnDesignerViewController() = default;

void MSSQLTableColumnDesignerViewController::loadView()
{
    const QList<MorrowDesignerGridColumn> gridColumns{
        {kMSSQLGridPrimary, QStringLiteral("Key"), MorrowDesignerCellKind::Check, 40},
        {kMSSQLGridField, QStringLiteral("Field"), MorrowDesignerCellKind::Text, 200},
        {kMSSQLGridType, QStringLiteral("Type"), MorrowDesignerCellKind::ComboBox, 180},
        {kMSSQLGridDefault, QStringLiteral("Default"), MorrowDesignerCellKind::Text, 200},
        {kMSSQLGridNullable, QStringLiteral("Nullable"), MorrowDesignerCellKind::Check, 70},
        {kMSSQLGridIdentity, QStringLiteral("Identity"), MorrowDesignerCellKind::IconText, 200},
    };
    auto* model = makeColumnGridModel(gridColumns);
    // Draws the icon only on rows whose column can be an identity; the empty QIcon leaves the
    // other cells without one.
    model->setIconFunction([this](int row, const QString& identifier) -> QIcon {
        if (identifier == kMSSQLGridIdentity && offersIdentity(row))
            return MorrowDesignerImages::imageNamed(QStringLiteral("SQLServerIdentityCell"));
        return QIcon();
    });
    model->setIconClickFunction([this](int row, const QString& identifier) {
        if (identifier == kMSSQLGridIdentity)
            onEditIdentity(row, gridColumnOf(kMSSQLGridIdentity));
    });
    model->setDropFunction([this](int source, int target) { moveRow(source, target); });
    model->setRowDragType(QBApplicationIdentifier + QStringLiteral(".MSSQLcolumndragdrop"));
    installColumnGrid(model, {QStringLiteral("+"), QStringLiteral("−")}, {tr("Add column"), tr("Remove column")});
    // Whether a row can be removed depends on the selection, so the segments are worked out again
    // each time it changes.
    connect(m_columnTableView, &MorrowDesignerTableView::selectionDidChange, this, [this] { updateSegments(); });
    installAddAndRemove([this] { addNewColumn(); }, [this] { handleDeleteColumn(); },
                        [this] { return !m_loading && !m_loadFailed; });
}

void MSSQLTableColumnDesignerViewController::initialize()
{
    beginLoading({0, 1});
    // Asked before the worker starts, so that the worker never touches the delegate.
    const bool isNew = m_designerDelegate && m_designerDelegate->isNewTable();
    struct Loaded {
        QList<std::shared_ptr<MSSQLColumnModel>> columns;
        QBError error;
    };
    // The first function runs on the worker and captures copies of the path and connection, not
    // this object. Members and widgets are touched only in the second one, which receives the
    // result.
    loadOnWorker<Loaded>(
        [tablePath = m_tablePath, dbc = m_dbc, isNew] {
            Loaded loaded;
            if (isNew) {
                // A new table asks the server nothing: it starts with a single int column, marked
                // as new.
                auto column = std::make_shared<MSSQLColumnModel>();
                column->isNewColumn = true;
                column->setColumnName(QStringLiteral("newColumn1"));
                column->setColumnType(QStringLiteral("int"));
                loaded.columns.append(column);
            } else {
                loaded.columns = MSSQLDesignerLoaders::loadColumns(tablePath, dbc, &loaded.error);
            }
            return loaded;
        },
        [this](const Loaded& loaded) {
            QBLog(QStringLiteral("Loaded table %1 with %2 columns.").arg(m_tablePath.join(u'.'), QString::number(loaded.columns.size())));
            // Stored before the reload below, because the grid counts and reads its rows from
            // m_columns.
            m_columns = loaded.columns;
            m_loadFailed = !loaded.error.isNull();
            m_columnTableView->gridModel()->reload();
            if (m_loadFailed) {
                // The error stays in view; nothing may be edited or saved.
                m_titleTextField->setText(loaded.error.localizedDescription());
            } else {
                m_columnTableView->setEnabled(true);
                updateSegments();
            }
        });
}

int MSSQLTableColumnDesignerViewController::numberOfColumnRows() const
{
    return int(m_columns.size());
}

// The same type names for every row; the Type column is the only combo box in the grid.
QStringList MSSQLTableColumnDesignerViewController::cellChoices(int, const QString&) const
{
    return MSSQLColumnTypes::names();
}

// Segment 0 adds and segment 1 removes. Adding is possible as soon as the load has succeeded,
// removing only with a row selected. During a load or after a failed one nothing is switched on,
// which keeps an unloaded design from being edited.
void MSSQLTableColumnDesignerViewController::updateSegments()
{
    if (m_loading || m_loadFailed)
        return;
    m_columnSegmentedControl->setEnabled(true, 0);
    m_columnSegmentedControl->setEnabled(m_columnTableView->selectedRow() >= 0, 1);
}

// The model that an edit of this row is written to. setObjectValue() takes null to mean that there
// is nothing to edit.
std::shared_ptr<MSSQLColumnModel> MSSQLTableColumnDesignerViewController::editCopy(int row) const
{
    return editedColumn(m_columns, row);
}

// The model that the cells are drawn from and that the enabled and editable checks look at, so
// pending edits count there too.
std::shared_ptr<MSSQLColumnModel> MSSQLTableColumnDesignerViewController::shown(int row) const
{
    return shownColumn(m_columns, row);
}

// The range check comes first, so a row outside the list answers false instead of being indexed.
bool MSSQLTableColumnDesignerViewController::offersIdentity(int row) const
{
    return row >= 0 && row < m_columns.size() && m_columns.at(row)->canBeIdentity();
}

QVariant MSSQLTableColumnDesignerViewController::objectValue(int row, const QString& identifier, int role) const
{
    const auto column = shown(row);
    if (!column)
        return QVariant();
    // Stands before the role check because defaultCellValue() is handed the role and answers for
    // more than the display and edit roles.
    if (isMSSQLGridColumn(identifier, kMSSQLGridDefault))
        return defaultCellValue(role, column->identity.has_value(), isDefaultValue(column->columnDefault()),
                                column->columnDefault().toString(), column->isNullable());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (isMSSQLGridColumn(identifier, kMSSQLGridPrimary))
        return column->isPrimaryKey();
    if (isMSSQLGridColumn(identifier, kMSSQLGridNullable))
        return column->isNullable();
    if (isMSSQLGridColumn(identifier, kMSSQLGridField))
        return column->columnName();
    if (isMSSQLGridColumn(identifier, kMSSQLGridType))
        return column->displayForColumnType();
    // Seed 100 and increment 5 read IDENTITY(100,5); a column without an identity shows an empty
    // cell.
    if (isMSSQLGridColumn(identifier, kMSSQLGridIdentity))
        return column->identity ? QStringLiteral("IDENTITY(%1,%2)").arg(column->identity->seed).arg(column->identity->increment)
                                : QString();
    QBLog(QStringLiteral("Unhandled column: %1").arg(identifier));
    return QString::number(row);
}

// SQL Server allows no NULL in a primary key or identity column, so the Nullable box is locked for
// both.
bool MSSQLTableColumnDesignerViewController::isCellEnabled(int row, const QString& identifier) const
{
    const auto column = shown(row);
    if (!column)
        return false;
    if (isMSSQLGridColumn(identifier, kMSSQLGridNullable))
        return !column->isPrimaryKey() && !column->identity;
    return true;
}

// An identity column cannot have a default, so its Default cell is closed. The Identity cell is
// never edited in place, since its value comes from the popover. Key, Field and Type are open on
// any existing row.
bool MSSQLTableColumnDesignerViewController::shouldEditCell(int row, const QString& identifier) const
{
    const auto column = shown(row);
    if (!column)
        return false;
    if (isMSSQLGridColumn(identifier, kMSSQLGridDefault))
        return !column->identity;
    if (isMSSQLGridColumn(identifier, kMSSQLGridNullable))
        return isCellEnabled(row, identifier);
    return !isMSSQLGridColumn(identifier, kMSSQLGridIdentity);
}

// For the six listed names, everything from the parenthesis on is dropped and the list's
// lower-case spelling returned: "TEXT(16)" becomes "text". Other input comes back exactly as
// typed, such as "varchar(50)" or a bare "DATETIME".
QString MSSQLTableColumnDesignerViewController::dispayForColumnDataType(const QString& type)
{
    for (const char* name : {"datetime", "date", "datetimeoffset", "smalldatetime", "ntext", "text"}) {
        const QString bare = QLatin1String(name);
        // The parenthesis must follow the name directly. That keeps "date" from matching
        // "datetime(3)", and leaves "datetime2(7)" untouched.
        if (type.size() > bare.size() && type.startsWith(bare + u'(', Qt::CaseInsensitive))
            return bare;
    }
    return type;
}

// Reads the current values from the edit copy, changes the one that was edited together with what
// follows from it, writes them back and records one action. The early returns leave both the model
// and the list of actions as they were.
void MSSQLTableColumnDesignerViewController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    QBLog(QStringLiteral("Want to setObjectValue: %1 to be: %2 (row %3).").arg(identifier, value.toString()).arg(row));
    const auto copy = editCopy(row);
    if (!copy)
        return;
    QString name = copy->columnName();
    QString type = copy->displayForColumnType();
    QVariant defaultValue = copy->columnDefault();
    bool primary = copy->isPrimaryKey();
    bool nullable = copy->isNullable();
    // The type is written back only when its own cell was edited, so renaming a column, for
    // instance, does not send the type through its display text.
    bool typeEdited = false;
    if (isMSSQLGridColumn(identifier, kMSSQLGridPrimary)) {
        primary = value.toBool();
        // A primary key column must be NOT NULL, so ticking Key also clears Nullable.
        if (primary && nullable)
            nullable = false;
    } else if (isMSSQLGridColumn(identifier, kMSSQLGridType)) {
        type = value.toString();
        typeEdited = true;
    } else if (isMSSQLGridColumn(identifier, kMSSQLGridField)) {
        name = value.toString();
    } else if (isMSSQLGridColumn(identifier, kMSSQLGridDefault)) {
        // Identity columns take no default; the edit is dropped before anything is recorded.
        if (copy->identity)
            return;
        defaultValue = value.toString();
    } else if (isMSSQLGridColumn(identifier, kMSSQLGridNullable)) {
        nullable = value.toBool();
        // A default of NULL contradicts NOT NULL, so clearing Nullable removes it. Any other
        // default, such as 0, is kept.
        if (!nullable && (isQBNull(defaultValue) || MorrowDesignerColumnModel::isNullDefault(defaultValue)))
            defaultValue = QVariant();
    } else {
        // Identity lands here as well, because it is changed only through onEditIdentity().
        QBLog(QStringLiteral("Unable to set column %1 to value %2").arg(identifier, value.toString()));
        return;
    }
    copy->setIsPrimaryKey(primary);
    copy->setColumnName(name);
    copy->setIsNullable(nullable);
    copy->setColumnDefault(defaultValue);
    if (typeEdited)
        copy->updateColumnType(dispayForColumnDataType(type));
    // Takes the row's entry in m_columns rather than the copy, and runs after the setters, so
    // whoever is told sees the finished edit.
    recordAlter(m_columns.at(row));
    // The whole row is redrawn because one edit can alter other cells: ticking Key may change
    // Nullable.
    redrawGridRow(row);
}

// Without a delegate the edit stays in the model and no action is created.
void MSSQLTableColumnDesignerViewController::recordAlter(const std::shared_ptr<MSSQLColumnModel>& base)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<MSSQLAlterTableAlterColumnAction>(m_tablePath, base, m_dbc));
}

void MSSQLTableColumnDesignerViewController::addNewColumn()
{
    QString name;
    // Takes the first free number: with newColumn1 and newColumn3 present, the new column is
    // newColumn2. The loop ends because the list is finite.
    for (qint64 i = 1;; ++i) {
        name = QStringLiteral("newColumn%1").arg(i);
        // The records' own names: renaming a row does not free its old name.
        const bool taken = std::any_of(m_columns.cbegin(), m_columns.cend(),
                                       [&](const auto& column) { return isMSSQLGridColumn(column->columnName(), name); });
        if (!taken)
            break;
    }
    m_columnTableView->deselectAll();
    auto column = std::make_shared<MSSQLColumnModel>();
    column->isNewColumn = true;
    column->setColumnName(name);
    column->setColumnType(QStringLiteral("int"));
    m_columns.append(column);
    m_columnTableView->gridModel()->reload();
    // The row is looked up by the column's pointer when it is needed, not fixed now; the lookup
    // gives -1 if the column has left the list.
    editAddedRow([this, column] { return int(m_columns.indexOf(column)); }, 2);
    // Recorded once the column is in m_columns, since the delegate may read the columns while it
    // handles the action.
    recordAlter(column);
}

void MSSQLTableColumnDesignerViewController::handleDeleteColumn()
{
    // Read before deselectAll(), which would lose it.
    const int row = m_columnTableView->selectedRow();
    if (row < 0)
        return;
    m_columnTableView->deselectAll();
    const auto base = m_columns.takeAt(row);
    m_columnTableView->gridModel()->reload();
    // Told after the row left, so the designer counts the columns that remain.
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<MSSQLAlterTableDropColumnAction>(m_tablePath, base, m_dbc));
    // The selection goes to the row that moved into the gap, or to the new last row. Deleting row
    // 3 of rows 0 to 3 leaves three, so min(3, 2) selects row 2. An empty grid selects nothing.
    const int left = int(m_columns.size());
    if (left == 1)
        m_columnTableView->selectRow(0);
    else if (left > 1)
        m_columnTableView->selectRow(std::min(row, left - 1));
    updateSegments();
}

// Records no action: the new order reaches the CREATE statement through columns(). The result is
// true on every path, also when nothing moved.
bool MSSQLTableColumnDesignerViewController::moveRow(int source, int target)
{
    // Only a table not yet created follows the grid's order.
    if (!m_designerDelegate || !m_designerDelegate->isNewTable())
        return true;
    if (source < 0 || source >= m_columns.size())
        return true;
    QBLog(QStringLiteral("Dragging from row %1 to %2 (Above)").arg(source).arg(target));
    // The target names the gap above a row. The gaps at source and source + 1 both touch the
    // dragged row, so dropping there changes nothing.
    if (target == source || target == source + 1)
        return true;
    const auto column = m_columns.takeAt(source);
    // Taking the row out shifts those after it up by one. From 1 to target 4 it is inserted at 3;
    // from 3 to target 1 it stays at 1.
    const int at = target > source ? target - 1 : target;
    m_columns.insert(std::min<qsizetype>(at, m_columns.size()), column);
    m_columnTableView->gridModel()->reload();
    return true;
}

void MSSQLTableColumnDesignerViewController::onEditIdentity(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_columns.size()) {
        QApplication::beep();
        return;
    }
    const auto copy = editCopy(row);
    // The popover answers later, so its callback holds both models itself and does not look them
    // up by row again.
    const auto base = m_columns.at(row);
    const std::optional<MSSQLColumnModelIdentity> current = copy->identity;
    showIdentityPopover(
        row, column, copy->isNewColumn,
        [current](const QString& note) { return new MSSQLIdentityEditorViewController(current, note); },
        [this, copy, base, row](MorrowDesignerIdentityEditor* editor) {
            // The cast holds because the function passed just above creates exactly this editor
            // type. An empty answer removes the identity.
            copy->identity = static_cast<MSSQLIdentityEditorViewController*>(editor)->identity();
            recordAlter(base);
            redrawGridRow(row);
        });
}

#include "moc_MSSQLTableColumnDesignerViewController.cpp"
