/*
 * Rewrites the format lists held by the layouts of a document's lines, with offsets counted from
 * each line's start. The set, add and remove calls meet in modify, which cuts a range line by
 * line, builds a new list for each and passes it to setBlockFormats. That widens a single pending
 * span, which the outermost endEditing lays out in one go, under a flag that tells this relayout
 * from a real edit. On a real edit, contentsChange shifts the lists to follow the text and notes
 * when lines were joined.
 */
#include "Highlighting/QBTemporaryAttributes.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

using FormatRange = QTextLayout::FormatRange;

// Formats relative to a block, sorted and without overlaps, equal neighbours joined.
QList<FormatRange> normalized(QList<FormatRange> formats)
{
    // Clearing the last property of an overlay leaves a format with nothing in it; dropping it
    // here lets a line return to an empty list.
    formats.erase(std::remove_if(formats.begin(), formats.end(),
                                 [](const FormatRange& f) { return f.length <= 0 || f.format.properties().isEmpty(); }),
                  formats.end());
    std::sort(formats.begin(), formats.end(), [](const FormatRange& a, const FormatRange& b) { return a.start < b.start; });
    QList<FormatRange> result;
    result.reserve(formats.size());
    for (const FormatRange& f : formats) {
        // Only ranges that touch and are equal join: {0,3} and {3,2} with the same format become
        // {0,5}. Otherwise each cut made by modify would leave its pieces behind for good.
        if (!result.isEmpty() && result.last().start + result.last().length == f.start && result.last().format == f.format)
            result.last().length += f.length;
        else
            result.append(f);
    }
    return result;
}

} // namespace

// The lookup goes by type among the document's direct children. The constructor parents the new
// object to the document, so the next call finds it and it is deleted with the document.
QBTemporaryAttributes* QBTemporaryAttributes::forDocument(QTextDocument* document)
{
    if (!document)
        return nullptr;
    if (auto* existing = document->findChild<QBTemporaryAttributes*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new QBTemporaryAttributes(document);
}

// Looks up without creating, so asking about a document that has no overlays leaves it as it is.
bool QBTemporaryAttributes::isApplyingOverlays(const QTextDocument* document)
{
    if (!document)
        return false;
    const auto* attributes = document->findChild<QBTemporaryAttributes*>(QString(), Qt::FindDirectChildrenOnly);
    return attributes && attributes->m_applying;
}

QBTemporaryAttributes::QBTemporaryAttributes(QTextDocument* document) : QObject(document), m_document(document)
{
    m_blockCount = document->blockCount();
    connect(document, &QTextDocument::contentsChange, this, &QBTemporaryAttributes::contentsChange);
    connect(document, &QTextDocument::blockCountChanged, this, &QBTemporaryAttributes::blockCountChanged);
}

void QBTemporaryAttributes::beginEditing()
{
    ++m_editing;
}

// Does work only when the outermost pair closes and a span is pending (m_dirtyFrom is -1 when none
// is). setBlockFormats also calls it with the depth at 0, which is why the count is not lowered
// below that.
void QBTemporaryAttributes::endEditing()
{
    if (m_editing > 0)
        --m_editing;
    if (m_editing > 0 || m_dirtyFrom < 0 || !m_document)
        return;
    const qint64 from = m_dirtyFrom;
    // The text may have become shorter since the span was recorded, so its end is clamped, and the
    // length below is kept from going negative.
    const qint64 to = std::min<qint64>(m_dirtyTo, m_document->characterCount());
    // Forgotten before the relayout starts, so that a change made during it opens a new span.
    m_dirtyFrom = m_dirtyTo = -1;
    // Lays the changed lines out again; the change it announces is ours.
    m_applying = true;
    m_document->markContentsDirty(int(from), int(std::max<qint64>(to - from, 0)));
    m_applying = false;
}

void QBTemporaryAttributes::setAttributes(const QTextCharFormat& format, QBRange range, bool keepErrorMarks)
{
    modify(keepErrorMarks ? Operation::SetKeepingErrors : Operation::Set, format, 0, range);
}

void QBTemporaryAttributes::addAttributes(const QTextCharFormat& format, QBRange range)
{
    modify(Operation::Add, format, 0, range);
}

void QBTemporaryAttributes::removeAttribute(int property, QBRange range)
{
    modify(Operation::Remove, QTextCharFormat(), property, range);
}

void QBTemporaryAttributes::removeAllAttributes()
{
    if (!m_document)
        return;
    beginEditing();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (block.layout() && !block.layout()->formats().isEmpty())
            setBlockFormats(block, {});
    }
    endEditing();
    // With no overlay left, later removals can return early until something is laid again.
    m_laidProperties.clear();
}

