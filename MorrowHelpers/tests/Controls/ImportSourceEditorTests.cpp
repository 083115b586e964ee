/*
 * Checks the highlighting text editor, the view that picks a column's import source and the
 * row-by-row preview of an expression, and paints a screenshot of the view. Colouring is compared
 * as plain strings, while the widgets are driven directly and then waited on, because typed text
 * and evaluated results arrive after a delay. A change travels from the view into the column
 * mapping's source and on to an update callback. The timing tests therefore look twice: first that
 * a change is still pending, then that it came through just once.
 */
#include "Controls/ImportSource/ConfigureImportEvaluatorPreviewView.h"
#include "Controls/ImportSource/ConfigureImportFieldSourceView.h"
#include "Controls/ImportSource/HighlightingTextEditor.h"
#include "Import/QBImportSourceInfo.h"

#include "ControlsTestSupport.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <QBCore/Platform/QBNull.h>

using Color = HighlightingTextEditor::Color;

namespace {

// The colour of each character of the text, '.' where none.
QString colorMap(const QString& text, const QStringList& fields)
{
    // Ranges may overlap. They are painted in the order given, so the last one to cover a
    // character decides its letter, which is how the cases below can see which rule wins.
    QString map(text.size(), QLatin1Char('.'));
    // Indexed by the numeric value of Color, so the letters must stay in the enum's order. A value
    // above 5 would read past the end of the array.
    const char letters[] = {'b', 'r', 'p', 'o', 'g', 't'};
    for (const auto& range : HighlightingTextEditor::colorRanges(text, fields))
        for (qsizetype i = range.start; i < range.start + range.length; ++i)
            map[i] = QLatin1Char(letters[int(range.color)]);
    return map;
}

QBImportColumnMappingPtr mappingWith(const QBImportSourceInfoPtr& source)
{
    return std::make_shared<QBImportColumnMapping>(source);
}

} // namespace

