#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Highlighting/QBTemporaryAttributes.h>

#include <QColor>
#include <QPainterPath>
#include <QPlainTextDocumentLayout>
#include <QTextFormat>

class QPainter;
class QTextBlock;

// The SQL editor's layout: it gives the selection of an unfocused editor a
// colour of its own and draws error marks as a red zig-zag. An error mark is
// the overlay property ErrorUnderlineProperty with the value 15.
class QBSHARED_EXPORT QBTextViewLayoutManager : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    static constexpr int ErrorUnderlineProperty = QBTemporaryAttributes::ErrorUnderlineProperty;
    static constexpr int ErrorUnderlineStyle = 15;

    explicit QBTextViewLayoutManager(QTextDocument* document);

    QColor noFocusSelectionColor() const { return m_noFocusSelectionColor; }
    void setNoFocusSelectionColor(const QColor& color) { m_noFocusSelectionColor = color; }
    // The colour a selection is filled with: ours for an unfocused view.
    QColor selectionFillColor(const QColor& requested, bool focused) const;

    // Whether an underline style is the error mark (its four lowest bits set).
    static bool isErrorUnderline(int style) { return (style & 15) == 15; }
    // The zig-zag under a glyph rectangle (y grows downwards): a triangle
    // wave of period 6 and amplitude 1.5 about the bottom less half the
    // baseline offset, corners at x = 1.5 + 3k.
    static QPainterPath errorZigZag(const QRectF& glyphRect, qreal baselineOffset);
    static qreal zigZagY(qreal x, qreal baseline);
    // Draws the error marks of the lines from a block (its top at top, the
    // text's left edge at left) down to the rectangle's bottom.
    static void drawErrorUnderlines(QPainter& painter, QTextBlock block, qreal top, qreal left, const QRect& rect);

private:
    QColor m_noFocusSelectionColor;
};
