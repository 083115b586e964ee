/*
 * Edits a copy of a table's structure in a sheet and writes it to the database on Save. Grid edits
 * change m_table, m_origionalTable stands for the table as stored, and m_columnRenameDictionary
 * links the column names of the two. onAccept checks the name, runs renameStep first when the name
 * of a stored table differs, and then doTableUpdates, which passes a copy to updateTable. Database
 * work goes to a worker queue and its results return to the main thread, where the widgets and
 * models are touched. The callbacks hold the sheet in a QPointer because it may be gone by then.
 */
#include "SQLiteTableDesignerWindowController.h"

#include <MorrowSQLiteMacOS/Designer/ConfirmChangesWindowController.h>
#include <MorrowSQLiteMacOS/Designer/SQLiteTableDesignerColumnPage.h>

#include <MorrowSQLite/Client/SQLiteClient.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Schema/SQLiteChange.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Names the caller for the pool and the notifications, as in
// SQLiteTableDesignerWindowController:onAccept:.
const QString queryIdentifierFormat = QStringLiteral("%1:%2");
const QString className = QStringLiteral("SQLiteTableDesignerWindowController");

} // namespace

SQLiteTableDesignerWindowController::SQLiteTableDesignerWindowController(QWidget* parent)
    : QBWindowController(parent)
{
    setObjectName(QStringLiteral("SQLiteTableDesignerWindowController"));
    setWindowTitle(tr("Table Designer"));
    // The widgets exist from construction on, because loadTableForPath and setTable use them
    // before the sheet has been shown.
    buildWindow();
}

SQLiteTableDesignerWindowController::~SQLiteTableDesignerWindowController() = default;

void SQLiteTableDesignerWindowController::buildWindow()
{
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(tr("Table Name:"), this);
    m_tableNameTextField = new QLineEdit(this);
    m_tableNameTextField->setObjectName(QStringLiteral("tableNameTextField"));
    nameLabel->setBuddy(m_tableNameTextField);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_tableNameTextField, 1);
    layout->addLayout(nameRow);

    // The table options sit at the right of the column buttons.
    auto* options = new QWidget(this);
    auto* optionsRow = new QHBoxLayout(options);
    optionsRow->setContentsMargins(0, 0, 0, 0);
    m_withoutRowIdButton = new QCheckBox(tr("WITHOUT ROWID"), options);
    // clicked is sent for a user's press and not for setChecked, so filling in the box in
    // windowDidLoad does not count as a schema change.
    connect(m_withoutRowIdButton, &QCheckBox::clicked, this, [this] { onToggleWithoutRowId(); });
    optionsRow->addWidget(m_withoutRowIdButton);
    m_withoutRowIdHelpButton = new QToolButton(options);
    m_withoutRowIdHelpButton->setText(QStringLiteral("?"));
    m_withoutRowIdHelpButton->setToolTip(tr("About WITHOUT ROWID tables"));
    connect(m_withoutRowIdHelpButton, &QToolButton::clicked, this, [this] { onWithoutRowIdHelp(); });
    optionsRow->addWidget(m_withoutRowIdHelpButton);
    optionsRow->addSpacing(12);
    m_strictButton = new QCheckBox(tr("STRICT"), options);
    connect(m_strictButton, &QCheckBox::clicked, this, [this] { onToggleStrict(); });
    optionsRow->addWidget(m_strictButton);

    m_columnPage = new SQLiteTableDesignerColumnPage(this, options);
    // The view has to be loaded before the next two lines, since the page has no table view and no
    // model until then.
    m_columnPage->loadViewIfNeeded();
    m_columnTableView = m_columnPage->columnTableView();
    m_columnModel = m_columnPage->columnModel();
    // Which segments can be pressed depends on the selected row, so they are worked out again
    // whenever the selection moves.
    connect(m_columnTableView, &MorrowDesignerTableView::selectionDidChange, this, [this] { toggleUIButtons(); });
    connect(m_columnPage->columnSegmentedControl(), &MorrowSegmentedControl::segmentClicked, this,
            [this](int segment) { onColumnSegment(segment); });
    layout->addWidget(m_columnPage, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_saveButton = new QPushButton(tr("Save"), this);
    m_saveButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { onAccept(); });
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);
    resize(1024, 600);
}

// Takes the table as it is, without a copy, so later grid edits change the object passed in.
// loadTableForPath therefore passes a copy. The name field and the option boxes are not filled
// here but in windowDidLoad.
void SQLiteTableDesignerWindowController::setTable(const Table& value)
{
    m_table = value;
    if (m_columnModel)
        m_columnModel->reload();
}

QToolButton* SQLiteTableDesignerWindowController::columnSegment(int segment) const
{
    return m_columnPage->columnSegmentedControl()->segmentButton(segment);
}

void SQLiteTableDesignerWindowController::showEvent(QShowEvent* event)
{
    // Runs the setup on the first show alone. A second run would clear the rename dictionary while
    // m_table keeps its renamed columns, and the link to the stored names would be lost.
    if (!m_loaded)
        windowDidLoad();
    QBWindowController::showEvent(event);
}

// Reads the connection's tables on a worker and picks the one named by the first path element.
// Save and the grid are off in the meantime. If the table is missing, done gets false and the
// sheet then ends as cancelled; otherwise done gets true once the sheet holds the table.
void SQLiteTableDesignerWindowController::loadTableForPath(const QStringList& tablePath,
                                                           const std::function<void(bool)>& done)
{
    m_loadingTable = true;
    m_saveButton->setEnabled(false);
    m_columnTableView->setEnabled(false);
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_sqliteDBC;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, dbc, tablePath, done] {
        // A read error is not looked at: the list holds what was read before it.
        const Tables tables = dbc ? SQLiteTableManager::tablesForDatabase(dbc) : Tables();
        fc_executeOnMainThread(self, [self, tables, tablePath, done] {
            auto* designer = static_cast<SQLiteTableDesignerWindowController*>(self.data());
            designer->m_loadingTable = false;
            // A NULL check may still be running when the load ends. Its own callback tests
            // m_loadingTable in the same way, so whichever finishes last turns Save on.
            designer->m_saveButton->setEnabled(designer->m_pendingNullChecks == 0);
            designer->m_columnTableView->setEnabled(true);
            designer->setAllTables(tables);
            Table found;
            for (const Table& table : tables) {
                if (table && table->name() == tablePath.value(0)) {
                    found = table;
                    break;
                }
            }
            if (!found) {
                QBLog(QStringLiteral("SQLiteDatabaseConnectionDetails::createTableDesignerWindowController failed to "
                                     "get table to alter."));
                if (done)
                    done(false);
                designer->endSheetWithReturnCode(QBModalResponseCancel);
                return;
            }
            // The copy takes the edits and the table found stays as the stored state. That table
            // is also in the list given to setAllTables, which is why onAccept can leave it out of
            // the name check by comparing pointers.
            designer->setTable(found->copyTable());
            designer->setOrigionalTable(found);
            // If the sheet was shown before the load ended, windowDidLoad has run without a table
            // and has to fill the fields again.
            if (designer->m_loaded)
                designer->windowDidLoad();
            if (done)
                done(true);
        });
    });
}

