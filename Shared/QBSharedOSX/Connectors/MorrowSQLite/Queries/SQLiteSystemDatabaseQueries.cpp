#include "Queries/SQLiteSystemDatabaseQueries.h"

#include <MorrowCore/Client/MorrowDBC.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

SQLiteSystemDatabaseQueries::SQLiteSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc)
    : QBSystemDatabaseQueryHelper(dbc)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

SQLiteSystemDatabaseQueries::~SQLiteSystemDatabaseQueries() = default;

QHash<QString, QString> SQLiteSystemDatabaseQueries::queriesFromJSON(const QByteArray& json)
{
    QHash<QString, QString> queries;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isString())
            queries.insert(it.key(), it.value().toString());
    }
    return queries;
}

const QHash<QString, QString>& SQLiteSystemDatabaseQueries::queries()
{
    static const QHash<QString, QString> table = [] {
        QFile file(QStringLiteral(":/MorrowSQLite/SQLiteBackingQueries.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QHash<QString, QString>();
        return queriesFromJSON(file.readAll());
    }();
    return table;
}

bool SQLiteSystemDatabaseQueries::hasQueryByTitle(const QString& title) const
{
    return queries().contains(title);
}

std::optional<QString> SQLiteSystemDatabaseQueries::queryByTitle(const QString& title) const
{
    const auto& table = queries();
    const auto found = table.constFind(title);
    if (found == table.constEnd())
        return std::nullopt;
    return found.value().trimmed();
}
