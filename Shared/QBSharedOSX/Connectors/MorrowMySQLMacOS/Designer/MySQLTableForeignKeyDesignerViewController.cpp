#include "MySQLTableForeignKeyDesignerViewController.h"

#include "Designer/MySQLDesignerGrid.h"
#include "Designer/MySQLTableDesignerDelegate.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableAlterForeignKeyAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableDropForeignKeyAction.h>
#include <MorrowMySQLCore/Designer/MySQLDesignerLoaders.h>
#include <MorrowMySQLCore/Designer/MySQLAlterForeignKeysLogic.h>

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

MySQLTableForeignKeyDesignerViewController::MySQLTableForeignKeyDesignerViewController(QWidget* parent)
    : MySQLDesignerPage(parent)
{
    loadViewIfNeeded();
}

MySQLTableForeignKeyDesignerViewController::~MySQLTableForeignKeyDesignerViewController() = default;

void MySQLTableForeignKeyDesignerViewController::loadView()
{
    m_gridModel = new MorrowDesignerGridModel({{QStringLiteral("Name"), tr("Name"), MorrowDesignerCellKind::Text, 160},
                                               {QStringLiteral("TargetTable"), tr("Target table"), MorrowDesignerCellKind::Text, 160},
                                               {QStringLiteral("LocalFields"), tr("Local fields"), MorrowDesignerCellKind::Text, 160},
                                               {QStringLiteral("TargetFields"), tr("Target fields"), MorrowDesignerCellKind::Text, 160},
                                               {QStringLiteral("OnDelete"), tr("On delete"), MorrowDesignerCellKind::Text, 90},
                                               {QStringLiteral("OnUpdate"), tr("On update"), MorrowDesignerCellKind::Text, 90}});
    m_gridModel->setRowCountFunction([this] { return int(m_foreignKeys.size()); });
    m_gridModel->setValueFunction([this](int row, const QString& identifier, int role) {
        return role == Qt::DisplayRole || role == Qt::EditRole ? objectValue(row, identifier) : QVariant();
    });
    m_foreignKeyTableView = new MorrowDesignerTableView(m_gridModel, this);
    m_foreignKeyTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_foreignKeyTabView = new QStackedWidget(this);
    m_foreignKeyTabView->addWidget(m_foreignKeyTableView);
    auto* notice = new QLabel(tr("This table's storage engine does not support foreign keys.\n"
                                 "Only InnoDB tables can hold foreign keys."),
                              this);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    m_foreignKeyTabView->addWidget(notice);

    const MySQLDesignerPageParts parts = mySQLDesignerPage(this, m_foreignKeyTabView, tr("foreign key"));
    m_foreignKeySegmenetedControl = parts.segments;
    m_foreignKeyProgressIndicator = parts.progress;
    m_errorLabel = parts.error;
    connect(m_foreignKeySegmenetedControl, &MorrowSegmentedControl::segmentClicked, this,
            &MySQLTableForeignKeyDesignerViewController::onForeignKeySegmentedControl);
    connect(m_foreignKeyTableView, &QTableView::doubleClicked, this, [this] { foreignKeyTableViewDoubleClicked(); });
    connect(m_foreignKeyTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_foreignKeyTabView->currentIndex() == 0 && !m_loading)
            m_foreignKeySegmenetedControl->setEnabled(selectedRow() >= 0, 1);
    });
}

void MySQLTableForeignKeyDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    m_initialized = true;
    // A table not created yet has no engine to ask: its keys go into the
    // CREATE TABLE script, so the list starts empty and usable.
    if (m_dbc && !(m_designerDelegate && m_designerDelegate->isNewTable()))
        m_fkLogic = std::make_shared<MySQLAlterForeignKeysLogic>(m_tablePath, m_dbc);
    initialize();
}

QList<MySQLTableForeignKeyDesignerViewController::Key> MySQLTableForeignKeyDesignerViewController::loadForeignKeys(
    QBError* error) const
{
    if (!m_fkLogic)
        return {};
    return m_fkLogic->loadForeignKeys(error);
}

void MySQLTableForeignKeyDesignerViewController::initialize()
{
    ++m_loadCount;
    m_loading = true;
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    m_foreignKeySegmenetedControl->setEnabled(false, 0);
    m_foreignKeySegmenetedControl->setEnabled(false, 1);
    m_foreignKeyProgressIndicator->show();
    m_foreignKeyTableView->setEnabled(false);
    const std::shared_ptr<MySQLAlterForeignKeysLogic> logic = m_fkLogic;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, logic] {
        QBError error;
        const QList<Key> keys = logic ? logic->loadForeignKeys(&error) : QList<Key>();
        fc_executeOnMainThread(self, [self, keys, error] {
            static_cast<MySQLTableForeignKeyDesignerViewController*>(self.data())->applyLoad(keys, error);
        });
    });
}

