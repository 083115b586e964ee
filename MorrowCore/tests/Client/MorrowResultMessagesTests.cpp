/*
 * Pins the wording and colours of the messages shown with a statement's results. Completion texts
 * are built from two optional counts and a form, and error texts are tidied into a sentence or
 * styled with a named colour. The colour names are shared by the whole process, so the test that
 * sets one also clears it again.
 */
#include "Client/MorrowResultMessages.h"

#include <QBCore/Extensions/ColorColorNamed.h>

#include <QColor>

#include <optional>

#include <gtest/gtest.h>

namespace {

// An absent count differs from zero: no results value leaves that part out, while 0 gives "(0
// results)". The suffix is what follows the fixed success sentence.
struct CompletionCase {
    std::optional<qint64> results;
    std::optional<qint64> affected;
    MorrowCompletionForm form;
    const char* suffix;
};

} // namespace

TEST(MorrowResultMessagesTests, CompletionTextInEachEnginesForm)
{
    using Form = MorrowCompletionForm;
    // In both sentence forms the results win when two counts are given, so 4 and 3 read "(4
    // results)". Combined lists both, and like SentenceRowsAlwaysPlural it writes "1 rows", while
    // a single result keeps its singular in every form.
    const CompletionCase cases[] = {
        {250, std::nullopt, Form::Sentence, " (250 results)."},
        {1, std::nullopt, Form::Sentence, " (1 result)."},
        {0, std::nullopt, Form::Sentence, " (0 results)."},
        {4, 3, Form::Sentence, " (4 results)."},
        {std::nullopt, 0, Form::Sentence, " (0 rows affected)."},
        {std::nullopt, 1, Form::Sentence, " (1 row affected)."},
        {std::nullopt, 3, Form::Sentence, " (3 rows affected)."},
        {std::nullopt, 1, Form::SentenceRowsAlwaysPlural, " (1 rows affected)."},
        {3, 7, Form::SentenceRowsAlwaysPlural, " (3 results)."},
        {1, 5, Form::Combined, " (1 result), (5 rows affected)."},
        {2, std::nullopt, Form::Combined, " (2 results)."},
        {std::nullopt, 1, Form::Combined, " (1 rows affected)."},
    };
    for (const CompletionCase& c : cases) {
        EXPECT_EQ(MorrowResultMessages::completionText(c.results, c.affected, c.form),
                  QStringLiteral("Statement completed successfully.") + QString::fromUtf8(c.suffix))
            << c.suffix;
    }
    // Nothing to count: the sentence alone, in every form.
    for (const Form form : {Form::Sentence, Form::SentenceRowsAlwaysPlural, Form::Combined})
        EXPECT_EQ(MorrowResultMessages::completionText(std::nullopt, std::nullopt, form),
                  QStringLiteral("Statement completed successfully."));
}

TEST(MorrowResultMessagesTests, ErrorsTakeTheNamedColourAndEndAsASentence)
{
    // Red until the application names the colour.
    const QString name = QStringLiteral("MorrowResultsErrorMessageColor");
    // An invalid colour stands for no colour under this name, so the test starts from the red
    // fallback whatever was set earlier.
    QBColor::setNamedColor(name, QColor());
    EXPECT_EQ(MorrowResultMessages::errorAttributes().foreground().color(), QColor(Qt::red));
    QBColor::setNamedColor(name, QColor(0xd0, 0x30, 0x40));
    const QBStyledText message = MorrowResultMessages::errorMessage(QStringLiteral("no such table: t"));
    EXPECT_EQ(message.string(), QStringLiteral("no such table: t"));
    EXPECT_EQ(message.attributesAtIndex(0).foreground().color(), QColor(0xd0, 0x30, 0x40));
    // Cleared before the remaining checks, so the test colour does not stay behind for other tests
    // in the process.
    QBColor::setNamedColor(name, QColor());
    // Normal messages carry no colour of their own, so the view's text colour shows.
    EXPECT_FALSE(MorrowResultMessages::normalMessage(QStringLiteral("x")).attributesAtIndex(0).hasProperty(
        QTextFormat::ForegroundBrush));

    // Surrounding whitespace goes first, then a full stop is added if there is none. Text that was
    // only whitespace stays empty and does not become a lone full stop.
    EXPECT_EQ(MorrowResultMessages::errorSentence(QStringLiteral("  syntax error\n")), QStringLiteral("syntax error."));
    EXPECT_EQ(MorrowResultMessages::errorSentence(QStringLiteral("Done.")), QStringLiteral("Done."));
    EXPECT_EQ(MorrowResultMessages::errorSentence(QStringLiteral(" \r\n")), QString());
}
