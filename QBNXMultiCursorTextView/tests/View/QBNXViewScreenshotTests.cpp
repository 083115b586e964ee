// Renders the view at 1280x800 with carets, selections and a column of
// carets in a real query, in light and dark palettes, for a person to look at.
#include "QBNXViewFixture.h"

#include "Model/QBNXOccurrences.h"
#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

const char* const query = R"(-- Monthly revenue per customer and region, with the last order's status
WITH recent_orders AS (
    SELECT o.id,
           o.customer_id,
           o.total_amount,
           o.status,
           o.created_at
      FROM orders o
     WHERE o.created_at >= DATE '2024-01-01'
       AND o.status <> 'cancelled'
),
customer_totals AS (
    SELECT c.id              AS customer_id,
           c.name            AS customer_name,
           c.region,
           SUM(r.total_amount)  AS revenue,
           COUNT(*)             AS order_count,
           MAX(r.created_at)    AS last_order_at
      FROM customers c
      JOIN recent_orders r ON r.customer_id = c.id
     GROUP BY c.id, c.name, c.region
)
SELECT t.region,
       t.customer_name,
       t.revenue,
       t.order_count,
       ROUND(t.revenue / NULLIF(t.order_count, 0), 2) AS average_order,
       (SELECT r.status
          FROM recent_orders r
         WHERE r.customer_id = t.customer_id
         ORDER BY r.created_at DESC
         LIMIT 1) AS last_status
  FROM customer_totals t
 WHERE t.revenue > 1000
 ORDER BY t.region, t.revenue DESC;
)";

} // namespace

// The parameter chooses the palette: false is light, true is dark.
class QBNXViewScreenshot : public QBNXViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QBNXViewScreenshot, RendersCaretsSelectionsAndAColumn)
{
    const MorrowTest::ScreenshotTheme theme(GetParam());
    view->resize(1280, 800);
    view->setPlainText(QString::fromUtf8(query));
    // Lets the resize and the new text settle before positions are turned into pixels for the
    // mouse.
    QApplication::processEvents();

    // A column of carets by Alt-drag down the select list of the first query.
    const QPoint from = view->insertionPointRectAt(at(3, 14)).center().toPoint();
    const QPoint to = view->insertionPointRectAt(at(7, 14)).center().toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::AltModifier, from);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::AltModifier, to);
    ASSERT_EQ(view->insertionRanges().size(), 5);

    // Every "customer_totals" selected, a caret added after each "t.revenue".
    const QString text = view->toPlainText();
    QList<QBNXRange> ranges = view->insertionRanges();
    ranges += QBNXOccurrences::find(text, QStringLiteral("customer_totals"));
    for (const QBNXRange& match : QBNXOccurrences::find(text, QStringLiteral("t.revenue")))
        ranges.append(QBNXRange{match.end(), 0});
    // Selects "Monthly" in the opening comment. The list is not in text order: the last
    // "customer_totals" stands before the first "t.revenue" in it but lies further down the query.
    ranges.prepend(QBNXRange{3, 7});
    view->setMultipleCursorSelectionRange(ranges, QBNXSelectionAffinity::Downstream);
    view->updateInsertionPointTimer();
    // Set by hand, after the timer update, so that the picture does not depend on the phase of the
    // blinking.
    view->setInsertionPointOn(true);
    // The word above and the two places where "customer_totals" occurs make three selections; the
    // other ranges are carets.
    ASSERT_GE(view->selectedRanges().size(), 3);

    const QImage image = view->grab().toImage();
    // The image is measured in device pixels, so this holds at a scale factor of 1.
    EXPECT_EQ(image.size(), QSize(1280, 800));
    const QString file = MorrowTest::screenshotPath(QStringLiteral("QBNXMultiCursorTextView") + theme.suffix());
    ASSERT_TRUE(image.save(file)) << file.toStdString();
}

// The lambda gives the two runs readable names in place of an index.
INSTANTIATE_TEST_SUITE_P(Palettes, QBNXViewScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
