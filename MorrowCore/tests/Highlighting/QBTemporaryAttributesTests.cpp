#include "Highlighting/QBTemporaryAttributes.h"
#include "Highlighting/QBTextDocumentString.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<QTextDocument> temporaryAttributesTestDocument(const QString& text)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    QTextCursor(document.get()).insertText(text);
    return document;
}

} // namespace

// Error marks cleared from the whole text are gone wherever they were laid,
// and come back when laid again, also after everything was removed.
TEST(QBTemporaryAttributesTest, ErrorMarksClearedFromTheWholeTextAreGoneUntilLaidAgain)
{
    const auto document = temporaryAttributesTestDocument(QStringLiteral("SELECT 1;\nSELEC 2;\nSELECT 3;\n"));
    QBTemporaryAttributes* overlays = QBTemporaryAttributes::forDocument(document.get());
    const qint64 length = QBTextDocumentString::length(document.get());
    const auto markAt = [&](qint64 index) {
        return overlays->attributesAtIndex(index).intProperty(QBTemporaryAttributes::ErrorUnderlineProperty);
    };
    QTextCharFormat mark;
    mark.setProperty(QBTemporaryAttributes::ErrorUnderlineProperty, 15);
    QTextCharFormat colour;
    colour.setForeground(Qt::blue);

    // Nothing laid: removing finds nothing and changes nothing.
    overlays->addAttributes(colour, QBRange{0, 6});
    overlays->removeAttribute(QBTemporaryAttributes::ErrorUnderlineProperty, QBRange{0, length});
    EXPECT_EQ(overlays->attributesAtIndex(2).foreground().color(), QColor(Qt::blue));

    overlays->addAttributes(mark, QBRange{10, 5});
    overlays->addAttributes(mark, QBRange{20, 6});
    // Removed from a part: the other mark stays, and a later whole removal takes it.
    overlays->removeAttribute(QBTemporaryAttributes::ErrorUnderlineProperty, QBRange{0, 16});
    EXPECT_EQ(markAt(12), 0);
    EXPECT_EQ(markAt(22), 15);
    overlays->removeAttribute(QBTemporaryAttributes::ErrorUnderlineProperty, QBRange{0, length});
    EXPECT_EQ(markAt(22), 0);
    EXPECT_EQ(overlays->attributesAtIndex(2).foreground().color(), QColor(Qt::blue));

    // Laid again after a whole removal, and after everything was removed.
    overlays->addAttributes(mark, QBRange{10, 5});
    EXPECT_EQ(markAt(12), 15);
    overlays->removeAllAttributes();
    EXPECT_EQ(markAt(12), 0);
    overlays->removeAttribute(QBTemporaryAttributes::ErrorUnderlineProperty, QBRange{0, length});
    overlays->setAttributes(mark, QBRange{20, 6});
    EXPECT_EQ(markAt(22), 15);
    overlays->removeAttribute(QBTemporaryAttributes::ErrorUnderlineProperty, QBRange{0, length + 10});
    EXPECT_EQ(markAt(22), 0);
}
