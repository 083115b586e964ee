#pragma once

#include <QVariant>

#include <cstddef>

// SQL NULL in result rows. An invalid QVariant means "no value", never NULL.
inline QVariant QBNull() { return QVariant::fromValue(nullptr); }

inline bool isQBNull(const QVariant& value)
{
    return value.metaType().id() == QMetaType::Nullptr;
}
