/*
 * Turns foreign key rows into PostgresForeignKeyModel objects, for one table path or for a whole
 * connection. Both loaders run a named query and hand the rows to populateResults, which parses
 * the text of each constraint definition and gathers the models in a hash by constraint name. The
 * loaders return the values of that hash, so the order of the list is unspecified and may differ
 * between runs.
 */
#include "Designer/PostgresAlterForeignKeysLogic.h"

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

#include <QRegularExpression>

// Foreign keys.

PostgresAlterForeignKeysLogic::PostgresAlterForeignKeysLogic(const QStringList& tablePath,
                                                             const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<PostgresForeignKeyModel>> PostgresAlterForeignKeysLogic::loadForeignKeys(QBError* error) const
{
    QHash<QString, std::shared_ptr<PostgresForeignKeyModel>> keys;
    PostgresDesignerLoaders::designerLoaderRows(m_dbc, QStringLiteral("Table_ForeignKeysForDesigner"), PostgresDesignerLoaders::designerLoaderValues(m_tablePath, true),
             QStringLiteral("PostgresAlterForeignKeysLogic:loadForeignKeys"),
             QStringLiteral("postgres.tabledesigner.loadForeignKeys"), m_tablePath,
             [&](DatabaseResultSet& rows, QBError* rowError) { populateResults(keys, rows, m_dbc, rowError); }, error,
             true);
    return keys.values();
}

// The table path is ignored; the clause comes from the key and the connection alone.
QString PostgresAlterForeignKeysLogic::creationQueryForForeignKey(const PostgresForeignKeyModel& key, const QStringList&,
                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    return key.constraintClause(dbc);
}

QList<std::shared_ptr<PostgresForeignKeyModel>>
PostgresAlterForeignKeysLogic::loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QHash<QString, std::shared_ptr<PostgresForeignKeyModel>> keys;
    QBError poolError;
    // Filling the query and running it report into the same poolError. A query that could not be
    // filled skips the run, so the caller gets the filling error and an empty list.
    const auto query = MorrowNamedQuery::filledQuery(dbc, QStringLiteral("List_AllForeignKeys"), {}, &poolError);
    if (query)
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *query, blockError);
                if (rows)
                    populateResults(keys, *rows, dbc, blockError);
            },
            QStringLiteral("PostgresAlterForeignKeysLogic:loadAllForeignKeys:error:"), dbc, &poolError);
    QBSetError(error, poolError);
    return keys.values();
}

void PostgresAlterForeignKeysLogic::populateResults(QHash<QString, std::shared_ptr<PostgresForeignKeyModel>>& results,
                                                    DatabaseResultSet& rows, const std::shared_ptr<MorrowDBC>& dbc,
                                                    QBError* error)
{
    // Captures the local columns, the target table and the target columns. FOREIGN KEY (a, b)
    // REFERENCES s.t(x, y) ON DELETE CASCADE gives "a, b", "s.t" and "x, y"; what follows the
    // second list is left out, since the rules are read from columns of their own. Being static,
    // the pattern is compiled once.
    static const QRegularExpression definition(
        QStringLiteral("FOREIGN\\s+KEY\\s+\\(([^\\)]+)\\)\\s+REFERENCES\\s+([^(]+)\\(([^\\)]+)\\)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    const auto escaper = dbc->escaper();
    results.clear();
    const bool hasComment = PostgresDesignerLoaders::designerLoaderHasColumn(rows, QStringLiteral("comment"));
    while (rows.next(error)) {
        const QString name = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("conname"));
        // The map is keyed by constraint name, so a row without one has no place in it.
        if (name.isEmpty())
            continue;
        const QString schema = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("parentschema"));
        const QRegularExpressionMatch match = definition.match(PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("condef")));
        // If the definition does not match, the capture is empty, and SkipEmptyParts then gives an
        // empty list instead of one empty name.
        const QStringList local =
            escaper->unescapeTablePathsAsArray(match.captured(1).split(u',', Qt::SkipEmptyParts));
        const QStringList target =
            escaper->unescapeTablePathsAsArray(match.captured(3).split(u',', Qt::SkipEmptyParts));
        QStringList targetPath = match.captured(2).trimmed().split(u'.');
        // A target written without a schema takes the one from parentschema: orders with the
        // schema shop becomes [shop, orders].
        if (targetPath.size() == 1 && !schema.isEmpty())
            targetPath.prepend(schema);
        // operator[] inserts a null pointer for an unknown name, so a null key marks the first row
        // of a constraint. That row sets the paths, rules and comment; later rows of the same name
        // only add column pairs. The reference points into the hash, so nothing may be inserted
        // while it is in use.
        auto& key = results[name];
        if (!key) {
            key = std::make_shared<PostgresForeignKeyModel>();
            key->keyName = name;
            key->setParentTablePath(escaper->unescapeTablePathsAsArray({schema, PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("parenttable"))}));
            key->setTargetTablePath(escaper->unescapeTablePathsAsArray(targetPath));
            const QString onUpdate = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("update_rule"));
            const QString onDelete = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("delete_rule"));
            // An empty rule is shown as No action, which is also what PostgreSQL applies when a
            // constraint names no rule.
            key->onUpdate = onUpdate.isEmpty() ? QStringLiteral("No action") : onUpdate;
            key->onDelete = onDelete.isEmpty() ? QStringLiteral("No action") : onDelete;
            if (hasComment)
                key->comment = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("comment"));
        }
        // Columns are paired by position, so lists of unequal length add no pairs from this row.
        // The key itself is already in the map and stays there.
        if (local.size() != target.size())
            continue;
        // Works on a copy that holds the pairs of earlier rows, extends it and sets the whole list
        // back. Local columns a, b with targets x, y add the pairs a to x and b to y.
        auto mapping = key->columnMapping();
        for (qsizetype i = 0; i < local.size(); ++i)
            mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(local.at(i).trimmed(), target.at(i).trimmed()));
        key->setColumnMapping(mapping);
    }
}
