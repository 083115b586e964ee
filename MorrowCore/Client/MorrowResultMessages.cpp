/*
 * Builds the styled messages of a run by joining a text with a format that either sets the error
 * colour or leaves the colour to the view. completionText starts from the fixed sentence and
 * appends the counts in brackets, using small helpers that also choose the plural ending. Nothing
 * is kept between calls.
 */
#include "MorrowResultMessages.h"

#include <QBCore/Extensions/ColorColorNamed.h>

#include <QColor>
#include <QStringList>

namespace {

// Zero takes the plural as well: "(0 results)".
QString plural(qint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

QString resultsText(qint64 count)
{
    return QStringLiteral("(%1 result%2)").arg(count).arg(plural(count));
}

QString affectedText(qint64 count, bool alwaysPlural)
{
    return QStringLiteral("(%1 row%2 affected)").arg(count).arg(alwaysPlural ? QStringLiteral("s") : plural(count));
}

} // namespace

QTextCharFormat MorrowResultMessages::errorAttributes()
{
    QTextCharFormat format;
    format.setForeground(QBColor::colorNamed(QStringLiteral("MorrowResultsErrorMessageColor"), QColor(Qt::red)));
    return format;
}

QTextCharFormat MorrowResultMessages::normalAttributes()
{
    // No foreground: the view draws it in its own text colour, light or dark.
    return QTextCharFormat();
}

QBStyledText MorrowResultMessages::errorMessage(const QString& text)
{
    return QBStyledText(text, errorAttributes());
}

QBStyledText MorrowResultMessages::normalMessage(const QString& text)
{
    return QBStyledText(text, normalAttributes());
}

QString MorrowResultMessages::errorSentence(const QString& description)
{
    QString text = description.trimmed();
    // Trimming comes first, so "Syntax error." followed by a line break keeps its single full
    // stop, "Syntax error" gains one, and blank text stays empty.
    if (!text.isEmpty() && !text.endsWith(u'.'))
        text.append(u'.');
    return text;
}

QString MorrowResultMessages::statementCompletedSuccessfully()
{
    return QStringLiteral("Statement completed successfully.");
}

QString MorrowResultMessages::completionText(std::optional<qint64> resultCount, std::optional<qint64> rowsAffected,
                                             MorrowCompletionForm form)
{
    QString text = statementCompletedSuccessfully();
    switch (form) {
    case MorrowCompletionForm::Sentence:
    case MorrowCompletionForm::SentenceRowsAlwaysPlural:
        // Tests whether a count was given, not its value: a result count of 0 is still written and
        // still hides the rows affected.
        if (resultCount)
            text += u' ' + resultsText(*resultCount) + u'.';
        else if (rowsAffected)
            text += u' ' + affectedText(*rowsAffected, form == MorrowCompletionForm::SentenceRowsAlwaysPlural) + u'.';
        break;
    case MorrowCompletionForm::Combined: {
        // Each part brings its own leading blank, so joining with a bare comma is enough: 3
        // results and 1 row give " (3 results), (1 rows affected)".
        QStringList parts;
        if (resultCount)
            parts.append(u' ' + resultsText(*resultCount));
        if (rowsAffected)
            parts.append(u' ' + affectedText(*rowsAffected, true));
        // Without a count nothing is added, because the sentence already ends in a full stop.
        if (!parts.isEmpty())
            text += parts.join(u',') + u'.';
        break;
    }
    }
    return text;
}
