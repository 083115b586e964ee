#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

#include <memory>
#include <optional>

class MorrowDBC;
class QBError;
class MorrowQueryLoader;

// The "Script as" texts of a SQL Server connection's objects. A path is
// [schema, name] ([schema, table, index] for an index). Texts only: nothing
// here runs a script. The create texts read the definitions through the
// pool on the calling thread; a drop-and-create text fails with the error
// instead of writing a DROP whose CREATE could not be read.
class MORROWMSSQLCORE_EXPORT MSSQLScriptQueryLoaders {
public:
    // "SELECT TOP n a, b FROM path;" (limit 0: no TOP); the column names are
    // read from the server, "*" without them.
    static std::optional<QString> selectScript(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                               bool includeColumnNames, quint64 limit, QBError* error);

    // Guarded DROP TABLE, a GO line and a blank line.
    static QString dropTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> dropAndCreateTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                     QBError* error);
    static QString dropColumn(const QString& column, const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

    // The SET batches and the ALTER VIEW text, then the view's indexes (which
    // an ALTER VIEW drops). A failed read is a comment in the text and the error.
    static QString alterView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc, QBError* error = nullptr);
    // The same as CREATE VIEW, ending with a GO line and a blank line.
    static QString createView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc,
                              QBError* error = nullptr);
    static QString dropView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> dropAndCreateView(const QStringList& viewPath, const std::shared_ptr<MorrowDBC>& dbc,
                                                    QBError* error);

    // The SET batches and the definition; alter: its leading CREATE turned
    // into ALTER, and nothing with the error when it cannot be read.
    static std::optional<QString> alterFunction(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                QBError* error);
    // Empty with the error when the definition cannot be read.
    static QString createFunction(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                  QBError* error = nullptr);
    static QString dropFunction(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> dropAndCreateFunction(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                        QBError* error);

    // The SET batches and CREATE PROCEDURE; an encrypted or unreadable
    // procedure gives a comment line and the error.
    static QString createProcedure(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                   QBError* error = nullptr);
    static std::optional<QString> alterProcedure(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                 QBError* error);
    static QString dropProcedure(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> dropAndCreateProcedure(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                         QBError* error);
    // Whether the procedure's source is hidden; false when that cannot be read.
    static bool isProcedureEncrypted(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);

    // CREATE TYPE … FROM …; a failure is a comment and the error.
    static QString createType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc, QBError* error = nullptr);
    static QString dropType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);
    // Unguarded (the menu's) or guarded by TYPE_ID (the export's).
    static std::optional<QString> dropAndCreateType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                    bool guarded, QBError* error);
    // CREATE TYPE … AS TABLE; a failure or no columns is a comment and the error.
    static QString createTableType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                   QBError* error = nullptr);
    static QString dropTableType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> dropAndCreateTableType(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                         QBError* error);

    // The index as the server describes it; a failure is a comment and the error.
    static QString createIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc,
                               QBError* error = nullptr);
    static QString dropIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> dropAndCreateIndex(const QStringList& indexPath, const std::shared_ptr<MorrowDBC>& dbc,
                                                     QBError* error);
    // "  ," and " ," before a comma, "(  " and ")  " shortened once each.
    static QString tidyIndexText(QString text);

    // DELETE statements of grid rows given by their key values (one IN list
    // for a single key); a NULL key is matched with IS NULL.
    static QString deleteRows(const QStringList& tablePath, const QStringList& keyColumns, const QList<QVariantList>& data,
                              const std::shared_ptr<MorrowDBC>& dbc);

    // A loader running one of the texts above when asked.
    using TextBlock = std::function<std::optional<QString>(QBError* error)>;
    static std::shared_ptr<MorrowQueryLoader> loader(const std::shared_ptr<MorrowDBC>& dbc, TextBlock block);
};
