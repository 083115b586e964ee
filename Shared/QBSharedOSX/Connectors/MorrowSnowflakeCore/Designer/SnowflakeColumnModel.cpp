/*
 * Copies column models, tracks type edits, and writes a column's default and its ADD COLUMN
 * statement.
 */
#include "Designer/SnowflakeColumnModel.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

std::shared_ptr<SnowflakeColumnModel> SnowflakeColumnModel::copy() const
{
    auto made = std::make_shared<SnowflakeColumnModel>(*this);
    // The copy constructor copies just the pointer, so without this step both models would share
    // one edit.
    if (modifiedColumn)
        made->modifiedColumn = modifiedColumn->copy();
    return made;
}

void SnowflakeColumnModel::updateColumnType(const QString& type)
{
    // The flag is never cleared here, so setting the old type again still counts as a change.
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
    // Without a value, a NOT NULL column gets no default at all rather than NULL.
    if (!value.isValid() || isQBNull(value))
        return isNullable ? std::optional<QString>(QStringLiteral("NULL")) : std::nullopt;
    // Numbers and other values that aren't text give no default.
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    // A text with both parentheses, such as CURRENT_TIMESTAMP(), is taken as an expression and not
    // quoted.
    if (text.contains(u'(') && text.contains(u')'))
        return text;
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        return text;
    QString inner = text;
    // The text it's becomes 'it''s'. The word NULL typed as text becomes 'NULL', which callers can
    // tell from the bare NULL above.
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

QString SnowflakeColumnModel::queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QString text = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                       .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(columnName), displayForColumnType());
    // AUTOINCREMENT takes the place of a DEFAULT clause, which is skipped below for such a column.
    if (isAutoIncrement)
        text += QStringLiteral(" AUTOINCREMENT");
    const std::optional<QString> defaultText = stringForDefault(columnDefault, isNullable);
    // NULL is every nullable column's default already.
    if (!isAutoIncrement && defaultText && *defaultText != QLatin1String("NULL"))
        text += QStringLiteral(" DEFAULT ") + *defaultText;
    if (!isNullable)
        text += QStringLiteral(" NOT NULL");
    return text;
}
