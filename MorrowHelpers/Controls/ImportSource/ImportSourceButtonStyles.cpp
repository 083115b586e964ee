/*
 * Gives buttons a borderless or an accent-filled look through widget properties and style sheets;
 * each apply sets the look once, so a changed isProminent needs another call.
 */
#include "ImportSourceButtonStyles.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>

void NoBorderButtonStyle::apply(QAbstractButton* button) const
{
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setFlat(true);
    if (auto* tool = qobject_cast<QToolButton*>(button))
        tool->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("border: none; background: transparent; padding: 0px;"));
}

void ConditionalButtonStyle::apply(QAbstractButton* button) const
{
    // A default push button also answers Enter in its dialog. When not prominent, the empty sheet
    // below removes a fill left by an earlier apply.
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setDefault(isProminent);
    // The palette's highlight is the accent colour; the plain bordered look is the style's own.
    button->setStyleSheet(isProminent ? QStringLiteral("QPushButton { background-color: palette(highlight); color: white;"
                                                       " border: 1px solid palette(highlight); border-radius: 4px;"
                                                       " padding: 3px 10px; }")
                                      : QString());
}
