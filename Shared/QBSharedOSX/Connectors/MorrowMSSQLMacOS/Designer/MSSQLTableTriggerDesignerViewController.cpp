/*
 * Shows the table's triggers from m_triggers, loaded on a worker when setFocus is first called.
 * Changes take two paths: the enabled box is committed in the grid through setObjectValue and
 * records an enable or disable action, while a new trigger or a double click opens a sheet whose
 * callback records an alter action. Both paths change the modified trigger that objectValue reads,
 * so the grid shows the pending state. Dropping a trigger records its action and removes the row.
 */
#include "Designer/MSSQLTableTriggerDesignerViewController.h"

#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAlterTriggerAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableDropTriggerAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableEnableDisableTriggerAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerLoaders.h>
#include <MorrowMSSQLCore/Designer/MSSQLTriggerModel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

const QString kMSSQLTriggerGridName = QStringLiteral("Name");
const QString kMSSQLTriggerGridEnabled = QStringLiteral("Enabled");
const QString kMSSQLTriggerGridStatement = QStringLiteral("Statement");

} // namespace

MSSQLTableTriggerDesignerViewController::MSSQLTableTriggerDesignerViewController(QWidget* parent)
    : MSSQLDesignerListPage(parent)
{
}

MSSQLTableTriggerDesignerViewController::~MSSQLTableTriggerDesignerViewController() = default;

void MSSQLTableTriggerDesignerViewController::loadView()
{
    makeGrid({{kMSSQLTriggerGridName, tr("Name"), MorrowDesignerCellKind::Text, 200},
              {kMSSQLTriggerGridEnabled, tr("Enabled"), MorrowDesignerCellKind::Check, 70},
              {kMSSQLTriggerGridStatement, tr("Statement"), MorrowDesignerCellKind::Text, 500}},
             [this] { return int(m_triggers.size()); },
             [this](int row, const QString& identifier, int role) {
                 // Only the display and edit roles get the cell's value; other roles get an
                 // invalid QVariant, so no value is taken for a colour or a font.
                 return role == Qt::DisplayRole || role == Qt::EditRole ? objectValue(row, identifier) : QVariant();
             },
             tr("trigger"), tr("No triggers"));
    m_grid->setObjectName(QStringLiteral("triggersTableView"));
    MorrowDesignerGridModel* model = m_grid->gridModel();
    // The enabled box is the one cell changed in place.
    model->setEnabledFunction([](int, const QString&) { return true; });
    model->setEditableFunction(
        [](int, const QString& identifier) { return identifier.compare(kMSSQLTriggerGridEnabled, Qt::CaseInsensitive) == 0; });
    // The editable function above lets only the enabled column through, and its new value ends in
    // setObjectValue.
    model->setCommitFunction([this](int row, const QString& identifier, const QVariant& value) { setObjectValue(row, identifier, value); });
}

void MSSQLTableTriggerDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    // Set before the load starts, so another showing while the worker is still busy does not start
    // a second one.
    m_initialized = true;
    initialize();
}

void MSSQLTableTriggerDesignerViewController::initialize()
{
    beginLoading();
    using Triggers = decltype(m_triggers);
    // The path, the connection and the new-table answer are copied into the worker's function,
    // which therefore does not touch the page.
    loadOnWorker<Triggers>(
        [tablePath = m_tablePath, dbc = m_dbc, isNew = isNewTable()] {
            QBError error;
            return isNew ? Triggers() : MSSQLDesignerLoaders::loadTriggers(tablePath, dbc, &error);
        },
        [this](const Triggers& triggers) {
            // Modified copies belong to the old models and go out of the list with them.
            m_triggers = triggers;
            finishLoading();
        });
}

QVariant MSSQLTableTriggerDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_triggers.size())
        return QVariant();
    const auto& base = m_triggers.at(row);
    // Name, state and statement all come from the modified trigger once there is one.
    const auto trigger = base->modifiedTrigger() ? base->modifiedTrigger() : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kMSSQLTriggerGridName))
        return trigger->triggerName;
    if (is(kMSSQLTriggerGridEnabled))
        return trigger->enabled;
    if (is(kMSSQLTriggerGridStatement)) {
        // Line breaks become spaces in a copy of the text, so that the statement fits one grid
        // row: "BEGIN\nEND" shows as "BEGIN END". The model keeps its own line breaks.
        QString text = trigger->statement;
        text.replace(u'\n', u' ');
        return text;
    }
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

void MSSQLTableTriggerDesignerViewController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    const auto base = m_triggers.at(row);
    // The loaded trigger stays as it was, and the change goes into a copy that is made on first
    // need and then reused.
    if (!base->modifiedTrigger())
        base->setModifiedTrigger(base->copy());
    if (identifier.compare(kMSSQLTriggerGridEnabled, Qt::CaseInsensitive) != 0)
        return;
    // The new state has to be set before the action is recorded and the grid reloaded, since the
    // grid reads it from here. Each commit records an action of its own.
    base->modifiedTrigger()->enabled = value.toBool();
    recordAction(std::make_shared<MSSQLAlterTableEnableDisableTriggerAction>(m_tablePath, base));
    m_grid->gridModel()->reload();
}

void MSSQLTableTriggerDesignerViewController::openSheet(const std::shared_ptr<MSSQLTriggerModel>& edited,
                                                        std::function<void()> accepted)
{
    auto* sheet = new MSSQLEditTriggerWindowController(edited, m_tablePath, m_dbc);
    sheet->windowDidLoad();
    // The sheet's callback may run long after this method has returned, so the sheet is kept here
    // for editTriggerWindowController.
    m_editTriggerWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void MSSQLTableTriggerDesignerViewController::handleAddTrigger()
{
    auto trigger = std::make_shared<MSSQLTriggerModel>();
    trigger->isNewTrigger = true;
    // A new trigger starts out disabled, with a placeholder body for the user to replace.
    trigger->enabled = false;
    trigger->statement = QStringLiteral("BEGIN\r\n    SET @todo = 'enter trigger';\r\nEND");
    // Pointing the trigger at itself lets the checks for a missing modified trigger pass, so
    // ticking its box or editing it again changes this very object.
    trigger->setModifiedTrigger(trigger);
    openSheet(trigger, [this, trigger] {
        // Until this callback runs the trigger is in neither the list nor the recorded actions.
        m_triggers.append(trigger);
        showAppendedRow(int(m_triggers.size()) - 1);
        recordAction(std::make_shared<MSSQLAlterTableAlterTriggerAction>(m_tablePath, trigger));
    });
}

void MSSQLTableTriggerDesignerViewController::triggerTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    const auto base = m_triggers.at(row);
    // If the enabled box was changed earlier, that copy is used again, so the sheet opens with the
    // pending state.
    if (!base->modifiedTrigger())
        base->setModifiedTrigger(base->copy());
    openSheet(base->modifiedTrigger(), [this, base] {
        recordAction(std::make_shared<MSSQLAlterTableAlterTriggerAction>(m_tablePath, base));
        m_grid->gridModel()->reload();
    });
}

void MSSQLTableTriggerDesignerViewController::handleDropTrigger(int row)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    // Recorded while the row still points at this trigger; for the last row, at(row) would be out
    // of range after the removal.
    recordAction(std::make_shared<MSSQLAlterTableDropTriggerAction>(m_tablePath, m_triggers.at(row)));
    m_triggers.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

#include "moc_MSSQLTableTriggerDesignerViewController.cpp"
