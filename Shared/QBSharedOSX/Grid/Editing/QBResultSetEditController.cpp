/*
 * Lets the user change rows in a result grid and carries those changes to the database. Edits,
 * inserted rows and duplicates are first held as pending changes in m_updateHelper, which exists
 * once loadedPrimaryKeysForTablePath has run; until then the editing methods refuse or return
 * early. An apply runs the pending statements through a preview sheet or directly, collects what
 * each statement left of its row on the worker, then takes the values into the result set on the
 * main thread and reads changed rows back. Deletions of stored rows skip the pending stage and go
 * through a confirm sheet. Rows appear in two numberings, the displayed position and the index in
 * the result set, and the pending changes are keyed by the second. Rows already applied are also
 * remembered, so that the grid can mark them if they are later reported as not written.
 */
#include "Grid/Editing/QBResultSetEditController.h"

#include "Dialogs/QBDialogProvider.h"
#include "Grid/Editing/QBEditRowWindowController.h"
#include "Grid/Editing/QBPendingGridEdits.h"
#include "Grid/Editing/QBResultSetApplyWithoutPreview.h"
#include "Grid/QBDisclosureTextFieldCell.h"
#include "Grid/QBResultSetTableModel.h"
#include "Grid/QBResultSetViewController.h"
#include "Grid/QBResultSetViewControllerDelegate.h"
#include "Grid/QBResultsTableView.h"
#include "Grid/QBTableLineNumberRulerView.h"
#include "Sheets/QBProgressWindowController.h"
#include "Sheets/QBSQLPreviewSQLConfirmWindowController.h"

#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowSQLClient.h>
#include <MorrowCore/Client/MorrowWorkTransaction.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelperDelegate.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/Grid/QBSQLStatementRunner.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/History/MorrowQueryHistoryHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowCore/SQL/SQLObjectType.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Text/QBStyledText.h>

#include <QApplication>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Compared with what the helper reports for a column and value; it selects the 1/0 or true/false
// text and the boolean colours in cellData.
constexpr qint64 kBooleanType = 9;
// Cells of this type are refused by shouldEditTableColumn, which answers the table model's canEdit
// hook.
constexpr qint64 kEnumerationType = 8;

// Bytes are recognised by the exact QByteArray type, so text that could be converted to bytes does
// not count. Several editing rules below depend on this test.
bool isBinary(const QVariant& value)
{
    return value.isValid() && value.metaType() == QMetaType::fromType<QByteArray>();
}

// Integers, floating point and decimals; a Boolean is compared as it is stored.
bool isNumber(const QVariant& value)
{
    return QBVariant::isNumber(value) && QBVariant::numberKind(value) != QBVariant::NumberKind::Boolean;
}

// An exact type test: a number that could be converted to a string is not text, which keeps typed
// input apart from stored numbers.
bool isText(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QString>();
}

// Whether a typed value would store what the cell already holds.
bool sameValue(const QVariant& typed, const QVariant& stored)
{
    const bool typedMissing = !typed.isValid();
    const bool storedMissing = !stored.isValid();
    // An invalid variant matches nothing but another invalid one. The NULL and DEFAULT markers
    // below follow the same pattern, so none of the three is ever taken for an ordinary value.
    if (typedMissing || storedMissing)
        return typedMissing && storedMissing;
    if (isQBNull(typed) || isQBNull(stored))
        return isQBNull(typed) && isQBNull(stored);
    if (isQBDefaultValue(typed) || isQBDefaultValue(stored))
        return isQBDefaultValue(typed) && isQBDefaultValue(stored);
    // QVariant's own comparison may convert between numeric types, so the types are compared
    // first. Text typed over a number is therefore different here and is left to sameNumber.
    return typed.metaType() == stored.metaType() && typed == stored;
}

// "42" typed over the number 42 changes nothing, nor "12.5" over 12.50;
// compared exactly, so a change in the tenth decimal place is kept.
bool sameNumber(const QVariant& typed, const QVariant& stored)
{
    // Covers just one pairing, typed text over a stored number. Everything else returns false and
    // counts as a change unless another test catches it.
    if (!isNumber(stored) || !isText(typed))
        return false;
    const std::optional<QVariant> number = QBVariant::numberFromText(typed.toString());
    // Text that does not parse as a number gives no value, so typing "abc" over 42 is a change.
    return number && QBVariant::compareNumbers(*number, stored) == 0;
}

// The marker's colour is that of its first character. An empty marker gives an invalid QColor, as
// there is no character to ask.
QColor markerColor(const QBStyledText& marker)
{
    return marker.length() > 0 ? marker.attributesAtIndex(0).foreground().color() : QColor();
}

// Passes the key loader's answers on to the controller. The controller owns this object through
// m_helperDelegate, so the pointer back is a QPointer: an answer that comes after the controller
// has gone does nothing.
class HelperDelegate : public MorrowResultSetViewControllerHelperDelegate {
public:
    explicit HelperDelegate(QBResultSetEditController* controller) : m_controller(controller) {}
    void loadedPrimaryKeysForTablePath(const QStringList& tablePath, const QSet<QString>& primaryKeys) override
    {
        if (m_controller)
            m_controller->loadedPrimaryKeysForTablePath(tablePath, primaryKeys);
    }
    // The grid draws a jump button on each key's columns.
    void loadedForeignKeys(const QList<std::shared_ptr<MorrowForeignKeyModel>>& keys) override
    {
        if (!m_controller)
            return;
        QList<std::shared_ptr<MorrowResultsForeignKeyModel>> shown;
        for (const auto& key : keys) {
            if (!key)
                continue;
            // A key that already is a results key is used as it is, and another is converted. Null
            // keys were dropped above, so the list can be shorter than the one received.
            auto results = std::dynamic_pointer_cast<MorrowResultsForeignKeyModel>(key);
            shown.append(results ? results : MorrowResultsForeignKeyModel::fromKey(*key));
        }
        m_controller->loadedForeignKeys(shown);
    }

private:
    QPointer<QBResultSetEditController> m_controller;
};

// What each statement of an apply left of its row: gathered on the worker
// that runs the statements, inside their transaction, read on the main
// thread once they are done.
class AppliedStatements {
public:
    using Collector = std::function<void(const QString&, const std::shared_ptr<MorrowDatabaseClient>&)>;

    // Run after each statement: the row it returned, else after an INSERT
    // the client's last inserted row of the table.
    static Collector collector(const std::shared_ptr<AppliedStatements>& records, QStringList tablePath)
    {
        // The closure holds the list weakly. The list belongs to the completion handler of the
        // apply, and a statement that ends after that handler has gone records nothing.
        return [weak = std::weak_ptr<AppliedStatements>(records), tablePath = std::move(tablePath)](
                   const QString& statement, const std::shared_ptr<MorrowDatabaseClient>& client) {
            const std::shared_ptr<AppliedStatements> list = weak.lock();
            const bool insert = QBSQLStatementRunner::isInsertStatement(statement);
            // Statements that neither insert nor change rows leave no record, so the list can be
            // shorter than the list of statements run.
            if (!list || !client || (!insert && !QBSQLStatementRunner::isRowChangeStatement(statement)))
                return;
            QBResultSetEditController::AppliedStatement record{statement, {}, {}};
            // Support for returned rows is optional: a client without this interface leaves the
            // returned row empty, and the last inserted row is asked for below if the statement
            // was an INSERT.
            if (const auto* counting = dynamic_cast<const MorrowChangedRowsClient*>(client.get()))
                record.returned = counting->returnedRow();
            // An UPDATE leaves the client's last inserted row as it was: only
            // an INSERT's names its row.
            auto* sqlClient = dynamic_cast<MorrowSQLClient*>(client.get());
            if (insert && record.returned.isEmpty() && sqlClient) {
                QBError error;
                // A failed lookup becomes an empty map instead of an error. The apply goes on, and
                // handleRecordsUpdatedSuccessfully then looks the row up by the values it was
                // given.
                record.inserted = sqlClient->getLastInsertedRowForTable(tablePath, &error).value_or(QVariantMap());
            }
            // The client was asked before the lock is taken, so the lock covers no database work,
            // just the append.
            const std::lock_guard lock(list->m_mutex);
            list->m_records.append(record);
        };
    }

    QList<QBResultSetEditController::AppliedStatement> take() const
    {
        // Returns a copy made under the lock; the list itself keeps its records.
        const std::lock_guard lock(m_mutex);
        return m_records;
    }

private:
    mutable std::mutex m_mutex;
    QList<QBResultSetEditController::AppliedStatement> m_records;
};

} // namespace

// The grid is also the QObject parent, so it deletes this controller along with its other
// children.
QBResultSetEditController::QBResultSetEditController(QBResultSetViewController* grid)
    : QObject(grid), m_grid(grid)
{
}

QBResultSetEditController::~QBResultSetEditController() = default;

