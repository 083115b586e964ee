#include "Designer/PostgresTableTriggerDesignerViewController.h"

#include "Designer/PostgresDesignerImages.h"
#include "Designer/PostgresEditTriggerWindowController.h"
#include "Designer/PostgresTableDesignerDelegate.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableLogic.h>
#include <MorrowPostgresCore/Designer/PostgresDesignerLoaders.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/MutableStringQBCore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>

#include <QApplication>

namespace {

const QString kName = QStringLiteral("Name");
const QString kTiming = QStringLiteral("Timing");
const QString kEvent = QStringLiteral("Event");
const QString kStatement = QStringLiteral("Statement");
const QString kComment = QStringLiteral("Comment");

} // namespace

PostgresTableTriggerDesignerViewController::PostgresTableTriggerDesignerViewController(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
}

PostgresTableTriggerDesignerViewController::~PostgresTableTriggerDesignerViewController() = default;

void PostgresTableTriggerDesignerViewController::loadView()
{
    auto* model = new MorrowDesignerGridModel({{kName, tr("Name"), MorrowDesignerCellKind::Text, 170},
                                               {kTiming, tr("Timing"), MorrowDesignerCellKind::Text, 90},
                                               {kEvent, tr("Event"), MorrowDesignerCellKind::Text, 150},
                                               {kStatement, tr("Statement"), MorrowDesignerCellKind::Text, 330}});
    model->setRowCountFunction([this] { return int(m_triggers.size()); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        if (role == Qt::ToolTipRole) {
            const QString tip = toolTip(row, identifier);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        return role == Qt::DisplayRole ? objectValue(row, identifier) : QVariant();
    });
    model->setEditableFunction([](int, const QString&) { return false; });
    model->setIconFunction([](int, const QString& identifier) {
        return identifier == kComment ? PostgresDesignerImages::imageNamed(QStringLiteral("TableEditorCommentCell")) : QIcon();
    });
    model->setIconClickFunction([this](int row, const QString& identifier) {
        if (identifier == kComment)
            onEditComment(row, m_triggersTableView->gridModel()->columnOf(kComment));
    });
    m_triggersTableView = new MorrowDesignerTableView(model, this);
    m_triggersTableView->setObjectName(QStringLiteral("triggersTableView"));
    installList(m_triggersTableView, tr("trigger"), tr("No triggers"));
}

void PostgresTableTriggerDesignerViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void PostgresTableTriggerDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    m_initialized = true;
    initialize();
}

void PostgresTableTriggerDesignerViewController::initialize()
{
    loadViewIfNeeded();
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    MorrowDesignerGridModel* model = m_triggersTableView->gridModel();
    if (postgres && postgres->commentsEnabled() && model->columnOf(kComment) < 0) {
        model->appendColumn({kComment, tr("Comment"), MorrowDesignerCellKind::IconText, 100});
        m_triggersTableView->setColumnWidth(model->columnOf(kComment), 100);
    }
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    m_loading = true;
    m_triggersTableView->setEnabled(false);
    updateListState();
    QPointer<PostgresTableTriggerDesignerViewController> self(this);
    QBDispatch::globalQueue()->async([self, tablePath = m_tablePath, dbc = m_dbc] {
        QBError error;
        const auto triggers = PostgresAlterTriggersLogic(tablePath, dbc).loadTriggers(&error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, triggers] {
            if (!self)
                return;
            self->m_triggers = triggers;
            self->m_loading = false;
            self->m_loaded = true;
            self->m_triggersTableView->gridModel()->reload();
            self->m_triggersTableView->setEnabled(true);
            self->updateListState();
            if (self->m_delegate)
                self->m_delegate->tabFinishedProcessing();
        });
    });
}

