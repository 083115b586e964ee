#include "Designer/PostgresTableForeignKeyDesignerViewController.h"

#include "Designer/PostgresDesignerImages.h"
#include "Designer/PostgresEditForeignKeyWindowController.h"
#include "Designer/PostgresTableDesignerDelegate.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Designer/PostgresAlterTableLogic.h>
#include <MorrowPostgresCore/Designer/PostgresDesignerLoaders.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>

#include <QApplication>

namespace {

const QString kName = QStringLiteral("Name");
const QString kTargetTable = QStringLiteral("TargetTable");
const QString kLocalFields = QStringLiteral("LocalFields");
const QString kTargetFields = QStringLiteral("TargetFields");
const QString kOnDelete = QStringLiteral("OnDelete");
const QString kOnUpdate = QStringLiteral("OnUpdate");
const QString kComment = QStringLiteral("Comment");

} // namespace

PostgresTableForeignKeyDesignerViewController::PostgresTableForeignKeyDesignerViewController(QWidget* parent)
    : MorrowDesignerListPane(parent)
{
}

PostgresTableForeignKeyDesignerViewController::~PostgresTableForeignKeyDesignerViewController() = default;

void PostgresTableForeignKeyDesignerViewController::loadView()
{
    auto* model = new MorrowDesignerGridModel({{kName, tr("Name"), MorrowDesignerCellKind::Text, 180},
                                               {kTargetTable, tr("Target Table"), MorrowDesignerCellKind::Text, 160},
                                               {kLocalFields, tr("Local Fields"), MorrowDesignerCellKind::Text, 140},
                                               {kTargetFields, tr("Target Fields"), MorrowDesignerCellKind::Text, 140},
                                               {kOnDelete, tr("On Delete"), MorrowDesignerCellKind::Text, 90},
                                               {kOnUpdate, tr("On Update"), MorrowDesignerCellKind::Text, 90}});
    model->setRowCountFunction([this] { return int(m_foreignKeys.size()); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        return role == Qt::DisplayRole ? objectValue(row, identifier) : QVariant();
    });
    model->setEditableFunction([](int, const QString&) { return false; });
    model->setIconFunction([](int, const QString& identifier) {
        return identifier == kComment ? PostgresDesignerImages::imageNamed(QStringLiteral("TableEditorCommentCell")) : QIcon();
    });
    model->setIconClickFunction([this](int row, const QString& identifier) {
        if (identifier == kComment)
            onEditComment(row, m_foreignKeyTableView->gridModel()->columnOf(kComment));
    });
    m_foreignKeyTableView = new MorrowDesignerTableView(model, this);
    m_foreignKeyTableView->setObjectName(QStringLiteral("foreignKeyTableView"));
    installList(m_foreignKeyTableView, tr("foreign key"), tr("No foreign keys"));
}

void PostgresTableForeignKeyDesignerViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void PostgresTableForeignKeyDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_fkLogic = std::make_shared<PostgresAlterForeignKeysLogic>(m_tablePath, m_dbc);
    initialize();
}

QList<std::shared_ptr<PostgresForeignKeyModel>> PostgresTableForeignKeyDesignerViewController::loadForeignKeys(QBError* error) const
{
    return m_fkLogic ? m_fkLogic->loadForeignKeys(error) : QList<std::shared_ptr<PostgresForeignKeyModel>>();
}

void PostgresTableForeignKeyDesignerViewController::initialize()
{
    loadViewIfNeeded();
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    m_loading = true;
    m_foreignKeyTableView->setEnabled(false);
    updateListState();
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    MorrowDesignerGridModel* model = m_foreignKeyTableView->gridModel();
    if (postgres && postgres->commentsEnabled() && model->columnOf(kComment) < 0) {
        model->appendColumn({kComment, tr("Comment"), MorrowDesignerCellKind::IconText, 100});
        m_foreignKeyTableView->setColumnWidth(model->columnOf(kComment), 100);
    }
    QPointer<PostgresTableForeignKeyDesignerViewController> self(this);
    const auto logic = m_fkLogic ? m_fkLogic : std::make_shared<PostgresAlterForeignKeysLogic>(m_tablePath, m_dbc);
    QBDispatch::globalQueue()->async([self, logic] {
        QBError error;
        const auto keys = logic->loadForeignKeys(&error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, keys] {
            if (!self)
                return;
            self->m_foreignKeys = keys;
            self->m_loading = false;
            self->m_loaded = true;
            self->m_foreignKeyTableView->gridModel()->reload();
            self->m_foreignKeyTableView->setEnabled(true);
            self->updateListState();
            if (self->m_delegate)
                self->m_delegate->tabFinishedProcessing();
        });
    });
}

