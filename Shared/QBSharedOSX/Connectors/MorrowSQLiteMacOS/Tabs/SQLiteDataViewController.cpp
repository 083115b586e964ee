/*
 * Shows the rows of one SQLite table in a grid while they are still being read, above a strip with
 * the filter button, the row buttons and the record count. setTable() resets the grid for another
 * table, and reloadColumns() followed by reloadData() starts the reads on a serial queue. Rows
 * then pass through runQuery() to showFirstRows() for the first hand-over and to showRows() once
 * the statement has ended; column names arrive in showColumnNames(). m_rowGeneration marks which
 * row read is current, m_pendingLoads counts the reads not yet reported, and
 * m_allowColumnSizeSaving separates the user's column resizing from the code's own. Cell edits not
 * yet applied take precedence over a reload, which is then put off through m_requiresUpdate.
 */
#include "SQLiteDataViewController.h"

#include "Document/SQLiteDocument.h"
#include "Tabs/SQLiteDataRead.h"
#include "Tabs/SQLiteToolbarSegmentedControl.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/MorrowQueryRangeHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowSQLite/Client/SQLiteClient.h>
#include <MorrowSQLite/Grid/SQLiteResultSetViewControllerHelper.h>
#include <MorrowSQLite/Escaping/SQLiteEscaper.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Controls/QBElidingLabel.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/MorrowPopoverResultsViewController.h>
#include <QBSharedOSX/Grid/QBDisclosureTextFieldCell.h>
#include <QBSharedOSX/Grid/QBFilterTableViewLogic.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Popover/QBResizablePopover.h>
#include <QBSharedOSX/Query/QBOpenTransactions.h>
#include <QBSharedOSX/Grid/QBFilterTableViewFilterModel.h>

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// Clears OmitGroupSeparator, so thousands are grouped even where the default locale leaves the
// separator out: 1200 reads as "1,200" in an English locale. The static is built on the first call
// and does not follow a later change of the default locale.
const QLocale& numberFormatter()
{
    static const QLocale formatter = [] {
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        return locale;
    }();
    return formatter;
}

// Builds the SELECT expression that turns a numeric time into text. IFNULL falls back to the
// stored value where SQLite cannot make a date of it, and AS keeps the column's own name in the
// result. Styles 2 and 3 shift the epoch, so a stored 0 in style 2 reads "2001-01-01 00:00:00";
// styles 1 and 3 convert to local time. Any other style returns the bare name.
QString timestampExpression(const QString& name, qint32 style)
{
    switch (style) {
    case 1:
        // A single arg() fills each %1 with the name; %Y, %m and the like are no placeholders to
        // QString, as no digit follows the percent sign, and reach SQLite unchanged.
        return QStringLiteral("IFNULL(strftime('%Y-%m-%d %H:%M:%S',datetime(%1, 'unixepoch','localtime')), %1) AS %1").arg(name);
    case 2:
        return QStringLiteral("IFNULL(strftime('%Y-%m-%d %H:%M:%S',datetime(%1 + 978307200, 'unixepoch')), %1) AS %1").arg(name);
    case 3:
        return QStringLiteral("IFNULL(strftime('%Y-%m-%d %H:%M:%S',datetime(%1 + 978307200, 'unixepoch','localtime')), %1) AS %1")
            .arg(name);
    default:
        return name;
    }
}

// The grid takes the first rows at once but paints them only once they fill
// its screen, after this time, or when the read ends sooner: a small table
// appears whole in one paint, and painting does not hold up the rows still
// to come.
constexpr int kFirstPaintGraceMilliseconds = 30;

QString joinedWidths(const QList<double>& widths)
{
    QStringList parts;
    for (double width : widths)
        parts.append(QString::number(width));
    return parts.join(QStringLiteral(", "));
}

} // namespace

SQLiteDataViewController::SQLiteDataViewController(QWidget* parent)
    : QBViewController(parent)
    , m_readQueue(QBDispatch::createSerialQueue(QStringLiteral("SQLiteDataViewController.reads")))
{
}

SQLiteDataViewController::~SQLiteDataViewController()
{
    // Without this the worker could go on reading rows for a tab that is gone. The callbacks hold
    // a QPointer to the controller, so one that comes later does nothing.
    stopReadingRows();
}

// Cancels the row read in progress and drops this object's share of its holder. The callbacks of
// that read keep their own share, so rows already handed over stay valid. Does nothing when no
// read is noted.
void SQLiteDataViewController::stopReadingRows()
{
    if (m_readingHolder)
        m_readingHolder->cancel();
    m_readingHolder.reset();
}

// Returns positions within table.columns(), which are also the grid's column positions because the
// SELECT lists the stored columns first. The declared type must match as a whole, in any case:
// "DATETIME" counts, "datetime(6)" does not.
QList<qint64> SQLiteDataViewController::timestampColumns(const SQLiteTable& table)
{
    QList<qint64> positions;
    const auto columns = table.columns();
    for (qsizetype index = 0; index < columns.size(); ++index) {
        const QString type = columns.at(index)->dataType();
        if (type.compare(QStringLiteral("timestamp"), Qt::CaseInsensitive) == 0
            || type.compare(QStringLiteral("datetime"), Qt::CaseInsensitive) == 0)
            positions.append(index);
    }
    return positions;
}

// Lists the columns by name in the order of table.columns(), so positions in the result match the
// schema. With style 0 a table t with columns id and made gives "SELECT id,made FROM t". A table
// with no known stored columns is read with "*".
QString SQLiteDataViewController::selectStatementForTable(const SQLiteTable& table, qint32 timestampStyle)
{
    QStringList expressions;
    const QList<qint64> timestamps = timestampColumns(table);
    const auto columns = table.columns();
    for (qsizetype index = 0; index < columns.size(); ++index) {
        const QString name = columns.at(index)->nameForQuery();
        expressions.append(timestamps.contains(index) ? timestampExpression(name, timestampStyle) : name);
    }
    // Generated columns after the stored ones, so each stored column keeps
    // its place (and its index in the grid's helpers); they are read-only.
    static const SQLiteEscaper escaper;
    // reloadData() numbers the generated columns by the same order and skips empty names in the
    // same way. Change both together, or the read-only notes land on the wrong columns.
    for (const SQLiteGeneratedColumn& generated : table.generatedColumns()) {
        if (!generated.name.isEmpty() && !expressions.isEmpty())
            expressions.append(escaper.escapeObject(generated.name));
    }
    const QString list = expressions.isEmpty() ? QStringLiteral("*") : expressions.join(u',');
    // Both values go into one arg() call, so a "%2" inside a column's name is not taken for the
    // table's placeholder.
    return QStringLiteral("SELECT %1 FROM %2").arg(list, table.nameForQuery());
}