TEST(HighlightingTextEditor, ColoursByRuleWithLaterRulesWinning)
{
    // One letter per character. In 'Order #1' the string rule paints ten p, then the number rule
    // turns the 1 at index 8 into t. In $new the field rule paints four b and the keyword rule
    // takes the last three, giving booo. A function name needs a parenthesis after it, with a
    // space allowed between, so only the second substring is coloured. $$uuids stays plain because
    // $$uuid matches as a whole word only.
    const struct {
        QString text;
        QStringList fields;
        QString expected;
    } cases[] = {
        {QStringLiteral("parseInt($amount) * 100"), {QStringLiteral("amount")}, QStringLiteral("gggggggg.bbbbbbb....ttt")},
        {QStringLiteral("$AMOUNT"), {QStringLiteral("amount")}, QStringLiteral("bbbbbbb")},
        {QStringLiteral("$new"), {QStringLiteral("new")}, QStringLiteral("booo")},
        {QStringLiteral("'Order #1' + $orderId"), {QStringLiteral("orderId")}, QStringLiteral("pppppppptp...bbbbbbbb")},
        {QStringLiteral("substring substring ("), {}, QStringLiteral("..........ggggggggg..")},
        {QStringLiteral("$$uuid $$now $$uuids"), {}, QStringLiteral("rrrrrr.ppppp........")},
        {QStringLiteral("return \"a\" + x.toUpperCase()"), {}, QStringLiteral("oooooo.ppp.....ggggggggggg..")},
        {QStringLiteral("console.log(1)"), {}, QStringLiteral("ggggggggggg.t.")},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(colorMap(testCase.text, testCase.fields), testCase.expected) << testCase.text.toStdString();
}

TEST(HighlightingTextEditor, HandsOnTheTextOnceTypingPauses)
{
    HighlightingTextEditor editor;
    QStringList received;
    editor.setOnTextChanged([&received](const QString& text) { received.append(text); });
    int taps = 0;
    editor.setOnClick([&taps] { ++taps; });
    editor.show();
    QTest::keyClicks(&editor, QStringLiteral("abc"));
    // The keystrokes are in the editor by now, but the callback must still be waiting for a pause.
    EXPECT_TRUE(received.isEmpty());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !received.isEmpty(); }));
    // Gives a second callback time to show up. One call per letter would leave three entries in
    // the list instead of the single "abc".
    MorrowTest::pumpEvents(std::chrono::milliseconds(250));
    EXPECT_EQ(received, QStringList{QStringLiteral("abc")});
    EXPECT_EQ(editor.text(), QStringLiteral("abc"));

    // A disabled editor ignores typing but still reports clicks, and setText goes on working. The
    // click is sent to the viewport because that is the child widget on which a scroll area
    // receives its mouse events.
    editor.setEditorEnabled(false);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton);
    QTest::keyClicks(&editor, QStringLiteral("d"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(taps, 1);
    editor.setText(QStringLiteral("return 1;"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("return 1;"));
}

TEST(ConfigureImportFieldSourceView, StartsFromTheMappingAndWritesItsSource)
{
    const QStringList fields = {QStringLiteral("price"), QStringLiteral("name")};
    // An expression source without a field.
    auto expression = mappingWith(QBImportSourceInfo::constantValue(QStringLiteral("return 1;")));
    // With no field in the source the selection falls back to the first name, price. The preview
    // exists even though no sample rows are passed.
    ConfigureImportFieldSourceView fromExpression(QStringLiteral("CSV"), fields, {}, expression, nullptr);
    EXPECT_EQ(fromExpression.inputMode(), InputMode::expression);
    EXPECT_EQ(fromExpression.selectedCSVField(), QStringLiteral("price"));
    EXPECT_FALSE(fromExpression.fieldList()->isEnabled());
    EXPECT_NE(fromExpression.preview(), nullptr);

    auto mapping = mappingWith(QBImportSourceInfo::field(QStringLiteral("price")));
    QList<QBImportColumnMappingPtr> updates;
    // Opening on a field source prepares the expression text "return $price;" for a later switch
    // but writes nothing, so the list of updates has to be empty until the user acts.
    ConfigureImportFieldSourceView view(QStringLiteral("CSV"), fields, {{1, QStringLiteral("Ada")}}, mapping,
                                        [&updates](const QBImportColumnMappingPtr& m) { updates.append(m); });
    EXPECT_EQ(view.inputMode(), InputMode::field);
    EXPECT_EQ(view.selectedCSVField(), QStringLiteral("price"));
    EXPECT_EQ(view.expressionText(), QStringLiteral("return $price;"));
    EXPECT_EQ(view.fieldChoice()->text().right(9), QStringLiteral("CSV field"));
    EXPECT_EQ(view.preview(), nullptr);
    EXPECT_TRUE(updates.isEmpty());

    // A mode switch writes at once.
    view.selectMode(InputMode::expression);
    // Checked without running the event loop, so a write that went through the delay timer would
    // fail here. The callback gets the same mapping object that was passed in, with its source
    // already changed.
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates.first(), mapping);
    EXPECT_EQ(mapping->source()->sourceType(), QBImportSourceType::expression);
    EXPECT_EQ(mapping->source()->expression(), QStringLiteral("return $price;"));
    EXPECT_FALSE(view.badge()->isHidden());
    EXPECT_NE(view.preview(), nullptr);

    // Text changes write once, 250 ms after the last.
    view.setExpressionText(QStringLiteral("return $name.toUpperCase()"));
    view.setExpressionText(QStringLiteral("return $name.toUpperCase();"));
    EXPECT_EQ(updates.size(), 1);
    EXPECT_TRUE(view.hasPendingUpdate());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return updates.size() == 2; }));
    // Longer than the 250 ms delay, so a separate write for the first of the two texts would raise
    // the count to 3.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(updates.size(), 2);
    EXPECT_EQ(mapping->source()->expression(), QStringLiteral("return $name.toUpperCase();"));
    EXPECT_TRUE(view.isExpressionValid());
    EXPECT_EQ(view.expressionResultType(), QStringLiteral("Text"));

    // Validity and result type follow the text at once, without waiting for the delayed write. The
    // unfinished sum does not parse, so its type is Unknown. A bare $name parses but returns
    // nothing, which counts as valid with the type Other.
    view.setExpressionText(QStringLiteral("$name +"));
    EXPECT_FALSE(view.isExpressionValid());
    EXPECT_EQ(view.expressionResultType(), QStringLiteral("Unknown"));
    EXPECT_EQ(view.badgeValidLabel()->text(), QStringLiteral("No"));
    view.setExpressionText(QStringLiteral("$name"));
    EXPECT_TRUE(view.isExpressionValid());
    EXPECT_EQ(view.expressionResultType(), QStringLiteral("Other"));

    // Back to a field: written at once, the kept text returns with the next switch.
    view.selectMode(InputMode::field);
    // The switch writes at once even though the last text change may still be waiting for its
    // timer. The field is price again, the one selected before the expression was edited.
    EXPECT_EQ(mapping->source()->sourceType(), QBImportSourceType::field);
    EXPECT_EQ(mapping->source()->targetField(), QStringLiteral("price"));
    EXPECT_TRUE(view.badge()->isHidden());
    EXPECT_EQ(view.preview(), nullptr);
    // Picking another field is delayed like typing, unlike a mode switch, hence the pending update
    // and the wait.
    view.fieldList()->setCurrentIndex(1);
    EXPECT_TRUE(view.hasPendingUpdate());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return mapping->source()->targetField() == QStringLiteral("name"); }));
    view.selectMode(InputMode::expression);
    // The user's own text comes back. A default built from the newly picked field would have read
    // "return $name;".
    EXPECT_EQ(mapping->source()->expression(), QStringLiteral("$name"));
}

