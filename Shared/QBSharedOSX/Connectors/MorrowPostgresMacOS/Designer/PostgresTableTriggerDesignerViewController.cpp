/*
 * Shows a table's triggers in a grid and turns adding, editing, commenting and dropping into
 * actions passed to recordAction(). The list is read by a worker the first time the page gets
 * focus and is then kept in m_triggers, which the grid reads through callbacks. Edits to a loaded
 * trigger go to a copy attached to it, and shown() prefers that copy, so the grid displays the
 * pending state while the loaded one stays available to the action.
 */
#include "Designer/PostgresTableTriggerDesignerViewController.h"

#include <MorrowPostgresCore/Designer/PostgresAlterTableAlterTriggerAction.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableDropTriggerAction.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTriggersLogic.h>
#include <QBCore/Extensions/MutableStringQBCore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

// Column identifiers, not captions: makeGrid() pairs them with translated titles, while
// objectValue() and toolTip() compare against them ignoring case.
const QString kTriggerGridName = QStringLiteral("Name");
const QString kTriggerGridTiming = QStringLiteral("Timing");
const QString kTriggerGridEvent = QStringLiteral("Event");
const QString kTriggerGridStatement = QStringLiteral("Statement");
const QString kTriggerGridComment = QStringLiteral("Comment");

} // namespace

PostgresTableTriggerDesignerViewController::PostgresTableTriggerDesignerViewController(QWidget* parent)
    : PostgresDesignerListPage(parent)
{
}

PostgresTableTriggerDesignerViewController::~PostgresTableTriggerDesignerViewController() = default;

void PostgresTableTriggerDesignerViewController::loadView()
{
    // The callbacks read m_triggers when they are called, so the grid can be built before the
    // triggers are loaded.
    makeGrid({{kTriggerGridName, tr("Name"), MorrowDesignerCellKind::Text, 170},
              {kTriggerGridTiming, tr("Timing"), MorrowDesignerCellKind::Text, 90},
              {kTriggerGridEvent, tr("Event"), MorrowDesignerCellKind::Text, 150},
              {kTriggerGridStatement, tr("Statement"), MorrowDesignerCellKind::Text, 330}},
             [this] { return int(m_triggers.size()); },
             [this](int row, const QString& identifier, int role) -> QVariant {
                 if (role == Qt::ToolTipRole) {
                     const QString tip = toolTip(row, identifier);
                     // An invalid QVariant instead of an empty string tells Qt that the cell has
                     // no tooltip.
                     return tip.isEmpty() ? QVariant() : QVariant(tip);
                 }
                 return role == Qt::DisplayRole ? objectValue(row, identifier) : QVariant();
             },
             tr("trigger"), tr("No triggers"));
    m_grid->setObjectName(QStringLiteral("triggersTableView"));
}

void PostgresTableTriggerDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    // Set before the load starts, so a second focus while the worker is still running does not
    // start another load.
    m_initialized = true;
    initialize();
}

// Called directly, it loads again whatever m_initialized says, and the result replaces m_triggers
// together with the edits attached to its entries.
void PostgresTableTriggerDesignerViewController::initialize()
{
    beginLoading();
    using Triggers = decltype(m_triggers);
    // The worker function gets its own copies of the path and the connection and does not touch
    // the page; only the second function, which receives the result, writes m_triggers.
    loadOnWorker<Triggers>(
        [tablePath = m_tablePath, dbc = m_dbc] {
            QBError error;
            return PostgresAlterTriggersLogic(tablePath, dbc).loadTriggers(&error);
        },
        [this](const Triggers& triggers) {
            m_triggers = triggers;
            finishLoading();
        });
}

std::shared_ptr<PostgresTriggerModel> PostgresTableTriggerDesignerViewController::shown(int row) const
{
    if (row < 0 || row >= m_triggers.size())
        return nullptr;
    const auto& base = m_triggers.at(row);
    return base->modifiedTrigger() ? base->modifiedTrigger() : base;
}

