#include "Dialogs/QBDialogProvider.h"
#include "QBSharedTestSupport.h"

#include "MorrowTestSupport.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The panel's file list, once the panel is up.
QTreeView* fileListOfOpenPanel(QWidget* host)
{
    QFileDialog* panel = nullptr;
    if (!MorrowTest::waitUntil([&] {
            panel = host->findChild<QFileDialog*>();
            return panel && panel->isVisible();
        }))
        return nullptr;
    return panel->findChild<QTreeView*>(QStringLiteral("treeView"));
}

} // namespace

// A panel with an accessory view grows by the view, so its file list keeps
// the room a plain panel gives it.
TEST(QBDialogProvider, AnAccessoryViewLeavesThePanelsFileListItsRoom)
{
    QTemporaryDir folder;
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    QBOpenPanelOptions plain;
    plain.directory = folder.path();
    QBDialogProvider::shared().beginOpenPanel(host.get(), plain, [](const QStringList&) {});
    QTreeView* list = fileListOfOpenPanel(host.get());
    ASSERT_TRUE(list);
    const int plainHeight = list->height();
    auto* panel = static_cast<QFileDialog*>(list->window());
    panel->reject();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !host->findChild<QFileDialog*>(); }));

    QBOpenPanelOptions withView = plain;
    withView.accessoryView = new QWidget;
    withView.accessoryView->setMinimumSize(300, 120);
    QBDialogProvider::shared().beginOpenPanel(host.get(), withView, [](const QStringList&) {});
    list = fileListOfOpenPanel(host.get());
    ASSERT_TRUE(list);
    EXPECT_GE(list->height(), plainHeight);
    EXPECT_TRUE(withView.accessoryView->isVisible());
    static_cast<QFileDialog*>(list->window())->reject();
}
