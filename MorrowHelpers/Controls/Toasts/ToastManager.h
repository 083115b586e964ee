#pragma once

#include "MorrowHelpersExport.h"

#include <QList>
#include <QPointer>
#include <QString>

class QWidget;
class ToastView;

// Creates toasts, stacks them upwards from the bottom right of their windows
// and forgets them once gone. One stacking order for all windows.
class MORROWHELPERS_EXPORT ToastManager {
public:
    static ToastManager& sharedInstance();
    static ToastManager& shared() { return sharedInstance(); }
    static double defaultDuration() { return 5.0; }
    static constexpr double toastSpacing = 10;

    // Each returns at once and shows the toast on a later turn of the main
    // loop; callable from any thread. A null window shows nothing.
    void showToastInWindow(QWidget* window, const QString& title, const QString& message);
    void showToastIn(QWidget* window, const QString& title, const QString& message, double duration);
    void previewToastIn(QWidget* window);
    void previewToastInWindow(QWidget* window) { previewToastIn(window); }

    // The toasts on screen, oldest first.
    QList<ToastView*> activeToasts() const;

private:
    ToastManager() = default;
    void show(QWidget* window, const QString& title, const QString& message, double duration);
    void restack();

    // Main thread only. A toast deleted with its window drops out by itself.
    QList<QPointer<ToastView>> m_activeToasts;
};
