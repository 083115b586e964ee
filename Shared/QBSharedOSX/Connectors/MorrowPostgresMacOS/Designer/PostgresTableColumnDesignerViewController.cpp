/*
 * Shows a table's columns as an editable grid and turns edits into ALTER actions for the designer
 * delegate. loadView builds the grid, then initialize reads the columns on a worker and fills
 * m_columns, whose order is the row order. Cells are read through shown, while an edit changes the
 * model from editCopy and then hands the row's base model to recordAlter. The comment and identity
 * cells bypass setObjectValue and write to that copy when their popover answers. The table path
 * and connection must be set before initialize, which copies both for the worker.
 */
#include "Designer/PostgresTableColumnDesignerViewController.h"

#include <QBSharedOSX/Designer/MorrowDesignerImages.h>
#include "Designer/PostgresIdentityEditorViewController.h"
#include "Designer/PostgresTableDesignerDelegate.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableAlterColumnAction.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableDropColumnAction.h>
#include <MorrowPostgresCore/Designer/PostgresAlterColumnsLogic.h>
#include <MorrowPostgresCore/Designer/PostgresColumnTypes.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNull.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QApplication>
#include <QHeaderView>

namespace {

// These identifiers tie the grid's columns to the branches below. The icon functions compare them
// exactly, while the cell methods ignore case.
const QString kColumnGridPrimary = QStringLiteral("Primary");
const QString kColumnGridAutoIncrement = QStringLiteral("AutoIncrement");
const QString kColumnGridField = QStringLiteral("Field");
const QString kColumnGridType = QStringLiteral("Type");
const QString kColumnGridDefault = QStringLiteral("Default");
const QString kColumnGridNullable = QStringLiteral("Nullable");
const QString kColumnGridIdentity = QStringLiteral("Identity");
const QString kColumnGridComment = QStringLiteral("Comment");

// Matches by substring, so "serial", "bigserial" and "SMALLSERIAL" all count without a list of the
// variants.
bool isPostgresSerialType(const QString& type)
{
    return type.contains(QStringLiteral("serial"), Qt::CaseInsensitive);
}

// Serves grid identifiers and SQL column names alike. For names this is stricter than PostgreSQL,
// where quoted names may differ by case alone.
bool sameColumnIdentifier(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

PostgresTableColumnDesignerViewController::PostgresTableColumnDesignerViewController(QWidget* parent)
    : MorrowDesignerColumnPage(parent)
{
}

PostgresTableColumnDesignerViewController::~PostgresTableColumnDesignerViewController() = default;

void PostgresTableColumnDesignerViewController::loadView()
{
    // The order fixes the positions: addNewColumn opens its editor at position 2, which is Field,
    // so moving Field means changing that number too. Comment is absent because initialize appends
    // it only for connections with comments enabled.
    const QList<MorrowDesignerGridColumn> gridColumns{
        {kColumnGridPrimary, QStringLiteral("Key"), MorrowDesignerCellKind::Check, 40},
        {kColumnGridAutoIncrement, QStringLiteral("AutoIncrement"), MorrowDesignerCellKind::Check, 100},
        {kColumnGridField, QStringLiteral("Field"), MorrowDesignerCellKind::Text, 170},
        {kColumnGridType, QStringLiteral("Type"), MorrowDesignerCellKind::ComboBox, 160},
        {kColumnGridDefault, QStringLiteral("Default"), MorrowDesignerCellKind::Text, 170},
        {kColumnGridNullable, QStringLiteral("Nullable"), MorrowDesignerCellKind::Check, 70},
        {kColumnGridIdentity, QStringLiteral("Identity"), MorrowDesignerCellKind::IconText, 200},
    };
    auto* model = makeColumnGridModel(gridColumns);
    // Comment cells show their icon on every row, even without a model. Identity cells show one
    // only for a primary key or a column that has an identity clause; other cells get an empty
    // icon.
    model->setIconFunction([this](int row, const QString& identifier) -> QIcon {
        if (identifier == kColumnGridComment)
            return MorrowDesignerImages::imageNamed(QStringLiteral("TableEditorCommentCell"));
        const auto column = shown(row);
        if (identifier == kColumnGridIdentity && column && (column->isPrimaryKey() || !column->columnIdentity().isEmpty()))
            return MorrowDesignerImages::imageNamed(QStringLiteral("SQLServerIdentityCell"));
        return QIcon();
    });
    model->setIconClickFunction([this](int row, const QString& identifier) {
        if (identifier == kColumnGridComment)
            onEditComment(row, gridColumnOf(kColumnGridComment));
        else if (identifier == kColumnGridIdentity)
            onEditIdentity(row, gridColumnOf(kColumnGridIdentity));
    });
    // Segment 0 adds and segment 1 removes; updateSegments and the beginLoading call in initialize
    // rely on these positions.
    installColumnGrid(model, {QStringLiteral("+"), QStringLiteral("−")}, {tr("Add column"), tr("Remove column")});
    connect(m_columnTableView, &MorrowDesignerTableView::selectionDidChange, this, [this] { updateSegments(); });
    // The last function answers false during a load, when m_columns does not yet hold the rows to
    // add to or remove from.
    installAddAndRemove([this] { addNewColumn(); }, [this] { handleDeleteColumn(); }, [this] { return !m_loading; });
}

void PostgresTableColumnDesignerViewController::initialize()
{
    beginLoading({0, 1});
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    // The check for a negative position keeps a second initialize from appending the Comment
    // column again.
    if (postgres && postgres->commentsEnabled() && gridColumnOf(kColumnGridComment) < 0) {
        m_columnTableView->gridModel()->appendColumn({kColumnGridComment, QStringLiteral("Comment"), MorrowDesignerCellKind::IconText, 100});
        m_columnTableView->setColumnWidth(gridColumnOf(kColumnGridComment), 100);
    }
    using Columns = QList<std::shared_ptr<PostgresColumnModel>>;
    // The first function runs on the worker and captures copies of the path and connection instead
    // of this, so it does not touch the page's members. The second one takes the result and may
    // use the widgets.
    loadOnWorker<Columns>(
        [tablePath = m_tablePath, dbc = m_dbc] {
            QBError error;
            return PostgresAlterColumnsLogic(tablePath, dbc).loadColumns(&error);
        },
        [this](const Columns& columns) {
            QBLog(QStringLiteral("Loaded table %1 with %2 columns.").arg(m_tablePath.join(u'.'), QString::number(columns.size())));
            // The list must be replaced before the reload, since the grid asks numberOfColumnRows
            // and objectValue for what it draws.
            m_columns = columns;
            m_columnTableView->gridModel()->reload();
            m_columnTableView->setEnabled(true);
            updateSegments();
        });
}

int PostgresTableColumnDesignerViewController::numberOfColumnRows() const
{
    return int(m_columns.size());
}

QStringList PostgresTableColumnDesignerViewController::cellChoices(int, const QString&) const
{
    return PostgresColumnTypes::names();
}

// Adding needs no selection, removing does. During a load it returns at once and leaves the
// segments as beginLoading set them, so it has to be called again when the rows are in.
void PostgresTableColumnDesignerViewController::updateSegments()
{
    if (m_loading)
        return;
    m_columnSegmentedControl->setEnabled(true, 0);
    m_columnSegmentedControl->setEnabled(m_columnTableView->selectedRow() >= 0, 1);
}

std::shared_ptr<PostgresColumnModel> PostgresTableColumnDesignerViewController::editCopy(int row) const
{
    return editedColumn(m_columns, row);
}

std::shared_ptr<PostgresColumnModel> PostgresTableColumnDesignerViewController::shown(int row) const
{
    return shownColumn(m_columns, row);
}

QVariant PostgresTableColumnDesignerViewController::objectValue(int row, const QString& identifier, int role) const
{
    const auto column = shown(row);
    if (!column)
        return QVariant();
    const QString id = identifier;
    // Default comes before the role check because defaultCellValue takes the role itself and may
    // answer for more than display and edit.
    if (sameColumnIdentifier(id, kColumnGridDefault)) {
        const bool hasDefault = isDefaultValue(column->columnDefault());
        // The auto-increment flag is passed only when there is no default of the column's own, so
        // an explicit default takes precedence over it.
        return defaultCellValue(role, column->isAutoIncrement() && !hasDefault, hasDefault, column->columnDefault().toString(),
                                column->isNullable());
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (sameColumnIdentifier(id, kColumnGridPrimary))
        return column->isPrimaryKey();
    if (sameColumnIdentifier(id, kColumnGridAutoIncrement))
        return column->isAutoIncrement();
    if (sameColumnIdentifier(id, kColumnGridNullable))
        return column->isNullable();
    if (sameColumnIdentifier(id, kColumnGridField))
        return column->columnName();
    if (sameColumnIdentifier(id, kColumnGridType))
        return column->displayForColumnType();
    if (sameColumnIdentifier(id, kColumnGridComment))
        return column->comment();
    if (sameColumnIdentifier(id, kColumnGridIdentity))
        return column->columnIdentity();
    QBLog(QStringLiteral("Unhandled column: %1").arg(identifier));
    return QString::number(row);
}

// Decides from the shown state, so an unsaved edit counts at once: checking Key disables Nullable
// on the same row before anything is applied.
bool PostgresTableColumnDesignerViewController::isCellEnabled(int row, const QString& identifier) const
{
    const auto column = shown(row);
    if (!column)
        return false;
    const QString type = column->displayForColumnType();
    // Primary key and serial columns are NOT NULL in PostgreSQL, so the box offers no choice for
    // them.
    if (sameColumnIdentifier(identifier, kColumnGridNullable))
        return !column->isPrimaryKey() && !isPostgresSerialType(type);
    if (sameColumnIdentifier(identifier, kColumnGridAutoIncrement)) {
        // The plain integer types come first and can be switched both ways. A serial type is
        // auto-incrementing by definition and stays locked; for the rest, say a text column, the
        // box is enabled only while it is checked.
        for (const char* integer : {"SMALLINT", "INTEGER", "BIGINT"})
            if (column->columnType().compare(QLatin1String(integer), Qt::CaseInsensitive) == 0)
                return true;
        if (isPostgresSerialType(type))
            return false;
        // It can be switched off, not on.
        return column->isAutoIncrement();
    }
    return true;
}

// Answers whether a cell may be edited in place, apart from isCellEnabled: the Default of an
// auto-increment column is enabled there but refused here, because its value comes from a
// sequence.
bool PostgresTableColumnDesignerViewController::shouldEditCell(int row, const QString& identifier) const
{
    const auto column = shown(row);
    if (!column)
        return false;
    const bool serial = isPostgresSerialType(column->displayForColumnType());
    if (sameColumnIdentifier(identifier, kColumnGridDefault))
        return !serial && !column->isAutoIncrement();
    if (sameColumnIdentifier(identifier, kColumnGridAutoIncrement))
        return !serial;
    // The comment and the identity change only through their popovers.
    if (sameColumnIdentifier(identifier, kColumnGridComment) || sameColumnIdentifier(identifier, kColumnGridIdentity))
        return false;
    return true;
}

// Reads all editable values from the copy, changes the one edited along with those that depend on
// it, and writes the whole set back. Dependent cells are collected in redraw, since the grid would
// otherwise keep showing their old values.
void PostgresTableColumnDesignerViewController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    QBLog(QStringLiteral("Want to setObjectValue: %1 to be: %2 (row %3).").arg(identifier, value.toString()).arg(row));
    const auto copy = editCopy(row);
    if (!copy)
        return;
    QString name = copy->columnName();
    QString type = copy->columnType();
    QVariant defaultValue = copy->columnDefault();
    bool primary = copy->isPrimaryKey();
    bool autoIncrement = copy->isAutoIncrement();
    bool nullable = copy->isNullable();
    QStringList redraw;
    bool typeEdited = false;
    if (sameColumnIdentifier(identifier, kColumnGridPrimary)) {
        primary = value.toBool();
        // A key column cannot be null, so checking Key clears Nullable. The reverse does not hold:
        // unchecking Key later leaves Nullable off until the user sets it.
        if (primary && nullable) {
            nullable = false;
            redraw << kColumnGridNullable;
        }
    } else if (sameColumnIdentifier(identifier, kColumnGridType)) {
        type = value.toString();
        typeEdited = true;
        // Choosing "bigserial", for example, turns auto-increment on and Nullable off in the same
        // edit. The Default cell is redrawn because its content depends on the auto-increment
        // flag.
        if (isPostgresSerialType(type)) {
            autoIncrement = true;
            nullable = false;
            redraw << kColumnGridAutoIncrement << kColumnGridDefault;
        }
    } else if (sameColumnIdentifier(identifier, kColumnGridAutoIncrement)) {
        // Switching it off also clears the default; switching it on leaves the default as it was.
        autoIncrement = value.toBool();
        if (!autoIncrement)
            defaultValue = QVariant();
        redraw << kColumnGridDefault;
    } else if (sameColumnIdentifier(identifier, kColumnGridField)) {
        name = value.toString();
    } else if (sameColumnIdentifier(identifier, kColumnGridDefault)) {
        const QString text = value.toString();
        // On a nullable column, typing null in any case stores a real NULL. On a NOT NULL column
        // the same four letters are kept as plain text.
        if (nullable && text.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
            defaultValue = QBNull();
        else
            defaultValue = text;
    } else if (sameColumnIdentifier(identifier, kColumnGridNullable)) {
        nullable = value.toBool();
        // A NULL default makes no sense once the column refuses nulls, so it is cleared to no
        // default. Other defaults survive the change.
        if (!nullable && isQBNull(defaultValue)) {
            defaultValue = QVariant();
            redraw << kColumnGridDefault;
        }
    } else {
        QBLog(QStringLiteral("Unable to set column %1 to value %2").arg(identifier, value.toString()));
        // Returns before the copy is written or an action recorded, so an identifier without a
        // branch, such as Comment or Identity, changes nothing.
        return;
    }
    copy->setColumnName(name);
    copy->setIsPrimaryKey(primary);
    copy->setIsAutoIncrement(autoIncrement);
    copy->setIsNullable(nullable);
    copy->setColumnDefault(defaultValue);
    // Only a real type edit goes through updateColumnType; other edits put back the type read
    // above.
    if (typeEdited)
        copy->updateColumnType(type);
    else
        copy->setColumnType(type);
    // The action gets the row's base model, not the copy just written. The copy has to be complete
    // first, as the delegate may build the query as soon as it is told.
    recordAlter(m_columns.at(row));
    redrawGridCell(row, identifier);
    for (const QString& other : std::as_const(redraw))
        redrawGridCell(row, other);
}

// Adds a new action each time, so three edits of one column hand over three actions with the same
// base. Without a delegate the edit stays in the model alone.
void PostgresTableColumnDesignerViewController::recordAlter(const std::shared_ptr<PostgresColumnModel>& base)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<PostgresAlterTableAlterColumnAction>(m_tablePath, base, m_dbc));
}

void PostgresTableColumnDesignerViewController::addNewColumn()
{
    QString name;
    // Ends because a column blocks at most two names, its loaded one and its edited one: with n
    // columns a free number turns up by 2n + 1. If "newcolumn1" exists, the new column becomes
    // NewColumn2.
    for (qint64 i = 1;; ++i) {
        name = QStringLiteral("NewColumn%1").arg(i);
        const bool taken = std::any_of(m_columns.cbegin(), m_columns.cend(), [&](const auto& column) {
            const auto s = column->modifiedColumn() ? column->modifiedColumn() : column;
            // The loaded name counts as taken even after a rename, because the server still has it
            // until the changes are applied.
            return sameColumnIdentifier(s->columnName(), name) || sameColumnIdentifier(column->columnName(), name);
        });
        if (!taken)
            break;
    }
    m_columnTableView->deselectAll();
    auto column = std::make_shared<PostgresColumnModel>();
    column->setIsNewColumn(true);
    column->setColumnName(name);
    column->setColumnType(QStringLiteral("integer"));
    column->setModifiedColumn(column);
    m_columns.append(column);
    m_columnTableView->gridModel()->reload();
    // The row is found by pointer when asked for, not fixed now as a number. Position 2 is the
    // Field cell, so the user can type the name straight away.
    editAddedRow([this, column] { return int(m_columns.indexOf(column)); }, 2);
    recordAlter(column);
}

void PostgresTableColumnDesignerViewController::handleDeleteColumn()
{
    // Checked before the selection, so with a single column the alert appears even when no row is
    // selected.
    if (m_columns.size() == 1) {
        QBAlert alert;
        alert.messageText = QStringLiteral("Unable to remove column");
        alert.informativeText = QStringLiteral("The last column cannot be removed from a table. Please remove the table instead.");
        alert.buttons = {QStringLiteral("OK")};
        QBDialogProvider::shared().beginAlert(window(), alert, [](int) {});
        return;
    }
    const int row = m_columnTableView->selectedRow();
    if (row < 0)
        return;
    m_columnTableView->deselectAll();
    // Taken before removeAt, because the drop action needs the model after it has left the list.
    const auto base = m_columns.at(row);
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<PostgresAlterTableDropColumnAction>(m_tablePath, base, m_dbc));
    m_columns.removeAt(row);
    m_columnTableView->gridModel()->reload();
    const int left = int(m_columns.size());
    // Selects the row that moved up into the gap, or the new last row. Removing row 2 of 3 rows
    // counted from 0 leaves 2, and min(2, 1) selects row 1.
    m_columnTableView->selectRow(left == 1 ? 0 : std::min(row, left - 1));
}

