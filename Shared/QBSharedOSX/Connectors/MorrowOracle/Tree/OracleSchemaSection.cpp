/*
 * Adds a schema to the catalogue section, saves and restores it with the tree, and uses it to
 * narrow the section's listing query. Subclasses call listObjects() with their own query title and
 * row maker, and can log the outcome with logListing().
 */
#include "Tree/OracleSchemaSection.h"

#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleCatalogSection.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

void OracleSchemaSection::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // A saved tree without this key gives an empty schema, which makes the section list the
    // objects of every non-system schema.
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
}

QVariantMap OracleSchemaSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    // The key must match the one read in initWithDictionaryRepresentation(), or the section loses
    // its schema when the tree is restored.
    dictionary.insert(QStringLiteral("parentSchema"), QBDatabaseTreeLoading::orEmpty(m_parentSchema));
    return dictionary;
}

QBDatabaseTreeEntryList OracleSchemaSection::listObjects(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                         const QString& column, const QString& operation, const QString& domain,
                                                         const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error,
                                                         const std::function<void()>& beginRun)
{
    // SCHEMA_CLAUSE is the one value filled in, so a query listed this way can have no other
    // placeholder that needs a value. The column must be spelled as that query knows it, with its
    // alias if it has one.
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, title, {{QStringLiteral("SCHEMA_CLAUSE"), OracleDatabaseTree::schemaClause(dbc, m_parentSchema, column)}},
        operation, domain, make, error, beginRun);
}

void OracleSchemaSection::logListing(const QString& operation, const QString& noun, const QString& title,
                                     const std::shared_ptr<MorrowDBC>& dbc, const QBError& failure, qsizetype count)
{
    // The count matters for a success and the noun and title for a failure, where the query's text
    // is looked up by its title.
    if (failure.isNull())
        QBLog(QStringLiteral("%1 success with %2 entries.").arg(operation, QString::number(count)));
    else
        QBLog(QStringLiteral("%1 - Failed to load %2 with error: %3.\r\nQuery was:%4")
                  .arg(operation, noun, failure.localizedDescription(), QBDatabaseTreeLoading::storedQuery(dbc, title).value_or(QString())));
}
