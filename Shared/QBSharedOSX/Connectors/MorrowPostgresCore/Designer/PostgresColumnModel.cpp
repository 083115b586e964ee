/*
 * Copies a designer column and writes the statements that add it to a table. The type decides how
 * numbering works: a serial type brings its own sequence, while an auto-increment column of
 * another type gets one created and tied to it here. The statements depend on each other and must
 * run in the order returned.
 */
#include "Designer/PostgresColumnModel.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Escaping/PostgresEscaper.h"

#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Designer/PostgresColumnTypes.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

// Columns.

PostgresColumnModel::~PostgresColumnModel() = default;

QString PostgresColumnModel::description() const
{
    return QStringLiteral("PostgresColumnModel: %1").arg(columnName());
}

std::shared_ptr<MorrowTableColumnModel> PostgresColumnModel::makeInstance() const
{
    return std::make_shared<PostgresColumnModel>();
}

std::shared_ptr<MorrowTableColumnModel> PostgresColumnModel::copyWithZone() const
{
    // The cast needs the base to return an object of this class, which is what makeInstance()
    // supplies. Fields declared in this class are then copied by hand, so a new one has to be
    // added here too.
    auto copy = std::static_pointer_cast<PostgresColumnModel>(MorrowDesignerColumnModel::copyWithZone());
    copy->m_isAutoIncrement = m_isAutoIncrement;
    copy->m_isNewColumn = m_isNewColumn;
    copy->m_moveAfterColumnNamed = m_moveAfterColumnNamed;
    copy->m_comment = m_comment;
    copy->m_columnIdentity = m_columnIdentity;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<PostgresColumnModel> PostgresColumnModel::copy() const
{
    return std::static_pointer_cast<PostgresColumnModel>(copyWithZone());
}

bool PostgresColumnModel::typeTakesSize(const QString& type) const
{
    return PostgresColumnTypes::has(type, PostgresColumnTypes::TakesSize);
}

QStringList PostgresColumnModel::queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(tablePath);
    const QString escapedName = escaper->escapeObject(columnName());
    const QString type = displayForColumnType();
    // Matches serial, bigserial and smallserial in either case.
    const bool serial = type.contains(QStringLiteral("serial"), Qt::CaseInsensitive);
    QVariant defaultValue = columnDefault();
    QStringList statements;
    QString sequence;
    // The sequence comes first because the column's default calls nextval() on it. For a column
    // named id its name is built from Morrow_id_seq, and any default set on the column is
    // replaced.
    if (!serial && m_isAutoIncrement) {
        sequence = PostgresScript::sequencePathBeside(tablePath, QStringLiteral("Morrow_%1_seq").arg(columnName()), *escaper);
        // The sequence path is already escaped as an identifier; it is quoted once more as a
        // string because nextval() takes the name as text.
        statements.append(QStringLiteral("CREATE SEQUENCE %1;\r\n").arg(sequence));
        defaultValue = QStringLiteral("nextval(%1)").arg(escaper->escapeStringLiteral(sequence));
    }
    QString column = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 ").arg(escapedPath, escapedName, type);
    if (!m_columnIdentity.isEmpty())
        column += m_columnIdentity + u' ';
    // PostgreSQL gives a serial column its default itself, and a second DEFAULT would be an error,
    // so only NOT NULL is written.
    if (serial) {
        column += QStringLiteral("NOT NULL");
    } else {
        column += isNullable() ? QStringLiteral("NULL ") : QStringLiteral("NOT NULL ");
        const auto text = stringForDefault(defaultValue, isNullable());
        // Neither a missing nor an empty text may produce the clause, since DEFAULT with nothing
        // after it is a syntax error.
        if (text && !text->isEmpty())
            column += QStringLiteral("DEFAULT %1 ").arg(*text);
    }
    // The parts above end in a space, which is cut here.
    statements.append(column.trimmed());
    // Only possible once the column exists. Ownership makes the server drop the sequence together
    // with the column. An auto-increment column with a comment thus gives four statements, a plain
    // one just one.
    if (!sequence.isEmpty())
        statements.append(QStringLiteral("ALTER SEQUENCE %1 OWNED BY %2.%3;").arg(sequence, escapedPath, escapedName));
    if (!m_comment.isEmpty())
        statements.append(QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;")
                              .arg(escapedPath, escapedName, PostgresScript::commentLiteral(m_comment)));
    return statements;
}

std::optional<QString> PostgresColumnModel::stringForDefault(const QVariant& value, bool isNullable)
{
    // Being static, this has no connection at hand, so it passes the shared PostgreSQL escaper to
    // the base's defaultLiteral() for quoting text.
    return defaultLiteral(value, isNullable,
                          [](const QString& text) -> QString {
                              return PostgresDatabaseConnectionDetails::sharedEscaper()->escapeStringLiteral(text);
                          });
}