// Brings the widgets and the change tracking in line with the current m_table. It starts the
// rename dictionary afresh, so it belongs before the first edit of a table and not in the middle
// of editing.
void SQLiteTableDesignerWindowController::windowDidLoad()
{
    m_loaded = true;
    m_columnRenameDictionary.clear();
    m_columnModel->reload();
    m_tableNameTextField->setText(m_table ? m_table->name() : QString());
    // In this mode the last column is taken as the new one. With four columns, row 3 is opened for
    // editing, and its name is recorded with QBNull because no stored column stands behind it.
    if (m_isNewColumn && m_table && !m_table->columns().isEmpty()) {
        m_columnTableView->setFocus();
        selectAndEditRow(int(m_table->columns().size()) - 1);
        m_columnRenameDictionary.insert(m_table->columns().last()->name(), QBNull());
    }
    // A new column is a change in itself, even if the user edits nothing further.
    m_schemaChanged = m_isNewColumn;
    // SQLite accepts WITHOUT ROWID only for a table with a primary key.
    m_withoutRowIdButton->setEnabled(!getPrimaryKeys().isEmpty());
    m_withoutRowIdButton->setChecked(m_table && m_table->withoutRowId());
    m_strictButton->setChecked(m_table && m_table->isStrict());
    toggleUIButtons();
}

int SQLiteTableDesignerWindowController::selectedRow() const
{
    const QModelIndexList rows = m_columnTableView->selectionModel()->selectedRows();
    // -1 stands for no selection and also for several selected rows, so the column operations act
    // on exactly one row or not at all.
    return rows.size() == 1 ? rows.first().row() : -1;
}

void SQLiteTableDesignerWindowController::reloadGrid()
{
    m_columnModel->reload();
}

// Opens the name cell of a row with its text selected, so that typing replaces the name. A row
// outside the grid gives an invalid index and nothing happens.
void SQLiteTableDesignerWindowController::selectAndEditRow(int row)
{
    const QModelIndex index = m_columnModel->index(row, m_columnModel->columnOf(QStringLiteral("Field")));
    if (!index.isValid())
        return;
    m_columnTableView->scrollTo(index);
    m_columnTableView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_columnTableView->setCurrentIndex(index);
    m_columnTableView->edit(index);
    // The editor is looked for first as the cell's index widget and then as the focused line edit
    // inside the table. If neither is found, the cell is still open but its text is not selected.
    if (auto* editor = qobject_cast<QLineEdit*>(m_columnTableView->indexWidget(index)))
        editor->selectAll();
    else if (auto* focused = qobject_cast<QLineEdit*>(m_columnTableView->focusWidget()))
        focused->selectAll();
}

void SQLiteTableDesignerWindowController::showError(int code, const QString& domain, const QString& description)
{
    const QBError error = QBError::withDescription(domain, code, description);
    const QPointer<QObject> window(this);
    fc_executeOnMainThread(window, [window, error] {
        QBAlert alert;
        alert.messageText = error.localizedDescription();
        alert.style = QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(static_cast<QWidget*>(window.data()), alert, [](int) {});
    });
}

// --- Segments and options ---------------------------------------------------

void SQLiteTableDesignerWindowController::toggleUIButtons()
{
    MorrowSegmentedControl* segments = m_columnPage->columnSegmentedControl();
    const int row = selectedRow();
    const bool isView = m_table && m_table->isView();
    segments->setEnabled(m_table && !isView, 0);
    const bool rowSelected = !isView && row != -1;
    segments->setEnabled(rowSelected, 1);
    segments->setEnabled(rowSelected, 2);
    segments->setEnabled(rowSelected, 3);
    // These tests only turn segments off, so they have to follow the lines that turn them on for a
    // selected row.
    if (!isView) {
        if (m_table && row == int(m_table->columns().size()) - 1)
            segments->setEnabled(false, 3);
        if (row == 0)
            segments->setEnabled(false, 2);
    }
}

// The segment numbers follow the order of the symbols in the column page's loadView. Other numbers
// are ignored.
void SQLiteTableDesignerWindowController::onColumnSegment(int segment)
{
    switch (segment) {
    case 0:
        m_schemaChanged = true;
        onAddColumn();
        break;
    case 1:
        m_schemaChanged = true;
        onDeleteColumn();
        break;
    case 2:
        m_schemaChanged = true;
        onMoveColumnUp();
        break;
    case 3:
        m_schemaChanged = true;
        onMoveColumnDown();
        break;
    default:
        break;
    }
}

void SQLiteTableDesignerWindowController::onToggleWithoutRowId()
{
    m_schemaChanged = true;
    if (!m_table)
        return;
    const bool on = m_withoutRowIdButton->isChecked();
    m_table->setWithoutRowId(on);
    // SQLite refuses AUTOINCREMENT on a WITHOUT ROWID table and treats its key columns as NOT
    // NULL, so the columns are brought in line at once. Switching the option off again does not
    // bring the earlier flags back.
    if (on) {
        for (const Column& column : m_table->columns()) {
            column->setAutoIncrement(false);
            if (column->isPrimaryKey())
                column->setAllowsNulls(false);
        }
    }
    // isCellEnabled looks at this option for AutoIncrement and AllowNull, so the grid has to ask
    // again.
    reloadGrid();
}

