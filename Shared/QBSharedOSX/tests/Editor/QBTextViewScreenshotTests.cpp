// Renders the editor at 1280x800 with a highlighted query, the band of the
// statement under the caret, an error mark and the gutter, in the light and
// dark themes, for a person to look at.
#include "Editor/QBTextView.h"

#include <MorrowCore/Highlighting/QBHighlightWordCacheHelper.h>
#include <MorrowCore/Highlighting/SQLHighligherDelegate.h>
#include <MorrowCore/SQL/SQLHighlighter.h>

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The misspelt t.revenu is the word the test marks as an error. It is located by searching for
// "t.revenu " with the space, which the correct t.revenue cannot match because an e stands there.
// Keep that spelling, the space after it and the text "SELECT t.customer_name" when editing the
// query, or the searches below come back with -1.
const char* const query = R"(-- Monthly revenue per customer and region
WITH recent_orders AS (
    SELECT o.id,
           o.customer_id,
           o.total_amount,
           o.status
      FROM orders o
     WHERE o.created_at >= DATE '2024-01-01'
       AND o.status <> 'cancelled'
),
customer_totals AS (
    SELECT c.id              AS customer_id,
           c.name            AS customer_name,
           SUM(r.total_amount)  AS revenue,
           COUNT(*)             AS order_count
      FROM customers c
      JOIN recent_orders r ON r.customer_id = c.id
     GROUP BY c.id, c.name
)
SELECT t.customer_name,
       t.revenue,
       ROUND(t.revenue / NULLIF(t.order_count, 0), 2) AS average_order
  FROM customer_totals t
 WHERE t.revenu > 1000
 ORDER BY t.revenue DESC;

/* Orders that never shipped */
SELECT id, status FROM orders WHERE shipped_at IS NULL LIMIT 50;
)";

// Keywords, functions, tables and columns of a small shop.
class ShopCaches : public SQLHighligherDelegate {
public:
    // The cache is built for one theme, so the test has to pass the one that matches the palette
    // it renders.
    explicit ShopCaches(const CoderThemePointer& theme) : m_cache(std::make_shared<QBHighlightWordCache>(theme))
    {
        m_cache->updateKeywordCache(
            {"SELECT", "FROM", "WHERE", "AND", "AS", "WITH", "JOIN", "ON", "GROUP", "BY", "ORDER", "DESC", "DATE",
             "IS", "NULL", "LIMIT", "*"},
            {"SUM", "COUNT", "ROUND", "NULLIF"}, {}, {}, {"orders", "customers"},
            {"id", "customer_id", "total_amount", "status", "created_at", "name", "shipped_at"});
    }
    // The same cache is returned whatever databases are asked for, so the colouring needs no
    // connection or schema.
    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList&) override
    {
        return {m_cache};
    }
    std::optional<QStringList> tableNames() override { return std::nullopt; }
    std::optional<QStringList> columnNames() override { return std::nullopt; }

private:
    QBHighlightWordCachePointer m_cache;
};


} // namespace

class QBTextViewScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(QBTextViewScreenshot, RendersHighlightedSQLWithGutterAndErrorMark)
{
    const bool dark = GetParam();
    // Declared before the block below, so it outlives the view that is drawn and destroyed inside
    // it.
    const MorrowTest::ScreenshotTheme look(dark);
    QStyle* style = QApplication::style();
    const CoderThemePointer light = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Default.theme");
    const CoderThemePointer night = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Dark.theme");
    ASSERT_TRUE(light && night);
    CoderTheme::setCurrentTheme(light, night);
    const CoderThemePointer theme = dark ? night : light;

    {
        QBTextView view;
        view.setStyle(style);
        ShopCaches caches(theme);
        auto highlighter = std::make_shared<SQLHighlighter>(view.document());
        highlighter->setSqlDelegate(&caches);
        view.setSyntaxHighlighter(highlighter);
        view.resize(1280, 800);
        view.setPlainText(QString::fromUtf8(query));
        view.show();
        // Showing the view and handling its events lays it out first, because the next calls
        // highlight only the range that is visible.
        QApplication::processEvents();
        view.actualHighlight();
        view.doHighlightCurrentVisibileRange(true);

        const QString text = view.toPlainText();
        const qint64 statement = text.indexOf(QStringLiteral("SELECT t.customer_name"));
        // The length runs from the S of SELECT through the semicolon; the + 1 takes in the
        // semicolon itself.
        view.setSelectedQueryRange(QBRange{statement, text.indexOf(u';', statement) + 1 - statement});
        const qint64 typo = text.indexOf(QStringLiteral("t.revenu ")) + 2;
        // The search hit begins at the alias, so + 2 steps over "t." and the six characters marked
        // are exactly "revenu".
        view.setErrorRanges(QList<QBRange>{{typo, 6}});
        // An empty selection places a caret; 7 is the length of "SELECT ", so it stands just
        // before t.customer_name, inside the band.
        view.setSelectedRange(QBNXRange{statement + 7, 0});
        view.setFocus();
        QApplication::processEvents();

        const QImage image = view.grab().toImage();
        // A grab is measured in device pixels, so this equals the widget's size only at a device
        // pixel ratio of 1.
        EXPECT_EQ(image.size(), QSize(1280, 800));
        const QString file = MorrowTest::screenshotPath(QStringLiteral("QBTextView") + look.suffix());
        ASSERT_TRUE(image.save(file)) << file.toStdString();
        // The delegate is a plain pointer to caches, which is declared after view and so destroyed
        // before it. Clearing it here keeps the highlighter from holding a pointer to a dead
        // object.
        highlighter->setSqlDelegate(nullptr);
        view.setStyle(nullptr);
    }
}

// False renders the light palette and true the dark one; the suffix in the file name keeps the two
// images apart.
INSTANTIATE_TEST_SUITE_P(Palettes, QBTextViewScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
