#include "Tree/MSSQLDatabaseTreeEntryFunction.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

#include <memory>

std::shared_ptr<MSSQLDatabaseTreeEntryFunction> MSSQLDatabaseTreeEntryFunction::create(const QString& displayName, const QString& schema,
                                                                                       const QString& functionName)
{
    auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryFunction>();
    made->setDisplayName(displayName);
    made->schema = schema;
    made->functionName = functionName;
    return made;
}

QIcon MSSQLDatabaseTreeEntryFunction::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Function"));
}

QMenu* MSSQLDatabaseTreeEntryFunction::menu(QWidget* parent)
{
    const QStringList path{schema, functionName};
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(details)) {
        made->addAction(makeMenuItem(QStringLiteral("New function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("NewFunction")).value_or(QString()), made));
        made->addAction(makeMenuItem(QStringLiteral("Modify"), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                     QVariant::fromValue(MSSQLScriptQueryLoaders::loader(details, [path, details](QBError* error) {
                                         return MSSQLScriptQueryLoaders::alterFunction(path, details, error);
                                     })),
                                     made));
        made->addAction(makeMenuItem(QStringLiteral("Drop function"),
                                     &MSSQLDatabaseTreeContextHelper::confirmDropFunction, QVariant::fromValue(shared_from_this()), made));
    }
    auto* script = made->addMenu(QStringLiteral("Script as"));
    const auto add = [&](const QString& title, const QString& tab, MSSQLScriptQueryLoaders::TextBlock text) {
        script->addMenu(createScriptToOptionsMenu(title, tab.arg(displayName()), MSSQLScriptQueryLoaders::loader(details, std::move(text)), script));
    };
    add(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
        [path, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::createFunction(path, details, error); });
    add(QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"),
        [path, details](QBError* error) { return MSSQLScriptQueryLoaders::alterFunction(path, details, error); });
    add(QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
        [path, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropFunction(path, details); });
    add(QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
        [path, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateFunction(path, details, error); });
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    functionName = path.value(path.size() - 1);
}

QVariantMap MSSQLDatabaseTreeEntryFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, functionName});
    return dictionary;
}