TEST(ConfigureImportFieldSourceView, SampleValuesFollowTheFieldNames)
{
    // Values are picked by what a name contains, and amount shows the fallback: it matches no rule
    // and gets the text "value", although it sounds like a number.
    const QVariantMap samples = ConfigureImportFieldSourceView::sampleVariables(
        {QStringLiteral("order_date"), QStringLiteral("customer_id"), QStringLiteral("Name"), QStringLiteral("qty"),
         QStringLiteral("amount"), QStringLiteral("Updated")});
    EXPECT_EQ(samples.value(QStringLiteral("order_date")), QVariant(QStringLiteral("2024-01-01")));
    EXPECT_EQ(samples.value(QStringLiteral("customer_id")), QVariant(1234));
    EXPECT_EQ(samples.value(QStringLiteral("Name")), QVariant(QStringLiteral("Sample")));
    EXPECT_EQ(samples.value(QStringLiteral("qty")), QVariant(5));
    EXPECT_EQ(samples.value(QStringLiteral("amount")), QVariant(QStringLiteral("value")));
    EXPECT_EQ(samples.value(QStringLiteral("Updated")), QVariant(QStringLiteral("2024-01-01"))); // "date" is inside
}

TEST(ConfigureImportEvaluatorPreviewView, StepsThroughTheRows)
{
    ConfigureImportEvaluatorPreviewView preview(true, QStringLiteral("return $name.toUpperCase();"),
                                                {QStringLiteral("id"), QStringLiteral("name")},
                                                {{1, QStringLiteral("ada")}, {2, QStringLiteral("bob")}, {3}}, nullptr);
    preview.show();
    // The first result is delayed too, so reading resultText right after show() would be too
    // early.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return preview.debouncedResult().has_value(); }));
    EXPECT_EQ(preview.resultText(), QStringLiteral("ADA"));
    EXPECT_EQ(preview.positionText(), QStringLiteral("Row 1 of 3"));
    EXPECT_FALSE(preview.previousButton()->isEnabled());
    EXPECT_TRUE(preview.nextButton()->isEnabled());

    preview.nextButton()->click();
    EXPECT_EQ(preview.positionText(), QStringLiteral("Row 2 of 3"));
    EXPECT_EQ(preview.focusedActionButton(), PreviewAction::next);
    // A step drops the old result before the new one is ready. Without that the next wait would
    // end at once, with ADA still in place.
    EXPECT_EQ(preview.resultText(), QStringLiteral("Processing..."));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return preview.debouncedResult().has_value(); }));
    EXPECT_EQ(preview.resultText(), QStringLiteral("BOB"));

    // Keys: Return follows the highlighted button; arrows step and highlight.
    preview.handleKey(Qt::Key_Return);
    // The click left the next button highlighted, so Return moves from index 1 to 2, the last row.
    EXPECT_EQ(preview.currentRowIndex(), 2);
    EXPECT_EQ(preview.valueLabels().at(1)->text(), QString()); // the row is shorter
    // A cell missing from a short row has an empty label, but its variable is left out altogether
    // rather than set to an empty string.
    EXPECT_FALSE(preview.currentRowVariables().contains(QStringLiteral("name")));
    // Already on the last row, so the step is ignored and the index stays within the rows.
    preview.handleKey(Qt::Key_Right);
    EXPECT_EQ(preview.currentRowIndex(), 2);
    EXPECT_FALSE(preview.nextButton()->isEnabled());
    // Left does two things, stepping from 2 to 1 and highlighting the previous button, so the
    // Space that follows goes on back to 0.
    preview.handleKey(Qt::Key_Left);
    EXPECT_EQ(preview.focusedActionButton(), PreviewAction::previous);
    EXPECT_EQ(preview.currentRowIndex(), 1);
    preview.handleKey(Qt::Key_Space);
    EXPECT_EQ(preview.currentRowIndex(), 0);
    // With no button highlighted, Space acts as next and moves from 0 to 1. Keys without a meaning
    // here, such as A, change nothing.
    preview.setFocusedActionButton(PreviewAction::none);
    preview.handleKey(Qt::Key_Space);
    EXPECT_EQ(preview.currentRowIndex(), 1);
    preview.handleKey(Qt::Key_A);
    EXPECT_EQ(preview.currentRowIndex(), 1);

    // evaluateNow skips the delay, so the text can be read on the next line. A returned null and
    // no return at all are shown differently: the current row does have a name, bob, yet a bare
    // $name gives undefined.
    preview.evaluateNow(QStringLiteral("return null;"));
    EXPECT_EQ(preview.resultText(), QStringLiteral("<NULL>"));
    preview.evaluateNow(QStringLiteral("$name"));
    EXPECT_EQ(preview.resultText(), QStringLiteral("undefined"));

    // Without rows there is nothing to step to, so both buttons are off and no variables reach the
    // expression.
    ConfigureImportEvaluatorPreviewView empty(true, QStringLiteral("return 2;"), {QStringLiteral("x")}, {}, nullptr);
    EXPECT_EQ(empty.positionText(), QStringLiteral("Row 1 of 0"));
    EXPECT_FALSE(empty.previousButton()->isEnabled());
    EXPECT_FALSE(empty.nextButton()->isEnabled());
    EXPECT_TRUE(empty.currentRowVariables().isEmpty());
}

