#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Tabs/TabRecoveryFiles.h"
#include "Documents/NoSQLDocument.h"
#include "Documents/TableDesignerDocument.h"
#include "Tabs/QBDBCTabColorHelper.h"
#include "Documents/QBScriptTabViewController.h"
#include "Documents/SQLDocument.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabViewController.h"
#include "Editor/QBTextFindBar.h"
#include "Editor/QBTextView.h"
#include "Query/QBQueryTabViewController.h"
#include "MorrowChildProcess.h"
#include "MorrowTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBCore/Platform/QBError.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

// A recovery folder of the test's own, with the windows restored.
class SQLDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TabRecoveryFiles::setRecoverPathBaseDirectory(m_folder.filePath(QStringLiteral("Recovery")));
        TabRecoveryFiles::setStateDirectory(m_folder.filePath(QStringLiteral("state")));
        MorrowAppStateHelper::sharedInstance().setHasRestoredState(true);
    }
    void TearDown() override
    {
        TabRecoveryFiles::setRecoverPathBaseDirectory(QString());
        TabRecoveryFiles::setStateDirectory(QString());
    }

    QTemporaryDir m_folder;
    MainTabViewController m_tabs;
};

} // namespace

TEST(TabModel, StartsUntitledWithACloseButtonAndAnnouncesChanges)
{
    TabModel model;
    EXPECT_EQ(model.title(), QStringLiteral("Untitled"));
    EXPECT_TRUE(model.hasCloseButton());
    EXPECT_TRUE(model.icon().isNull());
    EXPECT_FALSE(model.isProcessing());
    QSignalSpy changed(&model, &TabModel::changed);
    model.setProperty("title", QStringLiteral("Orders"));
    model.setIsProcessing(true);
    EXPECT_EQ(model.title(), QStringLiteral("Orders"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(TabViewController, KeepsItsIdentifierAndACopyOfTheConnection)
{
    TabViewController controller;
    const QString id = controller.tabIdentifier();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(controller.tabIdentifier(), id);
    TabViewController restored;
    restored.setTabIdentifier(QStringLiteral("saved-id"));
    EXPECT_EQ(restored.tabIdentifier(), QStringLiteral("saved-id"));

    auto dbc = std::make_shared<TestConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("one"));
    controller.setDbc(dbc);
    dbc->setConnectionId(QStringLiteral("two"));
    ASSERT_TRUE(controller.dbc());
    EXPECT_NE(controller.dbc().get(), dbc.get());
    EXPECT_EQ(controller.dbc()->connectionId(), QStringLiteral("one"));
}

TEST_F(SQLDocumentTest, UntitledTitlesCountUpForTheProcess)
{
    const QString first = SQLDocument::titleForUntitledDocument();
    const QString second = SQLDocument::titleForUntitledDocument();
    const int n = first.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('.'), 0, 0).toInt();
    EXPECT_EQ(first, QStringLiteral("Untitled %1.sql").arg(n));
    EXPECT_EQ(second, QStringLiteral("Untitled %1.sql").arg(n + 1));
}

TEST_F(SQLDocumentTest, NoSaveBeforeTheWindowsAreRestoredAndNoUnknownType)
{
    auto* document = new SQLDocument();
    m_tabs.addTabForDocument(document);
    MorrowAppStateHelper::sharedInstance().setHasRestoredState(false);
    QBError error;
    EXPECT_FALSE(document->writeSafelyToURL(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("a.sql"))),
                                            QStringLiteral("SQLDocument"), SQLDocument::SaveOperation::Save, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Cannot save until state has been restored."));
    EXPECT_EQ(error.code(), 0);
    MorrowAppStateHelper::sharedInstance().setHasRestoredState(true);
    EXPECT_FALSE(document->writeSafelyToURL(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("a.sql"))),
                                            QStringLiteral("Text"), SQLDocument::SaveOperation::Save, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Invalid typeName"));
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("a.sql"))));
}

TEST_F(SQLDocumentTest, AnUntitledAutosaveWritesItsTempCopyWhichClosingDeletes)
{
    auto* document = new SQLDocument();
    document->setDisplayName(QStringLiteral("Untitled 7.sql"));
    m_tabs.addTabForDocument(document);
    auto* tab = qobject_cast<QBScriptTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab);
    tab->textView()->setPlainText(QStringLiteral("select 1;"));
    EXPECT_TRUE(document->isDocumentEdited());

    QBError error;
    ASSERT_TRUE(document->autosave(&error)) << error.localizedDescription().toStdString();
    const QString copy = document->autosaveURL().toLocalFile();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(m_folder.filePath(QStringLiteral("Recovery"))).absolutePath());
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("Temp-")));
    EXPECT_EQ(QFileInfo(copy).fileName().size(), int(QStringLiteral("Temp-.sql").size() + 36));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("select 1;"));
    EXPECT_TRUE(document->fileURL().isEmpty()); // still untitled

    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
    m_tabs.closeTab();
    EXPECT_EQ(m_tabs.numberOfTabs(), 0);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(SQLDocumentTest, SavingAnEditedUntitledTabOnCloseAsksWhereAndClosesOnlyOnceWritten)
{
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn; // Save
    auto* document = new SQLDocument();
    document->setDisplayName(QStringLiteral("Untitled 3.sql"));
    m_tabs.addTabForDocument(document);
    auto* tab = qobject_cast<QBScriptTabViewController*>(document->tabViewController());
    tab->textView()->setPlainText(QStringLiteral("select 42;"));
    ASSERT_TRUE(document->autosave());
    const QString copy = document->autosaveURL().toLocalFile();

    // Cancelling the panel keeps the tab and its text.
    m_tabs.closeTab();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].buttons.first(), QStringLiteral("Save"));
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].nameFieldValue, QStringLiteral("Untitled 3.sql"));
    EXPECT_EQ(m_tabs.numberOfTabs(), 1);

    // A folder cannot take it: the tab stays, the error is shown.
    dialogs.saveAnswer = m_folder.path();
    m_tabs.closeTab();
    EXPECT_EQ(m_tabs.numberOfTabs(), 1);
    EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("The document could not be saved."));
    EXPECT_TRUE(document->isDocumentEdited());

    dialogs.saveAnswer = m_folder.filePath(QStringLiteral("answer.sql"));
    m_tabs.closeTab();
    EXPECT_EQ(m_tabs.numberOfTabs(), 0);
    QFile file(dialogs.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("select 42;"));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(SQLDocumentTest, SaveAsTitlesTheTabWithTheFileAndLaterSavesWriteThere)
{
    RecordingDialogProvider dialogs;
    auto* document = new SQLDocument();
    document->setDisplayName(QStringLiteral("Untitled 4.sql"));
    m_tabs.addTabForDocument(document);
    auto* tab = qobject_cast<QBScriptTabViewController*>(document->tabViewController());
    tab->textView()->setPlainText(QStringLiteral("select 1;"));
    dialogs.saveAnswer = m_folder.filePath(QStringLiteral("report.sql"));
    document->customSaveDocumentAs();
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(dialogs.saveAnswer));
    EXPECT_EQ(document->tabTitle(), QStringLiteral("report.sql"));
    EXPECT_FALSE(document->isDocumentEdited());

    tab->textView()->setPlainText(QStringLiteral("select 2;"));
    EXPECT_TRUE(document->isDocumentEdited());
    document->customSaveDocument(); // has a file now: no panel
    EXPECT_EQ(dialogs.savePanels.size(), 1);
    QFile file(dialogs.saveAnswer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("select 2;"));
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(SQLDocumentTest, AnUntitledTabWithoutTextClosesWithoutAQuestion)
{
    RecordingDialogProvider dialogs;
    auto* document = new SQLDocument();
    m_tabs.addTabForDocument(document);
    auto* tab = qobject_cast<QBScriptTabViewController*>(document->tabViewController());
    tab->textView()->setPlainText(QStringLiteral("x"));
    tab->textView()->clear();
    EXPECT_FALSE(document->isDocumentEdited());
    m_tabs.closeTab();
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_EQ(m_tabs.numberOfTabs(), 0);
}

TEST_F(SQLDocumentTest, AFolderIsRefusedAndAFileLoadsOffTheMainThread)
{
    QBError error;
    EXPECT_EQ(SQLDocument::makeForURL(QUrl::fromLocalFile(m_folder.path()), &error), nullptr);
    EXPECT_EQ(error.code(), 262);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("File packages are not supported."));

    const QString path = m_folder.filePath(QStringLiteral("report.sql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("select 'caf\xe9';"); // Windows-1252, not UTF-8
    file.close();
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(document);
    QSignalSpy loaded(document, &SQLDocument::queryLoaded);
    m_tabs.addTabForDocument(document);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(document->tabViewController()->currentQuery(), QStringLiteral("select 'café';"));
    EXPECT_EQ(document->tabTitle(), QStringLiteral("report.sql"));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->proposedSaveName(), QStringLiteral("report.sql"));
}

