/*
 * Lists the indexes of one table as tree entries and keeps the folder's identity across saved
 * state. load fills a named query from the schema and table name held by the folder, runs it,
 * makes an index entry from each row and then folds repeated names. Those two fields therefore
 * have to be set, by the setters or from a saved dictionary, before the folder is loaded.
 */
#include "Tree/PostgresTreeEntrySectionTableIndexes.h"
#include "Tree/PostgresTreeEntryTableIndex.h"

#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

// Indexes.

QString PostgresTreeEntrySectionTableIndexes::displayName() const
{
    return QObject::tr("Indexes");
}

QIcon PostgresTreeEntrySectionTableIndexes::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

QBDatabaseTreeEntryList PostgresTreeEntrySectionTableIndexes::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    // Without a schema the table is looked up in the first schema of the search path.
    const MorrowQueryTemplateValue schema = m_schema.isEmpty()
                                                ? MorrowQueryTemplateValue::clause(QStringLiteral("(current_schemas(false))[1]"))
                                                : MorrowQueryTemplateValue::literal(m_schema);
    // The path is built from the same two fields as the literals, so without a schema its first
    // part is an empty string. If filling fails, the error has been passed along and nothing is
    // run.
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("Table_IndexesForDesigner"),
        {{QStringLiteral("TABLE_SCHEMA"), schema},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tableName)},
         {QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath(QStringList{m_schema, m_tableName})}},
        error);
    if (!query)
        return {};
    // The error is collected locally first, so it can be tested and reported together with the
    // query text before the caller gets it.
    QBError failure;
    QBDatabaseTreeEntryList indexes = PostgresDatabaseTree::entriesForRows(
        *this, details, *query, QStringLiteral("loadIndexes:error:"),
        [&](DatabaseResultSet& row) {
            // The first column holds the index name; a null there becomes an empty name.
            const QString name = row.stringForColumnIndex(0).value_or(QString());
            auto index = QBDatabaseTreeEntry::create<PostgresTreeEntryTableIndex>();
            // The entry takes the folder's schema as it stands, so it stays empty when the query
            // fell back to the search path.
            index->setSchema(m_schema);
            index->setIndexName(name);
            index->setDisplayName(name);
            index->setDbc(PostgresDatabaseTree::copyOf(details));
            return index;
        },
        &failure);
    // The designer's query gives one row per key of an index.
    indexes.erase(std::unique(indexes.begin(), indexes.end(),
                              [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
                                  // std::unique compares neighbours, so the rows of one index have
                                  // to arrive together. Rows a, a, b become two entries, while a,
                                  // b, a would stay three.
                                  return a->displayName() == b->displayName();
                              }),
                  indexes.end());
    // A failure does not clear the list, so callers have to look at the error and not judge by an
    // empty result.
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadIndexes"), failure, *query);
        QBSetError(error, failure);
    }
    return indexes;
}

QMenu* PostgresTreeEntrySectionTableIndexes::menu(QWidget* parent)
{
    return PostgresDatabaseTree::queryAndRefreshMenu(*this, parent);
}

void PostgresTreeEntrySectionTableIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A missing key gives an empty string that is not null, which load reads as no schema.
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_tableName = dictionary.value(QStringLiteral("tableName"), QString(QStringLiteral(""))).toString();
    // Without the key the QVariant is invalid and converts to false.
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap PostgresTreeEntrySectionTableIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // Null strings are written as empty ones, so the dictionary holds a plain string under the key
    // in both cases.
    dictionary.insert(QStringLiteral("schema"), m_schema.isNull() ? QString(QStringLiteral("")) : m_schema);
    dictionary.insert(QStringLiteral("tableName"), m_tableName.isNull() ? QString(QStringLiteral("")) : m_tableName);
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}

