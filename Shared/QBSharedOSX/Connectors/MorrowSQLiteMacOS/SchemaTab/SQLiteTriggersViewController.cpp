/*
 * Lists a table's triggers in a two-column grid and carries out adding, editing and removing them.
 * The grid keeps no rows of its own: its model asks numberOfRows and objectValue, which read
 * m_table, so a change to the table needs a reload of the grid and then toggleUIButtons. Adding
 * and editing work on a copy of the table through showSheet, and removal goes through
 * SQLiteSchemaChange::apply. The callbacks given to those calls bring the grid up to date
 * afterwards.
 */
#include "SQLiteTriggersViewController.h"

#include "Document/SQLiteDocument.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include "SQLiteSchemaChange.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableTrigger.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerStyledTextDelegate.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These serve both as the grid's column ids and as the identifiers objectValue answers to, so the
// two uses must stay the same.
const QString kTriggerName = QStringLiteral("triggerName");
const QString kTriggerSQL = QStringLiteral("triggerSQL");

} // namespace

// ---- Designer ----

SQLiteTriggersViewController::SQLiteTriggersViewController(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(false);
    options->setAllowNestedMultilineComments(false);
    m_sqlHighlighter = std::make_shared<SQLHighlighter>();
    m_sqlHighlighter->setSqlPreParsingOptions(options);
    // Builds the grid at once, since setTable uses m_triggerTableView without checking it.
    loadViewIfNeeded();
}

SQLiteTriggersViewController::~SQLiteTriggersViewController() = default;

