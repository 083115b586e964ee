#pragma once

#include "MorrowPostgresCoreExport.h"
#include "PostgresScriptTableQueryLoaders.h"

#include <QList>
#include <QStringList>

#include <utility>

// The scripts of views, functions, triggers, types, sequences, indexes and
// databases. An object's path is [schema, name].

class MORROWPOSTGRESCORE_EXPORT PostgresScriptCreateViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptCreateViewQueryLoader(const QStringList& path, bool isMaterialized, const PostgresDetailsPointer& dbc);
    ~PostgresScriptCreateViewQueryLoader() override;
    // Never fails: an unreadable definition becomes a comment in the script.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString createQueryForView(const QStringList& path, bool isMaterialized, const PostgresDetailsPointer& dbc);
    static QString dropQueryForView(const QStringList& path, bool isMaterialized, const PostgresDetailsPointer& dbc);

private:
    const QStringList m_path;
    const bool m_isMaterialized;
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptDropViewQueryLoader(const QStringList& path, bool isMaterialized, const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
    const bool m_isMaterialized;
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropAndCreateViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptDropAndCreateViewQueryLoader(const QStringList& path, bool isMaterialized,
                                               const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropAndCreateViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
    const bool m_isMaterialized;
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterViewQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
};

// A materialized view cannot be altered in place: the script drops and
// re-creates it.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterMateralizedViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterMateralizedViewQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterMateralizedViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterFunctionQueryLoader : public MorrowQueryLoader {
public:
    // argumentTypes as the catalogue lists them ("integer, text"); objectId
    // is the function's oid, used on Redshift.
    PostgresScriptAlterFunctionQueryLoader(const QStringList& path, const QString& argumentTypes, const QString& objectId,
                                           const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // Redshift hands a function's definition out in numbered pieces; 7000 may
    // hold the JSON object of an external function's properties.
    static QString assembleRedshiftPieces(const QList<std::pair<qint64, QString>>& rows);

private:
    QString loadQueryRedshift(QBError* error);

    const QStringList m_path;
    const QString m_argumentTypes;
    const QString m_objectId;
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropFunctionQueryLoader : public MorrowQueryLoader {
public:
    // kind "p" is a procedure.
    PostgresScriptDropFunctionQueryLoader(const QStringList& path, const QString& argumentTypes, const QString& kind,
                                          const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
    const QString m_argumentTypes;
    const QString m_kind;
};

// DROP TRIGGER, then the server's own CREATE TRIGGER text, which keeps the
// trigger's level, events and condition.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterTriggerQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterTriggerQueryLoader(const QString& triggerName, const QStringList& tablePath,
                                          const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterTriggerQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_triggerName;
    const QStringList m_tablePath;
};

// CREATE TYPE of a composite type, or of an enumeration.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterTypeQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterTypeQueryLoader(const QStringList& path, bool isEnumeration, const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterTypeQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
    const bool m_isEnumeration;
};

// Kinds of object dropped by a one-line DROP without a catalogue read.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropObjectQueryLoader : public MorrowQueryLoader {
public:
    enum class Kind { Type, Sequence, Index, Database };
    // For a database the path is [name].
    PostgresScriptDropObjectQueryLoader(Kind kind, const QStringList& path, const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropObjectQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const Kind m_kind;
    const QStringList m_path;
};

// ALTER SEQUENCE ... START with the value the next nextval would give, read
// without calling nextval, so producing the script changes nothing.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterSequenceQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterSequenceQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterSequenceQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
};

// The tree's loaders by object kind.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterUserEnumerationQueryLoader : public PostgresScriptAlterTypeQueryLoader {
public:
    PostgresScriptAlterUserEnumerationQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc)
        : PostgresScriptAlterTypeQueryLoader(path, true, dbc)
    {
    }
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropTypeQueryLoader : public PostgresScriptDropObjectQueryLoader {
public:
    PostgresScriptDropTypeQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc)
        : PostgresScriptDropObjectQueryLoader(Kind::Type, path, dbc)
    {
    }
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropSequenceQueryLoader : public PostgresScriptDropObjectQueryLoader {
public:
    PostgresScriptDropSequenceQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc)
        : PostgresScriptDropObjectQueryLoader(Kind::Sequence, path, dbc)
    {
    }
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropIndexQueryLoader : public PostgresScriptDropObjectQueryLoader {
public:
    PostgresScriptDropIndexQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc)
        : PostgresScriptDropObjectQueryLoader(Kind::Index, path, dbc)
    {
    }
};

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropDatabaseQueryLoader : public PostgresScriptDropObjectQueryLoader {
public:
    PostgresScriptDropDatabaseQueryLoader(const QString& database, const PostgresDetailsPointer& dbc)
        : PostgresScriptDropObjectQueryLoader(Kind::Database, {database}, dbc)
    {
    }
};
