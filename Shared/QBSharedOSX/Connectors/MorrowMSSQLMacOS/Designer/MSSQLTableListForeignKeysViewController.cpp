#include "Designer/MSSQLTableListForeignKeysViewController.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableActions.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerLoaders.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerModels.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

namespace {

const QString kMSSQLKeyGridName = QStringLiteral("Name");
const QString kMSSQLKeyGridTarget = QStringLiteral("TargetTable");
const QString kMSSQLKeyGridLocalFields = QStringLiteral("LocalFields");
const QString kMSSQLKeyGridTargetFields = QStringLiteral("TargetFields");
const QString kMSSQLKeyGridOnUpdate = QStringLiteral("OnUpdate");
const QString kMSSQLKeyGridOnDelete = QStringLiteral("OnDelete");

} // namespace

MSSQLTableListForeignKeysViewController::MSSQLTableListForeignKeysViewController(QWidget* parent)
    : MSSQLDesignerListPage(parent)
{
}

MSSQLTableListForeignKeysViewController::~MSSQLTableListForeignKeysViewController() = default;

void MSSQLTableListForeignKeysViewController::loadView()
{
    makeGrid({{kMSSQLKeyGridName, tr("Name"), MorrowDesignerCellKind::Text, 200},
              {kMSSQLKeyGridTarget, tr("Target table"), MorrowDesignerCellKind::Text, 180},
              {kMSSQLKeyGridLocalFields, tr("Local fields"), MorrowDesignerCellKind::Text, 160},
              {kMSSQLKeyGridTargetFields, tr("Target fields"), MorrowDesignerCellKind::Text, 160},
              {kMSSQLKeyGridOnUpdate, tr("On update"), MorrowDesignerCellKind::Text, 100},
              {kMSSQLKeyGridOnDelete, tr("On delete"), MorrowDesignerCellKind::Text, 100}},
             [this] { return int(m_foreignKeys.size()); },
             [this](int row, const QString& identifier, int role) {
                 return role == Qt::DisplayRole ? objectValue(row, identifier) : QVariant();
             },
             tr("foreign key"), tr("No foreign keys"));
    m_grid->setObjectName(QStringLiteral("foreignKeyTableView"));
}

void MSSQLTableListForeignKeysViewController::setFocus()
{
    if (m_initialized)
        return;
    m_initialized = true;
    initialize();
}

void MSSQLTableListForeignKeysViewController::initialize()
{
    beginLoading();
    QPointer<MSSQLTableListForeignKeysViewController> self(this);
    QBDispatch::globalQueue()->async([self, tablePath = m_tablePath, dbc = m_dbc, isNew = isNewTable()] {
        QBError error;
        const auto keys = isNew ? QList<std::shared_ptr<MSSQLForeignKeyModel>>()
                                : MSSQLDesignerLoaders::loadForeignKeys(tablePath, dbc, &error);
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, keys] {
            if (!self)
                return;
            self->m_foreignKeys = keys;
            self->finishLoading();
        });
    });
}

QVariant MSSQLTableListForeignKeysViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_foreignKeys.size())
        return QVariant();
    const auto& base = m_foreignKeys.at(row);
    const auto key = base->modifiedKey() ? base->modifiedKey() : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    const auto columns = [&](bool local) {
        QStringList names;
        for (const auto& pair : key->columnMapping())
            names.append(local ? pair->localColumn() : pair->targetColumn());
        return names.join(QStringLiteral(", "));
    };
    if (is(kMSSQLKeyGridName))
        return key->keyName;
    if (is(kMSSQLKeyGridTarget))
        return key->targetTablePath().join(u'.');
    if (is(kMSSQLKeyGridLocalFields))
        return columns(true);
    if (is(kMSSQLKeyGridTargetFields))
        return columns(false);
    if (is(kMSSQLKeyGridOnUpdate))
        return key->onUpdate;
    if (is(kMSSQLKeyGridOnDelete))
        return key->onDelete;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

void MSSQLTableListForeignKeysViewController::openSheet(const std::shared_ptr<MSSQLForeignKeyModel>& edited,
                                                        std::function<void()> accepted)
{
    auto* sheet = new MSSQLEditForeignKeyWindowController(edited, m_tablePath);
    sheet->setDbc(m_dbc);
    // The server knows no columns of a table it does not have yet.
    if (isNewTable() && m_columnNames)
        sheet->setLocalColumnNames(m_columnNames());
    sheet->windowDidLoad();
    m_editForeignKeyWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void MSSQLTableListForeignKeysViewController::onAddForeignKey()
{
    auto key = std::make_shared<MSSQLForeignKeyModel>();
    key->isNewKey = true;
    key->setModifiedKey(key);
    openSheet(key, [this, key] {
        m_foreignKeys.append(key);
        m_grid->gridModel()->reload();
        m_grid->selectRow(int(m_foreignKeys.size()) - 1);
        m_grid->setFocus();
        recordAction(std::make_shared<MSSQLAlterTableAlterForeignKeyAction>(m_tablePath, key));
    });
}

void MSSQLTableListForeignKeysViewController::foreignKeyTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    const auto base = m_foreignKeys.at(row);
    if (!base->modifiedKey())
        base->setModifiedKey(base->copy());
    openSheet(base->modifiedKey(), [this, base] {
        recordAction(std::make_shared<MSSQLAlterTableAlterForeignKeyAction>(m_tablePath, base));
        m_grid->gridModel()->reload();
    });
}

void MSSQLTableListForeignKeysViewController::handleDropForeignKey(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    recordAction(std::make_shared<MSSQLAlterTableDropForeignKeyAction>(m_tablePath, m_foreignKeys.at(row)));
    m_foreignKeys.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

#include "moc_MSSQLTableListForeignKeysViewController.cpp"
