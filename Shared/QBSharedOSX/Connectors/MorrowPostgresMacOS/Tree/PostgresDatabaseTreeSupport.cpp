/*
 * Builds the parts that the PostgreSQL tree entries have in common. registerClasses fills the
 * tree-state class table with one factory per entry class, keyed by the class name. makeFolders
 * asks the parent's connection details what the server supports and returns the matching folders,
 * already tied to that parent. schemaCondition and namespaceClause turn a schema name into SQL
 * text, taking the escaper from escaperFor so that the name arrives as a literal. Apart from the
 * one-time registration flag, no state is kept between calls.
 */
#include "Tree/PostgresDatabaseTreeSupport.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTables.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeEntryInheritedTables.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntryDatabase.h"
#include "Tree/PostgresDatabaseTreeEntrySchema.h"
#include "Tree/PostgresDatabaseTreeEntryNoDatabases.h"
#include "Tree/PostgresDatabaseTreeEntrySectionFunctions.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"
#include "Tree/PostgresDatabaseTreeEntrySequence.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTriggers.h"
#include "Tree/PostgresDatabaseTreeEntryTrigger.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTypes.h"
#include "Tree/PostgresDatabaseTreeEntryObjectType.h"
#include "Tree/PostgresDatabaseTreeEntrySectionViews.h"
#include "Tree/PostgresTreeEntrySectionTableIndexes.h"
#include "Tree/PostgresTreeEntryTableIndex.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Escaping/PostgresEscaper.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptSupport.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QMenu>

namespace PostgresDatabaseTree {

void registerClasses()
{
    // The initializer of a function-local static runs once, even when several threads arrive
    // together, so repeated registration costs nothing and adds no second factory.
    static const bool registered = [] {
        const auto add = [](const QString& name, QBDatabaseTreeEntry::Factory factory) {
            QBDatabaseTreeEntry::registerEntryClass(name, std::move(factory));
        };
// The macro turns the class token into the key, so the key is the exact C++ name.
// PostgresTreeEntryTableIndex::className() returns the same text; renaming a class means changing
// both, or saved state no longer finds its factory.
#define MORROW_POSTGRES_TREE_CLASS(Class) add(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryServer);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryDatabase);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySchema);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryNoDatabases);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionTables);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryDatabaseTable);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryDatabaseTableColumn);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryInheritedTables);
        MORROW_POSTGRES_TREE_CLASS(PostgresTreeEntrySectionTableIndexes);
        MORROW_POSTGRES_TREE_CLASS(PostgresTreeEntryTableIndex);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionTriggers);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryTrigger);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionViews);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionFunctions);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryFunction);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionTypes);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryObjectType);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionSequence);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySequence);
#undef MORROW_POSTGRES_TREE_CLASS
        return true;
    }();
    // The flag exists to run the lambda, and this keeps the compiler from warning about it.
    Q_UNUSED(registered)
}

// The dynamic cast gives null both for null details and for details of another database kind, so
// callers test the result before asking about features.
std::shared_ptr<PostgresDatabaseConnectionDetails> postgresDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc);
}

// Because of the fallback, the schema helpers below also work with a null connection.
std::shared_ptr<MorrowEscapingProtocol> escaperFor(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (dbc)
        return dbc->escaper();
    return PostgresDatabaseConnectionDetails::sharedEscaper();
}

QString schemaCondition(const std::shared_ptr<MorrowDBC>& dbc, const QString& column, const QString& schema,
                        const QString& otherwise)
{
    // A null and an empty QString both count as no schema. The fallback text goes back as it came,
    // so it has to be valid SQL already.
    if (schema.isEmpty())
        return otherwise;
    // Column n.nspname and schema sales give n.nspname = 'sales'. The column is inserted
    // unescaped, so it must come from code. Passing both values to one arg call replaces them in a
    // single pass, so a %1 inside a schema name is not replaced again.
    return QStringLiteral("%1 = %2").arg(column, escaperFor(dbc)->escapeStringLiteral(schema));
}

// The parent must not be null, since its details and delegate are read unchecked. If the details
// are not PostgreSQL ones, the optional folders are skipped and four remain: tables, views,
// functions and sequences.
QBDatabaseTreeEntryList makeFolders(const QString& parentSchema, const QBDatabaseTreeEntryPointer& parent)
{
    const std::shared_ptr<MorrowDBC> dbc = parent->dbc();
    const auto postgres = postgresDetails(dbc);
    QBDatabaseTreeEntryList folders;
    // The number selects the kind of table a folder shows: 1 is added for servers with external
    // tables, 4 for servers with foreign tables.
    folders.append(PostgresDatabaseTreeEntrySectionTables::create(parentSchema, 0));
    if (postgres && postgres->supportsExternalTables())
        folders.append(PostgresDatabaseTreeEntrySectionTables::create(parentSchema, 1));
    if (postgres && postgres->supportsForeignTables())
        folders.append(PostgresDatabaseTreeEntrySectionTables::create(parentSchema, 4));
    folders.append(PostgresDatabaseTreeEntrySectionViews::create(parentSchema, false));
    if (postgres && postgres->supportsMaterlaizedViews())
        folders.append(PostgresDatabaseTreeEntrySectionViews::create(parentSchema, true));
    folders.append(PostgresDatabaseTreeEntrySectionFunctions::create(parentSchema));
    // The types folder needs a 9.4 server: 9.3 is older and goes without it, 9.4 itself gets it.
    if (postgres && !QBString::isOlderThanVersion(postgres->serverVersion(), QStringLiteral("9.4")))
        folders.append(PostgresDatabaseTreeEntrySectionTypes::create(parentSchema));
    folders.append(PostgresDatabaseTreeEntrySectionSequence::create(parentSchema));
    // The wiring waits until the list is complete, so the optional folders get it too.
    for (const QBDatabaseTreeEntryPointer& folder : folders) {
        folder->setParent(parent);
        folder->setDelegate(parent->weakDelegate());
        // A separate copy per folder keeps a change to one folder's details away from its siblings
        // and the parent.
        folder->setDbc(copyOf(dbc));
    }
    return folders;
}

MorrowQueryTemplateValue namespaceClause(const std::shared_ptr<MorrowDBC>& dbc, const QString& schema)
{
    // The AND is added after the emptiness test, because a lone AND would break the query. For the
    // same reason the template has to place this clause behind an existing condition.
    const QString condition = schemaCondition(dbc, QStringLiteral("n.nspname"), schema, QString());
    return MorrowQueryTemplateValue::clause(condition.isEmpty() ? QString() : QStringLiteral("AND ") + condition);
}

} // namespace PostgresDatabaseTree

