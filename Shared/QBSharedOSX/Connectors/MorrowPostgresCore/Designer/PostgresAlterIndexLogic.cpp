/*
 * Loads a table's indexes for the designer and groups the result rows into PostgresIndexModel
 * objects. loadIndexes runs the named query and passes the rows to indexesFromRows, which makes a
 * model at the first row of an index name and appends column entries from each row that has
 * fields. The models keep the order in which their names first appear.
 */
#include "Designer/PostgresAlterIndexLogic.h"

#include "Designer/PostgresDesignerLoaders.h"

#include "Client/PostgresDatabaseClient.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

// Indexes.

PostgresAlterIndexLogic::PostgresAlterIndexLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<PostgresIndexModel>> PostgresAlterIndexLogic::loadIndexes(QBError* error) const
{
    QBLog(QStringLiteral("Want to load indexes"));
    QList<std::shared_ptr<PostgresIndexModel>> indexes;
    // A local error lets the outcome be tested below without reading the caller's pointer.
    QBError loadError;
    // The callback assigns a whole new list, so a further run would replace the earlier result
    // instead of adding to it.
    PostgresDesignerLoaders::designerLoaderRows(m_dbc, QStringLiteral("Table_IndexesForDesigner"), PostgresDesignerLoaders::designerLoaderValues(m_tablePath, true),
             QStringLiteral("PostgresAlterIndexLogic:loadIndexes"), QStringLiteral("postgres.tabledesigner.loadIndexes"),
             m_tablePath,
             [&](DatabaseResultSet& rows, QBError* rowError) { indexes = indexesFromRows(rows, m_dbc, rowError); },
             &loadError);
    QBSetError(error, loadError);
    if (loadError.isNull())
        QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(indexes.size()).arg(m_tablePath.join(u'.')));
    return indexes;
}

// Returns what was built when rows.next stops, at the end or on an error. After an error the last
// index may therefore lack some of its columns. dbc is dereferenced at once and must not be null.
QList<std::shared_ptr<PostgresIndexModel>>
PostgresAlterIndexLogic::indexesFromRows(DatabaseResultSet& rows, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const auto escaper = dbc->escaper();
    QList<std::shared_ptr<PostgresIndexModel>> indexes;
    while (rows.next(error)) {
        // A streamed result knows its columns once its first row came.
        const bool hasComment = PostgresDesignerLoaders::designerLoaderHasColumn(rows, QStringLiteral("comment"));
        const bool hasDefinition = PostgresDesignerLoaders::designerLoaderHasColumn(rows, QStringLiteral("index_definition"));
        const QString name = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("index_name"));
        std::shared_ptr<PostgresIndexModel> index;
        // A linear search allows the comparison to ignore case, so rows named idx_a and IDX_A end
        // up in the same model.
        for (const auto& known : std::as_const(indexes))
            if (known->indexName.compare(name, Qt::CaseInsensitive) == 0)
                index = known;
        // Type, uniqueness, comment and definition are taken from the first row of an index; later
        // rows only add columns.
        if (!index) {
            index = std::make_shared<PostgresIndexModel>();
            index->indexName = name;
            index->indexType = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("index_type"));
            index->isUnique = rows.boolForColumn(QStringLiteral("index_is_unique")).toBool();
            if (hasComment)
                index->comment = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("comment"));
            // index_is_plain is read only together with the definition. A result without
            // index_definition leaves both fields at the model's defaults.
            if (hasDefinition) {
                index->definition = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("index_definition"));
                index->isPlain = rows.boolForColumn(QStringLiteral("index_is_plain")).toBool();
            }
            indexes.append(index);
        }
        const QString fields = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("index_fields"));
        // The index is already in the list at this point, so one without fields is still returned,
        // only without columns from this row.
        if (fields.isEmpty())
            continue;
        // The fields arrive as the text of a PostgreSQL array: {a,b} gives two entries, a and then
        // b. Text that cannot be split counts as an empty list, and the index is kept.
        for (const QString& element : PostgresDatabaseClient::splitPostgresArray(fields).value_or(QStringList())) {
            auto entry = std::make_shared<PostgresIndexColumnEntry>();
            // The model stores the unescaped name, while the test and the report below use the
            // element as the server sent it.
            entry->name = escaper->unescapeObject(element);
            index->columns.append(entry);
            // An expression, not a column: kept, and reported.
            if (element.contains(u' '))
                dbc->reportSQLError(QBError::withDescription(QStringLiteral("PostgresColumnIndex"), 0,
                                                             QStringLiteral("PostgresColumnIndex")),
                                    {{QStringLiteral("details"), element}});
        }
    }
    return indexes;
}