// Installs the hooks through which the table model asks for cell data and hands in edits, then
// extends the cell's state provider. Without a table model nothing is installed.
void QBResultSetEditController::viewDidLoad()
{
    QBResultSetTableModel* model = m_grid->tableModel();
    if (!model)
        return;
    // The model and this controller are both children of the grid; whichever
    // goes first, the hooks stop answering.
    const QPointer<QBResultSetEditController> self(this);
    QBResultSetTableModel::EditingHooks hooks;
    // An empty optional says that the controller has no answer for the role. The row here, as in
    // the other hooks, is a displayed position.
    hooks.data = [self](quint64 row, quint64 column, int role) -> std::optional<QVariant> {
        return self ? self->cellData(row, column, role) : std::nullopt;
    };
    hooks.value = [self](quint64 row, quint64 column) { return self ? self->cellValue(row, column) : QVariant(); };
    hooks.canEdit = [self](quint64 row, quint64 column) { return self && self->shouldEditTableColumn(row, column); };
    // The hook passes row before column while setObjectValue takes column before row. Both are
    // quint64, so the compiler would not notice a swap.
    hooks.setValue = [self](quint64 row, quint64 column, const QVariant& value) {
        if (self)
            self->setObjectValue(value, column, row);
    };
    model->setEditingHooks(hooks);

    QBDisclosureTextFieldCell* cell = m_grid->resultsTableView()->cell();
    // The provider already on the cell is fetched before it is replaced and is called first by the
    // new one, so the state it sets is the starting point for the flags added here.
    const QBDisclosureTextFieldCell::StateProvider tableState = cell->stateProvider();
    cell->setStateProvider([self, tableState](int row, int column) {
        QBDisclosureTextFieldCell::State state = tableState ? tableState(row, column) : QBDisclosureTextFieldCell::State();
        if (self && self->m_updateHelper) {
            // The callback receives a displayed position, but pending edits and inserted rows are
            // kept by result set index. In a sorted grid the two differ, and without the
            // conversion the marks would land on other rows.
            const quint64 index = self->rowIndexForDisplayedRow(quint64(row));
            state.isEdited = self->m_updateHelper->isCellModified(quint64(column), index);
            state.isInserted = self->m_updateHelper->insertRowsIndexSet().count(index) > 0;
        }
        // Once a reason is set, rows that were applied but not written are marked like pending
        // ones. The flags are combined with "or", so a pending mark on the same cell stays.
        if (self && !self->m_notWrittenReason.isEmpty()) {
            if (const UnwrittenRow* applied = self->unwrittenRow(self->rowIndexForDisplayedRow(quint64(row)))) {
                state.isInserted = state.isInserted || applied->inserted;
                state.isEdited = state.isEdited || applied->columns.count(quint64(column)) > 0;
            }
        }
        return state;
    });
}

QBSQLPreviewSQLConfirmWindowController* QBResultSetEditController::sqlConfirmWindow() const
{
    return m_sqlConfirmWindow;
}

QBEditRowWindowController* QBResultSetEditController::editRowWindowController() const
{
    return m_editRowWindowController;
}

QBProgressWindowController* QBResultSetEditController::progressWindowController() const
{
    return m_progressWindowController;
}

QWidget* QBResultSetEditController::window() const
{
    return m_grid->window();
}

void QBResultSetEditController::beep()
{
    // The count is kept besides the sound, so a refusal leaves a trace in the controller's state
    // too.
    ++m_beepCount;
    QApplication::beep();
}

// Turns a position on screen into an index in the result set. With a sort active, position 0 may
// show the row stored at index 7, and edits of it must be filed under 7.
quint64 QBResultSetEditController::rowIndexForDisplayedRow(quint64 row) const
{
    return m_grid->rowIndexForDisplayedRow(row);
}

// Reads the result set alone and ignores pending edits, unlike cellValue. Takes a result set
// index, not a displayed position, and gives an invalid variant when there is no set.
QVariant QBResultSetEditController::storedCell(quint64 rowIndex, quint64 column) const
{
    const auto& set = m_grid->resultSet();
    return set ? set->cellAt(rowIndex, column) : QVariant();
}

// Stops at the first column holding bytes. It looks at stored values, so a pending edit does not
// change the answer.
bool QBResultSetEditController::hasRowBinaryData(quint64 rowIndex) const
{
    const auto& set = m_grid->resultSet();
    if (!set)
        return false;
    const quint64 columns = set->columnCount();
    for (quint64 column = 0; column < columns; ++column) {
        if (isBinary(set->cellAt(rowIndex, column)))
            return true;
    }
    return false;
}

// Cells

QVariant QBResultSetEditController::cellValue(quint64 row, quint64 column) const
{
    const quint64 index = rowIndexForDisplayedRow(row);
    QVariant pending;
    // A pending value takes precedence over the stored one, so the grid, the tool tips and the
    // copies made by onDuplicateRow show what an apply would store.
    if (m_updateHelper && m_updateHelper->isCellModified(column, index, &pending))
        return pending;
    return storedCell(index, column);
}

// Answers the table model for one cell and one role, using the pending value where there is one.
// The markers for DEFAULT and NULL are tested before any helper is asked, because they are not
// ordinary values with a text of their own.
std::optional<QVariant> QBResultSetEditController::cellData(quint64 row, quint64 column, int role) const
{
    const auto& helper = m_grid->resultSetHelper();
    const auto& set = m_grid->resultSet();
    if (!set)
        return std::nullopt;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant value = cellValue(row, column);
        if (!value.isValid())
            return std::nullopt;
        if (isQBDefaultValue(value))
            return QVariant(QStringLiteral("DEFAULT"));
        if (isQBNull(value))
            return QVariant(QStringLiteral("NULL"));
        // Long values are shortened for display alone. The editor gets the full text, since
        // otherwise closing it would store the shortened one.
        const bool truncate = role == Qt::DisplayRole;
        std::optional<QString> text =
            helper ? helper->stringValueForObject(value, qint64(column), false, truncate) : std::optional(value.toString());
        // A helper that gives no text has its value shown as NULL, the same as a stored NULL.
        if (!text)
            return QVariant(QStringLiteral("NULL"));
        // This applies to the shown text, not to the text given to the editor. With the true/false
        // preference off, "Yes" becomes "1", "2" becomes "1" and "0" stays "0", since a number
        // counts as true when it is not zero.
        if (role == Qt::DisplayRole && helper && helper->dataTypeForTableColumnIndex(qint64(column), value) == kBooleanType) {
            if (!MorrowApplicationPreferences::sharedInstance().resultGridPreferences().resultsGridBoolsAsTrueFalse()) {
                const QString lower = text->trimmed().toLower();
                const bool truth = lower == QLatin1String("true") || lower == QLatin1String("yes")
                    || (lower.toLongLong() != 0);
                text = truth ? QStringLiteral("1") : QStringLiteral("0");
            } else if (value.metaType().id() == QMetaType::Bool) {
                // A driver's own boolean (a document's true) has no text of
                // its own: the number helpers would give 1.
                text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            }
        }
        return QVariant(*text);
    }
    // The first match decides: the DEFAULT marker, then no colour at all for NULL, then the
    // boolean colours if they are switched on, then the key colour. A boolean key column is thus
    // coloured as a boolean.
    case Qt::ForegroundRole: {
        const QVariant value = cellValue(row, column);
        if (isQBDefaultValue(value))
            return QVariant(markerColor(QBTableResources::defaultValueAttributedString()));
        if (!value.isValid() || isQBNull(value))
            return std::nullopt;
        if (helper && MorrowApplicationPreferences::sharedInstance().resultGridPreferences().resultsGridColorBools()
            && helper->dataTypeForTableColumnIndex(qint64(column), value) == kBooleanType) {
            // The truth test works on the value itself, not on the shown text, so the colour does
            // not depend on whether booleans are displayed as 1/0 or true/false.
            const QString lower = value.toString().trimmed().toLower();
            const bool truth = lower == QLatin1String("true") || lower == QLatin1String("yes") || lower.toLongLong() != 0;
            return QVariant(truth ? QBTableResources::booleanTrueColor() : QBTableResources::booleanFalseColor());
        }
        const std::optional<std::set<quint64>> keys = set->primaryKeyColumnIndexes();
        if (keys && keys->count(column))
            return QVariant(QBTableResources::primaryKeyColor());
        return std::nullopt;
    }
    case QBResultSetTableModel::SelectedForegroundRole: {
        // Markers and coloured values turn white under the selection.
        const QVariant value = cellValue(row, column);
        if (isQBDefaultValue(value))
            return QVariant(markerColor(QBTableResources::selectedDefaultValueAttributedString()));
        if (!value.isValid())
            return std::nullopt;
        if (isQBNull(value))
            return QVariant(markerColor(QBTableResources::selectedNullAttributedString()));
        // Asks this same method for the unselected colour and uses white if there is one. A new
        // coloured case in the foreground branch is therefore covered here as well.
        if (cellData(row, column, Qt::ForegroundRole))
            return QVariant(QColor(Qt::white));
        return std::nullopt;
    }
    case QBResultSetTableModel::EditPlaceholderRole:
        if (isQBDefaultValue(cellValue(row, column)))
            return QVariant(QStringLiteral("DEFAULT"));
        return std::nullopt;
    case QBResultSetTableModel::PopupTitlesRole: {
        if (!helper)
            return std::nullopt;
        const QStringList titles = helper->popupTitlesAtIndex(qint64(column));
        // An empty list is reported as no answer, so a column without choices offers no popup
        // titles.
        return titles.isEmpty() ? std::nullopt : std::optional<QVariant>(QVariant(titles));
    }
    case Qt::ToolTipRole: {
        // The reason why a row was not written replaces the normal tool tip, as it is what the
        // user needs to see on a marked cell.
        if (isUnwrittenCell(row, column))
            return QVariant(m_notWrittenReason);
        const QString tip = toolTipForCell(row, column);
        // An empty tip is answered with an invalid variant inside the optional, which differs from
        // std::nullopt: the role has been answered, and the answer is that there is no tip.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return std::nullopt;
    }
}

// Builds the tip from the value with pending edits. A row past the end gives an empty string and a
// log entry.
QString QBResultSetEditController::toolTipForCell(quint64 row, quint64 column) const
{
    if (row >= m_grid->resultTableRowCount()) {
        QBLog(QStringLiteral("Row %1 past end of available rows.").arg(row));
        return QString();
    }
    const QVariant value = cellValue(row, column);
    const auto& helper = m_grid->resultSetHelper();
    // A helper with tool tip support decides for every value, NULL and DEFAULT included. The cast
    // also gives null when there is no helper, and the general rules below then apply.
    if (const auto* tooltips = dynamic_cast<const MorrowResultSetHelperTooltipSupport*>(helper.get()))
        return tooltips->tooltipForObject(value, qint64(column));
    if (!value.isValid() || isQBNull(value))
        return QString();
    if (isQBDefaultValue(value))
        return QStringLiteral("DEFAULT");
    if (!helper)
        return value.toString();
    // The text is requested without truncation, so the tip can show what the cell had to shorten.
    return helper->stringValueForObject(value, qint64(column), false, false).value_or(QString());
}

