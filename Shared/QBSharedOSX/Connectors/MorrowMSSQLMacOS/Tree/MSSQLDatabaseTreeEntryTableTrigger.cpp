/*
 * Implements the tree entry for a table trigger, whose scripts all derive from its CREATE text.
 * setTriggerSQL prepares the ALTER, DROP and combined variants once, and menu() only hands out the
 * stored strings. The trigger name must therefore be set before the SQL. Only the names and the
 * CREATE text are saved; restoring an entry derives the other scripts again.
 */
#include "Tree/MSSQLDatabaseTreeEntryTableTrigger.h"

#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

#include <memory>

// The variants are built from the name and connection held at the time of the call, so changing
// either later doesn't update them. The assertion on the name is checked only in builds with
// assertions enabled.
void MSSQLDatabaseTreeEntryTableTrigger::setTriggerSQL(const QString& sql)
{
    Q_ASSERT_X(!triggerName.isEmpty(), "setTriggerSQL", "Trigger name must be set before the SQL can be set.");
    m_triggerSQL = sql;
    if (sql.isEmpty()) {
        m_alterSQL.clear();
        m_dropAndCreateSQL.clear();
        return;
    }
    // Swaps a leading CREATE of six letters, in upper or lower case, for ALTER and keeps the rest:
    // "create trigger t1 ..." becomes "ALTER trigger t1 ...". Text that starts in another way is
    // kept unchanged.
    m_alterSQL = sql.size() >= 6 && sql.startsWith(QStringLiteral("CREATE"), Qt::CaseInsensitive)
                     ? QStringLiteral("ALTER") + sql.mid(6)
                     : sql;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    // GO ends the batch, which the combined script needs because SQL Server requires CREATE
    // TRIGGER to be the first statement of its batch. Without an escaper the plain name is used.
    m_dropSQL = QStringLiteral("DROP TRIGGER %1\r\nGO").arg(escaper ? escaper->escapeObject(triggerName) : triggerName);
    // Both parts are filled in by one arg() call, so something like %1 inside the trigger's body
    // stays as written.
    m_dropAndCreateSQL = QStringLiteral("%1\r\n\r\n%2\r\nGO").arg(m_dropSQL, sql);
}

QIcon MSSQLDatabaseTreeEntryTableTrigger::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Trigger"));
}

QMenu* MSSQLDatabaseTreeEntryTableTrigger::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        // When there is no stored query for a new trigger, the tab opens with empty text.
        made->addAction(makeMenuItem(QStringLiteral("New trigger"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewTrigger")).value_or(QString()), made));
        // The cast to the base pointer matters: QVariant records the exact type it is given, and a
        // pointer to the derived loader would be stored as a different type.
        made->addAction(makeMenuItem(QStringLiteral("Modify"), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                     QVariant::fromValue(std::static_pointer_cast<QBQueryLoader>(
                                         std::make_shared<MorrowStaticQueryLoader>(m_alterSQL))),
                                     made));
        made->addSeparator();
    }
    auto* script = made->addMenu(QStringLiteral("Script as"));
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"), m_triggerSQL);
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"), m_alterSQL);
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"), m_dropSQL);
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                                           m_dropAndCreateSQL);
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryTableTrigger::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    triggerName = path.value(path.size() - 1);
    // The name is assigned before this call, and an empty one skips it, which keeps the
    // precondition of setTriggerSQL. The base class call above also comes first, since the drop
    // script needs the connection's escaper.
    if (!triggerName.isEmpty())
        setTriggerSQL(dictionary.value(QStringLiteral("triggerSQL")).toString());
}

QVariantMap MSSQLDatabaseTreeEntryTableTrigger::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, triggerName});
    // Saves the CREATE text alone, as the other scripts can be derived from it.
    dictionary.insert(QStringLiteral("triggerSQL"), QBDatabaseTreeLoading::orEmpty(m_triggerSQL));
    return dictionary;
}
