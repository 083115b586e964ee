#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/Toasts/ToastContentView.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

// A short, self-dismissing notice that slides in at the right edge of a
// window, stays for its time and slides out again. Positions along y are
// measured up from the window's bottom edge.
class MORROWHELPERS_EXPORT ToastView : public QWidget {
    Q_OBJECT
public:
    static constexpr double maxWidth = 320;
    static constexpr double minWidth = 280;
    static constexpr int slideMilliseconds = 300;

    ToastView(const QString& title, const QString& message, ToastContentView::Style style);
    ~ToastView() override;

    ToastContentView* hostingView() const { return m_hostingView; }

    // Shows the toast in the window for the duration; nothing happens for a
    // null window. onDismiss runs once the toast has left the screen.
    void show(QWidget* window, double duration, std::function<void()> onDismiss = {},
              std::optional<double> initialY = std::nullopt);
    // Slides the toast out and removes it.
    Q_INVOKABLE void dismiss();

    // The distance of the bottom edge from the window's bottom edge.
    double bottomOffset() const;
    void setBottomOffset(double y);
    // The distance of the right edge from the window's right edge, once slid in.
    double restingRightOffset() const { return 20; }
    bool isTimerActive() const;
    // The time the toast stays, in seconds, as last shown.
    double duration() const { return m_duration; }

private:
    void sizeToFit();

    ToastContentView* m_hostingView = nullptr;
    QTimer* m_dismissTimer = nullptr;
    std::function<void()> m_onDismiss;
    bool m_dismissing = false;
    double m_duration = 0;
};
