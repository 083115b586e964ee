#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of views, triggers, functions and procedures. A loader made
// from a name works on the one-element path of that name. Routine texts come
// from SHOW CREATE, between DELIMITER lines and, unless said otherwise,
// without their DEFINER.

class MORROWMYSQLCORE_EXPORT MySQLScriptCreateViewQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptCreateViewQueryLoader(const QString& viewName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // "CREATE OR REPLACE VIEW path\r\nAS\r\ndefinition;"; the empty text for a
    // missing view, nothing for a definition the server does not show.
    static std::optional<QString> creationQueryForView(const QStringList& viewPath,
                                                       const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QString m_viewName;
};

// The create script with an ALTER VIEW head.
class MORROWMYSQLCORE_EXPORT MySQLScriptAlterViewQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptAlterViewQueryLoader(const QString& viewName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_viewName;
};

class MORROWMYSQLCORE_EXPORT MySQLScriptDropViewQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropViewQueryLoader(const QString& viewName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString dropQueryForView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_viewName;
};

// The CREATE TRIGGER of the named trigger of the table; an unclosed
// "/* Failed to find trigger named ..." comment when the table has none.
class MORROWMYSQLCORE_EXPORT MySQLScriptCreateTriggerQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptCreateTriggerQueryLoader(const QString& triggerName, const QStringList& tablePath,
                                        const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_triggerName;
    const QStringList m_tablePath;
};

// DROP TRIGGER IF EXISTS in the trigger's own database: its table path's,
// else the connection's.
class MORROWMYSQLCORE_EXPORT MySQLScriptDropTriggerQueryLoader : public MorrowQueryLoader {
public:
    MySQLScriptDropTriggerQueryLoader(const QString& triggerName, const QStringList& tablePath,
                                      const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_triggerName;
    const QStringList m_tablePath;
};

// A function's "Modify": DROP FUNCTION IF EXISTS and its CREATE between
// DELIMITER lines (ALTER FUNCTION cannot change a body).
class MORROWMYSQLCORE_EXPORT MySQLAlterFunctionQueryLoader : public MorrowQueryLoader {
public:
    MySQLAlterFunctionQueryLoader(const QString& functionName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // "DELIMITER $$\r\nCREATE ...$$\r\nDELIMITER ;"; empty for an empty text.
    static QString creationQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                          QBError* error);

private:
    const QString m_functionName;
};

class MORROWMYSQLCORE_EXPORT MySQLDropFunctionQueryLoader : public MorrowQueryLoader {
public:
    MySQLDropFunctionQueryLoader(const QString& functionName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString dropQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_functionName;
};

// A procedure's "Modify": DROP PROCEDURE IF EXISTS and its CREATE between
// DELIMITER lines.
class MORROWMYSQLCORE_EXPORT MySQLAlterStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    MySQLAlterStoredProcedureQueryLoader(const QString& procedureName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString creationQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                          QBError* error);

private:
    const QString m_procedureName;
};

class MORROWMYSQLCORE_EXPORT MySQLDropStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    MySQLDropStoredProcedureQueryLoader(const QString& procedureName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString dropQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QString m_procedureName;
};

// The function's CREATE between DELIMITER lines, without its DEFINER.
class MORROWMYSQLCORE_EXPORT MySQLCreateFunctionQueryLoader : public MorrowQueryLoader {
public:
    MySQLCreateFunctionQueryLoader(const QString& functionName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_functionName;
};

// The procedure's CREATE between DELIMITER lines, DEFINER kept. A CREATE, not
// an ALTER: ALTER PROCEDURE cannot change a body.
class MORROWMYSQLCORE_EXPORT MySQLCreateStoredProcedureQueryLoader : public MorrowQueryLoader {
public:
    MySQLCreateStoredProcedureQueryLoader(const QString& procedureName, const std::shared_ptr<MorrowDBC>& dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_procedureName;
};