TEST_F(SQLDocumentTest, AScriptAnotherProgramChangedIsNotWrittenOverUnlessTheUserSaysSo)
{
    const auto write = [](const QString& path, const QByteArray& data) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    };
    const auto read = &MorrowTest::fileContents;
    const QString path = m_folder.filePath(QStringLiteral("ours.sql"));
    write(path, "select 1;");
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(document);
    QSignalSpy loaded(document, &SQLDocument::queryLoaded);
    m_tabs.addTabForDocument(document);
    ASSERT_TRUE(loaded.wait(20000));
    auto* tab = qobject_cast<QBScriptTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab);
    RecordingDialogProvider dialogs;

    // Unchanged elsewhere: written in place without a question.
    tab->textView()->setPlainText(QStringLiteral("select 2;"));
    document->customSaveDocument();
    EXPECT_EQ(read(path), QByteArray("select 2;"));
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    // Another program writes the file: neither the autosave (which keeps
    // its copy elsewhere and asks nothing) nor a cancelled save writes over it.
    write(path, "select 'theirs';");
    tab->textView()->setPlainText(QStringLiteral("select 3;"));
    EXPECT_TRUE(document->fileChangedElsewhere());
    dialogs.response = QBAlertFirstButtonReturn + 2; // Cancel
    EXPECT_TRUE(document->autosave(&error));
    EXPECT_EQ(read(path), QByteArray("select 'theirs';"));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    document->customSaveDocument();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("“ours.sql” was changed by another program."));
    EXPECT_EQ(dialogs.alerts[0].buttons,
              (QStringList{QStringLiteral("Save Mine Elsewhere…"), QStringLiteral("Overwrite Theirs"), QStringLiteral("Cancel")}));
    EXPECT_EQ(dialogs.alerts[0].cancelButton, 2);
    EXPECT_EQ(read(path), QByteArray("select 'theirs';"));
    EXPECT_TRUE(document->isDocumentEdited());

    // Overwrite Theirs writes the script; the next save asks nothing.
    dialogs.response = QBAlertSecondButtonReturn;
    document->customSaveDocument();
    EXPECT_EQ(read(path), QByteArray("select 3;"));
    EXPECT_FALSE(document->isDocumentEdited());
    tab->textView()->setPlainText(QStringLiteral("select 4;"));
    document->customSaveDocument();
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(read(path), QByteArray("select 4;"));

    // Save Mine Elsewhere leaves their file as they left it.
    write(path, "select 'theirs again';");
    tab->textView()->setPlainText(QStringLiteral("select 5;"));
    dialogs.response = QBAlertFirstButtonReturn;
    dialogs.saveAnswer = m_folder.filePath(QStringLiteral("ours (mine).sql"));
    document->customSaveDocument();
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].nameFieldValue, QStringLiteral("ours (mine).sql"));
    EXPECT_EQ(dialogs.savePanels[0].directory, QFileInfo(path).absolutePath());
    EXPECT_EQ(read(path), QByteArray("select 'theirs again';"));
    EXPECT_EQ(read(dialogs.saveAnswer), QByteArray("select 5;"));
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(dialogs.saveAnswer));
}

namespace {

// Writes a script file and opens it in a tab of the tabs, waiting for its text.
SQLDocument* openRecoveryTestScript(MainTabViewController& tabs, const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        return nullptr;
    file.close();
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
    if (!document)
        return nullptr;
    QSignalSpy loaded(document, &SQLDocument::queryLoaded);
    tabs.addTabForDocument(document);
    return loaded.wait(10000) ? document : nullptr;
}

QPlainTextEdit* recoveryTestEditor(SQLDocument* document)
{
    auto* tab = qobject_cast<QBScriptTabViewController*>(document->tabViewController());
    return tab ? tab->textView() : nullptr;
}

} // namespace

// A state folder of the user's own that others could read is made private.
TEST(TabRecoveryFilesTest, TheUsersOwnStateFolderIsMadePrivate)
{
    QTemporaryDir folder;
    const QString state = folder.filePath(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state));
    ASSERT_TRUE(QFile::setPermissions(state, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::ExeOther));
    TabRecoveryFiles::setStateDirectory(state);
    EXPECT_EQ(TabRecoveryFiles::stateDirectory(), state);
    TabRecoveryFiles::setStateDirectory(QString());
    EXPECT_EQ(QFileInfo(state).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Autosave keeps the unsaved text in a private copy of the program's own and
// never writes the user's file; Save and a close the user answered delete it.
TEST_F(SQLDocumentTest, AutosaveKeepsARecoveryCopyAndNeverWritesTheFile)
{
    const QString path = m_folder.filePath(QStringLiteral("script.sql"));
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 1;");
    ASSERT_TRUE(document);
    const QString copy = document->recoveryCopyPath();
    EXPECT_TRUE(copy.startsWith(m_folder.filePath(QStringLiteral("state/")))) << copy.toStdString();
    EXPECT_EQ(copy, SQLDocument::recoveryCopyPathFor(path));
    EXPECT_NE(copy, SQLDocument::recoveryCopyPathFor(m_folder.filePath(QStringLiteral("other.sql"))));
    // The same file through a link or another spelling of its folder.
    const QString linked = m_folder.filePath(QStringLiteral("linked.sql"));
    ASSERT_TRUE(QFile::link(path, linked));
    EXPECT_EQ(SQLDocument::recoveryCopyPathFor(linked), copy);
    EXPECT_EQ(SQLDocument::recoveryCopyPathFor(m_folder.filePath(QStringLiteral("state/../script.sql"))), copy);

    QBError error;
    recoveryTestEditor(document)->setPlainText(QStringLiteral("select 2;"));
    ASSERT_TRUE(document->autosave(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;"));
    EXPECT_EQ(MorrowTest::fileContents(copy), QByteArray("select 2;"));
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    EXPECT_TRUE(document->isDocumentEdited());

    // Typed back to the saved text: nothing is left to recover.
    recoveryTestEditor(document)->setPlainText(QStringLiteral("select 1;"));
    ASSERT_TRUE(document->autosave(&error));
    EXPECT_FALSE(QFileInfo::exists(copy));

    // Save writes the file and deletes the copy.
    recoveryTestEditor(document)->setPlainText(QStringLiteral("select 3;"));
    ASSERT_TRUE(document->autosave(&error));
    ASSERT_TRUE(QFileInfo::exists(copy));
    document->customSaveDocument();
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 3;"));
    EXPECT_FALSE(QFileInfo::exists(copy));

    // Closing asks the usual question; Don't Save leaves the file as saved
    // and deletes the copy.
    recoveryTestEditor(document)->setPlainText(QStringLiteral("select 4;"));
    ASSERT_TRUE(document->autosave(&error));
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
    m_tabs.closeTab();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].informativeText, QStringLiteral("Your changes will be lost if you don’t save them."));
    EXPECT_EQ(m_tabs.numberOfTabs(), 0);
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 3;"));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// A recovery copy found when the file opens again is offered beside the
// saved file: Restore Changes puts its text in the editor (the file still as
// saved), Discard Changes deletes it, and a copy equal to the file goes quietly.
TEST_F(SQLDocumentTest, ReopeningAFileWithARecoveryCopyOffersItsText)
{
    const QString path = m_folder.filePath(QStringLiteral("kept.sql"));
    const QString copy = SQLDocument::recoveryCopyPathFor(path);
    const struct {
        const char* name;
        QByteArray recovered;
        int response;
        bool offered;
        QString text;
        bool copyKept;
    } cases[] = {
        {"restore", "select 'unsaved';", QBAlertFirstButtonReturn, true, QStringLiteral("select 'unsaved';"), true},
        {"discard", "select 'unsaved';", QBAlertSecondButtonReturn, true, QStringLiteral("select 1;"), false},
        {"same as the file", "select 1;", QBAlertFirstButtonReturn, false, QStringLiteral("select 1;"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(copy, c.recovered));
        RecordingDialogProvider dialogs;
        dialogs.response = c.response;
        SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 1;");
        ASSERT_TRUE(document);
        ASSERT_EQ(dialogs.alerts.size(), c.offered ? 1 : 0);
        if (c.offered) {
            EXPECT_EQ(dialogs.alerts[0].messageText,
                      QStringLiteral("“kept.sql” has changes that were not saved when Morrow Bench last ended."));
            EXPECT_EQ(dialogs.alerts[0].buttons,
                      (QStringList{QStringLiteral("Restore Changes"), QStringLiteral("Discard Changes")}));
        }
        EXPECT_EQ(document->tabViewController()->currentQuery(), c.text);
        EXPECT_EQ(document->isDocumentEdited(), c.text != QStringLiteral("select 1;"));
        EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;"));
        EXPECT_EQ(QFileInfo::exists(copy), c.copyKept);
        dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
        m_tabs.closeAllTabs();
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

// In a query tab, as the program shows a script: the text restored from a
// recovery copy is unsaved work (the tab's mark, the close question), and
// the file's text as loaded is the bottom of the undo history, so undoing
// the restore goes back to the file and never to an empty tab.
TEST_F(SQLDocumentTest, RestoredTextIsUnsavedAndUndoStopsAtTheLoadedFile)
{
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    const auto resetFactory = qScopeGuard([] { SQLDocument::setTabFactory({}); });
    const QString path = m_folder.filePath(QStringLiteral("restored.sql"));
    ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(SQLDocument::recoveryCopyPathFor(path), "select 'unsaved';"));
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn; // Restore Changes
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 1;");
    ASSERT_TRUE(document);
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab && tab->queryTextView());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("select 'unsaved';"));
    EXPECT_TRUE(tab->tabModel()->isEdited());
    EXPECT_TRUE(TabModel::hasEditedMark(tab->tabModel()->title())) << tab->tabModel()->title().toStdString();
    EXPECT_TRUE(document->hasUnsavedWork());
    EXPECT_EQ(m_tabs.numberOfUnsavedDocuments(), 1);

    QBTextView* editor = tab->queryTextView();
    editor->undo();
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("select 1;"));
    EXPECT_FALSE(tab->tabModel()->isEdited());
    editor->undo();
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("select 1;"));
    EXPECT_FALSE(editor->document()->isUndoAvailable());
    editor->redo();
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("select 'unsaved';"));
    EXPECT_TRUE(tab->tabModel()->isEdited());

    // Closing the restored text asks, as for any unsaved text; Cancel keeps it.
    dialogs.response = QBAlertFirstButtonReturn + 1; // Cancel
    m_tabs.closeTab();
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[1].informativeText, QStringLiteral("Your changes will be lost if you don’t save them."));
    EXPECT_EQ(m_tabs.numberOfTabs(), 1);
    EXPECT_TRUE(QFileInfo::exists(SQLDocument::recoveryCopyPathFor(path)));
    // Saved, the next character typed is an undo step of its own.
    document->customSaveDocument();
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 'unsaved';"));
    editor->setSelectedRange(QBNXRange{editor->string().size(), 0});
    QTest::keyClicks(editor, QStringLiteral("x"));
    editor->undo();
    EXPECT_EQ(tab->currentQuery(), QStringLiteral("select 'unsaved';"));
    dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
    m_tabs.closeAllTabs();
}

