#include "Documents/Document.h"
#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Documents/QBDocumentController.h"
#include "QBSharedTestSupport.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

TEST(Document, ANumberSenderSelectsThatTabAndAnythingElseIsIgnored)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    for (int i = 0; i < 6; ++i)
        document->addSQLDocumentToWindow(new TestTabDocument(QStringLiteral("Query %1").arg(i + 1)));
    document->globalSwitchToSpecificTabEvent(QVariant(4));
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 4);
    document->globalSwitchToSpecificTabEvent(QVariant(QStringLiteral("1")));
    document->globalSwitchToSpecificTabEvent(QVariant(8));
    document->globalSwitchToSpecificTabEvent(QVariant());
    EXPECT_EQ(document->mainTabController()->selectedIndex(), 4);
    EXPECT_EQ(document->window()->windowTitle(), QApplication::applicationDisplayName() + QStringLiteral(" — Query 5"));
}

TEST(Document, ClosingWithUnsavedTabsAsksAndReviewKeepsTheWindow)
{
    RecordingDialogProvider dialogs;
    QBDocumentController controller;
    QPointer<Document> document = controller.newDocument();
    document->addSQLDocumentToWindow(new TestTabDocument(QStringLiteral("Query 1 *")));
    document->addSQLDocumentToWindow(new TestTabDocument(QStringLiteral("Query 2")));

    dialogs.response = QBAlertSecondButtonReturn; // Review
    document->onCloseWindow(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].informativeText,
              QStringLiteral("You have 1 unsaved tab. Would you like to review it or continue closing the window? Any "
                             "unsaved changes will be lost."));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Close window"), QStringLiteral("Review")}));
    EXPECT_FALSE(document->hasClosed());

    dialogs.response = QBAlertFirstButtonReturn;
    document->onCloseWindow(QVariant());
    EXPECT_TRUE(document->hasClosed());
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST(Document, AutosaveReachesEveryTab)
{
    QBDocumentController controller;
    Document* document = controller.newDocument();
    auto* first = new TestTabDocument(QStringLiteral("a"));
    auto* second = new TestTabDocument(QStringLiteral("b"));
    document->addSQLDocumentToWindow(first);
    document->addSQLDocumentToWindow(second);
    document->doAutosaveTabs();
    EXPECT_EQ(first->autosaves, 1);
    EXPECT_EQ(second->autosaves, 1);
}
