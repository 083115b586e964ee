#pragma once

#include "QBCoreExport.h"

#include <QMetaType>
#include <QString>
#include <QVariantList>

#include <optional>

class QBError;

namespace QBArray {

// Pretty-printed JSON, as QBDictionary::jsonString() for a dictionary.
QBCORE_EXPORT std::optional<QString> jsonString(const QVariantList& array, QBError* error = nullptr);
// True when every element holds that type (for QObject pointers, that class
// or a subclass); true for an empty list.
QBCORE_EXPORT bool areAllObjectsTypeof(const QVariantList& array, QMetaType type);

} // namespace QBArray
