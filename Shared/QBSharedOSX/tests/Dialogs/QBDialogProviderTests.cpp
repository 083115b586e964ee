#include "Dialogs/QBDialogProvider.h"
#include "Editor/QBGoToLineWindowController.h"
#include "Dialogs/QBWindowTitle.h"
#include "QBSharedTestSupport.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTreeView>

#include <QAbstractButton>
#include <QTest>

#include <QBCore/Platform/QBUserDefaults.h>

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

// A short alert ("database is locked") and the Go to Line sheet are wide
// enough for the whole title the window manager draws.
TEST(QBDialogProvider, ShortAlertsAndGoToLineKeepTheirTitleWhole)
{
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Morrow Bench"));
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    QBAlert alert;
    alert.messageText = QStringLiteral("database is locked");
    QBDialogProvider::shared().beginAlert(host.get(), alert, [](int) {});
    QMessageBox* box = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    EXPECT_EQ(QBWindowTitle::shownTitle(box), QStringLiteral("Morrow Bench"));
    EXPECT_GE(box->width(), QBWindowTitle::widthForTitle(box));
    box->reject();

    QBGoToLineWindowController goToLine(12, host.get());
    goToLine.show();
    EXPECT_EQ(QBWindowTitle::shownTitle(&goToLine), QStringLiteral("Go to Line \u2014 Morrow Bench"));
    EXPECT_GE(goToLine.width(), QBWindowTitle::widthForTitle(&goToLine));
    // The width is the title's, not a guess: a longer title needs more.
    const int width = QBWindowTitle::widthForTitle(&goToLine);
    goToLine.setWindowTitle(QStringLiteral("Go to Line of a much longer script name"));
    EXPECT_GT(QBWindowTitle::widthForTitle(&goToLine), width);
    QGuiApplication::setApplicationDisplayName(before);
}

// An alert with a choice gives its buttons standard roles (the first
// accepts, Cancel rejects, Don't Save is destructive), so Qt lays them out in
// the desktop's order; Escape is Cancel and the answer is still by position.
TEST(QBDialogProvider, AlertButtonsTakeStandardRolesForThePlatformsOrder)
{
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    QBAlert alert;
    alert.messageText = QStringLiteral("Do you want to save the changes?");
    alert.buttons = {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Don’t Save")};
    alert.cancelButton = 1;
    alert.destructiveButton = 2;
    int answer = 0;
    QBDialogProvider::shared().beginAlert(host.get(), alert, [&](int response) { answer = response; });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 3);
    const auto roleOf = [&](const QString& title) {
        for (QAbstractButton* button : buttons) {
            if (button->text() == title)
                return box->buttonRole(button);
        }
        return QMessageBox::InvalidRole;
    };
    // Every button has an access key, each its own letter.
    EXPECT_EQ(roleOf(QStringLiteral("&Save")), QMessageBox::AcceptRole);
    EXPECT_EQ(roleOf(QStringLiteral("&Cancel")), QMessageBox::RejectRole);
    EXPECT_EQ(roleOf(QStringLiteral("&Don’t Save")), QMessageBox::DestructiveRole);
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Save"));
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, QBAlertSecondButtonReturn);

    // Where the first button leaves work behind, Return takes the safe one.
    QBAlert quit;
    quit.messageText = QStringLiteral("Unsaved changes");
    quit.buttons = {QStringLiteral("Exit"), QStringLiteral("Review"), QStringLiteral("Cancel")};
    quit.cancelButton = 2;
    quit.destructiveButton = 0;
    quit.defaultButton = 1;
    answer = 0;
    QBDialogProvider::shared().beginAlert(host.get(), quit, [&](int response) { answer = response; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible() && box->text() == QStringLiteral("Unsaved changes");
    }));
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Review"));
    EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::AcceptRole);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, QBAlertSecondButtonReturn);
}

