#include "Designer/SnowflakeTableListForeignKeysViewController.h"

#include "Designer/SnowflakeTableDesignerDelegate.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterForeignKeysLogic.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableLogic.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeForeignKeyModel.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>

namespace {

const QString kSnowflakeKeyGridName = QStringLiteral("Name");
const QString kSnowflakeKeyGridTarget = QStringLiteral("TargetTable");
const QString kSnowflakeKeyGridLocalFields = QStringLiteral("LocalFields");
const QString kSnowflakeKeyGridTargetFields = QStringLiteral("TargetFields");
const QString kSnowflakeKeyGridOnUpdate = QStringLiteral("OnUpdate");
const QString kSnowflakeKeyGridOnDelete = QStringLiteral("OnDelete");

} // namespace

SnowflakeTableListForeignKeysViewController::SnowflakeTableListForeignKeysViewController(QWidget* parent)
    : MorrowDesignerListPage(parent)
{
}

SnowflakeTableListForeignKeysViewController::~SnowflakeTableListForeignKeysViewController() = default;

void SnowflakeTableListForeignKeysViewController::loadView()
{
    makeGrid({{kSnowflakeKeyGridName, tr("Name"), MorrowDesignerCellKind::Text, 200},
              {kSnowflakeKeyGridTarget, tr("Target table"), MorrowDesignerCellKind::Text, 180},
              {kSnowflakeKeyGridLocalFields, tr("Local fields"), MorrowDesignerCellKind::Text, 160},
              {kSnowflakeKeyGridTargetFields, tr("Target fields"), MorrowDesignerCellKind::Text, 160},
              {kSnowflakeKeyGridOnUpdate, tr("On update"), MorrowDesignerCellKind::Text, 100},
              {kSnowflakeKeyGridOnDelete, tr("On delete"), MorrowDesignerCellKind::Text, 100}},
             [this] { return int(m_foreignKeys.size()); },
             [this](int row, const QString& identifier, int role) {
                 return role == Qt::DisplayRole ? objectValue(row, identifier) : QVariant();
             },
             tr("foreign key"), tr("No foreign keys"));
    m_grid->setObjectName(QStringLiteral("foreignKeyTableView"));
}

void SnowflakeTableListForeignKeysViewController::setFocus()
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_fkLogic = std::make_shared<SnowflakeAlterForeignKeysLogic>(m_tablePath, m_dbc);
    initialize();
}

void SnowflakeTableListForeignKeysViewController::initialize()
{
    beginLoading();
    QPointer<SnowflakeTableListForeignKeysViewController> self(this);
    QBDispatch::globalQueue()->async([self, logic = m_fkLogic] {
        // A failed load shows what came back.
        const auto keys = logic ? logic->loadForeignKeys() : SnowflakeForeignKeyList();
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, keys] {
            if (!self)
                return;
            self->m_foreignKeys = keys;
            self->finishLoading();
        });
    });
}

QVariant SnowflakeTableListForeignKeysViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_foreignKeys.size())
        return QVariant();
    const auto& base = m_foreignKeys.at(row);
    const auto key = base->modifiedKey ? base->modifiedKey : base;
    const auto is = [&](const QString& name) { return identifier.compare(name, Qt::CaseInsensitive) == 0; };
    const auto columns = [&](bool local) {
        QStringList names;
        for (const auto& pair : key->columnMapping())
            names.append(local ? pair->localColumn() : pair->targetColumn());
        return names.join(QStringLiteral(", "));
    };
    if (is(kSnowflakeKeyGridName))
        return key->keyName;
    if (is(kSnowflakeKeyGridTarget))
        return key->targetTablePath().join(u'.');
    if (is(kSnowflakeKeyGridLocalFields))
        return columns(true);
    if (is(kSnowflakeKeyGridTargetFields))
        return columns(false);
    if (is(kSnowflakeKeyGridOnUpdate))
        return key->onUpdate;
    if (is(kSnowflakeKeyGridOnDelete))
        return key->onDelete;
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

void SnowflakeTableListForeignKeysViewController::recordAction(const std::shared_ptr<SnowflakeForeignKeyModel>& key, bool drop)
{
    if (!m_designerDelegate)
        return;
    if (drop)
        m_designerDelegate->addAction(std::make_shared<SnowflakeAlterTableDropForeignKeyAction>(m_tablePath, key, m_dbc));
    else
        m_designerDelegate->addAction(std::make_shared<SnowflakeAlterTableAlterForeignKeyAction>(m_tablePath, key, m_dbc));
}

void SnowflakeTableListForeignKeysViewController::openSheet(const std::shared_ptr<SnowflakeForeignKeyModel>& edited,
                                                            std::function<void()> accepted)
{
    auto* sheet = new SnowflakeEditForeignKeyWindowController(edited, m_tablePath);
    sheet->setDbc(m_dbc);
    sheet->windowDidLoad();
    m_editForeignKeyWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void SnowflakeTableListForeignKeysViewController::onAddForeignKey()
{
    auto key = std::make_shared<SnowflakeForeignKeyModel>();
    key->isNewKey = true;
    openSheet(key, [this, key] {
        m_foreignKeys.append(key);
        m_grid->gridModel()->reload();
        m_grid->selectRow(int(m_foreignKeys.size()) - 1);
        m_grid->setFocus();
        recordAction(key, false);
        updateListState();
    });
}

void SnowflakeTableListForeignKeysViewController::foreignKeyTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    const auto base = m_foreignKeys.at(row);
    if (!base->isNewKey && !base->modifiedKey)
        base->modifiedKey = std::static_pointer_cast<SnowflakeForeignKeyModel>(base->copyWithZone());
    openSheet(base->isNewKey ? base : base->modifiedKey, [this, base] {
        recordAction(base, false);
        m_grid->gridModel()->reload();
    });
}

void SnowflakeTableListForeignKeysViewController::handleDropForeignKey(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    recordAction(m_foreignKeys.at(row), true);
    m_foreignKeys.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

#include "moc_SnowflakeTableListForeignKeysViewController.cpp"
