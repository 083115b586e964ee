// The name search and the completion-cache build over the metadata store.
#include "MorrowMetadataStore.h"
#include "MorrowMetadataConditions.h"

#include "Autocomplete/QBAutocompleteEntry.h"
#include "Autocomplete/QBAutocompleteEntryCache.h"

#include <QHash>
#include <QSet>

namespace {

// The user's "%" and "_" (and the escape character) match themselves.
QString likeLiteral(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

} // namespace

QList<MorrowMetadataObject> MorrowMetadataStore::searchWithQuery(const QString& query,
                                                                 const std::optional<QString>& databaseName,
                                                                 std::optional<qint32> objectType, qint64 limit)
{
    QList<MorrowMetadataObject> results;
    if (!isOpen())
        return results;
    QString text = query;
    text.remove(u'"');
    text.remove(u'\'');
    text = text.trimmed();
    if (text.isEmpty())
        return results;

    MorrowMetadataConditions ranked(QStringLiteral("metadata_objects."));
    ranked.add(QStringLiteral("metadata_fts.name MATCH ?"), QString(text + u'*'));
    ranked.addEqual(QStringLiteral("database_name"), databaseName);
    ranked.addEqual(QStringLiteral("object_type"), objectType);
    const QString fullText = QStringLiteral("SELECT metadata_objects.*\nFROM metadata_fts\n"
                                            "JOIN metadata_objects ON metadata_objects.id = metadata_fts.rowid\n"
                                            "WHERE %1\nORDER BY rank\nLIMIT %2")
                                 .arg(ranked.joined(), QString::number(limit));
    QSet<qint64> taken;
    // Text FTS5 cannot parse fails when stepped and gives nothing here.
    for (const MorrowMetadataObject& object : runQuery(fullText, ranked.values())) {
        taken.insert(object.id);
        results.append(object);
    }

    MorrowMetadataConditions matching;
    matching.add(QStringLiteral("name LIKE ? ESCAPE '\\' COLLATE NOCASE"), QString(u'%' + likeLiteral(text) + u'%'));
    matching.addEqual(QStringLiteral("database_name"), databaseName);
    matching.addEqual(QStringLiteral("object_type"), objectType);
    const QString substring = QStringLiteral("SELECT * FROM metadata_objects\nWHERE %1\nORDER BY name COLLATE NOCASE\nLIMIT %2")
                                  .arg(matching.joined(), QString::number(limit));
    for (const MorrowMetadataObject& object : runQuery(substring, matching.values())) {
        if (!taken.contains(object.id)) {
            taken.insert(object.id);
            results.append(object);
        }
    }
    return results;
}

std::shared_ptr<QBAutocompleteEntryCache> MorrowMetadataStore::buildAutocompleteCacheForDatabase(
    const QString& databaseName, const QStringList& keywords, const QStringList& functions,
    const std::optional<QStringList>& defaultSchemas)
{
    auto cache = std::make_shared<QBAutocompleteEntryCache>(keywords, functions);
    cache->setCacheTimestamp(lastLoadedTimestampForDatabase(databaseName));
    cache->setCacheType(1);

    auto makeEntry = [](const MorrowMetadataObject& object, qint32 completionType) {
        auto entry = std::make_shared<QBDatabaseAutocompleteEntry>();
        entry->setEntryName(object.name);
        entry->setEntryCompletionType(completionType);
        entry->setIsSystemObject(object.isSystem);
        return entry;
    };
    auto hangUnder = [](const QHash<qint64, QBDatabaseAutocompleteEntryPtr>& parents, const MorrowMetadataObject& object,
                        const QBDatabaseAutocompleteEntryPtr& entry) {
        if (!object.parentId)
            return;
        if (const auto parent = parents.value(*object.parentId)) {
            entry->setEntryParent(parent);
            parent->addChild(entry);
        }
    };

    QBDatabaseAutocompleteEntryList schemas;
    QHash<qint64, QBDatabaseAutocompleteEntryPtr> schemaById;
    for (const MorrowMetadataObject& object :
         objectsWithDatabaseName(databaseName, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt)) {
        auto entry = makeEntry(object, QBCompletionTypeSchemas);
        schemas.append(entry);
        schemaById.insert(object.id, entry);
    }
    cache->setSchemas(schemas);

    QBDatabaseAutocompleteEntryList tables;
    QHash<qint64, QBDatabaseAutocompleteEntryPtr> tableById;
    QList<MorrowMetadataObject> tableObjects =
        objectsWithDatabaseName(databaseName, 4, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    tableObjects.append(objectsWithDatabaseName(databaseName, 512, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    for (const MorrowMetadataObject& object : std::as_const(tableObjects)) {
        auto entry = makeEntry(object, QBCompletionTypeTables);
        entry->setEntryAdditionalTypeDetails(object.details.value_or(QLatin1String("")));
        hangUnder(schemaById, object, entry);
        tables.append(entry);
        tableById.insert(object.id, entry);
    }
    cache->setTables(tables);

    QBDatabaseAutocompleteEntryList columns;
    for (const MorrowMetadataObject& object :
         objectsWithDatabaseName(databaseName, 8, std::nullopt, std::nullopt, std::nullopt, std::nullopt)) {
        auto entry = makeEntry(object, QBCompletionTypeColumns);
        entry->setEntryDetails(object.details.value_or(QLatin1String("")));
        hangUnder(tableById, object, entry);
        columns.append(entry);
    }
    cache->setColumns(columns);

    if (defaultSchemas)
        cache->setDefaultSchemas(defaultSchemas);
    cache->createCacheForDatabase(databaseName);
    return cache;
}
