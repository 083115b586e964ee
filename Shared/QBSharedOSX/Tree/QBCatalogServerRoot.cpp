/*
 * Builds the tree below a connection's root, either as databases with their schemas or as one
 * "Tables" folder, depending on which catalogue queries the connection's query loader has.
 * loadEntriesAsync takes a copy of the details and hands loadChildrenAsync a block that runs the
 * queries, links the entries and returns the top ones. Searching runs no queries: it walks the
 * tables already loaded and puts copies of the matches under a new root, so the live tree keeps
 * its entries and parents.
 */
#include "QBCatalogServerRoot.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBSharedOSX/Tree/QBCatalogColumn.h>
#include <QBSharedOSX/Tree/QBCatalogDatabase.h>
#include <QBSharedOSX/Tree/QBCatalogFolder.h>
#include <QBSharedOSX/Tree/QBCatalogTable.h>
#include <QBSharedOSX/Tree/QBCatalogTreeEntries.h>
#include <QBSharedOSX/Tree/QBCatalogTreeReaders.h>
#include <QMenu>

QString QBCatalogServerRoot::displayName() const
{
    const QString stored = QBDatabaseTreeEntry::displayName();
    // A stored name wins over a derived one. Without details there is nothing to derive a title
    // from, so the empty name is returned as it is.
    if (!stored.isEmpty() || !dbc())
        return stored;
    return QBCatalogTreeEntries::titleForConnection(*dbc());
}

QIcon QBCatalogServerRoot::image() const
{
    const QIcon stored = QBDatabaseTreeEntry::image();
    return stored.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : stored;
}

std::shared_ptr<QBDatabaseTreeSearchScope> QBCatalogServerRoot::searchScope()
{
    // The scope is made on first use and then kept, so later calls return the same object. Without
    // details nothing is stored, and a later call can still make it.
    if (!m_scope && dbc()) {
        const QString connectionId = dbc()->connectionId();
        // The check captures the connection id by value instead of the root, so it stays usable if
        // the scope outlives the root.
        m_scope = std::make_shared<QBDatabaseTreeSearchScope>(
            0, connectionId, nullptr, true,
            [connectionId](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return QBCatalogTreeReaders::acceptsConnection(connectionId, details);
            });
    }
    return m_scope;
}

