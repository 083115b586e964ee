#include "Designer/PostgresEditForeignKeyWindowController.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>
#include <MorrowPostgresCore/Export/PostgresDataStrutures.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Dialogs/AlertBlocks.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kKeySheetLocalColumn = QStringLiteral("localColumn");
const QString kKeySheetTargetColumn = QStringLiteral("targetColumn");
const QString kKeySheetNoColumn = QStringLiteral("No column selected");
const QString kKeySheetRemove = QStringLiteral("Remove");

void fillKeyRulePopup(QComboBox* popup)
{
    popup->addItem(QStringLiteral("No Action"));
    popup->insertSeparator(1);
    popup->addItems({QStringLiteral("Cascade"), QStringLiteral("Restrict"), QStringLiteral("Set NULL"), QStringLiteral("Set Default")});
}

void selectKeyRule(QComboBox* popup, const QString& rule)
{
    popup->setCurrentIndex(0);
    if (rule.isEmpty())
        return;
    const int found = popup->findText(rule, Qt::MatchFixedString);
    if (found > 0)
        popup->setCurrentIndex(found);
}

QString keyRuleOf(const QComboBox* popup)
{
    return popup->currentIndex() <= 0 ? QString() : popup->currentText().toUpper();
}

QString keyTableTitle(const PostgresSchemaAndTable& table)
{
    return QStringLiteral("%1.%2").arg(table.schemaName, table.tableName);
}

} // namespace

PostgresEditForeignKeyWindowController::PostgresEditForeignKeyWindowController(std::shared_ptr<PostgresForeignKeyModel> key,
                                                                               const QStringList& tablePath, QWidget* parent)
    : QBWindowController(parent)
    , m_localEntry(std::move(key))
    , m_tablePath(tablePath)
{
    for (const auto& pair : m_localEntry->columnMapping())
        m_columnMapping.append(pair->copyWithZone());
    if (m_columnMapping.isEmpty())
        addColumns();
    setWindowTitle(tr("Edit Foreign Key"));
    m_foreignKeyNameTextField = new QLineEdit(this);
    m_targetTablePopupButton = new QComboBox(this);
    m_targetTablePopupButton->setMinimumContentsLength(24);
    connect(m_targetTablePopupButton, &QComboBox::activated, this, [this] { onTargetTableChanged(); });
    m_localTablePopupButton = new QComboBox(this);
    m_localTablePopupButton->setEnabled(false);
    m_onUpdatePopupButton = new QComboBox(this);
    m_onDeletePopupButton = new QComboBox(this);
    m_foreignKeyProgressIndicator = new QProgressBar(this);
    m_foreignKeyProgressIndicator->setRange(0, 0);
    m_foreignKeyProgressIndicator->setTextVisible(false);
    m_foreignKeyProgressIndicator->setFixedWidth(80);
    m_foreignKeyProgressIndicator->hide();
    m_foreignKeySegmentedControl =
        new MorrowSegmentedControl({QStringLiteral("+"), QStringLiteral("−")}, {tr("Add column pair"), tr("Remove column pair")}, this);
    connect(m_foreignKeySegmentedControl, &MorrowSegmentedControl::segmentClicked, this,
            &PostgresEditForeignKeyWindowController::onForeignKeySegmentedControl);

    auto* model = new MorrowDesignerGridModel({{kKeySheetLocalColumn, tr("Local column"), MorrowDesignerCellKind::PopUp, 220},
                                               {kKeySheetTargetColumn, tr("Target column"), MorrowDesignerCellKind::PopUp, 220}});
    model->setRowCountFunction([this] { return int(m_columnMapping.size()); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        if (role == Qt::ForegroundRole && objectValue(row, identifier).toString().isEmpty())
            return palette().color(QPalette::PlaceholderText);
        if (role == Qt::DisplayRole) {
            const QString value = objectValue(row, identifier).toString();
            return value.isEmpty() ? kKeySheetNoColumn : value;
        }
        return role == Qt::EditRole ? objectValue(row, identifier) : QVariant();
    });
    model->setCommitFunction([this](int row, const QString& identifier, const QVariant& value) { setObjectValue(row, identifier, value); });
    model->setEditableFunction([](int, const QString&) { return true; });
    model->setItemsFunction([this](int row, const QString& identifier) { return itemsForPairCell(row, identifier); });
    m_foreignKeyDataTableView = new MorrowDesignerTableView(model, this);
    m_foreignKeyDataTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(m_foreignKeyDataTableView, &MorrowDesignerTableView::selectionDidChange, this, [this] { updateUI(); });

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_foreignKeyNameTextField);
    form->addRow(tr("Table:"), m_localTablePopupButton);
    auto* target = new QHBoxLayout;
    target->addWidget(m_targetTablePopupButton, 1);
    target->addWidget(m_foreignKeyProgressIndicator);
    form->addRow(tr("References:"), target);
    form->addRow(tr("On update:"), m_onUpdatePopupButton);
    form->addRow(tr("On delete:"), m_onDeletePopupButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_foreignKeySegmentedControl);
    addCancelOKButtons(buttons, this, [this] { onCancel(); }, [this] { onAccept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_foreignKeyDataTableView, 1);
    layout->addLayout(buttons);
    resize(520, 420);
}

