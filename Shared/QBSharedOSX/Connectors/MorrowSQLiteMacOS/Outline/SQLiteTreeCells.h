#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <mutex>

class QLabel;
class QLineEdit;
class QPainter;

// The platform's answers of a cell's hit test that these cells give.
enum class SQLiteCellHit { None, ContentArea };

// A one-line text cell that draws, edits and selects its text centred
// vertically in a taller frame (the document toolbar's title). Frames are in
// widget coordinates (y down); centring is symmetric, so the arithmetic is
// the same as in the platform's flipped views. Main thread only.
class MORROWSQLITEMACOS_EXPORT VerticalCenterTextFieldCell {
public:
    VerticalCenterTextFieldCell() = default;
    explicit VerticalCenterTextFieldCell(const QString& text);

    QString stringValue() const { return m_text; }
    void setStringValue(const QString& text) { m_text = text; }
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }

    // The base's drawing rectangle: the bounds inset by the text margin.
    QRectF baseDrawingRectForBounds(const QRectF& bounds) const;
    // The height the text needs (and the width of the bounds).
    QSizeF cellSizeForBounds(const QRectF& bounds) const;
    QRectF drawingRectForBounds(const QRectF& bounds) const;
    // Places the field editor where the text is drawn; answers that place.
    QRectF selectWithFrame(const QRectF& frame, QLineEdit* editor, int start, int length);
    QRectF editWithFrame(const QRectF& frame, QLineEdit* editor);
    bool isEditingOrSelecting() const { return m_isEditingOrSelecting; }
    void drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const;

private:
    QRectF placeEditor(const QRectF& frame, QLineEdit* editor);

    QString m_text;
    QFont m_font;
    bool m_isEditingOrSelecting = false;
};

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

// A plain cell of header rows.
class MORROWSQLITEMACOS_EXPORT OutlineHeaderCell {
public:
    OutlineHeaderCell() = default;
    QString stringValue() const { return m_text; }
    void setStringValue(const QString& text) { m_text = text; }
    QFont font() const { return m_font; }
    bool truncatesTail() const { return true; }
    bool isSelectable() const { return true; }
    QSizeF cellSize() const;
    void drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const;

private:
    QString m_text;
    QFont m_font;
};

// A row view with an image, a name and a row count.
class MORROWSQLITEMACOS_EXPORT TableDetailsWithRowsCellView : public QWidget {
    Q_OBJECT

public:
    explicit TableDetailsWithRowsCellView(QWidget* parent = nullptr);

    QLabel* mainImageView() const { return m_mainImageView; }
    void setMainImageView(QLabel* view) { m_mainImageView = view; }
    QLabel* mainTextField() const { return m_mainTextField; }
    void setMainTextField(QLabel* field) { m_mainTextField = field; }
    QLabel* rowCountTextField() const { return m_rowCountTextField; }
    void setRowCountTextField(QLabel* field) { m_rowCountTextField = field; }

private:
    QLabel* m_mainImageView;
    QLabel* m_mainTextField;
    QLabel* m_rowCountTextField;
};