// The program killed after an autosave (SIGKILL, so nothing of its own
// runs): the file is as last saved, and reopening it offers the text typed.
TEST_F(SQLDocumentTest, AfterTheProgramIsKilledReopeningOffersTheUnsavedText)
{
    const QString path = m_folder.filePath(QStringLiteral("killed.sql"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select 1;");
    }
    MorrowTest::ChildProcess child;
    // The child runs its one test whole, not as a shard of a sharded run.
    child.setEnvironment({QStringLiteral("GTEST_TOTAL_SHARDS=1"), QStringLiteral("GTEST_SHARD_INDEX=0"),
                          QStringLiteral("MORROW_RECOVERY_CHILD_FILE=%1").arg(path),
                          QStringLiteral("MORROW_RECOVERY_CHILD_STATE=%1").arg(m_folder.filePath(QStringLiteral("state"))),
                          QStringLiteral("MORROW_RECOVERY_CHILD_RECOVERY=%1").arg(m_folder.filePath(QStringLiteral("child"))),
                          // Run by ctest as one shard of several: the child runs its one test whole, not a shard of it.
                          QStringLiteral("GTEST_TOTAL_SHARDS=1"), QStringLiteral("GTEST_SHARD_INDEX=0")});
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--gtest_also_run_disabled_tests"),
                             QStringLiteral("--gtest_filter=SQLDocumentRecoveryChild.DISABLED_EditsAScriptAndWaitsToBeKilled")}));
    QByteArray output;
    for (int i = 0; i < 120 && !output.contains("autosaved"); ++i) {
        if (child.waitForReadyRead(std::chrono::seconds(1)))
            output += child.readAllStandardOutput();
        ASSERT_TRUE(child.isRunning() || output.contains("autosaved")) << output.toStdString();
    }
    ASSERT_TRUE(output.contains("autosaved")) << output.toStdString() << child.readAllStandardError().toStdString();
    child.kill();
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;"));

    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn; // Restore Changes
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(document);
    QSignalSpy loaded(document, &SQLDocument::queryLoaded);
    m_tabs.addTabForDocument(document);
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(document->tabViewController()->currentQuery(), QStringLiteral("select 'typed before the end';"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;"));
    document->customSaveDocument();
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 'typed before the end';"));
    EXPECT_FALSE(QFileInfo::exists(document->recoveryCopyPath()));
}

// Run only as the child of the test above, which kills it.
TEST(SQLDocumentRecoveryChild, DISABLED_EditsAScriptAndWaitsToBeKilled)
{
    const QString path = qEnvironmentVariable("MORROW_RECOVERY_CHILD_FILE");
    if (path.isEmpty())
        GTEST_SKIP() << "run by AfterTheProgramIsKilledReopeningOffersTheUnsavedText";
    TabRecoveryFiles::setStateDirectory(qEnvironmentVariable("MORROW_RECOVERY_CHILD_STATE"));
    TabRecoveryFiles::setRecoverPathBaseDirectory(qEnvironmentVariable("MORROW_RECOVERY_CHILD_RECOVERY"));
    MorrowAppStateHelper::sharedInstance().setHasRestoredState(true);
    MainTabViewController tabs;
    SQLDocument* document = openRecoveryTestScript(tabs, path, "select 1;");
    ASSERT_TRUE(document);
    recoveryTestEditor(document)->setPlainText(QStringLiteral("select 'typed before the end';"));
    QBError error;
    ASSERT_TRUE(document->autosave(&error)) << error.localizedDescription().toStdString();
    std::fputs("autosaved\n", stdout);
    std::fflush(stdout);
    QTest::qWait(120000);
}

// Closing tabs together counts a script with a file like an untitled one:
// its unsaved text is only in the recovery copy, which closing deletes.
TEST_F(SQLDocumentTest, ClosingAllTabsCountsEveryScriptWithUnsavedText)
{
    const QString path = m_folder.filePath(QStringLiteral("kept.sql"));
    SQLDocument* script = openRecoveryTestScript(m_tabs, path, "select 1;");
    ASSERT_TRUE(script);
    recoveryTestEditor(script)->setPlainText(QStringLiteral("select 2;"));
    auto* untitled = new SQLDocument();
    untitled->setDisplayName(QStringLiteral("Untitled 9.sql"));
    m_tabs.addTabForDocument(untitled);
    recoveryTestEditor(untitled)->setPlainText(QStringLiteral("select 9;"));
    EXPECT_EQ(m_tabs.numberOfUnsavedDocuments(), 2);

    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertSecondButtonReturn; // Review
    m_tabs.onCloseAllTabs();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].informativeText.startsWith(QStringLiteral("You have 2 unsaved tabs.")))
        << dialogs.alerts[0].informativeText.toStdString();
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;"));
    EXPECT_EQ(m_tabs.numberOfTabs(), 2);

    script->updateChangeCount(TabDocument::ChangeType::Cleared);
    untitled->updateChangeCount(TabDocument::ChangeType::Cleared);
    dialogs.alerts.clear();
    m_tabs.onCloseAllTabs();
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.value(0).informativeText.toStdString();
    EXPECT_EQ(m_tabs.numberOfTabs(), 0);
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;"));
}

TEST(SQLDocument, ProposesTheTitleWithTheExtension)
{
    MainTabViewController tabs;
    const std::pair<QString, QString> cases[] = {{QStringLiteral("Orders"), QStringLiteral("Orders.sql")},
                                                 {QStringLiteral("Orders.sql"), QStringLiteral("Orders.sql")},
                                                 {QStringLiteral("Orders.SQL"), QStringLiteral("Orders.SQL.sql")},
                                                 // The unsaved mark is no part of the name.
                                                 {QStringLiteral("Orders *"), QStringLiteral("Orders.sql")},
                                                 {QStringLiteral("Orders.sql *"), QStringLiteral("Orders.sql")}};
    for (const auto& [title, proposed] : cases) {
        auto* document = new SQLDocument();
        document->setDisplayName(title);
        tabs.addTabForDocument(document);
        EXPECT_EQ(document->proposedSaveName(), proposed);
    }
}

TEST(QBDBCTabColorHelper, StoresHexTextAndRedrawsOnlyOnRealChanges)
{
    QBDBCTabColorHelper& colors = QBDBCTabColorHelper::sharedInstance();
    const QString id = QStringLiteral("tab-color-test");
    EXPECT_FALSE(colors.setColor(QColor(), id)); // removing nothing
    EXPECT_TRUE(colors.setColor(QColor(QStringLiteral("#A0B1C2")), id));
    EXPECT_EQ(colors.colorForId(id), QColor(0xa0, 0xb1, 0xc2));
    colors.setHexColor(QStringLiteral("#a0b1c2"), id);
    EXPECT_FALSE(colors.setColor(QColor(0xa0, 0xb1, 0xc2), id));
    EXPECT_TRUE(colors.setColor(QColor(0x10, 0x20, 0x30, 0x80), id));
    EXPECT_EQ(colors.colorForId(id).alpha(), 0x80);
    colors.setHexColor(QString(), id);
    EXPECT_FALSE(colors.colorForId(id).isValid());
}