void PostgresTableColumnDesignerViewController::onEditComment(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_columns.size()) {
        QApplication::beep();
        return;
    }
    const auto copy = editCopy(row);
    const auto base = m_columns.at(row);
    // The popover answers later, when the page may be gone, so the page is held by a weak pointer
    // and checked. The two models are held by shared pointers and stay valid in any case.
    QPointer<PostgresTableColumnDesignerViewController> self(this);
    displayCommentFromTableView(m_columnTableView, row, column, copy->comment(), [self, copy, base, row](const QString& comment) {
        if (!self)
            return;
        copy->setComment(comment);
        self->recordAlter(base);
        self->redrawGridCell(row, kColumnGridComment);
    });
}

void PostgresTableColumnDesignerViewController::onEditIdentity(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_columns.size()) {
        QApplication::beep();
        return;
    }
    const auto copy = editCopy(row);
    const auto base = m_columns.at(row);
    // The model writes "no identity" as an empty string and the editor as no value. This converts
    // one way, and value_or converts back when the popover answers.
    const std::optional<QString> current =
        copy->columnIdentity().isEmpty() ? std::nullopt : std::optional<QString>(copy->columnIdentity());
    showIdentityPopover(
        row, column, copy->isNewColumn(),
        [current](const QString& note) { return new PostgresIdentityEditorViewController(current, note); },
        [this, copy, base, row](MorrowDesignerIdentityEditor* editor) {
            // The cast relies on the editor being the one created by the function above; a change
            // of type there must be made here too.
            copy->setColumnIdentity(static_cast<PostgresIdentityEditorViewController*>(editor)->identity().value_or(QString()));
            recordAlter(base);
            redrawGridCell(row, kColumnGridIdentity);
        });
}

#include "moc_PostgresTableColumnDesignerViewController.cpp"
