#include "MySQLTableForeignKeyDesignerViewController.h"

#include "Designer/MySQLDesignerGrid.h"
#include "Designer/MySQLTableDesignerDelegate.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableActions.h>
#include <MorrowMySQLCore/Designer/MySQLDesignerLoaders.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------------------
// Edit-foreign-key sheet

MySQLEditForeignKeyWindowController::MySQLEditForeignKeyWindowController(const std::shared_ptr<MySQLForeignKeyModel>& key,
                                                                         const QStringList& tablePath, QWidget* parent)
    : QBWindowController(parent)
    , m_localEntry(key)
    , m_tablePath(tablePath)
{
    for (const Pair& pair : key->columnMapping())
        m_columnPairs.append(pair->copyWithZone());
    if (m_columnPairs.isEmpty())
        m_columnPairs.append(std::make_shared<MorrowForeignKeyColumnMapModel>());
    setWindowTitle(tr("Edit Foreign Key"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_nameTextField = new QLineEdit(this);
    form->addRow(tr("Name:"), m_nameTextField);
    m_localTablePopup = new QComboBox(this);
    form->addRow(tr("Local table:"), m_localTablePopup);
    m_targetTablePopup = new QComboBox(this);
    form->addRow(tr("Target table:"), m_targetTablePopup);
    m_onDeletePopup = new QComboBox(this);
    form->addRow(tr("On delete:"), m_onDeletePopup);
    m_onUpdatePopup = new QComboBox(this);
    form->addRow(tr("On update:"), m_onUpdatePopup);
    layout->addLayout(form);
    connect(m_targetTablePopup, &QComboBox::activated, this, [this] { targetTableChanged(); });

    m_gridModel = new MySQLDesignerGridModel(this);
    m_gridModel->columns = {{QStringLiteral("localColumn"), tr("Local column"), MySQLDesignerGridModel::Kind::Choice, 220},
                            {QStringLiteral("targetColumn"), tr("Target column"), MySQLDesignerGridModel::Kind::Choice, 220}};
    m_gridModel->rows = [this] { return int(m_columnPairs.size()); };
    m_gridModel->value = [this](int row, const QString& identifier) { return objectValue(row, identifier); };
    m_gridModel->setValue = [this](const QVariant& value, int row, const QString& identifier) {
        setObjectValue(value, row, identifier);
    };
    m_gridModel->editable = [](int, const QString&) { return true; };
    m_gridModel->choices = [this](int, const QString& identifier) {
        return identifier.compare(QLatin1String("localColumn"), Qt::CaseInsensitive) == 0 ? m_possibleColumnsInLocalTable
                                                                                         : m_possibleColumnsInTargetTable;
    };
    m_columnTableView = mySQLDesignerGridView(m_gridModel, this);
    m_columnTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_gridModel->configure(m_columnTableView);
    connect(m_columnTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateUI(); });

    auto* gridRow = new QHBoxLayout;
    m_segments = new MorrowSegmentedControl({QStringLiteral("+"), QStringLiteral("\u2212")},
                                            {tr("Add column pair"), tr("Remove column pair")}, this);
    connect(m_segments, &MorrowSegmentedControl::segmentClicked, this,
            &MySQLEditForeignKeyWindowController::onForeignKeySegmentedControl);
    gridRow->addWidget(m_segments);
    gridRow->addStretch(1);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(60, 12);
    m_progress->hide();
    gridRow->addWidget(m_progress);
    layout->addLayout(gridRow);
    layout->addWidget(m_columnTableView, 1);

    const MySQLDesignerSheetButtons buttons = mySQLDesignerSheetButtons(this, layout);
    m_cancelButton = buttons.cancel;
    m_acceptButton = buttons.accept;
    connect(m_cancelButton, &QPushButton::clicked, this, &MySQLEditForeignKeyWindowController::onCancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &MySQLEditForeignKeyWindowController::onAccept);
    resize(560, 420);
}

MySQLEditForeignKeyWindowController::~MySQLEditForeignKeyWindowController() = default;

void MySQLEditForeignKeyWindowController::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    windowDidLoad();
}

QStringList MySQLEditForeignKeyWindowController::actionTitles()
{
    return {QStringLiteral("No Action"), QString(), QStringLiteral("Cascade"), QStringLiteral("Restrict"),
            QStringLiteral("Set NULL"), QStringLiteral("Set Default")};
}

void MySQLEditForeignKeyWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const QString tableName = m_tablePath.value(m_tablePath.size() - 1);
    m_targetTablePopup->clear();
    m_targetTablePopup->addItem(tableName);
    for (QComboBox* popup : {m_onDeletePopup, m_onUpdatePopup}) {
        popup->clear();
        for (const QString& title : actionTitles()) {
            if (title.isEmpty())
                popup->insertSeparator(popup->count());
            else
                popup->addItem(title);
        }
        popup->setCurrentIndex(0);
    }
    m_nameTextField->setText(m_localEntry->keyName);
    m_localTablePopup->clear();
    m_localTablePopup->addItem(tableName);
    for (int i = 0; i < m_onUpdatePopup->count(); ++i) {
        const QString title = m_onUpdatePopup->itemText(i);
        if (title.isEmpty())
            continue;
        if (m_localEntry->onUpdate.compare(title, Qt::CaseInsensitive) == 0)
            m_onUpdatePopup->setCurrentIndex(i);
        if (m_localEntry->onDelete.compare(title, Qt::CaseInsensitive) == 0)
            m_onDeletePopup->setCurrentIndex(i);
    }
    const QPointer<MySQLEditForeignKeyWindowController> self(this);
    loadTargetTables([self, tableName] {
        if (!self)
            return;
        QString target = self->m_targetTablePopup->itemText(0);
        const QStringList path = self->m_localEntry->targetTablePath();
        if (!path.isEmpty() && self->m_targetTablePopup->count() > 0) {
            const int found = self->m_targetTablePopup->findText(path.last(), Qt::MatchFixedString);
            if (found >= 0) {
                self->m_targetTablePopup->setCurrentIndex(found);
                target = self->m_targetTablePopup->itemText(found);
            }
        }
        // Still disabled from the table list's load until the columns arrive.
        const QPointer<QObject> context(self.data());
        const std::shared_ptr<MorrowDBC> dbc = self->m_dbc;
        const std::optional<QStringList> given = self->m_localColumnNames;
        QBDispatch::globalQueue()->async([context, dbc, tableName, target, given] {
            const QStringList local = given ? *given : loadColumnsForTable(dbc, tableName);
            const QStringList targetColumns = loadColumnsForTable(dbc, target);
            fc_executeOnMainThread(context, [context, local, targetColumns] {
                auto* sheet = static_cast<MySQLEditForeignKeyWindowController*>(context.data());
                sheet->m_possibleColumnsInLocalTable = local;
                sheet->m_possibleColumnsInTargetTable = targetColumns;
                sheet->enableUI();
                sheet->m_gridModel->reload();
                Q_EMIT sheet->loadFinished();
            });
        });
    });
}

QStringList MySQLEditForeignKeyWindowController::loadColumnsForTable(const std::shared_ptr<MorrowDBC>& dbc,
                                                                     const QString& tableName)
{
    QStringList names;
    if (!dbc)
        return names;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            names.clear();
            const QString sql = QStringLiteral("SELECT * from information_schema.columns where TABLE_NAME = %1 "
                                               "AND TABLE_SCHEMA = DATABASE() order by ordinal_position")
                                    .arg(dbc->escaper()->escapeStringLiteral(tableName));
            const auto rows = client->executeQuery(sql, blockError);
            if (!rows)
                return;
            const qsizetype nameColumn = rows->columnNames().indexOf(QStringLiteral("COLUMN_NAME"));
            while (rows->next(blockError))
                names.append(
                    (nameColumn >= 0 ? rows->stringForColumnIndex(quint64(nameColumn)) : rows->stringForColumnIndex(3))
                        .value_or(QString()));
        },
        QStringLiteral("MySQLEditForeignKeyWindowController:loadColumnsForTable:"), dbc, &error, {.retryOnError = true});
    return names;
}

