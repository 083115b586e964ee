/*
 * Holds a designer column's type, size and modified flag, and turns them into display text. It
 * also turns an edited default value into SQL text.
 */
#include "MorrowDesignerColumnModel.h"

#include <QBCore/Platform/QBNull.h>

MorrowDesignerColumnModel::~MorrowDesignerColumnModel() = default;

std::shared_ptr<MorrowTableColumnModel> MorrowDesignerColumnModel::copyWithZone() const
{
    auto copy = MorrowTableColumnModel::copyWithZone();
    // The cast requires the base copy to be a MorrowDesignerColumnModel.
    auto* designer = static_cast<MorrowDesignerColumnModel*>(copy.get());
    designer->m_columnType = m_columnType;
    designer->m_columnSize = m_columnSize;
    designer->m_columnTypeHasBeenModified = m_columnTypeHasBeenModified;
    return copy;
}

void MorrowDesignerColumnModel::updateColumnType(const QString& type)
{
    // A null type equals an empty one in the comparison, hence the separate test. Setting the same
    // type again never clears the flag.
    if (m_columnType.isNull() || m_columnType != type)
        m_columnTypeHasBeenModified = true;
    m_columnType = type;
}

QString MorrowDesignerColumnModel::displayForColumnType() const
{
    // An unmodified "varchar" with size "20" shows as "varchar(20)"; after a change the type text
    // stands alone.
    if (!m_columnTypeHasBeenModified && !m_columnSize.isEmpty() && !m_columnType.contains(u'(') &&
        typeTakesSize(m_columnType))
        return QStringLiteral("%1(%2)").arg(m_columnType, m_columnSize);
    return m_columnType;
}

QString MorrowDesignerColumnModel::detailsText() const
{
    return displayForColumnType() + QStringLiteral(", ") +
           (isNullable() ? QStringLiteral("nullable") : QStringLiteral("not null"));
}

bool MorrowDesignerColumnModel::isNullDefault(const QVariant& value)
{
    return !value.isValid() || isQBNull(value) ||
           (value.typeId() == QMetaType::QString &&
            value.toString().compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0);
}

std::optional<QString> MorrowDesignerColumnModel::defaultLiteral(const QVariant& value, bool isNullable,
                                                                 const std::function<QString(const QString&)>& stringLiteral)
{
    if (isNullDefault(value))
        return isNullable ? std::optional<QString>(QStringLiteral("NULL")) : std::nullopt;
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text == QStringLiteral("CURRENT_TIMESTAMP"))
        return text;
    if (text.isEmpty())
        return std::nullopt;
    // Text with both parentheses passes unquoted as an expression, such as "now()".
    if (text.contains(u'(') && text.contains(u')'))
        return text;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        return text;
    return stringLiteral(text);
}
