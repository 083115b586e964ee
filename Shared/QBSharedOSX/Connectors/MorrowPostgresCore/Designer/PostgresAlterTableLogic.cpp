/*
 * Keeps a list of pending changes and turns it into one SQL script. addAction() settles conflicts
 * as actions arrive, so generateAlterQuery() can simply walk the list. The primary key is not an
 * action: it is worked out from the columns passed in, after the actions' statements, so that
 * columns added by them already exist when the key names them.
 */
#include "Designer/PostgresAlterTableLogic.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QRegularExpression>

// The whole script.

PostgresAlterTableLogic::PostgresAlterTableLogic(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

void PostgresAlterTableLogic::addAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action)
{
    // A delete replaces the pending change to the same object, which would be wasted work on
    // something about to go.
    if (action->isDeleteAction()) {
        for (qsizetype i = 0; i < m_actions.size(); ++i)
            if (m_actions.at(i)->hasSameRepresentedObject(*action)) {
                m_actions.removeAt(i);
                break;
            }
        // A new entry deleted again never reached the server.
        if (action->isNewEntry())
            return;
    }
    // The first action for an object stays. It holds a shared model and reads it only when the
    // script is made, so later edits to that model need no second action.
    for (const auto& registered : std::as_const(m_actions))
        if (registered->hasSameRepresentedObject(*action))
            return;
    m_actions.append(action);
}

QString PostgresAlterTableLogic::generateAlterQuery(const QStringList& tablePath,
                                                    const QList<std::shared_ptr<PostgresColumnModel>>& columns,
                                                    const std::optional<QString>& updatedTableComment) const
{
    const auto escaper = m_dbc->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    QStringList statements;
    for (const auto& action : m_actions)
        for (const QString& statement : action->queriesForAction()) {
            // Trimmed before the test because a statement may end in a line break, as CREATE
            // SEQUENCE does in queryForAddColumn(); the semicolon would otherwise be missed and
            // doubled.
            QString trimmed = statement.trimmed();
            if (!trimmed.endsWith(u';'))
                trimmed += u';';
            statements.append(trimmed);
        }

    bool keyChanged = false;
    QStringList keyColumns;
    QString loadedKeyName;
    bool hasLoadedKey = false;
    for (const auto& column : columns) {
        const auto modified = column->modifiedColumn();
        // A new column has no earlier key state on the server, so being in the key after the edit
        // is a change even when both flags agree.
        if (modified && (modified->isPrimaryKey() != column->isPrimaryKey() ||
                         (column->isNewColumn() && modified->isPrimaryKey())))
            keyChanged = true;
        // Collects the whole key as it will be, unchanged columns included, because the key is
        // rebuilt and not extended.
        if ((modified && modified->isPrimaryKey()) || (!modified && column->isPrimaryKey()))
            keyColumns.append(escaper->escapeObject((modified ? modified : column)->columnName()));
        // All columns of a key share one constraint name, so the first loaded one is enough. It is
        // read from the original column, whose copy may have left the key.
        if (!hasLoadedKey && column->isPrimaryKey() && !column->isNewColumn()) {
            hasLoadedKey = true;
            loadedKeyName = column->primaryKeyConstraintName();
        }
    }
    // The loaded key is dropped without CASCADE: a key that another table's
    // foreign key references is refused, and the script stops there.
    if (keyChanged && hasLoadedKey)
        statements.append(
            QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2;").arg(path, escaper->escapeObject(loadedKeyName)));
    // With id in the loaded key and tenant newly marked, the old constraint is dropped and (id,
    // tenant) added, in column order. For the path public, orders the new name is
    // MorrowPK_publicorders. If no key column is left, only the drop is written.
    if (keyChanged && !keyColumns.isEmpty())
        statements.append(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3);")
                              .arg(path, escaper->escapeObject(QStringLiteral("MorrowPK_%1").arg(tablePath.join(QString()))),
                                   keyColumns.join(QStringLiteral(", "))));
    if (updatedTableComment && !updatedTableComment->isEmpty())
        statements.append(
            QStringLiteral("COMMENT ON TABLE %1 IS %2").arg(path, PostgresScript::commentLiteral(*updatedTableComment)));
    return statements.join(QStringLiteral("\r\n\r\n"));
}
