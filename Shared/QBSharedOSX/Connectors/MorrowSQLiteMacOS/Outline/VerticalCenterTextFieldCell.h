#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QLineEdit;
class QPainter;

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
