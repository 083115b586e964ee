/*
 * Models one trigger of the table designer and writes the SQL that brings it to the server.
 * creationQuery() compares it with the loaded trigger and answers with a comment statement alone,
 * or with a drop of the loaded trigger, a full CREATE TRIGGER and the comment. The comparison runs
 * through operator==, with events and level compared regardless of case.
 */
#include "Designer/PostgresTriggerModel.h"

#include "Designer/PostgresDesignerModels.h"

#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

namespace {

// The order counts: INSERT, UPDATE and UPDATE, INSERT are taken as different, though insert and
// INSERT are the same.
bool designerSameEvents(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

// Triggers.

std::shared_ptr<PostgresTriggerModel> PostgresTriggerModel::copy() const
{
    // The fields are Qt value types and a flag, so plain assignment already separates the copy
    // from this trigger. A new field must be added by hand.
    auto copy = std::make_shared<PostgresTriggerModel>();
    copy->triggerName = triggerName;
    copy->timing = timing;
    copy->events = events;
    copy->statement = statement;
    copy->comment = comment;
    copy->level = level;
    copy->condition = condition;
    copy->isNewTrigger = isNewTrigger;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

// The level ignores case because creationQuery() writes it in capitals anyway; timing, statement
// and condition are compared as written.
bool PostgresTriggerModel::operator==(const PostgresTriggerModel& other) const
{
    return PostgresDesignerModels::designerSameText(triggerName, other.triggerName) && PostgresDesignerModels::designerSameText(timing, other.timing) &&
           PostgresDesignerModels::designerSameText(statement, other.statement) && PostgresDesignerModels::designerSameText(comment, other.comment) &&
           designerSameEvents(events, other.events) && level.compare(other.level, Qt::CaseInsensitive) == 0 &&
           PostgresDesignerModels::designerSameText(condition, other.condition) && isNewTrigger == other.isNewTrigger;
}

QStringList PostgresTriggerModel::creationQuery(const QStringList& tablePath, const PostgresTriggerModel* oldTrigger,
                                                const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(tablePath);
    const QString escapedName = escaper->escapeObject(triggerName);
    const bool recreate = PostgresDesignerModels::designerNeedsRecreate(*this, oldTrigger);
    QString commentStatement;
    if (!comment.isEmpty())
        commentStatement = QStringLiteral("COMMENT ON TRIGGER %1 ON %2 IS %3;")
                               .arg(escapedName, escapedPath, PostgresScript::commentLiteral(comment));
    // A changed comment with text in it needs no new trigger. An emptied comment has no statement
    // of its own, so it goes on to the drop and create below, and the old comment disappears with
    // the old trigger.
    if (!recreate && !commentStatement.isEmpty())
        return {commentStatement};
    QStringList statements;
    // The drop uses the loaded name, so a renamed trigger does not leave its old self behind.
    if (oldTrigger && !oldTrigger->triggerName.isEmpty())
        statements.append(PostgresAlterTriggersLogic::queryForDropTrigger(oldTrigger->triggerName, tablePath, dbc));
    // The statement may be typed with or without its closing semicolon; trimming first keeps a
    // trailing line break from hiding one that is there.
    QString body = statement.trimmed();
    if (!body.endsWith(u';'))
        body += u';';
    // BEFORE with the events INSERT and UPDATE gives "BEFORE INSERT OR UPDATE ON" and the table.
    // An empty level counts as ROW; PostgreSQL's own default would be STATEMENT.
    QString create = QStringLiteral("CREATE TRIGGER %1\r\n%2 %3 ON %4\r\nFOR EACH %5\r\n")
                         .arg(escapedName, timing, events.join(QStringLiteral(" OR ")), escapedPath,
                              level.isEmpty() ? QStringLiteral("ROW") : level.toUpper());
    // PostgreSQL expects WHEN between FOR EACH and the EXECUTE part, so it is added before the
    // body.
    if (!condition.isEmpty())
        create += QStringLiteral("WHEN (%1)\r\n").arg(condition);
    statements.append(create + body);
    // The new trigger starts without a comment, so an unchanged one is set again too.
    if (!commentStatement.isEmpty())
        statements.append(commentStatement);
    return statements;
}