QVariant PostgresTableTriggerDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_triggers.size())
        return QVariant();
    const auto& base = m_triggers.at(row);
    const auto trigger = base->modifiedTrigger() ? base->modifiedTrigger() : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kName))
        return trigger->triggerName;
    if (is(kTiming))
        return trigger->timing.toUpper();
    if (is(kEvent))
        return trigger->events.join(QStringLiteral(" OR "));
    if (is(kStatement)) {
        QString text = trigger->statement.trimmed();
        QBMutableString::removeWhitespaceFromBeginningOfLines(text);
        text.remove(u'\r');
        text.replace(u'\n', u' ');
        return text;
    }
    if (is(kComment))
        return trigger->comment;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

QString PostgresTableTriggerDesignerViewController::toolTip(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_triggers.size())
        return QString();
    const auto& base = m_triggers.at(row);
    const auto trigger = base->modifiedTrigger() ? base->modifiedTrigger() : base;
    if (identifier.compare(kName, Qt::CaseInsensitive) == 0)
        return trigger->triggerName;
    if (identifier.compare(kStatement, Qt::CaseInsensitive) == 0)
        return trigger->statement.trimmed();
    return QString();
}

void PostgresTableTriggerDesignerViewController::recordAlter(const std::shared_ptr<PostgresTriggerModel>& base)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<PostgresAlterTableAlterTriggerAction>(m_tablePath, base, m_dbc));
}

void PostgresTableTriggerDesignerViewController::openSheet(const std::shared_ptr<PostgresTriggerModel>& edited,
                                                           std::function<void()> accepted)
{
    auto* sheet = new PostgresEditTriggerWindowController(edited, m_tablePath, m_dbc);
    sheet->windowDidLoad();
    m_editTriggerWindowController = sheet;
    QPointer<PostgresTableTriggerDesignerViewController> self(this);
    sheet->beginSheetModalForWindow(m_triggersTableView->window(), [self, sheet, accepted](int code) {
        sheet->deleteLater();
        if (code == QBModalResponseOK && self)
            accepted();
    });
}

void PostgresTableTriggerDesignerViewController::handleAddTrigger()
{
    auto trigger = std::make_shared<PostgresTriggerModel>();
    trigger->isNewTrigger = true;
    trigger->setModifiedTrigger(trigger);
    trigger->statement = QStringLiteral("EXECUTE PROCEDURE someProcedure();");
    QPointer<PostgresTableTriggerDesignerViewController> self(this);
    openSheet(trigger, [self, trigger] {
        self->m_triggers.append(trigger);
        self->m_triggersTableView->gridModel()->reload();
        self->m_triggersTableView->selectRow(int(self->m_triggers.size()) - 1);
        self->m_triggersTableView->setFocus();
        self->recordAlter(trigger);
    });
}

void PostgresTableTriggerDesignerViewController::triggerTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    const auto base = m_triggers.at(row);
    if (!base->modifiedTrigger())
        base->setModifiedTrigger(base->copy());
    QPointer<PostgresTableTriggerDesignerViewController> self(this);
    openSheet(base->modifiedTrigger(), [self, base] {
        self->recordAlter(base);
        self->m_triggersTableView->gridModel()->reload();
    });
}

void PostgresTableTriggerDesignerViewController::handleDropTrigger(int row)
{
    if (row < 0 || row >= m_triggers.size())
        return;
    const auto base = m_triggers.at(row);
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<PostgresAlterTableDropTriggerAction>(m_tablePath, base, m_dbc));
    m_triggers.removeAt(row);
    m_triggersTableView->gridModel()->reload();
}

void PostgresTableTriggerDesignerViewController::onEditComment(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_triggers.size()) {
        QApplication::beep();
        return;
    }
    const auto base = m_triggers.at(row);
    if (!base->modifiedTrigger())
        base->setModifiedTrigger(base->copy());
    const auto copy = base->modifiedTrigger();
    QPointer<PostgresTableTriggerDesignerViewController> self(this);
    displayCommentFromTableView(m_triggersTableView, row, column, copy->comment, [self, base, copy](const QString& comment) {
        if (!self)
            return;
        copy->comment = comment;
        self->recordAlter(base);
        self->m_triggersTableView->viewport()->update();
    });
}

#include "moc_PostgresTableTriggerDesignerViewController.cpp"
