/*
 * Shows a MySQL table's columns in an editable grid and turns what the user does there into
 * actions for the designer delegate. initialize() picks the grid columns that suit the connection,
 * loads the column models on a worker and ends in setColumns() or showLoadError(). The grid then
 * reads its rows through objectValue() and writes through setObjectValue(), which changes a row's
 * edited copy and sends an action holding the model. Adding, removing and dragging work on
 * m_columns and reload the grid after the list has changed. m_loaded ties the add and remove
 * buttons to a finished load.
 */
#include "MySQLTableColumnDesignerViewController.h"

#include "Designer/MySQLTableDesignerDelegate.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableAlterColumnAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableDropColumnAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterColumnsLogic.h>
#include <MorrowMySQLCore/Designer/MySQLColumnTypes.h>

#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerImages.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The type name without its size or modifiers: "varchar(20)" -> "varchar".
QString mySQLBareTypeName(const QString& type)
{
    // The second cut is for types with a modifier but no size: "int unsigned" has no bracket, so
    // the cut at the space gives "int".
    return type.section(u'(', 0, 0).section(u' ', 0, 0).trimmed();
}

// Facts are looked up by bare name, so "varchar(20)" and "varchar" give the same answer.
bool mySQLTypeHas(const QString& type, MySQLColumnTypes::Fact fact)
{
    return MySQLColumnTypes::has(mySQLBareTypeName(type), fact);
}

// Accepts either spelling in any case: " CURRENT_TIMESTAMP() " is trimmed and lowered, loses its
// "()" and then matches.
bool mySQLIsCurrentTimestamp(const QVariant& value)
{
    // A missing default and the null marker are not strings and must not be compared as text.
    if (value.typeId() != QMetaType::QString)
        return false;
    QString text = value.toString().trimmed().toLower();
    if (text.endsWith(QLatin1String("()")))
        text.chop(2);
    return text == QLatin1String("current_timestamp");
}

// cellText() shows these texts and setObjectValue() turns them back into states, so both
// directions must use the same constants. They are not translated for that reason: a changed
// wording on one side would be stored as a literal default.
const QString kNoDefault = QStringLiteral("no default");
const QString kEmptyString = QStringLiteral("empty string");

} // namespace

QString MySQLTableColumnDesignerViewController::columnDragType()
{
    return QBApplicationIdentifier + QStringLiteral(".mysqlcolumndragdrop");
}

MySQLTableColumnDesignerViewController::MySQLTableColumnDesignerViewController(QWidget* parent)
    : MorrowDesignerColumnPage(parent)
{
    // Called from this constructor, the virtual loadView() resolves to this class's version. The
    // base constructor could not reach it, and an override in a further subclass would not run
    // here.
    loadViewIfNeeded();
}

MySQLTableColumnDesignerViewController::~MySQLTableColumnDesignerViewController() = default;

// Builds the widgets once, before any connection is known. The grid model starts without columns
// and gets a provisional set at the end.
void MySQLTableColumnDesignerViewController::loadView()
{
    m_gridModel = makeColumnGridModel({});
    m_gridModel->setIgnoresUnchangedText(true);
    m_gridModel->setRowDragType(columnDragType());
    // A drop handled by the grid model goes straight to moveColumn(), whose result is not needed
    // here. acceptDrop() leads to the same method.
    m_gridModel->setDropFunction([this](int source, int target) { moveColumn(source, target); });

    installColumnGrid(m_gridModel, {QStringLiteral("+"), QStringLiteral("\u2212")}, {tr("Add column"), tr("Remove column")});
    installAddAndRemove([this] { addNewColumn(); }, [this] { handleDeleteColumn(); }, [this] { return m_loaded; });
    m_columnTableView->setDragEnabled(true);
    m_columnTableView->setAcceptDrops(true);
    m_columnTableView->setDropIndicatorShown(true);
    m_columnTableView->setDragDropOverwriteMode(false);
    m_columnTableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_columnTableView->setDefaultDropAction(Qt::MoveAction);
    // shouldEditCell() refuses in-place editing of comments, so a double click opens the separate
    // comment editor instead. The column is found by identifier because its position depends on
    // the optional columns.
    connect(m_columnTableView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_gridModel->identifierAt(index.column()) == QLatin1String("Comment"))
            onEditComment(index.row(), index.column());
    });
    // The selection model belongs to the model the view has at this point. Giving the view another
    // model later would replace it and leave this connection on the old one.
    connect(m_columnTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateSegments(); });

    m_errorLabel = new QLabel(this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->hide();
    // The cast is unchecked: by now the page must have a layout, and it must be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_errorLabel);

    // A stand-by layout with AI and without Comment, until initialize() can ask the connection.
    buildGridColumns(true, false);
}