QTextCharFormat QBTemporaryAttributes::attributesAtIndex(qint64 index) const
{
    if (!m_document || index < 0)
        return QTextCharFormat();
    const QTextBlock block = m_document->findBlock(int(index));
    if (!block.isValid() || !block.layout())
        return QTextCharFormat();
    // Ranges are half-open and relative to the line: in a line starting at 10, index 12 becomes 2
    // and is found in {2,3}, which covers 2 to 4.
    const int relative = int(index - block.position());
    for (const FormatRange& f : block.layout()->formats()) {
        if (relative >= f.start && relative < f.start + f.length)
            return f.format;
    }
    return QTextCharFormat();
}

bool QBTemporaryAttributes::takeLostOverlays()
{
    const bool lost = m_lost;
    m_lost = false;
    return lost;
}

void QBTemporaryAttributes::modify(Operation operation, const QTextCharFormat& format, int property, QBRange range)
{
    if (!m_document || range.location == QBNotFound || range.length <= 0 || range.location < 0)
        return;
    // characterCount includes the final paragraph separator, which is not part of the text. In an
    // empty document the end is therefore 0 and the call returns below.
    const qint64 textLength = std::max(m_document->characterCount() - 1, 0);
    const qint64 end = std::min(range.end(), textLength);
    if (range.location >= end)
        return;
    if (operation == Operation::Remove) {
        if (!m_laidProperties.contains(property))
            return;
    } else {
        const QMap<int, QVariant> properties = format.properties();
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            m_laidProperties.insert(it.key());
    }
    beginEditing();
    for (QTextBlock block = m_document->findBlock(int(range.location)); block.isValid() && block.position() < end;
         block = block.next()) {
        const qint64 blockStart = block.position();
        // The range's share of this line, where the length includes the line's break. For a range
        // 12 to 20 and a line at 10 of length 6, it is 2 to 6; the next line, at 16, starts from
        // 0.
        const int from = int(std::max<qint64>(range.location - blockStart, 0));
        const int to = int(std::min<qint64>(end - blockStart, block.length()));
        if (from >= to)
            continue;
        const QList<FormatRange> current = block.layout()->formats();
        if (operation != Operation::Set && current.isEmpty() && operation == Operation::Remove)
            continue;
        QList<FormatRange> next;
        next.reserve(current.size() + 2);
        // Cut every overlay at the range's edges; change the parts inside.
        for (const FormatRange& f : current) {
            const int fEnd = f.start + f.length;
            if (fEnd <= from || f.start >= to) {
                next.append(f);
                continue;
            }
            // With an overlay {2,8} and a range 4 to 6, {2,2} and {6,4} keep the old format and
            // only {4,2} is changed.
            if (f.start < from)
                next.append(FormatRange{f.start, from - f.start, f.format});
            if (fEnd > to)
                next.append(FormatRange{to, fEnd - to, f.format});
            // The part inside is dropped, because one range with the new format is appended for
            // the whole stretch after the loop.
            if (operation == Operation::Set)
                continue;
            const int innerStart = std::max(f.start, from);
            const int innerEnd = std::min(fEnd, to);
            QTextCharFormat changed = f.format;
            if (operation == Operation::Add) {
                // On a property both formats hold, the new value wins; the overlay's other
                // properties stay.
                changed.merge(format);
            } else if (operation == Operation::SetKeepingErrors) {
                // The mark is read from each overlay separately, so it stays on exactly the
                // characters that had it while everything else there is replaced.
                const QVariant mark = f.format.property(ErrorUnderlineProperty);
                changed = format;
                if (mark.isValid())
                    changed.setProperty(ErrorUnderlineProperty, mark);
            } else {
                changed.clearProperty(property);
            }
            next.append(FormatRange{innerStart, innerEnd - innerStart, changed});
        }
        if (operation == Operation::Add || operation == Operation::SetKeepingErrors) {
            // The gaps between existing overlays take the format alone.
            QList<FormatRange> inside;
            // After the cutting above, whatever lies wholly within the range is a changed piece;
            // the rest lies wholly outside.
            for (const FormatRange& f : next) {
                if (f.start >= from && f.start + f.length <= to)
                    inside.append(f);
            }
            std::sort(inside.begin(), inside.end(),
                      [](const FormatRange& a, const FormatRange& b) { return a.start < b.start; });
            // Walks the pieces in order and fills what they leave open: for 0 to 10 with a piece
            // {2,3}, it adds {0,2} and {5,5}.
            int cursor = from;
            for (const FormatRange& f : inside) {
                if (f.start > cursor)
                    next.append(FormatRange{cursor, f.start - cursor, format});
                cursor = std::max(cursor, f.start + f.length);
            }
            if (cursor < to)
                next.append(FormatRange{cursor, to - cursor, format});
        } else if (operation == Operation::Set) {
            next.append(FormatRange{from, to - from, format});
        }
        // The pieces were appended out of order, and contentsChange relies on stored lists being
        // sorted.
        setBlockFormats(block, normalized(next));
    }
    endEditing();
    // Removed from the whole text, the property is gone from every overlay.
    if (operation == Operation::Remove && range.location == 0 && end == textLength)
        m_laidProperties.remove(property);
}