TEST(TabDocuments, NoSQLAndDesignerDocumentsHaveNoFileForm)
{
    NoSQLDocument noSQL;
    EXPECT_EQ(noSQL.typeName(), QStringLiteral("NoSQLDocument"));
    noSQL.updateChangeCount(TabDocument::ChangeType::Done);
    EXPECT_FALSE(noSQL.isDocumentEdited());

    TableDesignerDocument designer;
    designer.setTablePath({QStringLiteral("main"), QStringLiteral("orders")});
    QBError error;
    EXPECT_TRUE(designer.dataOfType(QStringLiteral("TableDesignerDocument"), &error).isEmpty());
    EXPECT_EQ(error.domain(), QStringLiteral("NSOSStatusErrorDomain"));
    EXPECT_EQ(error.code(), -4);
    EXPECT_TRUE(designer.readFromData(QByteArray("anything"), QStringLiteral("TableDesignerDocument"), nullptr));
    EXPECT_FALSE(TableDesignerDocument::autosavesInPlace());
    EXPECT_EQ(designer.tablePath(), (QStringList{QStringLiteral("main"), QStringLiteral("orders")}));
}

// The close question of a query tab, as the program shows it: a word typed
// at it ("delete") answers nothing, so the tab and its unsaved text stay;
// Alt and the underlined letter still answer.
TEST_F(SQLDocumentTest, AWordTypedAtTheCloseQuestionClosesNothing)
{
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    const auto resetFactory = qScopeGuard([] { SQLDocument::setTabFactory({}); });
    const QString path = m_folder.filePath(QStringLiteral("typed.sql"));
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 1;");
    ASSERT_TRUE(document);
    auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
    ASSERT_TRUE(tab && tab->queryTextView());
    tab->queryTextView()->setSelectedRange(QBNXRange{0, 0});
    QTest::keyClicks(tab->queryTextView(), QStringLiteral("-- mine "));
    ASSERT_TRUE(document->isDocumentEdited());
    QBError error;
    ASSERT_TRUE(document->autosave(&error));
    m_tabs.closeTab();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* shown = qobject_cast<QMessageBox*>(widget);
            if (shown && shown->isVisible())
                box = shown;
        }
        return box != nullptr;
    }));
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    QTest::keyClicks(box, QStringLiteral("delete"));
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(m_tabs.numberOfTabs(), 1);
    EXPECT_TRUE(QFileInfo::exists(document->recoveryCopyPath()));
    QTest::keyClick(box, Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_tabs.numberOfTabs() == 0; }));
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;"));
}

namespace {

// A query tab as the program makes one, for the tests of files kept as read.
class QueryTabFileTest : public SQLDocumentTest {
protected:
    void SetUp() override
    {
        SQLDocumentTest::SetUp();
        SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    }
    void TearDown() override
    {
        RecordingDialogProvider dialogs;
        dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
        m_tabs.closeAllTabs();
        SQLDocument::setTabFactory({});
        SQLDocumentTest::TearDown();
    }
    static QBTextView* editorOf(SQLDocument* document)
    {
        auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
        return tab ? tab->queryTextView() : nullptr;
    }
    static QString statusOf(SQLDocument* document, const char* name)
    {
        auto* label = document->tabViewController()->findChild<QLabel*>(QString::fromLatin1(name));
        return label && !label->isHidden() ? label->text() : QString();
    }
};

// The text in a wide encoding, after the mark given.
QByteArray wide(QStringConverter::Encoding encoding, const QByteArray& mark, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return mark + QByteArray(encoder.encode(text));
}

const QString kJapaneseScript = QStringLiteral(
    "-- 東京都の店舗の売上を月ごとに集計する\nselect '東京' as 都市, 売上 from 店舗 where 地域 = '関東';\n"
    "-- 大阪と名古屋の店舗も同じように数える\nselect '大阪', count(*) from 店舗 where 地域 = '関西';\n");
const QString kChineseScript = QStringLiteral(
    "-- 按月统计北京和上海门店的销售额\nselect '北京' as 城市, 销售额 from 门店 where 地区 = '华北';\n"
    "-- 广州和深圳的门店也一样统计\nselect '广州', count(*) from 门店 where 地区 = '华南';\n");

QByteArray scriptInLegacyEncoding(const char* encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

} // namespace

// A file is saved in the form it was read in: line ends, byte-order mark and
// encoding. Saving it unchanged writes nothing; typing and undoing leaves it
// unchanged; an edit changes only the bytes typed. The tab's status bar says
// the form, and the caret starts at the first line.
TEST_F(QueryTabFileTest, AFileIsSavedInTheFormItWasReadIn)
{
    const struct {
        const char* name;
        QByteArray contents;
        QByteArray edited;
        QString status;
    } files[] = {
        {"crlf.sql", "select 1;\r\nselect 2;\r\n", "-select 1;\r\nselect 2;\r\n", QStringLiteral("UTF-8 · CRLF")},
        {"bom.sql", "\xEF\xBB\xBFselect 'é';\nselect 2;\n", "\xEF\xBB\xBF-select 'é';\nselect 2;\n",
         QStringLiteral("UTF-8 with BOM · LF")},
        {"latin1.sql", "select 'caf\xE9';\r\nselect '\xE0 la';\r\n", "-select 'caf\xE9';\r\nselect '\xE0 la';\r\n",
         QStringLiteral("Windows-1252 · CRLF")},
        {"plain.sql", "select 1;\nselect 2;", "-select 1;\nselect 2;", QStringLiteral("UTF-8 · LF")},
        {"cr.sql", "select 1;\rselect 2;\r", "-select 1;\rselect 2;\r", QStringLiteral("UTF-8 · CR")},
        // As PowerShell's ">" writes it: mark, then each character low byte first.
        {"powershell.sql",
         QByteArray("\xFF\xFE-\0-\0 \0u\0t\0f\0" "1\0" "6\0 \0f\0i\0l\0e\0:\0 \0c\0a\0f\0\xE9\0 \0\xAC\x20\r\0\n\0"
                    "S\0E\0L\0E\0C\0T\0 \0" "1\0;\0\r\0\n\0",
                    70),
         wide(QStringConverter::Utf16LE, QByteArray("\xFF\xFE", 2),
              QStringLiteral("--- utf16 file: café €\r\nSELECT 1;\r\n")),
         QStringLiteral("UTF-16 LE · CRLF")},
        {"utf16be.sql", wide(QStringConverter::Utf16BE, QByteArray("\xFE\xFF", 2), QStringLiteral("select 'é';\nselect 2;\n")),
         wide(QStringConverter::Utf16BE, QByteArray("\xFE\xFF", 2), QStringLiteral("-select 'é';\nselect 2;\n")),
         QStringLiteral("UTF-16 BE · LF")},
        {"utf16le-unmarked.sql", wide(QStringConverter::Utf16LE, {}, QStringLiteral("select 1;\r\nselect 'ü';\r\n")),
         wide(QStringConverter::Utf16LE, {}, QStringLiteral("-select 1;\r\nselect 'ü';\r\n")),
         QStringLiteral("UTF-16 LE without BOM · CRLF")},
        {"utf16be-unmarked.sql", wide(QStringConverter::Utf16BE, {}, QStringLiteral("select 1;\rselect 2;")),
         wide(QStringConverter::Utf16BE, {}, QStringLiteral("-select 1;\rselect 2;")),
         QStringLiteral("UTF-16 BE without BOM · CR")},
        {"utf32le.sql", wide(QStringConverter::Utf32LE, QByteArray("\xFF\xFE\0\0", 4), QStringLiteral("select '😀';\n")),
         wide(QStringConverter::Utf32LE, QByteArray("\xFF\xFE\0\0", 4), QStringLiteral("-select '😀';\n")),
         QStringLiteral("UTF-32 LE · LF")},
        {"utf32be.sql", wide(QStringConverter::Utf32BE, QByteArray("\0\0\xFE\xFF", 4), QStringLiteral("select 1;\r\n")),
         wide(QStringConverter::Utf32BE, QByteArray("\0\0\xFE\xFF", 4), QStringLiteral("-select 1;\r\n")),
         QStringLiteral("UTF-32 BE · CRLF")},
        {"utf32le-unmarked.sql", wide(QStringConverter::Utf32LE, {}, QStringLiteral("select 1;\n")),
         wide(QStringConverter::Utf32LE, {}, QStringLiteral("-select 1;\n")), QStringLiteral("UTF-32 LE without BOM · LF")},
        {"utf32be-unmarked.sql", wide(QStringConverter::Utf32BE, {}, QStringLiteral("select 'ü';\n")),
         wide(QStringConverter::Utf32BE, {}, QStringLiteral("-select 'ü';\n")), QStringLiteral("UTF-32 BE without BOM · LF")},
        // Scripts of Japanese and Chinese desktops, in their own encodings.
        {"shift-jis.sql", scriptInLegacyEncoding("Shift_JIS", kJapaneseScript), scriptInLegacyEncoding("Shift_JIS", QStringLiteral("-") + kJapaneseScript),
         QStringLiteral("Shift_JIS · LF")},
        {"gb18030.sql", scriptInLegacyEncoding("GB18030", kChineseScript), scriptInLegacyEncoding("GB18030", QStringLiteral("-") + kChineseScript),
         QStringLiteral("GB18030 · LF")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = m_folder.filePath(QString::fromLatin1(file.name));
        SQLDocument* document = openRecoveryTestScript(m_tabs, path, file.contents);
        ASSERT_TRUE(document);
        QBTextView* editor = editorOf(document);
        ASSERT_TRUE(editor);
        EXPECT_EQ(document->tabViewController()->caretPosition(), 0);
        EXPECT_EQ(statusOf(document, "fileFormatLabel"), file.status);
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_FALSE(document->tabViewController()->currentQuery().contains(QChar(u'\0')));
        if (QByteArray(file.name) == "powershell.sql") {
            EXPECT_EQ(document->tabViewController()->currentQuery(), QStringLiteral("-- utf16 file: café €\nSELECT 1;\n"));
        }
        // Saved unchanged: not written at all, so not even its time moves.
        const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
        {
            QFile touch(path);
            ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
            ASSERT_TRUE(touch.setFileTime(written, QFileDevice::FileModificationTime));
        }
        // Only its time changed: the tab takes the new time, reads nothing.
        QSignalSpy checked(document, &SQLDocument::fileChecked);
        document->checkFileOnDisk();
        ASSERT_TRUE(checked.count() > 0 || checked.wait(10000));
        document->customSaveDocument();
        EXPECT_EQ(MorrowTest::fileContents(path), file.contents);
        EXPECT_EQ(QFileInfo(path).lastModified(), written);
        // Typed and undone: the text is the file's again.
        QTest::keyClicks(editor, QStringLiteral("x"));
        EXPECT_TRUE(document->isDocumentEdited());
        editor->undo();
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_FALSE(document->tabViewController()->tabModel()->isEdited());
        // An edit writes the file in its own form.
        QTest::keyClicks(editor, QStringLiteral("-"));
        document->customSaveDocument();
        EXPECT_EQ(MorrowTest::fileContents(path), file.edited);
        EXPECT_EQ(statusOf(document, "fileFormatLabel"), file.status);
        m_tabs.closeAllTabs();
    }
}

// Bytes that are not a script's text never reach a tab, where a run would
// send them: the file is refused in an alert that says why, and no tab stays.
TEST_F(QueryTabFileTest, AFileThatCannotBeDecodedIsRefusedWithTheReason)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"odd.sql", QByteArray("\xFF\xFEs\0e\0l", 7), "UTF-16 LE and ends in the middle of a character"},
        {"lone-surrogate.sql", QByteArray("\xFE\xFF\0s\xD8\0\0;", 8), "UTF-16 BE and holds bytes that are no character"},
        {"beyond-unicode.sql", QByteArray("\xFF\xFE\0\0\0\0\x11\0", 8), "UTF-32 LE and holds bytes that are no character"},
        {"nul.sql", QByteArray("select 1;\nselect '\0';\n", 22), "NUL character on line 2"},
        {"binary.sql", QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20), "NUL character on line 1"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordingDialogProvider dialogs;
        const QString path = m_folder.filePath(QString::fromLatin1(testCase.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(testCase.bytes) == testCase.bytes.size());
        file.close();
        QBError error;
        SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
        ASSERT_TRUE(document);
        QSignalSpy loaded(document, &SQLDocument::queryLoaded);
        m_tabs.addTabForDocument(document);
        ASSERT_TRUE(loaded.wait(10000));
        EXPECT_EQ(m_tabs.numberOfTabs(), 0);
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("“%1” cannot be opened.").arg(QString::fromLatin1(testCase.name)));
        EXPECT_TRUE(dialogs.alerts[0].informativeText.contains(QString::fromLatin1(testCase.reason)))
            << dialogs.alerts[0].informativeText.toStdString();
        // The file stays as it was.
        EXPECT_EQ(MorrowTest::fileContents(path), testCase.bytes);
    }
}

