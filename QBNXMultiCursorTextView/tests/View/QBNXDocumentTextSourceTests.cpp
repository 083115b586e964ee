#include "View/QBNXDocumentTextSource.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include <gtest/gtest.h>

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
