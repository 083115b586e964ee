#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QString>
#include <QTextCharFormat>

// Text with attributes over ranges: the styled strings that markers, previews
// and copied highlights are made of. Every character has one format; runs of
// equal formats are kept merged. Paragraph attributes travel in the format
// too (see LineBreakModeProperty).
class QBCORE_EXPORT QBStyledText {
public:
    // How a line too long for its cell ends, as a Qt::TextElideMode.
    static constexpr int LineBreakModeProperty = QTextFormat::UserProperty + 0x4D42;

    struct Run {
        QBRange range;
        QTextCharFormat format;
    };

    QBStyledText() = default;
    explicit QBStyledText(const QString& text, const QTextCharFormat& format = QTextCharFormat());

    const QString& string() const { return m_text; }
    qint64 length() const { return m_text.size(); }
    // Maximal runs of equal formats, in order, covering the whole text.
    QList<Run> runs() const;
    QTextCharFormat attributesAtIndex(qint64 index) const;

    // Replaces the formats of the range.
    void setAttributes(const QTextCharFormat& format, QBRange range);
    // Merges the format's properties into those of the range.
    void addAttributes(const QTextCharFormat& format, QBRange range);
    // The new text takes the format of the first replaced character (of the
    // one before when nothing is replaced).
    void replaceCharacters(QBRange range, const QString& text);
    void append(const QString& text, const QTextCharFormat& format = QTextCharFormat());
    QBStyledText attributedSubstring(QBRange range) const;

    bool operator==(const QBStyledText& other) const;

private:
    struct Span {
        qint64 length;
        QTextCharFormat format;
    };

    QBRange clamped(QBRange range) const;
    // Makes a span start at position; returns its index (spans.size() at the end).
    qsizetype splitAt(qint64 position);
    void coalesce();

    QString m_text;
    QList<Span> m_spans;
};