void SQLiteTableDesignerWindowController::onToggleStrict()
{
    m_schemaChanged = true;
    if (m_table)
        m_table->setIsStrict(m_strictButton->isChecked());
    reloadGrid();
}

void SQLiteTableDesignerWindowController::onWithoutRowIdHelp()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://www.sqlite.org/withoutrowid.html")));
}

void SQLiteTableDesignerWindowController::onCancel()
{
    // Grid edits have gone into m_table in memory, so ending the sheet is enough to drop them.
    endSheetWithReturnCode(QBModalResponseCancel);
}

// --- Column operations -----------------------------------------------------

QList<SQLiteTableDesignerWindowController::Column> SQLiteTableDesignerWindowController::getPrimaryKeys() const
{
    QList<Column> keys;
    if (!m_table)
        return keys;
    for (const Column& column : m_table->columns()) {
        if (column->isPrimaryKey())
            keys.append(column);
    }
    return keys;
}

void SQLiteTableDesignerWindowController::onAddColumn()
{
    if (!m_table || m_table->isView())
        return;
    const Column column = m_table->addDefaultColumn();
    reloadGrid();
    m_columnTableView->scrollToBottom();
    selectAndEditRow(int(m_table->columns().size()) - 1);
    // edit has only opened the editor, so the column still has its default name here. QBNull marks
    // it as having no stored column, and renameColumn moves the entry to the new name once the
    // user commits one.
    m_columnRenameDictionary.insert(column->name(), QBNull());
}

void SQLiteTableDesignerWindowController::onDeleteColumn()
{
    const int row = selectedRow();
    if (row < 0 || !m_table)
        return;
    // An SQLite table needs at least one column, so the last one is refused with a message before
    // anything changes.
    if (m_table->columns().size() == 1) {
        showError(200, QStringLiteral("SQLite"), QStringLiteral("You cannot remove the last column from an SQLite table."));
        return;
    }
    deleteColumnAtIndex(row);
}

void SQLiteTableDesignerWindowController::deleteColumnAtIndex(int index)
{
    if (!m_table || index < 0 || index >= m_table->columns().size())
        return;
    m_table->removeColumnAtIndex(index);
    // Without this, the column that moves up into the index could stay selected, and a second
    // press would delete it too.
    m_columnTableView->clearSelection();
    reloadGrid();
}

void SQLiteTableDesignerWindowController::onMoveColumnUp()
{
    const int row = selectedRow();
    // Covers both no selection (-1) and the first row, which has nothing above it.
    if (row <= 0 || !m_table)
        return;
    SQLiteTable::Columns columns = m_table->columns();
    // With columns a, b, c and row 2 selected, the order becomes a, c, b and row 1 is selected.
    // The selection follows the column, so repeated presses carry the same one further up.
    columns.swapItemsAt(row, row - 1);
    m_table->setColumns(columns);
    reloadGrid();
    m_columnTableView->selectRow(row - 1);
}

void SQLiteTableDesignerWindowController::onMoveColumnDown()
{
    const int row = selectedRow();
    // The last row has nothing below it. With three columns, row 2 stops here and row 1 goes on.
    if (row < 0 || !m_table || row >= m_table->columns().size() - 1)
        return;
    SQLiteTable::Columns columns = m_table->columns();
    columns.swapItemsAt(row, row + 1);
    m_table->setColumns(columns);
    reloadGrid();
    m_columnTableView->selectRow(row + 1);
}

// Moves a column to where it was dropped. The target is a gap counted before the dragged row is
// taken out, so a move downwards has to be lowered by one. With a, b, c, d, dragging 0 to 2
// becomes a move to 1 and gives b, a, c, d; dragging 0 to 4 becomes a move to 3 and gives b, c, d,
// a.
void SQLiteTableDesignerWindowController::moveRow(int from, int to)
{
    QBLog(QStringLiteral("Dragging from row %1 to %2").arg(from).arg(to));
    if (!m_table || m_table->isView())
        return;
    const int count = int(m_table->columns().size());
    if (from < 0 || from >= count)
        return;
    if (to < count) {
        if (from < to)
            --to;
    } else {
        QBLog(QStringLiteral("Dragging to the end."));
        to = count - 1;
    }
    // Dropping a row into the gap just below itself, such as 0 to 1, also ends up here. The return
    // comes before m_schemaChanged is set, so such a drop does not count as a change.
    if (to < 0 || from == to)
        return;
    SQLiteTable::Columns columns = m_table->columns();
    columns.move(from, to);
    m_table->setColumns(columns);
    reloadGrid();
    m_columnTableView->selectRow(to);
    m_schemaChanged = true;
}

// Keeps the dictionary that tells a table update where each column comes from: the key is the
// stored name and the value the current name, while a new column has its current name as key and
// QBNull as value. Renaming a to b and then b to c leaves a single entry from a to c. A new column
// renamed from x to y has its entry under x replaced by one under y.
void SQLiteTableDesignerWindowController::renameColumn(const Column& column, const QString& newName)
{
    if (!column || !m_table)
        return;
    const QString oldName = column->name();
    QBLog(QStringLiteral("Want to rename %1 to %2").arg(oldName, newName));
    QString key = oldName;
    // An earlier rename is found by its current name, which leads back to the stored name. Without
    // this step a second rename would start an entry under a name the database does not know.
    for (auto it = m_columnRenameDictionary.cbegin(); it != m_columnRenameDictionary.cend(); ++it) {
        if (!isQBNull(it.value()) && it.value().toString() == oldName) {
            key = it.key();
            break;
        }
    }
    QBLog(QStringLiteral("Setting column key: %1 to be %2").arg(key, newName));
    bool stored = false;
    if (m_origionalTable) {
        for (const Column& original : m_origionalTable->columns()) {
            // SQLite compares column names without regard to case, and so does this test for a
            // stored column.
            if (original->name().compare(key, Qt::CaseInsensitive) == 0) {
                stored = true;
                break;
            }
        }
    }
    if (stored) {
        m_columnRenameDictionary.insert(key, newName);
    } else {
        m_columnRenameDictionary.remove(key);
        m_columnRenameDictionary.insert(newName, QBNull());
    }
    // The dictionary is settled first because its lookup starts from the old name.
    m_table->renameColumn(oldName, newName);
}