bool QBCatalogServerRoot::loadEntriesAsync(bool force)
{
    // The block works on its own copy, so it doesn't go back to the root for its details. The copy
    // is null when the root has none, and both branches below allow for that.
    const std::shared_ptr<MorrowDBC> details = dbc() ? dbc()->copyWithZone() : nullptr;
    const QString identifier = QStringLiteral("%1:%2").arg(className(), QStringLiteral("loadEntriesAsync:"));
    // A weak pointer keeps the pending load from holding the root alive. If the root is gone when
    // the block starts, lock() gives null and the load ends in the "cannot list its tables" error.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    return loadChildrenAsync(force, [weakSelf, details, identifier](QBError* error) -> QBDatabaseTreeEntryList {
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        // catalogLevelQueries gives nothing for null details, so details can be used freely once
        // levels has a value.
        if (const std::optional<QBCatalogTreeReaders::CatalogLevelQueries> levels = QBCatalogTreeReaders::catalogLevelQueries(details); self && levels) {
            QBDatabaseTreeEntryList databases;
            self->executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The block may run a second time after a lost connection, so the list is emptied
                // first; otherwise the databases of the first run would appear twice.
                databases.clear();
                // Without a query for databases, the connection's own database is the one name in
                // the list.
                QStringList names = levels->databases ? QBCatalogTreeReaders::readNames(client, *levels->databases, blockError)
                                                      : QStringList{details->database()};
                if (blockError && !blockError->isNull())
                    return;
                // The connection's own database comes first and open, its schemas loaded.
                const QString current = details->database().isEmpty() ? names.value(0) : details->database();
                // A current database that the server doesn't list is still shown: names a and b
                // with current c become c, a, b. When the connection names no database, the first
                // listed name is current, so a and b make a the current one.
                if (!current.isEmpty() && !names.contains(current))
                    names.prepend(current);
                for (const QString& name : names) {
                    auto database = QBDatabaseTreeEntry::create<QBCatalogDatabase>();
                    // Each entry gets its own copy of the details because the database name is set
                    // on it. Sharing one object would leave the entries all pointing at the last
                    // name.
                    const std::shared_ptr<MorrowDBC> named = details->copyWithZone();
                    named->setDatabase(name);
                    database->setDisplayName(name);
                    database->setDbc(named);
                    if (name == current) {
                        // The schemas are read with the named copy, so the queries are filled with
                        // this database and the tables below carry it in their details.
                        const QBDatabaseTreeEntryList schemas = QBCatalogTreeReaders::readSchemas(client, *levels, named, blockError);
                        for (const QBDatabaseTreeEntryPointer& schema : schemas)
                            schema->setParent(database);
                        database->setChildTreeEntries(schemas);
                        database->setExpanded(true);
                        // Prepending puts the current database first wherever the server listed
                        // it: a, b, c with current b gives b, a, c.
                        databases.prepend(database);
                    } else {
                        databases.append(database);
                    }
                }
            }, identifier, details, error);
            // An error drops whatever was gathered, so a partly read list is not returned as a
            // finished one.
            if (error && !error->isNull())
                return {};
            return databases;
        }
        // The flat form is tried when the loader lacks the schema queries. Null details or a root
        // that is gone also arrive here and stop at the check below.
        const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = details ? details->queryLoader() : nullptr;
        const std::optional<QString> listTables = queries ? queries->queryByTitle(QBCatalogTreeReaders::kListTables) : std::nullopt;
        const std::optional<QString> listColumns = queries ? queries->queryByTitle(QBCatalogTreeReaders::kColumnsInTable) : std::nullopt;
        // listTables has a value only when details and its query loader exist, so the code after
        // this check can use details without testing it again.
        if (!self || !listTables) {
            QBSetError(error, QBError::withDescription(QStringLiteral("QBDatabaseTree"), 0,
                                                       QObject::tr("This connection cannot list its tables.")));
            return {};
        }
        const std::shared_ptr<MorrowEscapingProtocol> escaper = details->escaper();
        QBDatabaseTreeEntryList tables;
        self->executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            tables.clear();
            // The table rows are read to the end before the first column query is sent on the same
            // client.
            std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(*listTables, blockError);
            while (cursor && cursor->next(blockError)) {
                auto table = QBDatabaseTreeEntry::create<QBCatalogTable>();
                const QString name = cursor->stringForColumnIndex(0).value_or(QString());
                // The path has one part here, because the flat form knows no schema. A later
                // refresh of the table then fills the schema in as an empty name.
                table->setTablePath(QStringList{name});
                table->setDisplayName(name);
                table->setDbc(details->copyWithZone());
                tables.append(table);
            }
            // A missing column query or escaper doesn't fail the load: the tables are listed
            // without columns and can still ask for them on their own.
            if (!listColumns || !escaper || (blockError && !blockError->isNull()))
                return;
            for (const QBDatabaseTreeEntryPointer& entry : tables) {
                const std::optional<QString> query = QBCatalogTreeReaders::columnsQuery(*listColumns, entry->displayName(), *escaper, blockError);
                if (!query)
                    return;
                QBDatabaseTreeEntryList columns = QBCatalogTreeReaders::readColumns(client, *query, details, blockError);
                // Parent and child links are set separately, so both calls are needed for the tree
                // to be walked up as well as down.
                for (const QBDatabaseTreeEntryPointer& column : columns)
                    column->setParent(entry);
                entry->setChildTreeEntries(columns);
                // Qt puts the count in place of %n and uses it to pick a translated plural form;
                // three columns give "3 column(s)" when no translation is loaded.
                entry->setDetails(QObject::tr("%n column(s)", nullptr, int(columns.size())));
            }
        }, identifier, details, error);
        if (error && !error->isNull())
            return {};
        // The folder is made after the query block, so a repeated run affects the table list alone
        // and can't produce a second folder.
        auto folder = QBDatabaseTreeEntry::create<QBCatalogFolder>();
        folder->setDisplayName(QObject::tr("Tables"));
        folder->setDetails(QString::number(tables.size()));
        folder->setDbc(details->copyWithZone());
        folder->setExpanded(true);
        const QBDatabaseTreeEntryList sorted = QBDatabaseTreeEntry::sortEntries(tables);
        for (const QBDatabaseTreeEntryPointer& table : sorted)
            table->setParent(folder);
        folder->setChildTreeEntries(sorted);
        return {folder};
    }, [](const QBDatabaseTreeEntryList& loaded) { return loaded; });
}

// Takes over the entries themselves and changes their parent, so callers should pass copies, not
// entries of the live tree. The root must already be held by a shared pointer, since
// shared_from_this is used.
void QBCatalogServerRoot::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    for (const QBDatabaseTreeEntryPointer& entry : entries)
        entry->setParent(shared_from_this());
    setChildTreeEntries(entries);
    setIsSearchResult(true);
    setExpanded(true);
}

QMenu* QBCatalogServerRoot::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(newQueryMenuItem(made));
    made->addAction(refreshMenuItem(made));
    made->addSeparator();
    made->addAction(connectMenuItem(made));
    made->addAction(disconnectMenuItem(made));
    return made;
}

