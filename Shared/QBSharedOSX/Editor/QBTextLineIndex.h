#pragma once

#include "QBSharedExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QString>

#include <functional>

// The lines of a text: they end at a line feed, a carriage return, the pair
// of the two, and the Unicode line and paragraph separators. An empty text
// has one line; a text ending in a line break has an empty last line.
// Kept up to date edit by edit, reading only the text around each edit.
class QBSHARED_EXPORT QBTextLineIndex {
public:
    QBTextLineIndex() = default;
    explicit QBTextLineIndex(const QString& text) { rebuild(text); }

    static bool isLineBreak(QChar c);

    void rebuild(const QString& text);
    // After the range (position, removed) of the old text became added
    // characters; substring reads the new text.
    void update(qint64 position, qint64 removed, qint64 added, qint64 newLength,
                const std::function<QString(QBRange)>& substring);

    qint64 length() const { return m_length; }
    qint64 lineCount() const { return m_starts.size(); }
    // The line of a character; the text's length belongs to the last line;
    // QBNotFound beyond it.
    qint64 lineForCharacterIndex(qint64 index) const;
    // QBNotFound past the last line.
    qint64 firstCharacterOfLine(qint64 line) const;

private:
    // Line starts after each break in text, which begins at offset.
    static void scan(const QString& text, qint64 offset, qint64 limit, QList<qint64>& starts);

    QList<qint64> m_starts{0};
    qint64 m_length = 0;
};