// Sets the type by name on the columns of m_table, as the other update and toggle methods do with
// their values. The column passed in serves to supply the name. The length is left alone here, and
// setObjectValue decides whether it goes too.
void SQLiteTableDesignerWindowController::updateColumnType(const Column& column, const QString& newType)
{
    if (!column || !m_table)
        return;
    const QString name = column->name();
    for (const Column& each : m_table->columns()) {
        if (each->name() == name)
            each->setDataType(newType);
    }
}

// An empty text stands for no length; setObjectValue turns 0 and text that is no number into that.
void SQLiteTableDesignerWindowController::updateColumnLength(const Column& column, const QString& newLength)
{
    if (!column || !m_table)
        return;
    const QString name = column->name();
    for (const Column& each : m_table->columns()) {
        if (each->name() == name)
            each->setDataTypeLength(newLength);
    }
}

// Turns what the user typed into the SQL text of a DEFAULT clause. In a varchar column, abc and
// "abc" both become 'abc', and it's becomes 'it''s'. In an integer column, 5 stays 5 while abc
// becomes 'abc'. An empty input gives a null string, which means no default.
QString SQLiteTableDesignerWindowController::normalisedDefault(const QString& typed, const QString& dataType)
{
    if (typed.isEmpty())
        return QString();
    const QString type = dataType.toLower();
    // The type is matched by substring, so char also covers varchar and nvarchar. In such a column
    // even a number is quoted: 5 becomes '5'.
    const bool textType = type.contains(QLatin1String("char")) || type.contains(QLatin1String("clob"))
        || type.contains(QLatin1String("text"));
    if (!textType) {
        // Numbers, constants and bracketed expressions go in as written;
        // anything else would break or extend the CREATE text, so it becomes
        // a string literal.
        if (isPlainDefaultExpression(typed))
            return typed;
        return QStringLiteral("'%1'").arg(QString(typed).replace(QLatin1String("'"), QLatin1String("''")));
    }
    QString inner = typed;
    if (inner.size() >= 2 && inner.startsWith(u'"') && inner.endsWith(u'"'))
        inner = inner.mid(1, inner.size() - 2);
    else if (inner != QLatin1String("''")) {
        // One quote is taken off each end independently, so a text with a quote on one side only,
        // such as 'abc, also ends as 'abc'.
        if (inner.startsWith(u'\''))
            inner.remove(0, 1);
        if (inner.endsWith(u'\''))
            inner.chop(1);
    } else {
        return inner;
    }
    // Inner quotes doubled (a doubled one stays doubled), so the literal ends where it should.
    inner.replace(QLatin1String("''"), QLatin1String("'")).replace(QLatin1String("'"), QLatin1String("''"));
    return QStringLiteral("'%1'").arg(inner);
}

// Tells whether a text can stand after DEFAULT without being quoted: a number, one of the listed
// constants, a string or blob literal, or an expression in brackets. White space around it is
// ignored for the test, but the caller keeps the text as typed.
bool SQLiteTableDesignerWindowController::isPlainDefaultExpression(const QString& text)
{
    // Matches 5, -1.5, .5, 1e10 and 0x1F. The hexadecimal form takes no sign.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$|^0[xX][0-9A-Fa-f]+$"));
    static const QRegularExpression constant(
        QStringLiteral("^(NULL|TRUE|FALSE|CURRENT_TIME|CURRENT_DATE|CURRENT_TIMESTAMP)$"),
        QRegularExpression::CaseInsensitiveOption);
    // A quote inside the literal has to be doubled: 'it''s' matches, while 'it's' does not because
    // its second quote would end the literal early.
    static const QRegularExpression literal(QStringLiteral("^[xX]?'([^']|'')*'$"));
    const QString trimmed = text.trimmed();
    if (number.match(trimmed).hasMatch() || constant.match(trimmed).hasMatch() || literal.match(trimmed).hasMatch())
        return true;
    // SQLite takes an expression as a default only in brackets, so 1+2 is turned away here and
    // (1+2) goes on to the scan.
    if (!trimmed.startsWith(u'(') || !trimmed.endsWith(u')'))
        return false;
    // A bracketed expression: its brackets and quotes balance, it closes at
    // its end, and no statement separator stands outside a string.
    int depth = 0;
    // A null character means the scan is outside quotes; otherwise it holds the quote that will
    // close the current string.
    QChar quote;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // Inside quotes, brackets and semicolons are plain text. A doubled quote closes the string
        // and opens it again at the next character, so it needs no case of its own.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // In (1)+(2) the depth falls to 0 at the first closing bracket, before the end, so the
        // text is refused, while (1+(2)) passes. The depth is lowered inside the condition itself,
        // so that test has to be reached for each closing bracket outside quotes. A comment
        // opening is refused because it would swallow the SQL that follows.
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0 && i != trimmed.size() - 1)
            return false;
        else if (c == u';' || (c == u'-' && trimmed.mid(i, 2) == QLatin1String("--")) || (c == u'/' && trimmed.mid(i, 2) == QLatin1String("/*")))
            return false;
        if (depth < 0)
            return false;
    }
    // An open bracket or an open quote at the end also refuses the text: ('a) ends inside its
    // string, with the depth still at 1.
    return depth == 0 && quote.isNull();
}

// Gives the text for the grid's cell by taking off the outer quotes, so 'abc' shows as abc.
// Doubled quotes inside stay doubled: 'it''s' shows as it''s, and in a text column
// normalisedDefault turns that back into the same literal.
QString SQLiteTableDesignerWindowController::displayedDefault(const QString& storedDefault)
{
    // An empty string literal keeps its quotes, or it would look the same as a column without a
    // default.
    if (storedDefault == QLatin1String("\"\"") || storedDefault == QLatin1String("''"))
        return storedDefault;
    if (storedDefault.size() >= 2 && storedDefault.startsWith(u'\'') && storedDefault.endsWith(u'\''))
        return storedDefault.mid(1, storedDefault.size() - 2);
    return storedDefault;
}

