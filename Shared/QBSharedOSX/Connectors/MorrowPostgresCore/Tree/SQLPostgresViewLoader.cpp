/*
 * Lists plain and materialized views. Each public loader picks a named query, the column its
 * schema filter applies to and a function that turns a row into a view or rejects it; loadViews
 * does the shared work of running, collecting, reporting and sorting. Redshift takes a different
 * path for materialized views: they are picked out of the ordinary view list by the text of their
 * definition. An empty schema means all schemas throughout.
 */
#include "Tree/SQLPostgresViewLoader.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QRegularExpression>

#include <algorithm>

SQLPostgresViewLoader::SQLPostgresViewLoader(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

bool SQLPostgresViewLoader::isMaterializedViewDefinition(const QString& definition)
{
    // With the multiline option ^ matches at the start of any line, so a definition that opens
    // with a comment line is still recognised. Any run of white space may separate the words,
    // while CREATE VIEW does not match.
    static const QRegularExpression pattern(QStringLiteral("^\\s*CREATE\\s+MATERIALIZED\\s+VIEW"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::MultilineOption);
    return pattern.match(definition).hasMatch();
}

QList<SQLPostgresView> SQLPostgresViewLoader::sortViews(QList<SQLPostgresView> views)
{
    // Upper case sorts before lower case here, so Zeta comes before alpha, unlike in the table
    // list, which ignores case.
    std::stable_sort(views.begin(), views.end(), [](const SQLPostgresView& a, const SQLPostgresView& b) {
        const int bySchema = a.schema().compare(b.schema());
        return bySchema != 0 ? bySchema < 0 : a.name().compare(b.name()) < 0;
    });
    return views;
}

QList<SQLPostgresView> SQLPostgresViewLoader::loadViewsInSchema(const QString& schema, QBError* error) const
{
    // Views whose definition says CREATE MATERIALIZED VIEW are left out here;
    // loadMaterializedViewsInSchema asks for them on Redshift.
    return loadViewsInSchema(schema, false, error);
}

QList<SQLPostgresView> SQLPostgresViewLoader::loadViewsInSchema(const QString& schema, bool redshiftMod,
                                                                QBError* error) const
{
    return loadViews(QStringLiteral("Postgres_ListDatabaseViews"), QStringLiteral("t.table_schema"), schema,
                     QStringLiteral("SQLPostgresViewLoader:loadViewsInSchema:redshiftMod:error:"),
                     QStringLiteral("postgres.databaseTree.loadViews"),
                     [redshiftMod](DatabaseResultSet& rows) -> std::optional<SQLPostgresView> {
                         // The row stays only when both sides agree: a materialized definition
                         // with redshiftMod true, or any other definition with it false. Each view
                         // therefore lands in just one of the two lists.
                         if (isMaterializedViewDefinition(rows.stringForColumnIndex(3).value_or(QString())) != redshiftMod)
                             return std::nullopt;
                         // The type comes from the third column, not from the definition tested
                         // above, so a row kept with redshiftMod false can still be marked as
                         // materialized.
                         const bool materialized = rows.stringForColumnIndex(2).value_or(QString()).contains(
                             QLatin1String("MAT"), Qt::CaseInsensitive);
                         return SQLPostgresView{{rows.stringForColumnIndex(0).value_or(QString()),
                                                 rows.stringForColumnIndex(1).value_or(QString())},
                                                materialized ? SQLPostgresView::materializedViewType
                                                             : SQLPostgresView::viewType};
                     },
                     error);
}

QList<SQLPostgresView> SQLPostgresViewLoader::loadMaterializedViewsInSchema(const QString& schema, QBError* error) const
{
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    // Details of another class leave the pointer null and go on to the dedicated query below.
    if (postgres && postgres->isRedshift())
        return loadViewsInSchema(schema, true, error);
    return loadViews(QStringLiteral("Postgres_ListDatabaseMaterializedViews"), QStringLiteral("schemaname"), schema,
                     QStringLiteral("SQLPostgresViewLoader:loadMaterializedViewsInSchema:error:"),
                     QStringLiteral("postgres.databaseTree.loadMateralizedViews"),
                     [](DatabaseResultSet& rows) -> std::optional<SQLPostgresView> {
                         // The query lists materialized views only, so the type is fixed and no
                         // row is rejected.
                         return SQLPostgresView{{rows.stringForColumnIndex(0).value_or(QString()),
                                                 rows.stringForColumnIndex(1).value_or(QString())},
                                                SQLPostgresView::materializedViewType};
                     },
                     error);
}

QList<SQLPostgresView> SQLPostgresViewLoader::loadViews(const QString& title, const QString& schemaColumn,
                                                        const QString& schema, const QString& identifier,
                                                        const QString& errorDomain, const RowReader& readRow,
                                                        QBError* error) const
{
    // The column is written into the SQL as given, so it must be a name the titled query knows;
    // the schema is escaped as a literal. With t.table_schema and public the clause is AND
    // t.table_schema = 'public'.
    const QString clause =
        schema.isEmpty() ? QString()
                         : QStringLiteral("AND %1 = %2").arg(schemaColumn,
                                                            PostgresScript::escaper(m_dbc)->escapeStringLiteral(schema));
    QList<SQLPostgresView> views;
    QString queryText;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto query = MorrowNamedQuery::filledQuery(
                m_dbc, title, {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, blockError);
            if (!query)
                return;
            queryText = *query;
            // Starts each run of the block with an empty list, so a retry does not add to the
            // views of a failed attempt.
            views.clear();
            const auto rows = PostgresScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError)) {
                // Rows the reader rejects are skipped without an error.
                if (const auto view = readRow(*rows))
                    views.append(*view);
            }
        },
        identifier, m_dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    // A partial list is thrown away, unlike in the table loader, which returns what it read. The
    // reported query text is empty if no run got as far as filling the query.
    if (!runError.isNull()) {
        PostgresScript::reportFailure(errorDomain, runError, queryText);
        QBSetError(error, runError);
        return {};
    }
    return sortViews(views);
}
