#include "scripts/OracleScriptTableChildQueryLoaders.h"

#include "scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

OracleScriptCreateTriggerQueryLoader::OracleScriptCreateTriggerQueryLoader(const QStringList& triggerPath,
                                                                           const QStringList& tablePath,
                                                                           std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_triggerPath(triggerPath)
    , m_tablePath(tablePath)
{
}

OracleScriptCreateTriggerQueryLoader::~OracleScriptCreateTriggerQueryLoader() = default;

std::optional<QString> OracleScriptCreateTriggerQueryLoader::loadQuery(QBError* error)
{
    return createScript(queryForCreateTrigger(m_triggerPath, m_tablePath, dbc(), error));
}

std::optional<QString> OracleScriptCreateTriggerQueryLoader::queryForCreateTrigger(const QStringList& triggerPath,
                                                                                   const QStringList&,
                                                                                   const std::shared_ptr<MorrowDBC>& dbc,
                                                                                   QBError* error)
{
    // Column 0 the description, column 1 the body, in every row.
    return OracleScriptSupport::readJoined(
        dbc, QStringLiteral("Trigger_ViewSourceByName"),
        {{QStringLiteral("TRIGGER_OWNER"), OracleScriptSupport::ownerValue(triggerPath)},
         {QStringLiteral("TRIGGER_NAME"), MorrowQueryTemplateValue::literal(OracleScriptSupport::nameOf(triggerPath))}},
        QStringLiteral("OracleScriptCreateTriggerQueryLoader:queryForCreateTrigger:inTable:dbc:error:"), 2, error);
}

std::optional<QString> OracleScriptCreateTriggerQueryLoader::createScript(const std::optional<QString>& definition)
{
    if (!definition || definition->isEmpty())
        return definition;
    return OracleScriptSupport::unitScript(QStringLiteral("CREATE TRIGGER "), *definition);
}

OracleScriptDropTriggerQueryLoader::OracleScriptDropTriggerQueryLoader(const QStringList& triggerPath,
                                                                       const QStringList& tablePath,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_trigger(triggerPath)
    , m_tablePath(tablePath)
{
}

OracleScriptDropTriggerQueryLoader::~OracleScriptDropTriggerQueryLoader() = default;

std::optional<QString> OracleScriptDropTriggerQueryLoader::loadQuery(QBError*)
{
    return scriptForDropTrigger(m_trigger, m_tablePath, dbc());
}

QString OracleScriptDropTriggerQueryLoader::scriptForDropTrigger(const QStringList& triggerPath, const QStringList&,
                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP TRIGGER %1").arg(dbc->escaper()->escapeObjectPath(triggerPath));
}

OracleScriptDropAndCreateTriggerQueryLoader::OracleScriptDropAndCreateTriggerQueryLoader(const QStringList& triggerPath,
                                                                                         const QStringList& tablePath,
                                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_trigger(triggerPath)
    , m_tablePath(tablePath)
{
}

OracleScriptDropAndCreateTriggerQueryLoader::~OracleScriptDropAndCreateTriggerQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateTriggerQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> create = OracleScriptCreateTriggerQueryLoader::createScript(
        OracleScriptCreateTriggerQueryLoader::queryForCreateTrigger(m_trigger, m_tablePath, dbc(), error));
    return OracleScriptSupport::dropThenCreate(
        OracleScriptDropTriggerQueryLoader::scriptForDropTrigger(m_trigger, m_tablePath, dbc()), create,
        QStringLiteral(";\r\n\r\n"));
}

OracleScriptCreateIndexQueryLoader::OracleScriptCreateIndexQueryLoader(const QStringList& indexPath,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_indexName(indexPath)
{
}

OracleScriptCreateIndexQueryLoader::~OracleScriptCreateIndexQueryLoader() = default;

std::optional<QString> OracleScriptCreateIndexQueryLoader::loadQuery(QBError* error)
{
    return queryForCreateIndex(m_indexName, dbc(), error);
}

std::optional<QString> OracleScriptCreateIndexQueryLoader::queryForCreateIndex(const QStringList& indexPath,
                                                                               const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBError* error)
{
    // DBMS_METADATA opens its text with a line break and blanks.
    return OracleScriptSupport::readJoined(
        dbc, QStringLiteral("Index_ViewSourceByName"),
        {{QStringLiteral("INDEX_OWNER"), OracleScriptSupport::ownerValue(indexPath)},
         {QStringLiteral("INDEX_NAME"), MorrowQueryTemplateValue::literal(OracleScriptSupport::nameOf(indexPath))}},
        QStringLiteral("OracleScriptCreateIndexQueryLoader:queryForCreateIndex:dbc:error:"), 1, error, true);
}

OracleScriptDropIndexQueryLoader::OracleScriptDropIndexQueryLoader(const QStringList& indexPath,
                                                                   std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_indexName(indexPath)
{
}

OracleScriptDropIndexQueryLoader::~OracleScriptDropIndexQueryLoader() = default;

std::optional<QString> OracleScriptDropIndexQueryLoader::loadQuery(QBError*)
{
    return scriptForDropIndex(m_indexName, dbc());
}

QString OracleScriptDropIndexQueryLoader::scriptForDropIndex(const QStringList& indexPath,
                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP INDEX %1").arg(dbc->escaper()->escapeObjectPath(indexPath));
}

OracleScriptDropAndCreateIndexQueryLoader::OracleScriptDropAndCreateIndexQueryLoader(const QStringList& indexPath,
                                                                                     std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_indexName(indexPath)
{
}

OracleScriptDropAndCreateIndexQueryLoader::~OracleScriptDropAndCreateIndexQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateIndexQueryLoader::loadQuery(QBError* error)
{
    return OracleScriptSupport::dropThenCreate(
        OracleScriptDropIndexQueryLoader::scriptForDropIndex(m_indexName, dbc()),
        OracleScriptCreateIndexQueryLoader::queryForCreateIndex(m_indexName, dbc(), error), QStringLiteral(";\r\n\r\n"));
}

OracleScriptDropForeignKeyQueryLoader::OracleScriptDropForeignKeyQueryLoader(const QStringList& keyPath,
                                                                             const QStringList& tablePath,
                                                                             std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_foreignKey(keyPath)
    , m_tablePath(tablePath)
{
}

OracleScriptDropForeignKeyQueryLoader::~OracleScriptDropForeignKeyQueryLoader() = default;

std::optional<QString> OracleScriptDropForeignKeyQueryLoader::loadQuery(QBError*)
{
    return scriptForDropKey(m_foreignKey, m_tablePath, dbc());
}

QString OracleScriptDropForeignKeyQueryLoader::scriptForDropKey(const QStringList& keyPath, const QStringList& tablePath,
                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(OracleScriptSupport::nameOf(keyPath)));
}
