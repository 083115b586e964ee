#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXColumnSelection.h>
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QPointF>
#include <QTextBlock>

#include <optional>

class QTextDocument;
class QPlainTextDocumentLayout;

// Caret geometry over a plain-text layout, measured from the top of the
// block concerned rather than from the top of the view, so that the line
// above a caret far from the visible area costs a walk over a few blocks,
// not over the whole document.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXTextLayoutGeometry {
public:
    explicit QBNXTextLayoutGeometry(QTextDocument* document);

    // The line box at a position: x of the caret, top and height of its line,
    // in layout coordinates from the top of its block.
    struct LineBox {
        QTextBlock block;
        qreal x = 0;
        qreal y = 0;
        qreal height = 0;
    };
    std::optional<LineBox> lineBoxAt(qint64 position) const;

    // The insertion position nearest a point given from the top of a block;
    // points above the text or below it land on its first or last line.
    qint64 positionNear(const QTextBlock& block, QPointF point) const;

    // The position n lines above or below the caret at a position, at the
    // caret's x; not found without a layout.
    qint64 positionAbove(qint64 position, qint64 lines) const;
    qint64 positionBelow(qint64 position, qint64 lines) const;

    // The top of a block measured from the top of another block.
    qreal blockOffset(const QTextBlock& from, const QTextBlock& to) const;
    qreal blockHeight(const QTextBlock& block) const;

    // The laid-out lines holding a character of [from, to) (the line of from
    // when the range is empty), for a column selection at horizontal offset
    // dx; their extents are in layout coordinates plus dx.
    QList<QBNXColumnSelection::LineFragment> lineFragments(qint64 from, qint64 to, qreal dx) const;

private:
    QPlainTextDocumentLayout* layout() const;

    QTextDocument* m_document;
};