// A row height set on the grid wins, with 0 meaning that none is set. Otherwise it is the header's
// default section size plus 2, or 0 while there is no table.
double QBResultSetEditController::heightOfRow() const
{
    if (m_grid->rowHeight() != 0)
        return m_grid->rowHeight();
    QBResultsTableView* table = m_grid->resultsTableView();
    return table ? table->verticalHeader()->defaultSectionSize() + 2 : 0;
}

// Decides by table, column and row whether a cell can be changed at all: the target table must be
// known, its update helper made and the column not marked read-only. The connection's read-only
// state is left to the callers.
bool QBResultSetEditController::canEditTableColumn(quint64 row, quint64 column) const
{
    if (m_grid->targetTablePath().isEmpty() || !m_updateHelper)
        return false;
    if (row >= m_grid->resultTableRowCount()) {
        QBLog(QStringLiteral("Row past end of available rows."));
        return false;
    }
    if (const auto& helper = m_grid->resultSetHelper(); helper && !helper->columnReadOnlyReason(qint64(column)).isEmpty())
        return false;
    const quint64 index = rowIndexForDisplayedRow(row);
    // Bytes cannot be typed as text. The check uses the stored value; canImportIntoCell has no
    // such check, so a file can still replace the bytes.
    if (isBinary(storedCell(index, column)))
        return false;
    const std::optional<std::set<quint64>> keys = m_grid->resultSet()->primaryKeyColumnIndexes();
    // With a primary key the row can be found again by its key. Without one, a single column of
    // bytes closes the whole row: in a row of an integer, a text and a QByteArray, the integer and
    // the text are refused too.
    if (keys && !keys->empty())
        return true;
    return !hasRowBinaryData(index);
}

// The same conditions as for typing, with the read-only connection added and the test of the
// cell's own bytes left out, because replacing bytes is a normal use of an import.
bool QBResultSetEditController::canImportIntoCell(quint64 row, quint64 column) const
{
    const auto& dbc = m_grid->dbc();
    if ((dbc && dbc->readOnly()) || m_grid->targetTablePath().isEmpty() || !m_updateHelper || !m_grid->resultSet()
        || row >= m_grid->resultTableRowCount())
        return false;
    if (const auto& helper = m_grid->resultSetHelper(); helper && !helper->columnReadOnlyReason(qint64(column)).isEmpty())
        return false;
    // A row of bytes is found again by its keys alone.
    const std::optional<std::set<quint64>> keys = m_grid->resultSet()->primaryKeyColumnIndexes();
    return (keys && !keys->empty()) || !hasRowBinaryData(rowIndexForDisplayedRow(row));
}

void QBResultSetEditController::importCellValueFromFile(quint64 row, quint64 column, const QString& path)
{
    if (!canImportIntoCell(row, column))
        return;
    // An import that yields no value changes nothing. One that does goes through setObjectValue,
    // so it is compared, converted and held as a pending change like typed input.
    if (const std::optional<QVariant> value = QBEditRowWindowController::importedValueOfFile(path, window()))
        setObjectValue(*value, column, row);
}

// Adds the connection's read-only state to canEditTableColumn. Enumeration cells still pass here;
// shouldEditTableColumn refuses those.
bool QBResultSetEditController::tableViewCanEditTableColumn(quint64 row, quint64 column) const
{
    const auto& dbc = m_grid->dbc();
    if (dbc && dbc->readOnly())
        return false;
    return canEditTableColumn(row, column);
}

// The answer behind the model's canEdit hook. It narrows tableViewCanEditTableColumn by refusing
// enumeration columns, and the type is asked for with the pending value, as that is what the cell
// shows.
bool QBResultSetEditController::shouldEditTableColumn(quint64 row, quint64 column) const
{
    const auto& dbc = m_grid->dbc();
    if ((dbc && dbc->readOnly()) || !m_updateHelper)
        return false;
    if (row >= m_grid->resultTableRowCount()) {
        QBLog(QStringLiteral("Row past end of available rows."));
        return false;
    }
    if (!tableViewCanEditTableColumn(row, column))
        return false;
    const auto& helper = m_grid->resultSetHelper();
    if (helper && helper->dataTypeForTableColumnIndex(qint64(column), cellValue(row, column)) == kEnumerationType)
        return false;
    return true;
}

// Turns a value entered for a displayed cell into a pending change. The steps are: recognise NULL,
// let the helper convert, recognise default in a new row, drop values that change nothing, then
// record the rest. No statement is run here; that waits for an apply.
void QBResultSetEditController::setObjectValue(const QVariant& value, quint64 column, quint64 row)
{
    const auto& set = m_grid->resultSet();
    if (!set || !m_updateHelper)
        return;
    // Styled text is the form the DEFAULT and NULL markers come in. It is never stored as a cell's
    // value.
    if (value.metaType() == QMetaType::fromType<QBStyledText>())
        return;
    // The row is checked against the displayed rows and the column against the result set, before
    // either is used as an index.
    if (row >= m_grid->resultTableRowCount() || column >= set->columnCount()) {
        QBLog(QStringLiteral("Row past end of available rows."));
        return;
    }
    const QList<QBSortDescriptor> descriptors = m_grid->sortDescriptors();
    QBLog(QStringLiteral("QBResultSetViewController setObjectValue:forTableColumn:row: (%1,%2) isFiltered: %3, isSorted: "
                         "%4. dbc class: %5.")
              .arg(QString::number(column), QString::number(row), QStringLiteral("NO"),
                   descriptors.isEmpty() ? QStringLiteral("NO") : QStringLiteral("YES"),
                   m_grid->dbc() ? QString::fromLatin1(typeid(*m_grid->dbc()).name()) : QStringLiteral("nil")));
    QStringList sortKeys;
    for (const QBSortDescriptor& descriptor : descriptors)
        sortKeys.append(descriptor.key);
    QBLog(QStringLiteral("QBResultSetViewController setObjectValue:forTableColumn:row: sortDescriptors are: %1.")
              .arg(sortKeys.isEmpty() ? QStringLiteral("<empty>") : sortKeys.join(QStringLiteral(", "))));
    // The statement and the values may hold personal data: only their sizes go to the log.
    const std::optional<QString> query = set->executedQuery();
    QBLog(QStringLiteral("QBResultSetViewController setObjectValue: - query was %1 characters long.")
              .arg(query ? query->size() : 0));
    QStringList keys;
    if (const auto indexes = set->primaryKeyColumnIndexes())
        for (quint64 index : *indexes)
            keys.append(QString::number(index));
    QBLog(QStringLiteral("QBResultSetViewController setObjectValue: - columns are: %1. PK columns: %2.")
              .arg(set->columnNames().join(QStringLiteral(", ")), keys.join(QStringLiteral(", "))));

    QVariant typed = value;
    // The whole text must match, in any case: "null" becomes NULL while "nullable" stays text.
    // This comes before the conversion, so the helper receives the marker and not the word.
    if (isText(typed) && typed.toString().compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        typed = QBNull();
    const auto& helper = m_grid->resultSetHelper();
    const QVariant converted = helper ? helper->processSetObject(typed, qint64(column)) : typed;
    QBLog(QStringLiteral("QBResultSetViewController want to setObjectValue of %1 characters (row %2).")
              .arg(QString::number(converted.toString().size()), QString::number(row)));

    const quint64 index = rowIndexForDisplayedRow(row);
    // The comparison is made with the stored value and not with an earlier pending one, since the
    // stored value is what an apply would change.
    const QVariant original = storedCell(index, column);
    // In a new row the word default stands for the column's default.
    QVariant stored = converted;
    // Limited to rows in the inserted set: in a row that already exists, the word default is
    // ordinary text and is stored as such.
    if (m_updateHelper->insertRowsIndexSet().count(index) && isText(stored)
        && stored.toString().compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0)
        stored = QBDefaultValue::defaultValueVariant();
    if (sameValue(stored, original)) {
        QBLog(QStringLiteral("QBResultSetViewController setObjectValue: new object is equal to old object. Doing nothing."));
        return;
    }
    if (sameNumber(stored, original)) {
        QBLog(QStringLiteral(
              "QBResultSetViewController setObjectValue: new object is equal to old object (number). Doing nothing."));
        return;
    }
    // The editor gave back the very text the cell showed for the stored
    // value (a date shown for seconds, say): nothing was changed.
    if (helper && isText(value) && !isText(original)) {
        // Asked for without truncation, like the text cellData gives for the edit role, so the
        // comparison is with what the editor opened with. A stored text needs no such check, as
        // sameValue has compared it already.
        const std::optional<QString> shown = helper->stringValueForObject(original, qint64(column), false, false);
        if (shown && *shown == value.toString()) {
            QBLog(QStringLiteral("QBResultSetViewController setObjectValue: the shown text came back unchanged. Doing nothing."));
            return;
        }
    }
    // The stored value travels with the new one, so that cancelling can put it back. Column comes
    // before row here, and the row is the result set index.
    m_updateHelper->setCellValue(stored, original, column, index);
    addChangesViewController();
    updateChangesLabel();
    if (QBResultSetTableModel* model = m_grid->tableModel())
        model->refreshRow(int(row));
}

// Keys

std::shared_ptr<MorrowResultSetViewControllerHelperDelegate> QBResultSetEditController::helperDelegate()
{
    // Made on the first request and kept in a member, so each later call hands out the same
    // object.
    if (!m_helperDelegate)
        m_helperDelegate = std::make_shared<HelperDelegate>(this);
    return m_helperDelegate;
}

// The delegate is set before loading begins; otherwise an answer could arrive with nobody to take
// it. The answer comes back in loadedPrimaryKeysForTablePath.
void QBResultSetEditController::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    const auto& helper = m_grid->resultSetHelper();
    if (!helper)
        return;
    helper->setDelegate(helperDelegate());
    helper->beginLoadingPrimaryKeys(tablePath);
}

