#pragma once

#include "MorrowMySQLCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowDatabaseClient;
class MorrowMySQLAlterTableAction;
class MySQLColumnModel;
class MySQLForeignKeyModel;
class MySQLIndexModel;
class MySQLTriggerModel;
class QBError;

// Turns the table designer's work into SQL: the CREATE TABLE script of a new
// table, or the ALTER script of the changes recorded as actions. Runs on the
// designer's thread and never talks to the server, but for runAlterQuery.
class MORROWMYSQLCORE_EXPORT MySQLAlterTableLogic {
public:
    using Columns = QList<std::shared_ptr<MySQLColumnModel>>;

    explicit MySQLAlterTableLogic(std::shared_ptr<MorrowDBC> dbc);
    ~MySQLAlterTableLogic();

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    // A drop cancels the earlier action on the same model (and is dropped
    // itself for a model never created); one action per model is kept.
    void addAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action);
    const QList<std::shared_ptr<MorrowMySQLAlterTableAction>>& alterTableActions() const { return m_actions; }
    void setReorderdColumns(const Columns& columns) { m_reorderedColumns = columns; }

    // The statements joined by an empty line, in the backslash mode they are
    // written for (inBackslashEscapesMode); empty when nothing changes.
    // Moves new-column actions to the end of the list for the next call, and
    // gives moved columns a fresh edited copy carrying their position.
    QString generateAlterQuery(const QStringList& tablePath, const Columns& columns);
    // The statements of generateAlterQuery, without the mode around them.
    QStringList alterStatements(const QStringList& tablePath, const Columns& columns);
    // A comment's literal holding a backslash, a carriage return or a NUL
    // (COMMENT takes a plain string literal only) is written with backslash
    // escapes. A script holding a backslash so runs in a mode with them,
    // whatever the mode of the session that runs it: it first saves the
    // session's sql_mode and turns NO_BACKSLASH_ESCAPES off, and last gives
    // the mode back. Any other script is as it is.
    static QStringList inBackslashEscapesMode(const QStringList& statements);
    // The statement that gives the session the mode saved by the first one
    // of inBackslashEscapesMode: for a run that stops before its end.
    static QString restoreSessionModeStatement();
    // One of the two statements inBackslashEscapesMode adds.
    static bool isSessionModeStatement(const QString& statement);
    // Runs the ALTER script statement by statement on the client and stops
    // at the first failure; an action whose later statement failed gets its
    // restore statements run (a trigger whose new body the server refused
    // is created again as it was), and the session its mode back. The error
    // is the failed statement's.
    bool runAlterQuery(MorrowDatabaseClient& client, const QStringList& tablePath, const Columns& columns, QBError* error);
    void handlePrimaryKey(const QStringList& tablePath, const Columns& columns, QStringList& queries) const;

    // In the backslash mode it is written for (inBackslashEscapesMode).
    QStringList creationQuery(const QStringList& tablePath, const QString& tableEngine, const QString& tableCharacterSet,
                              const QString& tableCollation, const Columns& columns,
                              const QList<std::shared_ptr<MySQLForeignKeyModel>>& foreignKeys,
                              const QList<std::shared_ptr<MySQLIndexModel>>& indexes,
                              const QList<std::shared_ptr<MySQLTriggerModel>>& triggers) const;

    // Whether a separately loaded size is shown after the type. The whole
    // text is compared, so "int(11)" takes a size and "int" does not.
    static bool columnTypeAllowsSize(const QString& type);
    // Whether a size may be written after the type in ADD COLUMN.
    static bool canModifySizeForType(const QString& type);

private:
    struct Step {
        QString statement;
        // Run when this statement fails: what the action's earlier
        // statements undid.
        QStringList restore;
    };
    QList<Step> alterSteps(const QStringList& tablePath, const Columns& columns);

    const std::shared_ptr<MorrowDBC> m_dbc;
    QList<std::shared_ptr<MorrowMySQLAlterTableAction>> m_actions;
    Columns m_reorderedColumns;
};
