/*
 * Presents a QTextDocument as flat text in the document's own positions, with block separators
 * turned into line feeds. The document is not owned and must outlive this object. Ranges and
 * positions given to mid() and lineFeedsBefore() are clamped to length() before the document is
 * asked.
 */
#include "View/QBNXDocumentTextSource.h"

#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

qint64 QBNXDocumentTextSource::length() const
{
    // characterCount() includes the separator that ends the last block, so an empty document
    // counts 1 and has length 0.
    return std::max(m_document->characterCount() - 1, 0);
}

char16_t QBNXDocumentTextSource::at(qint64 index) const
{
    const char16_t c = m_document->characterAt(int(index)).unicode();
    return c == QChar::ParagraphSeparator ? u'\n' : c;
}

QString QBNXDocumentTextSource::mid(qint64 position, qint64 count) const
{
    // Read from the blocks' own text: a cursor placed on the document would
    // lay out and shape the lines it lands on.
    const qint64 size = length();
    const qint64 from = std::clamp<qint64>(position, 0, size);
    // The end is measured from the unclamped position: position -2 with count 5 gives characters 0
    // to 2.
    const qint64 end = std::clamp<qint64>(position + std::max<qint64>(count, 0), from, size);
    QString text;
    if (end <= from)
        return text;
    text.reserve(end - from);
    qint64 at = from;
    // With blocks "ab" and "cd", mid(1, 3) takes "b", adds the line feed for position 2, then
    // takes "c" from the block at 3.
    for (QTextBlock block = m_document->findBlock(int(from)); block.isValid() && at < end; block = block.next()) {
        const QString line = block.text();
        const qint64 offset = at - block.position();
        if (offset < line.size()) {
            const qint64 taken = std::min<qint64>(line.size() - offset, end - at);
            text.append(QStringView(line).mid(offset, taken));
            at += taken;
        }
        // The break after a block reads as a line feed.
        if (at < end) {
            text.append(u'\n');
            ++at;
        }
    }
    return text;
}

qint64 QBNXDocumentTextSource::lineFeedsBefore(qint64 position) const
{
    // Beyond the end findBlock() gives an invalid block, numbered -1. For "a" and "b" in two
    // blocks, position 1 gives 0 and position 2 gives 1.
    const qint64 clamped = std::clamp<qint64>(position, 0, length());
    return m_document->findBlock(int(clamped)).blockNumber();
}

QString QBNXDocumentTextSource::text() const
{
    QString raw = m_document->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}
