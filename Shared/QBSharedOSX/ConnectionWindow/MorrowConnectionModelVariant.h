#pragma once

#include <MorrowHelpers/Connections/MorrowConnectionModel.h>

#include <QVariant>

#ifndef MORROW_CONNECTION_MODEL_PTR_METATYPE
#define MORROW_CONNECTION_MODEL_PTR_METATYPE
Q_DECLARE_METATYPE(MorrowConnectionModelPtr)
#endif

// The entries of a list section hold connection models as variants.
namespace MorrowConnectionModelVariant {
inline QVariant toVariant(const MorrowConnectionModelPtr& model)
{
    return QVariant::fromValue(model);
}
inline MorrowConnectionModelPtr fromVariant(const QVariant& value)
{
    return value.value<MorrowConnectionModelPtr>();
}
} // namespace MorrowConnectionModelVariant
