/*
 * Lists the indexes of a table or of a view. The m_isView flag picks the named query, while the
 * rows are turned into entries in the same way for both. The flag is written to and read from the
 * dictionary form, so a restored section goes on using the right query.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionTableIndexes.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryTableIndex.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLTableSection.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>
#include <optional>

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableIndexes::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Despite its name, table holds the schema, and name holds the table's name. Both are captured
    // by value so that the row maker does not depend on this section.
    const QString table = schema();
    const QString name = tableName();
    // Only the query differs: a section with the flag set runs List_IndexesForView, any other
    // List_IndexesForTable.
    return rowsOf(dbc, m_isView ? QStringLiteral("List_IndexesForView") : QStringLiteral("List_IndexesForTable"),
                  QStringLiteral("mssqsql.databaseTree.loadIndexes"),
                  [table, name](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                      // Read as an optional instead of plain text, so that a null name can be told
                      // apart; null and empty are both skipped below.
                      const std::optional<QString> indexName = row.stringForColumnIndex(0);
                      // A heap's row has no name.
                      if (!indexName || indexName->isEmpty())
                          return nullptr;
                      auto index = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryTableIndex>();
                      index->schema = table;
                      index->tableName = name;
                      index->indexName = *indexName;
                      index->setDisplayName(*indexName);
                      return index;
                  },
                  error);
}

void MSSQLDatabaseTreeEntrySectionTableIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base restores its part first, then the flag is added on top.
    MSSQLTableSection::initWithDictionaryRepresentation(dictionary, dbc);
    // A dictionary without the key yields an invalid QVariant, which toBool() turns into false, so
    // the section is treated as one of a table.
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap MSSQLDatabaseTreeEntrySectionTableIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = MSSQLTableSection::dictionaryRepresentation();
    // Written even when false, so the saved form states the kind outright. The key must match the
    // one read in initWithDictionaryRepresentation.
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}