QVariant PostgresTableTriggerDesignerViewController::objectValue(int row, const QString& identifier) const
{
    const auto trigger = shown(row);
    if (!trigger)
        return QVariant();
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kTriggerGridName))
        return trigger->triggerName;
    if (is(kTriggerGridTiming))
        return trigger->timing.toUpper();
    // A trigger on INSERT and UPDATE reads "INSERT OR UPDATE".
    if (is(kTriggerGridEvent))
        return trigger->events.join(QStringLiteral(" OR "));
    if (is(kTriggerGridStatement)) {
        // Flattens the statement to one line. Indentation goes while the line breaks still mark
        // where lines begin, and carriage returns go before the newlines become spaces, so "FOR
        // EACH ROW\r\n  EXECUTE PROCEDURE f();" ends as "FOR EACH ROW EXECUTE PROCEDURE f();".
        QString text = trigger->statement.trimmed();
        QBMutableString::removeWhitespaceFromBeginningOfLines(text);
        text.remove(u'\r');
        text.replace(u'\n', u' ');
        return text;
    }
    if (is(kTriggerGridComment))
        return trigger->comment;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

QString PostgresTableTriggerDesignerViewController::toolTip(int row, const QString& identifier) const
{
    const auto trigger = shown(row);
    if (!trigger)
        return QString();
    if (identifier.compare(kTriggerGridName, Qt::CaseInsensitive) == 0)
        return trigger->triggerName;
    // The tooltip keeps the line breaks that the cell flattens.
    if (identifier.compare(kTriggerGridStatement, Qt::CaseInsensitive) == 0)
        return trigger->statement.trimmed();
    return QString();
}

void PostgresTableTriggerDesignerViewController::recordAlter(const std::shared_ptr<PostgresTriggerModel>& base)
{
    // The action gets the base trigger, from which both the loaded values and the edited copy can
    // be reached.
    recordAction(std::make_shared<PostgresAlterTableAlterTriggerAction>(m_tablePath, base, m_dbc));
}

void PostgresTableTriggerDesignerViewController::openSheet(const std::shared_ptr<PostgresTriggerModel>& edited,
                                                           std::function<void()> accepted)
{
    // The accepted callback carries no values, so the sheet has to write its changes into the
    // trigger it is given.
    auto* sheet = new PostgresEditTriggerWindowController(edited, m_tablePath, m_dbc);
    sheet->windowDidLoad();
    m_editTriggerWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void PostgresTableTriggerDesignerViewController::handleAddTrigger()
{
    auto trigger = std::make_shared<PostgresTriggerModel>();
    trigger->isNewTrigger = true;
    // A new trigger is its own modified version, so a later edit or comment finds it there and
    // makes no copy.
    trigger->setModifiedTrigger(trigger);
    trigger->statement = QStringLiteral("EXECUTE PROCEDURE someProcedure();");
    // The row and its action come into being only when the sheet is accepted.
    openSheet(trigger, [this, trigger] {
        m_triggers.append(trigger);
        showAppendedRow(int(m_triggers.size()) - 1);
        recordAlter(trigger);
    });
}

void PostgresTableTriggerDesignerViewController::triggerTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    const auto base = m_triggers.at(row);
    // The copy is made once and then reused, so a second edit continues from the first.
    if (!base->modifiedTrigger())
        base->setModifiedTrigger(base->copy());
    // Holds the trigger itself rather than its row, which may have changed by the time the sheet
    // is accepted.
    openSheet(base->modifiedTrigger(), [this, base] {
        recordAlter(base);
        m_grid->gridModel()->reload();
    });
}

void PostgresTableTriggerDesignerViewController::handleDropTrigger(int row)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    // The action takes the trigger from the list, so it must be built before the row is removed.
    recordAction(std::make_shared<PostgresAlterTableDropTriggerAction>(m_tablePath, m_triggers.at(row), m_dbc));
    m_triggers.removeAt(row);
    m_grid->gridModel()->reload();
}

void PostgresTableTriggerDesignerViewController::onEditComment(int row, int column)
{
    // An invalid row is still passed on, as -1 and without a callback.
    if (row < 0 || row >= m_triggers.size())
        return editComment(-1, column, QString(), {});
    const auto base = m_triggers.at(row);
    if (!base->modifiedTrigger())
        base->setModifiedTrigger(base->copy());
    const auto copy = base->modifiedTrigger();
    editComment(row, column, copy->comment, [this, base, copy](const QString& comment) {
        // The comment is written first, so that the action is built from a base whose copy already
        // holds it.
        copy->comment = comment;
        recordAlter(base);
    });
}

#include "moc_PostgresTableTriggerDesignerViewController.cpp"