PostgresEditForeignKeyWindowController::~PostgresEditForeignKeyWindowController() = default;

void PostgresEditForeignKeyWindowController::windowDidLoad()
{
    m_targetTablePopupButton->clear();
    const QString target = m_localEntry->targetTablePath().join(u'.');
    if (!target.isEmpty()) {
        m_targetTablePopupButton->addItem(target);
        m_targetTablePopupButton->setCurrentIndex(0);
    }
    fillKeyRulePopup(m_onUpdatePopupButton);
    fillKeyRulePopup(m_onDeletePopupButton);
    m_foreignKeyNameTextField->setText(m_localEntry->keyName);
    m_localTablePopupButton->addItem(m_tablePath.join(u'.'));
    selectKeyRule(m_onUpdatePopupButton, m_localEntry->onUpdate);
    selectKeyRule(m_onDeletePopupButton, m_localEntry->onDelete);
    disableUI();
    QPointer<PostgresEditForeignKeyWindowController> self(this);
    QBDispatch::globalQueue()->async([self, dbc = m_dbc] {
        QBError error;
        const auto tables = loadDatabaseDetails(dbc, &error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, tables] {
            if (!self)
                return;
            self->m_possibleTables = tables;
            const QStringList targetPath = self->m_localEntry->targetTablePath();
            self->m_targetTablePopupButton->clear();
            int selected = -1;
            for (int i = 0; i < tables.size(); ++i) {
                self->m_targetTablePopupButton->addItem(keyTableTitle(tables.at(i)));
                // Matched by parts, so names holding a dot stay whole.
                if (selected < 0 && targetPath.size() == 2
                    && tables.at(i).schemaName.compare(targetPath.at(0), Qt::CaseInsensitive) == 0
                    && tables.at(i).tableName.compare(targetPath.at(1), Qt::CaseInsensitive) == 0)
                    selected = i;
            }
            if (selected < 0 && !tables.isEmpty())
                selected = 0;
            if (selected >= 0) {
                self->m_targetTablePopupButton->setCurrentIndex(selected);
                self->onTargetTableChanged();
            }
            self->m_foreignKeyDataTableView->gridModel()->reload();
            self->enableUI();
        });
    });
}

QList<PostgresSchemaAndTable> PostgresEditForeignKeyWindowController::loadDatabaseDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                                                          QBError* error)
{
    return dbc ? PostgresDataStrutures::loadSchemaAndTable(dbc, error) : QList<PostgresSchemaAndTable>();
}

std::optional<PostgresSchemaAndTable> PostgresEditForeignKeyWindowController::tableNamed(const QString& table,
                                                                                        const QString& schema) const
{
    for (const auto& entry : m_possibleTables)
        if (entry.tableName == table && entry.schemaName == schema)
            return entry;
    return std::nullopt;
}

std::optional<PostgresSchemaAndTable> PostgresEditForeignKeyWindowController::selectedTargetTable() const
{
    const int index = m_targetTablePopupButton->currentIndex();
    // The popup lists the tables in the list's order once it is loaded.
    if (index < 0 || index >= m_possibleTables.size() || m_targetTablePopupButton->count() != m_possibleTables.size())
        return std::nullopt;
    return m_possibleTables.at(index);
}

void PostgresEditForeignKeyWindowController::onTargetTableChanged()
{
    const auto table = selectedTargetTable();
    QStringList names;
    if (table)
        for (const auto& column : table->columns)
            names.append(column.columnName);
    for (const auto& pair : std::as_const(m_columnMapping))
        if (!names.contains(pair->targetColumn()))
            pair->setTargetColumn(QString());
    m_foreignKeyDataTableView->gridModel()->reload();
}

QStringList PostgresEditForeignKeyWindowController::columnNamesFor(const QString& identifier) const
{
    std::optional<PostgresSchemaAndTable> table;
    if (identifier == kKeySheetLocalColumn)
        table = tableNamed(m_tablePath.value(m_tablePath.size() - 1), m_tablePath.size() > 1 ? m_tablePath.first() : QString());
    else
        table = selectedTargetTable();
    QStringList names;
    if (table)
        for (const auto& column : table->columns)
            names.append(column.columnName);
    return names;
}

QStringList PostgresEditForeignKeyWindowController::itemsForPairCell(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_columnMapping.size())
        return {};
    QStringList items = columnNamesFor(identifier);
    const QString current = objectValue(row, identifier).toString();
    if (items.isEmpty() && !current.isEmpty())
        items.append(current);
    if (current.isEmpty())
        items.append(kKeySheetNoColumn);
    items.append(kKeySheetRemove);
    return items;
}

