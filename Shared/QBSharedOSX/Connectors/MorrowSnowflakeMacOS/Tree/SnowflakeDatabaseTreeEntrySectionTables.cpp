/*
 * Fills the tables folder and keeps it in order, both when it is read from the server and when a
 * single table is added without a query. loadEntriesAsync drops the old children and starts the
 * base class's load; load fetches through listObjects and orders the result with sortTables. Those
 * two are static and take what they need as arguments, so another folder can use them as well.
 * m_parentSchema sets the scope of the listing and is archived, so a restored folder keeps it.
 */
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"

#include "Tree/SnowflakeDatabaseTreeContextHelper.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>
#include <MorrowSnowflakeCore/Version/SnowflakeVersionHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QElapsedTimer>
#include <QMenu>

#include <algorithm>

// A folder that has children is left alone unless force is set. An empty list counts the same as
// no list, so such a folder loads again on the next call.
bool SnowflakeDatabaseTreeEntrySectionTables::loadEntriesAsync(bool force)
{
    if (!childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty() && !force)
        return false;
    // Dropped before the load starts, so old tables don't stand in for the new list. The base is
    // then called with true, because whether to load was already settled above.
    setChildTreeEntries(std::nullopt);
    return QBDatabaseTreeCatalogSection::loadEntriesAsync(true);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTables::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QElapsedTimer timer;
    timer.start();
    QString query;
    QBError failure;
    const QBDatabaseTreeEntryList tables = listObjects(*this, details, m_parentSchema, QStringLiteral("DatabaseTree_ListTables"), false,
                                                       QStringLiteral("loadTables:forceRefresh:error:"), &query, &failure);
    // Tables read before the failure are still sorted and returned; the error goes beside them,
    // and finisher() decides what the folder shows.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadTables"), failure, query);
        QBLog(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTables::loadTables has error:\r\n%1. Query was: %2")
                  .arg(failure.localizedDescription(), query));
        QBSetError(error, failure);
    }
    QBLog(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTables loadTables: took %1 seconds. (%2 entries).")
              .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
              .arg(tables.size()));
    return sortTables(tables);
}

// Runs in two steps: it builds the query, with a schema filter if there is a parent schema, then
// makes one entry per row. Column 0 must be the schema and column 1 the name; a null in either
// becomes an empty string. Both steps write to error, and queryText is filled before the query
// runs, so the caller can report the text after a failure.
QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTables::listObjects(QBDatabaseTreeEntry& folder,
                                                                             const std::shared_ptr<MorrowDBC>& details,
                                                                             const QString& parentSchema, const QString& title,
                                                                             bool views, const QString& operation, QString* queryText,
                                                                             QBError* error)
{
    // 1 when the folder spans the whole database and names need their schema, 0 under a single
    // schema.
    const int displayMode = parentSchema.isEmpty() ? 1 : 0;
    const QString defaultSchema = SnowflakeDatabaseTree::defaultSchemaOf(details);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    // Parent schema SALES gives AND table_schema = 'SALES'. The quotes come from
    // escapeStringLiteral, so the pattern must not add its own.
    const QString clause = parentSchema.isEmpty() || !escaper
                               ? QString()
                               : QStringLiteral("AND table_schema = %1").arg(escaper->escapeStringLiteral(parentSchema));
    const std::optional<QString> query =
        SnowflakeScript::namedQuery(details, title, {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, error);
    if (queryText)
        *queryText = query.value_or(QString());
    QBDatabaseTreeEntryList entries;
    if (!query)
        return entries;
    // Needs a folder already owned by a shared_ptr; shared_from_this throws otherwise.
    const QBDatabaseTreeEntryPointer parent = folder.shared_from_this();
    folder.executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A repeated run of the block must not append to the rows of the one before.
            entries.clear();
            const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*query, blockError);
            while (rows && rows->next(blockError)) {
                auto table = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
                table->initInSchema(rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString()),
                                    defaultSchema, displayMode);
                table->setIsView(views);
                table->setParent(parent);
                table->setDelegate(folder.weakDelegate());
                table->setDbc(QBDatabaseTreeLoading::copyOf(details));
                entries.append(table);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(folder.className(), operation), details, error);
    return entries;
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTables::sortTables(const QBDatabaseTreeEntryList& tables)
{
    QBDatabaseTreeEntryList sorted = tables;
    // The cast is unchecked: each entry passed in must be a
    // SnowflakeDatabaseTreeEntryDatabaseTable.
    const auto table = [](const QBDatabaseTreeEntryPointer& entry) {
        return static_cast<const SnowflakeDatabaseTreeEntryDatabaseTable*>(entry.get());
    };
    // With PUBLIC as the default schema, PUBLIC.Z comes before APP.A, and APP.A before SALES.A.
    // The sort is stable, so entries that differ only in case keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QBDatabaseTreeEntryPointer& first, const QBDatabaseTreeEntryPointer& second) {
        const auto* a = table(first);
        const auto* b = table(second);
        const int schemas = SnowflakeDatabaseTree::compareIgnoringCase(a->schema(), b->schema());
        if (schemas != 0) {
            // The default schema is matched with exact case, and an empty default matches no
            // schema, which leaves plain schema order.
            const bool aDefault = !a->defaultSchema().isEmpty() && a->defaultSchema() == a->schema();
            const bool bDefault = !b->defaultSchema().isEmpty() && b->defaultSchema() == b->schema();
            if (aDefault)
                return true;
            if (bDefault)
                return false;
            return schemas < 0;
        }
        return SnowflakeDatabaseTree::compareIgnoringCase(a->tableName(), b->tableName()) < 0;
    });
    return sorted;
}

// Looks only at the children now in the folder and ignores the object type. A folder that has not
// loaded therefore answers false.
bool SnowflakeDatabaseTreeEntrySectionTables::objectExists(const QStringList& objectPath, qint32)
{
    const QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    return std::any_of(children.cbegin(), children.cend(), [&](const QBDatabaseTreeEntryPointer& child) {
        const auto* table = dynamic_cast<const SnowflakeDatabaseTreeEntryDatabaseTable*>(child.get());
        // Catalogue names are exact: "a" and "A" are two tables.
        return table && table->tablePath() == std::optional<QStringList>(objectPath);
    });
}

// Returns null for a table already listed, for a type other than 2 and for an empty path.
// alreadyExists is written before those checks, so a caller that gets null can tell a duplicate
// from a refused request.
QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntrySectionTables::addObject(const QStringList& objectPath, qint32 objectType,
                                                                              bool* alreadyExists)
{
    const bool exists = objectExists(objectPath, objectType);
    if (alreadyExists)
        *alreadyExists = exists;
    if (exists || objectType != 2 || objectPath.isEmpty())
        return nullptr;
    auto table = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
    // The path [PUBLIC, ORDERS] gives schema PUBLIC and table ORDERS.
    table->initInSchema(objectPath.first(), objectPath.last(), SnowflakeDatabaseTree::defaultSchemaOf(dbc()), -1);
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(table);
    // The whole list is sorted and set again, so the new table takes its place in the order
    // instead of staying last.
    setChildTreeEntries(sortEntries(children));
    return table;
}

QMenu* SnowflakeDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // A read-only connection gets neither the new-table item nor the import menu; the query and
    // refresh items stay.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New table..."),
                                     &SnowflakeDatabaseTreeContextHelper::addNewTable, QVariant(), made));
        made->addSeparator();
        made->addMenu(importMenuItem(made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    // Called once the items are in, since it works on the finished menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntrySectionTables::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A missing key gives an empty string, which means the whole database.
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntrySectionTables::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), m_parentSchema);
    return dictionary;
}
