#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Text/QBStyledText.h>

#include <QString>
#include <QTextCharFormat>

#include <optional>

// How an engine writes the count after "Statement completed successfully.".
// Every form puts one blank between the sentence and the count.
enum class MorrowCompletionForm {
    // A blank, the count, a full stop:
    // "...successfully. (3 results).", "...successfully. (1 row affected).".
    Sentence,
    // As Sentence, but rows affected always in the plural:
    // "...successfully. (1 rows affected).".
    SentenceRowsAlwaysPlural,
    // Both counts when both are given, joined by a comma, then a full stop:
    // "...successfully. (1 result), (5 rows affected).".
    Combined,
};

// The texts and colours of the messages a client adds to the result sets of
// a run, the same for every connector: errors in the application's named
// colour "MorrowResultsErrorMessageColor" (red when the palette has none),
// everything else in the view's own text colour. Any thread.
class MORROWCORE_EXPORT MorrowResultMessages {
public:
    static QTextCharFormat errorAttributes();
    static QTextCharFormat normalAttributes();
    static QBStyledText errorMessage(const QString& text);
    static QBStyledText normalMessage(const QString& text);

    // An error's description as a message sentence: trimmed of white space and
    // line breaks, with "." appended when it is not empty and ends otherwise.
    static QString errorSentence(const QString& description);

    // "Statement completed successfully."
    static QString statementCompletedSuccessfully();
    // The sentence followed by the count the client chose to report: the
    // result count when given; otherwise the rows-affected count when given
    // (Combined shows both); otherwise the sentence alone. A count of exactly
    // one is singular ("1 result", "1 row affected").
    static QString completionText(std::optional<qint64> resultCount, std::optional<qint64> rowsAffected,
                                  MorrowCompletionForm form);
};
