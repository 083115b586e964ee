/*
 * Turns the designer's column and index models into Snowflake DDL, and copies and compares those
 * models. A column shows the server's raw type text until its type is edited, and ADD COLUMN takes
 * whichever of the two applies before adding identity, default and null rules. An index builds its
 * column list from its entries' display strings, and its equality rests on theirs. Statements are
 * returned as text and not run here; the connection serves for its escaper.
 */
#include "Designer/SnowflakeDesignerModels.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>

std::shared_ptr<SnowflakeColumnModel> SnowflakeColumnModel::copy() const
{
    // The member-wise copy still shares modifiedColumn with the original, so it gets a copy of its
    // own; otherwise an edit in one would show in the other. The chain must not loop back, as
    // copy() recurses along it.
    auto made = std::make_shared<SnowflakeColumnModel>(*this);
    if (modifiedColumn)
        made->modifiedColumn = modifiedColumn->copy();
    return made;
}

void SnowflakeColumnModel::updateColumnType(const QString& type)
{
    // A null QString equals an empty one in Qt, so it takes the null test to mark a first type of
    // "" as an edit. Nothing here clears the flag: going from A to B and back to A leaves it set.
    if (columnType.isNull() || columnType != type)
        m_typeModified = true;
    columnType = type;
}

QString SnowflakeColumnModel::displayForColumnType() const
{
    if (m_typeModified)
        return columnType;
    return rawColumnType.isEmpty() ? columnType : rawColumnType;
}

std::optional<QString> SnowflakeColumnModel::stringForDefault(const QVariant& value, bool isNullable)
{
    // The SQL word NULL is a default of its own, given for nullable columns; nullopt means there
    // is no default to write.
    if (!value.isValid() || isQBNull(value))
        return isNullable ? std::optional<QString>(QStringLiteral("NULL")) : std::nullopt;
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    if (text.contains(u'(') && text.contains(u')'))
        return text;
    // The size test keeps a lone quote, which both starts and ends with one, from passing as a
    // quoted text; it goes on to become ''''.
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        return text;
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

QString SnowflakeColumnModel::queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    // One arg() call with all the values fills the places in a single pass, so a "%1" inside a
    // name is not replaced in turn.
    QString text = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                       .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(columnName), displayForColumnType());
    if (isAutoIncrement)
        text += QStringLiteral(" AUTOINCREMENT");
    // Goes unused for an identity column, which gets its values from AUTOINCREMENT. A default
    // typed as the text NULL comes back in quotes, so it is still written.
    const std::optional<QString> defaultText = stringForDefault(columnDefault, isNullable);
    // NULL is every nullable column's default already.
    if (!isAutoIncrement && defaultText && *defaultText != QLatin1String("NULL"))
        text += QStringLiteral(" DEFAULT ") + *defaultText;
    if (!isNullable)
        text += QStringLiteral(" NOT NULL");
    return text;
}

QString SnowflakeIndexColumnEntry::displayString(const std::shared_ptr<MorrowDBC>& dbc) const
{
    if (subpart.isValid() && !isQBNull(subpart) && subpart.toLongLong() != 0)
        return QStringLiteral("%1 (%2)").arg(dbc->escaper()->escapeObject(name), subpart.toString());
    return name;
}

bool SnowflakeIndexColumnEntry::operator==(const SnowflakeIndexColumnEntry& other) const
{
    if (name.isNull() || other.name.isNull() || name != other.name)
        return false;
    const auto has = [](const QVariant& value) { return value.isValid() && !isQBNull(value); };
    // Prefix, collation and cardinality count only when both sides have them: an entry without a
    // prefix equals one of 10 and one of 20, though those two differ.
    if (has(subpart) && has(other.subpart) && subpart.toLongLong() != other.subpart.toLongLong())
        return false;
    if (!collation.isNull() && !other.collation.isNull() && collation != other.collation)
        return false;
    if (!cardinality.isNull() && !other.cardinality.isNull() && cardinality != other.cardinality)
        return false;
    return true;
}

std::shared_ptr<SnowflakeIndexModel> SnowflakeIndexModel::copy() const
{
    auto made = std::make_shared<SnowflakeIndexModel>(*this);
    if (modifiedIndex)
        made->modifiedIndex = modifiedIndex->copy();
    return made;
}

bool SnowflakeIndexModel::operator==(const SnowflakeIndexModel& other) const
{
    if (indexName != other.indexName || isUnique != other.isUnique || isNewIndex != other.isNewIndex
        || columns.size() != other.columns.size())
        return false;
    for (qsizetype index = 0; index < columns.size(); ++index) {
        if (!columns.at(index) || !other.columns.at(index) || !(*columns.at(index) == *other.columns.at(index)))
            return false;
    }
    return true;
}

QString SnowflakeIndexModel::creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QStringList names;
    for (const auto& entry : columns) {
        if (entry)
            names.append(entry->displayString(dbc));
    }
    if (isUnique)
        return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 UNIQUE (%3)")
            .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(indexName), names.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(escaper->escapeObject(indexName), escaper->escapeObjectPath(tablePath), names.join(QStringLiteral(", ")));
}

QString SnowflakeIndexModel::dropQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    if (isUnique)
        return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(indexName));
    return QStringLiteral("DROP INDEX %1.%2").arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(indexName));
}
