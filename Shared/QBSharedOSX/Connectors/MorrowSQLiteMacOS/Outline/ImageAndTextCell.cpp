/*
 * Computes the geometry of an outline cell with an optional icon, and draws, edits and hit-tests
 * it. Most methods first ask whether an image is set, since that decides where the text begins.
 * The image is read and written under a mutex; the text, font and flags are not guarded.
 */
#include "Outline/ImageAndTextCell.h"

#include "Outline/SQLiteTreeCells.h"
#include <QLineEdit>
#include <QPainter>

#include <cmath>

ImageAndTextCell::ImageAndTextCell() = default;

// Written by hand because a mutex cannot be copied; the new cell gets its own, and the source's
// image is read under the source's lock.
ImageAndTextCell::ImageAndTextCell(const ImageAndTextCell& other)
    : m_image(other.image())
    , m_text(other.m_text)
    , m_font(other.m_font)
    , m_truncatesTail(other.m_truncatesTail)
    , m_selectable(other.m_selectable)
{
}

ImageAndTextCell& ImageAndTextCell::operator=(const ImageAndTextCell& other)
{
    if (this != &other) {
        // The getter releases the other cell's lock before the setter takes this one, so two cells
        // assigned to each other cannot deadlock.
        setImage(other.image());
        m_text = other.m_text;
        m_font = other.m_font;
        m_truncatesTail = other.m_truncatesTail;
        m_selectable = other.m_selectable;
    }
    return *this;
}

QIcon ImageAndTextCell::image() const
{
    std::lock_guard lock(m_imageMutex);
    return m_image;
}

void ImageAndTextCell::setImage(const QIcon& image)
{
    std::lock_guard lock(m_imageMutex);
    m_image = image;
}

bool ImageAndTextCell::hasImage() const
{
    return !image().isNull();
}

QRectF ImageAndTextCell::imageRectForBounds(const QRectF& bounds) const
{
    if (!hasImage())
        return {};
    // Centres the icon, rounding half pixels down the cell: a height of 21 gives ceil(2.5), an
    // offset of 3.
    return {bounds.x() + kInset, bounds.y() + std::ceil((bounds.height() - kImageSide) * 0.5), kImageSide, kImageSide};
}

QRectF ImageAndTextCell::titleRectForBounds(const QRectF& bounds) const
{
    if (!hasImage())
        return bounds.adjusted(SQLiteTreeCells::kTextMargin, 0, -SQLiteTreeCells::kTextMargin, 0);
    const double shift = kImageSide + kInset;
    return {bounds.x() + shift, bounds.y(), bounds.width() - shift, bounds.height()};
}

QRectF ImageAndTextCell::editWithFrame(const QRectF& frame, QLineEdit* editor) const
{
    const QRectF rect = titleRectForBounds(frame);
    if (editor) {
        editor->setGeometry(rect.toAlignedRect());
        editor->setText(m_text);
    }
    return rect;
}

QRectF ImageAndTextCell::selectWithFrame(const QRectF& frame, QLineEdit* editor, int start, int length) const
{
    const QRectF rect = editWithFrame(frame, editor);
    // Must follow setText in editWithFrame, which clears any selection.
    if (editor)
        editor->setSelection(start, length);
    return rect;
}

QRectF ImageAndTextCell::textFrameForFrame(const QRectF& frame) const
{
    if (!hasImage())
        return frame;
    // For a frame at x 0 and 100 wide, the icon ends at 19, so text starts at 22 and is 78 wide.
    const double left = std::trunc(imageRectForBounds(frame).right() + kInset);
    return {left, frame.y(), frame.right() - left, frame.height()};
}

void ImageAndTextCell::drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const
{
    if (hasImage())
        image().paint(painter, imageRectForBounds(frame).toAlignedRect());
    SQLiteTreeCells::drawText(painter, textFrameForFrame(frame), m_font, color, m_text, Qt::ElideRight, Qt::AlignLeft | Qt::AlignVCenter);
}

QSizeF ImageAndTextCell::baseCellSize() const
{
    const QSizeF text = SQLiteTreeCells::textSize(m_font, m_text);
    return {text.width() + 2 * SQLiteTreeCells::kTextMargin, text.height()};
}

QSizeF ImageAndTextCell::cellSize() const
{
    QSizeF size = baseCellSize();
    // A base width of 50 becomes 69 with an image and 53 without.
    if (hasImage())
        size.rwidth() += kImageSide;
    size.rwidth() += kInset;
    return size;
}

SQLiteCellHit ImageAndTextCell::hitTestForPoint(const QPointF& point, const QRectF& frame) const
{
    if (hasImage()) {
        // This square can reach past a low frame: at height 12, a point 14 below the top still
        // hits.
        const QRectF imageArea(frame.x() + kInset, frame.y(), kImageSide, kImageSide);
        if (imageArea.contains(point))
            return SQLiteCellHit::ContentArea;
    }
    return frame.contains(point) ? SQLiteCellHit::ContentArea : SQLiteCellHit::None;
}