// Keeps a table when its own name matches or when one of its columns does, and returns null when
// nothing matches. The hits hang directly below the new root, without their databases, schemas or
// folders.
QBDatabaseTreeEntryPointer QBCatalogServerRoot::copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                                      qint32 searchType, bool ignoreCase)
{
    // An empty scope list puts no limit on the search; otherwise one level that accepts the type
    // and path is enough.
    const auto inScope = [&](const QString& type, const QStringList& path) {
        return scope.isEmpty()
            || std::any_of(scope.begin(), scope.end(), [&](const auto& level) { return level->validateEntryType(type, dbc(), path); });
    };
    QBDatabaseTreeEntryList hits;
    QBDatabaseTreeEntryList tables;
    QBCatalogTreeReaders::collectCatalogTables(shared_from_this(), &tables);
    {
        for (const QBDatabaseTreeEntryPointer& table : tables) {
            // The cast needs no check because collectCatalogTables gathers QBCatalogTable entries
            // and nothing else.
            const auto* catalogTable = static_cast<const QBCatalogTable*>(table.get());
            const QStringList path = catalogTable->tablePath().value_or(QStringList{table->displayName()});
            QBDatabaseTreeEntryList columnHits;
            if (inScope(QStringLiteral("COLUMN"), path)) {
                // A table whose columns haven't been loaded has none to look through, so it can be
                // found by its own name only.
                for (const QBDatabaseTreeEntryPointer& column : table->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
                    if (auto result = QBDatabaseTreeSearchMatches(column->displayName(), text, searchType, ignoreCase)) {
                        // The hit is a copy because it gets a search mark and a new parent, which
                        // the column in the live tree must not receive.
                        QBDatabaseTreeEntryPointer found = column->copy();
                        found->setIsSearchResult(true);
                        found->setSearchResult(result);
                        columnHits.append(found);
                    }
                }
            }
            // Being out of scope gives null just like a failed match, so a search limited to
            // columns can still keep the table as the parent of its hits.
            auto tableResult = inScope(QStringLiteral("TABLE"), path)
                ? QBDatabaseTreeSearchMatches(table->displayName(), text, searchType, ignoreCase)
                : nullptr;
            if (!tableResult && columnHits.isEmpty())
                continue;
            auto found = QBDatabaseTreeEntry::create<QBCatalogTable>();
            found->setTablePath(path);
            found->setDisplayName(table->displayName());
            found->setDetails(table->details());
            // The table's own details come first, as they may name another database than the
            // root's; the root's are the fallback.
            found->setDbc(table->dbc() ? table->dbc()->copyWithZone() : dbc() ? dbc()->copyWithZone() : nullptr);
            found->setIsSearchResult(true);
            found->setSearchResult(tableResult);
            // A table "orders" kept for its column "id" has no search result of its own and is
            // opened to show the column. One that matches by name alone stays closed.
            found->setExpanded(!columnHits.isEmpty());
            for (const QBDatabaseTreeEntryPointer& column : columnHits)
                column->setParent(found);
            found->setChildTreeEntries(columnHits);
            hits.append(found);
        }
    }
    if (hits.isEmpty())
        return nullptr;
    auto made = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    made->setDbc(dbc() ? dbc()->copyWithZone() : nullptr);
    // The stored name is copied, not the derived title. An empty name therefore stays empty, and
    // the new root works out its title from its own details.
    made->setDisplayName(QBDatabaseTreeEntry::displayName());
    made->setDetails(details());
    made->setImage(image());
    made->setDelegate(weakDelegate());
    made->initWithSearchResults(hits);
    return made;
}

// Makes a loose entry, without a parent, for an object found in the metadata. Types 4 and 512
// become tables, 8 becomes a column, and other types give null.
QBDatabaseTreeEntryPointer QBCatalogServerRoot::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    if (object.objectType == 4 || object.objectType == 512) {
        auto table = QBDatabaseTreeEntry::create<QBCatalogTable>();
        // The path has the form QBCatalogTable::loadEntriesAsync expects: schema "s" and name "t"
        // give s, t, while a missing or empty schema gives just t.
        table->setTablePath(object.schemaName && !object.schemaName->isEmpty() ? QStringList{*object.schemaName, object.name}
                                                                               : QStringList{object.name});
        table->setDbc(dbc() ? dbc()->copyWithZone() : nullptr);
        return table;
    }
    if (object.objectType == 8) {
        auto column = QBDatabaseTreeEntry::create<QBCatalogColumn>();
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        // The text falls back in steps: the column's type, then the object's details, then the
        // word "Column".
        column->setDetails(object.columnType.value_or(object.details.value_or(QStringLiteral("Column"))));
        column->setDbc(dbc() ? dbc()->copyWithZone() : nullptr);
        column->setChildTreeEntries(QBDatabaseTreeEntryList());
        return column;
    }
    return nullptr;
}

// Copies the given nodes below a new root, so the originals keep their parent. Unlike the search
// copy, it returns a root even when no child is left.
QBDatabaseTreeEntryPointer QBCatalogServerRoot::copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes)
{
    auto made = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    made->setDbc(dbc() ? dbc()->copyWithZone() : nullptr);
    made->setDisplayName(QBDatabaseTreeEntry::displayName());
    made->setDetails(details());
    made->setImage(image());
    QBDatabaseTreeEntryList children;
    for (const QBDatabaseTreeEntryPointer& node : nodes) {
        QBDatabaseTreeEntryPointer child = node->copy();
        // A node that gives no copy is left out, so the child list holds no null entries.
        if (!child)
            continue;
        child->setParent(made);
        children.append(child);
    }
    made->setChildTreeEntries(children);
    return made;
}
