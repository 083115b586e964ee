/*
 * Builds the context menu shared by the Oracle leaves that can be dropped and scripted. A subclass
 * supplies its drop title, the handler of the context helper and its script generators, and gets
 * back a menu owned by the parent widget.
 */
#include "Tree/OracleObjectEntry.h"

#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QMenu>

QMenu* OracleObjectEntry::objectMenu(QWidget* parent, const QString& dropTitle, DropHandler dropAction, bool named,
                                     const std::optional<Scripts>& scripts)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // The read-only check covers the drop alone. The script items below stay, since they generate
    // a text for the object.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        // The entry travels as a shared pointer inside the variant, which is the sender argument
        // that the drop handler takes.
        QAction* drop = makeMenuItem(dropTitle, dropAction, QVariant::fromValue(shared_from_this()), made);
        drop->setEnabled(named);
        made->addAction(drop);
    }
    if (scripts) {
        made->addSeparator();
        auto* script = new QMenu(QStringLiteral("Script as"), made);
        using OracleDatabaseTree::addScriptItem;
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"), scripts->create, named);
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"), scripts->drop, named);
        addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"), scripts->dropAndCreate, named);
        made->addMenu(script);
    }
    // Runs last because it works on the finished menu; an item added after it would not be looked
    // at.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
