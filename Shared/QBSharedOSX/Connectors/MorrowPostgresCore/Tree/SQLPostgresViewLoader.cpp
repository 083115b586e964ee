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
    static const QRegularExpression pattern(QStringLiteral("^\\s*CREATE\\s+MATERIALIZED\\s+VIEW"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::MultilineOption);
    return pattern.match(definition).hasMatch();
}

QList<SQLPostgresView> SQLPostgresViewLoader::sortViews(QList<SQLPostgresView> views)
{
    std::stable_sort(views.begin(), views.end(), [](const SQLPostgresView& a, const SQLPostgresView& b) {
        const int bySchema = a.schema().compare(b.schema());
        return bySchema != 0 ? bySchema < 0 : a.name().compare(b.name()) < 0;
    });
    return views;
}

QList<SQLPostgresView> SQLPostgresViewLoader::loadViewsInSchema(const QString& schema, QBError* error) const
{
    return loadViewsInSchema(schema, false, error);
}

QList<SQLPostgresView> SQLPostgresViewLoader::loadViewsInSchema(const QString& schema, bool redshiftMod,
                                                                QBError* error) const
{
    const QString clause =
        schema.isEmpty()
            ? QString()
            : QStringLiteral("AND t.table_schema = %1").arg(PostgresScript::escaper(m_dbc)->escapeStringLiteral(schema));
    QList<SQLPostgresView> views;
    QString queryText;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto query = PostgresScript::namedQuery(m_dbc, QStringLiteral("Postgres_ListDatabaseViews"),
                                                          {{QStringLiteral("SCHEMA_CLAUSE"),
                                                            MorrowQueryTemplateValue::clause(clause)}},
                                                          blockError);
            if (!query)
                return;
            queryText = *query;
            views.clear();
            const auto rows = PostgresScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError)) {
                if (isMaterializedViewDefinition(rows->stringForColumnIndex(3).value_or(QString())) != redshiftMod)
                    continue;
                const bool materialized =
                    rows->stringForColumnIndex(2).value_or(QString()).contains(QLatin1String("MAT"), Qt::CaseInsensitive);
                views.append({{rows->stringForColumnIndex(0).value_or(QString()),
                               rows->stringForColumnIndex(1).value_or(QString())},
                              materialized ? SQLPostgresView::materializedViewType : SQLPostgresView::viewType});
            }
        },
        QStringLiteral("SQLPostgresViewLoader:loadViewsInSchema:redshiftMod:error:"), m_dbc, &runError,
        MorrowPoolRunOptions{.retryOnError = true});
    if (!runError.isNull()) {
        PostgresScript::reportFailure(QStringLiteral("postgres.databaseTree.loadViews"), runError, queryText);
        QBSetError(error, runError);
        return {};
    }
    return sortViews(views);
}

QList<SQLPostgresView> SQLPostgresViewLoader::loadMaterializedViewsInSchema(const QString& schema, QBError* error) const
{
    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    if (postgres && postgres->isRedshift())
        return loadViewsInSchema(schema, true, error);
    const QString clause =
        schema.isEmpty()
            ? QString()
            : QStringLiteral("AND schemaname = %1").arg(PostgresScript::escaper(m_dbc)->escapeStringLiteral(schema));
    QList<SQLPostgresView> views;
    QString queryText;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto query = PostgresScript::namedQuery(m_dbc, QStringLiteral("Postgres_ListDatabaseMaterializedViews"),
                                                          {{QStringLiteral("SCHEMA_CLAUSE"),
                                                            MorrowQueryTemplateValue::clause(clause)}},
                                                          blockError);
            if (!query)
                return;
            queryText = *query;
            views.clear();
            const auto rows = PostgresScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError))
                views.append({{rows->stringForColumnIndex(0).value_or(QString()),
                               rows->stringForColumnIndex(1).value_or(QString())},
                              SQLPostgresView::materializedViewType});
        },
        QStringLiteral("SQLPostgresViewLoader:loadMaterializedViewsInSchema:error:"), m_dbc, &runError,
        MorrowPoolRunOptions{.retryOnError = true});
    if (!runError.isNull()) {
        PostgresScript::reportFailure(QStringLiteral("postgres.databaseTree.loadMateralizedViews"), runError, queryText);
        QBSetError(error, runError);
        return {};
    }
    return sortViews(views);
}
