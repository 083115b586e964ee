/*
 * Derives fonts and colours from the application's current font and palette, and builds labels and
 * dividers from them. Values are computed anew on each call, with nothing cached. A label or
 * divider keeps the colour it was created with, so following a palette change means building it
 * again.
 */
#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QString>

// Fonts, colours and small pieces both transfer sheets draw with. Text styles
// are scaled from the application font; colours follow the palette.
namespace MorrowTransferStyle {

enum class TextStyle { Title2, Headline, Subheadline, Callout, Body, Caption, Caption2 };

inline QFont font(TextStyle style, bool semibold = false)
{
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1; 10 points then serve as the base.
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    qreal scale = 1.0;
    switch (style) {
    case TextStyle::Title2: scale = 1.5; break;
    // Same size as Body, told apart by weight alone, so the semibold argument has no effect here.
    case TextStyle::Headline: scale = 1.0; semibold = true; break;
    case TextStyle::Subheadline: scale = 0.92; break;
    case TextStyle::Callout: scale = 0.95; break;
    case TextStyle::Body: scale = 1.0; break;
    case TextStyle::Caption: scale = 0.85; break;
    case TextStyle::Caption2: scale = 0.78; break;
    }
    // From a 10 point base, Title2 becomes 15 points, Caption 8.5 and Caption2 7.8.
    font.setPointSizeF(base * scale);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    return font;
}

inline bool isDarkPalette()
{
    const QPalette palette = QApplication::palette();
    // Dark means the background is darker than its text: lightness 30 under 220 is dark, while
    // equal values count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

inline QColor primary() { return QApplication::palette().color(QPalette::WindowText); }
inline QColor secondary() { return QApplication::palette().color(QPalette::PlaceholderText); }
inline QColor accent() { return QApplication::palette().color(QPalette::Highlight); }
// The fixed colours below come in pairs, the first for dark palettes and the second for light
// ones; gray has one value for both.
inline QColor green() { return isDarkPalette() ? QColor(0x32, 0xd7, 0x4b) : QColor(0x28, 0xa7, 0x45); }
inline QColor red() { return isDarkPalette() ? QColor(0xff, 0x45, 0x3a) : QColor(0xd7, 0x2c, 0x24); }
inline QColor orange() { return isDarkPalette() ? QColor(0xff, 0x9f, 0x0a) : QColor(0xe0, 0x7a, 0x00); }
inline QColor gray() { return QColor(0x8e, 0x8e, 0x93); }
inline QColor blue() { return isDarkPalette() ? QColor(0x40, 0x9c, 0xff) : QColor(0x0a, 0x64, 0xd8); }

inline QColor withAlpha(QColor color, qreal alpha)
{
    // Replaces the alpha of the copy rather than multiplying it; the range is 0 to 1.
    color.setAlphaF(alpha);
    return color;
}

inline QString rgba(const QColor& color)
{
    // Style sheet notation with alpha as a fraction: gray() gives "rgba(142,142,147,1)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

inline QLabel* label(const QString& text, TextStyle style, const QColor& color, QWidget* parent, bool semibold = false)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font(style, semibold));
    // Starting from the label's own palette leaves its other colour roles as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

inline QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(rgba(withAlpha(primary(), 0.15))));
    return line;
}

} // namespace MorrowTransferStyle