void MySQLEditForeignKeyWindowController::loadTargetTables(const std::function<void()>& completion)
{
    disableUI();
    const QPointer<QObject> context(this);
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    QBDispatch::globalQueue()->async([context, dbc, completion] {
        QStringList tables;
        QBError error;
        if (dbc) {
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    tables.clear();
                    const auto rows = client->executeQuery(
                        QStringLiteral("SHOW FULL TABLES WHERE Table_Type = 'BASE TABLE'"), blockError);
                    while (rows && rows->next(blockError))
                        tables.append(rows->stringForColumnIndex(0).value_or(QString()));
                },
                QStringLiteral("MySQLEditForeignKeyWindowController:loadTargetTables:"), dbc, &error);
        }
        std::sort(tables.begin(), tables.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        fc_executeOnMainThread(context, [context, tables, error, completion] {
            auto* sheet = static_cast<MySQLEditForeignKeyWindowController*>(context.data());
            if (!error && !tables.isEmpty())
                for (const QString& table : tables)
                    if (sheet->m_targetTablePopup->findText(table, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
                        sheet->m_targetTablePopup->addItem(table);
            completion();
        });
    });
}

void MySQLEditForeignKeyWindowController::disableUI()
{
    ++m_loading;
    for (QWidget* control : std::initializer_list<QWidget*>{m_acceptButton, m_targetTablePopup, m_onUpdatePopup,
                                                            m_onDeletePopup, m_segments, m_columnTableView, m_nameTextField})
        control->setEnabled(false);
    m_progress->show();
}

void MySQLEditForeignKeyWindowController::enableUI()
{
    m_loading = std::max(0, m_loading - 1);
    for (QWidget* control : std::initializer_list<QWidget*>{m_acceptButton, m_targetTablePopup, m_onUpdatePopup,
                                                            m_onDeletePopup, m_segments, m_columnTableView, m_nameTextField})
        control->setEnabled(true);
    m_progress->hide();
    updateUI();
}

void MySQLEditForeignKeyWindowController::updateUI()
{
    m_segments->setEnabled(true, 0);
    m_segments->setEnabled(selectedRow() >= 0, 1);
}

int MySQLEditForeignKeyWindowController::selectedRow() const
{
    return mySQLDesignerSelectedRow(m_columnTableView);
}

void MySQLEditForeignKeyWindowController::targetTableChanged()
{
    disableUI();
    const QString target = m_targetTablePopup->currentText();
    const qsizetype pairs = m_columnPairs.size();
    const QPointer<QObject> context(this);
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    QBDispatch::globalQueue()->async([context, dbc, target, pairs] {
        const QStringList columns = loadColumnsForTable(dbc, target);
        fc_executeOnMainThread(context, [context, columns, pairs] {
            auto* sheet = static_cast<MySQLEditForeignKeyWindowController*>(context.data());
            sheet->m_possibleColumnsInTargetTable = columns;
            // Both sides of every pair are cleared; their number stays.
            sheet->m_columnPairs.clear();
            for (qsizetype i = 0; i < pairs; ++i)
                sheet->m_columnPairs.append(std::make_shared<MorrowForeignKeyColumnMapModel>());
            sheet->enableUI();
            sheet->m_gridModel->reload();
            Q_EMIT sheet->loadFinished();
        });
    });
}

void MySQLEditForeignKeyWindowController::onForeignKeySegmentedControl(int segment)
{
    if (segment == 0) {
        addColumns();
    } else if (segment == 1) {
        const int row = selectedRow();
        if (row < 0)
            return;
        removeColumnsAtIndex(row);
        m_columnTableView->clearSelection();
    }
    m_gridModel->reload();
    updateUI();
}

void MySQLEditForeignKeyWindowController::addColumns()
{
    m_columnPairs.append(std::make_shared<MorrowForeignKeyColumnMapModel>());
}

void MySQLEditForeignKeyWindowController::removeColumnsAtIndex(int index)
{
    if (index >= 0 && index < m_columnPairs.size())
        m_columnPairs.removeAt(index);
}

QVariant MySQLEditForeignKeyWindowController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_columnPairs.size())
        return QVariant();
    if (identifier.compare(QLatin1String("localColumn"), Qt::CaseInsensitive) == 0)
        return m_columnPairs.at(row)->localColumn();
    if (identifier.compare(QLatin1String("targetColumn"), Qt::CaseInsensitive) == 0)
        return m_columnPairs.at(row)->targetColumn();
    QBLog(QStringLiteral("Want row for column id: %1").arg(identifier));
    return QString();
}