TEST(QBDialogProvider, AccessKeysAreTheFirstFreeLetters)
{
    const struct {
        QStringList buttons;
        QStringList shown;
    } rows[] = {
        {{QStringLiteral("Exit"), QStringLiteral("Review"), QStringLiteral("Cancel")},
         {QStringLiteral("&Exit"), QStringLiteral("&Review"), QStringLiteral("&Cancel")}},
        // A taken first letter gives the next word's, then any free letter.
        {{QStringLiteral("Close window"), QStringLiteral("Cancel")},
         {QStringLiteral("&Close window"), QStringLiteral("C&ancel")}},
        {{QStringLiteral("Save"), QStringLiteral("Save Mine Elsewhere…")},
         {QStringLiteral("&Save"), QStringLiteral("Save &Mine Elsewhere…")}},
        // A key the text marks itself is kept and taken.
        {{QStringLiteral("Re&view"), QStringLiteral("Vanish")}, {QStringLiteral("Re&view"), QStringLiteral("V&anish")}},
        {{QStringLiteral("OK")}, {QStringLiteral("&OK")}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(QBDialogProvider::withAccessKeys(row.buttons), row.shown) << row.buttons.join(u'|').toStdString();
}

// A word too long to wrap (a host key's fingerprint) is shown whole, not cut
// at the box's edge, so the user can compare it before trusting it.
TEST(QBDialogProvider, AnAlertsLongestWordIsShownWhole)
{
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    const QString fingerprint = QStringLiteral("SHA256:d2xVSgxM7fYjzbh7qqxWNWFl5lJhbU5GPJ0tQ1r9mZcAbCdEfGh`?");
    QBAlert alert;
    alert.messageText = QStringLiteral("Trust SSH fingerprint?");
    alert.informativeText =
        QStringLiteral("Would you like to trust 127.0.0.1 on port 2222? Its ED25519 key fingerprint is %1.").arg(fingerprint);
    QBDialogProvider::shared().beginAlert(host.get(), alert, [](int) {});
    QMessageBox* box = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        box = host->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(informative);
    EXPECT_GE(informative->width(), informative->fontMetrics().horizontalAdvance(fingerprint));
    EXPECT_LE(informative->geometry().right(), box->contentsRect().right());
    box->reject();
}

// A proposed name is one in the given folder, never in the working folder.
TEST(QBDialogProvider, ASavePanelProposesTheNameInTheGivenFolder)
{
    QTemporaryDir folder;
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    QBSavePanelOptions options;
    options.directory = folder.path();
    options.nameFieldValue = QStringLiteral("ours (mine).sql");
    QBDialogProvider::shared().beginSavePanel(host.get(), options, [](const QString&) {});
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        panel = host->findChild<QFileDialog*>();
        return panel && panel->isVisible();
    }));
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(panel->selectedFiles().value(0), QDir(folder.path()).filePath(QStringLiteral("ours (mine).sql")));
    panel->reject();
}

