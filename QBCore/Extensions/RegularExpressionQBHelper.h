#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <optional>

class QRegularExpression;

namespace QBRegularExpression {

// The text of one capture group of the first match; nothing for a null text,
// no match, an index beyond the groups or a group that did not take part.
QBCORE_EXPORT std::optional<QString> stringAtMatchIndex(const QRegularExpression& expression, quint64 index,
                                                        const QString& text);

} // namespace QBRegularExpression
