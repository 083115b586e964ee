#include "Designer/SnowflakeEditForeignKeyWindowController.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeForeignKeyModel.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>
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
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSnowflakeKeySheetLocal = QStringLiteral("localColumn");
const QString kSnowflakeKeySheetTarget = QStringLiteral("targetColumn");

void sortSnowflakeNamesWithoutCase(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

QString snowflakeKeyRuleOf(const QComboBox* popup)
{
    return popup->currentIndex() <= 0 ? QString() : popup->currentText();
}

} // namespace

SnowflakeEditForeignKeyWindowController::SnowflakeEditForeignKeyWindowController(std::shared_ptr<SnowflakeForeignKeyModel> key,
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
    m_localTablePopupButton = new QComboBox(this);
    m_localTablePopupButton->setEnabled(false);
    m_targetTablePopupButton = new QComboBox(this);
    m_targetTablePopupButton->setMinimumContentsLength(24);
    connect(m_targetTablePopupButton, &QComboBox::activated, this, [this] { targetTableChanged(); });
    m_onUpdatePopupButton = new QComboBox(this);
    m_onDeletePopupButton = new QComboBox(this);
    for (QComboBox* rules : {m_onUpdatePopupButton, m_onDeletePopupButton})
        rules->addItems(ruleTitles());
    m_foreignKeyProgressIndicator = new QProgressBar(this);
    m_foreignKeyProgressIndicator->setRange(0, 0);
    m_foreignKeyProgressIndicator->setTextVisible(false);
    m_foreignKeyProgressIndicator->setFixedWidth(80);
    m_foreignKeyProgressIndicator->hide();
    m_foreignKeySegmentedControl =
        new MorrowSegmentedControl({QStringLiteral("+"), QStringLiteral("−")}, {tr("Add column pair"), tr("Remove column pair")}, this);
    m_foreignKeySegmentedControl->setEnabled(false, 1);
    connect(m_foreignKeySegmentedControl, &MorrowSegmentedControl::segmentClicked, this, [this](int segment) {
        if (segment == 0)
            addColumns();
        else if (segment == 1)
            removeColumnsAtIndex(m_foreignKeyDataTableView->selectedRow());
    });

    auto* model = new MorrowDesignerGridModel({{kSnowflakeKeySheetLocal, tr("Local column"), MorrowDesignerCellKind::PopUp, 220},
                                               {kSnowflakeKeySheetTarget, tr("Target column"), MorrowDesignerCellKind::PopUp, 220}});
    model->setRowCountFunction([this] { return int(m_columnMapping.size()); });
    model->setValueFunction([this](int row, const QString& identifier, int role) -> QVariant {
        return role == Qt::DisplayRole || role == Qt::EditRole ? objectValue(row, identifier) : QVariant();
    });
    model->setCommitFunction([this](int row, const QString& identifier, const QVariant& value) { setObjectValue(row, identifier, value); });
    model->setEditableFunction([](int, const QString&) { return true; });
    model->setItemsFunction([this](int, const QString& identifier) {
        return identifier == kSnowflakeKeySheetLocal ? m_possibleColumnsInLocalTable : m_possibleColumnsInTargetTable;
    });
    m_foreignKeyDataTableView = new MorrowDesignerTableView(model, this);
    m_foreignKeyDataTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_foreignKeyDataTableView->horizontalHeader()->setStretchLastSection(true);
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

SnowflakeEditForeignKeyWindowController::~SnowflakeEditForeignKeyWindowController() = default;

void SnowflakeEditForeignKeyWindowController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

const QStringList& SnowflakeEditForeignKeyWindowController::ruleTitles()
{
    // As Snowflake spells them; NO ACTION is its default and item 0.
    static const QStringList titles{QStringLiteral("NO ACTION"), QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                                    QStringLiteral("SET DEFAULT"), QStringLiteral("RESTRICT")};
    return titles;
}

void SnowflakeEditForeignKeyWindowController::windowDidLoad()
{
    m_foreignKeyNameTextField->setText(m_localEntry->keyName);
    // Each item keeps its path, so a name holding a dot stays whole.
    m_localTablePopupButton->clear();
    m_localTablePopupButton->addItem(m_tablePath.join(u'.'), m_tablePath);
    m_targetTablePopupButton->clear();
    m_targetTablePopupButton->addItem(m_tablePath.join(u'.'), m_tablePath);
    m_onUpdatePopupButton->setCurrentIndex(0);
    m_onDeletePopupButton->setCurrentIndex(0);
    for (int i = 0; i < m_onUpdatePopupButton->count(); ++i) {
        const QString title = m_onUpdatePopupButton->itemText(i);
        if (title.isEmpty())
            continue;
        if (m_localEntry->onUpdate.compare(title, Qt::CaseInsensitive) == 0)
            m_onUpdatePopupButton->setCurrentIndex(i);
        if (m_localEntry->onDelete.compare(title, Qt::CaseInsensitive) == 0)
            m_onDeletePopupButton->setCurrentIndex(i);
    }
    disableUI();
    ++m_loads;
    QPointer<SnowflakeEditForeignKeyWindowController> self(this);
    QBDispatch::globalQueue()->async([self, dbc = m_dbc] {
        QBError error;
        const QList<QStringList> tables = loadTargetTables(dbc, &error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, tables, error] {
            if (!self)
                return;
            if (error.isNull())
                for (const QStringList& table : tables)
                    self->m_targetTablePopupButton->addItem(table.join(u'.'), table);
            const QString wanted = self->m_localEntry->targetTablePath().join(u'.');
            int chosen = 0;
            if (!wanted.isEmpty())
                for (int i = 0; i < self->m_targetTablePopupButton->count(); ++i)
                    if (self->m_targetTablePopupButton->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
                        chosen = i;
                        break;
                    }
            self->m_targetTablePopupButton->setCurrentIndex(chosen);
            self->loadColumns(true, [self] {
                if (self)
                    self->loadColumns(false, {});
            });
            --self->m_loads;
        });
    });
}

