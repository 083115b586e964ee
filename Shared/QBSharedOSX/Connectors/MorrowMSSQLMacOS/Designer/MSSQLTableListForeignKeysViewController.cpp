/*
 * Lists the table's foreign keys from m_foreignKeys, which a worker fills. The first call of
 * setFocus starts that load, and initialize can be called again to replace the list. Adding and
 * editing pass a callback to openSheet that records the action and refreshes the grid; dropping a
 * key records its action at once.
 */
#include "Designer/MSSQLTableListForeignKeysViewController.h"

#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAlterForeignKeyAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableDropForeignKeyAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerLoaders.h>
#include <MorrowMSSQLCore/Designer/MSSQLForeignKeyModel.h>
#include <QBCore/Platform/QBError.h>

MSSQLTableListForeignKeysViewController::MSSQLTableListForeignKeysViewController(QWidget* parent)
    : MSSQLDesignerListPage(parent)
{
}

MSSQLTableListForeignKeysViewController::~MSSQLTableListForeignKeysViewController() = default;

void MSSQLTableListForeignKeysViewController::loadView()
{
    makeForeignKeyGrid([this] { return int(m_foreignKeys.size()); },
                       [this](int row, const QString& identifier) { return objectValue(row, identifier); });
}

void MSSQLTableListForeignKeysViewController::setFocus()
{
    if (m_initialized)
        return;
    // Only setFocus sets this flag. A direct call of initialize leaves it alone, so the first
    // showing still loads the list after one.
    m_initialized = true;
    initialize();
}

void MSSQLTableListForeignKeysViewController::initialize()
{
    // Matched by finishLoading in the result callback, so the two have to stay paired.
    beginLoading();
    using Keys = decltype(m_foreignKeys);
    loadOnWorker<Keys>(
        [tablePath = m_tablePath, dbc = m_dbc, isNew = isNewTable()] {
            QBError error;
            // A table not yet created has no keys on the server, so the loader is not called.
            return isNew ? Keys() : MSSQLDesignerLoaders::loadForeignKeys(tablePath, dbc, &error);
        },
        [this](const Keys& keys) {
            m_foreignKeys = keys;
            finishLoading();
        });
}

QVariant MSSQLTableListForeignKeysViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_foreignKeys.size())
        return QVariant();
    const auto& base = m_foreignKeys.at(row);
    // Edits live in the modified copy; a key never edited has none and shows its loaded values.
    const auto key = base->modifiedKey() ? base->modifiedKey() : base;
    return foreignKeyGridText(*key, key->keyName, key->onUpdate, key->onDelete, identifier);
}

void MSSQLTableListForeignKeysViewController::openSheet(const std::shared_ptr<MSSQLForeignKeyModel>& edited,
                                                        std::function<void()> accepted)
{
    auto* sheet = new MSSQLEditForeignKeyWindowController(edited, m_tablePath);
    sheet->setDbc(m_dbc);
    giveDesignColumns(sheet);
    // The sheet needs its connection and the design's columns before this call.
    sheet->windowDidLoad();
    m_editForeignKeyWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void MSSQLTableListForeignKeysViewController::onAddForeignKey()
{
    auto key = std::make_shared<MSSQLForeignKeyModel>();
    key->isNewKey = true;
    // Being its own modified key, a new key is edited in place later on.
    key->setModifiedKey(key);
    openSheet(key, [this, key] {
        m_foreignKeys.append(key);
        showAppendedRow(int(m_foreignKeys.size()) - 1);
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
    // The sheet edits the copy, but the action gets base, through which it can reach both the
    // loaded and the modified key.
    openSheet(base->modifiedKey(), [this, base] {
        recordAction(std::make_shared<MSSQLAlterTableAlterForeignKeyAction>(m_tablePath, base));
        m_grid->gridModel()->reload();
    });
}

void MSSQLTableListForeignKeysViewController::handleDropForeignKey(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    // The action takes the key before it leaves the list. With keys A, B and C, dropping row 1
    // records B; after the removal row 1 would be C.
    recordAction(std::make_shared<MSSQLAlterTableDropForeignKeyAction>(m_tablePath, m_foreignKeys.at(row)));
    m_foreignKeys.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

#include "moc_MSSQLTableListForeignKeysViewController.cpp"
