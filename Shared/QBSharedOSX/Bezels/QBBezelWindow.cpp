#include "QBBezelWindow.h"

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
}

QBBezelWindow::~QBBezelWindow() = default;

void QBBezelWindow::showFrame(const QRect& frame, int fadeOutMilliseconds)
{
    m_fade->stop();
    setGeometry(frame);
    show();
    setWindowOpacity(1.0);
    update();
    m_fade->setDuration(fadeOutMilliseconds);
    m_fade->start();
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
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, fill);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.18f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

#include "moc_QBBezelWindow.cpp"
