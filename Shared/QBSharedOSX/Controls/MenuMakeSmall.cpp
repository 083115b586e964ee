#include "Controls/MenuMakeSmall.h"

#include <QFontDatabase>
#include <QMenu>

namespace QBMenu {

void makeSmall(QMenu* menu)
{
    if (!menu || menu->actions().isEmpty())
        return;
    menu->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
}

} // namespace QBMenu