// Two columns are optional, so positions shift: "Field" is at index 2 with the AI column and at 1
// without it. Code that needs a column must go by its identifier, which is also the key that the
// cell methods compare.
void MySQLTableColumnDesignerViewController::buildGridColumns(bool withAutoIncrement, bool withComment)
{
    using Kind = MorrowDesignerCellKind;
    QList<MorrowDesignerGridColumn> columns{{QStringLiteral("Primary"), tr("Key"), Kind::Check, 40}};
    if (withAutoIncrement)
        columns.append({QStringLiteral("AutoIncrement"), tr("AI"), Kind::Check, 40});
    columns.append({QStringLiteral("Field"), tr("Field"), Kind::Text, 180});
    columns.append({QStringLiteral("Type"), tr("Type"), Kind::ComboBox, 160});
    columns.append({QStringLiteral("Default"), tr("Default"), Kind::ComboBox, 160});
    columns.append({QStringLiteral("Unsigned"), tr("Unsigned"), Kind::Check, 70});
    columns.append({QStringLiteral("Zerofill"), tr("Zerofill"), Kind::Check, 70});
    columns.append({QStringLiteral("Nullable"), tr("Nullable"), Kind::Check, 70});
    if (withComment)
        columns.append({QStringLiteral("Comment"), tr("Comment"), Kind::Text, 100});
    // The columns must be in the model before the widths are set, since the loop below addresses
    // them by their position in the view.
    m_gridModel->setGridColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        m_columnTableView->setColumnWidth(i, columns.at(i).width);
}

QStringList MySQLTableColumnDesignerViewController::gridIdentifiers() const
{
    QStringList identifiers;
    for (const auto& column : m_gridModel->gridColumns())
        identifiers.append(column.identifier);
    return identifiers;
}

// Must run after the connection, table path and designer delegate are set, because all three are
// read here.
void MySQLTableColumnDesignerViewController::initialize()
{
    beginLoading({0, 1});
    // The cast gives null for a missing connection or one of another kind. Both flags are then
    // false, so the AI column shows and the Comment column does not.
    const auto mysql = std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(m_dbc);
    const bool version4 = mysql && mysql->isMySQL4OrOlder();
    const bool comments = mysql && mysql->commentsEnabled() == 1;
    buildGridColumns(!version4, comments);

    // Asked here and not in the worker, because the delegate belongs to the main thread.
    const bool isNewTable = m_designerDelegate && m_designerDelegate->isNewTable();
    // Carries columns and error together from the worker to the handler, so that the worker
    // touches no member of the page.
    struct Loaded {
        QList<Column> columns;
        QBError error;
    };
    // The worker gets its own copies of the path and the connection pointer and does not capture
    // this. The second function works on widgets and members, so it belongs to the main thread.
    loadOnWorker<Loaded>(
        [isNewTable, path = m_tablePath, dbc = m_dbc] {
            Loaded loaded;
            if (isNewTable) {
                // A new table starts with an int column that is both key and auto-increment, a
                // pair that isCellEnabled() accepts. It goes through setColumns() like loaded
                // columns, and no action is sent for it.
                auto column = std::make_shared<MySQLColumnModel>();
                column->setIsNewColumn(true);
                column->setIsPrimaryKey(true);
                column->setIsAutoIncrement(true);
                column->setColumnName(QStringLiteral("newColumn1"));
                column->setColumnType(QStringLiteral("int"));
                loaded.columns.append(column);
            } else if (dbc) {
                // With neither a new table nor a connection this branch is skipped, and the result
                // is an empty list without an error.
                loaded.columns = MySQLAlterColumnsLogic(path, dbc).loadColumns(&loaded.error);
            }
            return loaded;
        },
        [this](const Loaded& loaded) {
            QBLog(QStringLiteral("Loaded table %1 with %2 columns.").arg(m_tablePath.join(u'.'), QString::number(loaded.columns.size())));
            if (loaded.error)
                showLoadError(loaded.error.localizedDescription());
            else
                setColumns(loaded.columns);
        });
}

