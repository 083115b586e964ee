/*
 * Builds the T-SQL text of foreign keys, constraint drops and trigger drops; nothing here runs a
 * statement. The methods that write names take the escaper from the connection they are given, so
 * dbc must not be null, while literal() needs no connection. The foreign key text is a clause
 * without its ALTER TABLE, which the caller has to put in front; the two drop texts are complete
 * statements.
 */
#include "Designer/MSSQLDesignerTexts.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Designer/MSSQLForeignKeyModel.h>

#include <QStringList>

#include <memory>

// tablePath serves the failure comments alone; the clause itself does not name the table being
// altered.
QString MSSQLDesignerTexts::creationQueryForForeignKey(const MSSQLForeignKeyModel& key, const QStringList& tablePath,
                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    QStringList local;
    QStringList target;
    for (const auto& map : key.columnMapping()) {
        const QString l = escaper->escapeObject(map->localColumn());
        // An empty result counts as a failed escape. Returning a comment at once keeps a key with
        // a missing column out of the script.
        if (l.isEmpty())
            return QStringLiteral("-- Failed to generate creation query for %1. Failed to escape local column name (%2).")
                .arg(SQLEscaper::commentText(tablePath.join(u'.')), SQLEscaper::commentText(map->localColumn()));
        const QString t = escaper->escapeObject(map->targetColumn());
        if (t.isEmpty())
            return QStringLiteral("-- Failed to generate creation query for %1. Failed to escape target column name (%2).")
                .arg(SQLEscaper::commentText(tablePath.join(u'.')), SQLEscaper::commentText(map->targetColumn()));
        // Both lists grow in the same step, so the first local column stays paired with the first
        // target column and so on.
        local.append(l);
        target.append(t);
    }
    const QString name = key.keyName.isEmpty() ? QString() : escaper->escapeObject(key.keyName);
    // One arg() call with all four texts fills the places in a single pass, so a "%2" inside a
    // name is not taken for a place.
    QString clause = QStringLiteral("ADD CONSTRAINT %1\r\n\tFOREIGN KEY (%2)\r\n\tREFERENCES %3 (%4)")
                         .arg(name, local.join(QStringLiteral(", ")), escaper->escapeObjectPath(key.targetTablePath()),
                              target.join(QStringLiteral(", ")));
    // NO ACTION is the server's default and is left out in any letter case. With onDelete
    // "CASCADE" and onUpdate "no action", only "ON DELETE CASCADE" is added. The value is written
    // as given, so it has to be a rule keyword.
    const auto rule = [&clause](const QString& what, const QString& value) {
        if (!value.isEmpty() && value.compare(QStringLiteral("NO ACTION"), Qt::CaseInsensitive) != 0)
            clause += QStringLiteral("\r\n\tON %1 %2").arg(what, value);
    };
    rule(QStringLiteral("DELETE"), key.onDelete);
    rule(QStringLiteral("UPDATE"), key.onUpdate);
    return clause + u';';
}

QString MSSQLDesignerTexts::queryForDropConstraint(const QString& name, const QStringList& tablePath,
                                                   const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2;")
        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(name));
}

QString MSSQLDesignerTexts::queryForDropTrigger(const QString& name, const QStringList& tablePath,
                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    // The schema is the part before the table name: {"db", "dbo", "t"} and "trg" give the path
    // dbo, trg. The database is dropped because DROP TRIGGER takes no database name. A one-part
    // path leaves the trigger unqualified.
    if (tablePath.size() >= 2)
        return QStringLiteral("DROP TRIGGER %1;").arg(escaper->escapeObjectPath({tablePath.at(tablePath.size() - 2), name}));
    return QStringLiteral("DROP TRIGGER %1;").arg(escaper->escapeObject(name));
}

// Quotes are doubled on a copy of the text: it's becomes N'it''s'.
QString MSSQLDesignerTexts::literal(const QString& text)
{
    return QStringLiteral("N'") + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}