// A character the file's encoding lacks is not lost: the file becomes UTF-8.
TEST_F(QueryTabFileTest, ACharacterTheEncodingLacksIsWrittenAsUTF8)
{
    const QString path = m_folder.filePath(QStringLiteral("latin1.sql"));
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 'caf\xE9';\n");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->fileFormat().encoding, ScriptFileFormat::Encoding::Windows1252);
    editorOf(document)->setSelectedRange(QBNXRange{0, 0});
    QTest::keyClicks(editorOf(document), QStringLiteral("-- "));
    QTest::sendKeyEvent(QTest::Click, editorOf(document), Qt::Key_unknown, QStringLiteral("☃"), Qt::NoModifier);
    QTest::keyClicks(editorOf(document), QStringLiteral(" "));
    document->customSaveDocument();
    EXPECT_EQ(MorrowTest::fileContents(path), QStringLiteral("-- ☃ select 'café';\n").toUtf8());
    EXPECT_EQ(statusOf(document, "fileFormatLabel"), QStringLiteral("UTF-8 · LF"));
}

// A script whose encoding was guessed can be read again in the user's
// choice, which later saves keep; bytes that are no text in the choice are
// refused and the tab keeps what it showed.
TEST_F(QueryTabFileTest, AScriptIsReopenedInTheEncodingTheUserChooses)
{
    const QString text = QStringLiteral("select 'Привет', 'мир';\n");
    QStringEncoder cyrillic("windows-1251");
    const QByteArray bytes = cyrillic.encode(text);
    const QString path = m_folder.filePath(QStringLiteral("cyrillic.sql"));
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, bytes);
    ASSERT_TRUE(document);
    EXPECT_EQ(statusOf(document, "fileFormatLabel"), QStringLiteral("Windows-1252 · LF"));
    EXPECT_TRUE(statusOf(document, "fileNoticeLabel").contains(QStringLiteral("Reopen with Encoding")));

    // Through File ▸ Reopen with Encoding…: the alert offers the list.
    RecordingDialogProvider dialogs;
    dialogs.holdAlerts = true;
    document->askToReopenWithEncoding();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    auto* choice = qobject_cast<QComboBox*>(dialogs.alerts.front().accessoryView);
    ASSERT_TRUE(choice);
    choice->setCurrentText(QStringLiteral("windows-1251"));
    QSignalSpy loaded(document, &SQLDocument::queryLoaded);
    dialogs.heldAlerts.takeFirst()(QBAlertFirstButtonReturn);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(document->tabViewController()->currentQuery(), text);
    EXPECT_EQ(statusOf(document, "fileFormatLabel"), QStringLiteral("windows-1251 · LF"));
    EXPECT_TRUE(statusOf(document, "fileNoticeLabel").isEmpty());
    EXPECT_FALSE(document->isDocumentEdited());
    QTest::keyClicks(editorOf(document), QStringLiteral("-"));
    document->customSaveDocument();
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("-") + bytes);

    // Shift_JIS bytes are no UTF-8: refused, the text stays.
    const QString japanese = kJapaneseScript;
    SQLDocument* other = openRecoveryTestScript(m_tabs, m_folder.filePath(QStringLiteral("tokyo.sql")),
                                                scriptInLegacyEncoding("Shift_JIS", japanese));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->tabViewController()->currentQuery(), japanese);
    dialogs.holdAlerts = false;
    dialogs.response = QBAlertFirstButtonReturn;
    const qsizetype alertsBefore = dialogs.alerts.size();
    other->reopenWithEncoding(QStringLiteral("UTF-8"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() > alertsBefore; }, 10000));
    EXPECT_TRUE(dialogs.alerts.back().informativeText.contains(QStringLiteral("no character in UTF-8")))
        << dialogs.alerts.back().informativeText.toStdString();
    EXPECT_EQ(other->tabViewController()->currentQuery(), japanese);
}

