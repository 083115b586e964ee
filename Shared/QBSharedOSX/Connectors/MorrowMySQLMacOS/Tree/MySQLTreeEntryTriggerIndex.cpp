/*
 * Builds the tree entry of one MySQL trigger: its icon, its context menu with a scripting submenu,
 * and its saved form. The name doubles as the entry's title and goes, with the path of the
 * trigger's table, to the loaders that script CREATE and DROP. menu() nests createScriptAsMenu(),
 * and both ask whether the connection is read-only before they add an item that drops. The two
 * dictionary methods mirror each other through the same two keys.
 */
#include "Tree/MySQLTreeEntryTriggerIndex.h"

#include "Tree/MySQLDatabaseTreeContextHelper.h"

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
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

// Triggers.

std::shared_ptr<MySQLTreeEntryTriggerIndex> MySQLTreeEntryTriggerIndex::create(const QString& triggerName, const QStringList& tablePath)
{
    auto entry = QBDatabaseTreeEntry::create<MySQLTreeEntryTriggerIndex>();
    entry->m_triggerName = triggerName;
    entry->m_tablePath = tablePath;
    return entry;
}

QIcon MySQLTreeEntryTriggerIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Trigger"));
}

QMenu* MySQLTreeEntryTriggerIndex::createScriptAsMenu(QWidget* parent)
{
    // addMenu() takes no ownership in Qt, so the parent passed in is what frees this submenu;
    // menu() passes the menu it is building.
    auto* submenu = new QMenu(QStringLiteral("Script as"), parent);
    // An unset path is scripted as an empty one, while the member itself stays unset.
    const QStringList path = m_tablePath.value_or(QStringList());
    submenu->addMenu(createScriptToOptionsMenu(QObject::tr("CREATE to"), QStringLiteral("CREATE %1").arg(displayName()),
                                               std::make_shared<MySQLScriptCreateTriggerQueryLoader>(displayName(), path, dbc()), submenu));
    // CREATE is offered on every connection; the DROP script is left out on a read-only one, as
    // the drop action is in menu().
    if (!QBDatabaseTreeLoading::isReadOnly(dbc()))
        submenu->addMenu(createScriptToOptionsMenu(QObject::tr("DROP to"), QStringLiteral("DROP %1").arg(displayName()),
                                                   std::make_shared<MySQLScriptDropTriggerQueryLoader>(displayName(), path, dbc()),
                                                   submenu));
    return submenu;
}

QMenu* MySQLTreeEntryTriggerIndex::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addMenu(createScriptAsMenu(made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        // The variant holds a shared pointer, which keeps the entry alive for as long as the
        // variant exists.
        made->addAction(makeMenuItem(QObject::tr("Drop trigger"),
                                     &MySQLDatabaseTreeContextHelper::confirmDropTrigger, QVariant::fromValue(shared_from_this()), made));
    }
    // Comes after the last item is added, since it is handed the menu as it stands.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MySQLTreeEntryTriggerIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // Without the key the path keeps its value, so an unset path stays apart from a stored empty
    // list.
    if (dictionary.contains(QStringLiteral("tablePath")))
        m_tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
    m_triggerName = dictionary.value(QStringLiteral("triggerName")).toString();
}

QVariantMap MySQLTreeEntryTriggerIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    if (m_tablePath)
        dictionary.insert(QStringLiteral("tablePath"), *m_tablePath);
    // The name is written even when it is empty, unlike the path, which is skipped when unset.
    dictionary.insert(QStringLiteral("triggerName"), QBDatabaseTreeLoading::orEmpty(m_triggerName));
    return dictionary;
}