void QBResultSetEditController::loadedForeignKeys(const QList<std::shared_ptr<MorrowResultsForeignKeyModel>>& keys)
{
    m_grid->loadedForeignKeys(keys);
    // A grid whose view is not made yet draws them when it is.
    if (QBResultsTableView* table = m_grid->resultsTableView())
        table->viewport()->update();
}

// Opens the grid for editing: it sets the target table and makes m_updateHelper, which the editing
// methods require. The new helper replaces an earlier one.
void QBResultSetEditController::loadedPrimaryKeysForTablePath(const QStringList& tablePath,
                                                              const QSet<QString>& primaryKeys)
{
    const auto& dbc = m_grid->dbc();
    if (tablePath.isEmpty() || !dbc || !m_grid->resultSet())
        return;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
    QStringList unescaped = escaper ? escaper->unescapeTablePathsAsArray(tablePath) : QStringList();
    // The grid keeps the path unescaped. If there is no escaper, or it returns nothing, the path
    // is used as it came.
    m_grid->setTargetTablePath(unescaped.isEmpty() ? tablePath : unescaped);
    QString database;
    const QStringList withoutDatabase = escaper ? escaper->removeDatabaseFromObjectPath(tablePath, &database) : tablePath;
    // The database named in the path is set on a copy, so the grid's own connection settings stay
    // as they are. For a path of a database and a table, the helper gets a connection to that
    // database and a path without it.
    std::shared_ptr<MorrowDBC> copy = dbc->copyWithZone();
    if (!database.isEmpty())
        copy->setDatabase(database);
    m_updateHelper = std::make_shared<QBResultSetUpdateValueHelper>(m_grid->resultSet(), copy, withoutDatabase);
    if (!primaryKeys.isEmpty()) {
        QStringList names(primaryKeys.begin(), primaryKeys.end());
        // A QSet has no fixed order, so the names are sorted to give the same key order on each
        // load.
        names.sort();
        m_grid->resultSet()->setPrimaryKeyColumnNames(names);
        reloadTable();
    }
    // Also sent when the table has no primary key: its rows can still be edited as long as they
    // hold no bytes.
    Q_EMIT editingEnabled();
}

// Changes bar

QString QBResultSetEditController::changesSummaryText(quint64 numberOfUpdates, quint64 numberOfInserts)
{
    // Two updates and one insert give "Performing 2 updates and inserting 1 row."; three inserts
    // alone give "Inserting 3 rows."
    QStringList phrases;
    if (numberOfUpdates != 0)
        phrases.append(QStringLiteral("Performing %1 update%2")
                           .arg(QString::number(numberOfUpdates), numberOfUpdates == 1 ? QString() : QStringLiteral("s")));
    if (numberOfInserts != 0)
        phrases.append(QStringLiteral("inserting %1 row%2")
                           .arg(QString::number(numberOfInserts), numberOfInserts == 1 ? QString() : QStringLiteral("s")));
    QString text = QStringLiteral("%1.").arg(phrases.join(QStringLiteral(" and ")));
    // The full stop is part of the text even when both counts are 0, so there is always a first
    // character to read. It matters for the second phrase, which starts in lower case when it
    // stands alone.
    text[0] = text.at(0).toUpper();
    return text;
}

QString QBResultSetEditController::changesSummaryText() const
{
    return m_updateHelper ? changesSummaryText(m_updateHelper->numberOfUpdates(), m_updateHelper->numberOfInserts())
                          : changesSummaryText(0, 0);
}

void QBResultSetEditController::addChangesViewController()
{
    // The flag makes repeated calls harmless: the signal is sent on the change from hidden to
    // shown, not for every edit. hideChangesViewController mirrors this.
    if (!m_changesViewShown) {
        m_changesViewShown = true;
        Q_EMIT changesViewRequested(true);
    }
}

void QBResultSetEditController::hideChangesViewController()
{
    if (m_changesViewShown) {
        m_changesViewShown = false;
        Q_EMIT changesViewRequested(false);
    }
}

// Reports a change in two places: to listeners of this controller through the signal, and to the
// shared list of grids with pending edits. Call it after the update helper has changed, so that
// both read the new counts.
void QBResultSetEditController::updateChangesLabel()
{
    Q_EMIT pendingChangesChanged();
    QBPendingGridEdits::shared().notifyChanged(this);
}

quint64 QBResultSetEditController::pendingChangeCount() const
{
    return m_updateHelper ? m_updateHelper->numberOfUpdates() + m_updateHelper->numberOfInserts() : 0;
}

// Applies without a preview and reports the outcome through finished, which must be callable, as
// it is called here without a test. With nothing pending it is called at once with true; if
// changes are pending but no loader could be made, with false.
void QBResultSetEditController::applyPendingChanges(const std::function<void(bool applied)>& finished)
{
    std::shared_ptr<QBQueryLoader> loader = pendingChangeCount() != 0 ? m_updateHelper->createQueryLoader() : nullptr;
    if (!loader) {
        finished(pendingChangeCount() == 0);
        return;
    }
    applyWithoutPreview(std::move(loader), finished);
}

// The grid reloads first and the model then refreshes its cells, so the refresh sees the state
// after the reload.
void QBResultSetEditController::reloadTable()
{
    m_grid->reloadTable();
    if (QBResultSetTableModel* model = m_grid->tableModel())
        model->refreshAll();
}

// Returns displayed positions. They must go through rowIndexForDisplayedRow before they are used
// on the result set or the update helper.
QList<quint64> QBResultSetEditController::selectedDisplayedRows() const
{
    QList<quint64> rows;
    if (QBResultsTableView* table = m_grid->resultsTableView())
        for (quint64 row : table->selectedRowIndexSet())
            rows.append(row);
    return rows;
}

// Rows go to the end of the displayed order too, even when it is sorted.
void QBResultSetEditController::refreshDisplayedRows(const std::set<quint64>& removed, const QList<quint64>& appended)
{
    QBResultSetTableModel* model = m_grid->tableModel();
    // Without an explicit order the rows are shown as they are stored, and there is nothing to
    // renumber.
    if (!model || !model->hasDisplayedRows())
        return;
    std::vector<quint64> rows;
    for (quint64 index : *model->displayedRows()) {
        if (removed.count(index))
            continue;
        // Each index drops by the number of removed rows before it. With the order 4, 1, 3, 0 and
        // rows 1 and 3 removed, 4 becomes 2 and 0 stays 0, so the new order is 2, 0. Indexes in
        // appended are taken as they are, already in the new numbering.
        rows.push_back(index - quint64(std::distance(removed.begin(), removed.lower_bound(index))));
    }
    for (quint64 index : appended)
        rows.push_back(index);
    model->setDisplayedRows(std::move(rows));
}

// Adds rows to the end of the set and registers them as inserted. The caller must have checked
// that the result set and the update helper exist.
void QBResultSetEditController::appendRows(const QList<QBDatabaseResultSetRowPtr>& rows)
{
    const auto& set = m_grid->resultSet();
    // Read before the rows are added, as it is the index of the first new one: with 10 rows
    // present, two new rows get 10 and 11.
    const quint64 first = set->numberOfRows();
    set->addRows(rows);
    QList<quint64> indexes;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        indexes.append(first + quint64(i));
        m_updateHelper->addInsertRowIndex(first + quint64(i));
    }
    refreshDisplayedRows({}, indexes);
}

// Removes rows from the pending changes, the result set and the displayed order. All three receive
// the indexes as they were before the removal, and all three must be told, or edits would end up
// attached to the wrong rows.
void QBResultSetEditController::removeRowIndexes(const std::set<quint64>& rows)
{
    m_updateHelper->removeRows(rows);
    m_grid->resultSet()->removeRows(rows);
    refreshDisplayedRows(rows, {});
}

// Row commands

