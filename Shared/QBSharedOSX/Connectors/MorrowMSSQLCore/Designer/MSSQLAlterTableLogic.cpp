/*
 * Collects the designer's pending actions and writes the T-SQL that carries them out. addAction
 * keeps at most one action per model; alterStatements renders that list through processActions,
 * then adds the statements that drop and rebuild the primary key when its columns changed, and
 * runAlterStatements sends a list of statements inside one transaction. creationQuery works from
 * the models it is given and does not look at the recorded actions. The static text helpers at the
 * end also serve the loaders, which use them to turn catalogue types and defaults into designer
 * values.
 */
#include "Designer/MSSQLAlterTableLogic.h"

#include "Client/MSSQLTypeDisplay.h"
#include "Designer/MSSQLAlterTableAction.h"
#include "Designer/MSSQLAlterTableColumnAction.h"
#include "Designer/MSSQLColumnModel.h"
#include "Designer/MSSQLColumnTypes.h"
#include "Designer/MSSQLDesignerLoaders.h"
#include "Designer/MSSQLDesignerTexts.h"
#include "Designer/MSSQLForeignKeyModel.h"
#include "Designer/MSSQLIndexModel.h"
#include "Designer/MSSQLTriggerModel.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MSSQLAlterTableLogic::MSSQLAlterTableLogic(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

MSSQLAlterTableLogic::~MSSQLAlterTableLogic() = default;

void MSSQLAlterTableLogic::addAction(const std::shared_ptr<MSSQLAlterTableAction>& action)
{
    // Models are matched by address, so actions of different classes that hold the same model
    // count as being about one object.
    const auto object = action->representedObject();
    if (action->isDeleteAction()) {
        for (qsizetype i = 0; i < m_actions.size(); ++i)
            if (m_actions.at(i)->representedObject() == object) {
                m_actions.removeAt(i);
                break;
            }
    }
    for (const auto& recorded : m_actions)
        if (recorded->representedObject() == object)
            return;
    // An index that was added and then removed before saving leaves no trace: the first step took
    // out the add, and this one discards the delete, since the server has nothing to drop.
    if (action->isDeleteAction() && action->isNewEntry())
        return;
    m_actions.append(action);
}

bool MSSQLAlterTableLogic::processActions(const Actions& actions, QStringList& queries, bool tableContainsData) const
{
    bool droppedKey = false;
    for (const auto& action : actions) {
        for (const auto& text : action->queriesForAction(tableContainsData, m_dbc)) {
            QString statement = text.trimmed();
            if (!statement.endsWith(u';'))
                statement += u';';
            queries.append(statement);
        }
        // The key must be rebuilt when one of its columns goes. The flag is read from the action's
        // own model, so this does not depend on the column still being in the list that
        // alterStatements walks.
        if (action->isDeleteAction())
            if (const auto* column = dynamic_cast<const MSSQLAlterTableColumnAction*>(action.get());
                column && column->columnModel()->isPrimaryKey())
                droppedKey = true;
    }
    return droppedKey;
}

// For a table without a key this answers an empty string, since loadPrimaryKey gives nullopt just
// for a failed load. alterStatements therefore has to accept both an empty name and no name.
std::optional<QString> MSSQLAlterTableLogic::loadPrimaryKeyName(const QStringList& tablePath,
                                                                const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const auto key = MSSQLDesignerLoaders::loadPrimaryKey(tablePath, dbc, error);
    if (!key)
        return std::nullopt;
    return key->constraintName;
}

std::optional<QString> MSSQLAlterTableLogic::generateAlterQuery(const QStringList& tablePath, const Columns& columns,
                                                                bool tableContainsData,
                                                                const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                                const PrimaryKeyNameLookup& lookup) const
{
    const auto statements = alterStatements(tablePath, columns, tableContainsData, dbc, error, lookup);
    if (!statements)
        return std::nullopt;
    return statements->join(QStringLiteral("\r\n\r\n"));
}

