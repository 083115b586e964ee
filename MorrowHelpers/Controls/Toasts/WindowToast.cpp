/*
 * Each function forwards to the one shared toast manager and hands the window pointer on
 * unchecked. Both showToastWithTitle overloads go through showToast2WithTitle, so a change there
 * reaches them too.
 */
#include "Controls/Toasts/WindowToast.h"

#include "Controls/Toasts/ToastManager.h"

namespace QBWindow {

void showToast2WithTitle(QWidget* window, const QString& title, const QString& message, double duration)
{
    ToastManager::sharedInstance().showToastIn(window, title, message, duration);
}

void showToastWithTitle(QWidget* window, const QString& title, const QString& message, double duration)
{
    showToast2WithTitle(window, title, message, duration);
}

void showToastWithTitle(QWidget* window, const QString& title, const QString& message)
{
    showToast2WithTitle(window, title, message, 2.0);
}

void previewToast(QWidget* window)
{
    ToastManager::sharedInstance().previewToastIn(window);
}

} // namespace QBWindow
