/*
 * Copies designer columns and turns them into MySQL text, from the column definition of an ADD
 * COLUMN down to its default and comment literals. queryForAddColumn() writes the clauses in order
 * and asks stringForDefault() and stringForComment() for their quoted parts. Names go through the
 * connection's escaper, while the two static helpers use shared escapers and so work without a
 * connection. Which types take a size or UNSIGNED is looked up in MySQLAlterTableLogic and
 * MySQLColumnTypes, not decided here.
 */
#include "Designer/MySQLColumnModel.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Designer/MySQLAlterTableLogic.h"
#include "Designer/MySQLColumnTypes.h"
#include "Escaping/MySQLEscaper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QRegularExpression>

MySQLColumnModel::~MySQLColumnModel() = default;

QString MySQLColumnModel::description() const
{
    return QStringLiteral("MySQLColumnModel: %1").arg(columnName());
}

std::shared_ptr<MorrowTableColumnModel> MySQLColumnModel::makeInstance() const
{
    return std::make_shared<MySQLColumnModel>();
}

std::shared_ptr<MorrowTableColumnModel> MySQLColumnModel::copyWithZone() const
{
    // The downcast relies on the base class building its copy through makeInstance(), which
    // supplies a MySQLColumnModel. A field added to this class has to be added to the list below
    // as well, or copies lose it.
    auto copy = std::static_pointer_cast<MySQLColumnModel>(MorrowDesignerColumnModel::copyWithZone());
    copy->m_moveAfterColumnNamed = m_moveAfterColumnNamed;
    copy->m_extra = m_extra;
    copy->m_comment = m_comment;
    copy->m_isAutoIncrement = m_isAutoIncrement;
    copy->m_isUnsigned = m_isUnsigned;
    copy->m_isZerofill = m_isZerofill;
    copy->m_isNewColumn = m_isNewColumn;
    copy->m_serverColumnType = m_serverColumnType;
    copy->m_characterSet = m_characterSet;
    copy->m_collation = m_collation;
    copy->m_generationExpression = m_generationExpression;
    // The edited version is handed over by its own wrapper, unlike the plain fields above.
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<MySQLColumnModel> MySQLColumnModel::copy() const
{
    return std::static_pointer_cast<MySQLColumnModel>(copyWithZone());
}

bool MySQLColumnModel::allowsUnsigned() const
{
    // Only the text before the first parenthesis is looked up, so "decimal(10,2) unsigned" is
    // asked about as "decimal".
    return MySQLColumnTypes::has(columnType().section(u'(', 0, 0).trimmed(), MySQLColumnTypes::Numeric);
}

bool MySQLColumnModel::typeTakesSize(const QString& type) const
{
    return MySQLAlterTableLogic::columnTypeAllowsSize(type);
}

QString MySQLColumnModel::extraWithoutAutoIncrement() const
{
    // The word boundaries keep a longer word that merely contains this one. Removing it from the
    // middle of "a auto_increment b" leaves two spaces, which simplified() folds into "a b". The
    // work is done on a temporary copy, so m_extra keeps its full text.
    static const QRegularExpression autoIncrement(QStringLiteral("\\bauto_increment\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    return QString(m_extra).remove(autoIncrement).simplified();
}

QString MySQLColumnModel::queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QString query = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(columnName()), columnType());
    // The size is written only when one is set and the type lets it be changed: VARCHAR with size
    // 20 gives "VARCHAR(20) ". Otherwise a single space parts the type from what follows.
    if (!columnSize().isEmpty() && MySQLAlterTableLogic::canModifySizeForType(columnType()))
        query += QStringLiteral("(%1) ").arg(columnSize());
    else
        query += u' ';
    // MySQL reads UNSIGNED and ZEROFILL as part of the data type, so they must come before NULL,
    // DEFAULT and the other column attributes.
    if (m_isUnsigned)
        query += QStringLiteral("UNSIGNED ");
    if (m_isZerofill)
        query += QStringLiteral("ZEROFILL ");
    // MySQL refuses an AUTO_INCREMENT column that is not a key, which is why the same flag adds
    // PRIMARY KEY below. An unsigned, NOT NULL INT named id without a default ends as "id INT
    // UNSIGNED AUTO_INCREMENT NOT NULL PRIMARY KEY", with the name escaped.
    if (m_isAutoIncrement)
        query += QStringLiteral("AUTO_INCREMENT ");
    query += isNullable() ? QStringLiteral("NULL ") : QStringLiteral("NOT NULL ");
    // Whether the table already has a key is the designer logic's business.
    if (m_isAutoIncrement)
        query += QStringLiteral("PRIMARY KEY ");
    if (const auto literal = stringForDefault(columnDefault(), isNullable(), columnType()))
        query += QStringLiteral("DEFAULT %1 ").arg(*literal);
    if (!m_comment.isEmpty())
        query += QStringLiteral("COMMENT %1 ").arg(stringForComment(m_comment));
    return query.trimmed();
}

std::optional<QString> MySQLColumnModel::stringForDefault(const QVariant& value, bool isNullable,
                                                          const QString& columnType)
{
    // BIT defaults are handled apart because a quoted text such as 'true' is not a bit value. One
    // pair of double quotes is taken off first, so "true" with or without them becomes b'1'. A
    // null default skips this branch and takes the common path below.
    if (!isNullDefault(value) && columnType.toLower().startsWith(QStringLiteral("bit"))) {
        QString text = value.toString();
        if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
            text = text.mid(1, text.size() - 2);
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("b'1'");
        if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("b'0'");
        // "DEFAULT" with nothing after it is not a statement.
        if (text.isEmpty())
            return std::nullopt;
        // Other bit texts stay unquoted, so b'101' remains a bit literal and 5 a number.
        return text;
    }
    return defaultLiteral(value, isNullable, [](const QString& text) {
        return MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::EitherMode)->escapeStringLiteral(text);
    });
}

QString MySQLColumnModel::stringForComment(const QString& comment)
{
    return MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes)->escapeStringLiteral(comment);
}
