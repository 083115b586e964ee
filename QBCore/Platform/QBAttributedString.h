#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

// Styled text: a string and runs of character formats over it, in the form
// QTextLayout and QSyntaxHighlighter take them. Text outside every run has
// the default format.
struct QBAttributedString {
    QString string;
    QList<QTextLayout::FormatRange> formats;

    QBAttributedString() = default;
    // Plain text without attributes.
    QBAttributedString(QString text)
        : string(std::move(text))
    {
    }
    // The whole text in one format.
    QBAttributedString(QString text, const QTextCharFormat& format)
        : string(std::move(text))
    {
        if (!string.isEmpty())
            formats.append(QTextLayout::FormatRange{0, int(string.size()), format});
    }

    bool operator==(const QBAttributedString& other) const
    {
        return string == other.string && formats == other.formats;
    }
};
