/*
 * Pins the exact HTML that a styled text turns into, and the preview that shows it on one line.
 * Escaping is checked by itself, then the grouping of runs into elements, the pretty-printed form
 * and the preview, whose length limit depends on the order of its steps. Fonts and the application
 * palette are used, so a QGuiApplication has to exist before these tests run.
 */
#include "Extensions/AttributedStringHTML.h"
#include "Extensions/AttributedStringParagraph.h"
#include "Extensions/ColorHex.h"
#include "Text/QBStyledText.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

QTextCharFormat format(Qt::GlobalColor color, const QString& family = QString())
{
    QTextCharFormat result;
    result.setForeground(QColor(color));
    // With no family given the format carries no font at all, so the point size found in the
    // preview test can only come from the font passed there.
    if (!family.isNull())
        result.setFontFamilies({family});
    return result;
}

} // namespace

TEST(AttributedStringHTMLTest, EscapesText)
{
    EXPECT_EQ(QBAttributedString::textToHtml(QStringLiteral("a<b & \"c\"")), QStringLiteral("a&lt;b &amp; &quot;c&quot;"));
    // CR LF counts as one line end and gives a single br.
    EXPECT_EQ(QBAttributedString::textToHtml(QStringLiteral("it's>\r\nx")), QStringLiteral("it&#039;s&gt;<br />x"));
}

TEST(AttributedStringHTMLTest, WritesRunsAsSpansInSharedPreElements)
{
    const QString standard = QBColor::hexadecimalValue(QGuiApplication::palette().color(QPalette::Text));
    EXPECT_EQ(QBAttributedString::htmlString(QBStyledText(QStringLiteral("x<y"))),
              QStringLiteral("<meta charset='utf-8'><div><span style=\"color: %1;\">x&lt;y</span></div></meta>").arg(standard));

    QBStyledText text(QStringLiteral("SELECT"), format(Qt::blue, QStringLiteral("Mono")));
    // Family names are compared without regard to case and the first spelling is kept, so mono
    // joins the Mono element, while Serif opens a new one although its colour is unchanged.
    text.append(QStringLiteral(" 1"), format(Qt::red, QStringLiteral("mono")));
    text.append(QStringLiteral(";"), format(Qt::red, QStringLiteral("Serif")));
    EXPECT_EQ(QBAttributedString::htmlString(text, QStringLiteral("#ffffff")),
              QStringLiteral("<meta charset='utf-8'><div style=\"background-color: #ffffff\">"
                             "<pre style=\"font-family: Mono; \"><span style=\"color: #0000ff;\">SELECT</span>"
                             "<span style=\"color: #ff0000;\"> 1</span></pre>"
                             "<pre style=\"font-family: Serif; \"><span style=\"color: #ff0000;\">;</span></pre>"
                             "</div></meta>"));
}

TEST(AttributedStringHTMLTest, PrettyPrintsWhenTheFragmentIsXML)
{
    const QBStyledText text(QStringLiteral("a\nb"), format(Qt::red, QStringLiteral("Mono")));
    const QString pretty = QBAttributedString::htmlString(text, QString(), true);
    EXPECT_TRUE(pretty.startsWith(QStringLiteral("<meta charset=\"utf-8\">\n"))) << pretty.toStdString();
    EXPECT_TRUE(pretty.contains(QStringLiteral("a<br/>b"))) << pretty.toStdString();
    EXPECT_TRUE(pretty.endsWith(QStringLiteral("</meta>")));
}

TEST(AttributedStringParagraphTest, ShowsLineBreaksAsPilcrows)
{
    // CR LF, CR and LF each become one grey pilcrow between spaces, the space at index 1 staying
    // red, and the NUL before e vanishes.
    QBStyledText text(QStringLiteral("a\r\nb\rc\nd"), format(Qt::red));
    text.append(QString(QChar(u'\0')) + QStringLiteral("e"), format(Qt::blue));
    QFont font(QStringLiteral("Mono"), 11);
    const QBStyledText preview = QBAttributedString::newlineDisplayWithFont(text, font);
    EXPECT_EQ(preview.string(), QStringLiteral("a \u00B6 b \u00B6 c \u00B6 de"));
    EXPECT_EQ(preview.attributesAtIndex(2).foreground().color(), QColor(Qt::lightGray));
    EXPECT_EQ(preview.attributesAtIndex(1).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(preview.attributesAtIndex(preview.length() - 1).foreground().color(), QColor(Qt::blue));
    for (const QBStyledText::Run& run : preview.runs())
        EXPECT_EQ(run.format.font().pointSize(), 11);

    const QBStyledText longText(QString(300, u'x'));
    EXPECT_EQ(QBAttributedString::newlineDisplayWithFont(longText, font).length(), 200);
    // The cut to 200 comes before the replacement: 99 x, the line feed and 100 y are kept, then
    // the line feed grows to three characters, giving 99 + 3 + 100 = 202.
    const QBStyledText withBreaks(QString(99, u'x') + QStringLiteral("\n") + QString(200, u'y'));
    EXPECT_EQ(QBAttributedString::newlineDisplayWithFont(withBreaks, font).length(), 202);
}
