/*
 * Lists a table's triggers and turns additions, edits and removals into actions passed to
 * recordAction(). The first setFocus() starts a worker load, applyLoad() stores its result in
 * m_triggers, and the grid draws its cells and tooltips from there. The edit sheet works on a
 * trigger's modified version, and its OK callback records the action and updates the grid. A new
 * trigger enters the list only when its sheet is accepted.
 */
#include "MySQLTableTriggerDesignerViewController.h"

#include "Designer/MySQLTableDesignerDelegate.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableAlterTriggerAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableDropTriggerAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTriggersLogic.h>
#include <MorrowMySQLCore/Designer/MySQLDesignerLoaders.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QRegularExpression>
#include <QTableView>

// handleAddTrigger() puts this text in a new trigger, so the sheet opens on a complete BEGIN and
// END block.
QString MySQLTableTriggerDesignerViewController::newTriggerTemplate()
{
    return QStringLiteral("BEGIN\r\n    SET @todo = 'enter trigger';\r\nEND");
}

QString MySQLTableTriggerDesignerViewController::oneLineStatement(const QString& statement)
{
    static const QRegularExpression indentation(QStringLiteral("^[ \\t]+"), QRegularExpression::MultilineOption);
    QString text = statement.trimmed();
    text.remove(u'\r');
    text.remove(indentation);
    text.replace(u'\n', u' ');
    return text;
}

MySQLTableTriggerDesignerViewController::MySQLTableTriggerDesignerViewController(QWidget* parent)
    : MySQLDesignerListPage(parent)
{
    // Builds the grid at construction, before any load or row call needs m_grid. No triggers are
    // fetched yet.
    loadViewIfNeeded();
}

MySQLTableTriggerDesignerViewController::~MySQLTableTriggerDesignerViewController() = default;

void MySQLTableTriggerDesignerViewController::loadView()
{
    makeGrid({{QStringLiteral("Name"), tr("Name"), MorrowDesignerCellKind::Text, 160},
              {QStringLiteral("Timing"), tr("Timing"), MorrowDesignerCellKind::Text, 80},
              {QStringLiteral("Event"), tr("Event"), MorrowDesignerCellKind::Text, 80},
              {QStringLiteral("Definer"), tr("Definer"), MorrowDesignerCellKind::Text, 140},
              {QStringLiteral("Statement"), tr("Statement"), MorrowDesignerCellKind::Text, 300}},
             [this] { return int(m_triggers.size()); },
             [this](int row, const QString& identifier, int role) -> QVariant {
                 if (role == Qt::DisplayRole)
                     return objectValue(row, identifier);
                 if (role != Qt::ToolTipRole)
                     return QVariant();
                 const QString tip = toolTip(row, identifier);
                 // An empty tip is turned into an invalid QVariant, which tells the view that
                 // there is no tooltip.
                 return tip.isEmpty() ? QVariant() : QVariant(tip);
             },
             tr("trigger"), tr("No triggers"));
}

QTableView* MySQLTableTriggerDesignerViewController::triggersTableView() const
{
    return m_grid;
}

void MySQLTableTriggerDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    // The flag is set before the load starts, so choosing the page again during the load does not
    // start a second one. It also stays set after a failure; a retry has to call initialize()
    // directly.
    m_initialized = true;
    initialize();
}

void MySQLTableTriggerDesignerViewController::initialize()
{
    // Counts loads started, whether or not they succeed.
    ++m_loadCount;
    beginLoading();
    using Loaded = std::pair<QList<Trigger>, QBError>;
    loadOnWorker<Loaded>(
        [path = m_tablePath, dbc = m_dbc] {
            QBError error;
            // Without a connection the result is an empty list and no error, which applyLoad()
            // treats as a table without triggers.
            QList<Trigger> triggers = dbc ? MySQLAlterTriggersLogic(path, dbc).loadTriggers(&error) : QList<Trigger>();
            return Loaded(triggers, error);
        },
        [this](const Loaded& loaded) { applyLoad(loaded.first, loaded.second); });
}

// An error empties the list before the failure is shown, so rows of an earlier load do not remain.
// Otherwise the new list replaces the old one whole.
void MySQLTableTriggerDesignerViewController::applyLoad(const QList<Trigger>& triggers, const QBError& error)
{
    if (error) {
        m_triggers.clear();
        failLoading(tr("The triggers could not be loaded: %1").arg(error.localizedDescription()));
        return;
    }
    m_triggers = triggers;
    finishLoading();
}

int MySQLTableTriggerDesignerViewController::selectedRow() const
{
    return m_grid->selectedRow();
}

