/*
 * Turns the designer's models into MySQL scripts and can run the ALTER script on a client. Changes
 * arrive through addAction; alterSteps orders them, asks each action for its SQL, appends column
 * moves and puts primary-key statements at the two ends. Both generateAlterQuery and runAlterQuery
 * go through it, so either call can reorder m_actions and give moved columns a new edited copy.
 * creationQuery works from the models it is given and leaves the recorded actions alone. These
 * three wrap a script that holds a backslash in statements that switch the session's SQL mode and
 * switch it back.
 */
#include "Designer/MySQLAlterTableLogic.h"

#include "Designer/MorrowMySQLAlterTableAction.h"
#include "Designer/MySQLAlterTableAlterColumnAction.h"
#include "Designer/MySQLAlterTableAlterForeignKeyAction.h"
#include "Designer/MySQLAlterTableAlterIndexAction.h"
#include "Designer/MySQLAlterTableDropForeignKeyAction.h"
#include "Designer/MySQLAlterForeignKeysLogic.h"
#include "Designer/MySQLColumnTypes.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <algorithm>

namespace {

// Adds a semicolon only where the trimmed text does not end in one; an empty statement becomes a
// lone semicolon.
QString alterLogicEnded(const QString& statement)
{
    QString trimmed = statement.trimmed();
    if (!trimmed.endsWith(u';'))
        trimmed += u';';
    return trimmed;
}

// Gives the edited copy of a column, or the column itself when it has none. The reference points
// into holder or column, so both must outlive its use.
const MySQLColumnModel& alterLogicCurrent(const std::shared_ptr<MySQLColumnModel>& column,
                                          std::shared_ptr<MySQLColumnModel>& holder)
{
    holder = column->modifiedColumn();
    return holder ? *holder : *column;
}

// The primary-key statements of the edit: one that must run before every
// other statement, and one that ends the script.
struct AlterLogicKeyStatements {
    QString first;
    QString last;
};

// Works in two passes: the first finds out whether the key changes at all, the second collects the
// new key. With the key moved from existing column a to existing column b, first stays empty and
// last is DROP PRIMARY KEY, ADD PRIMARY KEY (b). Both strings are empty when the key stays as it
// is.
AlterLogicKeyStatements alterLogicKeyStatements(const QStringList& tablePath, const MySQLAlterTableLogic::Columns& columns,
                                                const MorrowEscapingProtocol& escaper)
{
    bool keyChanged = false;
    bool autoIncrementAdded = false;
    for (const auto& column : columns) {
        const auto edited = column->modifiedColumn();
        if (!edited)
            continue;
        // A new column's original may already be marked as key, which would make both sides equal,
        // so a new column counts whenever its edited copy is in the key.
        if (edited->isPrimaryKey() != column->isPrimaryKey() || (column->isNewColumn() && edited->isPrimaryKey()))
            keyChanged = true;
        // Counts as a key change even when the key flags agree, because the definition of such a
        // column brings a key with it.
        if (edited->isAutoIncrement() && !column->isAutoIncrement()) {
            keyChanged = true;
            autoIncrementAdded = true;
        }
    }
    if (!keyChanged)
        return {};
    const QString path = escaper.escapeObjectPath(tablePath);
    QStringList keyNames;
    bool existingKey = false;
    bool hadKey = false;
    // Unedited columns are taken too, since the new key has to be listed whole: adding b to a key
    // of a gives (a, b), in column order.
    for (const auto& column : columns) {
        std::shared_ptr<MySQLColumnModel> holder;
        const MySQLColumnModel& current = alterLogicCurrent(column, holder);
        if (current.isPrimaryKey()) {
            keyNames.append(escaper.escapeObject(current.columnName()));
            if (!column->isNewColumn())
                existingKey = true;
        }
        // Asks the original column, not the edited one: hadKey tells whether a key was there
        // before the edit.
        if (column->isPrimaryKey()) {
            hadKey = true;
            if (current.isAutoIncrement())
                existingKey = true;
        }
    }
    // The drop comes last, when an AUTO_INCREMENT removed in the same edit is already gone; MySQL
    // refuses such a column without a key.
    if (keyNames.isEmpty())
        return {{}, QStringLiteral("ALTER TABLE %1 DROP PRIMARY KEY;").arg(path)};
    AlterLogicKeyStatements statements;
    // If id is the key and gains AUTO_INCREMENT, the old key is dropped up front and nothing is
    // put last. With a key of (id, b), the closing statement drops the key once more and adds (id,
    // b).
    if (hadKey && existingKey && autoIncrementAdded)
        statements.first = QStringLiteral("ALTER TABLE %1 DROP PRIMARY KEY;").arg(path);
    // The auto-increment column's own definition makes the only key.
    if (keyNames.size() == 1 && autoIncrementAdded)
        return statements;
    // A table that had no key gets a plain ADD, because DROP PRIMARY KEY fails where there is
    // none.
    statements.last = (hadKey && existingKey ? QStringLiteral("ALTER TABLE %1 DROP PRIMARY KEY, ADD PRIMARY KEY (%2);")
                                             : QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2);"))
                          .arg(path, keyNames.join(QStringLiteral(", ")));
    return statements;
}

// The type keyword upper-cased, its size and values as given.
QString alterLogicCreateType(const MySQLColumnModel& column)
{
    QString type = column.columnType().trimmed();
    qsizetype keyword = 0;
    // Stops at the first character that is no letter, digit or underscore, so quoted values keep
    // their case: enum('a','B') becomes ENUM('a','B').
    while (keyword < type.size() && (type.at(keyword).isLetterOrNumber() || type.at(keyword) == u'_'))
        ++keyword;
    type = type.left(keyword).toUpper() + type.mid(keyword);
    // A size inside the type text wins over the separate one: varchar(50) with size 20 stays
    // VARCHAR(50). Without brackets the size is added, unless the type is listed as FixedSize.
    if (!column.columnSize().isEmpty() && !type.contains(u'(') &&
        MySQLAlterTableLogic::canModifySizeForType(column.columnType()))
        type += QStringLiteral("(%1)").arg(column.columnSize().trimmed());
    if (column.isUnsigned())
        type += QStringLiteral(" UNSIGNED");
    if (column.isZerofill())
        type += QStringLiteral(" ZEROFILL");
    return type;
}

// Where an action's statements stand among the others: a foreign key is
// dropped before the index it needs and made after the index it uses (made
// before it, the key would have the server add an index of its own, and the
// designed one would be a second); other changes keep the order they were
// made in.
int alterLogicRank(const MorrowMySQLAlterTableAction& action)
{
    if (dynamic_cast<const MySQLAlterTableDropForeignKeyAction*>(&action))
        return 0;
    if (dynamic_cast<const MySQLAlterTableAlterIndexAction*>(&action))
        return 2;
    if (dynamic_cast<const MySQLAlterTableAlterForeignKeyAction*>(&action))
        return 3;
    return 1;
}

} // namespace

