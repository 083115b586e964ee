#include "Controls/MenuMakeSmall.h"

#include <QFontDatabase>
#include <QMenu>

namespace QBMenu {

void makeSmall(QMenu* menu)
{
    if (!menu || menu->actions().isEmpty())
        return;
    // The platform's small size when it is smaller; else 11/13 of the
    // current size, as the system's small font stands to its regular one.
    QFont font = menu->font();
    const double current = font.pointSizeF();
    const double small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF();
    font.setPointSizeF(small > 0 && small < current ? small : current * 11.0 / 13.0);
    menu->setFont(font);
}

} // namespace QBMenu
