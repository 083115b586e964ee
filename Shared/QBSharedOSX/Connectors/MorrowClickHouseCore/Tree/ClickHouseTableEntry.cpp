#include "Tree/ClickHouseTableEntry.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include "Tree/ClickHouseColumnEntry.h"
#include "Tree/ClickHouseDatabaseTreeSupport.h"
#include "Tree/ClickHouseRenameTableWindowController.h"
#include "Tree/ClickHouseTableEntry.h"
#include <MorrowClickHouseCore/Tree/ClickHouseColumnEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>

std::optional<QStringList> ClickHouseTableEntry::fullTablePath() const
{
    const QString database = dbc() ? dbc()->database() : QString();
    if (database.isEmpty())
        return tablePath();
    return QStringList{database, tableName()};
}

QIcon ClickHouseTableEntry::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

std::shared_ptr<MorrowPreviewQueryModel> ClickHouseTableEntry::renamePreviewModel(const QString& newName)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    const QString name = tableName();
    const QString sql = QStringLiteral("RENAME TABLE %1 TO %2").arg(escaper->escapeObject(name), escaper->escapeObject(newName));
    return std::make_shared<MorrowPreviewQueryModel>(
        QStringLiteral("Rename table '%1' to '%2'?").arg(name, newName), QStringLiteral("This will rename the table."),
        QStringLiteral("Rename"), QStringLiteral("Renaming table '%1'").arg(name), QStringLiteral("Rename table"),
        std::make_shared<MorrowStaticQueryLoader>(sql), dbc());
}

std::shared_ptr<MorrowPreviewQueryModel> ClickHouseTableEntry::dropPreviewModel()
{
    const QString name = tableName();
    const QString sql = QStringLiteral("DROP TABLE %1").arg(dbc()->escaper()->escapeObject(name));
    return std::make_shared<MorrowPreviewQueryModel>(
        QStringLiteral("Do you really want to drop the table '%1'?").arg(name),
        QStringLiteral("Once a table has been removed, it cannot be recovered."), QStringLiteral("Drop"),
        QStringLiteral("Dropping table '%1'").arg(name), QStringLiteral("Drop table"), std::make_shared<MorrowStaticQueryLoader>(sql),
        dbc());
}

void ClickHouseTableEntry::onRenameTable()
{
    auto* helper = qobject_cast<QBDatabaseTreeContextHelper*>(contextHelper());
    QWidget* window = helper ? helper->targetWindow() : nullptr;
    if (!window || !dbc())
        return;
    auto* sheet = new ClickHouseRenameTableWindowController(tableName());
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const QPointer<QBDatabaseTreeContextHelper> weakHelper(helper);
    const QPointer<ClickHouseRenameTableWindowController> weakSheet(sheet);
    sheet->beginSheetModalForWindow(window, [weakSelf, weakHelper, weakSheet](int code) {
        const QString newName = weakSheet ? weakSheet->userEnteredTableName() : QString();
        if (weakSheet)
            weakSheet->deleteLater();
        const auto self = std::static_pointer_cast<ClickHouseTableEntry>(weakSelf.lock());
        if (code != QBModalResponseOK || !self || !weakHelper || newName.isEmpty())
            return;
        weakHelper->onPreviewQuery(QVariant::fromValue(self->renamePreviewModel(newName)));
    });
}

QMenu* ClickHouseTableEntry::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    const QString name = tableName();
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    auto select = std::make_shared<MorrowStaticQueryLoader>(
        QStringLiteral("SELECT * FROM %1 LIMIT 1000").arg(dbc() ? dbc()->escaper()->escapeObject(name) : name));
    select->setQueryTitle(QStringLiteral("SELECT %1").arg(name));
    select->setRowLimit(1000);
    made->addAction(makeMenuItem(QStringLiteral("Select top 1,000 rows"),
                                 &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                 QVariant::fromValue(std::shared_ptr<QBQueryLoader>(select)), made));
    made->addAction(makeMenuItem(QStringLiteral("Copy table name"),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    if (!readOnly && dbc()) {
        made->addSeparator();
        // The sheet is the node's own: the context helper only lends its window.
        QAction* rename = made->addAction(QStringLiteral("Rename table..."));
        const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
        QObject::connect(rename, &QAction::triggered, rename, [weakSelf] {
            if (const auto table = std::static_pointer_cast<ClickHouseTableEntry>(weakSelf.lock()))
                table->onRenameTable();
        });
        made->addAction(makeMenuItem(QStringLiteral("Drop table..."),
                                     &QBDatabaseTreeContextHelper::onPreviewQuery, QVariant::fromValue(dropPreviewModel()), made));
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Truncate table..."),
                                     &QBDatabaseTreeContextHelper::confirmTruncateTable, self, made));
    }
    made->addSeparator();
    made->addMenu(makeTableExportMenu(tablePath().value_or(QStringList()), made));
    if (!readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

bool ClickHouseTableEntry::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &ClickHouseTableEntry::loadColumns, QBDatabaseTreeLoading::loadedAsIs);
}

QBDatabaseTreeEntryList ClickHouseTableEntry::loadColumns(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const QString database = details ? details->database() : QString();
    const QString table = tableName();
    if (database.isEmpty() || table.isEmpty())
        return {};
    const QString columnsQuery =
        ClickHouseSystemDatabaseQueries::filledQuery(details, QStringLiteral("DatabaseTree_ListColumnsForTable"), database, table);
    const QString keysQuery =
        ClickHouseSystemDatabaseQueries::filledQuery(details, QStringLiteral("List_PrimaryKeysForTable"), database, table);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList columns;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            columns.clear();
            QSet<QString> keys;
            if (!keysQuery.isEmpty()) {
                // A failed key listing leaves every column unmarked.
                QBError keysError;
                const auto keyRows = client->executeQuery(keysQuery, &keysError);
                while (keyRows && keyRows->next(&keysError)) {
                    const QString key = ClickHouseDatabaseTree::text(*keyRows, 0);
                    if (!key.isEmpty())
                        keys.insert(key);
                }
            }
            const auto rows = client->executeQuery(columnsQuery, blockError);
            const bool typed = rows && rows->columnNames().size() >= 2;
            while (rows && rows->next(blockError)) {
                const QString name = ClickHouseDatabaseTree::text(*rows, 0);
                if (name.isEmpty())
                    continue;
                auto column = QBDatabaseTreeEntry::create<ClickHouseColumnEntry>();
                column->setDisplayName(name);
                column->setColumnName(name);
                column->setDetails(typed ? ClickHouseDatabaseTree::text(*rows, 1) : QString());
                column->setIsPrimaryKey(keys.contains(name));
                QBDatabaseTreeLoading::adoptChild(column, self);
                columns.append(column);
            }
        },
        QStringLiteral("ClickHouse:columns"), details, error);
    return columns;
}

void ClickHouseTableEntry::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    setDbc(ClickHouseDatabaseTree::detailsIn(this->dbc(), dictionary.value(ClickHouseDatabaseTree::kDatabaseNameKey).toString()));
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap ClickHouseTableEntry::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    dictionary.insert(ClickHouseDatabaseTree::kDatabaseNameKey, QBDatabaseTreeLoading::orEmpty(dbc() ? dbc()->database() : QString()));
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}
