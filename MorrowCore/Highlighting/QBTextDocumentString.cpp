#include "Highlighting/QBTextDocumentString.h"

#include <QTextCursor>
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
    QString raw = document->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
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
