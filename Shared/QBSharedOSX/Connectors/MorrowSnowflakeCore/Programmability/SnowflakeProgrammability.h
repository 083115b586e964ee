#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QList>
#include <QStringList>
#include <QVariantMap>

class MorrowDBC;
class QBError;

// One user-defined function (type 0) or stored procedure (type 1) of a
// schema as the catalogue describes it; the body is kept trimmed.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeProgrammabilityObject {
public:
    SnowflakeProgrammabilityObject(const QStringList& path, qint32 type, const QString& arguments, const QString& returns,
                                   const QString& language, const QString& definition);

    const QStringList& objectPath() const { return m_path; }
    qint32 type() const { return m_type; }
    // As the catalogue writes it: "(A NUMBER, B VARCHAR)".
    const QString& arguments() const { return m_arguments; }
    const QString& returns() const { return m_returns; }
    const QString& language() const { return m_language; }
    const QString& definition() const { return m_definition; }
    // The argument types alone, "(NUMBER, VARCHAR)": what tells overloads apart.
    QString argumentTypes() const;

    QVariantMap dictionaryRepresentation() const;
    static SnowflakeProgrammabilityObject fromDictionaryRepresentation(const QVariantMap& dictionary);

private:
    QStringList m_path;
    qint32 m_type;
    QString m_arguments;
    QString m_returns;
    QString m_language;
    QString m_definition;
};

// Lists the functions or procedures of a schema and loads one with its body.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeProgrammabilityHelper {
public:
    explicit SnowflakeProgrammabilityHelper(std::shared_ptr<MorrowDBC> dbc);

    // Every schema when the schema is empty; empty on failure (reported).
    QList<SnowflakeProgrammabilityObject> loadProgrammabilityObjectsOfType(qint32 type, const QString& schema,
                                                                           QBError* error = nullptr) const;
    // The last row's object; nothing when none came.
    std::optional<SnowflakeProgrammabilityObject> loadObject(const QStringList& path, qint32 type,
                                                             QBError* error = nullptr) const;
    // "WHERE function_schema = 'S'" (procedure_schema for type 1); "" without a schema.
    QString schemaClause(qint32 type, const QString& schema) const;

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};

// "CREATE OR REPLACE FUNCTION path(args)", RETURNS, LANGUAGE and the body
// between $$ lines (a body holding $$ goes in as a quoted literal).
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptCreateProgrammabilityQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptCreateProgrammabilityQueryLoader(const SnowflakeProgrammabilityObject& entry, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForObject(const SnowflakeProgrammabilityObject& object, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> scriptForCreateEntry(const SnowflakeProgrammabilityObject& entry,
                                                       const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    SnowflakeProgrammabilityObject m_entry;
};

// "DROP FUNCTION IF EXISTS path(types);" or "DROP PROCEDURE …".
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropProgrammabilityQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropProgrammabilityQueryLoader(const SnowflakeProgrammabilityObject& entry, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDrop(const SnowflakeProgrammabilityObject& entry, const std::shared_ptr<MorrowDBC>& dbc);

private:
    SnowflakeProgrammabilityObject m_entry;
};
