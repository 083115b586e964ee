#include "View/QBNXDocumentTextSource.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct TextComparison {
    const char* text;
    const char* other;
    qint64 firstAt;
};

} // namespace

// The in-place comparison answers as comparing text() would, wherever the
// difference lies and wherever it looks first.
TEST(QBNXDocumentTextSourceTest, EqualsAnswersAsTheWholeTextWould)
{
    const TextComparison cases[] = {
        {"", "", 0},
        {"", "a", 0},
        {"a", "", 0},
        {"select 1;\nselect 2;\n", "select 1;\nselect 2;\n", 0},
        {"select 1;\nselect 2;\n", "select 1;\nselect 2;\n", 14},
        {"select 1;\nselect 2;\n", "select 1;\nselect 2;\n", 500},
        {"select 1;\nselect 2;\n", "select 1;\nselect 2;", 0},
        // Same length, one character apart: at the start, in the middle, at the end.
        {"select 1;\nselect 2;\n", "Select 1;\nselect 2;\n", 0},
        {"select 1;\nselect 2;\n", "Select 1;\nselect 2;\n", 14},
        {"select 1;\nselect 2;\n", "select 1;\nselect 3;\n", 0},
        {"select 1;\nselect 2;\n", "select 1;\nselect 2; ", 3},
        // A line break moved: the lines differ though the characters add up.
        {"select 1;\nselect 2;\n", "select 1; select 2;\n\n", 9},
        {"ab\ncd", "abc\nd", 0},
        {"ab\ncd", "ab cd", -4},
        // Empty lines.
        {"\n\n\n", "\n\n\n", 1},
        {"\n\n\n", "\n \n", 1},
    };
    for (const TextComparison& c : cases) {
        QTextDocument document;
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        QTextCursor(&document).insertText(QString::fromUtf8(c.text));
        const QBNXDocumentTextSource source(&document);
        const QString other = QString::fromUtf8(c.other);
        EXPECT_EQ(source.equals(other, c.firstAt), source.text() == other)
            << '"' << c.text << "\" against \"" << c.other << "\" from " << c.firstAt;
    }
}

// A part read in place is the same part of the whole text, wherever it starts
// and ends: inside a line, on a break, across empty lines, past either end.
TEST(QBNXDocumentTextSourceTest, APartIsThePartOfTheWholeText)
{
    const char* const texts[] = {"", "select 1;", "select 1;\nselect 2;\n", "\n\n\n", "a\n\nbc\r\nd"};
    for (const char* raw : texts) {
        QTextDocument document;
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        QTextCursor(&document).insertText(QString::fromUtf8(raw));
        const QBNXDocumentTextSource source(&document);
        const QString whole = source.text();
        for (qint64 position = -1; position <= whole.size() + 1; ++position)
            for (qint64 count = -1; count <= whole.size() + 2; ++count) {
                const qint64 from = std::clamp<qint64>(position, 0, whole.size());
                const qint64 end = std::clamp<qint64>(position + std::max<qint64>(count, 0), from, whole.size());
                EXPECT_EQ(source.mid(position, count), whole.mid(from, end - from))
                    << '"' << raw << "\" from " << position << " for " << count;
            }
    }
}