void QBResultSetEditController::onEditRow()
{
    // Opens a sheet for the first selected row. Its result becomes pending changes, just as if the
    // cells had been edited in the grid.
    const QList<quint64> selected = selectedDisplayedRows();
    const auto& set = m_grid->resultSet();
    if (selected.isEmpty() || !set || !m_updateHelper)
        return;
    const quint64 row = selected.first();
    if (row >= m_grid->resultTableRowCount()) {
        QBLog(QStringLiteral("Row %1 past end of available rows.").arg(row));
        return;
    }
    const quint64 index = rowIndexForDisplayedRow(row);
    const QBDatabaseResultSetRowPtr rowObject = set->dataRowForIndex(index);
    if (!rowObject)
        return;
    const QStringList names = set->columnNames();
    QVariantMap initial;
    for (qsizetype column = 0; column < names.size(); ++column)
        initial.insert(names.at(column), rowObject->objectAtIndex(column));

    QBLog(QStringLiteral("onEditRow for %1").arg(m_grid->targetTablePath().join(u'.')));
    std::shared_ptr<QBEditRowHelper> editRowHelper = m_grid->dbc()->createEditRowHelper();
    editRowHelper->setDbc(m_grid->dbc());
    editRowHelper->setTablePath(m_grid->targetTablePath());
    editRowHelper->setInitialColumnValues(initial);
    // A row not yet in the database is described as an insert, so the helper does not treat it as
    // an existing one.
    editRowHelper->setIsInsert(rowObject->isNewRow());
    QBError error;
    editRowHelper->loadTableColumns(names, &error);
    if (error) {
        QBAlert alert;
        alert.messageText = QStringLiteral("Failed to load table details");
        alert.informativeText = error.localizedDescription();
        QBDialogProvider::shared().beginAlert(window(), alert, nullptr);
        return;
    }
    // Columns start from the row as the grid shows it.
    for (const QBEditRowColumnPtr& column : editRowHelper->tableColumns()) {
        const qsizetype position = names.indexOf(column->columnName());
        if (position < 0)
            continue;
        const QVariant value = cellValue(row, quint64(position));
        // The initial value is the stored one and the current value includes a pending edit. A
        // cell edited earlier thus opens with that edit, while the stored value is kept for the
        // pending change recorded below.
        column->setInitialColumnValue(rowObject->objectAtIndex(position));
        column->setColumnCurrentValue(value);
    }

    auto* window = new QBEditRowWindowController();
    // The sheet must not run statements itself; the closure below collects its values for the next
    // apply.
    window->setPerformChangesOnApply(false);
    window->setEditRowHelper(editRowHelper);
    m_editRowWindowController = window;
    const QPointer<QBResultSetEditController> self(this);
    const QPointer<QBEditRowWindowController> sheet(window);
    // The closure keeps the helper alive to read the columns after the sheet has closed. It holds
    // the result set index and not the displayed position, because that is what setCellValue
    // needs.
    window->beginSheetModalForWindow(m_grid->resultsTableView(), [self, sheet, editRowHelper, names, index](int code) {
        if (sheet)
            sheet->deleteLater();
        if (!self || code != QBModalResponseOK)
            return;
        const QList<QBEditRowColumnPtr> columns = editRowHelper->tableColumns();
        for (const QBEditRowColumnPtr& column : columns) {
            // Columns left alone are skipped, so the pending changes hold just what the user
            // altered in the sheet.
            if (!column->hasBeenModified())
                continue;
            const qsizetype position = names.indexOf(column->columnName());
            if (position < 0)
                continue;
            self->m_updateHelper->setCellValue(column->columnCurrentValue(), column->initialColumnValue(),
                                               quint64(position), index);
        }
        if (self->m_updateHelper->numberOfUpdates() > 0 || self->m_updateHelper->numberOfInserts() > 0)
            self->addChangesViewController();
        self->updateChangesLabel();
        self->reloadTable();
    });
}

// Adds a row at the end and holds it as pending; the database sees nothing of it until an apply.
void QBResultSetEditController::onInsertRow()
{
    const auto& set = m_grid->resultSet();
    if (!set || !m_updateHelper)
        return;
    const auto& helper = m_grid->resultSetHelper();
    // Cells start as DEFAULT, so the server can fill in what the user leaves alone. Where the
    // helper does not support default values they start as NULL. Without a helper, DEFAULT is
    // used.
    const bool defaults = !helper || helper->supportsDefaultValues();
    const quint64 columns = set->columnCount();
    QBDatabaseResultSetRowPtr row = QBDatabaseResultSetRow::arrayWithCapacity(qint64(columns));
    for (quint64 column = 0; column < columns; ++column)
        row->addObject(defaults ? QBDefaultValue::defaultValueVariant() : QBNull());
    // The flag tells onDeleteRow that the row exists just in the grid, and onEditRow that it is an
    // insert.
    row->setIsNewRow(true);
    appendRows({row});
    m_grid->resizeColumnsIfNeeded(true);
    addChangesViewController();
    updateChangesLabel();

    const QPointer<QBResultSetEditController> self(this);
    // The reload and the opening of the editor wait until the present event has been handled.
    // Inside, the reload must come first, because the last row is then looked up by the table's
    // row count.
    QTimer::singleShot(100, this, [self] {
        if (!self)
            return;
        self->reloadTable();
        QBResultsTableView* table = self->m_grid->resultsTableView();
        if (!table || table->model()->rowCount() == 0)
            return;
        // appendRows puts new rows at the end of the displayed order even when the grid is sorted,
        // so the last line is the new row.
        const int last = table->model()->rowCount() - 1;
        table->scrollToBottom();
        table->selectRowColumn(last, 0);
        const QModelIndex cell = table->model()->index(last, 0);
        table->scrollTo(cell);
        table->edit(cell);
    });
}

// Copies each selected row as a new pending row. Rows that cannot be read or copied are logged and
// skipped, and if none is left the grid stays as it was.
void QBResultSetEditController::onDuplicateRow()
{
    const auto& set = m_grid->resultSet();
    const QList<quint64> selected = selectedDisplayedRows();
    if (!set || !m_updateHelper || selected.isEmpty())
        return;
    const std::optional<std::set<quint64>> keys = set->primaryKeyColumnIndexes();
    QList<QBDatabaseResultSetRowPtr> copies;
    for (quint64 position : selected) {
        const quint64 index = rowIndexForDisplayedRow(position);
        const QBDatabaseResultSetRowPtr existing = set->dataRowForIndex(index);
        if (!existing) {
            QBLog(QStringLiteral("existingRow is nil. Cannot add."));
            continue;
        }
        QBDatabaseResultSetRowPtr copy = existing->copy();
        if (!copy) {
            QBLog(QStringLiteral("newRow is nil. Cannot add."));
            continue;
        }
        copy->setIsNewRow(true);
        for (qint64 column = 0; column < qint64(copy->count()); ++column) {
            // Key columns become DEFAULT so that the copy does not repeat an existing key; the
            // others take the shown value. With column 0 as the key, a row 7, "a" whose text has a
            // pending edit to "b" is copied as DEFAULT, "b".
            if (keys && keys->count(quint64(column)))
                copy->setObject(QBDefaultValue::defaultValueVariant(), column);
            else
                copy->setObject(cellValue(position, quint64(column)), column);
        }
        copies.append(copy);
    }
    if (copies.isEmpty()) {
        QBLog(QStringLiteral("No newRows (count == 0)"));
        return;
    }
    m_grid->deselectAll();
    appendRows(copies);
    addChangesViewController();
    updateChangesLabel();
    const QPointer<QBResultSetEditController> self(this);
    QTimer::singleShot(100, this, [self] {
        if (!self)
            return;
        self->reloadTable();
        if (QBResultsTableView* table = self->m_grid->resultsTableView())
            table->scrollToBottom();
    });
}

// Deletes the selected rows. Rows that are new leave the grid at once without a question; as soon
// as one stored row is among them, a sheet shows the statements and the grid is changed after it
// reports success.
void QBResultSetEditController::onDeleteRow()
{
    QBLog(QStringLiteral("onDeleteRow:"));
    // The changes bar goes away when no pending change is left. Removing the last new row can
    // cause that.
    const auto hideWhenEmpty = [this] {
        if (m_updateHelper && m_updateHelper->numberOfInserts() == 0 && m_updateHelper->numberOfUpdates() == 0)
            hideChangesViewController();
    };
    const auto& set = m_grid->resultSet();
    const QList<quint64> selected = selectedDisplayedRows();
    if (!set || !m_updateHelper || selected.isEmpty()) {
        hideWhenEmpty();
        return;
    }
    std::set<quint64> newRows;
    std::set<quint64> storedRows;
    for (quint64 position : selected) {
        const quint64 index = rowIndexForDisplayedRow(position);
        const QBDatabaseResultSetRowPtr row = set->dataRowForIndex(index);
        // A row that cannot be fetched counts as stored, which leads to the confirm sheet and not
        // to a silent removal.
        if (row && row->isNewRow())
            newRows.insert(index);
        else
            storedRows.insert(index);
    }
    const QStringList targetTablePath = m_grid->targetTablePath();
    QBLog(QStringLiteral("Want to delete rows in table: %1").arg(targetTablePath.join(u'.')));

    // Every selected row is new, so the database holds none of them and no statement is needed.
    if (newRows.size() == size_t(selected.size())) {
        QBLog(QStringLiteral("onDeleteRow: only deleting `new rows`"));
        m_grid->deselectAll();
        removeRowIndexes(newRows);
        reloadTable();
        updateChangesLabel();
        hideWhenEmpty();
        return;
    }

    const qint64 count = selected.size();
    const QString plural = count == 1 ? QString() : QStringLiteral("s");
    const QString table = targetTablePath.join(u'.');
    QBSQLPreviewSQLConfirmWindowController* confirm =
        QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(m_grid->dbc());
    confirm->setTitle(QStringLiteral("Do you really want to delete %1 row%2 from the table '%3'?")
                          .arg(QString::number(count), plural, table),
                      QStringLiteral("Once the rows have been removed, they cannot be recovered."),
                      QStringLiteral("Delete"),
                      QStringLiteral("Dropping %1 row%2 from '%3'").arg(QString::number(count), plural, table),
                      QStringLiteral("remove rows"));
    std::optional<std::set<quint64>> keys = set->primaryKeyColumnIndexes();
    std::set<quint64> keyColumns;
    if (keys && !keys->empty()) {
        keyColumns = *keys;
    } else {
        // Without a primary key all columns together identify a row, so each statement compares
        // every value.
        for (quint64 column = 0; column < set->columnCount(); ++column)
            keyColumns.insert(column);
    }
    const QStringList names = set->columnNames();
    QStringList keyNames;
    for (quint64 column : keyColumns)
        keyNames.append(names.value(qsizetype(column)));
    QList<QVariantList> data;
    for (quint64 position : selected) {
        const quint64 index = rowIndexForDisplayedRow(position);
        QVariantList values;
        // Stored values are used and not the pending ones, because the database still holds the
        // stored ones. If a key of 5 has a pending edit to 6, the row must be looked up by 5.
        for (quint64 column : keyColumns)
            values.append(storedCell(index, column));
        data.append(values);
    }
    confirm->setQueryLoader(m_grid->resultSetHelper()->createQueryLoaderForDeleteFromTablePath(targetTablePath,
                                                                                               keyNames, data));
    confirm->setRequiresOneRowEach(true);
    m_sqlConfirmWindow = confirm;
    std::set<quint64> all = newRows;
    all.insert(storedRows.begin(), storedRows.end());
    // Kept so that a row near the old place can be selected after the deletion, when the selection
    // itself is gone.
    const quint64 firstSelected = selected.first();
    const QPointer<QBResultSetEditController> self(this);
    const QPointer<QBSQLPreviewSQLConfirmWindowController> sheet(confirm);
    // The rows are those of the set shown now. Should the grid read its rows
    // again while the statements run (the change they made announced), the
    // new set already lacks the deleted rows: its positions name other rows.
    const std::weak_ptr<QBDatabaseResultSet> shownSet = set;
    confirm->beginSheetModalForWindow(m_grid->resultsTableView(), [self, sheet, all, newRows, count, firstSelected,
                                                                   targetTablePath, shownSet](int code) {
        if (sheet)
            sheet->deleteLater();
        if (!self || code != QBModalResponseOK)
            return;
        self->m_grid->deselectAll();
        if (!newRows.empty())
            QBLog(QStringLiteral("onDeleteRow: deleting %1 `new rows`, then going to delete some from database.")
                      .arg(newRows.size()));
        const std::shared_ptr<QBDatabaseResultSet> shown = shownSet.lock();
        // If the set has been replaced or destroyed, no index is removed, and the reload below
        // shows the new set.
        if (shown && shown == self->m_grid->resultSet())
            self->removeRowIndexes(all);
        if (!newRows.empty())
            self->updateChangesLabel();
        self->postRowsNotification(MorrowDatabaseNotificationHelper::rowsRemovedFromTableNotificationName(),
                                   quint64(count) - quint64(newRows.size()));
        self->reloadTable();
        QBResultsTableView* table = self->m_grid->resultsTableView();
        if (QBTableLineNumberRulerView* ruler = self->m_grid->lineNumberView())
            ruler->clearLineSelections();
        const qint64 rows = table ? table->model()->rowCount() : 0;
        if (rows > 0) {
            qint64 line = rows == 1 ? 0 : qint64(firstSelected);
            // Moves the old position back into range. If the first selected row was 9 and 8 rows
            // are left, row 7 is selected.
            while (line >= rows && line > 0)
                --line;
            table->selectRowIndexes({quint64(line)}, false);
            table->scrollTo(table->model()->index(int(line), 0));
        }
        if (self->m_updateHelper->numberOfInserts() == 0 && self->m_updateHelper->numberOfUpdates() == 0)
            self->hideChangesViewController();
        if (QBResultSetViewControllerDelegate* owner = self->m_grid->delegate())
            owner->resultSetViewControllerRowsChanged(self->m_grid);
    });
    hideWhenEmpty();
}

