#include "MySQLTableTriggerDesignerViewController.h"

#include "Designer/MySQLDesignerGrid.h"
#include "Designer/MySQLTableDesignerDelegate.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableAlterTriggerAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableDropTriggerAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTriggersLogic.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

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
    : MySQLDesignerPage(parent)
{
    loadViewIfNeeded();
}

MySQLTableTriggerDesignerViewController::~MySQLTableTriggerDesignerViewController() = default;

void MySQLTableTriggerDesignerViewController::loadView()
{
    m_gridModel = new MorrowDesignerGridModel({{QStringLiteral("Name"), tr("Name"), MorrowDesignerCellKind::Text, 160},
                                               {QStringLiteral("Timing"), tr("Timing"), MorrowDesignerCellKind::Text, 80},
                                               {QStringLiteral("Event"), tr("Event"), MorrowDesignerCellKind::Text, 80},
                                               {QStringLiteral("Definer"), tr("Definer"), MorrowDesignerCellKind::Text, 140},
                                               {QStringLiteral("Statement"), tr("Statement"), MorrowDesignerCellKind::Text, 300}});
    m_gridModel->setRowCountFunction([this] { return int(m_triggers.size()); });
    m_gridModel->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return objectValue(row, identifier);
        if (role != Qt::ToolTipRole)
            return QVariant();
        const QString tip = toolTip(row, identifier);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    });
    m_triggersTableView = new MorrowDesignerTableView(m_gridModel, this);
    m_triggersTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const MySQLDesignerPageParts parts = mySQLDesignerPage(this, m_triggersTableView, tr("trigger"));
    m_triggerSegmenetedControl = parts.segments;
    m_triggerProgressIndicator = parts.progress;
    m_errorLabel = parts.error;
    connect(m_triggerSegmenetedControl, &MorrowSegmentedControl::segmentClicked, this,
            &MySQLTableTriggerDesignerViewController::onTriggerSegmentedControl);
    connect(m_triggersTableView, &QTableView::doubleClicked, this, [this] { triggerTableViewDoubleClicked(); });
    connect(m_triggersTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_loading && m_initialized)
            m_triggerSegmenetedControl->setEnabled(selectedRow() >= 0, 1);
    });
}

void MySQLTableTriggerDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    m_initialized = true;
    initialize();
}

void MySQLTableTriggerDesignerViewController::initialize()
{
    ++m_loadCount;
    m_loading = true;
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    m_triggerProgressIndicator->show();
    m_triggerSegmenetedControl->setEnabled(false, 0);
    m_triggerSegmenetedControl->setEnabled(false, 1);
    m_triggersTableView->setEnabled(false);
    const QStringList path = m_tablePath;
    const std::shared_ptr<MySQLDatabaseConnectionDetails> dbc = m_dbc;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, path, dbc] {
        QBError error;
        const QList<Trigger> triggers = dbc ? MySQLAlterTriggersLogic(path, dbc).loadTriggers(&error) : QList<Trigger>();
        fc_executeOnMainThread(self, [self, triggers, error] {
            static_cast<MySQLTableTriggerDesignerViewController*>(self.data())->applyLoad(triggers, error);
        });
    });
}

void MySQLTableTriggerDesignerViewController::applyLoad(const QList<Trigger>& triggers, const QBError& error)
{
    m_loading = false;
    if (error) {
        m_triggers.clear();
        m_gridModel->reload();
        mySQLDesignerShowError({m_triggerSegmenetedControl, m_triggerProgressIndicator, m_errorLabel}, m_triggersTableView,
                               tr("The triggers could not be loaded: %1").arg(error.localizedDescription()));
        if (m_delegate)
            m_delegate->tabFinishedProcessing();
        return;
    }
    m_triggers = triggers;
    m_errorLabel->hide();
    m_triggersTableView->show();
    enableUI();
}

void MySQLTableTriggerDesignerViewController::enableUI()
{
    m_gridModel->reload();
    m_triggerSegmenetedControl->setEnabled(true, 0);
    m_triggerSegmenetedControl->setEnabled(selectedRow() >= 0, 1);
    m_triggersTableView->setEnabled(true);
    if (m_delegate)
        m_delegate->tabFinishedProcessing();
    m_triggerProgressIndicator->hide();
}

int MySQLTableTriggerDesignerViewController::selectedRow() const
{
    return m_triggersTableView->selectedRow();
}

void MySQLTableTriggerDesignerViewController::selectRow(int row)
{
    m_triggersTableView->selectRow(row);
}

MySQLTableTriggerDesignerViewController::Trigger MySQLTableTriggerDesignerViewController::currentTrigger(int row) const
{
    return mySQLDesignerCurrent(m_triggers, row, &MySQLTriggerModel::modifiedTrigger);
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
    if (is("Statement"))
        return oneLineStatement(trigger->statement);
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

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

void MySQLTableTriggerDesignerViewController::onTriggerSegmentedControl(int segment)
{
    if (segment == 0)
        handleAddTrigger();
    else if (segment == 1)
        handleDropTrigger();
}

void MySQLTableTriggerDesignerViewController::openSheet(const Trigger& edited, const std::function<void()>& accepted)
{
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
    model->setModifiedTrigger(model);
    model->statement = newTriggerTemplate();
    const QPointer<MySQLTableTriggerDesignerViewController> self(this);
    openSheet(model, [self, model] {
        if (!self)
            return;
        self->m_triggers.append(model);
        self->m_gridModel->reload();
        self->selectRow(int(self->m_triggers.size()) - 1);
        self->m_triggersTableView->setFocus();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterTriggerAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableTriggerDesignerViewController::triggerTableViewDoubleClicked()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_triggers.size())
        return;
    const Trigger model = m_triggers.at(row);
    if (!model->modifiedTrigger())
        model->setModifiedTrigger(model->copy());
    const QPointer<MySQLTableTriggerDesignerViewController> self(this);
    openSheet(model->modifiedTrigger(), [self, model] {
        if (!self)
            return;
        self->m_gridModel->reload();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterTriggerAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableTriggerDesignerViewController::handleDropTrigger()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const Trigger model = m_triggers.at(row);
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<MySQLAlterTableDropTriggerAction>(m_tablePath, model, m_dbc));
    m_triggers.removeAt(row);
    m_gridModel->reload();
    m_triggerSegmenetedControl->setEnabled(false, 1);
}

#include "moc_MySQLTableTriggerDesignerViewController.cpp"