MySQLAlterTableLogic::MySQLAlterTableLogic(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

MySQLAlterTableLogic::~MySQLAlterTableLogic() = default;

// A null type allows no size here, while canModifySizeForType answers true for null.
bool MySQLAlterTableLogic::columnTypeAllowsSize(const QString& type)
{
    return !type.isNull() && !MySQLColumnTypes::has(type, MySQLColumnTypes::WithoutSize);
}

bool MySQLAlterTableLogic::canModifySizeForType(const QString& type)
{
    return type.isNull() || !MySQLColumnTypes::has(type, MySQLColumnTypes::FixedSize);
}

// The action must not be null. What counts as the same object is left to representsSameObject,
// which goes by value for indexes and foreign keys and by identity for triggers.
void MySQLAlterTableLogic::addAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action)
{
    // The drop takes the place of the earlier action: an existing index edited and then dropped
    // leaves just the drop, a new one leaves nothing.
    if (action->isDeleteAction()) {
        for (qsizetype i = 0; i < m_actions.size(); ++i)
            if (m_actions.at(i)->representsSameObject(*action)) {
                m_actions.removeAt(i);
                break;
            }
        // Dropping what was never created leaves no trace.
        if (action->isNewEntry())
            return;
    }
    // The index, key and trigger actions share their model, so a later edit of it is visible
    // through the action already recorded.
    for (const auto& recorded : std::as_const(m_actions))
        if (recorded->representsSameObject(*action))
            return;
    m_actions.append(action);
}