// The total is added only when a filter is active and hides something: 3 of 1200 rows give "3
// records (of 1,200)", while a filter that all rows pass gives just "1,200 records". Zero takes
// the plural, "0 records".
QString SQLiteDataViewController::recordCountText(quint64 active, quint64 total, bool filterActive)
{
    QString text = QStringLiteral("%1 record%2").arg(numberFormatter().toString(active), active == 1 ? QString() : QStringLiteral("s"));
    if (filterActive && active != total)
        text = QStringLiteral("%1 (of %2)").arg(text, numberFormatter().toString(total));
    return text;
}

// The count of rows read is also the position of the last good row, so 500 rows read before the
// failure give "past row 500". With none read there is no such row to name, hence the other
// sentence.
QString SQLiteDataViewController::readProblemText(quint64 rowsRead, const QString& reason)
{
    if (rowsRead == 0)
        return QStringLiteral("The rows could not be read: %1").arg(reason);
    return QStringLiteral("The rows could not be read past row %1: %2").arg(numberFormatter().toString(rowsRead), reason);
}

// Builds a plain SELECT on the table in which an FTS3, FTS4 or FTS5 table keeps its text, by
// parsing the column names out of its CREATE statement. For notes declared with fts4(title, body,
// tokenize=x) it reads c0title AS title and c1body AS body from notes_content; with fts5 the
// stored names are c0 and c1. An empty result means the table cannot be read this way.
SQLiteDataViewController::ContentRead SQLiteDataViewController::contentReadForTable(const SQLiteTable& table)
{
    const QString sql = table.origionalSQL();
    // The match ends just past the opening bracket of the arguments. The dot also matches line
    // breaks, so a CREATE statement spread over several lines is recognised.
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+VIRTUAL\\s+TABLE\\b.*?\\bUSING\\s+(fts3|fts4|fts5)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = head.match(sql);
    const int close = int(sql.lastIndexOf(QLatin1Char(')')));
    // Not a full-text table, or no closing bracket after the opening one. With empty brackets both
    // positions are equal; the loop below then does not run and the empty column list is caught
    // further down.
    if (!match.hasMatch() || close < match.capturedEnd())
        return {};
    const bool five = match.captured(1).compare(QLatin1String("fts5"), Qt::CaseInsensitive) == 0;
    // The arguments, split at the commas outside quotes and brackets.
    QStringList arguments;
    QString current;
    QChar quote;
    int depth = 0;
    for (int at = int(match.capturedEnd()); at < close; ++at) {
        const QChar c = sql.at(at);
        // Inside quotes only the closing mark counts. A doubled mark, as in 'a''b', closes the
        // quote and opens it again on the next character, so a comma later in the same name still
        // does not split it.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            // A bracketed name ends with another character than it starts with, so the closing one
            // is stored as the mark to wait for.
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            // The comma itself is dropped by the continue. Commas within nested brackets have a
            // depth above 0 and stay part of their argument.
            arguments.append(current.trimmed());
            current.clear();
            continue;
        }
        current.append(c);
    }
    // No comma follows the last argument, so it is added after the loop.
    arguments.append(current.trimmed());
    // Takes off one pair of matching marks and turns doubled marks inside into single ones: "a""b"
    // becomes a"b. Brackets have no such doubling, so their content is left alone. A name without
    // marks comes back as it was.
    const auto unquoted = [](QString name) {
        if (name.size() >= 2 && ((name.front() == u'"' && name.back() == u'"') || (name.front() == u'\'' && name.back() == u'\'')
                                 || (name.front() == u'`' && name.back() == u'`') || (name.front() == u'[' && name.back() == u']'))) {
            const QChar mark = name.front();
            name = name.mid(1, name.size() - 2);
            if (mark != u'[')
                name.replace(QString(2, mark), QString(mark));
        }
        return name;
    };
    QStringList columns;
    for (const QString& argument : std::as_const(arguments)) {
        if (argument.isEmpty())
            continue;
        // An equals sign past the first character marks an option, unless the argument starts with
        // a quoted name, which may hold such a sign itself.
        const qsizetype equals = argument.indexOf(u'=');
        if (equals > 0 && !argument.startsWith(u'"') && !argument.startsWith(u'[') && !argument.startsWith(u'`')) {
            // An option; one naming another content table, or none, leaves none to read here.
            if (argument.left(equals).trimmed().compare(QLatin1String("content"), Qt::CaseInsensitive) == 0)
                return {};
            // Options add nothing to the list, so the column numbers count columns only: in
            // fts5(a, prefix=2, b) the column b is still c1.
            continue;
        }
        // The column's name: its first word (a type or UNINDEXED may follow).
        static const QRegularExpression first(QStringLiteral("^(\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'|`(?:[^`]|``)*`|\\[[^\\]]*\\]|\\S+)"));
        const QRegularExpressionMatch name = first.match(argument);
        if (name.hasMatch())
            columns.append(unquoted(name.captured(1)));
    }
    if (columns.isEmpty())
        return {};
    static const SQLiteEscaper escaper;
    QStringList expressions;
    for (qsizetype index = 0; index < columns.size(); ++index) {
        // FTS5 names its stored columns by number alone, while FTS3 and FTS4 add the column's name
        // after the number.
        const QString stored = five ? QStringLiteral("c%1").arg(index) : QStringLiteral("c%1%2").arg(QString::number(index), columns.at(index));
        // The alias gives the grid the declared name in place of the stored one.
        expressions.append(QStringLiteral("%1 AS %2").arg(escaper.escapeObject(stored), escaper.escapeObject(columns.at(index))));
    }
    const QString content = table.name() + QStringLiteral("_content");
    return {QStringLiteral("SELECT %1 FROM %2").arg(expressions.join(QStringLiteral(", ")), escaper.escapeObject(content)), content,
            columns};
}

QString SQLiteDataViewController::loadingCountText(quint64 loaded)
{
    return QStringLiteral("%1 records so far\u2026").arg(numberFormatter().toString(loaded));
}

// Up to four columns share the table's width evenly, so 800 points give four columns 200 each;
// more columns, or none, get the fixed default. The result is not limited here: the callers clamp
// it to the minimum and maximum width.
double SQLiteDataViewController::defaultColumnWidth(int columnCount, double tableWidth)
{
    if (columnCount > 0 && columnCount <= 4)
        return tableWidth / columnCount;
    return kDefaultColumnWidth;
}

// Key under which the column widths of one table in one file are kept. Changing its form leaves
// the widths saved so far unfound.
QString SQLiteDataViewController::columnKey(const QString& fileName, const QString& tableName)
{
    return QStringLiteral("DataTableSize_v3_%1_%2").arg(fileName, tableName);
}

