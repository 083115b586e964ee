// Whether a value is a number, asked of its type by hand.
#include <QVariant>

bool plantedIsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool plantedIsDecimal(const QVariant& value)
{
    return value.metaType().id() == QMetaType::Double
        || value.metaType().id() == QMetaType::Float;
}
