#include "Tree/MSSQLDatabaseTreeEntryDatabaseTableColumn.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

#include <memory>
#include <optional>

QIcon MSSQLDatabaseTreeEntryDatabaseTableColumn::image() const
{
    return databaseTreeImageNamed(isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

std::optional<QString> MSSQLDatabaseTreeEntryDatabaseTableColumn::dragDropString() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObjectPath({columnName()}) : columnName();
}

QMenu* MSSQLDatabaseTreeEntryDatabaseTableColumn::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("Copy column name"), &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard,
                                 QVariant::fromValue(shared_from_this()), made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Drop column..."),
                                     &MSSQLDatabaseTreeContextHelper::confirmDropColumn, QVariant::fromValue(shared_from_this()), made));
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryDatabaseTableColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    tableName = path.value(path.size() - 1);
    isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap MSSQLDatabaseTreeEntryDatabaseTableColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryColumn::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, tableName});
    dictionary.insert(QStringLiteral("isPrimaryKey"), isPrimaryKey);
    return dictionary;
}