void MySQLTableTriggerDesignerViewController::selectRow(int row)
{
    m_grid->selectRow(row);
}

// Reads go through modifiedTrigger, so cells and tooltips reflect edits not yet applied on the
// server.
MySQLTableTriggerDesignerViewController::Trigger MySQLTableTriggerDesignerViewController::currentTrigger(int row) const
{
    return currentOf(m_triggers, row, &MySQLTriggerModel::modifiedTrigger);
}

QVariant MySQLTableTriggerDesignerViewController::objectValue(int row, const QString& identifier) const
{
    const Trigger trigger = currentTrigger(row);
    if (!trigger)
        return QVariant();
    const auto is = [&identifier](const char* name) { return identifier.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Name"))
        return trigger->triggerName;
    if (is("Timing"))
        return trigger->timing.toUpper();
    if (is("Event"))
        return trigger->event.toUpper();
    if (is("Definer"))
        return trigger->definer;
    // The cell needs a single line; toolTip() gives the same statement with its line breaks kept.
    if (is("Statement"))
        return oneLineStatement(trigger->statement);
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

// Only the two columns whose text may be too long for the cell have a tip. A missing trigger or
// another column gives an empty string.
QString MySQLTableTriggerDesignerViewController::toolTip(int row, const QString& identifier) const
{
    const Trigger trigger = currentTrigger(row);
    if (!trigger)
        return QString();
    if (identifier.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return trigger->triggerName;
    if (identifier.compare(QLatin1String("Statement"), Qt::CaseInsensitive) == 0)
        return trigger->statement.trimmed();
    return QString();
}

void MySQLTableTriggerDesignerViewController::openSheet(const Trigger& edited, const std::function<void()>& accepted)
{
    // The previous sheet is deleted through the event loop, since one of its own callbacks may
    // still be on the stack.
    if (m_editTriggerWindowController)
        m_editTriggerWindowController->deleteLater();
    m_editTriggerWindowController = new MySQLEditTriggerWindowController(edited, m_tablePath, m_dbc, window());
    m_editTriggerWindowController->windowDidLoad();
    m_editTriggerWindowController->beginSheetModalForWindow(window(), [accepted](int code) {
        if (code == QBModalResponseOK)
            accepted();
    });
}

void MySQLTableTriggerDesignerViewController::handleAddTrigger()
{
    auto model = std::make_shared<MySQLTriggerModel>();
    model->isNewTrigger = true;
    // The new trigger serves as its own modified version, so the template set on it below is also
    // what the sheet edits and the grid shows.
    model->setModifiedTrigger(model);
    model->statement = newTriggerTemplate();
    const QPointer<MySQLTableTriggerDesignerViewController> self(this);
    openSheet(model, [self, model] {
        if (!self)
            return;
        // The row count comes from m_triggers, so the append has to precede showAppendedRow(). A
        // first trigger in an empty list becomes row 0.
        self->m_triggers.append(model);
        self->showAppendedRow(int(self->m_triggers.size()) - 1);
        self->recordAction(std::make_shared<MySQLAlterTableAlterTriggerAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableTriggerDesignerViewController::editListItemAtRow(int row)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    const Trigger model = m_triggers.at(row);
    // Only the first edit makes a copy; later ones continue on it, and model keeps the loaded
    // definition for the action.
    if (!model->modifiedTrigger())
        model->setModifiedTrigger(model->copy());
    const QPointer<MySQLTableTriggerDesignerViewController> self(this);
    // The callback holds the trigger by shared pointer, so a reload of the list cannot destroy it,
    // and tests self in case the page has gone.
    openSheet(model->modifiedTrigger(), [self, model] {
        if (!self)
            return;
        self->m_grid->gridModel()->reload();
        self->recordAction(std::make_shared<MySQLAlterTableAlterTriggerAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableTriggerDesignerViewController::triggerTableViewDoubleClicked()
{
    editListItemAtRow(selectedRow());
}

void MySQLTableTriggerDesignerViewController::removeListItemAtRow(int row)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    // The action must take its trigger before removeAt(). Afterwards the next trigger has moved
    // up: removing row 1 of three leaves the former row 2 at that position.
    recordAction(std::make_shared<MySQLAlterTableDropTriggerAction>(m_tablePath, m_triggers.at(row), m_dbc));
    m_triggers.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

void MySQLTableTriggerDesignerViewController::handleDropTrigger()
{
    removeListItemAtRow(selectedRow());
}

#include "moc_MySQLTableTriggerDesignerViewController.cpp"
