/*
 * Holds the free functions that the Oracle tree's sections and leaves build on. Registration runs
 * from registerTree() through addTreeToFactories() to registerClasses(), so the entry classes are
 * known before the factories are put on the connection details. Listing runs through
 * catalogEntries(), which fills a named query, often with a condition from schemaClause(), and
 * turns the rows into entries by way of the caller's row maker. The path functions fix how an
 * object's owner and name are held in memory and in the saved tree.
 */
#include "Tree/OracleDatabaseTreeSupport.h"

#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Connection/OracleSchemaHelper.h"
#include "Escaping/OracleEscaper.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseType.h"
#include "Tree/OracleDatabaseTreeEntryFunction.h"
#include "Tree/OracleDatabaseTreeEntrySchema.h"
#include "Tree/OracleDatabaseTreeEntrySectionFunctions.h"
#include "Tree/OracleDatabaseTreeEntrySectionIndexes.h"
#include "Tree/OracleDatabaseTreeEntrySectionPackage.h"
#include "Tree/OracleDatabaseTreeEntrySectionPackages.h"
#include "Tree/OracleDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/OracleDatabaseTreeEntrySectionStoredProcedures.h"
#include "Tree/OracleDatabaseTreeEntrySectionTables.h"
#include "Tree/OracleDatabaseTreeEntrySectionTriggers.h"
#include "Tree/OracleDatabaseTreeEntrySectionTypes.h"
#include "Tree/OracleDatabaseTreeEntrySectionViews.h"
#include "Tree/OracleDatabaseTreeEntryServer.h"
#include "Tree/OracleDatabaseTreeEntryStoredProcedure.h"
#include "Tree/OracleDatabaseTreeEntryTableForeignKey.h"
#include "Tree/OracleDatabaseTreeEntryTableIndex.h"
#include "Tree/OracleDatabaseTreeEntryTableTrigger.h"
#include "Tree/OracleDatabaseTreeSectionForeignKeys.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Registration/MorrowDBCInterfaceFactories.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QMenu>

namespace OracleDatabaseTree {

void registerClasses()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // that is what makes repeated calls harmless.
    static const bool registered = [] {
// The macro turns the class's spelling into its key, the same text that className() returns in the
// trigger entry and the foreign keys section. Renaming a class therefore changes its key as well.
#define MORROW_ORACLE_TREE_CLASS(Class) \
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryServer);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySchema);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionTables);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryDatabaseTable);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryDatabaseTableColumn);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionViews);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionProgrammability);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionPackages);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionStoredProcedures);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionFunctions);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionTypes);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionTriggers);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionIndexes);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeSectionForeignKeys);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryFunction);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryStoredProcedure);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntrySectionPackage);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryDatabaseType);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryTableTrigger);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryTableIndex);
        MORROW_ORACLE_TREE_CLASS(OracleDatabaseTreeEntryTableForeignKey);
#undef MORROW_ORACLE_TREE_CLASS
        return true;
    }();
    // The variable exists for the sake of its initialiser and is not read.
    Q_UNUSED(registered)
}

void addTreeToFactories(MorrowDBCInterfaceFactories& factories)
{
    registerClasses();
    // Each call makes a fresh root; the connection passed in is not used for it.
    factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
        return QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryServer>();
    };
    // The cast gives the lambda the base class pointer as its return type in place of the Oracle
    // one.
    factories.factory<MorrowInterfaceOperation::TreeContextHelper>() = [](MorrowDBC&, QBDatabaseTreeViewController* panel) {
        return static_cast<QBDatabaseTreeContextHelper*>(new OracleDatabaseTreeContextHelper(panel, panel));
    };
}

void registerTree()
{
    MorrowDBCInterfaceFactories factories;
    addTreeToFactories(factories);
    factories.registerOn<OracleDatabaseConnectionDetails>();
}

