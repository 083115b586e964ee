#pragma once

#include "MorrowHelpersExport.h"

#include <QString>

class QWidget;

// Toasts offered on any window, through the shared toast manager.
namespace QBWindow {

MORROWHELPERS_EXPORT void showToast2WithTitle(QWidget* window, const QString& title, const QString& message, double duration);
MORROWHELPERS_EXPORT void showToastWithTitle(QWidget* window, const QString& title, const QString& message, double duration);
// Two seconds, not the manager's five.
MORROWHELPERS_EXPORT void showToastWithTitle(QWidget* window, const QString& title, const QString& message);
MORROWHELPERS_EXPORT void previewToast(QWidget* window);

} // namespace QBWindow
