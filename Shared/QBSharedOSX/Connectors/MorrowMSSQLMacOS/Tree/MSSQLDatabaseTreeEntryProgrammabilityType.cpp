#include "Tree/MSSQLDatabaseTreeEntryProgrammabilityType.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>

#include <memory>

QIcon MSSQLDatabaseTreeEntryProgrammabilityType::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-UserType"));
}

QString MSSQLDatabaseTreeEntryProgrammabilityType::tableCellIdentifier() const
{
    return details().isEmpty() ? QStringLiteral("MorrowGeneralTableCellView") : QStringLiteral("MorrowColumnDetailsTableCellView");
}

QMenu* MSSQLDatabaseTreeEntryProgrammabilityType::menu(QWidget* parent)
{
    const QStringList path{schema, typeName};
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (userType != 0 && userType != 1)
        return made;
    auto* script = made->addMenu(QStringLiteral("Script as"));
    const auto add = [&](const QString& title, const QString& tab, MSSQLScriptQueryLoaders::TextBlock text) {
        script->addMenu(createScriptToOptionsMenu(title, tab.arg(displayName()), MSSQLScriptQueryLoaders::loader(details, std::move(text)), script));
    };
    const bool table = userType == 1;
    add(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"), [path, details, table](QBError* error) -> std::optional<QString> {
        return table ? MSSQLScriptQueryLoaders::createTableType(path, details, error) : MSSQLScriptQueryLoaders::createType(path, details, error);
    });
    add(QStringLiteral("DROP to"), QStringLiteral("DROP %1"), [path, details, table](QBError*) -> std::optional<QString> {
        return table ? MSSQLScriptQueryLoaders::dropTableType(path, details) : MSSQLScriptQueryLoaders::dropType(path, details);
    });
    add(QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"), [path, details, table](QBError* error) {
        return table ? MSSQLScriptQueryLoaders::dropAndCreateTableType(path, details, error)
                     : MSSQLScriptQueryLoaders::dropAndCreateType(path, details, false, error);
    });
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryProgrammabilityType::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    typeName = path.value(path.size() - 1);
    userType = dictionary.value(QStringLiteral("userType")).toInt();
}

QVariantMap MSSQLDatabaseTreeEntryProgrammabilityType::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, typeName});
    dictionary.insert(QStringLiteral("userType"), userType);
    return dictionary;
}
