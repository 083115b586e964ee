/*
 * Builds a styled one-line preview from the head of a text: it cuts, unifies the line breaks,
 * swaps each for a visible mark and lays the font over the result. Both replacement loops run
 * backwards, because a replacement may change the length and would shift positions still to be
 * visited. The font comes last so that it also covers the inserted marks.
 */
#include "AttributedStringParagraph.h"

#include "Text/QBStyledText.h"

#include <QColor>
#include <QFont>

namespace QBAttributedString {

namespace {

// Replaces every occurrence, last first so earlier positions stay valid.
void replaceAll(QBStyledText& text, const QString& what, const QString& with)
{
    for (qsizetype at = text.string().lastIndexOf(what); at >= 0;
         at = at == 0 ? -1 : text.string().lastIndexOf(what, at - 1)) {
        text.replaceCharacters(QBMakeRange(at, what.size()), with);
    }
}

} // namespace

QBStyledText newlineDisplayWithFont(const QBStyledText& text, const QFont& font)
{
    QBStyledText preview = text.attributedSubstring(QBMakeRange(0, 200));
    // CRLF is folded before the lone CR; the other way round one break would show as two marks.
    replaceAll(preview, QStringLiteral("\r\n"), QStringLiteral("\n"));
    replaceAll(preview, QStringLiteral("\r"), QStringLiteral("\n"));
    replaceAll(preview, QString(QChar(u'\0')), QString());

    QTextCharFormat pilcrow;
    pilcrow.setForeground(QColor(Qt::lightGray));
    for (qsizetype at = preview.string().lastIndexOf(u'\n'); at >= 0;
         at = at == 0 ? -1 : preview.string().lastIndexOf(u'\n', at - 1)) {
        preview.replaceCharacters(QBMakeRange(at, 1), QStringLiteral(" \u00B6 "));
        preview.addAttributes(pilcrow, QBMakeRange(at + 1, 1));
    }

    QTextCharFormat fontFormat;
    fontFormat.setFont(font);
    preview.addAttributes(fontFormat, QBMakeRange(0, preview.length()));
    return preview;
}

} // namespace QBAttributedString
