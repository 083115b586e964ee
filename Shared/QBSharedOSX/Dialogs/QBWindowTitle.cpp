/*
 * Works out the title a window manager draws for a window and the width at which it fits.
 */
#include "Dialogs/QBWindowTitle.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

namespace QBWindowTitle {

QString shownTitle(const QWidget* window)
{
    const QString title = window ? window->windowTitle() : QString();
    const QString application = QGuiApplication::applicationDisplayName();
    if (title.isEmpty())
        return application;
    // A title that ends with the application's name already is not given it twice.
    if (application.isEmpty() || title.endsWith(application))
        return title;
    return title + QStringLiteral(" \u2014 ") + application;
}

int widthForTitle(const QWidget* window)
{
    QFont font = window ? window->font() : QGuiApplication::font();
    font.setBold(true);
    // Close, maximise and minimise buttons, the icon and the margins around them.
    const int decoration = 4 * QFontMetrics(font).height() + 48;
    return QFontMetrics(font).horizontalAdvance(shownTitle(window)) + decoration;
}

} // namespace QBWindowTitle