void SQLiteDataViewController::loadView()
{
    // The buttons do not exist yet at this point, which is why restoredFromVersions() tests for
    // them before it updates them.
    restoredFromVersions();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_resultSetViewController = new QBResultSetViewController(this);
    m_resultSetViewController->setDelegate(this);
    // The grid's view has to be loaded before its table is asked for further down; without a table
    // no resize or selection signal would be connected.
    m_resultSetViewController->loadViewIfNeeded();
    layout->addWidget(m_resultSetViewController, 1);
    m_dividerLine = new QFrame(this);
    m_dividerLine->setFrameShape(QFrame::HLine);
    m_dividerLine->setFrameShadow(QFrame::Plain);
    m_dividerLine->setFixedHeight(1);
    layout->addWidget(m_dividerLine);

    auto* strip = new QWidget(this);
    strip->setFixedHeight(32);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 2, 8, 2);
    m_filterSegmentedControl = new SQLiteToolbarSegmentedControl(1, strip);
    m_filterSegmentedControl->setLabel(0, QStringLiteral("Filter"));
    m_filterSegmentedControl->setToolTip(0, QStringLiteral("Show or hide the filter"));
    // The segment acts as a push button: it does not stay down after a click, whether or not the
    // filter is showing.
    m_filterSegmentedControl->button(0)->setCheckable(false);
    connect(m_filterSegmentedControl, &SQLiteToolbarSegmentedControl::segmentClicked, this, [this](int segment) {
        if (segment == 0)
            onFilter();
    });
    m_dataButtonsSegmentedControl = new SQLiteToolbarSegmentedControl(3, strip);
    // The order of these labels is the order of the cases in onDataSegment(). The minus sign lies
    // outside ASCII, so the labels are read as UTF-8.
    const char* labels[] = {"+", "\u2212", "Edit"};
    const char* tips[] = {"Insert a row", "Delete the selected rows", "Edit the selected row"};
    for (int segment = 0; segment < 3; ++segment) {
        m_dataButtonsSegmentedControl->setLabel(segment, QString::fromUtf8(labels[segment]));
        m_dataButtonsSegmentedControl->setToolTip(segment, QString::fromLatin1(tips[segment]));
        m_dataButtonsSegmentedControl->button(segment)->setCheckable(false);
        m_dataButtonsSegmentedControl->setWidth(segment, segment == 2 ? 44 : 28);
    }
    connect(m_dataButtonsSegmentedControl, &SQLiteToolbarSegmentedControl::segmentClicked, this, &SQLiteDataViewController::onDataSegment);
    m_recordCountTextField = new QLabel(strip);
    m_recordCountTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stripLayout->addWidget(m_filterSegmentedControl);
    stripLayout->addSpacing(8);
    stripLayout->addWidget(m_dataButtonsSegmentedControl);
    // Why the rows shown are not all of the table's, beside their count.
    m_readProblemLabel = new QBElidingLabel(strip);
    m_readProblemLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_readProblemLabel->setTextFormat(Qt::PlainText);
    m_readProblemLabel->setVisible(false);
    // Most of the room the buttons leave goes to the note, which ends in
    // "…" only where the strip cannot hold it.
    stripLayout->addStretch(1);
    // While the note is hidden it takes no room, and the stretch before it keeps the count at the
    // right edge.
    stripLayout->addWidget(m_readProblemLabel, 8);
    stripLayout->addSpacing(8);
    stripLayout->addWidget(m_recordCountTextField);
    layout->addWidget(strip);

    // Dragging a column edge sends a run of resize signals. Each one restarts this timer, so the
    // widths are saved once, 250 ms after the last.
    m_resizeDebounce = new QTimer(this);
    m_resizeDebounce->setSingleShot(true);
    m_resizeDebounce->setInterval(250);
    connect(m_resizeDebounce, &QTimer::timeout, this, &SQLiteDataViewController::handleTableColumnsResized);
    if (QBResultsTableView* table = resultsTableView()) {
        // The header also sends this signal when the code sets the widths, so the slot relies on
        // m_allowColumnSizeSaving to tell the two apart.
        connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &SQLiteDataViewController::tableColumnsResized);
        // Resize events go to the viewport, not to this controller; eventFilter() catches them
        // there.
        table->viewport()->installEventFilter(this);
        // The grid keeps its own selection (not Qt's selection model, which
        // a new model replaces) and says when its rows change.
        connect(table, &QBSpreadSheetTable::rowSelectionDidChange, this,
                &SQLiteDataViewController::tableViewRowSelectionDidChange);
    }
    // Nothing can be filtered without a table; setTable() turns the control on when it gets one.
    m_filterSegmentedControl->setEnabled(false);
    updateUIButtons();
    updateRecordCount();
}

// Divides the width anew when the grid is resized, but only while the columns share it, that is,
// with at most four of them and no widths saved or set by the user. Three columns of 200 become
// 300 each as the grid grows from 600 to 900, if the limits allow it. The event is passed on
// either way.
bool SQLiteDataViewController::eventFilter(QObject* watched, QEvent* event)
{
    QBResultsTableView* view = resultsTableView();
    if (event->type() == QEvent::Resize && m_columnsShareWidth && view && watched == view->viewport()
        && !m_columnWidths.isEmpty()) {
        const double width = std::clamp(defaultColumnWidth(int(m_columnWidths.size()), view->viewport()->width()),
                                        kMinimumColumnWidth, kMaximumColumnWidth);
        m_columnWidths = QList<double>(m_columnWidths.size(), width);
        applyColumnWidths();
    }
    return QBViewController::eventFilter(watched, event);
}

// Null until loadView() has made the grid, so the callers test the result.
QBResultsTableView* SQLiteDataViewController::resultsTableView() const
{
    return m_resultSetViewController ? m_resultSetViewController->resultsTableView() : nullptr;
}

QBTableLineNumberRulerView* SQLiteDataViewController::lineNumberRulerView() const
{
    return m_resultSetViewController ? m_resultSetViewController->lineNumberView() : nullptr;
}

void SQLiteDataViewController::tableViewRowSelectionDidChange()
{
    updateUIButtons();
}

// Reads are started only while this tab, number 2 in the document, is the selected one. Without a
// document the answer is false.
bool SQLiteDataViewController::isSelected() const
{
    return m_document && m_document->selectedTab() == 2;
}

// This is the test that protects the user's work: setTable(), reloadData() and both row callbacks
// ask it before they replace the rows in the grid.
bool SQLiteDataViewController::hasPendingEdits() const
{
    QBResultSetEditController* editing = m_resultSetViewController ? m_resultSetViewController->editController() : nullptr;
    return editing && editing->pendingChangeCount() > 0;
}