QList<QStringList> SnowflakeEditForeignKeyWindowController::loadTargetTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QList<QStringList> tables;
    if (!dbc)
        return tables;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            tables.clear();
            // The tree's list read as the tree reads it: schema, then name.
            const std::optional<QString> sql = SnowflakeScript::namedQuery(
                dbc, QStringLiteral("DatabaseTree_ListTables"), {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(QString())}},
                blockError);
            if (!sql)
                return;
            const auto rows = SnowflakeScript::run(*client, *sql, blockError);
            while (rows && rows->next(blockError))
                tables.append({rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())});
        },
        QStringLiteral("SnowflakeEditForeignKeyWindowController:loadTargetTables:"), dbc, error);
    std::sort(tables.begin(), tables.end(),
              [](const QStringList& a, const QStringList& b) { return a.join(u'.').compare(b.join(u'.'), Qt::CaseInsensitive) < 0; });
    return tables;
}

QStringList SnowflakeEditForeignKeyWindowController::loadColumnsForTable(const QStringList& tablePath,
                                                                         const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QStringList names;
    if (!dbc || tablePath.isEmpty())
        return names;
    const QString sql = QStringLiteral("SELECT * from information_schema.columns where TABLE_NAME = '%1' AND TABLE_SCHEMA = '%2' "
                                       "order by ordinal_position")
                            .arg(SnowflakeScript::quoteDoubled(tablePath.last()), SnowflakeScript::quoteDoubled(tablePath.first()));
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            names.clear();
            const auto rows = SnowflakeScript::run(*client, sql, blockError);
            while (rows && rows->next(blockError))
                names.append(rows->stringForColumnIndex(3).value_or(QString()));
        },
        QStringLiteral("SnowflakeEditForeignKeyWindowController:loadColumnsForTable:"), dbc, error);
    sortSnowflakeNamesWithoutCase(names);
    return names;
}

QStringList SnowflakeEditForeignKeyWindowController::selectedTargetTablePath() const
{
    return m_targetTablePopupButton->currentData().toStringList();
}

void SnowflakeEditForeignKeyWindowController::loadColumns(bool local, std::function<void()> done)
{
    disableUI();
    ++m_loads;
    const QStringList path = local ? m_tablePath : selectedTargetTablePath();
    QPointer<SnowflakeEditForeignKeyWindowController> self(this);
    QBDispatch::globalQueue()->async([self, path, local, done, dbc = m_dbc] {
        QBError error;
        const QStringList names = loadColumnsForTable(path, dbc, &error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, names, local, done] {
            if (!self)
                return;
            (local ? self->m_possibleColumnsInLocalTable : self->m_possibleColumnsInTargetTable) = names;
            --self->m_loads;
            if (self->m_loads == 0)
                self->enableUI();
            self->m_foreignKeyDataTableView->gridModel()->reload();
            if (done)
                done();
        });
    });
}

void SnowflakeEditForeignKeyWindowController::targetTableChanged()
{
    // Other columns: the pairs keep their number and lose their choices.
    for (auto& pair : m_columnMapping)
        pair = std::make_shared<MorrowForeignKeyColumnMapModel>();
    m_possibleColumnsInTargetTable.clear();
    loadColumns(false, {});
}