void MySQLEditForeignKeyWindowController::setObjectValue(const QVariant& value, int row, const QString& identifier)
{
    QBLog(QStringLiteral("Want to set: %1 to %2").arg(identifier, value.toString()));
    if (row < 0 || row >= m_columnPairs.size())
        return;
    const int item = value.toInt();
    if (identifier.compare(QLatin1String("localColumn"), Qt::CaseInsensitive) == 0) {
        if (item >= 0 && item < m_possibleColumnsInLocalTable.size())
            m_columnPairs.at(row)->setLocalColumn(m_possibleColumnsInLocalTable.at(item));
    } else if (identifier.compare(QLatin1String("targetColumn"), Qt::CaseInsensitive) == 0) {
        if (item >= 0 && item < m_possibleColumnsInTargetTable.size())
            m_columnPairs.at(row)->setTargetColumn(m_possibleColumnsInTargetTable.at(item));
    }
}

void MySQLEditForeignKeyWindowController::showAlert(const QString& message, const QString& information)
{
    mySQLDesignerAlert(this, message, information);
}

void MySQLEditForeignKeyWindowController::onAccept()
{
    if (m_columnPairs.isEmpty()) {
        showAlert(tr("Foreign keys must have atleast one column."), tr("All foreign keys must have atleast one column."));
        return;
    }
    for (const Pair& pair : std::as_const(m_columnPairs)) {
        if (pair->localColumn().isEmpty() || pair->targetColumn().isEmpty()) {
            showAlert(tr("Not all columns specified."),
                      tr("You must specify the local and target column names before creating a foreign key."));
            return;
        }
    }
    if (m_nameTextField->text().isEmpty()) {
        showAlert(tr("Foreign key name required"), tr("A name is required to create a foreign key."));
        return;
    }
    m_localEntry->keyName = m_nameTextField->text();
    m_localEntry->setTargetTablePath({m_targetTablePopup->currentText()});
    m_localEntry->setColumnMapping(m_columnPairs);
    m_localEntry->onUpdate = m_onUpdatePopup->currentIndex() == 0 ? QStringLiteral("") : m_onUpdatePopup->currentText();
    m_localEntry->onDelete = m_onDeletePopup->currentIndex() == 0 ? QStringLiteral("") : m_onDeletePopup->currentText();
    disableUI();
    m_cancelButton->setEnabled(false);
    endSheetWithReturnCode(QBModalResponseOK);
}

void MySQLEditForeignKeyWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

// ---------------------------------------------------------------------------
// Foreign-key page

MySQLTableForeignKeyDesignerViewController::MySQLTableForeignKeyDesignerViewController(QWidget* parent)
    : MySQLDesignerPage(parent)
{
    loadViewIfNeeded();
}

MySQLTableForeignKeyDesignerViewController::~MySQLTableForeignKeyDesignerViewController() = default;

void MySQLTableForeignKeyDesignerViewController::loadView()
{
    m_gridModel = new MySQLDesignerGridModel(this);
    using Kind = MySQLDesignerGridModel::Kind;
    m_gridModel->columns = {{QStringLiteral("Name"), tr("Name"), Kind::Text, 160},
                            {QStringLiteral("TargetTable"), tr("Target table"), Kind::Text, 160},
                            {QStringLiteral("LocalFields"), tr("Local fields"), Kind::Text, 160},
                            {QStringLiteral("TargetFields"), tr("Target fields"), Kind::Text, 160},
                            {QStringLiteral("OnDelete"), tr("On delete"), Kind::Text, 90},
                            {QStringLiteral("OnUpdate"), tr("On update"), Kind::Text, 90}};
    m_gridModel->rows = [this] { return int(m_foreignKeys.size()); };
    m_gridModel->value = [this](int row, const QString& identifier) { return objectValue(row, identifier); };
    m_foreignKeyTableView = mySQLDesignerGridView(m_gridModel, this);
    m_foreignKeyTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gridModel->configure(m_foreignKeyTableView);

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
    return mySQLDesignerSelectedRow(m_foreignKeyTableView);
}

void MySQLTableForeignKeyDesignerViewController::selectRow(int row)
{
    mySQLDesignerSelectRow(m_foreignKeyTableView, row);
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