// True when no table is set, or when a reload was put off because of pending edits.
bool SQLiteDataViewController::requiresUpdate() const
{
    return !m_table || m_requiresUpdate;
}

void SQLiteDataViewController::setIsSelected(bool selected)
{
    if (selected) {
        // The columns are asked for first, so runQuery() finds that request waiting and takes it
        // into its own read. In the other order the two would be read separately.
        reloadColumns();
        reloadData();
    } else if (m_table) {
        storeFilterAndSortValues();
    }
}

// Compares by pointer first, then by name: a new object of the same name is the same table read
// again and keeps its row selection. Only the column names are asked for here; the rows need a
// reloadData() call of their own.
void SQLiteDataViewController::setTable(const std::shared_ptr<SQLiteTable>& table)
{
    if (table == m_table)
        return;
    loadViewIfNeeded();
    const std::shared_ptr<MorrowDBC> dbc = m_document ? m_document->dbc() : nullptr;
    if (dbc) {
        auto helper = dbc->createResultSetViewControllerHelper();
        if (helper)
            helper->setDelegate(m_resultSetViewController->editController()->helperDelegate());
        m_resultSetViewController->setResultSetHelper(helper);
    }
    m_resultSetViewController->setDbc(dbc);
    const bool sameTable = m_table && table && m_table->name() == table->name();
    // The same table read again (the schema loaded anew) keeps the rows
    // its cell edits not yet applied belong to; they are read again once
    // the edits are applied or discarded.
    if (sameTable && hasPendingEdits()) {
        // The new schema object is taken at once, while the grid keeps its rows until the reload
        // noted here can run.
        m_table = table;
        m_requiresUpdate = true;
        updateUIButtons();
        return;
    }
    // The rows of the table left are no longer read.
    stopReadingRows();
    std::set<quint64> selectedRows;
    // The selection has to be taken before deselectAll() below clears it. Another table starts
    // with none.
    if (sameTable)
        selectedRows = m_resultSetViewController->rulerSelectedLineNumbers();
    m_resultSetViewController->deselectAll();
    // The table is cleared before the reset, so a callback that comes during it finds no table and
    // stores no emptied filter or sort under the old name.
    m_table.reset();
    m_resultSetViewController->reset();
    m_table = table;
    updateUIButtons();
    // The widths belong to the old table's columns. Left in place, they would be applied to the
    // new ones until showColumnNames() runs.
    m_columnNames.clear();
    m_columnWidths.clear();
    m_columnsShareWidth = false;
    if (!m_table) {
        // The columns go with the table: no rows of the table left stay
        // shown under no table (a group chosen in the outline).
        m_resultSetViewController->setResultSet(nullptr);
        if (QBResultSetTableModel* model = m_resultSetViewController->tableModel())
            model->setResultSet(nullptr);
        updateRecordCount();
    }
    reloadColumns();
    doLoadForeignKeys();
    if (!selectedRows.empty()) {
        if (QBResultsTableView* view = resultsTableView())
            view->setFocus();
        m_resultSetViewController->setRulerSelectedLineNumbers(selectedRows);
    }
    m_filterSegmentedControl->setEnabled(bool(m_table));
}

// Starts no read; it asks the grid to paint its cells again.
void SQLiteDataViewController::doLoadForeignKeys()
{
    if (QBResultsTableView* view = resultsTableView())
        view->viewport()->update();
}

// Forgets the filters and sorts remembered for the tables, and any reload that was put off.
void SQLiteDataViewController::restoredFromVersions()
{
    m_tableFilterAndSortDetails.clear();
    m_requiresUpdate = false;
    if (m_dataButtonsSegmentedControl)
        updateUIButtons();
}

// Reads the current table's rows if the tab is selected. With pending edits it only notes that a
// reload is due and leaves the grid alone; otherwise it hands the display rules to the helper
// before the read starts, so they are in place when rows arrive.
void SQLiteDataViewController::reloadData()
{
    if (!isSelected())
        return;
    loadViewIfNeeded();
    if (m_table && hasPendingEdits()) {
        m_requiresUpdate = true;
        return;
    }
    m_requiresUpdate = false;
    if (QBResultsTableView* view = resultsTableView())
        view->viewport()->update();
    if (!m_table)
        return;
    updateUIButtons();
    const qint32 style = MorrowApplicationPreferences::sharedInstance().sqliteTimestampDisplayStyle();
    // Set by showRows() once SQLite could not open the table, so later reloads of that table go
    // straight to its content table and do not fail first.
    const ContentRead content = m_contentReadTable == m_table->name() ? contentReadForTable(*m_table) : ContentRead();
    if (auto helper = std::dynamic_pointer_cast<SQLiteResultSetViewControllerHelper>(m_resultSetViewController->resultSetHelper())) {
        // The statement below is built with style 0 and returns the stored values; the style the
        // user chose goes to the helper, column by column.
        QHash<qint64, qint32> styles;
        for (const qint64 column : timestampColumns(*m_table))
            styles.insert(column, style);
        helper->setTimestampDisplayStyles(styles);
        QHash<qint64, QString> readOnly;
        // Generated columns follow the stored ones in the SELECT: with 3 stored and 2 generated
        // columns they take the positions 3 and 4.
        qint64 index = m_table->columns().size();
        for (const SQLiteGeneratedColumn& generated : m_table->generatedColumns()) {
            if (!generated.name.isEmpty())
                readOnly.insert(index++, QStringLiteral("“%1” is a generated column: SQLite computes its values (%2).")
                                             .arg(generated.name, generated.stored ? QStringLiteral("stored")
                                                                                   : QStringLiteral("virtual")));
        }
        if (!content.statement.isEmpty()) {
            // A content read has its own column list, so the positions worked out above no longer
            // apply. Each of its columns is read-only for the same reason.
            readOnly.clear();
            for (qint64 column = 0; column < content.columns.size(); ++column)
                readOnly.insert(column, m_contentReadNote);
        }
        helper->setReadOnlyColumns(readOnly);
    }
    if (!content.statement.isEmpty()) {
        runQuery(content.statement);
        return;
    }
    runQuery(selectStatementForTable(*m_table, 0));
}

