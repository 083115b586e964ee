/*
 * Produces the script for altering a function or procedure, by one of two routes. Servers other
 * than Redshift, and Redshift without an object id, go through the shared objectScriptDefinition
 * with schema, name and argument types. Redshift with an id runs its own query, collects numbered
 * text pieces and has assembleRedshiftPieces order and join them. On that second route a failure
 * can come back as text in the result as well as through the error pointer.
 */
#include "Scripts/PostgresScriptAlterFunctionQueryLoader.h"

#include "Scripts/PostgresScriptObjectQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Escaping/PostgresEscaper.h"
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

#include <map>

using Value = MorrowQueryTemplateValue;

// Functions and procedures.

PostgresScriptAlterFunctionQueryLoader::PostgresScriptAlterFunctionQueryLoader(const QStringList& path,
                                                                               const QString& argumentTypes,
                                                                               const QString& objectId,
                                                                               const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_argumentTypes(argumentTypes)
    , m_objectId(objectId)
{
}

PostgresScriptAlterFunctionQueryLoader::~PostgresScriptAlterFunctionQueryLoader() = default;

std::optional<QString> PostgresScriptAlterFunctionQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    if (details->isRedshift() && !m_objectId.isEmpty())
        return loadQueryRedshift(error);
    // The path's first element is the schema and its last the name, so elements between are
    // ignored; the argument types tell overloads of one name apart.
    return PostgresScriptObjectQueryLoaders::objectScriptDefinition(details, QStringLiteral("Function_AlterQuery"),
                          {{QStringLiteral("FUNCTION_NAME"), Value::literal(m_path.value(m_path.size() - 1))},
                           {QStringLiteral("FUNCTION_SCHEMA"), Value::literal(m_path.value(0))},
                           {QStringLiteral("FUNCTION_OVERLOAD"), Value::literal(m_argumentTypes)}},
                          QStringLiteral("function"), QStringLiteral("PostgresScriptAlterFunctionQueryLoader:loadQuery"),
                          error);
}

QString PostgresScriptAlterFunctionQueryLoader::loadQueryRedshift(QBError* error)
{
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(dbc(), QStringLiteral("Redshift_Function_AlterQuery"),
                                                  {{QStringLiteral("FUNCTION_OID"), Value::literal(m_objectId)}},
                                                  &poolError);
    if (!query) {
        QBSetError(error, poolError);
        return PostgresScript::failureText(QStringLiteral("function"), poolError);
    }
    // The block returns nothing, so its failure text leaves through this variable; it stays empty
    // if the error arose elsewhere.
    QString failure;
    QList<std::pair<qint64, QString>> rows;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            rows.clear();
            const auto cursor = PostgresScript::run(*client, *query, blockError);
            if (!cursor) {
                const QBError runError = blockError ? *blockError : QBError();
                failure = PostgresScript::failureText(QStringLiteral("function"), runError);
                QBLog(QStringLiteral("Function_AlterQuery had no entries. Error: %1.").arg(runError.localizedDescription()));
                return;
            }
            while (cursor->next(blockError))
                rows.append({cursor->stringForColumn(QStringLiteral("seq")).value_or(QString()).toLongLong(),
                             cursor->stringForColumn(QStringLiteral("ddl")).value_or(QString())});
        },
        QStringLiteral("PostgresScriptAlterFunctionQueryLoader:loadQuery"), dbc(), &poolError);
    if (!poolError.isNull()) {
        QBSetError(error, poolError);
        return failure;
    }
    return assembleRedshiftPieces(rows);
}

QString PostgresScriptAlterFunctionQueryLoader::assembleRedshiftPieces(const QList<std::pair<qint64, QString>>& rows)
{
    // The map sorts the pieces by number whatever order the rows came in; a repeated number keeps
    // its last text only.
    std::map<qint64, QString> pieces;
    bool external = false;
    for (auto [number, piece] : rows) {
        const QString trimmed = piece.trimmed();
        // Braces alone prove nothing, so the text must also parse as an object; otherwise the
        // piece stays as it came and the function isn't treated as external.
        if (number == 7000 && trimmed.startsWith(u'{') && trimmed.endsWith(u'}')) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &parseError);
            if (parseError.error == QJsonParseError::NoError && document.isObject()) {
                external = true;
                QStringList lines;
                const QJsonObject properties = document.object();
                // Each property becomes one line of key and escaped value, in key order: for
                // {"b":1,"a":"x"} the line for a comes first.
                for (auto it = properties.begin(); it != properties.end(); ++it)
                    lines.append(QStringLiteral("%1 %2").arg(it.key(), PostgresDatabaseConnectionDetails::sharedEscaper()->escapeStringLiteral(it.value().toVariant().toString())));
                piece = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n;");
            }
        }
        pieces[number] = piece;
    }
    QString result;
    for (const auto& [number, piece] : pieces) {
        // For an external function these three pieces are left out; the test waits for this second
        // loop because external is settled only once the rows have been read.
        if (external && (number == 4500 || number == 6000 || number == 8000))
            continue;
        if (piece.isEmpty())
            continue;
        // These pieces join with no break, while later ones end their line: 1000 "a", 2000 "b" and
        // 3000 "c" give "abc" and a line break.
        if (number < 3000 || number == 6000) {
            result += piece;
        } else if (number == 7000) {
            // Piece 6000 adds no line break after itself, so 7000 has to open its own line unless
            // its text already starts with one.
            if (!piece.startsWith(u'\n') && !piece.startsWith(u'\r'))
                result += QStringLiteral("\r\n");
            result += piece;
            if (!result.endsWith(u'\n'))
                result += QStringLiteral("\r\n");
        } else {
            result += piece + QStringLiteral("\r\n");
        }
    }
    // The marker turns into a word with its trailing space or vanishes, so the text on both sides
    // joins up either way.
    if (!pieces.empty())
        result.replace(QStringLiteral("{EXTERNAL_PLACEHOLDER}"), external ? QStringLiteral("EXTERNAL ") : QString());
    return result;
}
