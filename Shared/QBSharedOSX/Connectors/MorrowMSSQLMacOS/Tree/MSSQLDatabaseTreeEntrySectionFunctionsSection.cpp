#include "Tree/MSSQLDatabaseTreeEntrySectionFunctionsSection.h"

#include "Tree/MSSQLDatabaseTreeEntryFunction.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionFunctionsSection.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryFunction.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>

#include <memory>

QString MSSQLDatabaseTreeEntrySectionFunctionsSection::displayName() const
{
    switch (functionType) {
    case 0:
        return QStringLiteral("Table-valued Functions");
    case 1:
        return QStringLiteral("Scalar-valued Functions");
    case 2:
        return QStringLiteral("Aggregate Functions");
    default:
        return QStringLiteral("Functions");
    }
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionFunctionsSection::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString clause = functionType == 0   ? QStringLiteral("AND DATA_TYPE = 'TABLE'")
                           : functionType == 1 ? QStringLiteral("AND DATA_TYPE != 'TABLE'")
                                               : QString();
    const QBDatabaseTreeEntryList functions = MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_FunctionsByTypeInDatabase_NonSystem"),
        {{QStringLiteral("EXTRA_WHERE_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, QStringLiteral("loadProcedures:error:"),
        QStringLiteral("mssqsql.databaseTree.loadFunctions"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            const QString schema = MSSQLScript::text(row, 0);
            const QString name = MSSQLScript::text(row, 1);
            return MSSQLDatabaseTreeEntryFunction::create(QStringLiteral("%1.%2").arg(schema, name), schema, name);
        },
        error);
    return MSSQLDatabaseTree::withoutHiddenSchemas(functions, dbc, [](const QBDatabaseTreeEntry& entry) {
        return static_cast<const MSSQLDatabaseTreeEntryFunction&>(entry).schema;
    });
}

QMenu* MSSQLDatabaseTreeEntrySectionFunctionsSection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New Function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntrySectionFunctionsSection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    functionType = dictionary.value(QStringLiteral("functionType")).toInt();
}

QVariantMap MSSQLDatabaseTreeEntrySectionFunctionsSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("functionType"), functionType);
    return dictionary;
}
