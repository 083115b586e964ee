#include "SQLiteTreeCells.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace {

// The margin a text field cell keeps on either side of its text.
constexpr double kTextMargin = 2;

QSizeF textSize(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void drawText(QPainter* painter, const QRectF& rect, const QFont& font, const QColor& color, const QString& text,
              Qt::TextElideMode elide, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, elide, rect.width());
    painter->drawText(rect, int(alignment), shown);
    painter->restore();
}

} // namespace

VerticalCenterTextFieldCell::VerticalCenterTextFieldCell(const QString& text)
    : m_text(text)
{
}

QRectF VerticalCenterTextFieldCell::baseDrawingRectForBounds(const QRectF& bounds) const
{
    return bounds.adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QSizeF VerticalCenterTextFieldCell::cellSizeForBounds(const QRectF& bounds) const
{
    return {bounds.width(), textSize(m_font, m_text).height()};
}

QRectF VerticalCenterTextFieldCell::drawingRectForBounds(const QRectF& bounds) const
{
    QRectF rect = baseDrawingRectForBounds(bounds);
    if (m_isEditingOrSelecting)
        return rect;
    const double height = cellSizeForBounds(bounds).height();
    if (rect.height() > height) {
        rect.moveTop(rect.top() + (rect.height() - height) * 0.5);
        rect.setHeight(height);
    }
    return rect;
}

QRectF VerticalCenterTextFieldCell::placeEditor(const QRectF& frame, QLineEdit* editor)
{
    // Computed while the flag is clear, so the editor lands on the drawn line.
    const QRectF rect = drawingRectForBounds(frame);
    m_isEditingOrSelecting = true;
    if (editor) {
        editor->setFrame(false);
        editor->setTextMargins(0, 0, 0, 0);
        editor->setFont(m_font);
        editor->setGeometry(rect.toAlignedRect());
    }
    m_isEditingOrSelecting = false;
    return rect;
}

QRectF VerticalCenterTextFieldCell::selectWithFrame(const QRectF& frame, QLineEdit* editor, int start, int length)
{
    const QRectF rect = placeEditor(frame, editor);
    if (editor) {
        editor->setText(m_text);
        editor->setSelection(start, length);
    }
    return rect;
}

QRectF VerticalCenterTextFieldCell::editWithFrame(const QRectF& frame, QLineEdit* editor)
{
    const QRectF rect = placeEditor(frame, editor);
    if (editor)
        editor->setText(m_text);
    return rect;
}

void VerticalCenterTextFieldCell::drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const
{
    drawText(painter, drawingRectForBounds(frame), m_font, color, m_text, Qt::ElideMiddle);
}

ImageAndTextCell::ImageAndTextCell() = default;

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
    return {bounds.x() + kInset, bounds.y() + std::ceil((bounds.height() - kImageSide) * 0.5), kImageSide, kImageSide};
}

QRectF ImageAndTextCell::titleRectForBounds(const QRectF& bounds) const
{
    if (!hasImage())
        return bounds.adjusted(kTextMargin, 0, -kTextMargin, 0);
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
    if (editor)
        editor->setSelection(start, length);
    return rect;
}

QRectF ImageAndTextCell::textFrameForFrame(const QRectF& frame) const
{
    if (!hasImage())
        return frame;
    const double left = std::trunc(imageRectForBounds(frame).right() + kInset);
    return {left, frame.y(), frame.right() - left, frame.height()};
}

void ImageAndTextCell::drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const
{
    if (hasImage())
        image().paint(painter, imageRectForBounds(frame).toAlignedRect());
    drawText(painter, textFrameForFrame(frame), m_font, color, m_text, Qt::ElideRight, Qt::AlignLeft | Qt::AlignVCenter);
}

QSizeF ImageAndTextCell::baseCellSize() const
{
    const QSizeF text = textSize(m_font, m_text);
    return {text.width() + 2 * kTextMargin, text.height()};
}

QSizeF ImageAndTextCell::cellSize() const
{
    QSizeF size = baseCellSize();
    if (hasImage())
        size.rwidth() += kImageSide;
    size.rwidth() += kInset;
    return size;
}

SQLiteCellHit ImageAndTextCell::hitTestForPoint(const QPointF& point, const QRectF& frame) const
{
    if (hasImage()) {
        const QRectF imageArea(frame.x() + kInset, frame.y(), kImageSide, kImageSide);
        if (imageArea.contains(point))
            return SQLiteCellHit::ContentArea;
    }
    return frame.contains(point) ? SQLiteCellHit::ContentArea : SQLiteCellHit::None;
}

QSizeF OutlineHeaderCell::cellSize() const
{
    const QSizeF text = textSize(m_font, m_text);
    return {text.width() + 2 * kTextMargin + 3, 100};
}

void OutlineHeaderCell::drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const
{
    drawText(painter, frame, m_font, color, m_text, Qt::ElideRight, Qt::AlignLeft | Qt::AlignVCenter);
}

TableDetailsWithRowsCellView::TableDetailsWithRowsCellView(QWidget* parent)
    : QWidget(parent)
    , m_mainImageView(new QLabel(this))
    , m_mainTextField(new QLabel(this))
    , m_rowCountTextField(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    m_mainImageView->setFixedSize(16, 16);
    m_rowCountTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_mainImageView);
    layout->addWidget(m_mainTextField, 1);
    layout->addWidget(m_rowCountTextField);
}

#include "moc_SQLiteTreeCells.cpp"
