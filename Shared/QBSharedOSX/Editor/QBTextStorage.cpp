/*
 * Keeps a line index in step with a document's text and finds word ranges and word stops that
 * break at dots. Edits arrive through Qt's contentsChange signal and pass to the index, which
 * reads back just the text it needs. The word methods start from Qt's own word boundaries, read
 * the text inside them and shorten the result at the nearest dot. Positions given to Qt cursors
 * are clamped to the text first.
 */
#include "Editor/QBTextStorage.h"

#include <MorrowCore/Highlighting/QBTemporaryAttributes.h>
#include <MorrowCore/Highlighting/QBTextDocumentString.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QPlainTextDocumentLayout>
#include <QTextCursor>

#include <algorithm>

namespace {

QChar safeCharacterAt(const QTextDocument* document, qint64 index, const char* caller)
{
    const qint64 length = QBTextDocumentString::length(document);
    if (index < 0 || index >= length) {
        QBLog(
            QStringLiteral("safeCharacterAtIndex outside of range (%1 length: %2). Called from %3")
                .arg(index)
                .arg(length)
                .arg(QLatin1String(caller)));
        // The null character is not a dot, so a double-click at the very end of the text falls
        // through to the plain word range.
        return QChar(0);
    }
    return QBTextDocumentString::substring(document, QBRange{index, 1}).at(0);
}

} // namespace

QBTextStorage::QBTextStorage(QObject* parent) : QTextDocument(parent)
{
    // A document announces its changes only once it has a layout.
    setDocumentLayout(new QPlainTextDocumentLayout(this));
    // Qt runs slots in connection order, so the index is current before listeners connected later,
    // such as QBTextView::textContentsChanged, run.
    connect(this, &QTextDocument::contentsChange, this, &QBTextStorage::contentsChanged);
}

QString QBTextStorage::string() const
{
    return QBTextDocumentString::string(this);
}

qint64 QBTextStorage::length() const
{
    return QBTextDocumentString::length(this);
}

void QBTextStorage::contentsChanged(int position, int removed, int added)
{
    if (QBTemporaryAttributes::isApplyingOverlays(this))
        return;
    const qint64 newLength = length();
    // Qt may count the document's final block break in a change; the index re-reads then.
    m_lineIndex.update(position, removed, added, newLength,
                       [this](QBRange range) { return QBTextDocumentString::substring(this, range); });
}

QBRange QBTextStorage::baseWordRangeAtIndex(qint64 index) const
{
    // QTextCursor wants a mutable document; this cursor only moves and selects, so the text stays
    // unchanged.
    QTextCursor cursor(const_cast<QBTextStorage*>(this));
    cursor.setPosition(int(std::clamp<qint64>(index, 0, length())));
    cursor.select(QTextCursor::WordUnderCursor);
    return QBRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

QBRange QBTextStorage::doubleClickAtIndex(qint64 index) const
{
    const QBRange word = baseWordRangeAtIndex(index);
    if (safeCharacterAt(this, index, "QBTextStorage:doubleClickAtIndex:") == u'.')
        return QBRange{index, 1};
    // An index outside the word has no dotted part to look for.
    if (index < word.location || index >= word.end())
        return word;
    // The word's own text is all the search reads.
    const QString text = QBTextDocumentString::substring(this, word);
    const auto at = [&text, &word](qint64 i) {
        return i - word.location < text.size() ? text.at(i - word.location) : QChar();
    };
    // If the word is the whole of "schema.table.column" and the index is 9, the dots at 6 and 12
    // give start 7 and end 12, the range of "table".
    qint64 start = word.location;
    for (qint64 i = index - 1; i >= word.location; --i) {
        if (at(i) == u'.') {
            start = i + 1;
            break;
        }
    }
    qint64 end = word.end();
    for (qint64 i = index + 1; i < word.end(); ++i) {
        if (at(i) == u'.') {
            end = i;
            break;
        }
    }
    return QBRange{start, end - start};
}

qint64 QBTextStorage::nextWordFromIndex(qint64 index, bool forward) const
{
    const qint64 total = length();
    const qint64 from = std::clamp<qint64>(index, 0, total);
    QTextCursor cursor(const_cast<QBTextStorage*>(this));
    cursor.setPosition(int(from));
    cursor.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord);
    const qint64 base = cursor.position();
    // Only a dot between the index and the platform's stop matters: the text
    // between them is read, not the whole text.
    if (forward) {
        const QString between = QBTextDocumentString::substring(this, QBRange{from, base - from + 1});
        const qint64 found = between.indexOf(u'.');
        const qint64 dot = found >= 0 ? from + found : -1;
        if (dot >= 0 && base >= dot) {
            // Forward from 0 in "schema.table x", with Qt's stop at 13, the result is the dot at
            // 6; from 6 it is 7, so a dot is a step of its own.
            if (dot == from)
                return from + 1 >= total ? from : from + 1;
            return dot;
        }
        return base;
    }
    const qint64 start = std::max<qint64>(base, 0);
    const QString between = from > 0 ? QBTextDocumentString::substring(this, QBRange{start, from - start}) : QString();
    const qint64 found = between.lastIndexOf(u'.');
    const qint64 dot = found >= 0 ? start + found : -1;
    if (dot >= 0 && base <= dot) {
        // Backward from 12 in "schema.table", with Qt's stop at 0, the result is 7, just after the
        // dot; from 7 it is the dot itself, 6.
        if (dot + 1 == from && from != 0)
            return dot;
        return dot + 1;
    }
    return base;
}

#include "moc_QBTextStorage.cpp"
