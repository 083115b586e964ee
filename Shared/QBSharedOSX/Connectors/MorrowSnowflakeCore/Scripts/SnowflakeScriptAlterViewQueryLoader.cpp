/*
 * Reads a view's DDL from the server and hands it on as script text. An instance's loadQuery goes
 * through alterQueryForView, which calls loadQueryForDatabaseConnection and turns a failure into
 * an SQL comment; creationQueryForView reworks that same text. A failed read is reported at the
 * lowest level, so the methods above it add no report of their own.
 */
#include "Scripts/SnowflakeScriptAlterViewQueryLoader.h"

#include "Queries/SnowflakeScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

SnowflakeScriptAlterViewQueryLoader::SnowflakeScriptAlterViewQueryLoader(const QString& view, const QString& schema,
                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_view(view), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptAlterViewQueryLoader::loadQueryForDatabaseConnection(
    const std::shared_ptr<MorrowDBC>& dbc, const QString& view, const QString& schema, QBError* error)
{
    const QString query = SnowflakeScript::ddlQuery(QStringLiteral("view"), {schema, view}, dbc);
    // The read gets its own error object so that the report below has the details whatever pointer
    // the caller passed.
    QBError loadError;
    const std::optional<QString> ddl = SnowflakeScript::readDDL(
        dbc, query, QStringLiteral("SnowflakeScriptAlterViewQueryLoader:loadQueryForDatabaseConnection:..."), false, &loadError);
    if (!ddl) {
        SnowflakeScript::reportFailure(QStringLiteral("snowflake.queryLoader.alterView"), loadError, query);
        QBSetError(error, loadError);
    }
    return ddl;
}

QString SnowflakeScriptAlterViewQueryLoader::alterQueryForView(const QString& view, const QString& schema,
                                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    QBError error;
    const std::optional<QString> ddl = loadQueryForDatabaseConnection(dbc, view, schema, &error);
    if (ddl)
        return *ddl;
    return QStringLiteral("/* Failed to load query for view %1. Error was:\r\n%2\r\n*/")
        .arg(SQLEscaper::commentText(view), SQLEscaper::commentText(error.localizedDescription()));
}

QString SnowflakeScriptAlterViewQueryLoader::creationQueryForView(const QString& view, const QString& schema,
                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    QString text = alterQueryForView(view, schema, dbc);
    text.replace(QStringLiteral("ALTER VIEW"), QStringLiteral("CREATE VIEW"));
    return text;
}

std::optional<QString> SnowflakeScriptAlterViewQueryLoader::loadQuery(QBError*)
{
    // A failure is already written into the text, so the error parameter stays untouched and the
    // result holds a value either way.
    return alterQueryForView(m_view, m_schema, dbc());
}