// A dump writes UTF-8 text beside raw BLOB bytes: such a file is read as
// Windows-1252, so its UTF-8 text would run as other characters. The tab
// says so, with the line of the first byte UTF-8 refuses; a file in
// Windows-1252 alone, or in UTF-8, says nothing.
TEST_F(QueryTabFileTest, UTF8TextBesideRawBytesIsSaid)
{
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 line;
    } cases[] = {
        {"dump.sql", "SET NAMES utf8mb4;\nINSERT INTO t VALUES ('\xC3\xBC',\n'\xDE\xAD\xBE\xEF');\n", 3},
        {"binary-first.sql", "select '\xFF';\nselect '\xF0\x9F\x98\x80';\n", 1},
        {"windows1252.sql", "select 'caf\xE9', '\x80';\n", 0},
        {"utf8.sql", "select '\xC3\xBC';\n", 0},
    };
    for (const auto& testCase : cases) {
        const QString path = m_folder.filePath(QString::fromLatin1(testCase.name));
        SQLDocument* document = openRecoveryTestScript(m_tabs, path, testCase.bytes);
        ASSERT_TRUE(document) << testCase.name;
        EXPECT_EQ(document->fileFormat().mixedUtf8Line, testCase.line) << testCase.name;
        const QString notice = statusOf(document, "fileNoticeLabel");
        if (testCase.line > 0)
            EXPECT_TRUE(notice.startsWith(QStringLiteral("Not UTF-8 at line %1, though it holds UTF-8 text")
                                              .arg(testCase.line)))
                << notice.toStdString();
        else
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
        // A notice stands apart from the form beside it.
        const auto* separator = document->tabViewController()->findChild<QFrame*>(QStringLiteral("fileStatusSeparator"));
        ASSERT_TRUE(separator) << testCase.name;
        EXPECT_EQ(!separator->isHidden(), testCase.line > 0) << testCase.name;
        // Saved unchanged, the file keeps every byte.
        document->customSaveDocument();
        EXPECT_EQ(MorrowTest::fileContents(path), testCase.bytes) << testCase.name;
        m_tabs.closeAllTabs();
    }
}

// Keys typed while the file is still being read go into its text, where
// they would have gone had it been there already.
TEST_F(QueryTabFileTest, KeysTypedWhileTheFileIsReadAreKept)
{
    const QString path = m_folder.filePath(QStringLiteral("early.sql"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select 1;\n");
    }
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(document);
    QSignalSpy loaded(document, &SQLDocument::queryLoaded);
    m_tabs.addTabForDocument(document);
    ASSERT_EQ(loaded.count(), 0);
    QTest::keyClicks(editorOf(document), QStringLiteral("-- first "));
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(document->tabViewController()->currentQuery(), QStringLiteral("-- first select 1;\n"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 1;\n"));
}

// A clean tab whose file another program changed reads it again (keeping
// the caret's place); a tab with unsaved text keeps it, and its save asks.
TEST_F(QueryTabFileTest, ACleanTabReadsItsFileAgainAfterAnOutsideChange)
{
    const QString path = m_folder.filePath(QStringLiteral("outside.sql"));
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 1;\nselect 2;\n");
    ASSERT_TRUE(document);
    document->tabViewController()->setCaretPosition(10);
    const auto rewrite = [&](const QByteArray& contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        // A second apart at least, as file times may be coarse.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    };
    rewrite("select 'theirs';\nselect 2;\n");
    QSignalSpy checked(document, &SQLDocument::fileChecked);
    document->checkFileOnDisk();
    ASSERT_TRUE(checked.count() > 0 || checked.wait(10000));
    EXPECT_EQ(document->tabViewController()->currentQuery(), QStringLiteral("select 'theirs';\nselect 2;\n"));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->tabViewController()->caretPosition(), 10);

    // Unsaved text is never replaced.
    QTest::keyClicks(editorOf(document), QStringLiteral("x"));
    rewrite("select 'theirs again';\n");
    checked.clear();
    document->checkFileOnDisk();
    ASSERT_TRUE(checked.count() > 0 || checked.wait(10000));
    EXPECT_EQ(document->tabViewController()->currentQuery(), QStringLiteral("select 'thxeirs';\nselect 2;\n"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(statusOf(document, "fileNoticeLabel").isEmpty());
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn + 2; // Cancel
    document->customSaveDocument();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("“outside.sql” was changed by another program."));
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 'theirs again';\n"));
}

// A file another program deleted: the tab says so, its text is unsaved
// work, and closing it asks; Save writes the file again.
TEST_F(QueryTabFileTest, ADeletedFileIsSaidAndItsTabAsksBeforeClosing)
{
    const QString path = m_folder.filePath(QStringLiteral("gone.sql"));
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 'only copy';\n");
    ASSERT_TRUE(document);
    ASSERT_TRUE(QFile::remove(path));
    // Ctrl+W before the window lost the focus: the close still asks.
    {
        RecordingDialogProvider dialogs;
        dialogs.response = QBAlertSecondButtonReturn; // Cancel
        m_tabs.closeTab();
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(m_tabs.numberOfTabs(), 1);
    }
    document->checkFileOnDisk();
    EXPECT_TRUE(document->isFileDeleted());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->tabViewController()->tabModel()->isEdited());
    EXPECT_TRUE(TabModel::hasEditedMark(document->tabViewController()->tabModel()->title()));
    EXPECT_TRUE(statusOf(document, "fileNoticeLabel").startsWith(QStringLiteral("Deleted by another program")));

    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertSecondButtonReturn; // Cancel
    m_tabs.closeTab();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].informativeText.startsWith(QStringLiteral("Another program deleted the file")))
        << dialogs.alerts[0].informativeText.toStdString();
    EXPECT_EQ(dialogs.alerts[0].destructiveButton, 2);
    EXPECT_EQ(m_tabs.numberOfTabs(), 1);

    dialogs.response = QBAlertFirstButtonReturn; // Save
    m_tabs.closeTab();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_tabs.numberOfTabs() == 0; }));
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 'only copy';\n"));
}

// Killed after an autosave, then another program rewrites the file before
// the next start: the question says so, and saving the restored text asks
// before it writes over the other program's lines.
TEST_F(QueryTabFileTest, AfterACrashAnOutsideChangeIsSaidAndTheFirstSaveAsks)
{
    const QString path = m_folder.filePath(QStringLiteral("crash2.sql"));
    MorrowTest::ChildProcess child;
    child.setEnvironment({QStringLiteral("GTEST_TOTAL_SHARDS=1"), QStringLiteral("GTEST_SHARD_INDEX=0"),
                          QStringLiteral("MORROW_RECOVERY_CHILD_FILE=%1").arg(path),
                          QStringLiteral("MORROW_RECOVERY_CHILD_STATE=%1").arg(m_folder.filePath(QStringLiteral("state"))),
                          QStringLiteral("MORROW_RECOVERY_CHILD_RECOVERY=%1").arg(m_folder.filePath(QStringLiteral("child")))});
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--gtest_also_run_disabled_tests"),
                             QStringLiteral("--gtest_filter=SQLDocumentRecoveryChild.DISABLED_EditsAScriptAndWaitsToBeKilled")}));
    QByteArray output;
    for (int i = 0; i < 120 && !output.contains("autosaved"); ++i) {
        if (child.waitForReadyRead(std::chrono::seconds(1)))
            output += child.readAllStandardOutput();
        ASSERT_TRUE(child.isRunning() || output.contains("autosaved")) << output.toStdString();
    }
    ASSERT_TRUE(output.contains("autosaved")) << output.toStdString() << child.readAllStandardError().toStdString();
    child.kill();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("select 'their lines';");
    }

    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn; // Restore Changes
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(document);
    QSignalSpy loaded(document, &SQLDocument::queryLoaded);
    m_tabs.addTabForDocument(document);
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].informativeText.startsWith(QStringLiteral("Another program changed the file")))
        << dialogs.alerts[0].informativeText.toStdString();
    EXPECT_EQ(document->tabViewController()->currentQuery(), QStringLiteral("select 'typed before the end';"));
    EXPECT_EQ(statusOf(document, "fileNoticeLabel"), QStringLiteral("Changed by another program: Save asks first"));
    // Undo goes back to the file as it is now.
    editorOf(document)->undo();
    EXPECT_EQ(document->tabViewController()->currentQuery(), QStringLiteral("select 'their lines';"));
    editorOf(document)->redo();

    dialogs.response = QBAlertFirstButtonReturn + 2; // Cancel
    document->customSaveDocument();
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[1].messageText, QStringLiteral("“crash2.sql” was changed by another program."));
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 'their lines';"));
    // Another unclean end keeps the older record: the next start still knows.
    ASSERT_TRUE(document->autosave(&error));
    EXPECT_FALSE(MorrowTest::fileContents(SQLDocument::recoveryRecordPathFor(document->recoveryCopyPath())).isEmpty());
    dialogs.response = QBAlertSecondButtonReturn; // Overwrite Theirs
    document->customSaveDocument();
    ASSERT_EQ(dialogs.alerts.size(), 3);
    EXPECT_EQ(MorrowTest::fileContents(path), QByteArray("select 'typed before the end';"));
    EXPECT_FALSE(QFileInfo::exists(document->recoveryCopyPath()));
    EXPECT_FALSE(QFileInfo::exists(SQLDocument::recoveryRecordPathFor(document->recoveryCopyPath())));
}

