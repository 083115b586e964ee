#include "Controls/Buttons/BorderlessButton.h"

#include "Controls/Buttons/ChevronImage.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QMetaMethod>

#include <cmath>

BorderlessButton::BorderlessButton(QWidget* parent)
    : QWidget(parent)
{
    m_highlightColor = palette().color(QPalette::Highlight);
    m_highlightColor.setAlphaF(0.5f);
    m_tappedColorBackground = palette().color(QPalette::Highlight);
    m_tappedColorBackground.setAlphaF(0.7f);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrowView = new QLabel(this);
    m_arrowView->setAccessibleName(QStringLiteral("Menu"));
    m_arrowView->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Borderless button"));
    updateAppearance();
}

void BorderlessButton::setTitle(const QString& title)
{
    m_title = title;
    m_titleLabel->setText(title);
    layoutParts();
}

void BorderlessButton::setHighlightColor(const QColor& color)
{
    m_highlightColor = color;
    updateAppearance();
}

void BorderlessButton::setTappedColorBackground(const QColor& color)
{
    m_tappedColorBackground = color;
    updateAppearance();
}

void BorderlessButton::setState(int)
{
    m_isHovered = m_isPressed = false;
    updateAppearance();
}

QSize BorderlessButton::intrinsicContentSize() const
{
    const double width = QFontMetricsF(m_titleLabel->font()).horizontalAdvance(m_title) + 16 + 20;
    return QSize(int(std::ceil(std::max(60.0, width))), 24);
}

void BorderlessButton::sizeToFit()
{
    m_isHovered = m_isPressed = false;
    resize(intrinsicContentSize());
    layoutParts();
    updateAppearance();
}

void BorderlessButton::layoutParts()
{
    const int w = width();
    const int h = height();
    const int arrowHeight = m_arrowView->sizeHint().height();
    m_arrowView->setGeometry(w - 20, (h - arrowHeight) / 2, 20, arrowHeight);
    const int labelHeight = m_titleLabel->sizeHint().height();
    m_titleLabel->setGeometry(8, (h - labelHeight) / 2, std::max(0, w - 32), labelHeight);
}

void BorderlessButton::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

void BorderlessButton::enterEvent(QEnterEvent*)
{
    m_isHovered = true;
    updateAppearance();
}

void BorderlessButton::leaveEvent(QEvent*)
{
    m_isHovered = false;
    updateAppearance();
}

void BorderlessButton::mousePressEvent(QMouseEvent* event)
{
    m_isPressed = true;
    updateAppearance();
    event->accept();
}

void BorderlessButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_isPressed;
    m_isPressed = false;
    if (wasPressed && rect().contains(event->position().toPoint()))
        sendAction();
    if (window()->isVisible())
        m_isHovered = rect().contains(mapFromGlobal(QCursor::pos()));
    updateAppearance();
    event->accept();
}

void BorderlessButton::sendAction()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&BorderlessButton::action)))
        Q_EMIT action();
}

bool BorderlessButton::accessibilityPerformPress()
{
    sendAction();
    return true;
}

void BorderlessButton::updateAppearance()
{
    const QPalette& pal = palette();
    QColor text = pal.color(QPalette::ButtonText);
    if (m_isPressed) {
        m_background = m_tappedColorBackground;
        text = pal.color(QPalette::HighlightedText);
    } else if (m_isHovered) {
        m_background = m_highlightColor;
    } else {
        m_background = Qt::transparent;
    }
    QPalette labelPalette = m_titleLabel->palette();
    labelPalette.setColor(QPalette::WindowText, text);
    m_titleLabel->setPalette(labelPalette);
    m_arrowView->setPixmap(ChevronImage::chevronDown(text, devicePixelRatioF()));
    update();
}

void BorderlessButton::paintEvent(QPaintEvent*)
{
    if (m_background.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, m_background);
}

#include "moc_BorderlessButton.cpp"