void SnowflakeEditForeignKeyWindowController::disableUI()
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_targetTablePopupButton, m_onUpdatePopupButton, m_onDeletePopupButton,
                                                           m_foreignKeySegmentedControl, m_foreignKeyDataTableView,
                                                           m_foreignKeyNameTextField})
        control->setEnabled(false);
    m_foreignKeyProgressIndicator->show();
}

void SnowflakeEditForeignKeyWindowController::enableUI()
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_targetTablePopupButton, m_onUpdatePopupButton, m_onDeletePopupButton,
                                                           m_foreignKeySegmentedControl, m_foreignKeyDataTableView,
                                                           m_foreignKeyNameTextField})
        control->setEnabled(true);
    m_foreignKeyProgressIndicator->hide();
    updateUI();
}

void SnowflakeEditForeignKeyWindowController::updateUI()
{
    if (!m_foreignKeySegmentedControl)
        return;
    m_foreignKeySegmentedControl->setEnabled(true, 0);
    m_foreignKeySegmentedControl->setEnabled(m_foreignKeyDataTableView->selectedRow() >= 0, 1);
}

void SnowflakeEditForeignKeyWindowController::addColumns()
{
    m_columnMapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>());
    if (m_foreignKeyDataTableView)
        m_foreignKeyDataTableView->gridModel()->reload();
    updateUI();
}

void SnowflakeEditForeignKeyWindowController::removeColumnsAtIndex(int index)
{
    if (index < 0 || index >= m_columnMapping.size())
        return;
    m_columnMapping.removeAt(index);
    m_foreignKeyDataTableView->deselectAll();
    m_foreignKeyDataTableView->gridModel()->reload();
    updateUI();
}

QVariant SnowflakeEditForeignKeyWindowController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_columnMapping.size())
        return QString();
    if (identifier == kSnowflakeKeySheetLocal)
        return m_columnMapping.at(row)->localColumn();
    if (identifier == kSnowflakeKeySheetTarget)
        return m_columnMapping.at(row)->targetColumn();
    QBLog(QStringLiteral("Want row for column id: %1").arg(identifier));
    return QString();
}

void SnowflakeEditForeignKeyWindowController::setObjectValue(int row, const QString& identifier, const QVariant& value)
{
    if (row < 0 || row >= m_columnMapping.size())
        return;
    const int index = value.toInt();
    const QStringList& names = identifier == kSnowflakeKeySheetLocal ? m_possibleColumnsInLocalTable : m_possibleColumnsInTargetTable;
    if (index < 0 || index >= names.size())
        return;
    if (identifier == kSnowflakeKeySheetLocal)
        m_columnMapping.at(row)->setLocalColumn(names.at(index));
    else if (identifier == kSnowflakeKeySheetTarget)
        m_columnMapping.at(row)->setTargetColumn(names.at(index));
    m_foreignKeyDataTableView->gridModel()->reload();
}

void SnowflakeEditForeignKeyWindowController::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(this, message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

void SnowflakeEditForeignKeyWindowController::onAccept()
{
    if (m_columnMapping.isEmpty()) {
        showAlert(QStringLiteral("Foreign keys must have atleast one column."),
                  QStringLiteral("All foreign keys must have atleast one column."));
        return;
    }
    const bool incomplete = std::any_of(m_columnMapping.cbegin(), m_columnMapping.cend(), [](const auto& pair) {
        return pair->localColumn().isEmpty() || pair->targetColumn().isEmpty();
    });
    if (incomplete) {
        showAlert(QStringLiteral("Not all columns specified."),
                  QStringLiteral("You must specify the local and target column names before creating a foreign key."));
        return;
    }
    if (m_foreignKeyNameTextField->text().isEmpty()) {
        showAlert(QStringLiteral("Foreign key name required"), QStringLiteral("A name is required to create a foreign key."));
        return;
    }
    m_localEntry->keyName = m_foreignKeyNameTextField->text();
    m_localEntry->setTargetTablePath(selectedTargetTablePath());
    m_localEntry->setColumnMapping(m_columnMapping);
    m_localEntry->onUpdate = snowflakeKeyRuleOf(m_onUpdatePopupButton);
    m_localEntry->onDelete = snowflakeKeyRuleOf(m_onDeletePopupButton);
    disableUI();
    endSheetWithReturnCode(QBModalResponseOK);
}

void SnowflakeEditForeignKeyWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_SnowflakeEditForeignKeyWindowController.cpp"