// The editor squeezed to the least it asks for, as a popover narrower than
// its ideal width gives it: its validity badge is not cut by the panel
// around the editor, and every text of the badge fits its label.
TEST(ConfigureImportFieldSourceView, TheBadgeShowsWholeAtTheLeastWidthTheEditorAsksFor)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Declared before the view, so it outlives the view within each pass of the loop.
        MorrowTest::ScreenshotTheme theme(dark);
        auto mapping = mappingWith(QBImportSourceInfo::constantValue(QStringLiteral("return $name.toUpperCase();")));
        ConfigureImportFieldSourceView view(QStringLiteral("CSV"), {QStringLiteral("id"), QStringLiteral("name")},
                                            {{1, QStringLiteral("Ada")}}, mapping, nullptr);
        view.resize(view.minimumSizeHint());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return view.isExpressionValid(); }));
        QCoreApplication::processEvents();
        QWidget* badge = view.badge();
        ASSERT_FALSE(badge->isHidden());
        // Clipping by a parent shrinks the visible region, so equal rectangles mean that nothing
        // around the badge cuts it. This needs a window that is really shown, hence the wait for
        // exposure above.
        EXPECT_EQ(badge->visibleRegion().boundingRect(), badge->rect());
        QStringList texts;
        for (QLabel* label : badge->findChildren<QLabel*>()) {
            texts.append(label->text());
            // A label narrower than its text cuts the text inside its own rectangle, which the
            // visible region does not reveal, so the text is measured as well.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
            EXPECT_EQ(label->visibleRegion().boundingRect(), label->rect()) << label->text().toStdString();
        }
        // Also proves that the loop met the labels, since an empty list would pass the checks
        // inside it.
        EXPECT_EQ(texts.join(QLatin1Char(' ')), QStringLiteral("Type: Text, Valid: Yes"));
    }
}

using ImportSourceEditorScreenshot = MorrowTest::ScreenshotTest;

TEST_P(ImportSourceEditorScreenshot, EditorInExpressionMode)
{
    {
        auto mapping = mappingWith(QBImportSourceInfo::constantValue(QStringLiteral("return 'Order #' + $order_id + ' – ' + $status.toUpperCase();")));
        ConfigureImportFieldSourceView view(QStringLiteral("CSV"),
                                            {QStringLiteral("order_id"), QStringLiteral("status"), QStringLiteral("amount"),
                                             QStringLiteral("created_at")},
                                            {{QStringLiteral("1001"), QStringLiteral("pending"), QStringLiteral("19.99"), QStringLiteral("2024-05-01 10:22:00")},
                                             {QStringLiteral("1002"), QStringLiteral("shipped"), QStringLiteral("5.00"), QStringLiteral("2024-05-02 08:01:13")}},
                                            mapping, nullptr);
        view.setAutoFillBackground(true);
        // At least 820 wide, while the zero leaves the height to the size hint.
        view.resize(view.sizeHint().expandedTo(QSize(820, 0)));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Waits for the evaluated result, so that the picture does not catch the preview while it
        // still shows its progress text.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return view.preview() && view.preview()->debouncedResult().has_value(); }));
        QImage image(1280, 800, QImage::Format_ARGB32);
        // A backdrop darker than the window colour makes the edges of the view stand out in both
        // palettes.
        image.fill(QApplication::palette().color(QPalette::Window).darker(115));
        QPainter painter(&image);
        // Centred across the image: a view 820 wide starts at (1280 - 820) / 2 = 230.
        painter.drawPixmap((image.width() - view.width()) / 2, 60, view.grab());
        painter.end();
        EXPECT_TRUE(image.save(MorrowTest::screenshotPath(QStringLiteral("MorrowHelpers-import-source-editor") + suffix())));
    }
}

// The parameter is the dark flag. The lambda turns it into a readable test name, which must be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Palettes, ImportSourceEditorScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
