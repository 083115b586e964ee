#include "QBSystemDatabaseQueryHelper.h"

#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace {

struct ResourceTables {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const QHash<QString, QString>>> tables;
};

ResourceTables& resourceTables()
{
    static ResourceTables instance;
    return instance;
}

} // namespace

QBSystemDatabaseQueryHelper::QBSystemDatabaseQueryHelper(const std::shared_ptr<MorrowDBC>&) {}

QBSystemDatabaseQueryHelper::QBSystemDatabaseQueryHelper(const std::shared_ptr<MorrowDBC>&, const QString& resourcePath)
    : m_resourcePath(resourcePath)
    , m_queries(queriesFromResource(resourcePath))
{
}

QBSystemDatabaseQueryHelper::~QBSystemDatabaseQueryHelper() = default;

bool QBSystemDatabaseQueryHelper::hasQueryByTitle(const QString& title) const
{
    return m_queries && m_queries->contains(title);
}

std::optional<QString> QBSystemDatabaseQueryHelper::queryByTitle(const QString& title, QBError* error) const
{
    if (!m_queries)
        QBRaiseMustBeOverridden(typeid(*this), "queryByTitle:");
    const auto found = m_queries->constFind(title);
    if (found == m_queries->constEnd()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                   QStringLiteral("There is no catalogue query titled \"%1\" in %2.")
                                                       .arg(title, m_resourcePath)));
        return std::nullopt;
    }
    return found.value().trimmed();
}

std::shared_ptr<const QHash<QString, QString>> QBSystemDatabaseQueryHelper::queriesFromResource(const QString& path)
{
    auto& cache = resourceTables();
    std::lock_guard lock(cache.mutex);
    if (const auto found = cache.tables.constFind(path); found != cache.tables.constEnd())
        return found.value();
    QHash<QString, QString> queries;
    QFile file(path);
    QString problem;
    if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    else
        queries = queriesFromJSON(file.readAll(), &problem);
    if (!problem.isEmpty()) {
        QBLog(
            QStringLiteral("Catalogue queries could not be read from %1: %2").arg(path, problem));
    }
    auto table = std::make_shared<const QHash<QString, QString>>(std::move(queries));
    cache.tables.insert(path, table);
    return table;
}

QHash<QString, QString> QBSystemDatabaseQueryHelper::queriesFromJSON(const QByteArray& json, QString* errorText)
{
    QHash<QString, QString> queries;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        if (errorText) {
            *errorText = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                       : QStringLiteral("not a JSON object");
        }
        return queries;
    }
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isString())
            queries.insert(it.key(), it.value().toString());
    }
    return queries;
}
