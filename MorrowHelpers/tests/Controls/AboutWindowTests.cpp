#include "Controls/About/QBNXAboutWindowController.h"
#include "Controls/About/QBNXAboutWindowView.h"
#include "Controls/About/QBRTFPlainText.h"

#include "ControlsTestSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT leaves just this helper, not the calling test. The QFile destructor closes
    // the file, so the bytes are written out when the helper returns.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QVariantMap fullInfo()
{
    return {{QStringLiteral("CFBundleName"), QStringLiteral("Morrow Bench")},
            {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4.2")},
            {QStringLiteral("CFBundleVersion"), QStringLiteral("1402")},
            {QStringLiteral("NSHumanReadableCopyright"), QStringLiteral("Copyright © 2026 Morrow Software. All rights reserved.")}};
}

} // namespace

TEST(QBNXAboutWindowController, ReadsNameVersionBuildAndRightsFromTheBundle)
{
    QBNXAboutWindowController about(QUrl(QStringLiteral("https://morrow.example/bench")), QBNXAboutBundle(fullInfo(), {}));
    EXPECT_EQ(about.appName(), QStringLiteral("Morrow Bench"));
    EXPECT_EQ(about.appVersion(), QStringLiteral("Version 1.4.2 (Build 1402)"));
    EXPECT_TRUE(about.appCopyright().startsWith(QStringLiteral("Copyright")));
    EXPECT_FALSE(about.appCredits());

    // CFBundleVersion is the number 12, not a string, and counts as missing like the absent short
    // version: both places stay empty, hence the double space.
    QVariantMap partial{{QStringLiteral("CFBundleName"), QStringLiteral("X")}, {QStringLiteral("CFBundleVersion"), 12}};
    QBNXAboutWindowController missing(std::nullopt, QBNXAboutBundle(partial, {}));
    EXPECT_EQ(missing.appVersion(), QStringLiteral("Version  (Build )"));
    EXPECT_EQ(missing.appCopyright(), QString());
}

TEST(QBNXAboutWindowController, MarkdownWinsOverRtfWhoseStylingIsDropped)
{
    QTemporaryDir folder;
    write(folder.filePath(QStringLiteral("Credits.rtf")),
          "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}\n"
          "\\f0\\b Thanks\\b0  to \\'e9quipe **all**\\par\n  testers\\u8212? done\\par\n}");
    QBNXAboutBundle bundle({}, {folder.path()});
    const std::optional<QString> fromRtf = QBNXAboutWindowController::loadBundleText(bundle, QStringLiteral("Credits"));
    ASSERT_TRUE(fromRtf);
    EXPECT_EQ(*fromRtf, QStringLiteral("Thanks to équipe **all**  \n  testers— done"));
    // Placed beside the RTF file, which stays in the folder, so the result shows which one has
    // precedence.
    write(folder.filePath(QStringLiteral("Credits.md")), "# Credits\n\nMade by *us*.");
    EXPECT_EQ(QBNXAboutWindowController::loadBundleText(bundle, QStringLiteral("Credits")),
              QStringLiteral("# Credits\n\nMade by *us*."));
    EXPECT_FALSE(QBNXAboutWindowController::loadBundleText(bundle, QStringLiteral("Acknowledgments")));
    // Text without an RTF header and RTF whose braces do not close both give no value.
    EXPECT_FALSE(QBRTFPlainText::plainText("plain words"));
    EXPECT_FALSE(QBRTFPlainText::plainText("{\\rtf1 unbalanced"));
}

TEST(QBNXAboutWindowView, CreditsJoinAcknowledgmentsFirstAndNoneMeansNoScrollArea)
{
    EXPECT_EQ(QBNXAboutWindowView::creditsText(QStringLiteral("A"), QStringLiteral("C")), QStringLiteral("A\n\nC"));
    EXPECT_EQ(QBNXAboutWindowView::creditsText(std::nullopt, QStringLiteral("C")), QStringLiteral("C"));
    EXPECT_FALSE(QBNXAboutWindowView::creditsText(std::nullopt, std::nullopt));
    QBNXAboutWindowView bare({QStringLiteral("App"), QStringLiteral("Version 1 (Build 1)"), QStringLiteral("©"),
                              std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(bare.creditsView(), nullptr);
    EXPECT_EQ(bare.websiteButton(), nullptr);
    EXPECT_TRUE(bare.versionLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(QBNXAboutWindowController, BuiltOnceCentredOnTheSenderAndClosedByEscape)
{
    QList<QUrl> opened;
    // The opener is static and refers to the local list, so the test puts an empty one in its
    // place at the end.
    QBNXAboutWindowView::setUrlOpener([&](const QUrl& url) { opened.append(url); });
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 1000, 700);
    mainWindow.show();
    QBNXAboutWindowController about(QUrl(QStringLiteral("https://morrow.example/bench")), QBNXAboutBundle(fullInfo(), {}));
    EXPECT_EQ(about.window(), nullptr);
    about.showWindow(&mainWindow);
    QWidget* window = about.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Morrow Bench"));
    EXPECT_EQ(window->size(), QSize(560, 320));
    // Halving sizes can round either centre, so a distance of up to 2 pixels passes.
    EXPECT_LE((window->geometry().center() - mainWindow.frameGeometry().center()).manhattanLength(), 2);
    auto* button = window->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Visit the Morrow Bench Website"));
    button->click();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://morrow.example/bench"))}));

    // The window was built with the old name; a later change in the controller neither rebuilds
    // nor retitles it.
    about.setAppName(QStringLiteral("Changed"));
    about.showWindow(nullptr);
    EXPECT_EQ(about.window(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Morrow Bench"));

    // Escape in another "About …" window closes that one too.
    QWidget other;
    other.setWindowTitle(QStringLiteral("About the connection"));
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !other.isVisible(); }));
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !window->isVisible(); }));
    QBNXAboutWindowView::setUrlOpener([](const QUrl&) {});
}