void MySQLTableForeignKeyDesignerViewController::applyLoad(const QList<Key>& keys, const QBError& error)
{
    m_loading = false;
    m_foreignKeyProgressIndicator->hide();
    if (error.domain() == mySQLForeignKeysErrorDomain() && error.code() == MySQLForeignKeysUnsupportedCode) {
        m_foreignKeyTabView->show();
        m_errorLabel->hide();
        m_foreignKeyTabView->setCurrentIndex(1);
        m_foreignKeySegmenetedControl->QWidget::setEnabled(false);
        if (m_delegate)
            m_delegate->tabFinishedProcessing();
        return;
    }
    if (error) {
        m_foreignKeys.clear();
        m_gridModel->reload();
        mySQLDesignerShowError({m_foreignKeySegmenetedControl, m_foreignKeyProgressIndicator, m_errorLabel},
                               m_foreignKeyTabView, tr("The foreign keys could not be loaded: %1").arg(error.localizedDescription()));
        if (m_delegate)
            m_delegate->tabFinishedProcessing();
        return;
    }
    m_foreignKeys = keys;
    m_errorLabel->hide();
    m_foreignKeyTabView->show();
    m_foreignKeyTabView->setEnabled(true);
    m_foreignKeySegmenetedControl->QWidget::setEnabled(true);
    m_foreignKeyTabView->setCurrentIndex(0);
    m_gridModel->reload();
    enableUI();
}

void MySQLTableForeignKeyDesignerViewController::enableUI()
{
    m_foreignKeySegmenetedControl->setEnabled(true, 0);
    m_foreignKeySegmenetedControl->setEnabled(selectedRow() >= 0, 1);
    m_foreignKeyTableView->setEnabled(true);
    m_foreignKeyProgressIndicator->hide();
    if (m_delegate)
        m_delegate->tabFinishedProcessing();
}

int MySQLTableForeignKeyDesignerViewController::selectedRow() const
{
    return m_foreignKeyTableView->selectedRow();
}

void MySQLTableForeignKeyDesignerViewController::selectRow(int row)
{
    m_foreignKeyTableView->selectRow(row);
}

MySQLTableForeignKeyDesignerViewController::Key MySQLTableForeignKeyDesignerViewController::currentKey(int row) const
{
    return mySQLDesignerCurrent(m_foreignKeys, row, &MySQLForeignKeyModel::modifiedKey);
}

QVariant MySQLTableForeignKeyDesignerViewController::objectValue(int row, const QString& identifier) const
{
    const Key key = currentKey(row);
    if (!key)
        return QVariant();
    const auto is = [&identifier](const char* name) { return identifier.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Name"))
        return key->keyName;
    if (is("TargetTable"))
        return key->targetTablePath().join(u'.');
    if (is("LocalFields") || is("TargetFields")) {
        QStringList names;
        for (const auto& pair : key->columnMapping())
            names.append(is("LocalFields") ? pair->localColumn() : pair->targetColumn());
        return names.join(QStringLiteral(", "));
    }
    if (is("OnDelete"))
        return key->onDelete;
    if (is("OnUpdate"))
        return key->onUpdate;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

void MySQLTableForeignKeyDesignerViewController::onForeignKeySegmentedControl(int segment)
{
    if (segment == 0)
        onAddForeignKey();
    else if (segment == 1)
        handleDropForeignKey();
}

void MySQLTableForeignKeyDesignerViewController::openSheet(const Key& edited, const std::function<void()>& accepted)
{
    if (m_editForeignKeyWindowController)
        m_editForeignKeyWindowController->deleteLater();
    m_editForeignKeyWindowController = new MySQLEditForeignKeyWindowController(edited, m_tablePath, window());
    m_editForeignKeyWindowController->setDbc(m_dbc);
    if (m_designerDelegate && m_designerDelegate->isNewTable() && m_columnNamesProvider)
        m_editForeignKeyWindowController->setLocalColumnNames(m_columnNamesProvider());
    m_editForeignKeyWindowController->beginSheetModalForWindow(window(), [accepted](int code) {
        if (code == QBModalResponseOK)
            accepted();
    });
    m_editForeignKeyWindowController->windowDidLoad();
}

void MySQLTableForeignKeyDesignerViewController::onAddForeignKey()
{
    auto model = std::make_shared<MySQLForeignKeyModel>();
    model->isNewKey = true;
    model->setModifiedKey(model);
    const QPointer<MySQLTableForeignKeyDesignerViewController> self(this);
    openSheet(model, [self, model] {
        if (!self)
            return;
        self->m_foreignKeys.append(model);
        self->m_gridModel->reload();
        self->selectRow(int(self->m_foreignKeys.size()) - 1);
        self->m_foreignKeyTableView->setFocus();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterForeignKeyAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableForeignKeyDesignerViewController::foreignKeyTableViewDoubleClicked()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    const Key model = m_foreignKeys.at(row);
    if (!model->modifiedKey())
        model->setModifiedKey(model->copy());
    const QPointer<MySQLTableForeignKeyDesignerViewController> self(this);
    openSheet(model->modifiedKey(), [self, model] {
        if (!self)
            return;
        self->m_gridModel->reload();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterForeignKeyAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableForeignKeyDesignerViewController::handleDropForeignKey()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const Key model = m_foreignKeys.at(row);
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<MySQLAlterTableDropForeignKeyAction>(m_tablePath, model, m_dbc));
    m_foreignKeys.removeAt(row);
    m_gridModel->reload();
    m_foreignKeySegmenetedControl->setEnabled(false, 1);
}

#include "moc_MySQLTableForeignKeyDesignerViewController.cpp"