// A state folder that is a link, or another user's folder, is refused as the
// temporary folder refuses one: no recovery copy goes there (nor beside the
// program), the autosave fails with the reason and the tab says so.
TEST_F(QueryTabFileTest, AStateFolderThatIsALinkOrAnotherUsersIsRefused)
{
    const QString elsewhere = m_folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = m_folder.filePath(QStringLiteral("linked-state"));
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    const QString foreign = m_folder.filePath(QStringLiteral("foreign-state"));
    ASSERT_TRUE(QDir().mkpath(foreign));
    const bool canGiveAway = ::geteuid() == 0 && ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;
    const struct {
        const char* name;
        QString folder;
        QString reason;
    } folders[] = {
        {"a link", linked, QStringLiteral("it is not a folder")},
        {"another user's", foreign, QStringLiteral("it belongs to another user")},
    };
    const QString path = m_folder.filePath(QStringLiteral("kept.sql"));
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 1;");
    ASSERT_TRUE(document);
    for (const auto& row : folders) {
        SCOPED_TRACE(row.name);
        if (row.folder == foreign && !canGiveAway)
            continue;
        TabRecoveryFiles::setStateDirectory(row.folder);
        QBError folderError;
        EXPECT_TRUE(TabRecoveryFiles::stateDirectory(&folderError).isEmpty());
        EXPECT_TRUE(folderError.localizedDescription().contains(row.reason)) << folderError.localizedDescription().toStdString();
        EXPECT_TRUE(SQLDocument::recoveryCopyPathFor(path).isEmpty());
        QTest::keyClicks(editorOf(document), QStringLiteral("x"));
        QBError error;
        EXPECT_FALSE(document->autosave(&error));
        EXPECT_TRUE(error.localizedDescription().contains(row.reason)) << error.localizedDescription().toStdString();
        EXPECT_TRUE(statusOf(document, "fileNoticeLabel").startsWith(QStringLiteral("No recovery copy is kept")));
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_TRUE(QDir(foreign).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("Recovered-")
                                                                    + QFileInfo(path).fileName())));
    }
    // A usable folder again: the copy is kept and the notice goes.
    TabRecoveryFiles::setStateDirectory(m_folder.filePath(QStringLiteral("state")));
    QBError error;
    EXPECT_TRUE(document->autosave(&error)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(QFileInfo::exists(document->recoveryCopyPath()));
    EXPECT_TRUE(statusOf(document, "fileNoticeLabel").isEmpty());
}

// A start that restores several scripts with recovered text asks about one
// at a time, each question in front with the focus, where Escape and Return
// answer; after the last answer the editor has the focus.
TEST_F(QueryTabFileTest, RestoreQuestionsComeOneAtATimeAndLeaveTheEditorFocused)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&m_tabs);
    // The tabs are the fixture's: the window must not delete them.
    const auto takeBack = qScopeGuard([&] {
        layout->removeWidget(&m_tabs);
        m_tabs.setParent(nullptr);
    });
    window.resize(900, 600);
    window.show();
    const QString first = m_folder.filePath(QStringLiteral("first.sql"));
    const QString second = m_folder.filePath(QStringLiteral("second.sql"));
    ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(SQLDocument::recoveryCopyPathFor(first), "select 'first unsaved';"));
    ASSERT_TRUE(TabRecoveryFiles::writePrivateFile(SQLDocument::recoveryCopyPathFor(second), "select 'second unsaved';"));
    const auto shownBoxes = [] {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                boxes.append(box);
        }
        return boxes;
    };
    SQLDocument* a = openRecoveryTestScript(m_tabs, first, "select 1;");
    SQLDocument* b = openRecoveryTestScript(m_tabs, second, "select 2;");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !shownBoxes().isEmpty(); }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    QList<QMessageBox*> boxes = shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->text().contains(QStringLiteral("first.sql")));
    ASSERT_TRUE(QTest::qWaitForWindowActive(boxes[0]));
    // Escape keeps the recovered text.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : boxes[0], Qt::Key_Escape);
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        const QList<QMessageBox*> now = shownBoxes();
        return now.size() == 1 && now[0]->text().contains(QStringLiteral("second.sql"));
    }));
    EXPECT_EQ(a->tabViewController()->currentQuery(), QStringLiteral("select 'first unsaved';"));
    boxes = shownBoxes();
    ASSERT_TRUE(QTest::qWaitForWindowActive(boxes[0]));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : boxes[0], Qt::Key_Return);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return shownBoxes().isEmpty(); }));
    EXPECT_EQ(b->tabViewController()->currentQuery(), QStringLiteral("select 'second unsaved';"));
    // The window's focus, which the keyboard reaches as the window is active again.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.focusWidget() == b->tabViewController()->queryEditor(); }))
        << (window.focusWidget() ? window.focusWidget()->metaObject()->className() : "no focus");
}

// A save that fails (the file's folder cannot be written) keeps the text and
// offers Save As, which writes another file and makes it the tab's.
TEST_F(QueryTabFileTest, ASaveThatFailsOffersSaveAs)
{
    const QString folder = m_folder.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("ro.sql"));
    SQLDocument* document = openRecoveryTestScript(m_tabs, path, "select 1;");
    ASSERT_TRUE(document);
    QTest::keyClicks(editorOf(document), QStringLiteral("x"));
    // A file where the folder was: nothing can be written there, not even by root.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn; // Save As…
    dialogs.saveAnswer = m_folder.filePath(QStringLiteral("ro-copy.sql"));
    document->customSaveDocument();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].messageText, QStringLiteral("The document could not be saved."));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList{QStringLiteral("Save As…"), QStringLiteral("Cancel")}));
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(MorrowTest::fileContents(dialogs.saveAnswer), QByteArray("xselect 1;"));
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(dialogs.saveAnswer));
    EXPECT_FALSE(document->isDocumentEdited());
}

// A script of more than the 32 MB the editor once refused opens with all of
// its text, read in its encoding and line ends, and an edit saved changes
// only the byte typed: every other byte of the file stays as it was.
TEST_F(QueryTabFileTest, ALargeScriptOpensWholeAndAnEditKeepsEveryOtherByte)
{
    const struct {
        const char* name;
        QStringConverter::Encoding encoding;
        QByteArray mark;
        QString lineEnd;
        QString status;
    } files[] = {
        {"dump-utf8-crlf.sql", QStringConverter::Utf8, {}, QStringLiteral("\r\n"), QStringLiteral("UTF-8 · CRLF")},
        {"dump-utf16le.sql", QStringConverter::Utf16LE, QByteArray("\xFF\xFE", 2), QStringLiteral("\n"),
         QStringLiteral("UTF-16 LE · LF")},
    };
    constexpr qsizetype minimumBytes = 33 * 1024 * 1024;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString first = QStringLiteral("-- first line: café");
        const QString last = QStringLiteral("-- last line: 5 €");
        const qsizetype unit = file.encoding == QStringConverter::Utf8 ? 1 : 2;
        QString text = first + file.lineEnd;
        qint64 lines = 1;
        while (text.size() * unit < minimumBytes) {
            text += QStringLiteral("INSERT INTO orders (id, note) VALUES (%1, 'à la carte, "
                                   "left at the door, back gate, ring twice, thank you');")
                        .arg(lines)
                + file.lineEnd;
            ++lines;
        }
        text += last + file.lineEnd;
        ++lines;
        const QByteArray contents = wide(file.encoding, file.mark, text);
        ASSERT_GT(contents.size(), minimumBytes);
        const QString path = m_folder.filePath(QString::fromLatin1(file.name));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size());
        }
        QBError error;
        SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
        ASSERT_TRUE(document);
        QSignalSpy loaded(document, &SQLDocument::queryLoaded);
        m_tabs.addTabForDocument(document);
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(120000));
        QBTextView* editor = editorOf(document);
        ASSERT_TRUE(editor);
        EXPECT_EQ(statusOf(document, "fileFormatLabel"), file.status);
        EXPECT_FALSE(document->isDocumentEdited());
        const QTextDocument* shown = editor->document();
        // Every line, the file's last one ended by a line end.
        EXPECT_EQ(shown->blockCount(), lines + 1);
        EXPECT_EQ(shown->firstBlock().text(), first);
        EXPECT_EQ(shown->findBlockByNumber(int(lines - 1)).text(), last);
        EXPECT_EQ(editor->textLength(), text.size() - (file.lineEnd.size() - 1) * lines);
        // An edit at the start, saved.
        EXPECT_EQ(document->tabViewController()->caretPosition(), 0);
        QTest::keyClicks(editor, QStringLiteral("-"));
        EXPECT_TRUE(document->isDocumentEdited());
        document->customSaveDocument();
        EXPECT_FALSE(document->isDocumentEdited());
        const QByteArray saved = MorrowTest::fileContents(path);
        const QByteArray expected = wide(file.encoding, file.mark, QStringLiteral("-") + text);
        EXPECT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(saved == expected);
        m_tabs.closeAllTabs();
    }
}