// A panel given no folder opens where the last one was accepted (as the
// desktop's own panels do), the home folder before any: never the folder the
// program was started from.
TEST(QBDialogProvider, APanelWithoutAFolderOpensWhereTheLastOneWasAccepted)
{
    QTemporaryDir folder;
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    const auto openPanel = [&](const std::function<void()>& begin) {
        begin();
        QFileDialog* panel = nullptr;
        EXPECT_TRUE(MorrowTest::waitUntil([&] {
            panel = host->findChild<QFileDialog*>();
            return panel && panel->isVisible();
        }));
        return panel;
    };
    QBUserDefaults::standardUserDefaults().setObject(QString(), QStringLiteral("MorrowFileDialogLastFolder"));
    QFileDialog* save = openPanel([&] {
        QBSavePanelOptions options;
        options.nameFieldValue = QStringLiteral("export.csv");
        QBDialogProvider::shared().beginSavePanel(host.get(), options, [](const QString&) {});
    });
    ASSERT_TRUE(save);
    EXPECT_EQ(QDir(save->directory()).canonicalPath(), QDir::home().canonicalPath());
    // The user types a whole path into another folder and saves.
    save->selectFile(QDir(folder.path()).filePath(QStringLiteral("export.csv")));
    static_cast<QDialog*>(save)->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !host->findChild<QFileDialog*>(); }));

    QFileDialog* open = openPanel([&] { QBDialogProvider::shared().beginOpenPanel(host.get(), QStringList(), nullptr); });
    ASSERT_TRUE(open);
    EXPECT_EQ(QDir(open->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    open->reject();
}

// A letter typed without Alt into an alert (a word meant for the editor)
// presses no button, on every question whose buttons lose work; Alt and the
// underlined letter still do, as do Return and Escape.
TEST(QBDialogProvider, ABareLetterPressesNoButtonOfAQuestion)
{
    const struct {
        const char* name;
        QStringList buttons;
        int cancel;
        int destructive;
        int defaultButton;
        Qt::Key accessKey;
    } questions[] = {
        {"close the tab", {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Don’t Save")}, 1, 2, -1, Qt::Key_D},
        {"close an untitled tab", {QStringLiteral("Cancel"), QStringLiteral("Don’t Save")}, 0, 1, -1, Qt::Key_D},
        {"close the window", {QStringLiteral("Close window"), QStringLiteral("Review"), QStringLiteral("Cancel")}, 2, 0, 1, Qt::Key_C},
        {"close the tabs", {QStringLiteral("Close 2 tabs"), QStringLiteral("Review"), QStringLiteral("Cancel")}, 2, 0, 1, Qt::Key_C},
        {"quit", {QStringLiteral("Exit"), QStringLiteral("Review"), QStringLiteral("Cancel")}, 2, 0, 1, Qt::Key_E},
        {"recovered text", {QStringLiteral("Restore Changes"), QStringLiteral("Discard Changes")}, 0, 1, -1, Qt::Key_D},
        {"outside change",
         {QStringLiteral("Save Mine Elsewhere…"), QStringLiteral("Overwrite Theirs"), QStringLiteral("Cancel")},
         2,
         1,
         -1,
         Qt::Key_O},
    };
    for (const auto& question : questions) {
        SCOPED_TRACE(question.name);
        QBAlert alert;
        alert.messageText = QString::fromLatin1(question.name);
        alert.buttons = question.buttons;
        alert.cancelButton = question.cancel;
        alert.destructiveButton = question.destructive;
        alert.defaultButton = question.defaultButton;
        int answer = 0;
        QBDialogProvider::shared().beginAlert(nullptr, alert, [&](int response) { answer = response; });
        QMessageBox* box = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* shown = qobject_cast<QMessageBox*>(widget);
                if (shown && shown->isVisible() && shown->text() == alert.messageText)
                    box = shown;
            }
            return box != nullptr;
        }));
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        QTest::keyClicks(box, QStringLiteral("delete discard exit close overwrite review save 0123456789"));
        QTest::keyClicks(box->focusWidget() ? box->focusWidget() : box, QStringLiteral("drcosex"));
        MorrowTest::pumpEvents(std::chrono::milliseconds(300));
        EXPECT_EQ(answer, 0);
        ASSERT_TRUE(box->isVisible());
        QTest::keyClick(box, question.accessKey, Qt::AltModifier);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return answer != 0; }));
        EXPECT_EQ(answer, QBAlertFirstButtonReturn + question.destructive);
    }
}

// A name typed without an extension takes the chosen filter's: "ro-copy"
// under "Scripts (*.sql)" saves "ro-copy.sql"; under "All files" it stays.
TEST(QBDialogProvider, ASavePanelAddsTheChosenFiltersExtension)
{
    QTemporaryDir folder;
    std::unique_ptr<QWidget> host(makeHostWindow());
    host->show();
    for (const bool allFiles : {false, true}) {
        SCOPED_TRACE(allFiles ? "all files" : "scripts");
        QBSavePanelOptions options;
        options.directory = folder.path();
        options.nameFieldValue = QStringLiteral("ro-copy");
        options.allowedExtensions = {QStringLiteral("sql")};
        options.allowsOtherFileTypes = true;
        QString answer;
        bool answered = false;
        QBDialogProvider::shared().beginSavePanel(host.get(), options, [&](const QString& path) {
            answer = path;
            answered = true;
        });
        QFileDialog* panel = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil([&] {
            panel = host->findChild<QFileDialog*>();
            return panel && panel->isVisible();
        }));
        if (allFiles) {
            auto* types = panel->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(types);
            // As the user picks it from the list.
            const int index = types->findText(QStringLiteral("All files (*)"));
            types->setCurrentIndex(index);
            Q_EMIT types->activated(index);
            Q_EMIT types->textActivated(types->itemText(index));
            ASSERT_EQ(panel->selectedNameFilter(), QStringLiteral("All files (*)"));
            EXPECT_EQ(panel->defaultSuffix(), QString());
        }
        panel->selectFile(QDir(folder.path()).filePath(QStringLiteral("ro-copy")));
        static_cast<QDialog*>(panel)->accept();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return answered; }));
        EXPECT_EQ(QFileInfo(answer).fileName().toStdString(), allFiles ? "ro-copy" : "ro-copy.sql");
        MorrowTest::waitUntil([&] { return !host->findChild<QFileDialog*>(); });
    }
}
