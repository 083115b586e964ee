/*
 * Implements the tree entry for one stored procedure: expanding it lists the parameters, and its
 * menu opens or scripts the procedure. Schema and procedureName are the state that the rest builds
 * on: they fill the parameter query, the script paths and the saved dictionary. Loading goes from
 * loadEntriesAsync through loadWith to loadProcedures, which turns result rows into parameter
 * entries. Menu items carry either ready text or a query loader that fetches the script when it is
 * run.
 */
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedure.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedureParameter.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryStoredProcedureParameter.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>

#include <memory>

// Goes through the base class factory, then sets both names, so the entry is owned by a shared
// pointer from the start; menu() and cmdDown() rely on that when they call shared_from_this().
std::shared_ptr<MSSQLDatabaseTreeEntryStoredProcedure> MSSQLDatabaseTreeEntryStoredProcedure::create(const QString& schema,
                                                                                                     const QString& procedureName)
{
    auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryStoredProcedure>();
    made->schema = schema;
    made->procedureName = procedureName;
    return made;
}

QIcon MSSQLDatabaseTreeEntryStoredProcedure::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure"));
}

bool MSSQLDatabaseTreeEntryStoredProcedure::loadEntriesAsync(bool force)
{
    // Only a pointer to loadProcedures is handed over, together with this entry's own semaphore;
    // loadWith decides whether and when the query runs.
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MSSQLDatabaseTreeEntryStoredProcedure::loadProcedures,
                                           QBDatabaseTreeLoading::errorReplacesList);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntryStoredProcedure::loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Both names are compared as values inside the query, so they are passed as literals and not
    // as escaped object names.
    const MSSQLScript::Values values{{QStringLiteral("SCHEMA"), MorrowQueryTemplateValue::literal(schema)},
                                     {QStringLiteral("PROCEDURE_NAME"), MorrowQueryTemplateValue::literal(procedureName)}};
    return MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_ParametersForStoredProcedure"), values, QStringLiteral("loadProcedures:error:"),
        QStringLiteral("mssqsql.databaseTree.loadParameterProcedures"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // Column 0 of a row becomes the parameter's name and column 1 the details text, so the
            // query has to keep that column order.
            auto parameter = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryStoredProcedureParameter>();
            parameter->setDisplayName(MSSQLScript::text(row, 0));
            parameter->setDetails(MSSQLScript::text(row, 1));
            return parameter;
        },
        error);
}

void MSSQLDatabaseTreeEntryStoredProcedure::cmdDown()
{
    // The cast gives null when the context helper is absent or of another class, and the command
    // then does nothing.
    if (auto* helper = qobject_cast<MSSQLDatabaseTreeContextHelper*>(contextHelper()))
        helper->executeStoredProcedure(QVariant::fromValue(shared_from_this()));
}

QMenu* MSSQLDatabaseTreeEntryStoredProcedure::menu(QWidget* parent)
{
    // Copied by value into the script lambdas below, as is the connection: they can run long after
    // this method has returned, so they must not refer to its locals or to the entry.
    const QStringList path{schema, procedureName};
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QVariant self = QVariant::fromValue(shared_from_this());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // A read-only connection loses the items that create, change or drop; executing and scripting
    // stay on offer below.
    if (!QBDatabaseTreeLoading::isReadOnly(details)) {
        made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("NewStoredProcedure")).value_or(QString()),
                                     made));
        // The ALTER text is not built here but by the loader, so opening the menu doesn't wait for
        // the definition to be read.
        made->addAction(makeMenuItem(QStringLiteral("Modify"), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                     QVariant::fromValue(MSSQLScriptQueryLoaders::loader(details, [path, details](QBError* error) {
                                         return MSSQLScriptQueryLoaders::alterProcedure(path, details, error);
                                     })),
                                     made));
        made->addAction(makeMenuItem(QStringLiteral("Drop procedure..."),
                                     &MSSQLDatabaseTreeContextHelper::confirmDropProcedure, self, made));
        made->addSeparator();
    }
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    // Schema and name are escaped separately and then joined, so a dot inside a name can't pass
    // for the separator. Without a connection or escaper the plain display name is used, such as
    // dbo.GetUser.
    made->addAction(makeMenuItem(QStringLiteral("Execute stored procedure..."),
                                 &MSSQLDatabaseTreeContextHelper::executeStoredProcedure,
                                 escaper ? QStringLiteral("%1.%2").arg(escaper->escapeObject(schema), escaper->escapeObject(procedureName))
                                         : displayName(),
                                 made));
    made->addSeparator();
    auto* script = made->addMenu(QStringLiteral("Script as"));
    // Captures by reference, which is sound because it is only called within this method; the text
    // block is moved into a loader that outlives the call. For dbo.GetUser the tab pattern "DROP
    // %1" gives "DROP dbo.GetUser".
    const auto add = [&](const QString& title, const QString& tab, MSSQLScriptQueryLoaders::TextBlock text) {
        script->addMenu(createScriptToOptionsMenu(title, tab.arg(displayName()), MSSQLScriptQueryLoaders::loader(details, std::move(text)), script));
    };
    add(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
        [path, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::createProcedure(path, details, error); });
    add(QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"),
        [path, details](QBError* error) { return MSSQLScriptQueryLoaders::alterProcedure(path, details, error); });
    add(QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
        [path, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropProcedure(path, details); });
    add(QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
        [path, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateProcedure(path, details, error); });
    // Comes last because it works on the finished menu; an item added after it would not be looked
    // at.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryStoredProcedure::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    // The name is the last element, whatever the length of the path. An empty path asks for index
    // -1, for which QStringList::value returns an empty string, so a dictionary without the key
    // leaves both names empty.
    procedureName = path.value(path.size() - 1);
}

QVariantMap MSSQLDatabaseTreeEntryStoredProcedure::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The order is schema first, name last, as the restoring method reads it.
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, procedureName});
    return dictionary;
}