// Expects columns in their final display order, as the moves and the order of the key columns are
// read from it.
QList<MySQLAlterTableLogic::Step> MySQLAlterTableLogic::alterSteps(const QStringList& tablePath, const Columns& columns)
{
    QList<Step> steps;
    QList<std::shared_ptr<MorrowMySQLAlterTableAction>> newColumns;
    QList<std::shared_ptr<MorrowMySQLAlterTableAction>> ordered = m_actions;
    // The sort has to be stable to keep recorded order within a rank. An index edit, a column edit
    // and a foreign-key drop recorded in that order rank 2, 1 and 0, and so run in reverse.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return alterLogicRank(*a) < alterLogicRank(*b);
    });
    for (const auto& action : std::as_const(ordered)) {
        const QStringList statements = action->queriesForAction();
        // The first statement carries no restore queries: if it fails, its action has nothing to
        // undo yet. From the second on, an earlier statement of the same action has already run.
        for (qsizetype i = 0; i < statements.size(); ++i)
            steps.append({alterLogicEnded(statements.at(i)), i > 0 ? action->restoreQueries() : QStringList()});
        if (action->isNewEntry() && dynamic_cast<const MySQLAlterTableAlterColumnAction*>(action.get()))
            newColumns.append(action);
    }
    // ADD COLUMN goes after every other change at the next generation.
    for (const auto& action : std::as_const(newColumns)) {
        // Taken out and put at the end one by one, so several new columns keep their order among
        // themselves.
        m_actions.removeOne(action);
        m_actions.append(action);
    }

    if (!m_reorderedColumns.isEmpty() && !columns.isEmpty()) {
        bool commented = false;
        // Goes from top to bottom, so a moved column's predecessor has been dealt with before its
        // name is used.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const auto& column = columns.at(i);
            // A new column is not moved here, but it can be named as a predecessor, since its
            // action's statements stand earlier in the script.
            if (column->isNewColumn() || !m_reorderedColumns.contains(column))
                continue;
            const auto edited = column->modifiedColumn();
            // Starting from the edited copy keeps the column's other edits in the definition that
            // is sent with the move.
            const auto source = edited ? edited : column;
            auto moved = source->copy();
            // The word FIRST takes the place of a column name for the top position.
            if (i == 0) {
                moved->setMoveAfterColumnNamed(QStringLiteral("FIRST"));
            } else {
                // The edited name is used because a rename made earlier in the script is in force
                // by now.
                const auto& previous = columns.at(i - 1);
                const auto previousEdited = previous->modifiedColumn();
                moved->setMoveAfterColumnNamed((previousEdited ? previousEdited : previous)->columnName());
            }
            // The action below is given the source and finds the new position in its modified
            // copy. The copy stays attached after this call.
            source->setModifiedColumn(moved);
            const MySQLAlterTableAlterColumnAction move(tablePath, source, m_dbc);
            for (const QString& statement : move.queriesForAction()) {
                // The note is added once, and only when a move really yields a statement.
                if (!commented) {
                    steps.append({QStringLiteral("-- Perform column reorders after any other changes have been made."), {}});
                    commented = true;
                }
                steps.append({alterLogicEnded(statement), {}});
            }
        }
    }

    // The first key statement goes before every action, so that a column definition bringing its
    // own key does not meet the old one.
    const AlterLogicKeyStatements key = alterLogicKeyStatements(tablePath, columns, *m_dbc->escaper());
    if (!key.first.isEmpty())
        steps.prepend({key.first, {}});
    if (!key.last.isEmpty())
        steps.append({key.last, {}});
    return steps;
}

QString MySQLAlterTableLogic::generateAlterQuery(const QStringList& tablePath, const Columns& columns)
{
    return inBackslashEscapesMode(alterStatements(tablePath, columns)).join(QStringLiteral("\r\n\r\n"));
}

QStringList MySQLAlterTableLogic::alterStatements(const QStringList& tablePath, const Columns& columns)
{
    QStringList statements;
    for (const Step& step : alterSteps(tablePath, columns))
        statements.append(step.statement);
    return statements;
}