// Also undoes showLoadError(): it hides the message and enables the table again. m_columns must be
// set before the reload, because the grid reads its rows from it, and m_loaded before
// updateSegments(), which tests it.
void MySQLTableColumnDesignerViewController::setColumns(const QList<Column>& columns)
{
    m_columns = columns;
    m_loaded = true;
    m_errorLabel->hide();
    m_gridModel->reload();
    m_columnTableView->setEnabled(true);
    updateSegments();
}

void MySQLTableColumnDesignerViewController::showLoadError(const QString& message)
{
    // An empty grid would look like a table without columns.
    m_columns.clear();
    // Cleared before the reload, so that a selection change it may cause cannot switch the buttons
    // on again through updateSegments().
    m_loaded = false;
    m_gridModel->reload();
    m_errorLabel->setText(tr("The columns could not be loaded: %1").arg(message));
    m_errorLabel->show();
    m_columnTableView->setEnabled(false);
    // Segment 0 is "+" and segment 1 the minus sign, in the order given to installColumnGrid().
    m_columnSegmentedControl->setEnabled(false, 0);
    m_columnSegmentedControl->setEnabled(false, 1);
}

// Adding needs a finished load; removing needs a selected row as well. Runs after a load and on
// every change of the selection.
void MySQLTableColumnDesignerViewController::updateSegments()
{
    m_columnSegmentedControl->setEnabled(m_loaded, 0);
    m_columnSegmentedControl->setEnabled(m_loaded && selectedRow() >= 0, 1);
}

int MySQLTableColumnDesignerViewController::selectedRow() const
{
    return m_columnTableView->selectedRow();
}

void MySQLTableColumnDesignerViewController::selectRow(int row)
{
    m_columnTableView->selectRow(row);
}

// The cell methods go through this, so they show pending edits. They test the result for null
// before using it.
MySQLTableColumnDesignerViewController::Column MySQLTableColumnDesignerViewController::currentColumn(int row) const
{
    return shownColumn(m_columns, row);
}

// Edits belong on the copy returned here. The entry in m_columns stays the row's identity, which
// actions, the reorder list and later lookups refer to.
MySQLTableColumnDesignerViewController::Column MySQLTableColumnDesignerViewController::ensureModified(int row)
{
    return editedColumn(m_columns, row);
}

bool MySQLTableColumnDesignerViewController::isColumnTypeText(const QString& type)
{
    return mySQLTypeHas(type, MySQLColumnTypes::Text);
}

// The text alone does not decide: a real default that happens to read "no default" is a valid
// value and keeps the normal colour. The stored value is therefore checked along with it.
bool MySQLTableColumnDesignerViewController::isDefaultPlaceholder(int row) const
{
    const Column current = currentColumn(row);
    if (!current)
        return false;
    const QString shown = objectValue(row, QStringLiteral("Default")).toString();
    return shown == QLatin1String("<auto>") || (shown == kNoDefault && !current->columnDefault().isValid())
        || (shown == kEmptyString && current->columnDefault().typeId() == QMetaType::QString);
}

int MySQLTableColumnDesignerViewController::numberOfColumnRows() const
{
    return int(m_columns.size());
}

