/*
 * Handles the drop commands of the Oracle tree. Each command finds the entry behind the menu item,
 * stops silently if something it needs is missing, and pairs the dialog texts with the loader that
 * writes the statement. Tables and views go through confirmObjectDrop, which also notifies the
 * rest of the application; the other kinds go through confirmNodeDrop, which removes just the one
 * node. Both hand the base class a callback holding weak references, because the entry or this
 * helper may be gone by the time it runs.
 */
#include "Tree/OracleDatabaseTreeContextHelper.h"

#include "Scripts/OracleScriptDropColumnInTableQueryLoader.h"
#include "Scripts/OracleScriptDropForeignKeyQueryLoader.h"
#include "Scripts/OracleScriptDropFunctionQueryLoader.h"
#include "Scripts/OracleScriptDropIndexQueryLoader.h"
#include "Scripts/OracleScriptDropStoredProcedureQueryLoader.h"
#include "Scripts/OracleScriptDropTableQueryLoader.h"
#include "Scripts/OracleScriptDropTriggerQueryLoader.h"
#include "Scripts/OracleScriptDropTypeQueryLoader.h"
#include "Scripts/OracleScriptDropViewQueryLoader.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseType.h"
#include "Tree/OracleDatabaseTreeEntryFunction.h"
#include "Tree/OracleDatabaseTreeEntryStoredProcedure.h"
#include "Tree/OracleDatabaseTreeEntryTableForeignKey.h"
#include "Tree/OracleDatabaseTreeEntryTableIndex.h"
#include "Tree/OracleDatabaseTreeEntryTableTrigger.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>

OracleDatabaseTreeContextHelper::OracleDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController,
                                                                 QObject* parent)
    : QBDatabaseTreeContextHelper(databaseTreeViewController, parent)
{
}

OracleDatabaseTreeContextHelper::~OracleDatabaseTreeContextHelper() = default;

void OracleDatabaseTreeContextHelper::confirmNodeDrop(const QBDatabaseTreeEntryPointer& entry, const DropTexts& texts,
                                                      std::shared_ptr<QBQueryLoader> loader)
{
    // A strong pointer in the callback would keep the node alive for as long as the confirmation
    // is pending.
    const std::weak_ptr<QBDatabaseTreeEntry> weakEntry = entry;
    // QPointer turns null when the helper is destroyed, which the callback tests before calling
    // back into it.
    const QPointer<OracleDatabaseTreeContextHelper> self(this);
    confirmDrop(entry->dbc(), texts, std::move(loader), true, [self, weakEntry] {
        // Locking yields a strong pointer that holds the entry for the length of the removal; if
        // either side is gone, there is nothing left to update.
        if (const QBDatabaseTreeEntryPointer dropped = weakEntry.lock(); self && dropped)
            self->removeDroppedEntry(dropped);
    });
}

void OracleDatabaseTreeContextHelper::confirmObjectDrop(const QBDatabaseTreeEntryPointer& entry, const QStringList& path, bool isView,
                                                        const DropTexts& texts, std::shared_ptr<QBQueryLoader> loader, bool viewToast)
{
    // Held strongly, unlike the entry, because the removal notice needs the connection even when
    // the node no longer exists.
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    const std::weak_ptr<QBDatabaseTreeEntry> weakEntry = entry;
    const QPointer<OracleDatabaseTreeContextHelper> self(this);
    confirmDrop(dbc, texts, std::move(loader), true, [self, weakEntry, path, isView, dbc, viewToast] {
        // Every tree of the connection removes its node on the notice.
        MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(path, isView ? SQLObjectTypeView : SQLObjectTypeTable, dbc);
        // Chooses the wording of the message. confirmDropTable passes the entry's own isView with
        // false, and confirmDropView passes true for both.
        const bool view = viewToast || isView;
        // Locked after the notice has been posted, so the notice goes out even if the node is
        // gone; only this panel's removal and message are then left out.
        const QBDatabaseTreeEntryPointer dropped = weakEntry.lock();
        if (self && dropped)
            self->removeDroppedEntry(dropped, QStringLiteral("%1 has been dropped").arg(view ? QStringLiteral("View") : QStringLiteral("Table")),
                                     QStringLiteral("The %1 %2 has been dropped.")
                                         .arg(view ? QStringLiteral("view") : QStringLiteral("table"), path.join(u'.')));
    });
}

