#include "Editor/QBTextStorage.h"

#include <MorrowCore/Highlighting/QBTemporaryAttributes.h>
#include <MorrowCore/Highlighting/QBTextDocumentString.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QPlainTextDocumentLayout>
#include <QTextCursor>

#include <algorithm>

namespace {

QChar safeCharacterAt(const QString& text, qint64 index, const char* caller)
{
    if (index < 0 || index >= text.size()) {
        QBLog(
            QStringLiteral("safeCharacterAtIndex outside of range (%1 length: %2). Called from %3")
                .arg(index)
                .arg(text.size())
                .arg(QLatin1String(caller)));
        return QChar(0);
    }
    return text.at(index);
}

} // namespace

QBTextStorage::QBTextStorage(QObject* parent) : QTextDocument(parent)
{
    // A document announces its changes only once it has a layout.
    setDocumentLayout(new QPlainTextDocumentLayout(this));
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
    QTextCursor cursor(const_cast<QBTextStorage*>(this));
    cursor.setPosition(int(std::clamp<qint64>(index, 0, length())));
    cursor.select(QTextCursor::WordUnderCursor);
    return QBRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

QBRange QBTextStorage::doubleClickAtIndex(qint64 index) const
{
    const QBRange word = baseWordRangeAtIndex(index);
    const QString text = string();
    if (safeCharacterAt(text, index, "QBTextStorage:doubleClickAtIndex:") == u'.')
        return QBRange{index, 1};
    // An index outside the word has no dotted part to look for.
    if (index < word.location || index >= word.end())
        return word;
    qint64 start = word.location;
    for (qint64 i = index - 1; i >= word.location; --i) {
        if (text.at(i) == u'.') {
            start = i + 1;
            break;
        }
    }
    qint64 end = word.end();
    for (qint64 i = index + 1; i < word.end(); ++i) {
        if (text.at(i) == u'.') {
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
    const QString text = string();
    if (forward) {
        const qint64 dot = text.indexOf(u'.', from);
        if (dot >= 0 && base >= dot) {
            if (dot == from)
                return from + 1 >= total ? from : from + 1;
            return dot;
        }
        return base;
    }
    const qint64 dot = from > 0 ? text.lastIndexOf(u'.', from - 1) : -1;
    if (dot >= 0 && base <= dot) {
        if (dot + 1 == from && from != 0)
            return dot;
        return dot + 1;
    }
    return base;
}

#include "moc_QBTextStorage.cpp"