QVariant PostgresEditForeignKeyWindowController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_columnMapping.size())
        return QString();
    if (identifier.compare(kKeySheetLocalColumn, Qt::CaseInsensitive) == 0)
        return m_columnMapping.at(row)->localColumn();
    if (identifier.compare(kKeySheetTargetColumn, Qt::CaseInsensitive) == 0)
        return m_columnMapping.at(row)->targetColumn();
    QBLog(QStringLiteral("Want row for column id: %1").arg(identifier));
    return QString();
}

void PostgresEditForeignKeyWindowController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    QBLog(QStringLiteral("Want to set: %1 to %2").arg(identifier, value.toString()));
    const int chosen = value.toInt();
    if (chosen < 0 || row < 0 || row >= m_columnMapping.size())
        return;
    const QStringList items = itemsForPairCell(row, identifier);
    const QStringList names = columnNamesFor(identifier);
    const auto pair = m_columnMapping.at(row);
    if (chosen < names.size()) {
        if (identifier.compare(kKeySheetLocalColumn, Qt::CaseInsensitive) == 0)
            pair->setLocalColumn(names.at(chosen));
        else
            pair->setTargetColumn(names.at(chosen));
    } else if (items.value(chosen) == kKeySheetRemove) {
        // After the pop-up's own event has ended: the pair of this row goes.
        QPointer<PostgresEditForeignKeyWindowController> self(this);
        QTimer::singleShot(0, this, [self, pair] {
            if (!self)
                return;
            const int at = int(self->m_columnMapping.indexOf(pair));
            if (at >= 0)
                self->removeColumnsAtIndex(at);
        });
        return;
    }
    m_foreignKeyDataTableView->gridModel()->reload();
}

void PostgresEditForeignKeyWindowController::addColumns()
{
    m_columnMapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>());
    if (m_foreignKeyDataTableView)
        m_foreignKeyDataTableView->gridModel()->reload();
}

void PostgresEditForeignKeyWindowController::removeColumnsAtIndex(int index)
{
    if (index < 0 || index >= m_columnMapping.size())
        return;
    m_columnMapping.removeAt(index);
    m_foreignKeyDataTableView->gridModel()->reload();
    updateUI();
}

void PostgresEditForeignKeyWindowController::onForeignKeySegmentedControl(int segment)
{
    if (segment == 0) {
        addColumns();
    } else if (segment == 1) {
        const int row = m_foreignKeyDataTableView->selectedRow();
        if (row >= 0)
            m_columnMapping.removeAt(row);
        m_foreignKeyDataTableView->deselectAll();
    }
    m_foreignKeyDataTableView->gridModel()->reload();
    updateUI();
}

void PostgresEditForeignKeyWindowController::disableUI()
{
    m_loading = true;
    m_targetTablePopupButton->setEnabled(false);
    static_cast<QWidget*>(m_foreignKeySegmentedControl)->setEnabled(false);
    m_foreignKeyDataTableView->setEnabled(false);
    m_foreignKeyProgressIndicator->show();
}

void PostgresEditForeignKeyWindowController::enableUI()
{
    m_loading = false;
    m_targetTablePopupButton->setEnabled(true);
    static_cast<QWidget*>(m_foreignKeySegmentedControl)->setEnabled(true);
    m_foreignKeyDataTableView->setEnabled(true);
    m_foreignKeyProgressIndicator->hide();
    updateUI();
}

void PostgresEditForeignKeyWindowController::updateUI()
{
    m_foreignKeySegmentedControl->setEnabled(true, 0);
    m_foreignKeySegmentedControl->setEnabled(m_foreignKeyDataTableView->selectedRow() >= 0, 1);
}

void PostgresEditForeignKeyWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void PostgresEditForeignKeyWindowController::onAccept()
{
    if (m_columnMapping.isEmpty()) {
        showAlert(QStringLiteral("Foreign keys must have atleast one column."),
                  QStringLiteral("All foreign keys must have atleast one column."));
        return;
    }
    for (const auto& pair : std::as_const(m_columnMapping))
        if (pair->localColumn().isEmpty() || pair->targetColumn().isEmpty()) {
            showAlert(QStringLiteral("Not all columns specified."),
                      QStringLiteral("You must specify the local and target column names before creating a foreign key."));
            return;
        }
    if (m_foreignKeyNameTextField->text().isEmpty()) {
        showAlert(QStringLiteral("Foreign key name required"), QStringLiteral("A name is required to create a foreign key."));
        return;
    }
    const auto target = selectedTargetTable();
    if (!target) {
        showAlert(QStringLiteral("Target table required"), QStringLiteral("Choose the table the foreign key refers to."));
        return;
    }
    m_localEntry->keyName = m_foreignKeyNameTextField->text();
    m_localEntry->setTargetTablePath({target->schemaName, target->tableName});
    m_localEntry->setColumnMapping(m_columnMapping);
    m_localEntry->onUpdate = keyRuleOf(m_onUpdatePopupButton);
    m_localEntry->onDelete = keyRuleOf(m_onDeletePopupButton);
    endSheetWithReturnCode(QBModalResponseOK);
}

void PostgresEditForeignKeyWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_PostgresEditForeignKeyWindowController.cpp"