QString text(DatabaseResultSet& row, int column)
{
    // A NULL and an empty text cannot be told apart after this.
    return row.stringForColumnIndex(quint64(column)).value_or(QString());
}

MorrowQueryTemplateValue schemaClause(const std::shared_ptr<MorrowDBC>& dbc, const QString& schema, const QString& column)
{
    // Works without a connection too: the exclusion then gets no connection id, and the literal
    // below is written by the shared Oracle escaper. For the schema HR and the column a.OWNER the
    // result is a.OWNER = 'HR'.
    if (schema.isEmpty())
        return MorrowQueryTemplateValue::clause(
            OracleSchemaHelper::skipSystemSchemasClause(column, dbc ? dbc->connectionId() : QString()));
    // The schema is a value: the escaper writes it as a literal, quotes doubled.
    const std::shared_ptr<MorrowEscapingProtocol> escaper =
        dbc ? dbc->escaper() : std::shared_ptr<MorrowEscapingProtocol>(OracleDatabaseConnectionDetails::sharedEscaper());
    // Both values go into one arg() call, which replaces the placeholders in a single pass, so a
    // schema that itself contains "%2" is left as it is. The column is inserted unescaped and has
    // to be a name fixed by the calling code.
    return MorrowQueryTemplateValue::clause(QStringLiteral("%1 = %2").arg(column, escaper->escapeStringLiteral(schema)));
}

QStringList unitPath(const QString& owner, const QString& name)
{
    // The name is last in either form, so callers can take last() for it and use the size to learn
    // whether the owner is known.
    return owner.isEmpty() ? QStringList{name} : QStringList{owner, name};
}

QVariant storedPath(const QStringList& path)
{
    return path.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(path);
}

QStringList pathFromStore(const QVariant& value)
{
    // QVariant turns a plain text into a list of one element. Without this check the text that
    // storedPath() writes for no path would come back as a path with one name, and the isEmpty()
    // tests on paths would miss it.
    const int type = value.typeId();
    if (type != QMetaType::QStringList && type != QMetaType::QVariantList)
        return {};
    return value.toStringList();
}

QBError missingNameError()
{
    return QBError::withDescription(QStringLiteral("oracle.databaseTree.missingName"), 1,
                                    QStringLiteral("The saved tree lost the name of this object; refresh its parent."));
}

QBDatabaseTreeEntryList catalogEntries(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                       const OracleScriptSupport::Values& values, const QString& operation, const QString& domain,
                                       const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error,
                                       const std::function<void()>& beginRun)
{
    // Collects the failure of either step, filling the query or running it, so that both are
    // reported in the same place below. The caller's error is written on failure alone and keeps
    // its earlier content on success.
    QBError failure;
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(dbc, title, values, &failure);
    QBDatabaseTreeEntryList entries;
    if (query)
        entries = QBDatabaseTreeLoading::entriesForRows(entry, dbc, *query, operation, make, &failure, beginRun);
    if (!failure.isNull()) {
        // When the query could not be filled there is no text to report, and an empty one is
        // passed along with the failure.
        if (!domain.isEmpty())
            QBDatabaseTreeLoading::reportFailure(dbc, domain, failure, query.value_or(QString()));
        QBSetError(error, failure);
    }
    // On failure this is whatever the loader returned, or an empty list if the query was not sent;
    // callers have to look at the error to tell that from a table or schema without objects.
    return entries;
}

void addScriptItem(QBDatabaseTreeEntry& entry, QMenu* menu, const QString& title, const QString& tabTitle,
                   const std::shared_ptr<QBQueryLoader>& loader, bool enabled)
{
    // The format takes the display name as its %1: "DROP %1" for an entry shown as EMP gives the
    // tab title "DROP EMP".
    QMenu* item = entry.createScriptToOptionsMenu(title, tabTitle.arg(entry.displayName()), loader, menu);
    item->setEnabled(enabled);
    menu->addMenu(item);
}

} // namespace OracleDatabaseTree
