/*
 * Renders a column for queries and for display, and works out whether it can really hold NULL.
 * detailsText() leans on canHoldNull(), which weighs the column's own flags against the key and
 * rowid state of its parent table, so setting the parent can change the text shown.
 */
#include "Schema/SQLiteTableColumn.h"

#include "Schema/SQLiteTable.h"

#include <QSet>

namespace {

// Types whose declared length the summary leaves out.
bool typeHidesLength(const QString& type)
{
    // Compared in lower case, so "INT" with length 11 shows as "INT", while "varchar" with length
    // 255 shows as "varchar(255)".
    static const QSet<QString> types{
        QStringLiteral("bit"),        QStringLiteral("smallint"), QStringLiteral("tinyint"),
        QStringLiteral("mediumint"),  QStringLiteral("int"),      QStringLiteral("float"),
        QStringLiteral("decimal"),    QStringLiteral("set"),      QStringLiteral("enum"),
        QStringLiteral("longblob"),   QStringLiteral("blob"),     QStringLiteral("text"),
        QStringLiteral("mediumtext"), QStringLiteral("longtext")};
    return types.contains(type.toLower());
}

} // namespace

SQLiteTableColumn::SQLiteTableColumn() = default;
SQLiteTableColumn::~SQLiteTableColumn() = default;

QString SQLiteTableColumn::nameForQuery() const
{
    return SQLiteTable::escapeTableNamed(m_name);
}

QString SQLiteTableColumn::detailsText() const
{
    QString type = m_dataType;
    if (!m_dataType.isEmpty() && !m_dataTypeLength.isEmpty() && !typeHidesLength(m_dataType))
        type += QStringLiteral("(%1)").arg(m_dataTypeLength);
    return type + QStringLiteral(", ") + (canHoldNull() ? QStringLiteral("nullable") : QStringLiteral("not null"));
}

bool SQLiteTableColumn::isRowIdAlias(const QString& declaredType, int primaryKeyColumns)
{
    return primaryKeyColumns == 1 && declaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
}

bool SQLiteTableColumn::canHoldNull() const
{
    if (!m_allowsNulls)
        return false;
    const std::shared_ptr<SQLiteTable> table = parentTable();
    // With the parent gone there is no key to judge by, and the column's own flag decides.
    if (!m_isPrimaryKey || !table)
        return true;
    if (table->withoutRowId())
        return false;
    // The length is kept apart from the type, so INTEGER(10) has m_dataType "INTEGER" too. It is
    // no rowid alias, and passing an empty type makes isRowIdAlias() say so.
    const QString declared = m_dataTypeLength.isEmpty() ? m_dataType : QString();
    return !isRowIdAlias(declared, int(table->primaryKeys().size()));
}

QString SQLiteTableColumn::description() const
{
    return QStringLiteral("Column: %1 Type: %2 IsPrimaryKey: %3 Unique: %4")
        .arg(m_name, m_dataType, m_isPrimaryKey ? QStringLiteral("YES") : QStringLiteral("NO"),
             m_isIndividuallyUnique ? QStringLiteral("YES") : QStringLiteral("NO"));
}

std::shared_ptr<SQLiteTableColumn> SQLiteTableColumn::copy() const
{
    return std::make_shared<SQLiteTableColumn>(*this);
}
