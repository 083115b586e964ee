#include "QBDefaultValue.h"

QBDefaultValue* QBDefaultValue::defaultValue()
{
    // Never destroyed: rows may still point at it while statics go away.
    static QBDefaultValue* const shared = new QBDefaultValue();
    return shared;
}

QVariant QBDefaultValue::defaultValueVariant()
{
    return QVariant::fromValue(defaultValue());
}

QString QBDefaultValue::description() const
{
    return QStringLiteral("DEFAULT");
}

bool isQBDefaultValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QBDefaultValue*>()
           && value.value<QBDefaultValue*>() == QBDefaultValue::defaultValue();
}