// Pending changes

void QBResultSetEditController::resultsGridChangesViewControllerDidCancel(QBResultsGridChangesViewController*)
{
    QBLog(QStringLiteral("resultsGridChangesViewControllerDidCancel"));
    if (!m_updateHelper)
        return;
    const auto& set = m_grid->resultSet();
    // The grid is reading its rows again: nothing shown is left to restore.
    if (!set) {
        // With no set the stored values have nowhere to go, so dropping the pending changes is all
        // that is done.
        m_updateHelper->clear();
        hideChangesViewController();
        updateChangesLabel();
        return;
    }
    // The stored values go back while the inserted rows are still in place, since the entries
    // carry indexes of that numbering. Removing the rows first could shift the indexes.
    for (const QBResultSetUpdateValueEntry& entry : m_updateHelper->entries())
        set->updateColumn(entry.column(), entry.row(), entry.origionalValue());
    // The indexes are copied before clear() runs, as the helper forgets them there.
    const std::set<quint64> inserted = m_updateHelper->insertRowsIndexSet();
    set->removeRows(inserted);
    refreshDisplayedRows(inserted, {});
    m_updateHelper->clear();
    hideChangesViewController();
    updateChangesLabel();
    reloadTable();
}

void QBResultSetEditController::resultsGridChangesViewControllerDidPreviewAndApply(QBResultsGridChangesViewController*,
                                                                                   std::shared_ptr<QBQueryLoader> queryLoader)
{
    if (!m_updateHelper)
        return;
    QBSQLPreviewSQLConfirmWindowController* confirm =
        QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(m_updateHelper->dbc());
    confirm->setTitle(QStringLiteral("Confirm changes"), QStringLiteral("The following changes will be applied."),
                      QStringLiteral("Apply"), QStringLiteral("Performing updates"), QStringLiteral("Update records"));
    confirm->setQueryLoader(std::move(queryLoader));
    confirm->setRequiresOneRowEach(true);
    confirm->resize(1024, 600);
    m_sqlConfirmWindow = confirm;

    // The completion closure below owns the records and the collector refers to them weakly, so
    // they live until the sheet's result has been dealt with.
    const auto records = std::make_shared<AppliedStatements>();
    confirm->setExecutedSingleQueryBlock(AppliedStatements::collector(records, m_grid->targetTablePath()));
    const QPointer<QBResultSetEditController> self(this);
    const QPointer<QBSQLPreviewSQLConfirmWindowController> sheet(confirm);
    confirm->beginSheetModalForWindow(m_grid->resultsTableView(), [self, sheet, records](int code) {
        if (sheet)
            sheet->deleteLater();
        // On any other result the pending changes are left as they are and the user can go on
        // editing or try again.
        if (!self || code != QBModalResponseOK)
            return;
        self->handleRecordsUpdatedSuccessfully(records->take());
    });
}

void QBResultSetEditController::resultsGridChangesViewControllerDidApply(QBResultsGridChangesViewController*,
                                                                         std::shared_ptr<QBQueryLoader> queryLoader)
{
    applyWithoutPreview(std::move(queryLoader));
}

// Runs the loader's statements behind a progress sheet. The finished callback may be empty; if
// given, it receives true after a success and false after a failure, a cancel, a missing update
// helper or when the controller has gone in the meantime.
void QBResultSetEditController::applyWithoutPreview(std::shared_ptr<QBQueryLoader> queryLoader,
                                                    std::function<void(bool applied)> finished)
{
    if (!m_updateHelper) {
        if (finished)
            finished(false);
        return;
    }
    QBLog(QStringLiteral("applyWithoutPreview entered."));
    // Closes a sheet left from an earlier run before its pointer is overwritten below.
    endProgressSheet();
    auto* progress = new QBProgressWindowController();
    progress->setLabelString(QStringLiteral("Updating records"));
    progress->beginSheetModalForWindow(m_grid->resultsTableView(), nullptr);
    m_progressWindowController = progress;

    const auto records = std::make_shared<AppliedStatements>();
    // The member keeps the run alive after this method returns. It works on a copy of the
    // connection settings.
    m_applyWithoutPreviewHelper =
        std::make_shared<QBResultSetApplyWithoutPreview>(std::move(queryLoader), m_updateHelper->dbc()->copyWithZone());
    // A statement may wait on a lock another session holds, for as long as
    // the server lets it: Cancel (or Escape) stops it, and the changes stay
    // pending. The sheet stays until the run has ended.
    const std::weak_ptr<QBResultSetApplyWithoutPreview> applier = m_applyWithoutPreviewHelper;
    // The sheet refers to the run weakly, so it does not prolong its life, and a cancel after the
    // run has gone does nothing.
    progress->setCancelBlock([applier] {
        if (const std::shared_ptr<QBResultSetApplyWithoutPreview> running = applier.lock())
            running->cancel();
    });
    const QPointer<QBResultSetEditController> self(this);
    // Taken when the run starts, so the history entry names the connection that was in the grid at
    // that moment.
    const std::shared_ptr<MorrowDBC> gridDbc = m_grid->dbc();
    m_applyWithoutPreviewHelper->beginApplying(
        [self, records, gridDbc, finished](const QString& text) {
            if (!self) {
                if (finished)
                    finished(false);
                return;
            }
            // The sheet is closed before the results are handled, and the history entry and the
            // callback follow, so the caller is told once the grid already shows the applied
            // state.
            self->endProgressSheet();
            self->handleRecordsUpdatedSuccessfully(records->take());
            if (gridDbc)
                MorrowQueryHistoryHelper::sharedInstance().addQueryToHistory(text, QStringLiteral("Update records"),
                                                                             gridDbc->connectionId());
            if (finished)
                finished(true);
        },
        AppliedStatements::collector(records, m_grid->targetTablePath()),
        [self, finished](const QBError& error, const QString& title, const QStringList& applied, const QString& failed) {
            if (!self) {
                if (finished)
                    finished(false);
                return;
            }
            self->endProgressSheet();
            // Named before the rows that stay are forgotten: the failing
            // row is still pending either way.
            const QStringList columns = self->m_updateHelper ? self->m_updateHelper->columnsChangedBy(failed) : QStringList();
            // An empty list means that nothing was kept, so all the changes stay pending.
            const quint64 kept = applied.isEmpty() ? 0 : self->keepAppliedRows(applied);
            QBAlert alert;
            if (QBResultSetApplyWithoutPreview::isCancelledError(error)) {
                // The user stopped it: no fault of the server's to report.
                alert.style = QBAlert::Style::Informational;
                alert.messageText = QStringLiteral("Update cancelled");
                alert.informativeText = kept > 0 ? error.localizedDescription()
                                                 : QStringLiteral("%1 The changes are still pending.")
                                                       .arg(error.localizedDescription());
            } else {
                alert.messageText = title;
                alert.informativeText = columns.isEmpty()
                    ? error.localizedDescription()
                    : QStringLiteral("The change of %1 was not applied: %2")
                          .arg(columns.join(QStringLiteral(", ")), error.localizedDescription());
            }
            // The engine kept what ran before the failure: those rows are
            // no longer pending, the failing one and the rest still are.
            if (kept > 0)
                alert.informativeText += QStringLiteral("\n\nThe changes of %1 row%2 before it were applied; the rest are still pending.")
                                             .arg(QString::number(kept), kept == 1 ? QString() : QStringLiteral("s"));
            QBDialogProvider::shared().beginAlert(self->window(), alert, nullptr);
            if (finished)
                finished(false);
        });
}

