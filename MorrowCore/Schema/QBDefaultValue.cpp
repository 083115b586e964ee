#include "QBDefaultValue.h"

QVariant QBDefaultValue::defaultValue()
{
    return QVariant::fromValue(QBDefaultValue());
}

bool QBDefaultValue::isDefaultValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QBDefaultValue>();
}