bool MSSQLAlterTableLogic::runAlterStatements(MorrowDatabaseClient& client, const QStringList& statements, QBError* error)
{
    if (!client.executeNonQuery(QStringLiteral("BEGIN TRANSACTION;"), error))
        return false;
    for (const QString& statement : statements) {
        QBError refusal;
        if (!client.executeNonQuery(statement, &refusal) || !refusal.isNull()) {
            // The client's last error is read before the rollback is sent, because another call on
            // the client could replace it.
            const QBError reason = refusal.isNull() ? client.lastError() : refusal;
            // SQL Server ends the transaction by itself on some errors, and a ROLLBACK with none
            // open would raise an error of its own. The null error pointer leaves the statement's
            // refusal as the one reported.
            client.executeNonQuery(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION;"), nullptr);
            QBSetError(error, reason);
            return false;
        }
    }
    return client.executeNonQuery(QStringLiteral("COMMIT TRANSACTION;"), error);
}

std::optional<QStringList> MSSQLAlterTableLogic::alterStatements(const QStringList& tablePath, const Columns& columns,
                                                                 bool tableContainsData,
                                                                 const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                                 const PrimaryKeyNameLookup& lookup) const
{
    QStringList queries;
    bool keyChanged = processActions(m_actions, queries, tableContainsData);
    const auto escaper = dbc->escaper();
    QStringList keyColumns;
    bool hasKeyNow = false;
    for (const auto& column : columns) {
        const auto edited = column->modifiedColumn();
        // A new column that is edited into the key needs its own test, since both of its versions
        // may already carry the flag and would then compare equal.
        if (edited && (column->isPrimaryKey() != edited->isPrimaryKey() || (column->isNewColumn && edited->isPrimaryKey())))
            keyChanged = true;
        // The new key is built from the edited names, because ADD PRIMARY KEY runs after the
        // column statements.
        if (edited ? edited->isPrimaryKey() : column->isPrimaryKey())
            keyColumns.append(escaper->escapeObject((edited ? edited : column)->columnName()));
        if (column->isPrimaryKey() && !column->isNewColumn)
            hasKeyNow = true;
    }
    if (keyChanged) {
        const QString table = escaper->escapeObjectPath(tablePath);
        if (keyColumns.isEmpty() || hasKeyNow) {
            QBError lookupError;
            // Failure is judged by the error alone; a lookup that finds no name is not a failure.
            const auto name = lookup ? lookup(tablePath, &lookupError) : loadPrimaryKeyName(tablePath, dbc, &lookupError);
            if (!lookupError.isNull()) {
                QBSetError(error, lookupError);
                return std::nullopt;
            }
            // A table that has no key constraint has nothing to drop.
            if (name && !name->isEmpty())
                queries.prepend(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2;").arg(table, escaper->escapeObject(*name)));
        }
        // With a key on a and b newly marked, the drop stands at the front of the list, so the
        // column changes run without the old constraint, and ADD PRIMARY KEY(a, b) comes last,
        // when the columns have their final form.
        if (!keyColumns.isEmpty())
            queries.append(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY(%2);").arg(table, keyColumns.join(QStringLiteral(", "))));
    }
    return queries;
}

QStringList MSSQLAlterTableLogic::creationQuery(const QStringList& tablePath, const Columns& columns,
                                                const QList<std::shared_ptr<MSSQLForeignKeyModel>>& foreignKeys,
                                                const QList<std::shared_ptr<MSSQLIndexModel>>& indexes,
                                                const QList<std::shared_ptr<MSSQLTriggerModel>>& triggers) const
{
    const auto escaper = m_dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath);
    Columns finals;
    QStringList keys;
    for (const auto& column : columns) {
        const auto model = column->modifiedColumn() ? column->modifiedColumn() : column;
        finals.append(model);
        if (model->isPrimaryKey())
            keys.append(escaper->escapeObject(model->columnName()));
    }
    QStringList lines;
    for (const auto& column : finals) {
        const QString name = escaper->escapeObject(column->columnName());
        QString line = QStringLiteral("  %1 %2").arg(name, column->columnType().toUpper());
        if (!column->columnSize().isEmpty())
            line += QStringLiteral("(%1)").arg(column->columnSize());
        // A single key column is declared inline; two or more cannot each say PRIMARY KEY, so they
        // are joined in one ALTER TABLE after the table is created.
        if (keys.size() == 1 && column->isPrimaryKey())
            line += QStringLiteral(" PRIMARY KEY");
        // SQL Server accepts no default on an identity column and no NULL in it, so this branch
        // writes NOT NULL and leaves the default out.
        if (column->identity) {
            line += QStringLiteral(" IDENTITY(%1,%2) NOT NULL")
                        .arg(QString::number(column->identity->seed), QString::number(column->identity->increment));
        } else {
            if (!column->isNullable())
                line += QStringLiteral(" NOT NULL");
            QString text = MSSQLColumnModel::stringForDefault(column->columnDefault(), column->isNullable()).value_or(QString());
            // DEFAULT((0)) and DEFAULT(0) mean the same; (a)+(b) keeps its parentheses.
            if (!text.isEmpty() && !text.endsWith(QStringLiteral("()")) && isWrappedWhole(text))
                text = text.mid(1, text.size() - 2);
            if (!text.isEmpty())
                line += QStringLiteral(" DEFAULT(%1)").arg(text);
        }
        lines.append(line);
    }
    // Both texts go in with one arg call, so a %1 or %2 inside a column name or default is not
    // taken for a placeholder.
    QStringList statements{QStringLiteral("CREATE TABLE %1 (\r\n%2\r\n);").arg(table, lines.join(QStringLiteral(",\r\n")))};
    if (keys.size() >= 2)
        statements.append(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY(%2);").arg(table, keys.join(QStringLiteral(", "))));
    // These need the table to exist, and a foreign key that points back at the same table also
    // needs its primary key, so they follow the statements above.
    QStringList later;
    for (const auto& key : foreignKeys)
        later.append(QStringLiteral("ALTER TABLE %1 %2").arg(table, MSSQLDesignerTexts::creationQueryForForeignKey(*key, tablePath, m_dbc)));
    for (const auto& index : indexes)
        later.append(index->creationQueryForTable(tablePath, m_dbc));
    for (const auto& trigger : triggers)
        later.append(trigger->creationQueryForTable(tablePath, m_dbc).join(QStringLiteral(";\r\n")));
    for (QString& statement : later)
        if (!statement.endsWith(u';'))
            statement += u';';
    return statements + later;
}

// The columns are complete definitions and go in as they are; just the schema and table name are
// escaped here.
QString MSSQLAlterTableLogic::creationQueryForColumns(const std::optional<QStringList>& columns, const QString& tableName,
                                                      const QString& schema, const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("CREATE TABLE %1 (\r\n%2\r\n);")
        .arg(dbc->escaper()->escapeObjectPath({schema, tableName}),
             columns ? columns->join(QStringLiteral(",\r\n")) : QStringLiteral("Column1 int"));
}

bool MSSQLAlterTableLogic::columnLengthRequiredForType(const QString& type)
{
    return MSSQLTypeDisplay::columnLengthRequiredForType(type);
}

bool MSSQLAlterTableLogic::isWrappedWhole(const QString& text)
{
    if (text.size() < 2 || !text.startsWith(u'(') || !text.endsWith(u')'))
        return false;
    // For "(a)+(b)" the depth is back at 0 at index 2 while the text ends at index 6, so the first
    // pair does not enclose everything.
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Parentheses inside quotes do not count, so "(')')" is seen as wrapped. A doubled ''
        // closes and reopens the quote, which comes to the same. A quote left open hides the last
        // parenthesis and the depth stays above 0.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[')
            quote = c == u'[' ? QChar(u']') : c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0 && i != text.size() - 1)
            return false;
    }
    return depth == 0;
}

QString MSSQLAlterTableLogic::unwrapDefault(const QString& text)
{
    QString result = text.trimmed();
    // "(getdate())" becomes "getdate()" and stops there, because the text no longer starts with a
    // parenthesis.
    while (isWrappedWhole(result))
        result = result.mid(1, result.size() - 2);
    return result;
}

QString MSSQLAlterTableLogic::typeWithLength(const QString& type, std::optional<qint64> maxLength)
{
    if (!maxLength || MSSQLColumnTypes::has(type, MSSQLColumnTypes::WithoutLength))
        return type;
    // This must come before the halving below, where -1 / 2 would give a length of 0.
    if (*maxLength == -1)
        return type + QStringLiteral("(max)");
    const qint64 length = MSSQLColumnTypes::has(type, MSSQLColumnTypes::WideCharacters) ? *maxLength / 2 : *maxLength;
    return QStringLiteral("%1(%2)").arg(type, QString::number(length));
}
