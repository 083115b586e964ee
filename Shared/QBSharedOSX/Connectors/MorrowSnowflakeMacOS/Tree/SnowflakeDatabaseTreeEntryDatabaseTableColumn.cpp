/*
 * Draws a table column in the tree, gives its text for dragging and builds its context menu. The
 * public fields schema, tableName and isPrimaryKey are filled by the table entry while it loads
 * its columns, or from a saved dictionary. The key flag picks the icon, and the connection details
 * decide how the name is escaped and whether dropping is offered.
 */
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTableColumn.h"

#include "Tree/SnowflakeDatabaseTreeContextHelper.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

QIcon SnowflakeDatabaseTreeEntryDatabaseTableColumn::image() const
{
    static const QIcon key = databaseTreeImageNamed(QStringLiteral("DatabaseTree-PK"));
    static const QIcon column = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Column"));
    return isPrimaryKey ? key : column;
}

// Offers the column name alone, without table or schema, as a one-part path so that the escaper
// quotes it. Without details or an escaper the plain name is used.
std::optional<QString> SnowflakeDatabaseTreeEntryDatabaseTableColumn::dragDropString() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    return escaper ? escaper->escapeObjectPath({columnName()}) : columnName();
}

QMenu* SnowflakeDatabaseTreeEntryDatabaseTableColumn::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // Both column actions receive this entry itself through a shared pointer, which requires that
    // the entry is owned by one.
    const QVariant represented = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("Copy column name"),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, represented, made));
    // On a read-only connection the separator goes together with the drop item, so the menu does
    // not end in a stray line.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Drop column..."),
                                     &SnowflakeDatabaseTreeContextHelper::confirmDropColumn, represented, made));
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntryDatabaseTableColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base class goes first, then the three fields of this class. An absent key gives an empty
    // string, or false for the key flag.
    MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(dictionary, dbc);
    schema = dictionary.value(QStringLiteral("schema")).toString();
    tableName = dictionary.value(QStringLiteral("tableName")).toString();
    isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap SnowflakeDatabaseTreeEntryDatabaseTableColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryColumn::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), schema);
    dictionary.insert(QStringLiteral("tableName"), tableName);
    // Stored as 1 or 0 and read back with toBool().
    dictionary.insert(QStringLiteral("isPrimaryKey"), isPrimaryKey ? 1 : 0);
    return dictionary;
}