QVariant MySQLTableColumnDesignerViewController::objectValue(int row, const QString& identifier, int role) const
{
    // Both roles give the same value, so an editor opens with exactly what the cell shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cellText(row, identifier);
    if (identifier == QLatin1String("Default") && role == Qt::ForegroundRole) {
        // Tested before the null marker, so placeholders get the palette's disabled text colour
        // and the marker gets its own.
        if (isDefaultPlaceholder(row))
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        const Column current = currentColumn(row);
        const QBStyledText& marker = QBTableResources::nullAttributedString();
        // The length test guards attributesAtIndex(0), which needs at least one character.
        if (current && cellText(row, identifier).toString() == marker.string() && marker.length() > 0)
            return marker.attributesAtIndex(0).foreground();
    }
    // The column is just 100 wide, so the tool tip is where a long comment can be read in full.
    if (identifier == QLatin1String("Comment") && role == Qt::ToolTipRole)
        return cellText(row, identifier);
    // The icon theme comes first; the bundled image serves where the theme has no such icon.
    if (identifier == QLatin1String("Comment") && role == Qt::DecorationRole)
        return QIcon::fromTheme(QStringLiteral("document-edit"),
                                MorrowDesignerImages::imageNamed(QStringLiteral("TableDesigner-Comment")));
    return QVariant();
}

// Check columns give a bool and the others text, all from the row's current state. An invalid
// variant means that the row does not exist.
QVariant MySQLTableColumnDesignerViewController::cellText(int row, const QString& identifier) const
{
    const Column current = currentColumn(row);
    if (!current)
        return QVariant();
    if (identifier == QLatin1String("Primary"))
        return current->isPrimaryKey();
    if (identifier == QLatin1String("AutoIncrement"))
        return current->isAutoIncrement();
    if (identifier == QLatin1String("Field"))
        return current->columnName();
    if (identifier == QLatin1String("Type"))
        return current->displayForColumnType();
    if (identifier == QLatin1String("Unsigned"))
        return current->isUnsigned();
    if (identifier == QLatin1String("Zerofill"))
        return current->isZerofill();
    if (identifier == QLatin1String("Nullable"))
        return current->isNullable();
    if (identifier == QLatin1String("Comment"))
        return current->comment();
    if (identifier == QLatin1String("Default")) {
        // A default has three states besides plain text: the null marker, an invalid variant for
        // none at all, and an empty string, stored as "" or as two quotes. The tests below run in
        // an order that keeps them apart.
        const QVariant value = current->columnDefault();
        const QString nullText = QBTableResources::nullAttributedString().string();
        // Comes first, so that auto-increment hides whatever default is still stored.
        if (current->isAutoIncrement())
            return QStringLiteral("<auto>");
        if (isQBNull(value))
            return nullText;
        // Without a default, a nullable column falls back to NULL in MySQL, so it shows the null
        // text. A NOT NULL column shows "no default".
        if (!value.isValid())
            return current->isNullable() ? nullText : kNoDefault;
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            if (text.isEmpty() || text == QLatin1String("''"))
                return kEmptyString;
        }
        return value.toString();
    }
    // Reached for an identifier that has no branch above. The row number keeps the cell from being
    // blank.
    QBLog(QStringLiteral("Unhandled column: %1").arg(identifier));
    return QString::number(row);
}

bool MySQLTableColumnDesignerViewController::isCellEnabled(int row, const QString& identifier) const
{
    const Column current = currentColumn(row);
    if (!current)
        return false;
    // A primary key column cannot hold NULL in MySQL, so the choice is closed while the key is
    // set.
    if (identifier == QLatin1String("Nullable"))
        return !current->isPrimaryKey();
    if (identifier == QLatin1String("Unsigned") || identifier == QLatin1String("Zerofill"))
        return current->allowsUnsigned();
    // MySQL allows one auto-increment column per table, and here it must also be a primary key of
    // a suitable type.
    if (identifier == QLatin1String("AutoIncrement")) {
        if (!mySQLTypeHas(current->columnType(), MySQLColumnTypes::AutoIncrement) || !current->isPrimaryKey())
            return false;
        // If row 2 has auto-increment, just row 2 stays enabled, so that it can be switched off
        // there. If no row has it, every suitable key column may take it.
        for (int i = 0; i < m_columns.size(); ++i)
            if (currentColumn(i)->isAutoIncrement())
                return i == row;
        return true;
    }
    return true;
}