// Starts the row read and connects its callbacks. Each call makes any earlier read stale by
// raising the generation, and adds one pending load, which showRows() takes off again even when
// the read has become stale. Returning early without a connection leaves the count untouched.
void SQLiteDataViewController::runQuery(const QString& statement)
{
    const std::shared_ptr<MorrowDBC> dbc = m_document ? m_document->dbc() : nullptr;
    if (!dbc)
        return;
    // Read on a worker and shown as it comes: the first hand-over of rows
    // puts the set in the grid, which paints the first screen within the
    // grace time while the rest of the table is still being read.
    const quint64 generation = ++m_rowGeneration;
    ++m_pendingLoads;
    m_loadTimer.start();
    QPointer<SQLiteDataViewController> self(this);
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    // The earlier read is cancelled before the new holder is stored; the other way round the new
    // read would be the one cancelled.
    stopReadingRows();
    m_readingHolder = holder;
    // What stopped the last read is said again if it stops this one too.
    m_readProblem.clear();
    if (m_readProblemLabel)
        m_readProblemLabel->setVisible(false);
    // Shared by both callbacks, so that the one at the end knows whether the first rows already
    // went into the grid.
    const auto shown = std::make_shared<bool>(false);
    SQLiteDataRead::Request request;
    request.dbc = dbc;
    request.queue = m_readQueue;
    request.statement = statement;
    request.holder = holder;
    // A column query asked in the same turn reads in the same block: the
    // file is opened and its schema parsed once for both.
    if (const std::shared_ptr<ColumnRead> columns = std::exchange(m_columnRead, nullptr)) {
        // Taking the request empties m_columnRead. The timer set by reloadColumns() then finds it
        // changed and does not read the columns a second time.
        request.columnStatement = columns->statement;
        request.columnTable = columns->noted;
        request.reports.columnsRead = [self](const QStringList& names, const QString& table) {
            if (self)
                self->showColumnNames(names, table);
        };
    }
    // Every hand-over reaches the grid until the first screen is full;
    // after that the count and the grid follow a few times a second, so the
    // main thread paints for the user rather than per hundred rows.
    request.reports.rowsArrived = [self, holder, statement, generation, shown] {
        // Rows of a read that has been replaced must not reach the grid, which by now may show
        // another table.
        if (!self || generation != self->m_rowGeneration)
            return;
        const QList<QBDatabaseResultSetPtr> sets = holder->resultSets();
        if (sets.isEmpty())
            return;
        // Asked only before the first rows are shown: edits made after that belong to the rows of
        // this very read.
        if (!*shown && self->hasPendingEdits()) {
            // The user edited the rows shown after this read began: they stay.
            self->keepRowsWithEdits();
            return;
        }
        if (!std::exchange(*shown, true)) {
            // Painting is held before the set goes in, or the grid could paint with only the first
            // few rows.
            self->holdGridPainting();
            self->showFirstRows(statement, sets.first());
        } else
            self->m_resultSetViewController->resultSetDidReceiveRows();
        // The place scrolled to before the reload may lie further down than the rows read so far,
        // so this is tried at each hand-over until it succeeds.
        self->restoreScrollPlace(false);
        // A full screen of rows has nothing left to wait for.
        if (const QBResultSetTableModel* model = self->m_resultSetViewController->tableModel();
            model && quint64(model->rowCount()) >= self->rowsOnScreen())
            self->releaseGridPainting();
        self->updateRecordCount();
    };
    // Shown once, as soon as the statement has ended. A read that never
    // reached its statement shows after it.
    SQLiteDataRead::start(request, [self, statement, generation, shown](const SQLiteDataRead::Outcome& outcome) {
        if (self)
            self->showRows(statement, outcome.holder, generation, *shown, outcome.error);
    });
}

// Gives up the current read in favour of the edited rows on screen. Painting is released as well,
// as it may still be held.
void SQLiteDataViewController::keepRowsWithEdits()
{
    // Read again once the edits are applied or discarded, as reloadData() does.
    m_requiresUpdate = true;
    stopReadingRows();
    releaseGridPainting();
}

// The hold ends at the earliest of three events: the grace time runs out, the screen is full, or
// the read ends. The timer makes sure that a slow read does not leave the grid frozen.
void SQLiteDataViewController::holdGridPainting()
{
    m_resultSetViewController->setUpdatesEnabled(false);
    QTimer::singleShot(kFirstPaintGraceMilliseconds, this, &SQLiteDataViewController::releaseGridPainting);
}

// Counts the rows that fit, plus one for a row cut off at the bottom edge: a height of 600 with
// rows of 25 gives 25. Without a view the result is 0, so the caller does not wait for more rows.
quint64 SQLiteDataViewController::rowsOnScreen() const
{
    const QBResultsTableView* view = resultsTableView();
    if (!view)
        return 0;
    // Keeps the division below from dividing by zero.
    const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
    return quint64(std::max(0, view->viewport()->height()) / rowHeight + 1);
}

void SQLiteDataViewController::releaseGridPainting()
{
    // Several events may release the same hold; those after the first find updates enabled and
    // change nothing.
    if (!m_resultSetViewController->updatesEnabled())
        m_resultSetViewController->setUpdatesEnabled(true);
}

// Returns to the place noted by showFirstRows() once its row exists. For row 500, a hand-over that
// brings the grid to 300 rows does nothing; if the table ends at 400 rows, the call with last set
// scrolls to index 399. The place is forgotten after use, so it does not pull back a user who
// scrolls on.
void SQLiteDataViewController::restoreScrollPlace(bool last)
{
    QBResultsTableView* view = resultsTableView();
    const QBResultSetTableModel* model = m_resultSetViewController->tableModel();
    if (!m_scrollBeforeLoad || !view || !model)
        return;
    const int rows = model->rowCount();
    if (rows > m_scrollBeforeLoad->row || (last && rows > 0)) {
        view->scrollTo(model->index(std::min(m_scrollBeforeLoad->row, rows - 1), 0), QAbstractItemView::PositionAtTop);
        view->horizontalScrollBar()->setValue(m_scrollBeforeLoad->horizontal);
        m_scrollBeforeLoad.reset();
    } else if (last) {
        m_scrollBeforeLoad.reset();
    }
}