void SQLiteTableDesignerWindowController::updateColumnDefault(const Column& column, const QString& newDefault)
{
    if (!column || !m_table)
        return;
    QBLog(QStringLiteral("Type: %1").arg(column->dataType()));
    // The text is judged by the type the column has at this moment; the same 5 is stored bare for
    // an integer and quoted for a varchar.
    const QString value = normalisedDefault(newDefault, column->dataType());
    const QString name = column->name();
    for (const Column& each : m_table->columns()) {
        if (each->name() == name)
            each->setDefaultValue(value);
    }
}

// Allowing nulls is applied at once. Forbidding them first needs a scan of the stored rows, since
// existing nulls would break the NOT NULL rule. The scan's callback then either applies the change
// or explains why it cannot be made.
void SQLiteTableDesignerWindowController::toggleColumnAllowNull(const Column& column, bool allowNull)
{
    if (!column || !m_table)
        return;
    QBLog(QStringLiteral("Setting column %1 allow null to: %2")
              .arg(column->name(), allowNull ? QStringLiteral("True") : QStringLiteral("False")));
    // There is nothing to scan when nulls become allowed, when the column is new, or when there is
    // no connection or parent table to ask.
    if (allowNull || !column->parentTable() || !m_sqliteDBC || column->isNewColumn()) {
        applyAllowNull(column->name(), allowNull);
        return;
    }
    // The stored column is the one that may hold NULLs: ask under its stored name.
    Column stored = column->copy();
    // If stored column a now shows as b, the dictionary maps a to b, and the query has to name a.
    for (auto it = m_columnRenameDictionary.cbegin(); it != m_columnRenameDictionary.cend(); ++it) {
        if (!isQBNull(it.value()) && it.value().toString() == column->name()) {
            stored->setName(it.key());
            break;
        }
    }
    // The original has the name the database knows, while the working copy carries the edits.
    if (m_origionalTable)
        stored->setParentTable(m_origionalTable);
    // The scan may take a while on a big table: it runs on a worker, and
    // Save waits for it.
    ++m_pendingNullChecks;
    m_saveButton->setEnabled(false);
    const QString name = column->name();
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_sqliteDBC;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, stored, dbc, name] {
        const bool containsNulls = SQLiteTableManager::doesTableColumnContainNulls(stored, dbc);
        fc_executeOnMainThread(self, [self, containsNulls, name] {
            auto* designer = static_cast<SQLiteTableDesignerWindowController*>(self.data());
            // A counter is needed because several columns can be checked at the same time. With
            // two running, the first to finish leaves 1 and Save stays off until the second is
            // done.
            if (--designer->m_pendingNullChecks == 0 && !designer->m_loadingTable)
                designer->m_saveButton->setEnabled(true);
            if (containsNulls) {
                QBAlert alert;
                alert.messageText =
                    QStringLiteral("You must remove all nulls from the column before removing the 'Allow Null' option.");
                alert.informativeText = QStringLiteral("The column '%1' currently contains nulls.").arg(name);
                alert.buttons = {QStringLiteral("OK")};
                QBDialogProvider::shared().beginAlert(designer, alert, [](int) {});
                // The flag in m_table was never changed, so reading the grid again returns the
                // check box to its old state.
                designer->reloadGrid();
                return;
            }
            designer->applyAllowNull(name, false);
        });
    });
}

// Sets the flag on the first column of that name and marks the schema as changed. Both the direct
// path and the callback after the NULL scan end here.
void SQLiteTableDesignerWindowController::applyAllowNull(const QString& name, bool allowNull)
{
    for (const Column& each : m_table->columns()) {
        if (each->name() == name) {
            each->setAllowsNulls(allowNull);
            QBLog(QStringLiteral("Setting column %1 allowNulls to be: %2").arg(name, allowNull ? QStringLiteral("1") : QStringLiteral("0")));
            break;
        }
    }
    m_schemaChanged = true;
    const QPointer<QObject> self(this);
    // The reload is queued, so it runs after the edit that led here has returned. The sheet is
    // looked up again because it may have gone in between.
    QBDispatch::mainQueue()->async([self] {
        if (auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data()))
            designer->reloadGrid();
    });
}

// Sets the flag on the named column, then rebuilds the table's key list from the flags. The list
// therefore follows the column order and not the order of ticking: with columns a and b, ticking b
// before a still gives a, b. A column that is not a key also loses auto-increment, which SQLite
// allows on a primary key alone.
void SQLiteTableDesignerWindowController::toggleColumnPrimaryKey(const Column& column, bool isPrimaryKey)
{
    if (!column || !m_table)
        return;
    const QString name = column->name();
    SQLiteTable::Columns keys;
    for (const Column& each : m_table->columns()) {
        if (each->name() == name)
            each->setIsPrimaryKey(isPrimaryKey);
    }
    for (const Column& each : m_table->columns()) {
        if (each->isPrimaryKey())
            keys.append(each);
        else
            each->setAutoIncrement(false);
    }
    m_table->setPrimaryKeys(keys);
}

// Sets the flag and then rebuilds the table's unique groups: those of several columns are carried
// over, and the single-column ones are made anew from the flags. With the group a, b and a unique
// c, ticking d gives the groups a, b, then c, then d, and clearing c drops its group again.
void SQLiteTableDesignerWindowController::toggleColumnUnique(const Column& column, bool isUnique)
{
    if (!column || !m_table)
        return;
    const QString name = column->name();
    for (const Column& each : m_table->columns()) {
        if (each->name() == name)
            each->setIsIndividuallyUnique(isUnique);
    }
    // Groups of several columns are table constraints the grid does not show: they stay.
    QList<SQLiteUniqueColumnGroup> groups;
    for (const SQLiteUniqueColumnGroup& group : m_table->uniqueColumns()) {
        if (group.size() > 1)
            groups.append(group);
    }
    for (const Column& each : m_table->columns()) {
        if (each->isIndividuallyUnique())
            groups.append(SQLiteUniqueColumnGroup{SQLiteUniqueColumnEntry{each, std::nullopt}});
    }
    m_table->setUniqueColumns(groups);
}

