#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QList>

#include <functional>

class QBNXTextSource;

// The caret model of the multi-cursor view, without any widget: the text
// view's own selection (one range, or several non-empty ones, and an
// affinity), the extra carets beside it and the anchors that extending
// moves keep. The view keeps one and mirrors its main selection on screen.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXMultiCursorSelection {
public:
    // The text view's selection. Setting it keeps what a text view keeps of a
    // list (see QBNXSelectionNormalizer::platformSelection); an empty list
    // changes nothing.
    const QList<QBNXRange>& selectedRanges() const { return m_selectedRanges; }
    QBNXRange mainSelection() const { return m_selectedRanges.first(); }
    QBNXSelectionAffinity selectionAffinity() const { return m_affinity; }
    void setSelectedRanges(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity, qint64 textLength);
    // Replaces only the main selection, as the document moves it.
    void setMainSelection(QBNXRange range) { m_selectedRanges.first() = range; }

    // The extra carets: kept ascending, without duplicates, inside the text.
    const QList<qint64>& insertionLocations() const { return m_insertionLocations; }
    void setInsertionLocations(QList<qint64> locations, qint64 textLength);

    // The anchor of each selection for extending moves.
    const QList<qint64>& selectionOrigins() const { return m_selectionOrigins; }
    void setSelectionOrigins(const QList<qint64>& origins) { m_selectionOrigins = origins; }

    // Every selected range and an empty range per extra caret, ascending
    // (a selection before a caret at the same location).
    QList<QBNXRange> insertionRanges() const;
    // Two or more selected ranges and extra carets together.
    bool hasMultipleInsertions() const { return m_selectedRanges.size() + m_insertionLocations.size() >= 2; }

    // Drops the extra carets that lie inside a selected range or at either
    // of its ends; answers how many went.
    qsizetype removeInsertionLocationsTouchingSelections();

    // The selection as lines: (first line, count), counted by line feeds;
    // (not found, not found) without a main selection.
    QBNXRange selectedLineRange(const QBNXTextSource& text) const;

    // Moving every caret: each insertion range becomes an empty range at the
    // position the block gives for its (location, length).
    QList<QBNXRange> movedInsertionRanges(const std::function<qint64(qint64, qint64)>& block) const;

    // Extending every insertion range from its anchor: the proposed ranges
    // and the origin of each, in order.
    struct Extension {
        QList<QBNXRange> ranges;
        QList<qint64> origins;
    };
    Extension extendedInsertionRanges(bool forward, const std::function<qint64(qint64)>& block,
                                      qint64 textLength) const;

    // Follows an edit of the text that the view did not make itself: carets,
    // the further selections and the origins after it move with the text;
    // those inside the replaced part stay, but not past the new text. The
    // main selection is left to the caller.
    void adjustForTextChange(qint64 position, qint64 removed, qint64 added);

private:
    QList<QBNXRange> m_selectedRanges{QBNXRange{0, 0}};
    QBNXSelectionAffinity m_affinity = QBNXSelectionAffinity::Downstream;
    QList<qint64> m_insertionLocations;
    QList<qint64> m_selectionOrigins;
};