// Puts the set into the grid and builds the columns from it. The selection and scroll place of the
// old rows are noted first, because the new set replaces them. Called once per read, by whichever
// callback comes first with rows to show.
void SQLiteDataViewController::showFirstRows(const QString& statement, const QBDatabaseResultSetPtr& set)
{
    m_selectionBeforeLoad = m_resultSetViewController->rulerSelectedLineNumbers();
    // The same table read again (another table starts from a reset grid at the top).
    if (QBResultsTableView* view = resultsTableView(); view && m_resultSetViewController->tableModel()
                                                       && m_resultSetViewController->tableModel()->rowCount() > 0) {
        // rowAt() gives -1 where no row lies at the top edge, which is raised to 0. A grid at its
        // very start needs no place remembered.
        const ScrollPlace place{std::max(0, view->rowAt(0)), view->horizontalScrollBar()->value()};
        m_scrollBeforeLoad = place.row > 0 || place.horizontal > 0 ? std::optional(place) : std::nullopt;
    }
    // Building the columns changes their widths. With saving left on, those changes would be
    // stored as if the user had made them.
    m_allowColumnSizeSaving = false;
    const auto& helper = m_resultSetViewController->resultSetHelper();
    if (helper)
        helper->setExecutedQuery(statement);
    m_resultSetViewController->setResultSet(set);
    if (QBResultSetTableModel* model = m_resultSetViewController->tableModel())
        model->setResultSet(set);
    const std::shared_ptr<MorrowDBC> dbc = m_document ? m_document->dbc() : nullptr;
    if (set->canLoadPrimaryKeys() && helper && dbc) {
        // Primary keys belong to one table, so they are looked up only when the statement names
        // exactly one.
        MorrowQueryRangeHelper ranges(dbc);
        const auto tables = ranges.getTablesFromString(statement, QBRange{0, statement.size()}, dbc.get());
        if (tables && tables->size() == 1 && !tables->first().tablePath().isEmpty())
            helper->beginLoadingPrimaryKeys(tables->first().tablePath());
    }
    // The columns have to exist before applyColumnWidths() can size them.
    m_resultSetViewController->updateTableColumnsFromResultSet();
    m_resultSetViewController->resultSetDidReceiveRows();
    applyColumnWidths();
    m_allowColumnSizeSaving = true;
    QBLog(QStringLiteral("Data tab: first rows of %1 after %2 seconds.")
              .arg(m_table ? m_table->name() : QString(), QString::number(m_loadTimer.elapsed() / 1000.0, 'f', 3)));
    Q_EMIT firstRowsShown();
}

// Finishes a read: puts in rows not yet shown, restores sort, filter and selection, and reports a
// failure beside the count. It also runs for stale reads, which only take themselves off the count
// of pending loads.
void SQLiteDataViewController::showRows(const QString& statement, const std::shared_ptr<QBDatabaseResultSetHelper>& holder,
                                        quint64 generation, bool rowsShown, const QBError& error)
{
    --m_pendingLoads;
    // The edits were made before any row of this read was shown, so their rows stay and the reload
    // is put off.
    if (generation == m_rowGeneration && !rowsShown && hasPendingEdits())
        keepRowsWithEdits();
    if (generation != m_rowGeneration || (!rowsShown && hasPendingEdits())) {
        // A later reload or table switch replaced this one, or the rows the
        // user edited meanwhile stay.
        if (m_pendingLoads == 0)
            Q_EMIT rowsLoaded();
        return;
    }
    const QList<QBDatabaseResultSetPtr> sets = holder ? holder->resultSets() : QList<QBDatabaseResultSetPtr>();
    // A read can end before any hand-over has reached the grid; the first rows are then shown
    // here. Without any set only the selection is noted, so that it can be restored below.
    if (!rowsShown && !sets.isEmpty())
        showFirstRows(statement, sets.first());
    else if (!rowsShown)
        m_selectionBeforeLoad = m_resultSetViewController->rulerSelectedLineNumbers();
    const std::set<quint64> selection = std::exchange(m_selectionBeforeLoad, {});
    m_allowColumnSizeSaving = false;
    if (!sets.isEmpty()) {
        m_resultSetViewController->resultSetDidFinish();
        m_resultSetViewController->updateResults(true);
    }
    applyColumnWidths();
    if (m_table) {
        // Sort and filter are put back after the read has ended. They were stored under the
        // table's name, so they also survive a switch to another table and back.
        if (const auto remembered = m_tableFilterAndSortDetails.value(m_table->name())) {
            if (!remembered->sortDescriptors.isEmpty())
                m_resultSetViewController->setSortDescriptor(remembered->sortDescriptors.first());
            if (remembered->filter)
                m_resultSetViewController->restoreFilter(remembered->filter, remembered->filterVisible);
        }
    }
    // A full-text table whose tokenizer this program lacks: its rows are
    // read where SQLite keeps them, read-only, and the reason said.
    if (error && m_table && m_contentReadTable != m_table->name()
        && error.localizedDescription().contains(QLatin1String("tokenizer"), Qt::CaseInsensitive)) {
        // The name check above lets this happen once per table: if the content table cannot be
        // read either, that error is reported and not retried.
        if (const ContentRead content = contentReadForTable(*m_table); !content.statement.isEmpty()) {
            // Has to be set before reloadData(), which chooses the content statement by this name,
            // and before updateUIButtons(), which turns the row buttons off by it. rowsLoaded() is
            // left to the new read.
            m_contentReadTable = m_table->name();
            m_contentReadNote = QStringLiteral("“%1” is read from its content table “%2” and cannot be changed here: SQLite "
                                               "cannot open it in this program (%3).")
                                    .arg(m_table->name(), content.contentTable, error.localizedDescription());
            updateUIButtons();
            reloadData();
            return;
        }
    }
    // A read that stopped short is said: the rows shown are not the table's.
    const quint64 rowsRead = m_resultSetViewController->totalRecordsCount();
    m_readProblem = !error ? QString() : readProblemText(rowsRead, error.localizedDescription());
    // Only this program's own sessions share the working copy's cache, so a
    // table locked in it is held by the Query tab's open transaction.
    if (error && m_table && error.localizedDescription().startsWith(QLatin1String("database table is locked"))
        && !QBOpenTransactions::under(window()).isEmpty())
        m_readProblem = QStringLiteral("The rows of “%1” cannot be read while the Query tab’s transaction holds the table: "
                                       "commit it or roll it back first.")
                            .arg(m_table->name());
    // Comes after m_readProblem is set, because the count and the note beside it are made from
    // that text.
    updateRecordCount();
    m_allowColumnSizeSaving = true;
    if (!selection.empty())
        m_resultSetViewController->setRulerSelectedLineNumbers(selection);
    updateUIButtons();
    releaseGridPainting();
    // The grid takes in the last rows on its next turn.
    QPointer<SQLiteDataViewController> self(this);
    // A newer read may have started by then; the generation check leaves the scroll place to that
    // one.
    QTimer::singleShot(0, this, [self, generation] {
        if (self && generation == self->m_rowGeneration)
            self->restoreScrollPlace(true);
    });
    QBLog(QStringLiteral("Data tab: all %1 rows of %2 after %3 seconds.")
              .arg(QString::number(m_resultSetViewController->totalRecordsCount()), m_table ? m_table->name() : QString(),
                   QString::number(m_loadTimer.elapsed() / 1000.0, 'f', 3)));
    Q_EMIT rowsLoaded();
}