namespace {

// A script of some 3 MB, long enough to go into the editor a piece at a
// time: its first line, INSERT lines, and a last line only it names.
QByteArray longScriptFor(const QByteArray& first, const QByteArray& lineEnd)
{
    QByteArray contents = first + lineEnd;
    for (int row = 0; contents.size() < 3 * 1024 * 1024; ++row)
        contents += "INSERT INTO orders (id, note) VALUES (" + QByteArray::number(row) + ", 'left at the door');" + lineEnd;
    return contents + "SELECT 'only_on_the_last_line';" + lineEnd;
}

// The editor's text of a file's: its lines ended by line feeds.
QString editorTextOf(const QByteArray& contents)
{
    QString text = QString::fromUtf8(contents);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

// A long script shows its first lines at once and fills in a piece at a
// time, the tab saying so. Until its text is whole nothing reads or writes
// a part of it: keys typed meanwhile go in at the caret, a save writes the
// whole text with them, a find looks in the whole text and a run waits.
// Loading it is no undo step.
TEST_F(QueryTabFileTest, ALongScriptFillsInAndWhatNeedsItsWholeTextWaits)
{
    const struct {
        const char* name;
        QByteArray first;
        QByteArray lineEnd;
    } files[] = {
        // Its first lines show before the file is read.
        {"ascii.sql", "-- dump", "\n"},
        {"cr.sql", "-- dump", "\r"},
        {"crlf-utf8.sql", "-- caf\xC3\xA9", "\r\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QByteArray contents = longScriptFor(file.first, file.lineEnd);
        const QString path = m_folder.filePath(QString::fromLatin1(file.name));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size());
        }
        RecordingDialogProvider dialogs;
        QBError error;
        SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
        ASSERT_TRUE(document);
        QSignalSpy loaded(document, &SQLDocument::queryLoaded);
        m_tabs.addTabForDocument(document);
        auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
        QBTextView* editor = editorOf(document);
        ASSERT_TRUE(tab && editor);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editor->textLength() > 0; }, std::chrono::seconds(60)));
        ASSERT_TRUE(document->isLoadingText());
        ASSERT_EQ(loaded.count(), 0);
        EXPECT_TRUE(editor->isReadOnly());
        EXPECT_TRUE(statusOf(document, "fileNoticeLabel").startsWith(QStringLiteral("Loading the script")));

        QTest::keyClicks(editor, QStringLiteral("-- typed "));
        document->customSaveDocument();
        editor->performReplacePanelAction();
        QBTextFindBar* bar = editor->findBar();
        ASSERT_TRUE(bar);
        bar->showBar(false);
        bar->searchField()->setText(QStringLiteral("only_on_the_last_line"));
        EXPECT_FALSE(bar->findNext(false));
        tab->onExecute(QVariant());
        EXPECT_TRUE(dialogs.alerts.isEmpty());
        EXPECT_EQ(MorrowTest::fileContents(path), contents);

        ASSERT_TRUE(loaded.wait(120000));
        const QString whole = editorTextOf(contents);
        const QString typed = QStringLiteral("-- typed ") + whole;
        EXPECT_FALSE(document->isLoadingText());
        EXPECT_FALSE(editor->isReadOnly());
        EXPECT_TRUE(editor->string() == typed);
        EXPECT_EQ(MorrowTest::fileContents(path), "-- typed " + contents);
        EXPECT_FALSE(document->isDocumentEdited());
        const qint64 match = typed.indexOf(QStringLiteral("only_on_the_last_line"));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editor->selectedRange().location == match; }));
        // The run came once the text was whole: the tab has no connection.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }));
        EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("No connection selected"));
        // Undoing the typing gives the file's text back, and there it stops.
        bar->hideBar();
        while (editor->document()->isUndoAvailable())
            editor->undo();
        EXPECT_TRUE(editor->string() == whole);
        m_tabs.closeAllTabs();
    }
}

// A tab closed while its script fills in: with nothing typed it closes at
// once and leaves nothing behind; with keys typed the rest of the text goes
// in first, the keys follow, and the close question counts them.
TEST_F(QueryTabFileTest, ATabClosedWhileItsScriptFillsInLosesNoKey)
{
    const struct {
        const char* name;
        QString typed;
        qsizetype questions;
        qsizetype tabsLeft;
    } cases[] = {
        {"untouched.sql", QString(), 0, 0},
        {"typed.sql", QStringLiteral("-- mine "), 1, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QByteArray contents = longScriptFor("-- dump", "\n");
        const QString path = m_folder.filePath(QString::fromLatin1(testCase.name));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size());
        }
        RecordingDialogProvider dialogs;
        dialogs.response = QBAlertSecondButtonReturn; // Cancel
        QBError error;
        QPointer<SQLDocument> document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
        ASSERT_TRUE(document);
        m_tabs.addTabForDocument(document);
        QBTextView* editor = editorOf(document);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return editor->textLength() > 0; }, std::chrono::seconds(60)));
        ASSERT_TRUE(document->isLoadingText());
        if (!testCase.typed.isEmpty())
            QTest::keyClicks(editor, testCase.typed);
        m_tabs.closeTabWithQuestion(m_tabs.items().first());
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return dialogs.alerts.size() == testCase.questions && m_tabs.numberOfTabs() == testCase.tabsLeft; },
            std::chrono::seconds(60)));
        // Nothing of the load comes after the close.
        MorrowTest::pumpEvents(std::chrono::milliseconds(300));
        EXPECT_EQ(dialogs.alerts.size(), testCase.questions);
        EXPECT_EQ(m_tabs.numberOfTabs(), testCase.tabsLeft);
        if (testCase.tabsLeft > 0) {
            ASSERT_TRUE(document);
            EXPECT_TRUE(document->isDocumentEdited());
            EXPECT_TRUE(document->tabViewController()->currentQuery() == testCase.typed + editorTextOf(contents));
        }
        EXPECT_FALSE(QFileInfo::exists(SQLDocument::recoveryCopyPathFor(path)));
        EXPECT_EQ(MorrowTest::fileContents(path), contents);
        dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
        m_tabs.closeAllTabs();
    }
}

// An edited long script's recovery copy is written off the main thread from
// a snapshot of its text: the copy is the whole edited text, an edit made
// after the snapshot waits for the next copy, and closing the tab while the
// copy is written leaves no copy behind.
TEST_F(QueryTabFileTest, ALongScriptsRecoveryCopyIsWrittenOffTheMainThread)
{
    const QByteArray contents = longScriptFor("-- dump", "\n");
    const QString path = m_folder.filePath(QStringLiteral("autosaved.sql"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size());
    }
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(document);
    QSignalSpy loaded(document, &SQLDocument::queryLoaded);
    m_tabs.addTabForDocument(document);
    ASSERT_TRUE(loaded.wait(120000));
    QBTextView* editor = editorOf(document);
    const QString copy = document->recoveryCopyPath();
    // Nothing edited: nothing to write off the main thread.
    EXPECT_FALSE(document->autosaveInBackground());
    // Edits at the start, in the middle and at the end.
    editor->setSelectedRange(QBNXRange{0, 0});
    QTest::keyClicks(editor, QStringLiteral("-- first "));
    editor->setSelectedRange(QBNXRange{editor->textLength() / 2, 0});
    QTest::keyClicks(editor, QStringLiteral("middle"));
    editor->setSelectedRange(QBNXRange{editor->textLength(), 0});
    QTest::keyClicks(editor, QStringLiteral("-- last"));
    const QString edited = editor->string();
    ASSERT_TRUE(document->autosaveInBackground());
    QTest::keyClicks(editor, QStringLiteral(" and after"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return MorrowTest::fileContents(copy) == edited.toUtf8(); }));
    EXPECT_EQ(MorrowTest::fileContents(path), contents);
    // Written again and closed at once: the close waits for the copy, then deletes it.
    ASSERT_TRUE(document->autosaveInBackground());
    RecordingDialogProvider dialogs;
    dialogs.response = QBAlertFirstButtonReturn + 2; // Don't Save
    m_tabs.closeAllTabs();
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(MorrowTest::fileContents(path), contents);
}

// The quit's autosave while a long script fills in: the keys typed
// meanwhile go into the whole text, and its recovery copy keeps them.
TEST_F(QueryTabFileTest, AQuitWhileItsScriptFillsInKeepsTheKeysTyped)
{
    const QByteArray contents = longScriptFor("-- dump", "\n");
    const QString path = m_folder.filePath(QStringLiteral("quit.sql"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size());
    }
    QBError error;
    SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(document);
    m_tabs.addTabForDocument(document);
    QBTextView* editor = editorOf(document);
    // The text is read (its digest too) and a third of it is in.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editor->textLength() > 1024 * 1024; }, std::chrono::seconds(60)));
    ASSERT_TRUE(document->isLoadingText());
    QTest::keyClicks(editor, QStringLiteral("-- mine "));
    document->saveDocument();
    const QString typed = QStringLiteral("-- mine ") + editorTextOf(contents);
    EXPECT_FALSE(document->isLoadingText());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(MorrowTest::fileContents(document->recoveryCopyPath()) == typed.toUtf8());
    EXPECT_EQ(MorrowTest::fileContents(path), contents);
}
