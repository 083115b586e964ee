/*
 * Runs a pattern once over a text and cuts one capture group out of that first match.
 */
#include "RegularExpressionQBHelper.h"

#include <QRegularExpression>

namespace QBRegularExpression {

std::optional<QString> stringAtMatchIndex(const QRegularExpression& expression, quint64 index, const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(text);
    // The index is compared before it is narrowed to int, where 4294967296 would wrap to group 0.
    if (!match.hasMatch() || index > static_cast<quint64>(expression.captureCount()))
        return std::nullopt;
    const int group = static_cast<int>(index);
    const qsizetype start = match.capturedStart(group);
    const qsizetype length = match.capturedLength(group);
    if (start < 0 || start + length > text.size())
        return std::nullopt;
    return text.mid(start, length);
}

} // namespace QBRegularExpression