void OracleDatabaseTreeContextHelper::confirmDropTable(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryDatabaseTable>(sender);
    // The entry must be tested first, as the other two tests use it. An empty path would leave the
    // statement without a name.
    if (!entry || !entry->dbc() || entry->path().isEmpty())
        return;
    const QStringList path = entry->path();
    const QString joined = path.join(u'.');
    // The path is copied into the callback, so the notice can name the table without the entry.
    // The entry's isView decides which object type that notice carries.
    confirmObjectDrop(entry, path, entry->isView(),
                      {QStringLiteral("Do you really want to drop the table '%1'?").arg(joined),
                       QStringLiteral("Once a table has been removed, it cannot be recovered."),
                       QStringLiteral("Dropping Table '%1'").arg(joined), QStringLiteral("Drop table")},
                      std::make_shared<OracleScriptDropTableQueryLoader>(path, entry->dbc()), false);
}

void OracleDatabaseTreeContextHelper::confirmDropView(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryDatabaseTable>(sender);
    if (!entry || !entry->dbc() || entry->path().isEmpty())
        return;
    const QStringList path = entry->path();
    const QString joined = path.join(u'.');
    // Here the object type is fixed as a view whatever the entry says about itself, and the
    // statement comes from the view loader.
    confirmObjectDrop(entry, path, true,
                      {QStringLiteral("Do you really want to drop the view '%1'?").arg(joined),
                       QStringLiteral("Once a view has been removed, it cannot be recovered."),
                       QStringLiteral("Dropping view '%1'").arg(joined), QStringLiteral("Drop view")},
                      std::make_shared<OracleScriptDropViewQueryLoader>(path, entry->dbc()), true);
}

void OracleDatabaseTreeContextHelper::confirmDropColumn(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryDatabaseTableColumn>(sender);
    // Worked out before the guard, so it has to cope with a null entry. A missing table path
    // becomes an empty list, which the guard then turns away.
    const QStringList table = entry ? entry->tablePath().value_or(QStringList()) : QStringList();
    if (!entry || !entry->dbc() || table.isEmpty() || entry->columnName().isEmpty())
        return;
    const QString name = entry->columnName();
    // The column name and the table path go to the loader separately, and the dialog shows just
    // the column.
    confirmNodeDrop(entry,
                    {QStringLiteral("Do you really want to drop the column '%1'?").arg(name),
                     QStringLiteral("Once a column has been removed, it cannot be recovered."),
                     QStringLiteral("Dropping column '%1'").arg(name), QStringLiteral("Drop column")},
                    std::make_shared<OracleScriptDropColumnInTableQueryLoader>(name, table, entry->dbc()));
}

void OracleDatabaseTreeContextHelper::confirmDropProcedure(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryStoredProcedure>(sender);
    // The guard looks at the name shown in the dialog, while the loader below gets the full path.
    if (!entry || !entry->dbc() || entry->procedureName().isEmpty())
        return;
    const QString name = entry->procedureName();
    confirmNodeDrop(entry,
                    {QStringLiteral("Do you really want to drop the stored procedure '%1'?").arg(name),
                     QStringLiteral("Once a stored procedure has been removed, it cannot be recovered."),
                     QStringLiteral("Dropping stored procedure '%1'").arg(name), QStringLiteral("Drop procedure")},
                    std::make_shared<OracleScriptDropStoredProcedureQueryLoader>(entry->path(), entry->dbc()));
}

void OracleDatabaseTreeContextHelper::confirmDropFunction(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryFunction>(sender);
    if (!entry || !entry->dbc() || entry->functionName().isEmpty())
        return;
    // The dialog uses the display name, whereas the guard tests functionName and the statement is
    // built from the path; a change to the displayed form does not alter what is dropped.
    const QString name = entry->displayName();
    confirmNodeDrop(entry,
                    {QStringLiteral("Do you really want to drop the function '%1'?").arg(name),
                     QStringLiteral("Once a function has been removed, it cannot be recovered."),
                     QStringLiteral("Dropping function '%1'").arg(name), QStringLiteral("Drop function")},
                    std::make_shared<OracleScriptDropFunctionQueryLoader>(entry->path(), entry->dbc()));
}