// Applies the flag without conditions of its own. setObjectValue has already made sure that the
// column is a key and the table has fewer than two keys.
void SQLiteTableDesignerWindowController::toggleColumnAutoIncrement(const Column& column, bool autoIncrement)
{
    if (!column || !m_table)
        return;
    const QString name = column->name();
    for (const Column& each : m_table->columns()) {
        if (each->name() == name)
            each->setAutoIncrement(autoIncrement);
    }
}

// --- Grid ------------------------------------------------------------------

bool SQLiteTableDesignerWindowController::shouldEditCell(int row, const QString&) const
{
    // The answer is the same for each column of the grid: rows of a view and rows outside the
    // table cannot be edited.
    return m_table && !m_table->isView() && row >= 0 && row < m_table->columns().size();
}

bool SQLiteTableDesignerWindowController::isCellEnabled(int row, const QString& identifier) const
{
    if (!m_table || row < 0 || row >= m_table->columns().size())
        return false;
    const Column& column = m_table->columns().at(row);
    // AUTOINCREMENT in SQLite depends on the rowid and on a primary key, so the box is off when
    // either is missing.
    if (identifier == QLatin1String("AutoIncrement"))
        return column->isPrimaryKey() && !m_table->withoutRowId();
    // A key column of a WITHOUT ROWID table cannot hold nulls, so there is no choice to offer.
    // This matches what onToggleWithoutRowId sets.
    if (identifier == QLatin1String("AllowNull"))
        return !(column->isPrimaryKey() && m_table->withoutRowId());
    return true;
}

QVariant SQLiteTableDesignerWindowController::objectValue(int row, const QString& identifier) const
{
    if (!m_table || row < 0 || row >= m_table->columns().size())
        return QVariant();
    const Column& column = m_table->columns().at(row);
    if (identifier == QLatin1String("Field"))
        return column->name();
    if (identifier == QLatin1String("DataType"))
        return column->dataType();
    if (identifier == QLatin1String("DataTypeLength"))
        return column->dataTypeLength();
    if (identifier == QLatin1String("AllowNull"))
        return column->allowsNulls();
    if (identifier == QLatin1String("Default")) {
        // A column that allows nulls and has no default gets the NULL marker; one that forbids
        // nulls shows an empty cell. The test is for a null string, which is what
        // normalisedDefault returns for an empty input, so clearing the cell brings the marker
        // back.
        if (column->allowsNulls() && column->defaultValue().isNull())
            return QBNull();
        return displayedDefault(column->defaultValue());
    }
    if (identifier == QLatin1String("Primary"))
        return column->isPrimaryKey();
    if (identifier == QLatin1String("Unique"))
        return column->isIndividuallyUnique();
    if (identifier == QLatin1String("AutoIncrement"))
        return column->autoIncrement();
    QBLog(QStringLiteral("Want row for column id: %1").arg(identifier));
    return QVariant();
}

// Entry point for the grid's edits. It finds the column by row and picks the method that fits the
// identifier. Views and rows outside the table are ignored before the change flag is set.
void SQLiteTableDesignerWindowController::setObjectValue(const QVariant& value, int row, const QString& identifier)
{
    if (!m_table || m_table->isView() || row < 0 || row >= m_table->columns().size())
        return;
    // Held by value, so the column stays alive whatever the methods below do to the table's list.
    const Column column = m_table->columns().at(row);
    m_schemaChanged = true;
    if (identifier == QLatin1String("AllowNull")) {
        toggleColumnAllowNull(column, value.toBool());
    } else if (identifier == QLatin1String("Field")) {
        renameColumn(column, value.toString());
    } else if (identifier == QLatin1String("Default")) {
        QString text = value.toString();
        // Typing NULL in upper or lower case means the same as clearing the cell: the column ends
        // up without a default, not with the string 'NULL'.
        if (value.isNull() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            text = QString();
        updateColumnDefault(column, text);
    } else if (identifier == QLatin1String("Primary")) {
        toggleColumnPrimaryKey(column, value.toBool());
        // The WITHOUT ROWID option needs a key, so its box follows each change of the keys.
        m_withoutRowIdButton->setEnabled(!getPrimaryKeys().isEmpty());
        reloadGrid();
    } else if (identifier == QLatin1String("Unique")) {
        toggleColumnUnique(column, value.toBool());
        reloadGrid();
    } else if (identifier == QLatin1String("DataType")) {
        const QString type = value.toString();
        updateColumnType(column, type);
        // A new column changed from varchar with length 50 to integer loses the 50. Columns that
        // are already stored keep their length, and so does a change to char or varchar.
        if (!value.isNull() && column->isNewColumn() && type.compare(QLatin1String("varchar"), Qt::CaseInsensitive) != 0
            && type.compare(QLatin1String("char"), Qt::CaseInsensitive) != 0)
            updateColumnLength(column, QString());
    } else if (identifier == QLatin1String("DataTypeLength")) {
        const QString text = value.toString();
        // toInt gives 0 for text that is not a whole number, so both abc and 0 leave the column
        // without a length.
        updateColumnLength(column, text.toInt() == 0 ? QString() : text);
    } else if (identifier == QLatin1String("AutoIncrement")) {
        // SQLite supports AUTOINCREMENT for a single-column primary key alone. A refused edit
        // leaves the flag as it was, and the page's reload shows that.
        if (!column->isPrimaryKey())
            showError(200, QStringLiteral("MorrowLite"),
                      QStringLiteral("In order to set Auto Increment, the column must first be a primary key."));
        else if (m_table->primaryKeys().size() >= 2)
            showError(200, QStringLiteral("MorrowLite"),
                      QStringLiteral("Auto Increment can only be set only if there is a single primary key."));
        else
            toggleColumnAutoIncrement(column, value.toBool());
    } else {
        QBLog(QStringLiteral("Unknown column: %1").arg(identifier));
    }
}

// --- Saving ----------------------------------------------------------------

void SQLiteTableDesignerWindowController::onAccept()
{
    // An edit still waiting for its NULL check, or the table itself, would be missed.
    if (m_pendingNullChecks > 0 || m_loadingTable)
        return;
    const QString name = m_tableNameTextField->text().trimmed();
    for (const Table& other : m_allTables) {
        if (!other || other == m_origionalTable)
            continue;
        // SQLite treats table names that differ only in case as the same. The table being edited
        // is skipped above, or its own name would count as taken.
        if (other->name().compare(name, Qt::CaseInsensitive) == 0) {
            QBAlert alert;
            alert.messageText = QStringLiteral("Please choose another name.");
            alert.informativeText = QStringLiteral("A table with the name '%1' already exists.").arg(name);
            alert.buttons = {QStringLiteral("OK")};
            QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
            return;
        }
    }
    // A table that is not stored yet has nothing to rename. The comparison is exact, so changing
    // Items to items goes through the rename.
    if (!m_origionalTable || m_origionalTable->name() == name) {
        doTableUpdates(name);
        return;
    }

    const QList<std::shared_ptr<SQLiteChange>> changes =
        SQLiteTableManager::changesForTableRename(m_table, name, m_allTables, m_sqliteDBC);
    // A sheet may be left over from an earlier Save.
    if (m_confirmChangesWindowController)
        m_confirmChangesWindowController->deleteLater();
    // Made even when there are no changes, because renameStep reads the changes from this member;
    // a left-over sheet would hand it old ones.
    m_confirmChangesWindowController = new ConfirmChangesWindowController(this);
    m_confirmChangesWindowController->setChanges(changes);
    const QPointer<QObject> self(this);
    if (changes.isEmpty()) {
        renameStep(name, [self, name](bool success) {
            auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data());
            if (designer && success)
                designer->doTableUpdates(name);
        });
        return;
    }
    const QPointer<ConfirmChangesWindowController> confirm = m_confirmChangesWindowController;
    // deleteLater waits for the event loop, so renameStep below can still read the ticked changes
    // from the confirm sheet. Any answer but OK leaves the designer open, and no statement has
    // run.
    m_confirmChangesWindowController->beginSheetModalForWindow(this, [self, confirm, name](int code) {
        if (confirm)
            confirm->deleteLater();
        auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data());
        if (!designer || code != QBModalResponseOK)
            return;
        designer->renameStep(name, [self, name](bool success) {
            auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data());
            if (!designer || !success)
                return;
            // If the name was the only change, the rename has done the work and the sheet can
            // close without a table update.
            if (designer->schemaChanged())
                designer->doTableUpdates(name);
            else
                fc_executeOnMainThread(self, [self] {
                    if (auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data()))
                        designer->endSheetWithReturnCode(QBModalResponseOK);
                });
        });
    });
}