// Deals with a run that stopped part way: rows whose statements were kept become stored rows, the
// others stay pending. Returns the number of rows settled, which the alert reports.
quint64 QBResultSetEditController::keepAppliedRows(const QStringList& applied)
{
    if (!m_updateHelper || !m_grid->resultSet())
        return 0;
    const QBResultSetUpdateValueHelper::AppliedRows rows = m_updateHelper->appliedRows(applied);
    const auto& set = m_grid->resultSet();
    for (const QBResultSetUpdateValueEntry& entry : m_updateHelper->entries()) {
        // The new values are written into the set before forgetRows runs, because the entries that
        // carry them are dropped there.
        if (rows.updated.count(entry.row()))
            set->updateColumn(entry.column(), entry.row(), entry.updatedValue());
    }
    for (const quint64 index : rows.inserted) {
        // From now on the row counts as stored, so deleting it goes through a statement and no
        // longer just through the grid.
        if (const QBDatabaseResultSetRowPtr row = set->dataRowForIndex(index))
            row->setIsNewRow(false);
    }
    // The two groups are joined in a set, so a row that appears in both is counted once.
    std::set<quint64> done = rows.updated;
    done.insert(rows.inserted.cbegin(), rows.inserted.cend());
    if (done.empty())
        return 0;
    m_updateHelper->forgetRows(done);
    reloadTable();
    if (pendingChangeCount() == 0)
        hideChangesViewController();
    updateChangesLabel();
    Q_EMIT pendingChangesChanged();
    return quint64(done.size());
}

// Can be called whether or not a sheet is open. The pointer is cleared in either case, so a second
// call finds nothing to close.
void QBResultSetEditController::endProgressSheet()
{
    if (QBProgressWindowController* progress = m_progressWindowController) {
        progress->endSheetWithReturnCode(QBModalResponseCancel);
        progress->deleteLater();
    }
    m_progressWindowController = nullptr;
}

void QBResultSetEditController::resultTableViewHandleApplyAction()
{
    if (m_updateHelper && m_updateHelper->numberOfUpdates() > 0) {
        // The beep below answers an apply command that started no run, including the case where
        // updates are pending but no loader could be made.
        if (std::shared_ptr<QBQueryLoader> loader = m_updateHelper->createQueryLoader()) {
            applyWithoutPreview(loader);
            return;
        }
    }
    beep();
}

namespace {

// Stamps applies across every grid: a write of one file covers the applies
// of all the grids over it that came before it began.
std::atomic<quint64>& resultSetApplyStamp()
{
    // Atomic, so a stamp can be drawn or read on any thread without two applies getting the same
    // number.
    static std::atomic<quint64> stamp{0};
    return stamp;
}

} // namespace

// A writer can read this before it begins and pass it to appliedChangesWritten afterwards. Applies
// made in between have higher stamps and stay on the list.
quint64 QBResultSetEditController::lastApplyStamp()
{
    return resultSetApplyStamp().load();
}

// Notes which rows and columns this apply changed, in case they are later reported as not written.
// It reads the update helper's entries and must therefore run before the helper is cleared.
void QBResultSetEditController::rememberApplied()
{
    const auto& set = m_grid->resultSet();
    if (!set || !m_updateHelper)
        return;
    // One stamp for the whole apply, so its rows are settled together.
    const quint64 stamp = ++resultSetApplyStamp();
    const std::set<quint64> inserted = m_updateHelper->insertRowsIndexSet();
    std::map<quint64, UnwrittenRow> rows;
    // The map joins both sources by index: a new row with edited cells gets one record holding the
    // inserted flag and its columns.
    for (const quint64 index : inserted)
        rows[index].inserted = true;
    for (const QBResultSetUpdateValueEntry& entry : m_updateHelper->entries())
        rows[entry.row()].columns.insert(entry.column());
    for (auto& [index, applied] : rows) {
        const QBDatabaseResultSetRowPtr row = set->dataRowForIndex(index);
        if (!row)
            continue;
        // The row object is remembered through a weak pointer and not by its index, because
        // indexes shift when rows are removed. A record ends by itself once its row is gone.
        applied.row = row;
        applied.stamp = stamp;
        // A row applied again keeps what its earlier apply changed.
        for (UnwrittenRow& earlier : m_applied) {
            if (earlier.row.lock() == row) {
                // A row applied at stamp 3 in column 1 and at stamp 5 in column 2 ends as one
                // record with stamp 5 and both columns. A write covering stamps up to 4 then
                // leaves it listed.
                applied.columns.insert(earlier.columns.begin(), earlier.columns.end());
                applied.inserted = applied.inserted || earlier.inserted;
                earlier.row.reset();
            }
        }
        m_applied.push_back(applied);
    }
    // Sweeps out the records reset above together with those whose rows no longer exist.
    std::erase_if(m_applied, [](const UnwrittenRow& applied) { return applied.row.expired(); });
}

// Settles the rows a finished write has covered. With 4 given, records stamped 3 and 4 go and one
// stamped 5 stays.
void QBResultSetEditController::appliedChangesWritten(quint64 upToStamp)
{
    const size_t before = m_applied.size();
    std::erase_if(m_applied, [upToStamp](const UnwrittenRow& applied) {
        return applied.stamp <= upToStamp || applied.row.expired();
    });
    // The reason stays while a record is left, so a row applied after the write began keeps its
    // mark until a later write covers it.
    if (m_applied.empty())
        m_notWrittenReason.clear();
    if (before != m_applied.size())
        reloadTable();
}

// Records of vanished rows are dropped first. If none is left there is nothing to mark, and the
// reason is not set.
void QBResultSetEditController::appliedChangesNotWritten(const QString& reason)
{
    std::erase_if(m_applied, [](const UnwrittenRow& applied) { return applied.row.expired(); });
    if (m_applied.empty())
        return;
    m_notWrittenReason = reason;
    reloadTable();
}

// Finds the record by the identity of the row object, so it works in any sort order. The pointer
// refers into m_applied and must not be kept across a change of that list.
const QBResultSetEditController::UnwrittenRow* QBResultSetEditController::unwrittenRow(quint64 rowIndex) const
{
    const auto& set = m_grid->resultSet();
    if (m_applied.empty() || !set)
        return nullptr;
    const QBDatabaseResultSetRowPtr row = set->dataRowForIndex(rowIndex);
    if (!row)
        return nullptr;
    for (const UnwrittenRow& applied : m_applied) {
        if (applied.row.lock() == row)
            return &applied;
    }
    return nullptr;
}

// In an inserted row every cell counts as not written; in an updated one just the columns that
// were changed.
bool QBResultSetEditController::isUnwrittenCell(quint64 row, quint64 column) const
{
    if (m_notWrittenReason.isEmpty() || row >= m_grid->resultTableRowCount())
        return false;
    const UnwrittenRow* applied = unwrittenRow(rowIndexForDisplayedRow(row));
    return applied && (applied->inserted || applied->columns.count(column) > 0);
}

quint64 QBResultSetEditController::unwrittenRowCount() const
{
    // Applied rows are not counted until a reason has been reported, as until then they are merely
    // waiting for the write.
    if (m_notWrittenReason.isEmpty())
        return 0;
    return quint64(std::count_if(m_applied.begin(), m_applied.end(),
                                 [](const UnwrittenRow& applied) { return !applied.row.expired(); }));
}

