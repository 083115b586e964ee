/*
 * Supplies the behaviour of the placeholder row: its icon, the way to the create-database dialog
 * through the context helper, and a refresh that is passed up to the parent entry.
 */
#include "QBDatabaseTreeNoDatabasesEntry.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QAction>
#include <QMenu>

QIcon QBDatabaseTreeNoDatabasesEntry::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

void QBDatabaseTreeNoDatabasesEntry::openCreateDatabase()
{
    // Without a context helper of this type the click does nothing.
    if (auto* helper = qobject_cast<QBDatabaseTreeContextHelper*>(contextHelper()))
        helper->openCreateDatabaseDialog(QVariant());
}

bool QBDatabaseTreeNoDatabasesEntry::loadEntriesAsync(bool)
{
    // Entries change on the main thread: the server reloads from there.
    const std::weak_ptr<QBDatabaseTreeEntry> weakParent = parent();
    // The parent is held weakly across both hops, so a server removed meanwhile is skipped. Its
    // reload is forced whatever this call was given.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakParent] {
        fc_executeOnMainThread([weakParent] {
            if (const QBDatabaseTreeEntryPointer server = weakParent.lock())
                server->loadEntriesAsync(true);
        });
    });
    return true;
}
