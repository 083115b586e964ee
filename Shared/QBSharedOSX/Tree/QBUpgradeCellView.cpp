/*
 * Holds three styled lines of text and draws them beside an icon in a tree row. The constructor
 * sets starting texts, fonts and light colours; prepare() then replaces texts and adaptToPalette()
 * colours. paint() draws whatever is set at that moment, in the rectangles that layout() works
 * out, so both belong before it.
 */
#include "QBUpgradeCellView.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// A QFont is sized in points or in pixels, and the unit not in use reads -1, so the size is
// reduced in the unit that is set. The floor is 6: 13 becomes 12, while 6.5 becomes 6 and not 5.5.
QFont oneSmaller(const QFont& font, bool bold)
{
    QFont smaller = font;
    if (font.pointSizeF() > 0)
        smaller.setPointSizeF(std::max<qreal>(6, font.pointSizeF() - 1));
    else if (font.pixelSize() > 0)
        smaller.setPixelSize(std::max(6, font.pixelSize() - 1));
    smaller.setBold(bold);
    return smaller;
}

// Compares the background with its own text instead of a fixed threshold; equal lightness counts
// as light.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace

QBUpgradeCellView::QBUpgradeCellView(const QFont& systemFont)
{
    customInit(systemFont);
}

void QBUpgradeCellView::customInit(const QFont& systemFont)
{
    const QColor line = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1);
    m_updateVersion = TextField{QStringLiteral("New version: x"), oneSmaller(systemFont, false), line};
    m_versionAvailable = TextField{QStringLiteral("NEW VERSION AVAILABLE"), oneSmaller(systemFont, true), QColor(Qt::white)};
    // Reuses the font of m_updateVersion, which therefore has to be set first.
    m_currentVersion = TextField{QStringLiteral("Your version: x"), m_updateVersion.font, line};
}

void QBUpgradeCellView::prepare(const QVariantMap& cell)
{
    // A key that is absent leaves the earlier value in place.
    if (cell.contains(currentVersionKey()))
        m_currentVersion.text = cell.value(currentVersionKey()).toString();
    if (cell.contains(updateVersionKey()))
        m_updateVersion.text = cell.value(updateVersionKey()).toString();
    if (cell.contains(textColorKey()))
        m_baseTextColor = cell.value(textColorKey()).value<QColor>();
}

void QBUpgradeCellView::adaptToPalette(const QPalette& palette, bool selected)
{
    // Selection is tested first because the highlight colour replaces the window background,
    // whether the palette is dark or light.
    if (selected) {
        const QColor text = palette.color(QPalette::HighlightedText);
        m_versionAvailable.color = text;
        m_updateVersion.color = text;
        m_currentVersion.color = text;
        return;
    }
    if (isDark(palette))
        return;
    m_versionAvailable.color = palette.color(QPalette::Text);
    m_updateVersion.color = palette.color(QPalette::PlaceholderText);
    m_currentVersion.color = palette.color(QPalette::PlaceholderText);
}

// Example: a row at 0,0 of 200 by 40 has its centre at y 19, so the image covers y 4 to 35 and x 2
// to 33. The text then starts at x 37 with a width of 162. QRect::right() and bottom() name the
// last pixel inside, hence the + 1 terms. In a row too narrow for text the width stops at 0.
QBUpgradeCellView::Layout QBUpgradeCellView::layout(const QRect& row, int imageLeftOffset) const
{
    Layout parts;
    const QSize side = imageSize();
    parts.image = QRect(QPoint(row.left() + imageLeftOffset, row.center().y() - side.height() / 2 + 1), side);
    const int left = parts.image.right() + 1 + 3;
    const int width = std::max(0, row.right() - left);
    const int middleHeight = QFontMetrics(m_updateVersion.font).height();
    // The middle line is centred on the image; the heading ends 2 points
    // into it from above and the running version starts 3 points above its
    // bottom, so the three read as one block.
    parts.updateVersion = QRect(left, parts.image.center().y() - middleHeight / 2, width, middleHeight);
    const int headingHeight = QFontMetrics(m_versionAvailable.font).height();
    parts.versionAvailable = QRect(left, parts.updateVersion.top() + 2 - headingHeight, width, headingHeight);
    const int bottomHeight = QFontMetrics(m_currentVersion.font).height();
    parts.currentVersion = QRect(left, parts.updateVersion.bottom() + 1 - 3, width, bottomHeight);
    return parts;
}

void QBUpgradeCellView::paint(QPainter* painter, const QRect& row, const QIcon& icon) const
{
    const Layout parts = layout(row);
    icon.paint(painter, parts.image);
    // The fields go in by pointer, so no text or font is copied. The painter keeps the font and
    // pen of the last line afterwards.
    for (const auto& [field, rect] : {std::pair{&m_versionAvailable, parts.versionAvailable}, std::pair{&m_updateVersion, parts.updateVersion},
                                      std::pair{&m_currentVersion, parts.currentVersion}}) {
        painter->setFont(field->font);
        painter->setPen(field->color);
        const QString shown = QFontMetrics(field->font).elidedText(field->text, Qt::ElideRight, rect.width());
        painter->drawText(rect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs), shown);
    }
}
