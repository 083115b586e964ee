#include "Highlighting/QBTextDocumentString.h"

#include <QMetaObject>
#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>
#include <QTextDocument>

#include <algorithm>

namespace QBTextDocumentString {

qint64 length(const QTextDocument* document)
{
    return document ? std::max(document->characterCount() - 1, 0) : 0;
}

QString string(const QTextDocument* document)
{
    if (!document)
        return QString();
    // Several readers of one change (line index, highlighter) share one copy
    // of a long text; the copy is dropped when control returns to the event loop.
    static const char* const cacheKey = "_qb_plainText";
    static const char* const revisionKey = "_qb_plainTextRevision";
    QTextDocument* mutableDocument = const_cast<QTextDocument*>(document);
    const QVariant cachedRevision = document->property(revisionKey);
    static const char* const blocksKey = "_qb_plainTextBlocks";
    if (cachedRevision.isValid() && cachedRevision.toInt() == document->revision() &&
        document->property(blocksKey).toInt() == document->blockCount() &&
        document->property(cacheKey).toString().size() == length(document))
        return document->property(cacheKey).toString();
    QString raw = document->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    if (raw.size() >= 100'000) {
        const bool scheduled = document->property(cacheKey).isValid();
        mutableDocument->setProperty(cacheKey, raw);
        mutableDocument->setProperty(revisionKey, document->revision());
        mutableDocument->setProperty(blocksKey, document->blockCount());
        if (!scheduled) {
            QMetaObject::invokeMethod(
                mutableDocument,
                [mutableDocument]() {
                    mutableDocument->setProperty(cacheKey, QVariant());
                    mutableDocument->setProperty(revisionKey, QVariant());
                },
                Qt::QueuedConnection);
        }
    }
    return raw;
}

QString substring(const QTextDocument* document, QBRange range)
{
    const qint64 total = length(document);
    if (range.location == QBNotFound || range.location < 0 || range.location >= total || range.length <= 0)
        return QString();
    const qint64 end = std::min(range.end(), total);
    if (range.location == 0 && end == total)
        return string(document);
    // Read block by block: a text cursor placed at a position lays out and
    // shapes its line to find its x, which a read of the text never needs.
    // A short part of a long line is the exception: copying the whole line
    // for it would cost what the line is long, so a cursor reads it.
    constexpr qint64 longLine = 4096;
    QString text;
    text.reserve(end - range.location);
    qint64 position = range.location;
    for (QTextBlock block = document->findBlock(int(position)); block.isValid() && position < end;
         block = block.next()) {
        const qint64 blockStart = block.position();
        const qint64 lineLength = std::max(block.length() - 1, 0);
        const qint64 lineEnd = blockStart + lineLength;
        if (position < lineEnd) {
            const qint64 taken = std::min(end, lineEnd) - position;
            if (lineLength > longLine && taken * 4 < lineLength) {
                QTextCursor cursor(block);
                cursor.setPosition(int(position));
                cursor.setPosition(int(position + taken), QTextCursor::KeepAnchor);
                text += cursor.selectedText();
            } else {
                text += QStringView(block.text()).mid(position - blockStart, taken);
            }
            position += taken;
        }
        // The break after every block but the last reads as a line feed.
        if (position < end && position == lineEnd && block.next().isValid()) {
            text += u'\n';
            ++position;
        }
    }
    return text;
}

} // namespace QBTextDocumentString
