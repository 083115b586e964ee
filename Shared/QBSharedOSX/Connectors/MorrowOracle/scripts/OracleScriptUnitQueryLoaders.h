#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of functions, procedures, packages and types, rebuilt from
// ALL_SOURCE. A target is its path [owner, name]; a one-name path (an older
// saved tree) reads the current schema's unit and is dropped unqualified.
// Every CREATE script of a unit ends with a line holding "/", and every DROP
// with ";", so a drop and create script splits into exactly those two
// statements. A unit without a source gives the empty text and no error.

// CREATE and the function's source, ended by a "/" line.
class MORROWORACLE_EXPORT OracleScriptCreateFunctionQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // The function's source as stored, nothing added; nothing with the error
    // when it could not be read, empty when there is none.
    static std::optional<QString> queryForFunction(const QStringList& function, const std::shared_ptr<MorrowDBC>& dbc,
                                                   QBError* error);

private:
    const QStringList m_targetFunction;
};

// CREATE OR REPLACE and the source: ALTER FUNCTION cannot change a body.
class MORROWORACLE_EXPORT OracleScriptAlterFunctionQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptAlterFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptAlterFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetFunction;
};

// "DROP FUNCTION path;", without reading the server.
class MORROWORACLE_EXPORT OracleScriptDropFunctionQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropProcedure(const QStringList& function, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_targetFunction;
};

// The DROP, CR LF, then the CREATE script; empty without a source.
class MORROWORACLE_EXPORT OracleScriptDropAndCreateFunctionQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetFunction;
};

// CREATE OR REPLACE and the procedure's source, ended by a "/" line.
class MORROWORACLE_EXPORT OracleScriptCreateStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateStoredProcedureQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static std::optional<QString> queryForStoredProcedure(const QStringList& procedure,
                                                          const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QStringList m_targetStoredProcedure;
};

// The same as the CREATE script: ALTER PROCEDURE cannot change a body.
class MORROWORACLE_EXPORT OracleScriptAlterStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptAlterStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptAlterStoredProcedureQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetStoredProcedure;
};

// "DROP PROCEDURE path;", without reading the server.
class MORROWORACLE_EXPORT OracleScriptDropStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropStoredProcedureQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropProcedure(const QStringList& procedure, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_targetStoredProcedure;
};

// The DROP, CR LF, then the CREATE script; empty without a source.
class MORROWORACLE_EXPORT OracleScriptDropAndCreateStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateStoredProcedureQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetStoredProcedure;
};

// CREATE OR REPLACE and the package specification, ended by a "/" line.
class MORROWORACLE_EXPORT OracleScriptAlterPackageHeaderQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptAlterPackageHeaderQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptAlterPackageHeaderQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetPackageName;
};

// CREATE OR REPLACE and the package body, ended by a "/" line.
class MORROWORACLE_EXPORT OracleScriptAlterPackageBodyQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptAlterPackageBodyQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptAlterPackageBodyQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_targetPackageName;
};

// The type's CREATE script, or a comment saying its source could not be read.
class MORROWORACLE_EXPORT OracleScriptCreateTypeQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateTypeQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static std::optional<QString> queryForType(const QStringList& type, const std::shared_ptr<MorrowDBC>& dbc,
                                               QBError* error);
    // The source with CREATE in front unless it begins with it, ended by a
    // "/" line; without a source "-- Failed to retreive source for type
    // owner.name" (the read error, if any, set beside it).
    static QString scriptForCreateType(const QStringList& type, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QStringList m_typePath;
};

// "DROP TYPE path;", without reading the server.
class MORROWORACLE_EXPORT OracleScriptDropTypeQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropTypeQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDropType(const QStringList& type, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_typePath;
};

// The DROP, CR LF, then the CREATE script; without a source the failure
// comment alone, with the read error passed on.
class MORROWORACLE_EXPORT OracleScriptDropAndCreateTypeQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateTypeQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_typePath;
};
