/*
 * Runs one opacity animation per panel and ties the panel to an owner window. showFrame picks the
 * owner, places the panel and starts the fade. The end of the fade and the owner being hidden,
 * closed, minimized or destroyed all lead to dismiss, which stops the animation and hides the
 * panel.
 */
#include "QBBezelWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

QBBezelWindow::QBBezelWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                          | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    , m_fade(new QPropertyAnimation(this, "windowOpacity", this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, &QBBezelWindow::dismiss);
}

QBBezelWindow::~QBBezelWindow() = default;

void QBBezelWindow::showFrame(const QRect& frame, int fadeOutMilliseconds, QWidget* over)
{
    // A fade still running from an earlier call would go on lowering the opacity while the panel
    // is being placed again.
    m_fade->stop();
    setOwnerWindow(over ? over->window() : QApplication::activeWindow());
    setGeometry(frame);
    show();
    setWindowOpacity(1.0);
    update();
    m_fade->setDuration(fadeOutMilliseconds);
    m_fade->start();
}

void QBBezelWindow::setOwnerWindow(QWidget* window)
{
    // A panel that owned itself would filter its own events and react to its own hiding.
    if (window == this)
        window = nullptr;
    if (m_owner == window)
        return;
    // The pointer clears itself when the old owner is deleted, so the filter is only removed from
    // a living window.
    if (m_owner)
        m_owner->removeEventFilter(this);
    m_owner = window;
    if (window) {
        window->installEventFilter(this);
        // A window deleted without being hidden first.
        connect(window, &QObject::destroyed, this, &QBBezelWindow::dismiss, Qt::UniqueConnection);
    }
}

void QBBezelWindow::dismiss()
{
    // Stopping early does not emit finished, so this does not call itself again.
    m_fade->stop();
    hide();
    setWindowOpacity(0.0);
}

bool QBBezelWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && isVisible()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Hide || type == QEvent::Close
            || (type == QEvent::WindowStateChange && m_owner->isMinimized()))
            dismiss();
    }
    // The owner's events are only observed here; the base result lets them go on.
    return QWidget::eventFilter(watched, event);
}

bool QBBezelWindow::isFading() const
{
    return m_fade->state() == QAbstractAnimation::Running;
}

int QBBezelWindow::fadeOutMilliseconds() const
{
    return m_fade->duration();
}

void QBBezelWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPanel(painter, palette().color(QPalette::Window));
}

void QBBezelWindow::paintPanel(QPainter& painter, const QColor& fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1-wide edge inside the widget: at width 100 the path runs
    // from 0.5 to 99.5 and its stroke covers 0 to 100.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, fill);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.18f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

#include "moc_QBBezelWindow.cpp"
