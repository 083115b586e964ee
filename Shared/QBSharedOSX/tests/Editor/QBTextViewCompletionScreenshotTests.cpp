// Renders the editor with the completion popup open under the caret, and
// its context menu, at 1280x800 in the light and dark themes. The popup and
// the menu are windows of their own, so they are painted onto the editor's
// image where they stand on screen.
#include "Editor/Completion/QBTextViewCompletionsWindow.h"
#include "Editor/QBTextView.h"
#include "QBSharedTestSupport.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryDBC.h>

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegate.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Answers each request with the same seven entries; the text and the caret decide nothing but the
// range to be replaced. The answer comes from a zero timer, so complete() returns first and the
// test has to run the event loop to receive it.
class ShopCompletions : public QBTextViewCompletionDelegate {
public:
    void beginGettingCompletionsForString(const QString& string, QBRange selection, qint32, bool, bool,
                                          CompletedBlock block) override
    {
        // Captured by value, since the arguments may be gone by the time the timer fires.
        QTimer::singleShot(0, [string, selection, block]() {
            // Walks back from the caret over letters, digits and underscores to the start of the
            // word. After "JOIN cust" it stops at the c, so the range given to block covers the 4
            // typed characters. start > 0 is tested first to keep at(start - 1) inside the string.
            qint64 start = selection.location;
            while (start > 0 && (string.at(start - 1).isLetterOrNumber() || string.at(start - 1) == u'_'))
                --start;
            struct Row {
                const char* text;
                qint32 type;
                const char* parent;
                const char* details;
            };
            const Row rows[] = {
                {"customers", QBCompletionTypeTables, "public", "12,408 rows"},
                {"customer_totals", QBCompletionTypeTables, "", "CTE"},
                {"customer_id", QBCompletionTypeColumns, "orders", "integer"},
                {"custom_fields", QBCompletionTypeTables, "crm", "311 rows"},
                {"CURRENT_DATE", QBCompletionTypeFunctions, "", ""},
                {"CURSOR", QBCompletionTypeKeywords, "", ""},
            };
            QList<QBAutocompleteEntryPtr> entries;
            // A join suggestion, coloured word by word.
            auto join = std::make_shared<QBAutocompleteEntryDBC>(nullptr);
            join->setText(QStringLiteral("customers c ON c.id = o.customer_id"));
            join->setCompletionType(QBCompletionTypeJoin);
            // The join goes in ahead of the six table rows.
            entries.append(join);
            for (const Row& row : rows) {
                auto entry = std::make_shared<QBAutocompleteEntry>();
                entry->setText(QString::fromUtf8(row.text));
                entry->setCompletionType(row.type);
                entry->setParent(QString::fromUtf8(row.parent));
                entry->setExtraDetails(QString::fromUtf8(row.details));
                entries.append(entry);
            }
            block(entries, QString(), QBRange{start, selection.location - start});
        });
    }
    // Leaves its block uncalled; entries come from beginGettingCompletionsForString alone.
    void getCompletionsForString(const QString&, QBRange, qint32, bool, bool, const CompletedBlock&) override {}
    void cancel() override {}
    std::shared_ptr<MorrowDBC> dbc() const override { return nullptr; }
};


// Grabbing the view does not include other top-level windows, so the window is grabbed separately.
// Its geometry is in screen coordinates and is mapped into the view: with the view at (100, 100),
// a popup at (150, 300) is painted at (50, 200). The painter ends on return, before the caller
// saves the image.
void paintWindowOver(QImage& image, const QWidget& view, QWidget& window)
{
    const QPoint at = view.mapFromGlobal(window.geometry().topLeft());
    QPainter painter(&image);
    painter.drawPixmap(at, window.grab());
}

} // namespace

class QBTextViewCompletionScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(QBTextViewCompletionScreenshot, RendersThePopupAndTheContextMenu)
{
    const bool dark = GetParam();
    const MorrowTest::ScreenshotTheme look(dark);
    QStyle* style = QApplication::style();
    const CoderThemePointer light = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Default.theme");
    const CoderThemePointer night = CoderTheme::themeFromPath(CoderTheme::resourceThemesPath() + "/Dark.theme");
    // Both themes are needed in either run, as the dark one is also the second argument below.
    ASSERT_TRUE(light && night);
    CoderTheme::setCurrentTheme(dark ? night : light, night);
    {
        // Declared before the view, which is given a pointer to it, so that it is destroyed after
        // the view.
        ShopCompletions source;
        QBTextView view;
        view.setStyle(style);
        view.setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
        view.setSyntaxHighlighter(std::make_shared<SQLHighlighter>(view.document()));
        view.setCompletionDelegate(&source);
        view.resize(1280, 800);
        view.move(0, 0);
        // Ends in an unfinished word, so the popup has a prefix to complete at the caret.
        const QString text = QStringLiteral("-- Customers with open orders\nSELECT c.name, o.total_amount\n"
                                            "  FROM orders o\n  JOIN cust");
        view.setString(text);
        view.show();
        QApplication::processEvents();
        view.setSelectedRange(QBNXRange{text.size(), 0});
        view.setFocus();
        view.complete();
        // Runs events in slices of up to 10 ms until the popup shows, for two seconds at most.
        // Without this the timer that delivers the entries would not fire.
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 2000;
        while (!view.isAutocompleteWindowVisible() && QDateTime::currentMSecsSinceEpoch() < until)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(view.isAutocompleteWindowVisible());
        // The popup is a window of its own, and a style set on the view does not carry over to it.
        view.completionsWindow()->setStyle(style);
        QApplication::processEvents();

        QImage image = view.grab().toImage();
        // Holds at a device pixel ratio of 1, where image pixels and widget coordinates agree;
        // paintWindowOver places windows on that basis.
        EXPECT_EQ(image.size(), QSize(1280, 800));
        paintWindowOver(image, view, *view.completionsWindow());
        ASSERT_TRUE(image.save(MorrowTest::screenshotPath(QStringLiteral("QBTextView-completion") + look.suffix())));

        view.invalidateAutocomplete();
        const QPoint point = view.cursorRect().center();
        // The caller owns the menu. Declared after the view, it is deleted before it.
        std::unique_ptr<QMenu> menu(view.menuForEvent(point));
        menu->setStyle(style);
        // popup() returns at once, where exec() would block the test in its own loop. cursorRect()
        // is relative to the viewport, so the viewport maps the point to the screen.
        menu->popup(view.viewport()->mapToGlobal(point));
        QApplication::processEvents();
        // A new grab, since the completion popup has been painted into the first image.
        QImage withMenu = view.grab().toImage();
        paintWindowOver(withMenu, view, *menu);
        ASSERT_TRUE(withMenu.save(MorrowTest::screenshotPath(QStringLiteral("QBTextView-contextmenu") + look.suffix())));
        menu->hide();

        // The Autocomplete item of the Debug menu: the request and its answer as JSON.
        RecordingDialogProvider provider;
        view.onDebugAutocomplete();
        // The completion answer again arrives through the event loop, so the sheet is waited for
        // in the same way.
        const qint64 waitUntil = QDateTime::currentMSecsSinceEpoch() + 2000;
        while (provider.sheets.isEmpty() && QDateTime::currentMSecsSinceEpoch() < waitUntil)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(provider.sheets.size(), 1);
        QDialog* sheet = provider.sheets.first();
        sheet->setStyle(style);
        // A style set on a widget does not reach its children, so each one gets it by hand.
        for (QWidget* child : sheet->findChildren<QWidget*>())
            child->setStyle(style);
        sheet->show();
        QApplication::processEvents();
        ASSERT_TRUE(sheet->grab().toImage().save(MorrowTest::screenshotPath(QStringLiteral("QBTextView-debugautocomplete") + look.suffix())));
        delete sheet;
        // The delegates are detached while they are still alive, and a null style returns the view
        // to the application's style before it is destroyed.
        view.setCompletionDelegate(nullptr);
        view.setPreferencesDelegate(nullptr);
        view.setStyle(nullptr);
    }
}

// Runs the test twice, false as "Light" and true as "Dark", so the test's name tells which theme
// failed.
INSTANTIATE_TEST_SUITE_P(Palettes, QBTextViewCompletionScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