// Asks for the column names with a query of at most one row. The request waits in m_columnRead
// until the end of the current turn, so a row load started meanwhile can take it along.
void SQLiteDataViewController::reloadColumns()
{
    if (!isSelected() || !m_table)
        return;
    const std::shared_ptr<MorrowDBC> dbc = m_document ? m_document->dbc() : nullptr;
    if (!dbc)
        return;
    auto read = std::make_shared<ColumnRead>();
    read->noted = m_table->name();
    read->statement = QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(m_table->nameForQuery());
    // Stays off until showColumnNames() turns it on again, so changes of width during the load are
    // not saved.
    m_allowColumnSizeSaving = false;
    // A read asked earlier in this turn and not begun is replaced by this one.
    if (!m_columnRead)
        ++m_pendingLoads;
    // A row load asked in the same turn takes the read into its own block:
    // the file is opened and its schema parsed once for both. Otherwise it
    // reads alone.
    m_columnRead = read;
    QPointer<SQLiteDataViewController> self(this);
    // A timer of 0 fires once control is back in the event loop. A different pointer by then means
    // that runQuery() took the request or a newer one replaced it.
    QTimer::singleShot(0, this, [self, dbc, read] {
        if (!self || self->m_columnRead != read)
            return;
        self->m_columnRead.reset();
        SQLiteDataRead::Request request;
        request.dbc = dbc;
        request.queue = self->m_readQueue;
        request.columnStatement = read->statement;
        request.columnTable = read->noted;
        request.reports.columnsRead = [self](const QStringList& names, const QString& table) {
            if (self)
                self->showColumnNames(names, table);
        };
        // No end callback is given: showColumnNames() takes this read off the pending count.
        SQLiteDataRead::start(request, {});
    });
}

// Works out the width of each column from the saved widths or the default. The names may come
// before or after the first rows; both paths call applyColumnWidths(), so the order does not
// matter. Names of a table no longer shown are dropped, but the read still comes off the count.
void SQLiteDataViewController::showColumnNames(const QStringList& names, const QString& noted)
{
    --m_pendingLoads;
    if (m_table && m_table->name() == noted && !names.isEmpty()) {
        const double tableWidth = resultsTableView() ? resultsTableView()->viewport()->width() : 0;
        const double fallback = defaultColumnWidth(int(names.size()), tableWidth);
        const QString key = columnKeyForCurrentTable();
        const QList<double> saved = m_columnSizer.sizesForKey(key).value_or(QList<double>());
        if (!saved.isEmpty())
            QBLog(QStringLiteral("Restore tableColumnWidths: (%1) [%2] %3")
                      .arg(key, QString::number(saved.size()), joinedWidths(saved)));
        QList<double> widths;
        // Saved widths are matched by position. With 3 saved and 5 columns the first three use
        // them and the last two get the default, all kept within the limits.
        for (qsizetype i = 0; i < names.size(); ++i)
            widths.append(std::clamp(i < saved.size() ? saved.at(i) : fallback, kMinimumColumnWidth, kMaximumColumnWidth));
        m_columnNames = names;
        m_columnWidths = widths;
        // Only columns without saved widths follow the grid's size in eventFilter().
        m_columnsShareWidth = saved.isEmpty() && names.size() <= 4;
        applyColumnWidths();
    }
    m_allowColumnSizeSaving = true;
    if (m_pendingLoads == 0)
        Q_EMIT rowsLoaded();
}

void SQLiteDataViewController::applyColumnWidths()
{
    QBResultsTableView* view = resultsTableView();
    if (!view || !view->model() || m_columnWidths.isEmpty())
        return;
    // The former value is put back at the end, not simply true, since callers may have saving
    // turned off around this call.
    const bool allowed = m_allowColumnSizeSaving;
    m_allowColumnSizeSaving = false;
    const int count = view->model()->columnCount();
    // The grid and the list of widths may differ in length while one of them is still loading;
    // only the columns found in both are set.
    for (int i = 0; i < count && i < m_columnWidths.size(); ++i)
        view->setColumnWidth(i, int(m_columnWidths.at(i)));
    m_allowColumnSizeSaving = allowed;
}

// Uses the file's name without its folder, so the widths stay with a file that is moved. Empty
// without a table, in which case nothing is saved.
QString SQLiteDataViewController::columnKeyForCurrentTable() const
{
    if (!m_table)
        return QString();
    const QString fileName = m_document ? QFileInfo(m_document->fileURL().toLocalFile()).fileName() : QString();
    return columnKey(fileName, m_table->name());
}

// Only resizing by the user starts the timer; widths set by the code arrive while saving is off.
void SQLiteDataViewController::tableColumnsResized()
{
    if (m_allowColumnSizeSaving && !m_resultSetViewController->isResizingColumns())
        m_resizeDebounce->start();
}

void SQLiteDataViewController::handleTableColumnsResized()
{
    // Asked again because a load may have begun during the 250 ms since the timer started.
    if (!m_allowColumnSizeSaving || m_resultSetViewController->isResizingColumns())
        return;
    const QString key = columnKeyForCurrentTable();
    QBResultsTableView* view = resultsTableView();
    if (key.isEmpty() || !view || !view->model())
        return;
    QList<double> widths;
    for (int i = 0; i < view->model()->columnCount(); ++i)
        widths.append(view->columnWidth(i));
    m_columnSizer.setSizes(widths, key);
    m_columnWidths = widths;
    // From here on the user's widths hold, and resizing the grid no longer divides its width anew.
    m_columnsShareWidth = false;
    QBLog(QStringLiteral("Saving tableColumnWidths: (%1) [%2] %3").arg(key, QString::number(widths.size()), joinedWidths(widths)));
}

void SQLiteDataViewController::onFilter()
{
    if (!m_resultSetViewController)
        return;
    m_resultSetViewController->filterResults();
    updateRecordCount();
}

// Passes the click to the grid's edit controller: 0 inserts, 1 deletes and 2 edits.
void SQLiteDataViewController::onDataSegment(int segment)
{
    QBResultSetEditController* edits = m_resultSetViewController ? m_resultSetViewController->editController() : nullptr;
    if (!edits)
        return;
    switch (segment) {
    case 0:
        edits->onInsertRow();
        break;
    case 1:
        edits->onDeleteRow();
        break;
    case 2:
        edits->onEditRow();
        break;
    default:
        break;
    }
}

// Returns null both for an empty name, which is also reported as an error, and for a table with
// nothing remembered.
std::shared_ptr<SQLFilterAndSortModel> SQLiteDataViewController::filterAndSortDetailsForTableNamed(const QString& name)
{
    if (name.isEmpty()) {
        SQLiteClient::reportError(QBError(QStringLiteral("morrow.sqlite.filterDetailsForTableNamed.noTableName"), 0), {});
        return nullptr;
    }
    return m_tableFilterAndSortDetails.value(name);
}

