/*
 * Hands a routine's query loader to the context helper of the tree entry it belongs to, so that
 * different routine nodes can share one way of opening a script.
 */
#include "Tree/MySQLDatabaseTreeLeaves.h"

#include <MorrowMySQLCore/Scripts/MySQLScriptCreateTriggerQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTriggerQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLAlterFunctionQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLAlterStoredProcedureQueryLoader.h>
#include <MorrowMySQLCore/Tree/MySQLUserHelper.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QAction>
#include <QMenu>

namespace MySQLDatabaseTreeLeaves {

void openRoutineScript(QBDatabaseTreeEntry& entry, const std::shared_ptr<QBQueryLoader>& loader)
{
    // qobject_cast gives null for a missing helper or one of another class; the request is then
    // dropped silently and the loader is released with its last owner.
    if (auto* helper = qobject_cast<QBDatabaseTreeContextHelper*>(entry.contextHelper()))
        helper->addQueryTabWithQueryLoader(QVariant::fromValue(loader));
}

} // namespace MySQLDatabaseTreeLeaves