namespace {

// The session's mode saved, then without NO_BACKSLASH_ESCAPES, its other modes kept.
const QString alterLogicSetModeStatement = QStringLiteral(
    "SET @MORROW_DESIGNER_SQL_MODE=@@SESSION.SQL_MODE, SESSION SQL_MODE=TRIM(BOTH ',' FROM "
    "REPLACE(CONCAT(',', @@SESSION.SQL_MODE, ','), ',NO_BACKSLASH_ESCAPES,', ','));");
// The saved mode is in a user variable, which belongs to one session, so this must run on the
// connection that ran the first statement.
const QString alterLogicRestoreModeStatement = QStringLiteral("SET SESSION SQL_MODE=@MORROW_DESIGNER_SQL_MODE;");

} // namespace

QStringList MySQLAlterTableLogic::inBackslashEscapesMode(const QStringList& statements)
{
    // One backslash in any statement decides for the whole list: three statements then become
    // five.
    const bool needsMode = std::any_of(statements.cbegin(), statements.cend(),
                                       [](const QString& statement) { return statement.contains(u'\\'); });
    if (!needsMode)
        return statements;
    QStringList wrapped;
    wrapped.reserve(statements.size() + 2);
    // The commas put round the mode list let a name match whole at either end:
    // ANSI_QUOTES,NO_BACKSLASH_ESCAPES ends up as ANSI_QUOTES.
    wrapped.append(alterLogicSetModeStatement);
    for (const QString& statement : statements) {
        // Leaving out mode statements already present lets a wrapped list be passed again; a
        // second save would overwrite the session's own mode with the changed one.
        if (!isSessionModeStatement(statement))
            wrapped.append(statement);
    }
    wrapped.append(alterLogicRestoreModeStatement);
    return wrapped;
}

QString MySQLAlterTableLogic::restoreSessionModeStatement()
{
    return alterLogicRestoreModeStatement;
}

// The missing semicolon is added before comparing, so a statement split off at its semicolon is
// still recognised.
bool MySQLAlterTableLogic::isSessionModeStatement(const QString& statement)
{
    QString trimmed = statement.trimmed();
    if (!trimmed.endsWith(u';'))
        trimmed += u';';
    return trimmed == alterLogicSetModeStatement || trimmed == alterLogicRestoreModeStatement;
}

// There is no rollback: steps that ran before the failed one stay applied. On success the error is
// cleared.
bool MySQLAlterTableLogic::runAlterQuery(MorrowDatabaseClient& client, const QStringList& tablePath,
                                         const Columns& columns, QBError* error)
{
    QList<Step> steps = alterSteps(tablePath, columns);
    QStringList statements;
    for (const Step& step : std::as_const(steps))
        statements.append(step.statement);
    // The steps hold no mode statements themselves, so a different size means that the list was
    // wrapped.
    const bool setsMode = inBackslashEscapesMode(statements).size() != statements.size();
    if (setsMode) {
        steps.prepend({alterLogicSetModeStatement, {}});
        steps.append({alterLogicRestoreModeStatement, {}});
    }
    for (const Step& step : std::as_const(steps)) {
        // The note before the column moves is no statement and is not sent.
        if (step.statement.startsWith(QStringLiteral("--")))
            continue;
        QBError runError;
        // A step counts as done only if the call returns true and leaves no error.
        if (client.executeNonQuery(step.statement, &runError) && runError.isNull())
            continue;
        // These run before the mode is given back, as their text may need backslash escapes too.
        // Their own errors are dropped, so the caller gets the one that stopped the script.
        for (const QString& restore : step.restore) {
            QBError ignored;
            client.executeNonQuery(restore, &ignored);
        }
        if (setsMode) {
            QBError ignored;
            client.executeNonQuery(alterLogicRestoreModeStatement, &ignored);
        }
        QBSetError(error, runError);
        return false;
    }
    QBSetError(error, QBError());
    return true;
}

// Call this once the other queries are in the list, because the key statements have to enclose
// them.
void MySQLAlterTableLogic::handlePrimaryKey(const QStringList& tablePath, const Columns& columns,
                                            QStringList& queries) const
{
    const AlterLogicKeyStatements key = alterLogicKeyStatements(tablePath, columns, *m_dbc->escaper());
    if (!key.first.isEmpty())
        queries.prepend(key.first);
    if (!key.last.isEmpty())
        queries.append(key.last);
}

