#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowDatabaseClient;
class MSSQLAlterTableAction;
class MSSQLColumnModel;
class MSSQLForeignKeyModel;
class MSSQLIndexModel;
class MSSQLTriggerModel;
class QBError;

// Turns the SQL Server table designer's work into T-SQL: one ALTER batch of
// the recorded actions, or the statements of a new table.
class MORROWMSSQLCORE_EXPORT MSSQLAlterTableLogic {
public:
    using Columns = QList<std::shared_ptr<MSSQLColumnModel>>;
    using Actions = QList<std::shared_ptr<MSSQLAlterTableAction>>;
    // The name of the table's primary-key constraint; nothing when it has
    // none; an error fails the batch.
    using PrimaryKeyNameLookup = std::function<std::optional<QString>(const QStringList& tablePath, QBError* error)>;

    explicit MSSQLAlterTableLogic(std::shared_ptr<MorrowDBC> dbc);
    ~MSSQLAlterTableLogic();

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    const Actions& alterTableActions() const { return m_actions; }
    // A drop cancels the earlier action on the same model (and is dropped
    // itself for a model never created); the first action per model stands.
    void addAction(const std::shared_ptr<MSSQLAlterTableAction>& action);
    // Appends each action's statements, each closed with ";"; answers
    // whether a key column was dropped.
    bool processActions(const Actions& actions, QStringList& queries, bool tableContainsData) const;
    // The statements joined by an empty line; empty when nothing changes;
    // nothing (and the error) when the key constraint's name cannot be read.
    // Without a lookup the server is asked through the pool.
    std::optional<QString> generateAlterQuery(const QStringList& tablePath, const Columns& columns,
                                              bool tableContainsData, const std::shared_ptr<MorrowDBC>& dbc,
                                              QBError* error, const PrimaryKeyNameLookup& lookup = {}) const;
    // The batch's statements in order; nothing (and the error) as above.
    std::optional<QStringList> alterStatements(const QStringList& tablePath, const Columns& columns, bool tableContainsData,
                                               const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                               const PrimaryKeyNameLookup& lookup = {}) const;
    // Runs the statements one by one in one transaction on the client (each
    // on its own, so CREATE TRIGGER opens its batch); the first refusal rolls
    // the whole save back and is the error.
    static bool runAlterStatements(MorrowDatabaseClient& client, const QStringList& statements, QBError* error);
    // Asks the server for the primary-key constraint's name.
    static std::optional<QString> loadPrimaryKeyName(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                     QBError* error);

    QStringList creationQuery(const QStringList& tablePath, const Columns& columns,
                              const QList<std::shared_ptr<MSSQLForeignKeyModel>>& foreignKeys,
                              const QList<std::shared_ptr<MSSQLIndexModel>>& indexes,
                              const QList<std::shared_ptr<MSSQLTriggerModel>>& triggers) const;
    // The create-table window's statement; "Column1 int" without columns.
    static QString creationQueryForColumns(const std::optional<QStringList>& columns, const QString& tableName,
                                           const QString& schema, const std::shared_ptr<MorrowDBC>& dbc);
    static bool columnLengthRequiredForType(const QString& type);

    // Whether one pair of parentheses encloses the whole text: "(0)" and
    // "((0))" do, "(a)+(b)" does not.
    static bool isWrappedWhole(const QString& text);
    // A catalogue default without its enclosing parentheses: ((0)) -> 0.
    static QString unwrapDefault(const QString& text);
    // The catalogue type with its length: nvarchar of 200 bytes ->
    // nvarchar(100), -1 -> (max); types without a length stay bare.
    static QString typeWithLength(const QString& type, std::optional<qint64> maxLength);

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
    Actions m_actions;
};