// Renames the table in the database and reports through done and renameFinished. The statements
// are put together on the main thread, run on a worker, and the outcome is handled on the main
// thread again.
void SQLiteTableDesignerWindowController::renameStep(const QString& newName, const std::function<void(bool)>& done)
{
    if (m_progressWindowController)
        m_progressWindowController->deleteLater();
    m_progressWindowController = new QBProgressWindowController(this);
    m_progressWindowController->setLabelString(tr("Renaming Table"));
    m_progressWindowController->beginSheetModalForWindow(this, [](int) {});

    // The rename statements come first, followed by the queries of the changes the user left
    // ticked.
    QStringList statements = m_table->generateRenameTable(newName);
    if (m_confirmChangesWindowController) {
        for (const std::shared_ptr<SQLiteChange>& change : m_confirmChangesWindowController->changes()) {
            if (change->shouldApply())
                statements.append(change->queriesForChange(m_sqliteDBC));
        }
    }
    QBLog(QStringLiteral("Want to run queries: %1").arg(statements.join(QStringLiteral(", "))));
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_sqliteDBC;
    const QPointer<QObject> self(this);
    // The pool is never asked from the main thread: the statements run on a
    // worker, in one savepoint, with foreign keys restored after the commit.
    QBDispatch::globalQueue()->async([self, statements, dbc, newName, done] {
        QBError error;
        const bool success = SQLiteTableManager::executeStructureChange(
            statements, dbc, queryIdentifierFormat.arg(className, QStringLiteral("onAccept:")),
            SQLiteTableManager::Dependents::VirtualTablesKeepWorking, &error);
        fc_executeOnMainThread(self, [self, success, error, newName, done] {
            auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data());
            if (!designer)
                return;
            // Ended on success and failure alike, and before the alert is opened on the designer.
            if (designer->m_progressWindowController)
                designer->m_progressWindowController->endSheetWithReturnCode(0);
            if (!success) {
                QBAlert alert;
                alert.messageText = error.localizedDescription();
                alert.style = QBAlert::Style::Warning;
                QBDialogProvider::shared().beginAlert(designer, alert, [](int) {});
                Q_EMIT designer->renameFinished(false);
                done(false);
                return;
            }
            QBLog(QStringLiteral("Rename was successful"));
            // The names change only after the database has accepted the rename. The update that
            // follows then works with the name now stored, and a later Save finds the names equal
            // and does not rename again.
            designer->m_table->setName(newName);
            if (designer->m_origionalTable)
                designer->m_origionalTable->setName(newName);
            Q_EMIT designer->renameFinished(true);
            done(true);
        });
    });
}

// Prepares the update of the stored table to the edited structure and closes the sheet when it
// succeeds. On failure updateTable shows the error, and the sheet stays open for another try.
void SQLiteTableDesignerWindowController::doTableUpdates(const QString& tableName)
{
    if (!m_table)
        return;
    Table stored = m_origionalTable;
    // Without a stored table the working copy takes the typed name, and a copy of it plays the
    // part of the stored one.
    if (!stored) {
        m_table->setName(tableName);
        stored = m_table->copyTable();
    }
    const Table table = m_table;
    // Captured by value because the block runs on a worker, away from the sheet's own dictionary.
    const QVariantMap mapping = m_columnRenameDictionary;
    const TableBlock block = [table, mapping](QVariantMap* mappedColumns) {
        Table copy = table->copyTable();
        // The new structure gets a random name, so it does not share one with the stored table.
        // The name is set on a copy, so m_table and the grid keep the real one.
        copy->setName(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (mappedColumns)
            *mappedColumns = mapping;
        return copy;
    };
    const QPointer<QObject> self(this);
    updateTable(stored, tr("Updating table"), block,
                [self] {
                    fc_executeOnMainThread(self, [self] {
                        if (auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data()))
                            designer->endSheetWithReturnCode(QBModalResponseOK);
                    });
                },
                nullptr);
}

