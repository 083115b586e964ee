/*
 * Slides a toast in from the right edge of a window, keeps it for its duration and slides it out
 * again. The timer and the close button both lead to dismiss, which runs its slide once and then
 * calls the owner back. Offsets are measured up from the window's bottom and converted to Qt's
 * downward coordinates.
 */
#include "Controls/Toasts/ToastView.h"

#include <QGraphicsDropShadowEffect>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>

ToastView::ToastView(const QString& title, const QString& message, ToastContentView::Style style)
{
    // The card keeps this callback, and a guarded pointer makes it do nothing once the toast is
    // gone.
    QPointer<ToastView> weak(this);
    m_hostingView = new ToastContentView(title, message, style, [weak] {
        if (weak)
            weak->dismiss();
    }, this);
    // The shadow needs room around the card.
    auto* shadow = new QGraphicsDropShadowEffect(m_hostingView);
    shadow->setColor(QColor(0, 0, 0, 26));
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    m_hostingView->setGraphicsEffect(shadow);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(m_hostingView->accessibleName());
    sizeToFit();
}

ToastView::~ToastView() = default;

void ToastView::sizeToFit()
{
    const int width = std::clamp(m_hostingView->sizeHint().width(), int(minWidth), int(maxWidth));
    // The height is recomputed for the limited width, because a narrower card may wrap into more
    // lines.
    const int height = m_hostingView->heightForWidth(width);
    resize(width, height);
    m_hostingView->setGeometry(0, 0, width, height);
}

double ToastView::bottomOffset() const
{
    return parentWidget() ? parentWidget()->height() - (y() + height()) : 0;
}

void ToastView::setBottomOffset(double y)
{
    // In a window 800 high, a toast 80 high with offset 20 gets y = 700; bottomOffset reverses
    // this. Without a parent the height counts as 0.
    const int parentHeight = parentWidget() ? parentWidget()->height() : 0;
    move(x(), parentHeight - int(y) - height());
}

bool ToastView::isTimerActive() const
{
    return m_dismissTimer && m_dismissTimer->isActive();
}

void ToastView::show(QWidget* window, double duration, std::function<void()> onDismiss, std::optional<double> initialY)
{
    m_onDismiss = std::move(onDismiss);
    m_duration = duration;
    sizeToFit();
    // The callback is stored by now, but with no window neither the slide nor the timer starts.
    if (!window)
        return;
    // On the window, whatever part of it was named: a narrow pane (the
    // tree an import began from) would cut the card at its edge.
    window = window->window();
    // Changing the parent hides a widget, so the show call has to follow.
    setParent(window);
    const int contentWidth = window->width();
    // Starts just outside the right edge. In a window 1000 wide, a toast 300 wide slides from x =
    // 1000 to 680.
    move(contentWidth, window->height() - int(initialY.value_or(20)) - height());
    QWidget::show();
    raise();

    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(slideMilliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setEndValue(QPoint(contentWidth - width() - 20, y()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);

    // A repeated show replaces the old timer and gets its full duration.
    delete m_dismissTimer;
    m_dismissTimer = new QTimer(this);
    m_dismissTimer->setSingleShot(true);
    connect(m_dismissTimer, &QTimer::timeout, this, &ToastView::dismiss);
    // Seconds become milliseconds, so 5.0 gives 5000. The count starts together with the slide,
    // which is part of the duration.
    m_dismissTimer->start(int(duration * 1000));
}

void ToastView::dismiss()
{
    // A click during the closing slide, or a timeout after a click, must not start a second slide
    // or callback.
    if (m_dismissing)
        return;
    m_dismissing = true;
    if (m_dismissTimer)
        m_dismissTimer->stop();
    const int targetX = parentWidget() ? parentWidget()->width() : 0;
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(slideMilliseconds);
    slide->setEasingCurve(QEasingCurve::InCubic);
    slide->setEndValue(QPoint(targetX, y()));
    connect(slide, &QPropertyAnimation::finished, this, [this] {
        hide();
        // Once detached, the toast is no longer deleted with the window; freeing it is left to the
        // callback.
        setParent(nullptr);
        // Moved to a local because the callback may delete this toast, and cleared so that it
        // cannot run twice.
        const std::function<void()> onDismiss = std::move(m_onDismiss);
        m_onDismiss = nullptr;
        if (onDismiss)
            onDismiss();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_ToastView.cpp"
