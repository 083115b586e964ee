/*
 * The default description joins the object's dynamic type name, as the compiler spells it, and its
 * address in hexadecimal.
 */
#include "ConnectionIDProvider.h"

#include <typeinfo>

ConnectionIDProvider::~ConnectionIDProvider() = default;

QString ConnectionIDProvider::description() const
{
    return QStringLiteral("<%1: 0x%2>")
        .arg(QString::fromLatin1(typeid(*this).name()), QString::number(reinterpret_cast<quintptr>(this), 16));
}
