#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <mutex>
#include <MorrowSQLiteMacOS/Outline/SQLiteTreeCells.h>

class QLineEdit;
class QPainter;

// A text cell with a 16 by 16 image at its left.
class MORROWSQLITEMACOS_EXPORT ImageAndTextCell {
public:
    static constexpr double kImageSide = 16;
    static constexpr double kInset = 3;

    ImageAndTextCell();
    ImageAndTextCell(const ImageAndTextCell& other);
    ImageAndTextCell& operator=(const ImageAndTextCell& other);

    QIcon image() const;
    void setImage(const QIcon& image);
    bool hasImage() const;
    QString stringValue() const { return m_text; }
    void setStringValue(const QString& text) { m_text = text; }
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    bool truncatesTail() const { return m_truncatesTail; }
    bool isSelectable() const { return m_selectable; }

    QSizeF imageSize() const { return {kImageSide, kImageSide}; }
    QRectF imageRectForBounds(const QRectF& bounds) const;
    QRectF titleRectForBounds(const QRectF& bounds) const;
    QRectF editWithFrame(const QRectF& frame, QLineEdit* editor) const;
    QRectF selectWithFrame(const QRectF& frame, QLineEdit* editor, int start, int length) const;
    // The frame the text is drawn in (the whole frame without an image).
    QRectF textFrameForFrame(const QRectF& frame) const;
    void drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const;
    QSizeF baseCellSize() const;
    QSizeF cellSize() const;
    // The point in the cell's view; the image area starts at the frame's top.
    SQLiteCellHit hitTestForPoint(const QPointF& point, const QRectF& frame) const;

private:
    mutable std::mutex m_imageMutex;
    QIcon m_image;
    QString m_text;
    QFont m_font;
    bool m_truncatesTail = true;
    bool m_selectable = true;
};