void QBTemporaryAttributes::setBlockFormats(const QTextBlock& block, const QList<FormatRange>& formats)
{
    QTextLayout* layout = block.layout();
    // An unchanged list adds nothing to the pending span, so colouring a line again with the same
    // result costs no relayout.
    if (!layout || layout->formats() == formats)
        return;
    layout->setFormats(formats);
    const qint64 from = block.position();
    const qint64 to = from + block.length();
    // One span covers all changed lines, including any unchanged ones between them.
    m_dirtyFrom = m_dirtyFrom < 0 ? from : std::min(m_dirtyFrom, from);
    m_dirtyTo = std::max(m_dirtyTo, to);
    // Outside a beginEditing pair the line is laid out at once.
    if (m_editing == 0)
        endEditing();
}

void QBTemporaryAttributes::contentsChange(int position, int removed, int added)
{
    if (m_applying || !m_document)
        return;
    const int blocksAfter = m_document->blockCount();
    // m_blockCount still holds the count from before the edit, so a removal that leaves fewer
    // blocks has joined lines.
    if (removed > 0 && blocksAfter < m_blockCount)
        m_lost = true;
    m_blockCount = blocksAfter;
    const int delta = added - removed;
    if (removed == added && removed == 0)
        return;
    QTextBlock block = m_document->findBlock(position);
    if (!block.isValid() || !block.layout())
        return;
    const QList<FormatRange> current = block.layout()->formats();
    if (current.isEmpty())
        return;
    const int relative = position - block.position();
    // Overlays before the edit stay, those after it move with the text;
    // what the edit replaced loses its overlay.
    QList<FormatRange> moved;
    moved.reserve(current.size() + 1);
    for (const FormatRange& f : current) {
        const int fEnd = f.start + f.length;
        if (fEnd <= relative) {
            moved.append(f);
            continue;
        }
        if (f.start < relative)
            moved.append(FormatRange{f.start, relative - f.start, f.format});
        // An overlay {2,6} with 1 character replaced by 3 at offset 4 gives a head {2,2} and a
        // tail from 5, moved by 2 to {7,3}. The inserted characters stay bare, even inside an
        // overlay.
        const int tailStart = std::max(f.start, relative + removed);
        if (fEnd > tailStart)
            moved.append(FormatRange{tailStart + delta, fEnd - tailStart, f.format});
    }
    // A line the edit split hands the overlays of its tail to the new lines.
    const qint64 base = block.position();
    QList<FormatRange> own;
    QTextBlock target = block;
    QList<FormatRange> targetFormats;
    for (const FormatRange& f : moved) {
        // Positions are absolute here, as a range may now lie in a later line. A break typed at
        // offset 3 of a line at 0 moves {6,4} to {7,4}; the new line starts at 4, so it receives
        // {3,4}. The target only advances, which needs the ranges in ascending order.
        qint64 start = base + f.start;
        const qint64 stop = start + f.length;
        while (start < stop && target.isValid()) {
            const qint64 targetEnd = target.position() + target.length();
            if (start >= targetEnd) {
                // A later line is written once the walk leaves it; the edited line's pieces are
                // gathered apart and set last.
                if (target != block)
                    setBlockFormats(target, normalized(targetFormats));
                targetFormats.clear();
                target = target.next();
                continue;
            }
            const qint64 pieceEnd = std::min(stop, targetEnd);
            const FormatRange piece{int(start - target.position()), int(pieceEnd - start), f.format};
            if (target == block)
                own.append(piece);
            else
                targetFormats.append(piece);
            start = pieceEnd;
        }
    }
    // The loop writes a line only on moving past it, so the last one reached is still waiting.
    if (target.isValid() && target != block)
        setBlockFormats(target, normalized(targetFormats));
    // Inside the document's own change: its relayout covers these lines.
    QTextLayout* layout = block.layout();
    const QList<FormatRange> ownFormats = normalized(own);
    if (layout->formats() != ownFormats)
        layout->setFormats(ownFormats);
}

void QBTemporaryAttributes::blockCountChanged(int count)
{
    // Keeps the count that the next edit is compared with up to date.
    m_blockCount = count;
}

#include "moc_QBTemporaryAttributes.cpp"