QString PostgresTableForeignKeyDesignerViewController::actionDisplayForAction(const QString& action)
{
    if (action.isEmpty() || action.compare(QStringLiteral("No action"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("No Action");
    for (const QString& form : {QStringLiteral("Cascade"), QStringLiteral("Restrict"), QStringLiteral("Set NULL"),
                                QStringLiteral("Set Default")})
        if (action.compare(form, Qt::CaseInsensitive) == 0)
            return form;
    return action;
}

QVariant PostgresTableForeignKeyDesignerViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_foreignKeys.size())
        return QVariant();
    const auto& base = m_foreignKeys.at(row);
    const auto key = base->modifiedKey() ? base->modifiedKey() : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(kName))
        return key->keyName;
    if (is(kTargetTable))
        return key->targetTablePath().join(u'.');
    if (is(kLocalFields) || is(kTargetFields)) {
        QStringList names;
        for (const auto& pair : key->columnMapping())
            names.append(is(kLocalFields) ? pair->localColumn() : pair->targetColumn());
        return names.join(QStringLiteral(", "));
    }
    if (is(kOnDelete))
        return actionDisplayForAction(key->onDelete);
    if (is(kOnUpdate))
        return actionDisplayForAction(key->onUpdate);
    if (is(kComment))
        return key->comment;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

void PostgresTableForeignKeyDesignerViewController::recordAlter(const std::shared_ptr<PostgresForeignKeyModel>& base)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<PostgresAlterTableAlterForeignKeyAction>(m_tablePath, base, m_dbc));
}

void PostgresTableForeignKeyDesignerViewController::openSheet(const std::shared_ptr<PostgresForeignKeyModel>& edited,
                                                              std::function<void()> accepted)
{
    auto* sheet = new PostgresEditForeignKeyWindowController(edited, m_tablePath);
    sheet->setDbc(m_dbc);
    sheet->windowDidLoad();
    m_editForeignKeyWindowController = sheet;
    QPointer<PostgresTableForeignKeyDesignerViewController> self(this);
    sheet->beginSheetModalForWindow(m_foreignKeyTableView->window(), [self, sheet, accepted](int code) {
        sheet->deleteLater();
        if (code == QBModalResponseOK && self)
            accepted();
    });
}

void PostgresTableForeignKeyDesignerViewController::onAddForeignKey()
{
    auto key = std::make_shared<PostgresForeignKeyModel>();
    key->isNewKey = true;
    key->setModifiedKey(key);
    key->setParentTablePath(m_tablePath);
    QPointer<PostgresTableForeignKeyDesignerViewController> self(this);
    openSheet(key, [self, key] {
        self->m_foreignKeys.append(key);
        self->m_foreignKeyTableView->gridModel()->reload();
        self->m_foreignKeyTableView->selectRow(int(self->m_foreignKeys.size()) - 1);
        self->m_foreignKeyTableView->setFocus();
        self->recordAlter(key);
    });
}

void PostgresTableForeignKeyDesignerViewController::foreignKeyTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    const auto base = m_foreignKeys.at(row);
    if (!base->modifiedKey())
        base->setModifiedKey(base->copy());
    QPointer<PostgresTableForeignKeyDesignerViewController> self(this);
    openSheet(base->modifiedKey(), [self, base] {
        self->recordAlter(base);
        self->m_foreignKeyTableView->gridModel()->reload();
    });
}

void PostgresTableForeignKeyDesignerViewController::handleDropForeignKey(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    const auto base = m_foreignKeys.at(row);
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<PostgresAlterTableDropForeignKeyAction>(m_tablePath, base, m_dbc));
    m_foreignKeys.removeAt(row);
    m_foreignKeyTableView->gridModel()->reload();
}

void PostgresTableForeignKeyDesignerViewController::onEditComment(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_foreignKeys.size()) {
        QApplication::beep();
        return;
    }
    const auto base = m_foreignKeys.at(row);
    if (!base->modifiedKey())
        base->setModifiedKey(base->copy());
    const auto copy = base->modifiedKey();
    QPointer<PostgresTableForeignKeyDesignerViewController> self(this);
    displayCommentFromTableView(m_foreignKeyTableView, row, column, copy->comment, [self, base, copy](const QString& comment) {
        if (!self)
            return;
        copy->comment = comment;
        self->recordAlter(base);
        self->m_foreignKeyTableView->viewport()->update();
    });
}

#include "moc_PostgresTableForeignKeyDesignerViewController.cpp"