// Remembers the sort and filter of the current table under its name, for showRows() to restore
// after the next read.
void SQLiteDataViewController::storeFilterAndSortValues()
{
    if (!m_table || m_table->name().isEmpty() || !m_resultSetViewController)
        return;
    const QList<QBSortDescriptor> sorts = m_resultSetViewController->sortDescriptors();
    const std::shared_ptr<QBFilterTableViewFilterModel> filter = m_resultSetViewController->activeFilter();
    if (!sorts.isEmpty() || (filter && !filter->filters.isEmpty())) {
        auto model = std::make_shared<SQLFilterAndSortModel>();
        model->filter = filter;
        model->filterVisible = m_resultSetViewController->filterVisible();
        model->sortDescriptors = sorts;
        m_tableFilterAndSortDetails.insert(m_table->name(), model);
    } else {
        // With neither sort nor filter the old entry has to go, or a filter the user removed would
        // come back with the next read.
        m_tableFilterAndSortDetails.remove(m_table->name());
    }
}

// While a read runs it shows the rows so far, afterwards the final count with any failure: a read
// that broke off after 1200 rows gives "1,200 records read, incomplete".
void SQLiteDataViewController::updateRecordCount()
{
    if (!m_recordCountTextField || !m_resultSetViewController)
        return;
    const QBDatabaseResultSetPtr set = m_resultSetViewController->resultSet();
    if (m_pendingLoads > 0 && set && !set->finished()) {
        // Counted as the rows come; the total is known once they are all read.
        m_recordCountTextField->setText(loadingCountText(set->numberOfRows()));
        return;
    }
    const std::shared_ptr<QBFilterTableViewFilterModel> filter = m_resultSetViewController->activeFilter();
    QString text = recordCountText(m_resultSetViewController->activeRecordsCount(),
                                   m_resultSetViewController->totalRecordsCount(), filter && !filter->filters.isEmpty());
    if (!m_readProblem.isEmpty())
        text = QStringLiteral("%1 read, incomplete").arg(text);
    m_recordCountTextField->setText(text);
    // A failed read takes precedence; otherwise a table read from its content table shows why it
    // is read-only. For other tables the text is empty, which hides the label.
    const QString note = !m_readProblem.isEmpty() || !m_table || m_contentReadTable != m_table->name() ? m_readProblem
                                                                                                      : m_contentReadNote;
    m_recordCountTextField->setToolTip(note);
    if (m_readProblemLabel) {
        m_readProblemLabel->setFullText(note);
        // The label may cut the note short, so the whole text is also given as its tooltip.
        m_readProblemLabel->setToolTip(note);
        m_readProblemLabel->setVisible(!note.isEmpty());
    }
}

// Sets which row buttons can be used. Inserting needs a table that can be written; deleting and
// editing also need a selected row. For an MDB document the buttons are hidden.
void SQLiteDataViewController::updateUIButtons()
{
    if (!m_dataButtonsSegmentedControl)
        return;
    m_dataButtonsSegmentedControl->setVisible(!(m_document && m_document->isMDB()));
    // A table read from elsewhere takes no rows.
    const bool writable = m_table && m_contentReadTable != m_table->name();
    m_dataButtonsSegmentedControl->button(0)->setEnabled(writable);
    bool rowSelected = false;
    if (QBResultsTableView* view = resultsTableView(); view && view->model()) {
        const QList<QBRowAndCol> cells = view->selectedCells();
        // The selection belongs to the grid and may name a row the current model no longer has, so
        // its first cell is checked against the row count.
        rowSelected = !cells.isEmpty() && cells.first().row() >= 0 && cells.first().row() < view->model()->rowCount();
    }
    m_dataButtonsSegmentedControl->button(1)->setEnabled(rowSelected && writable);
    m_dataButtonsSegmentedControl->button(2)->setEnabled(rowSelected && writable);
}

// The grid's label text is not shown in this tab.
void SQLiteDataViewController::resultSetViewControllerDisplayLabel(QBResultSetViewController*, const QString&) {}

// Remembers the sort for the table and returns false, as no sorting is done here.
bool SQLiteDataViewController::resultSetViewControllerHandleCustomSort(QBResultSetViewController*, const QList<QBSortDescriptor>&)
{
    storeFilterAndSortValues();
    return false;
}

// The count shows how many rows pass the filter, so it changes together with it.
void SQLiteDataViewController::resultSetViewControllerAppliedFilter(QBResultSetViewController*,
                                                                     const std::shared_ptr<QBFilterTableViewFilterModel>&)
{
    updateRecordCount();
    if (m_table && !m_table->name().isEmpty())
        storeFilterAndSortValues();
}

// A delete or an apply changed the grid's rows: the count follows them.
void SQLiteDataViewController::resultSetViewControllerRowsChanged(QBResultSetViewController*)
{
    updateRecordCount();
}

// Shows the requested rows in a popover beside the cell under the mouse, not in a new tab. Nothing
// happens when the mouse is over no cell or the cell is not in the model.
void SQLiteDataViewController::resultSetViewControllerRequestsNewTab(QBResultSetViewController*,
                                                                     const std::shared_ptr<MorrowQueryLoader>& loader, bool,
                                                                     const QString& tabTitle)
{
    QBResultsTableView* view = resultsTableView();
    if (!view || !view->mouseOverRowAndCol())
        return;
    const QBRowAndCol cell = *view->mouseOverRowAndCol();
    const QModelIndex index = view->model() ? view->model()->index(int(cell.row()), int(cell.col())) : QModelIndex();
    if (!index.isValid())
        return;
    const QRect frame = view->visualRect(index);
    const QRect button = QBDisclosureTextFieldCell::fkButtonRectForBounds(frame);
    // The popover is placed in screen coordinates, while the button's rectangle is relative to the
    // viewport.
    const QRect anchor(view->viewport()->mapToGlobal(button.topLeft()), button.size());
    auto* content = new MorrowPopoverResultsViewController(QStringList{tabTitle}, loader, m_document ? m_document->dbc() : nullptr);
    content->disableForeignKeys();
    // One popover at a time: an earlier one that is still there is removed before the new one
    // takes its place.
    if (m_foreignKeyPopover)
        m_foreignKeyPopover->deleteLater();
    auto* popover = new QBResizablePopover(QSize(300, 150), QSize(), 0, this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setContentViewController(content, QSize(520, 300));
    m_foreignKeyPopover = popover;
    m_resultsPopoverViewController = content;
    popover->showRelativeToRect(anchor);
}

#include "moc_SQLiteDataViewController.cpp"