void SQLiteTriggersViewController::loadView()
{
    auto* model = new MorrowDesignerGridModel({{kTriggerName, tr("Name"), MorrowDesignerCellKind::Text, 200},
                                               {kTriggerSQL, tr("SQL"), MorrowDesignerCellKind::Text, 500}});
    model->setRowCountFunction([this] { return numberOfRows(); });
    model->setValueFunction([this](int row, const QString& id, int role) {
        // The tooltip repeats the cell's one-line text, which helps when the column is too narrow;
        // other roles get an empty value.
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(objectValue(row, id)) : QVariant();
    });
    m_triggerTableView = new MorrowDesignerTableView(model, this);
    m_triggerTableView->setObjectName(QStringLiteral("triggerTableView"));
    m_triggerTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* sqlDelegate = new MorrowDesignerStyledTextDelegate(
        [this](int row, bool selected) {
            // The grid's own text colour for plain words; on a dark palette the
            // editor's dark colours, which stay readable there.
            const CoderThemePointer rowTheme = CoderTheme::tableRowTheme(selected);
            const CoderThemePointer base = !selected && CoderTheme::isOSDarkMode() && CoderTheme::currentTheme()
                                               ? CoderTheme::currentTheme()
                                               : rowTheme;
            // The base can be the current theme itself, shared with the editors, so the plain text
            // colour is changed on a copy.
            auto theme = std::make_shared<CoderTheme>(*base);
            theme->setPlainTextColor(
                m_triggerTableView->palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
            m_sqlHighlighter->setTheme(theme);
            return m_sqlHighlighter->highlightString(objectValue(row, kTriggerSQL), theme);
        },
        m_triggerTableView);
    m_triggerTableView->setItemDelegateForColumn(model->columnOf(kTriggerSQL), sqlDelegate);
    installList(m_triggerTableView, tr("trigger"), tr("No triggers"));
    listButtons()->setObjectName(QStringLiteral("triggerSegmentedControl"));
}

QWidget* SQLiteTriggersViewController::accessoryView() const
{
    return listButtons();
}

bool SQLiteTriggersViewController::canModify() const
{
    return m_table && m_table->canBeModified();
}

void SQLiteTriggersViewController::setTable(const std::shared_ptr<SQLiteTable>& table)
{
    // Must run before m_table is replaced, as it compares the old table with the new one. When
    // they count as the same table, the selection is not cleared here.
    if (SQLiteSchemaChange::isOtherTable(m_table, table))
        m_triggerTableView->deselectAll();
    m_table = table;
    m_triggerTableView->gridModel()->reload();
    // Follows the assignment because whether the buttons may add or change depends on m_table.
    toggleUIButtons();
}

void SQLiteTriggersViewController::toggleUIButtons()
{
    updateListState();
}

int SQLiteTriggersViewController::numberOfRows() const
{
    return m_table ? int(m_table->triggers().size()) : 0;
}

QString SQLiteTriggersViewController::singleLineSQL(const QString& sql)
{
    // Trimming first keeps outer line breaks from turning into spaces. Inner indentation stays:
    // "BEGIN\n  x;\nEND\n" becomes "BEGIN   x; END", with three spaces before the x.
    return sql.trimmed().replace(u'\n', u' ');
}

QString SQLiteTriggersViewController::objectValue(int row, const QString& identifier) const
{
    // With two triggers the valid rows are 0 and 1; row 2, a negative row or a missing table gives
    // back the identifier, as an unknown column does.
    if (!m_table || row < 0 || row >= m_table->triggers().size())
        return identifier;
    const std::shared_ptr<SQLiteTableTrigger> trigger = m_table->triggers().at(row);
    if (identifier.compare(kTriggerName, Qt::CaseInsensitive) == 0)
        return trigger->name();
    if (identifier.compare(kTriggerSQL, Qt::CaseInsensitive) == 0)
        return singleLineSQL(trigger->sql());
    return identifier;
}

void SQLiteTriggersViewController::onTriggerSegmentedController(int segment)
{
    onListButton(segment);
}

void SQLiteTriggersViewController::onDoubleClickedTriggerRow(int row)
{
    onListRowDoubleClicked(row);
}

void SQLiteTriggersViewController::showSheet(const std::shared_ptr<SQLiteTable>& copy,
                                             const std::shared_ptr<SQLiteTableTrigger>& trigger,
                                             const QString& progressTitle)
{
    // A sheet left from an earlier call is deleted from the event loop, not on the spot, in case
    // one of its own handlers is still running.
    if (m_triggerWindowController)
        m_triggerWindowController->deleteLater();
    auto* sheet = new SQLiteTriggerWindowController(this);
    m_triggerWindowController = sheet;
    sheet->setDocument(m_document);
    sheet->setTrigger(trigger);
    QPointer<SQLiteTriggersViewController> self(this);
    // The trigger being edited belongs to the copy, so what the sheet writes on OK lands there,
    // while m_table is passed along as the state before the edit.
    SQLiteSchemaChange::runSheet(sheet, m_document, this, m_table, copy, progressTitle, [self, trigger] {
        self->m_triggerTableView->gridModel()->reload();
        // The trigger shows up itself once the table is read again.
        const QString name = trigger->name();
        // The edited trigger is an object of the copy, so its row is looked up by name, ignoring
        // case as SQLite does for names. With "a" and "B" listed, a trigger named "b" gives row 1;
        // when the name is not listed yet, found stays -1 and no row is selected.
        int found = -1;
        for (int i = 0; self->m_table && i < self->m_table->triggers().size(); ++i) {
            if (self->m_table->triggers().at(i)->name().compare(name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        if (found >= 0)
            self->m_triggerTableView->selectRow(found);
        self->toggleUIButtons();
    });
}

void SQLiteTriggersViewController::addTrigger()
{
    if (!m_table || !m_table->canBeModified())
        return;
    const std::shared_ptr<SQLiteTable> copy = m_table->copyTable();
    // The default trigger is created inside the copy, and that same object is what the sheet
    // edits.
    showSheet(copy, copy->addDefaultTrigger(), QStringLiteral("Adding trigger"));
}

void SQLiteTriggersViewController::editTriggerAtRow(int row)
{
    if (!m_table || row < 0 || row >= m_table->triggers().size())
        return;
    const std::shared_ptr<SQLiteTable> copy = m_table->copyTable();
    // The row was checked against m_table and is used on a copy just taken from it, which relies
    // on the copy keeping the triggers in the same order.
    showSheet(copy, copy->triggers().at(row), QStringLiteral("Updating trigger"));
}

void SQLiteTriggersViewController::removeTriggerAtRow(int row)
{
    if (!m_table || row < 0 || row >= m_table->triggers().size())
        return;
    QPointer<SQLiteTriggersViewController> self(this);
    // Holds on to the table the row was counted in, so the callback removes from that one even if
    // setTable has switched to another meanwhile.
    const std::shared_ptr<SQLiteTable> table = m_table;
    // The removal happens twice: first on the copy that describes the wanted schema, then in the
    // callback on the table being shown.
    SQLiteSchemaChange::apply(
        m_document, m_table, QStringLiteral("Removing trigger"), this,
        [row](const std::shared_ptr<SQLiteTable>& copy, QVariantMap*) { copy->removeTriggerAtIndex(row); },
        [self, table, row] {
            table->removeTriggerAtIndex(row);
            // After the removal the old row number means another trigger or none: of rows 0 to 2,
            // removing 1 moves the last trigger to row 1.
            self->m_triggerTableView->deselectAll();
            self->m_triggerTableView->gridModel()->reload();
            self->toggleUIButtons();
        });
}

#include "moc_SQLiteTriggersViewController.cpp"