QStringList MySQLTableColumnDesignerViewController::cellChoices(int row, const QString& identifier) const
{
    const Column current = currentColumn(row);
    if (!current)
        return {};
    if (identifier == QLatin1String("Type"))
        return MySQLColumnTypes::names();
    // A NOT NULL varchar offers "no default" and "empty string", a nullable int just "null". The
    // list is a help and not a limit: setObjectValue() stores other text as the default itself.
    if (identifier == QLatin1String("Default")) {
        QStringList choices;
        if (!current->isNullable())
            choices.append(kNoDefault);
        if (isColumnTypeText(current->columnType()))
            choices.append(kEmptyString);
        if (current->isNullable())
            choices.append(QStringLiteral("null"));
        return choices;
    }
    return {};
}

bool MySQLTableColumnDesignerViewController::shouldEditCell(int row, const QString& identifier) const
{
    const Column current = currentColumn(row);
    if (!current)
        return false;
    // The cell shows "<auto>" then, and editing would store that text as a default.
    if (identifier == QLatin1String("Default"))
        return !current->isAutoIncrement();
    if (identifier == QLatin1String("Unsigned") || identifier == QLatin1String("Zerofill"))
        return current->allowsUnsigned();
    // Comments are edited through onEditComment() instead.
    return identifier != QLatin1String("Comment");
}

// Takes the new value of one cell and adjusts the properties that depend on it, so that the row
// never keeps a combination which the grid would not offer. Each accepted call sends one action,
// even when the value is the same as before.
void MySQLTableColumnDesignerViewController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    if (row < 0 || row >= m_columns.size())
        return;
    QBLog(QStringLiteral("Want to setObjectValue: %1 to be: %2 (row %3).").arg(identifier, value.toString()).arg(row));
    static const QStringList known{QStringLiteral("Primary"),  QStringLiteral("Field"),        QStringLiteral("Type"),
                                   QStringLiteral("Default"),  QStringLiteral("Nullable"),     QStringLiteral("Unsigned"),
                                   QStringLiteral("Zerofill"), QStringLiteral("AutoIncrement"), QStringLiteral("Comment")};
    // Checked before ensureModified(), so that an unknown identifier neither creates an edited
    // copy nor sends an action.
    if (!known.contains(identifier)) {
        QBLog(QStringLiteral("Unable to set column %1 to value %2").arg(identifier, value.toString()));
        return;
    }
    const Column current = ensureModified(row);
    if (identifier == QLatin1String("Primary")) {
        current->setIsPrimaryKey(value.toBool());
        // Auto-increment needs the key, so it goes with it. Otherwise isCellEnabled() would close
        // the AI cell while it is still checked.
        if (!value.toBool())
            current->setIsAutoIncrement(false);
    } else if (identifier == QLatin1String("Field")) {
        current->setColumnName(value.toString());
    } else if (identifier == QLatin1String("Type")) {
        const QString type = value.toString();
        // A size such as the 20 of varchar(20) is dropped when the new type does not keep sizes.
        if (!mySQLTypeHas(type, MySQLColumnTypes::KeepsSize))
            current->setColumnSize(QString());
        // Has to run before updateColumnType(): columnType() still gives the old type here, and it
        // is the old type that is tested.
        if (mySQLBareTypeName(current->columnType()).compare(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) == 0
            && mySQLIsCurrentTimestamp(current->columnDefault()))
            current->setColumnDefault(QStringLiteral(""));
        if (!mySQLTypeHas(type, MySQLColumnTypes::AutoIncrement))
            current->setIsAutoIncrement(false);
        current->updateColumnType(type);
    } else if (identifier == QLatin1String("Default")) {
        // The three fixed texts are matched in any case, so a typed "NULL" becomes the null marker
        // and not a four-letter string. Other text is stored as typed.
        const QString text = value.toString();
        if (text.compare(kNoDefault, Qt::CaseInsensitive) == 0)
            current->setColumnDefault(QVariant());
        else if (text.compare(kEmptyString, Qt::CaseInsensitive) == 0)
            current->setColumnDefault(QStringLiteral("''"));
        else if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            current->setColumnDefault(QBNull());
        else
            current->setColumnDefault(text);
    } else if (identifier == QLatin1String("Nullable")) {
        current->setIsNullable(value.toBool());
        // A NOT NULL column cannot default to NULL, so the marker is replaced by "no default".
        // Other defaults stay.
        if (!value.toBool() && isQBNull(current->columnDefault()))
            current->setColumnDefault(QVariant());
    } else if (identifier == QLatin1String("Unsigned")) {
        current->setIsUnsigned(value.toBool());
    } else if (identifier == QLatin1String("Zerofill")) {
        current->setIsZerofill(value.toBool());
    } else if (identifier == QLatin1String("AutoIncrement")) {
        current->setIsAutoIncrement(value.toBool());
    } else if (identifier == QLatin1String("Comment")) {
        current->setComment(value.toString());
    }
    // The action gets the model from m_columns and not the copy in current, as in onEditComment().
    sendAlterAction(m_columns.at(row));
    // A change may enable or disable other cells of the row.
    redrawGridRow(row);
}