// Walks down from the designer through visible, open child sheets and returns the deepest one, so
// that a new sheet or alert opens in front. With a confirm sheet open on the designer, the confirm
// sheet is returned. The progress sheet is left out because it is the one about to be shown on the
// result.
QWidget* SQLiteTableDesignerWindowController::topmostSheetWindow() const
{
    QWidget* top = const_cast<SQLiteTableDesignerWindowController*>(this);
    for (;;) {
        QWidget* next = nullptr;
        for (QBWindowController* child : top->findChildren<QBWindowController*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !child->windowHasClosed() && child != m_progressWindowController) {
                next = child;
                break;
            }
        }
        if (!next)
            return top;
        top = next;
    }
}

// Fetches a client from the pool on a worker, then passes everything on to the overload that takes
// a client. Without a client, the user gets an alert, updateFinished reports false and the failure
// handler runs.
void SQLiteTableDesignerWindowController::updateTable(const Table& storedTable, const QString& progressTitle,
                                                      const TableBlock& block, const Handler& successResultHandler,
                                                      const Handler& failureHandler)
{
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = m_sqliteDBC;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, dbc, storedTable, progressTitle, block, successResultHandler,
                                      failureHandler] {
        std::shared_ptr<SQLiteClient> client;
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&client](const std::shared_ptr<MorrowDatabaseClient>& pooled, QBError*) {
                // The block runs no statement and just keeps the client for later. A client of
                // another kind casts to null and is treated like a missing one.
                client = std::dynamic_pointer_cast<SQLiteClient>(pooled);
            },
            queryIdentifierFormat.arg(className,
                                      QStringLiteral("updateTable:progressTitle:withBlock:successResultHandler:"
                                                     "failureHandler:")),
            dbc, &error);
        fc_executeOnMainThread(self, [self, client, error, storedTable, progressTitle, block, successResultHandler,
                                      failureHandler] {
            auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data());
            if (!designer)
                return;
            if (!client) {
                // Nothing ran; say why rather than leave Save without an answer.
                QBAlert alert;
                alert.messageText = error.isNull() ? tr("The database could not be opened.") : error.localizedDescription();
                QBDialogProvider::shared().beginAlert(designer, alert, [](int) {});
                Q_EMIT designer->updateFinished(false);
                if (failureHandler)
                    failureHandler();
                return;
            }
            designer->updateTable(storedTable, progressTitle, client, block, successResultHandler, failureHandler);
        });
    });
}

// Shows the progress sheet, runs the update on a worker and reports the result. The block is
// called on the worker too, so it must not touch widgets; the handlers run on the main thread.
void SQLiteTableDesignerWindowController::updateTable(const Table& storedTable, const QString& progressTitle,
                                                      const std::shared_ptr<SQLiteClient>& client,
                                                      const TableBlock& block, const Handler& successResultHandler,
                                                      const Handler& failureHandler)
{
    const QPointer<QObject> self(this);
    fc_executeOnMainThread(self, [self, storedTable, progressTitle, client, block, successResultHandler,
                                  failureHandler] {
        auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data());
        if (!designer)
            return;
        // Found before the progress sheet appears and kept, so an error alert later opens on the
        // same window.
        const QPointer<QWidget> sheetParent = designer->topmostSheetWindow();
        // A progress sheet that is still open is used again. One that has closed, such as the one
        // from renameStep, is replaced.
        if (!designer->m_progressWindowController || designer->m_progressWindowController->windowHasClosed()) {
            if (designer->m_progressWindowController)
                designer->m_progressWindowController->deleteLater();
            designer->m_progressWindowController = new QBProgressWindowController(designer);
        }
        const QPointer<QBProgressWindowController> progress = designer->m_progressWindowController;
        progress->setLabelString(progressTitle);
        progress->beginSheetModalForWindow(sheetParent, [](int) {});
        const std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc = designer->m_sqliteDBC;

        QBDispatch::globalQueue()->async([self, sheetParent, progress, storedTable, client, block,
                                          successResultHandler, failureHandler, dbc] {
            QVariantMap mapping;
            // The block fills the mapping while it builds the table, so it has to run before the
            // mapping is handed to the update.
            const Table newTable = block(&mapping);
            QBError error;
            const bool success = SQLiteTableManager::updateTable(storedTable, newTable, client, mapping, &error);
            // Unlike the calls above, this one is not tied to the sheet. The database may have
            // changed even if the sheet is gone, so the handlers and the reload notification still
            // run, and designer is tested just for the signal.
            fc_executeOnMainThread([self, sheetParent, progress, success, error, successResultHandler,
                                    failureHandler, dbc] {
                if (progress)
                    progress->endSheetWithReturnCode(0);
                auto* designer = qobject_cast<SQLiteTableDesignerWindowController*>(self.data());
                if (success) {
                    if (successResultHandler)
                        successResultHandler();
                    SQLiteChangeNotification::postChangeNotificationForDBC(
                        dbc, SQLiteChangeNotificationAction::ReloadSchema, true,
                        queryIdentifierFormat.arg(className,
                                                  QStringLiteral("updateTable:progressTitle:client:withBlock:"
                                                                 "successResultHandler:failureHandler:")));
                } else {
                    // Rows that were fine before can break a new key, for example two rows with
                    // the same value in a column just made the primary key. The log notes this
                    // likely cause, and the alert shows the database's own message.
                    if (error.localizedDescription().contains(QLatin1String("UNIQUE constraint failed")))
                        QBLog(QStringLiteral("Possible pk violation"));
                    QBAlert alert;
                    alert.messageText = error.localizedDescription();
                    alert.style = QBAlert::Style::Warning;
                    QBDialogProvider::shared().beginAlert(sheetParent, alert, [](int) {});
                    if (failureHandler)
                        failureHandler();
                }
                if (designer)
                    Q_EMIT designer->updateFinished(success);
            });
        });
    });
}

#include "moc_SQLiteTableDesignerWindowController.cpp"
