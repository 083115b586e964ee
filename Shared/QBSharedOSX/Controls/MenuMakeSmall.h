#pragma once

#include "QBSharedExport.h"

class QMenu;

namespace QBMenu {
// A smaller font on every item of a menu; a menu without items is left alone.
QBSHARED_EXPORT void makeSmall(QMenu* menu);
}
