#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QStringList>

#include <optional>

// Two texts (null taken as empty) of the same length that compare equal
// without regard to letter case.
QBCORE_EXPORT bool QBIsStringEqualCaseInsensitive(const QString& first, const QString& second);
// Equal paths: both absent (absent counts as empty), or the same count with
// each pair equal as QBIsStringEqualCaseInsensitive has it.
QBCORE_EXPORT bool QBIsStringArrayEqual(const std::optional<QStringList>& first, const std::optional<QStringList>& second);
