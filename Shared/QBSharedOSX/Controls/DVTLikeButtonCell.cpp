/*
 * Paints a checkable button by hand from three pieces of state: pressed, checked and hovered. The
 * enter and leave handlers and checkStateSet() keep the hover flag and ask for a repaint;
 * paintEvent() then draws the fill, the title and the icon in that order. fillColor() and
 * titleColor() work the colours out afresh on each paint, so no colour is cached when the state or
 * palette changes. Log lines are built only when a debug identifier is set.
 */
#include "Controls/DVTLikeButtonCell.h"

#include <QBCore/Extensions/ColorHex.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

DVTLikeButtonCell::DVTLikeButtonCell(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setCheckable(true);
    setFlat(true);
    setAttribute(Qt::WA_Hover);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    setFont(font);
}

QColor DVTLikeButtonCell::controlAccentColor()
{
    return QApplication::palette().color(QPalette::Highlight);
}

// Judges by contrast rather than by a system setting: window background darker than its text means
// dark. Equal lightness counts as light.
bool DVTLikeButtonCell::isDarkMode(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void DVTLikeButtonCell::setState(bool on)
{
    setChecked(on);
}

// Qt calls this from setChecked(), and so from setState(). Switching off drops the hover flag too,
// which then stays false until the next enterEvent(), even if the pointer has not left the button.
void DVTLikeButtonCell::checkStateSet()
{
    QPushButton::checkStateSet();
    if (!isChecked())
        m_isMouseIn = false;
    if (!m_debugIndentifier.isEmpty())
        QBLog(QStringLiteral("setState (%1) - %2")
                                                     .arg(m_debugIndentifier, isChecked() ? QStringLiteral("ON")
                                                                                          : QStringLiteral("OFF")));
    update();
}

void DVTLikeButtonCell::enterEvent(QEnterEvent* event)
{
    if (!m_debugIndentifier.isEmpty())
        QBLog(QStringLiteral("mouseEntered (%1)").arg(m_debugIndentifier));
    m_isMouseIn = true;
    QPushButton::enterEvent(event);
    update();
}

void DVTLikeButtonCell::leaveEvent(QEvent* event)
{
    if (!m_debugIndentifier.isEmpty())
        QBLog(QStringLiteral("mouseExited (%1)").arg(m_debugIndentifier));
    m_isMouseIn = false;
    QPushButton::leaveEvent(event);
    update();
}

// The first match wins, so a pressed button shows the full accent even when it is also checked or
// hovered. With none of the three the fill is transparent and the background shows through.
QColor DVTLikeButtonCell::fillColor() const
{
    QColor accent = controlAccentColor();
    if (isDown())
        accent.setAlphaF(1.0f);
    else if (isChecked())
        accent.setAlphaF(0.9f);
    else if (m_isMouseIn)
        accent.setAlphaF(0.5f);
    else
        return Qt::transparent;
    return accent;
}

QColor DVTLikeButtonCell::titleColor() const
{
    const bool lit = isDown() || isChecked() || m_isMouseIn;
    if (isDarkMode(palette()))
        return lit ? QColor(255, 255, 255) : QColor::fromRgbF(0.9f, 0.9f, 0.9f);
    return lit ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText);
}

// The title keeps 6 points free at each side and sits 1 point up. setX() moves the left edge and
// leaves the right one, so both image sides lose the same width: a 100 by 20 frame with a 20-point
// image gives x 30, width 64 for ImageLeft and x 6, width 64 for ImageRight.
QRect DVTLikeButtonCell::titleRect(const QRect& frame, int imageWidth) const
{
    QRect title(frame.x() + 6, frame.y() - 1, frame.width() - 12, frame.height());
    if (m_imagePosition == ImagePosition::ImageLeft) {
        title.setX(title.x() + imageWidth + 4);
    } else if (m_imagePosition == ImagePosition::ImageRight) {
        title.setWidth(title.width() - imageWidth - 4);
    }
    return title;
}

void DVTLikeButtonCell::drawTitleIfNeeded(QPainter& painter, const QRect& frame, int imageWidth)
{
    if (m_imagePosition == ImagePosition::ImageOnly)
        return;
    const QColor colour = titleColor();
    if (!m_debugIndentifier.isEmpty())
        QBLog(
            QStringLiteral("drawTitleIfNeeded (%1) - darkMode: %2, highlighted: %3, state: %4, isMouseIn: %5, text color: %6")
                .arg(m_debugIndentifier, isDarkMode(palette()) ? QStringLiteral("YES") : QStringLiteral("NO"),
                     isDown() ? QStringLiteral("YES") : QStringLiteral("NO"),
                     isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF"),
                     m_isMouseIn ? QStringLiteral("YES") : QStringLiteral("NO"), QBColor::hexadecimalValue(colour)));
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(titleRect(frame, imageWidth), Qt::AlignCenter, text());
}

void DVTLikeButtonCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect frame = rect();
    QPainterPath path;
    path.addRoundedRect(QRectF(frame), 4, 4);
    painter.fillPath(path, fillColor());
    // The icon is drawn as a square of the frame's height, so that height is also its width.
    // titleRect() ignores the value for NoImage.
    const int imageWidth = icon().isNull() ? 0 : frame.height();
    drawTitleIfNeeded(painter, frame, imageWidth);
    if (m_imagePosition != ImagePosition::NoImage && !icon().isNull()) {
        const int side = frame.height();
        // ImageOnly shares the left-hand position with ImageLeft.
        const int x = m_imagePosition == ImagePosition::ImageRight ? frame.width() - side - 6 : frame.x() + 6;
        icon().paint(&painter, QRect(x, frame.y(), side, side));
    }
}

#include "moc_DVTLikeButtonCell.cpp"
