/*
 * Looks up the connector's catalogue queries by title and fills in the database and table they ask
 * about. filledQuery goes through the query helper that the connection details supply, checks that
 * the title has a text, and then lets MorrowNamedQuery replace the placeholders. Failures are
 * logged and come back as empty text, so callers get no error object from here.
 */
#include "Queries/ClickHouseSystemDatabaseQueries.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

ClickHouseSystemDatabaseQueries::ClickHouseSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc)
    : QBSystemDatabaseQueryHelper(dbc, resource)
    , m_dbc(dbc)
{
}

ClickHouseSystemDatabaseQueries::~ClickHouseSystemDatabaseQueries() = default;

std::optional<QString> ClickHouseSystemDatabaseQueries::queryByTitle(const QString& title, QBError*) const
{
    // The base class's error is dropped and the caller's error parameter is left untouched. The
    // result always holds a value, so a missing query shows as empty text and not as a missing
    // optional.
    const std::optional<QString> text = QBSystemDatabaseQueryHelper::queryByTitle(title, nullptr);
    if (text && !text->isEmpty())
        return text;
    QBLog(QStringLiteral("ClickHouseSystemDatabaseQueries: unable to find query '%1'").arg(title));
    return QString(QLatin1String(""));
}

QString ClickHouseSystemDatabaseQueries::queryForDatabaseListForCurrentDatabase() const
{
    return queryByTitle(QStringLiteral("General_ListDatabases")).value_or(QString());
}

QString ClickHouseSystemDatabaseQueries::filledQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                     const QString& database, const QString& table)
{
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc ? dbc->queryLoader() : nullptr;
    // Stops before filling when there are no details, no helper or no text for the title.
    if (!queries || queries->queryByTitle(title).value_or(QString()).isEmpty())
        return QString(QLatin1String(""));
    QBError error;
    // The names are passed as literal values, not pasted into the text, so quotes in a database or
    // table name are escaped.
    const std::optional<QString> filled =
        MorrowNamedQuery::filledQuery(dbc, title,
                                      {{QStringLiteral("DATABASE"), MorrowQueryTemplateValue::literal(database)},
                                       {QStringLiteral("TABLE"), MorrowQueryTemplateValue::literal(table)}},
                                      &error);
    if (!filled)
        QBLog(QStringLiteral("ClickHouseSystemDatabaseQueries: cannot fill '%1': %2").arg(title, error.localizedDescription()));
    return filled.value_or(QString(QLatin1String("")));
}

QString ClickHouseSystemDatabaseQueries::effectiveDatabase(const MorrowDBC& dbc)
{
    const QString database = dbc.database();
    return database.isEmpty() ? QStringLiteral("default") : database;
}