void OracleDatabaseTreeContextHelper::confirmDropTrigger(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryTableTrigger>(sender);
    // The table path is not checked, because the statement names only the trigger and the table
    // matters just for the question.
    if (!entry || !entry->dbc() || entry->trigger().isEmpty())
        return;
    const QString trigger = entry->trigger().join(u'.');
    // Both names are filled in one arg call, so a trigger name containing "%2" is not replaced by
    // the table's name.
    confirmNodeDrop(entry,
                    {QStringLiteral("Do you really want to drop the trigger '%1' on table '%2'?").arg(trigger, entry->tablePath().join(u'.')),
                     QStringLiteral("Once a trigger has been removed, it cannot be recovered."),
                     QStringLiteral("Dropping trigger '%1'").arg(trigger), QStringLiteral("Drop trigger")},
                    std::make_shared<OracleScriptDropTriggerQueryLoader>(entry->trigger(), entry->tablePath(), entry->dbc()));
}

void OracleDatabaseTreeContextHelper::confirmDropForeignKey(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryTableForeignKey>(sender);
    // The table path is required here, unlike for triggers: Oracle removes a foreign key by
    // altering the table that owns it.
    if (!entry || !entry->dbc() || entry->key().isEmpty() || entry->tablePath().isEmpty())
        return;
    const QString key = entry->key().join(u'.');
    confirmNodeDrop(entry,
                    {QStringLiteral("Do you really want to drop the foreign key '%1' on table '%2'?").arg(key, entry->tablePath().join(u'.')),
                     QStringLiteral("Once a foreign key has been removed, it cannot be recovered."),
                     QStringLiteral("Dropping foreign key '%1'").arg(key), QStringLiteral("Drop foreign key")},
                    std::make_shared<OracleScriptDropForeignKeyQueryLoader>(entry->key(), entry->tablePath(), entry->dbc()));
}

void OracleDatabaseTreeContextHelper::confirmDropIndex(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryTableIndex>(sender);
    if (!entry || !entry->dbc() || entry->indexName().isEmpty())
        return;
    const QString name = entry->indexName();
    // The table name serves only the question. An Oracle index is dropped by its own path, so the
    // loader is not given the table.
    confirmNodeDrop(entry,
                    {QStringLiteral("Do you really want to drop the index '%1' on table '%2'?").arg(name, entry->tableName()),
                     QStringLiteral("Once an index has been removed, it cannot be recovered."),
                     QStringLiteral("Dropping index '%1'").arg(name), QStringLiteral("Drop index")},
                    std::make_shared<OracleScriptDropIndexQueryLoader>(entry->indexPath(), entry->dbc()));
}

void OracleDatabaseTreeContextHelper::confirmDropType(const QVariant& sender)
{
    const auto entry = senderEntry<OracleDatabaseTreeEntryDatabaseType>(sender);
    // The same order as for columns: a null entry or a missing type path ends up as an empty list
    // and is stopped below, which also makes the later call to last() valid.
    const QStringList path = entry ? entry->typePath().value_or(QStringList()) : QStringList();
    if (!entry || !entry->dbc() || path.isEmpty())
        return;
    // For [HR, ADDR] the question names 'HR.ADDR', while the "Dropping type" text shows just
    // 'ADDR'.
    confirmNodeDrop(entry,
                    {QStringLiteral("Do you really want to drop the type '%1'?").arg(path.join(u'.')),
                     QStringLiteral("Once an type has been removed, it cannot be recovered."),
                     QStringLiteral("Dropping type '%1'").arg(path.last()), QStringLiteral("Drop type")},
                    std::make_shared<OracleScriptDropTypeQueryLoader>(path, entry->dbc()));
}

#include "moc_OracleDatabaseTreeContextHelper.cpp"
