#include "Tree/MSSQLDatabaseTreeEntryFederation.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

QIcon MSSQLDatabaseTreeEntryFederation::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

QMenu* MSSQLDatabaseTreeEntryFederation::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(makeMenuItem(QStringLiteral("Connect..."),
                                 &MSSQLDatabaseTreeContextHelper::connectToFederatedMember, QString(), made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryFederation::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    distributionDataType = dictionary.value(QStringLiteral("distributionDataType")).toString();
    distributionName = dictionary.value(QStringLiteral("distributionName")).toString();
    distributionType = dictionary.value(QStringLiteral("distributionType")).toString();
}

QVariantMap MSSQLDatabaseTreeEntryFederation::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("distributionDataType"), distributionDataType);
    dictionary.insert(QStringLiteral("distributionName"), distributionName);
    dictionary.insert(QStringLiteral("distributionType"), distributionType);
    return dictionary;
}
