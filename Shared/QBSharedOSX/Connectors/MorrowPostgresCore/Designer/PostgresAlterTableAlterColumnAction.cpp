/*
 * Writes the SQL that turns a loaded column into its modified version, or that adds it when it is
 * new. queriesForAction goes through the kinds of change in a fixed order, writes a statement for
 * each difference and applies the same change to a working copy. As soon as the copy would be
 * created by the same statements as the target, it stops and returns what it has gathered. The
 * order matters, because later steps read the working copy to learn what earlier ones have already
 * done.
 */
#include "Designer/PostgresAlterTableAlterColumnAction.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Escaping/PostgresEscaper.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QRegularExpression>

namespace {

// The default written by SET DEFAULT: an expression (a call, CURRENT_TIMESTAMP,
// or a literal with its cast as the catalogue gives it) stays as it is, a
// number on a numeric type too; any other text becomes a string literal.
QString alterTableSetDefaultValue(const QString& text, const QString& columnType)
{
    // now() passes by its parentheses, and 'a'::text because a second quote is found after the
    // opening one. Quoting such texts again would turn the expression into a plain string.
    if (text == QStringLiteral("CURRENT_TIMESTAMP") || (text.contains(u'(') && text.contains(u')')) ||
        (text.startsWith(u'\'') && text.indexOf(u'\'', 1) > 0))
        return text;
    // The whole type name must match, ignoring case: 5 on a bigint column stays 5, while 5 on a
    // text column goes on to be quoted.
    for (const char* numeric : {"SMALLINT", "TINYINT", "MEDIUMINT", "INT", "BIGINT", "FLOAT", "DOUBLE", "DECIMAL"})
        if (columnType.compare(QLatin1String(numeric), Qt::CaseInsensitive) == 0)
            return text;
    return PostgresDatabaseConnectionDetails::sharedEscaper()->escapeStringLiteral(text);
}

// Three forms count as no default: an invalid variant, QBNull and the word null in any case. An
// empty string is not one of them.
bool alterTableIsNullDefault(const QVariant& value)
{
    return !value.isValid() || isQBNull(value) ||
           value.toString().compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList PostgresAlterTableAlterColumnAction::queriesForNewColumn() const
{
    // A new column may have been edited again since it was made; the edited version then wins over
    // the model itself.
    const auto modified = columnModel()->modifiedColumn();
    return (modified ? modified : columnModel())->queryForAddColumn(tablePath(), dbc());
}

QStringList PostgresAlterTableAlterColumnAction::queriesForAction() const
{
    const auto& loaded = columnModel();
    if (loaded->isNewColumn())
        return queriesForNewColumn();
    const auto modified = loaded->modifiedColumn();
    if (!modified)
        return {};
    const auto escaper = dbc()->escaper();
    const QString path = escaper->escapeObjectPath(tablePath());
    // The add-column statements stand for the column's whole state: two versions that produce the
    // same text count as equal.
    const QStringList target = modified->queryForAddColumn(tablePath(), dbc());
    if (loaded->queryForAddColumn(tablePath(), dbc()) == target && modified->moveAfterColumnNamed().isEmpty())
        return {};

    // A copy, so that the loaded model keeps its old values for the comparisons below.
    const auto working = loaded->copy();
    // Each step must record its change in working after adding its statement; otherwise this test
    // cannot notice that the target is reached.
    const auto done = [&] { return working->queryForAddColumn(tablePath(), dbc()) == target; };
    QStringList statements;
    QString commentStatement;
    // Puts the held comment statement last, whichever step ends the walk. Returning statements
    // directly from a later step would lose it.
    const auto finish = [&] {
        if (!commentStatement.isEmpty())
            statements.append(commentStatement);
        return statements;
    };

    if (modified->columnName() != loaded->columnName()) {
        // All names go in through one arg call, which replaces the markers in a single pass, so a
        // name that itself contains %2 is not expanded.
        statements.append(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3;")
                              .arg(path, escaper->escapeObject(loaded->columnName()),
                                   escaper->escapeObject(modified->columnName())));
        working->setColumnName(modified->columnName());
        if (done())
            return finish();
    }
    // The rename is already in the list, so every later statement has to address the column by its
    // new name.
    const QString column = escaper->escapeObject(modified->columnName());
    // Handles a default that was taken away: the loaded column has one, the modified column has
    // none.
    if (!isQBNull(loaded->columnDefault()) && loaded->columnDefault().isValid() &&
        (isQBNull(modified->columnDefault()) || !modified->columnDefault().isValid())) {
        statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT;").arg(path, column));
        // Recorded so that the steps below, which look at working, do not drop or reset the same
        // default again.
        working->setColumnDefault(modified->columnDefault());
        if (done())
            return finish();
    }
    if (modified->comment() != loaded->comment()) {
        // An empty comment is removed with IS NULL instead of being stored as an empty text.
        commentStatement = modified->comment().isEmpty()
                               ? QStringLiteral("COMMENT ON COLUMN %1.%2 IS NULL;").arg(path, column)
                               : QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;")
                                     .arg(path, column, PostgresScript::commentLiteral(modified->comment()));
        working->setComment(modified->comment());
        if (done())
            return finish();
    }
    if (modified->isAutoIncrement() && !loaded->isAutoIncrement()) {
        const QString sequence = PostgresScript::sequencePathBeside(
            tablePath(), QStringLiteral("Morrow_%1_seq").arg(modified->columnName()), *escaper);
        // The sequence has to exist before the default can call it. A column id gets a sequence
        // named Morrow_id_seq. OWNED BY ties it to the column, so PostgreSQL drops it together
        // with the column. nextval takes the name as a string, hence the escaped path is escaped
        // once more as a literal. The three statements form one list entry.
        statements.append(QStringLiteral("CREATE SEQUENCE %1;\r\n"
                                         "ALTER TABLE ONLY %2 ALTER COLUMN %3 SET DEFAULT nextval(%4);\r\n"
                                         "ALTER SEQUENCE %1 OWNED BY %2.%3;")
                              .arg(sequence, path, column, escaper->escapeStringLiteral(sequence)));
        working->setIsAutoIncrement(true);
        if (done())
            return finish();
    } else if (loaded->isAutoIncrement() && !modified->isAutoIncrement()) {
        // The default goes first: a sequence still in use cannot be dropped
        // without CASCADE, and CASCADE would drop other users' defaults too.
        static const QRegularExpression nextValSequenceName(QStringLiteral("nextval\\s*\\('(.+)'"),
                                                            QRegularExpression::CaseInsensitiveOption |
                                                                QRegularExpression::DotMatchesEverythingOption);
        // Cuts the sequence name out of the loaded default:
        // nextval('shop.orders_id_seq'::regclass) gives shop.orders_id_seq. Without a match
        // nothing is dropped, and only the flag changes.
        const QRegularExpressionMatch match = nextValSequenceName.match(loaded->columnDefault().toString());
        if (match.hasMatch()) {
            // Tests working, not loaded, because the step for a removed default may already have
            // written this statement.
            if (!alterTableIsNullDefault(working->columnDefault()))
                statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT;").arg(path, column));
            // The text as the default wrote it already carries its schema when it needs one.
            QString sequence = match.captured(1);
            // Inside a string literal a quote is written twice; as a plain name in DROP SEQUENCE
            // it must be single again.
            sequence.replace(QStringLiteral("''"), QStringLiteral("'"));
            statements.append(QStringLiteral("DROP SEQUENCE IF EXISTS %1;").arg(sequence));
            // The nextval default is gone by now, so the last step must not see it and write SET
            // DEFAULT NULL for it.
            working->setColumnDefault(QBNull());
        }
        working->setIsAutoIncrement(false);
        if (done())
            return finish();
    }
    if (modified->columnType().compare(loaded->columnType(), Qt::CaseInsensitive) != 0) {
        // USING converts the existing values with an explicit cast. Without it PostgreSQL refuses
        // changes that have no implicit or assignment cast, such as text to integer.
        statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::%3;")
                              .arg(path, column, modified->columnType()));
        working->updateColumnType(modified->displayForColumnType());
        if (done())
            return finish();
    }
    if (modified->isNullable() != loaded->isNullable()) {
        // PostgreSQL checks SET NOT NULL against the existing rows and fails if one of them holds
        // a null.
        statements.append((modified->isNullable() ? QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL;")
                                                  : QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL;"))
                              .arg(path, column));
        working->setIsNullable(modified->isNullable());
        if (done())
            return finish();
    }
    // An auto increment column is left out, since its default is the nextval call and SET DEFAULT
    // would replace it.
    if (!modified->isAutoIncrement()) {
        QString clause;
        const QVariant value = modified->columnDefault();
        if (alterTableIsNullDefault(value)) {
            // Reached when the word null was entered as the default: with 5 loaded on a nullable
            // column, working still holds 5 and SET DEFAULT NULL is written. If working has no
            // default left, nothing is needed.
            if (modified->isNullable() && !alterTableIsNullDefault(working->columnDefault()))
                clause = QStringLiteral(" SET DEFAULT NULL");
        } else if (!value.toString().isEmpty()) {
            // The text draft on a text column is written as a string literal, while an empty text
            // writes no clause at all.
            clause = QStringLiteral(" SET DEFAULT ") + alterTableSetDefaultValue(value.toString(), modified->columnType());
        }
        if (!clause.isEmpty())
            statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2%3").arg(path, column, clause).trimmed());
    }
    return finish();
}
