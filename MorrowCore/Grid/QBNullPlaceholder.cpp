/*
 * Makes placeholders from text and recognises them in cells.
 */
#include "QBNullPlaceholder.h"

#include <QVariant>

QBNullPlaceholder QBNullPlaceholder::placeholderWithString(const QString& text)
{
    return QBNullPlaceholder(text);
}

QString QBNullPlaceholder::description() const
{
    return m_originalString.isNull() ? QStringLiteral("") : m_originalString;
}

bool isQBNullPlaceholder(const QVariant& value)
{
    // Compares the exact stored type, so plain text reading NULL does not count.
    return value.metaType() == QMetaType::fromType<QBNullPlaceholder>();
}
