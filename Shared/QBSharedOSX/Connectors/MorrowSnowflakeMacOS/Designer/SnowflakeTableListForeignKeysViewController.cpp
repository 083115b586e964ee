/*
 * Shows a table's foreign keys and records accepted additions, edits and drops as actions for the
 * designer's delegate. The first setFocus builds the loading logic and starts the load on a
 * worker, so the table path and the connection have to be set before it. The result lands in
 * m_foreignKeys, which the grid reads by row. Edits of a loaded key go to a copy in modifiedKey,
 * so the action can reach both the old and the new values.
 */
#include "Designer/SnowflakeTableListForeignKeysViewController.h"

#include "Designer/SnowflakeTableDesignerDelegate.h"

#include <MorrowSnowflakeCore/Designer/SnowflakeAlterForeignKeysLogic.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableAlterForeignKeyAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableDropForeignKeyAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeForeignKeyModel.h>

SnowflakeTableListForeignKeysViewController::SnowflakeTableListForeignKeysViewController(QWidget* parent)
    : MorrowDesignerListPage(parent)
{
}

SnowflakeTableListForeignKeysViewController::~SnowflakeTableListForeignKeysViewController() = default;

void SnowflakeTableListForeignKeysViewController::loadView()
{
    makeForeignKeyGrid([this] { return int(m_foreignKeys.size()); },
                       [this](int row, const QString& identifier) { return objectValue(row, identifier); });
}

void SnowflakeTableListForeignKeysViewController::setFocus()
{
    if (m_initialized)
        return;
    // Set before the load starts, so a second focus while the worker still runs does not begin
    // another one.
    m_initialized = true;
    m_fkLogic = std::make_shared<SnowflakeAlterForeignKeysLogic>(m_tablePath, m_dbc);
    initialize();
}

void SnowflakeTableListForeignKeysViewController::initialize()
{
    beginLoading();
    // The worker's lambda shares ownership of the logic, which therefore lives until the load ends
    // even if the page goes first.
    loadOnWorker<SnowflakeForeignKeyList>(
        [logic = m_fkLogic] {
            // A failed load shows what came back.
            return logic ? logic->loadForeignKeys() : SnowflakeForeignKeyList();
        },
        [this](const SnowflakeForeignKeyList& keys) {
            // Keys added on this page and pending modifiedKey copies leave the list with the old
            // entries.
            m_foreignKeys = keys;
            finishLoading();
        });
}

QVariant SnowflakeTableListForeignKeysViewController::objectValue(int row, const QString& identifier) const
{
    if (row < 0 || row >= m_foreignKeys.size())
        return QVariant();
    const auto& base = m_foreignKeys.at(row);
    // Shows the edited copy if there is one, otherwise the key as loaded or added.
    const auto key = base->modifiedKey ? base->modifiedKey : base;
    return foreignKeyGridText(*key, key->keyName, key->onUpdate, key->onDelete, identifier);
}

// The action gets the base key and finds an edit's new values in its modifiedKey. Without a
// delegate nothing is recorded.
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
    giveDesignColumns(sheet);
    // The connection and the design's columns are given first, so that they are in place when the
    // sheet loads.
    sheet->windowDidLoad();
    m_editForeignKeyWindowController = sheet;
    beginSheet(sheet, std::move(accepted));
}

void SnowflakeTableListForeignKeysViewController::onAddForeignKey()
{
    auto key = std::make_shared<SnowflakeForeignKeyModel>();
    // A key marked new is edited directly later on, without a modifiedKey copy.
    key->isNewKey = true;
    openSheet(key, [this, key] {
        m_foreignKeys.append(key);
        // The row counts from zero: after a third key is appended, row 2 is shown.
        showAppendedRow(int(m_foreignKeys.size()) - 1);
        recordAction(key, false);
        updateListState();
    });
}

void SnowflakeTableListForeignKeysViewController::foreignKeyTableViewDoubleClicked(int row)
{
    if (row < 0 || row >= m_foreignKeys.size())
        return;
    const auto base = m_foreignKeys.at(row);
    // The copy is made at the first edit and reused by later ones. static_pointer_cast checks
    // nothing at run time, so copyWithZone has to return a SnowflakeForeignKeyModel.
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
    // The drop is recorded first, because after removeAt the same row number would mean the next
    // key.
    recordAction(m_foreignKeys.at(row), true);
    m_foreignKeys.removeAt(row);
    m_grid->gridModel()->reload();
    updateListState();
}

#include "moc_SnowflakeTableListForeignKeysViewController.cpp"
