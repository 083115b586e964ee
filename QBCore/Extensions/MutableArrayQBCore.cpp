/*
 * Trims the strings of a variant list in place and skips other types.
 */
#include "MutableArrayQBCore.h"

namespace QBMutableArray {

void trimAllStrings(QVariantList& list)
{
    for (QVariant& element : list) {
        if (element.metaType().id() == QMetaType::QString)
            element = element.toString().trimmed();
    }
}

} // namespace QBMutableArray
