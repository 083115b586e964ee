#include "Highlighting/QBTextDocumentString.h"

#include <QMetaObject>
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
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

} // namespace QBTextDocumentString