// Every model is written in its edited form where it has one. The order is the table, a key of
// several columns, indexes, foreign keys, then triggers.
QStringList MySQLAlterTableLogic::creationQuery(const QStringList& tablePath, const QString& tableEngine,
                                                const QString& tableCharacterSet, const QString& tableCollation,
                                                const Columns& columns,
                                                const QList<std::shared_ptr<MySQLForeignKeyModel>>& foreignKeys,
                                                const QList<std::shared_ptr<MySQLIndexModel>>& indexes,
                                                const QList<std::shared_ptr<MySQLTriggerModel>>& triggers) const
{
    const auto escaper = m_dbc->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    QStringList keyNames;
    // The key columns are counted before any line is written, since the count decides where the
    // key is declared.
    for (const auto& column : columns) {
        std::shared_ptr<MySQLColumnModel> holder;
        const MySQLColumnModel& current = alterLogicCurrent(column, holder);
        if (current.isPrimaryKey())
            keyNames.append(escaper->escapeObject(current.columnName()));
    }
    QStringList lines;
    for (const auto& column : columns) {
        std::shared_ptr<MySQLColumnModel> holder;
        const MySQLColumnModel& current = alterLogicCurrent(column, holder);
        QString line = QStringLiteral("  %1 %2").arg(escaper->escapeObject(current.columnName()), alterLogicCreateType(current));
        // A single key column is declared in its line, as in id INT PRIMARY KEY NOT NULL
        // AUTO_INCREMENT; a key of several columns gets its own ALTER TABLE below.
        if (keyNames.size() == 1 && current.isPrimaryKey())
            line += QStringLiteral(" PRIMARY KEY");
        line += current.isNullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        if (current.isAutoIncrement())
            line += QStringLiteral(" AUTO_INCREMENT");
        // No value means no DEFAULT clause at all.
        if (const auto literal =
                MySQLColumnModel::stringForDefault(current.columnDefault(), current.isNullable(), current.columnType()))
            line += QStringLiteral(" DEFAULT %1").arg(*literal);
        if (!current.comment().isEmpty())
            line += QStringLiteral(" COMMENT %1").arg(MySQLColumnModel::stringForComment(current.comment()));
        lines.append(line);
    }
    QStringList options;
    if (!tableEngine.isEmpty())
        options.append(QStringLiteral("ENGINE = %1").arg(tableEngine));
    // The text (null), in any case, counts as no character set.
    if (!tableCharacterSet.isEmpty() && tableCharacterSet.compare(QStringLiteral("(null)"), Qt::CaseInsensitive) != 0)
        options.append(QStringLiteral("CHARACTER SET = %1").arg(tableCharacterSet));
    if (!tableCollation.isEmpty())
        options.append(QStringLiteral("COLLATE = %1").arg(tableCollation));
    // Filled in by one arg call, so a %3 inside a column's comment or default is left alone.
    QString create = QStringLiteral("CREATE TABLE %1 (\r\n%2\r\n) %3")
                         .arg(path, lines.join(QStringLiteral(",\r\n")), options.join(u' '));
    if (!create.endsWith(u';'))
        create += u';';

    QStringList statements{create};
    if (keyNames.size() > 1)
        statements.append(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY(%2);").arg(path, keyNames.join(QStringLiteral(", "))));
    // The indexes first: a foreign key uses the index its columns have, and
    // one added before it makes the server add an index of its own.
    for (const auto& index : indexes) {
        const auto edited = index->modifiedIndex();
        QString statement = (edited ? edited : index)->creationQueryForTable(tablePath, m_dbc);
        if (!statement.endsWith(u';'))
            statement += u';';
        statements.append(statement);
    }
    for (const auto& key : foreignKeys) {
        const auto edited = key->modifiedKey();
        QString statement = QStringLiteral("ALTER TABLE %1 %2")
                                .arg(path, MySQLAlterForeignKeysLogic::creationQueryForForeignKey(edited ? *edited : *key,
                                                                                                  tablePath, m_dbc));
        if (!statement.endsWith(u';'))
            statement += u';';
        statements.append(statement);
    }
    for (const auto& trigger : triggers) {
        const auto edited = trigger->modifiedTrigger();
        // All statements of one trigger are joined into a single list entry, so an entry can hold
        // more than one statement.
        QString statement = (edited ? edited : trigger)->creationQueryForTable(tablePath, m_dbc).join(QStringLiteral(";\r\n"));
        if (!statement.endsWith(u';'))
            statement += u';';
        statements.append(statement);
    }
    return inBackslashEscapesMode(statements);
}
