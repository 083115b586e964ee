/*
 * Writes a variant list as JSON through the shared writer, and checks that its elements hold one
 * type, by exact match or, for QObject pointers, by the class of the object pointed to.
 */
#include "ArrayQBHelper.h"

#include "Extensions/JSONWriting.h"

#include <QObject>

namespace QBArray {

std::optional<QString> jsonString(const QVariantList& array, QBError* error)
{
    return QBJSONWriting::jsonString(array, QStringLiteral("QVariantList"), error);
}

bool areAllObjectsTypeof(const QVariantList& array, QMetaType type)
{
    const QMetaObject* wanted = (type.flags() & QMetaType::PointerToQObject) ? type.metaObject() : nullptr;
    for (const QVariant& element : array) {
        if (element.metaType() == type && !wanted)
            continue;
        if (wanted && (element.metaType().flags() & QMetaType::PointerToQObject)) {
            const QObject* object = element.value<QObject*>();
            // A null pointer has no class to test, so it makes the answer false even when its
            // declared type matches.
            if (object && object->metaObject()->inherits(wanted))
                continue;
        }
        return false;
    }
    return true;
}

} // namespace QBArray