// Takes a successful apply into the grid. The order matters: the new values go into the set first,
// since the lookups below read keys from the cells; the entries and inserted rows are used by
// every later step, so the update helper is cleared near the end.
void QBResultSetEditController::handleRecordsUpdatedSuccessfully(const QList<AppliedStatement>& applied)
{
    if (!m_updateHelper)
        return;
    const auto& set = m_grid->resultSet();
    // The grid is reading its rows again (the file changed under it): the
    // rows it reads hold what was applied.
    if (!set) {
        m_updateHelper->clear();
        hideChangesViewController();
        updateChangesLabel();
        return;
    }
    for (const QBResultSetUpdateValueEntry& entry : m_updateHelper->entries())
        set->updateColumn(entry.column(), entry.row(), entry.updatedValue());
    // Each statement's record goes to the row it was written for, the
    // first of its text's rows not given one yet (the statements run in
    // the text's order). A statement changed in the preview names no row:
    // its inserted records go to the new rows in the order the INSERTs ran
    // (latest row first), each once.
    std::map<quint64, AppliedStatement> insertedBy;
    std::map<quint64, AppliedStatement> updatedBy;
    QList<QVariantMap> unnamed;
    for (const AppliedStatement& record : applied) {
        const QList<QBResultSetUpdateValueHelper::StatementRow> rows = m_updateHelper->rowsOfStatement(record.statement);
        // Two new rows with the same values share one statement text, and rowsOfStatement names
        // both. The first record takes the first row, the second finds it taken and goes to the
        // next.
        const auto free = std::find_if(rows.cbegin(), rows.cend(), [&](const QBResultSetUpdateValueHelper::StatementRow& named) {
            return !(named.insert ? insertedBy : updatedBy).count(named.row);
        });
        if (free != rows.cend())
            (free->insert ? insertedBy : updatedBy)[free->row] = record;
        else if (rows.isEmpty() && !record.inserted.isEmpty())
            unnamed.append(record.inserted);
    }
    // A row whose statement returned its key is read again by that key, as
    // the database left it (a trigger may have changed the key itself). A
    // row the client could not read back is read again by the values it was
    // given, so that no placeholder stands for its key.
    qsizetype next = 0;
    // Four sources are tried for each new row: the key its statement returned, the inserted record
    // found for it, a record no statement could be matched with, and last the values it was given.
    const std::set<quint64> inserted = m_updateHelper->insertRowsIndexSet();
    QList<std::pair<quint64, QVariantMap>> unread;
    for (auto it = inserted.crbegin(); it != inserted.crend(); ++it) {
        const QBDatabaseResultSetRowPtr row = set->dataRowForIndex(*it);
        if (!row)
            continue;
        // The row now exists in the database, so later deletes and edits must treat it as stored.
        row->setIsNewRow(false);
        const auto named = insertedBy.find(*it);
        if (named != insertedBy.end() && !named->second.returned.isEmpty()) {
            unread.append({*it, named->second.returned});
            continue;
        }
        if (named != insertedBy.end() && !named->second.inserted.isEmpty()) {
            updateInsertedRow(*it, named->second.inserted);
            continue;
        }
        if (named == insertedBy.end() && next < unnamed.size()) {
            updateInsertedRow(*it, unnamed.at(next));
            ++next;
            continue;
        }
        // The row's cells hold what was inserted (its edits were applied above).
        QVariantMap given;
        const QStringList names = set->columnNames();
        for (qsizetype column = 0; column < names.size(); ++column) {
            const QVariant value = row->objectAtIndex(column);
            // Columns still at DEFAULT are left out, because the placeholder is not a value to
            // search for. A row made of defaults alone gives an empty map, and readBackRows makes
            // no query for it.
            if (!isQBDefaultValue(value))
                given.insert(names.at(column), value);
        }
        unread.append({*it, given});
    }
    // Columns the server sets on an UPDATE (triggers, defaults on update)
    // show its values: each updated row is read again by the key its
    // statement returned, else by the key its cells hold.
    const std::optional<std::set<quint64>> keys = set->primaryKeyColumnIndexes();
    std::set<quint64> updated;
    for (const QBResultSetUpdateValueEntry& entry : m_updateHelper->entries()) {
        // Inserted rows were handled above, so they are left out here and not read back twice.
        if (!inserted.count(entry.row()))
            updated.insert(entry.row());
    }
    const QStringList names = set->columnNames();
    for (const quint64 rowIndex : updated) {
        const QBDatabaseResultSetRowPtr row = set->dataRowForIndex(rowIndex);
        if (!row)
            continue;
        const auto named = updatedBy.find(rowIndex);
        if (named != updatedBy.end() && !named->second.returned.isEmpty()) {
            unread.append({rowIndex, named->second.returned});
            continue;
        }
        // With neither a returned row nor a key there is no reliable way to find the row, so it
        // keeps the values the user typed.
        if (!keys || keys->empty())
            continue;
        QVariantMap key;
        // The cells already hold the applied values. If the key itself was changed from 5 to 6,
        // the row is looked up by 6, which is what the database now has.
        for (const quint64 column : *keys)
            key.insert(names.value(qsizetype(column)), row->objectAtIndex(qint64(column)));
        unread.append({rowIndex, key});
    }
    if (!unread.isEmpty())
        readBackRows(unread);
    // Posted after an apply of updates alone as well, then with 0 as the number of affected rows.
    postRowsNotification(MorrowDatabaseNotificationHelper::rowsAddedToTableNotificationName(), quint64(inserted.size()));
    // Must come before the clear on the following line, which empties the lists it reads.
    rememberApplied();
    m_updateHelper->clear();
    m_grid->deselectAll();
    if (QBTableLineNumberRulerView* ruler = m_grid->lineNumberView())
        ruler->clearLineSelections();
    reloadTable();
    hideChangesViewController();
    updateChangesLabel();
    if (QBResultSetViewControllerDelegate* owner = m_grid->delegate())
        owner->resultSetViewControllerRowsChanged(m_grid);
}

// Reads rows again by the given column values and puts what the database holds into the grid. The
// queries are built here, run on a background queue, and the results are taken over on the main
// thread, so the method returns before the cells change.
void QBResultSetEditController::readBackRows(const QList<std::pair<quint64, QVariantMap>>& rows)
{
    const std::shared_ptr<MorrowDBC> dbc = m_grid->dbc();
    // A shared pointer and not a reference: the closure keeps the set alive through the read, so
    // comparing it with the grid's set afterwards is reliable.
    const std::shared_ptr<QBDatabaseResultSet> set = m_grid->resultSet();
    const QStringList tablePath = m_grid->targetTablePath();
    if (!dbc || !set || tablePath.isEmpty())
        return;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
    QList<std::pair<quint64, QString>> queries;
    for (const auto& [rowIndex, given] : rows) {
        QStringList terms;
        for (auto it = given.cbegin(); it != given.cend(); ++it) {
            // In SQL a comparison with = NULL matches nothing, so NULL needs its own form. Leaving
            // escaping aside, an id of 7 and an empty note become: id = 7 AND note IS NULL.
            const bool null = !it.value().isValid() || isQBNull(it.value());
            terms.append(null ? QStringLiteral("%1 IS NULL").arg(escaper->escapeObject(it.key()))
                              : QStringLiteral("%1 = %2").arg(escaper->escapeObject(it.key()), escaper->escapeColumnValue(it.value())));
        }
        // A row given no value cannot be told from the others.
        if (!terms.isEmpty())
            queries.append({rowIndex, QStringLiteral("SELECT * FROM %1 WHERE %2")
                                          .arg(escaper->escapeObjectPath(tablePath), terms.join(QStringLiteral(" AND ")))});
    }
    if (queries.isEmpty())
        return;
    const QPointer<QBResultSetEditController> self(this);
    const std::shared_ptr<MorrowDBC> copy = dbc->copyWithZone();
    QBDispatch::globalQueue()->async([self, set, copy, queries] {
        QList<std::pair<quint64, QVariantMap>> records;
        QBError error;
        // Rows inserted in the tab's open transaction are seen by its
        // session alone; a read that fails there must not abort it.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
                MorrowWorkTransaction guard(*client);
                // The guard is begun just when the session has a transaction open. Otherwise
                // guarded is false, and neither the commit nor the roll back below is reached.
                const bool guarded = client->sessionTransaction() == MorrowSessionTransaction::Open && guard.begin();
                bool failed = false;
                for (const auto& [rowIndex, sql] : queries) {
                    QBError readError;
                    const std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(sql, &readError);
                    if (!cursor) {
                        // One failed query does not stop the rest. It is remembered, so that the
                        // guard is rolled back at the end.
                        failed = true;
                        continue;
                    }
                    QList<QVariantMap> found;
                    // Two records are enough to know that the values do not single out one row, so
                    // no more are fetched.
                    while (found.size() < 2 && cursor->next(&readError))
                        found.append(cursor->currentRecord());
                    failed = failed || !readError.isNull();
                    // Only a row the values name alone is that row.
                    if (found.size() == 1 && readError.isNull())
                        records.append({rowIndex, found.first()});
                }
                if (guarded && failed)
                    guard.rollBack();
                else if (guarded)
                    guard.commit();
            },
            QStringLiteral("QBResultSetEditController readBackRows"), copy, &error,
            MorrowDatabaseConnectionPool::onTabSession(copy));
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, set, records] {
            // If the grid has another set by now, the indexes would point to different rows, so
            // the result is dropped. In that case, and when no row was found, rowsReadBack is not
            // sent.
            if (!self || self->m_grid->resultSet() != set || records.isEmpty())
                return;
            for (const auto& [rowIndex, record] : records)
                self->updateInsertedRow(rowIndex, record);
            self->reloadTable();
            Q_EMIT self->rowsReadBack();
        });
    });
}

// Writes a record from the database into a row, for updated rows as well as inserted ones. Columns
// are matched by name: those the grid does not show are skipped, and cells the record does not
// mention keep their values.
void QBResultSetEditController::updateInsertedRow(quint64 rowIndex, const QVariantMap& insertedRecord)
{
    const auto& set = m_grid->resultSet();
    if (insertedRecord.isEmpty() || !set || rowIndex >= set->numberOfRows())
        return;
    const QStringList names = set->columnNames();
    for (auto it = insertedRecord.cbegin(); it != insertedRecord.cend(); ++it) {
        const qsizetype column = names.indexOf(it.key());
        if (column < 0)
            continue;
        // The record is the server's: a stored text "NULL" (or a JSON
        // null's text) is data, not the typed gesture for NULL.
        const QVariant& value = it.value();
        // Written straight into the result set and not through setObjectValue, so no pending
        // change arises. A missing value is stored as NULL.
        set->updateColumn(quint64(column), rowIndex, !value.isValid() || isQBNull(value) ? QBNull() : value);
    }
}

// Announces a change in the number of rows of the target table. The helper carries the connection,
// the table path and the count, so a listener can tell whether the change concerns it.
void QBResultSetEditController::postRowsNotification(const QString& name, quint64 affectedRows)
{
    auto helper = std::make_shared<MorrowDatabaseNotificationHelper>(m_grid->dbc(), m_grid->targetTablePath(),
                                                                      SQLObjectTypeTable);
    helper->setAffectedRows(affectedRows);
    QBNotificationCenter::defaultCenter().post(name, QVariant::fromValue(helper));
}

#include "moc_QBResultSetEditController.cpp"
