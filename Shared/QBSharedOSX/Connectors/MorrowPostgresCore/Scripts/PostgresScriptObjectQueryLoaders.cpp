#include "Scripts/PostgresScriptObjectQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>

using PostgresScript::Values;
using Value = MorrowQueryTemplateValue;

namespace PostgresScriptObjectQueryLoaders {

QString objectScriptSchemaAndName(const PostgresDetailsPointer& dbc, const QStringList& path)
{
    const auto escaper = PostgresScript::escaper(dbc);
    return escaper->escapeObject(path.value(0)) + u'.' + escaper->escapeObject(path.value(path.size() - 1));
}

QString objectScriptDefinition(const PostgresDetailsPointer& dbc, const QString& title, const Values& values,
                       const QString& kind, const QString& identifier, QBError* error)
{
    QString definition;
    QBError queryError;
    const auto query = MorrowNamedQuery::filledQuery(dbc, title, values, &queryError);
    if (!query) {
        QBSetError(error, queryError);
        return PostgresScript::failureText(kind, queryError);
    }
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            definition.clear();
            const auto cursor = PostgresScript::run(*client, *query, blockError);
            if (!cursor) {
                const QBError failure = blockError ? *blockError : QBError();
                if (kind == QStringLiteral("function"))
                    QBLog(QStringLiteral("Function_AlterQuery had no entries. Error: %1.")
                              .arg(failure.localizedDescription()));
                else
                    QBLog(QStringLiteral("%1 had no entries. Error: %2.").arg(title, failure.localizedDescription()));
                definition = PostgresScript::failureText(kind, failure);
                return;
            }
            while (cursor->next(blockError))
                definition += cursor->stringForColumnIndex(0).value_or(QString());
        },
        identifier, dbc, &queryError);
    QBSetError(error, queryError);
    return definition;
}

Values objectScriptViewValues(const QStringList& path)
{
    return {{QStringLiteral("SCHEMA_NAME"), Value::literal(path.value(0))},
            {QStringLiteral("VIEW_NAME"), Value::literal(path.value(path.size() - 1))}};
}

QString objectScriptMaterializedCreate(const QStringList& path, const PostgresDetailsPointer& dbc, const QString& identifier,
                           QBError* error)
{
    const QString definition = objectScriptDefinition(dbc, QStringLiteral("View_AlterMateralizedQuery"), objectScriptViewValues(path),
                                              QStringLiteral("view"), identifier, error);
    return QStringLiteral("CREATE MATERIALIZED VIEW %1 AS\r\n%2").arg(objectScriptSchemaAndName(dbc, path), definition);
}

} // namespace PostgresScriptObjectQueryLoaders