// A column just added is sent this way too, marked by its isNewColumn flag. Without a delegate the
// change stays in the grid.
void MySQLTableColumnDesignerViewController::sendAlterAction(const Column& column)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<MySQLAlterTableAlterColumnAction>(m_tablePath, column, m_dbc));
}

void MySQLTableColumnDesignerViewController::addNewColumn()
{
    int number = 1;
    // MySQL compares column names without regard to case, so the "newColumn1" of a new table
    // blocks "NewColumn1" and the first added column becomes "NewColumn2".
    const auto taken = [this](const QString& name) {
        for (const Column& column : std::as_const(m_columns))
            if (column->columnName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    while (taken(QStringLiteral("NewColumn%1").arg(number)))
        ++number;
    const int selected = selectedRow();
    // The new column goes below the selected one: with three rows and row 0 selected it lands at
    // 1, with no selection at 3. The selection has to be read before it is cleared.
    const int position = m_columns.isEmpty() ? 0 : (selected >= 0 ? selected + 1 : int(m_columns.size()));
    m_columnTableView->clearSelection();
    auto column = std::make_shared<MySQLColumnModel>();
    column->setIsNewColumn(true);
    column->setColumnName(QStringLiteral("NewColumn%1").arg(number));
    column->setColumnType(QStringLiteral("int"));
    m_columns.insert(position, column);
    m_gridModel->reload();
    const QPointer<MySQLTableColumnDesignerViewController> self(this);
    // The timer has this as its context, so the callback does not run once the page is destroyed.
    // The row is looked up again by pointer because the column may have moved or been removed in
    // those 250 ms.
    QTimer::singleShot(250, this, [self, column] {
        const int row = int(self->m_columns.indexOf(column));
        if (row < 0)
            return;
        self->selectRow(row);
        const QModelIndex cell = self->m_gridModel->index(row, self->m_gridModel->columnOf(QStringLiteral("Field")));
        self->m_columnTableView->scrollTo(cell);
        // An editor is opened just in a visible table; otherwise the row is merely selected.
        if (self->m_columnTableView->isVisible())
            self->m_columnTableView->edit(cell);
    });
    m_columnTableView->setFocus();
    sendAlterAction(column);
}

void MySQLTableColumnDesignerViewController::handleDeleteColumn()
{
    // MySQL has no tables without columns. This is tested before the selection, so the alert also
    // appears when no row is selected.
    if (m_columns.size() == 1) {
        QBAlert alert;
        alert.messageText = tr("Unable to remove column");
        alert.informativeText = tr("The last column cannot be removed from a table. Please remove the table instead.");
        alert.buttons = {tr("OK")};
        QBDialogProvider::shared().beginAlert(window(), alert, nullptr);
        return;
    }
    const int row = selectedRow();
    if (row < 0)
        return;
    m_columnTableView->clearSelection();
    // This is a copy of the shared pointer, which keeps the model alive after removeAt() drops the
    // list's reference.
    const Column column = m_columns.at(row);
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<MySQLAlterTableDropColumnAction>(m_tablePath, column, m_dbc));
    m_columns.removeAt(row);
    m_gridModel->reload();
    // A dropped column must not stay listed as moved.
    m_reorderedColumns.removeAll(column);
    // Selects the row that moved up into the gap, or the new last one: after removing row 3 of
    // four, row 2 is selected.
    selectRow(row < m_columns.size() ? row : int(m_columns.size()) - 1);
}

// The new text arrives in a callback, so the page is held weakly and the model by shared pointer.
// Row and column serve there just to find the cell to repaint.
void MySQLTableColumnDesignerViewController::onEditComment(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_columns.size()) {
        QApplication::beep();
        return;
    }
    // Makes sure that an edited copy exists, since the callback writes to that copy.
    const Column current = ensureModified(row);
    const Column model = m_columns.at(row);
    const QPointer<MySQLTableColumnDesignerViewController> self(this);
    displayCommentFromTableView(m_columnTableView, row, column, current->comment(),
                                [self, model, row, column](const QString& comment) {
                                    if (!self)
                                        return;
                                    // Fetched again rather than captured, as the model may have no
                                    // edited copy by the time the callback runs.
                                    const Column edited = model->modifiedColumn();
                                    if (!edited)
                                        return;
                                    edited->setComment(comment);
                                    self->sendAlterAction(model);
                                    const QModelIndex cell = self->m_gridModel->index(row, column);
                                    // This path bypasses setObjectValue() and its redraw, so the
                                    // view has to be told about the change here.
                                    Q_EMIT self->m_gridModel->dataChanged(cell, cell);
                                });
}

