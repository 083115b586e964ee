/*
 * Gives the folders below a table a menu with a refresh action, and carries their schema and table
 * names through the saved tree state on top of what the catalog section stores.
 */
#include "Tree/SnowflakeDatabaseTreeEntryTableSection.h"

#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QMenu>

QMenu* SnowflakeDatabaseTreeEntryTableSection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}

void SnowflakeDatabaseTreeEntryTableSection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // A dictionary without these keys loads with empty names.
    schema = dictionary.value(QStringLiteral("schema")).toString();
    tableName = dictionary.value(QStringLiteral("tableName")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntryTableSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeCatalogSection::dictionaryRepresentation();
    // The keys must stay the ones read on loading; insert replaces any value the base class stored
    // under the same key.
    dictionary.insert(QStringLiteral("schema"), schema);
    dictionary.insert(QStringLiteral("tableName"), tableName);
    return dictionary;
}
