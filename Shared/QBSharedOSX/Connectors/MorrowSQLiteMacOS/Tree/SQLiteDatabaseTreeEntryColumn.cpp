/*
 * Implements the leaf of the SQLite tree, a single column: its icon, its one-item menu, and saving
 * to and restoring from a dictionary. The two dictionary methods mirror each other, so a key added
 * to one has to be added to the other.
 */
#include "Tree/SQLiteDatabaseTreeEntryColumn.h"

#include "Tree/SQLiteDatabaseTreeContextHelper.h"
#include "Tree/SQLiteDatabaseTreeEntries.h"
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Scripts/SQLiteScriptCreateTableQueryLoader.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Scripts/SQLiteScriptDropTableQueryLoader.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QMenu>

// Columns.

QIcon SQLiteDatabaseTreeEntryColumn::image() const
{
    // A primary key tries the named key image first and falls back to the drawn one, so it keeps a
    // key icon even when that image is not found.
    if (!m_isPrimaryKey)
        return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Column"));
    const QIcon key = databaseTreeImageNamed(QStringLiteral("DatabaseTree-PK"));
    return key.isNull() ? SQLiteDatabaseTreeEntries::drawnKeyImage() : key;
}

QMenu* SQLiteDatabaseTreeEntryColumn::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addSeparator();
    // The action carries a shared pointer to this entry, which the context helper unpacks from the
    // sender. The entry thus stays alive as long as the action holds it, even if the tree reloads
    // meanwhile.
    made->addAction(makeMenuItem(QStringLiteral("Copy column name"), &SQLiteDatabaseTreeContextHelper::onCopyDisplayToClipboard,
                                 QVariant::fromValue(shared_from_this()), made));
    return made;
}

void SQLiteDatabaseTreeEntryColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base restores its own part first, and this class then adds its two fields. A dictionary
    // without isPrimaryKey gives an ordinary column.
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_columnName = dictionary.value(QStringLiteral("columnName"), QString(QStringLiteral(""))).toString();
    m_isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

// Starts from the base's dictionary and adds to it, so the shared state is kept.
QVariantMap SQLiteDatabaseTreeEntryColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("columnName"), m_columnName.isNull() ? QString(QStringLiteral("")) : m_columnName);
    dictionary.insert(QStringLiteral("isPrimaryKey"), m_isPrimaryKey);
    return dictionary;
}