// The caller receives the object that the grid model creates. Column 0 stands for the whole row.
QMimeData* MySQLTableColumnDesignerViewController::writeRows(const QList<int>& rows)
{
    if (rows.size() != 1 || rows.first() < 0 || rows.first() >= m_columns.size())
        return nullptr;
    m_columnTableView->clearSelection();
    return m_gridModel->mimeData({m_gridModel->index(rows.first(), 0)});
}

bool MySQLTableColumnDesignerViewController::validateDrop(const QMimeData* data, int row) const
{
    // Row is the gap above which the drop lands, with an invalid parent because the grid is flat.
    return m_gridModel->canDropMimeData(data, Qt::MoveAction, row, 0, QModelIndex());
}

bool MySQLTableColumnDesignerViewController::acceptDrop(const QMimeData* data, int row)
{
    if (!validateDrop(data, row))
        return false;
    bool ok = false;
    // The payload is the source row as decimal text. Anything that does not parse as a number
    // leaves ok false and refuses the drop.
    const int source = data->data(columnDragType()).toInt(&ok);
    return ok && moveColumn(source, row);
}

// Both row numbers refer to the list before the move, and row may equal the count to mean the end.
// The return value says whether the drop was acceptable, not whether anything moved.
bool MySQLTableColumnDesignerViewController::moveColumn(int source, int row)
{
    QBLog(QStringLiteral("Dragging from row %1 to %2 (%3)").arg(source).arg(row).arg(QStringLiteral("Above")));
    if (source < 0 || source >= m_columns.size() || row < 0)
        return false;
    // The gaps directly above and below the dragged row leave it where it is. With source 2 these
    // are 2 and 3, and the column is not recorded as moved.
    if (row == source || row == source + 1)
        return true;
    const Column column = m_columns.at(source);
    // A column dragged several times is listed once; its final place follows from m_columns.
    if (!m_reorderedColumns.contains(column))
        m_reorderedColumns.append(column);
    if (m_designerDelegate)
        m_designerDelegate->setReorderdColumns(m_reorderedColumns);
    const int count = int(m_columns.size());
    m_columns.removeAt(source);
    // Removing the source shifts later rows up by one. Moving row 0 of A, B, C, D to gap 3 leaves
    // B, C, D and inserts at 2, which gives B, C, A, D. Moving up needs no correction: row 3 to
    // gap 1 gives A, D, B, C.
    if (row < source)
        m_columns.insert(row, column);
    else if (row < count)
        m_columns.insert(row - 1, column);
    else
        m_columns.append(column);
    m_gridModel->reload();
    return true;
}

#include "moc_MySQLTableColumnDesignerViewController.cpp"
