/*
 * Tests how a window controller is begun over a parent, as a sheet or centred, and how it ends.
 * Beginning puts a grey layer over the parent and keeps a completion; ending removes the layer,
 * hides the window and passes the return code to the completion once. The same path is checked for
 * Escape, for a call from a worker thread and for a window deleted before its queued ending runs.
 * Captured log messages and recorded sheets serve as the evidence.
 */
#include "QBSharedTestSupport.h"
#include "Editor/QBTextView.h"
#include "Windows/QBDimView.h"
#include "Windows/QBFlatWindow.h"
#include "Windows/QBScreenGeometry.h"
#include "Windows/QBWindowController.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Q_OBJECT gives the class a meta-object of its own, with the name the log checks look for. As it
// is declared in a source file, the .moc file has to be included further down.
class SampleSheet : public QBWindowController {
    Q_OBJECT

public:
    SampleSheet()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Saving the connection…"), this));
        resize(400, 300);
    }
};

class QBWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.reset(new QWidget);
        host->resize(900, 600);
        host->show();
    }

    // Members are destroyed in reverse order, so the host window goes first, while the log capture
    // and the dialog provider are still in place.
    RecordingDialogProvider dialogs;
    LogCapture log;
    std::unique_ptr<QWidget> host;
};

// A return code with the text the log is expected to show for it.
struct ResponseName {
    int code;
    const char* name;
};

} // namespace

TEST_F(QBWindowControllerTest, LogsTheEndingWithTheResponsesName)
{
    // 7 and -3 have no name of their own, so the log is expected to show the number.
    const ResponseName cases[] = {{1, "OK"},
                                  {0, "Cancel"},
                                  {50000, "QBModalResponseSaveAndConnect"},
                                  {50001, "QBModalResponseSaveWithoutConnecting"},
                                  {7, "7"},
                                  {-3, "-3"}};
    for (const ResponseName& entry : cases) {
        auto* sheet = new SampleSheet;
        // -100 is not among the codes, so a completion that was never called can't pass for one
        // that was.
        int received = -100;
        sheet->beginSheetModalForWindow(host.get(), [&received](int code) { received = code; });
        sheet->endSheetWithReturnCode(entry.code);
        EXPECT_TRUE(log.hasMessage(QStringLiteral("SampleSheet endSheetWithReturnCode: ") + QLatin1String(entry.name)))
            << entry.code << " " << log.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(received, entry.code);
        EXPECT_TRUE(sheet->windowHasClosed());
        delete sheet;
    }
}

TEST_F(QBWindowControllerTest, WarnsWhenASheetWasVisibleForLessThanASecond)
{
    const QString warning =
        QStringLiteral("Warning: Window of type SampleSheet has been visible for less than a second before removed.");
    SampleSheet never;
    never.endSheetWithReturnCode(1); // never begun: its begin time is the epoch
    EXPECT_FALSE(log.hasMessage(warning));

    SampleSheet brief;
    // No completion is given: a sheet can be begun and ended without one.
    brief.beginSheetModalForWindow(host.get(), nullptr);
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    brief.endSheetWithReturnCode(1);
    EXPECT_TRUE(log.hasMessage(warning));

    // The warning of the brief sheet has the same text, so it must be cleared or the last check
    // would find it.
    log.clear();
    SampleSheet longer;
    longer.beginSheetModalForWindow(host.get(), nullptr);
    // 500 and 1500 milliseconds each lie half a second from the limit of one second, which leaves
    // room for uneven timing.
    MorrowTest::pumpEvents(std::chrono::milliseconds(1500));
    longer.endSheetWithReturnCode(1);
    EXPECT_FALSE(log.hasMessage(warning));
}

TEST_F(QBWindowControllerTest, TheGreyLayerCoversExactlyTheParentsContentWhileTheSheetIsUp)
{
    // A window that has nothing to do with the sheet; resizing it later must leave the layer
    // alone.
    QWidget other;
    other.resize(300, 300);
    other.show();
    SampleSheet sheet;
    sheet.beginSheetModalForWindow(host.get(), nullptr);
    ASSERT_EQ(dialogs.sheets.size(), 1);
    EXPECT_EQ(dialogs.sheets.first(), &sheet);
    EXPECT_TRUE(sheet.isModal() || sheet.windowModality() == Qt::WindowModal);
    // A QPointer turns null when the layer is deleted, so it can still be asked after the sheet
    // has ended.
    QPointer<QBDimView> dim = sheet.dimView();
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->parentWidget(), host.get());
    EXPECT_EQ(dim->geometry(), host->rect());

    // From 900 by 600 to 1100 by 700: the layer has to follow its parent while the sheet is up.
    host->resize(1100, 700);
    QApplication::processEvents();
    EXPECT_EQ(dim->geometry(), QRect(0, 0, 1100, 700));
    other.resize(500, 500);
    QApplication::processEvents();
    EXPECT_EQ(dim->geometry(), QRect(0, 0, 1100, 700));

    // Clicks on the layer go nowhere.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // An ignored mouse event would travel on to the parent widget, so acceptance shows that the
    // layer keeps the click from the content below.
    QApplication::sendEvent(dim, &press);
    EXPECT_TRUE(press.isAccepted());

    sheet.endSheetWithReturnCode(0);
    // The controller lets go of the layer at once, while the object may be deleted a little later,
    // hence the wait that follows.
    EXPECT_EQ(sheet.dimView(), nullptr);
    MorrowTest::waitUntil([&] { return dim.isNull(); });
    EXPECT_TRUE(dim.isNull());
}

TEST_F(QBWindowControllerTest, CentresAWindowOverItsParentsFrame)
{
    // The worked numbers, and the same frames turned to y-down on a screen
    // 1080 high: centring does not depend on which way y grows.
    EXPECT_EQ(QBWindowController::centeredOrigin(QRect(100, 100, 1000, 800), QSize(400, 300)), QPoint(400, 350));
    // Turned over, the parent's top is 1080 - (100 + 800) = 180 and the expected top 1080 - (350 +
    // 300) = 430. Centring gives the same: 180 + (800 - 300) / 2 = 430, with x at 100 + (1000 -
    // 400) / 2 = 400.
    const QRect parentDown = QBScreenGeometry::flipped(QRectF(100, 100, 1000, 800), 1080).toRect();
    const QRect expectedDown = QBScreenGeometry::flipped(QRectF(400, 350, 400, 300), 1080).toRect();
    EXPECT_EQ(QBWindowController::centeredOrigin(parentDown, QSize(400, 300)), expectedDown.topLeft());

    host->setGeometry(100, 100, 1000, 800);
    SampleSheet window;
    int calls = 0;
    bool hiddenWhenCalled = false;
    window.beginCenterWindow(host.get(), [&](int code) {
        ++calls;
        // Recorded inside the completion, because the window has to be hidden before the caller is
        // told.
        hiddenWhenCalled = !window.isVisible();
        EXPECT_EQ(code, 50001);
    });
    EXPECT_TRUE(window.centeredWindow());
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.dimView(), nullptr);
    // The parent counts with its frame, title bar included, and the window with its size without
    // one.
    EXPECT_EQ(window.pos(), QBWindowController::centeredOrigin(host->frameGeometry(), window.size()));
    window.endSheetWithReturnCode(QBModalResponseSaveWithoutConnecting);
    // Ending a second time must not call the completion again.
    window.endSheetWithReturnCode(QBModalResponseSaveWithoutConnecting);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hiddenWhenCalled);
}

TEST_F(QBWindowControllerTest, EscapeAndRejectEndThroughTheSameStepsWithCancel)
{
    SampleSheet sheet;
    int received = -1;
    sheet.beginSheetModalForWindow(host.get(), [&](int code) { received = code; });
    // Starting from -1 tells a delivered Cancel, which is 0, from no call at all.
    sheet.reject();
    EXPECT_EQ(received, 0);
    EXPECT_EQ(sheet.dimView(), nullptr);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("SampleSheet endSheetWithReturnCode: Cancel")));
}

// A read-only text in a sheet (the SQL preview's) has nothing of its own for
// Escape: the key ends the sheet, as Cancel does.
TEST_F(QBWindowControllerTest, EscapeInAReadOnlyTextOfTheSheetEndsItWithCancel)
{
    SampleSheet sheet;
    auto* text = new QBTextView(&sheet);
    text->setReadOnly(true);
    text->setPlainText(QStringLiteral("DROP TABLE t;"));
    sheet.layout()->addWidget(text);
    int received = -1;
    sheet.beginSheetModalForWindow(host.get(), [&](int code) { received = code; });
    text->setFocus();
    // The key is sent to the text and not to the sheet, so the test covers its whole way up from
    // the child.
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(sheet.windowHasClosed());
}

TEST_F(QBWindowControllerTest, EndingFromAWorkerIsQueuedToTheMainThreadWithoutWaiting)
{
    SampleSheet sheet;
    int received = -1;
    bool onMain = false;
    sheet.beginSheetModalForWindow(host.get(), [&](int code) {
        received = code;
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // The worker returns while the main thread is blocked joining it: a
    // hop that waited for the main thread would never return here.
    std::thread worker([&] { sheet.endSheetWithReturnCode(QBModalResponseSaveAndConnect); });
    worker.join();
    // The worker has already marked the window as closed, but the completion waits in the main
    // thread's queue. It can only run once waitUntil below lets events through, so the code is
    // still -1 here.
    EXPECT_TRUE(sheet.windowHasClosed());
    EXPECT_EQ(received, -1);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Warning: Window of type SampleSheet is being closed from a background thread.")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return received != -1; }));
    EXPECT_EQ(received, QBModalResponseSaveAndConnect);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("SampleSheet endSheetWithReturnCode: QBModalResponseSaveAndConnect")));
}

TEST_F(QBWindowControllerTest, AQueuedEndingOfAWindowDeletedMeanwhileIsDropped)
{
    // Made with new, so the test can delete it between the worker's call and the moment its queued
    // ending would run.
    auto* sheet = new SampleSheet;
    bool called = false;
    sheet->beginSheetModalForWindow(host.get(), [&](int) { called = true; });
    std::thread worker([sheet] { sheet->endSheetWithReturnCode(1); });
    worker.join();
    // The worker has been joined, so nothing is using the sheet any more. Only then are events
    // processed, and the completion must stay silent.
    delete sheet;
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_FALSE(called);
}

TEST(QBFlatWindow, IsBorderlessAndAnswersTheWindowCommands)
{
    QBFlatWindow window;
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.canBecomeKeyWindow());
    EXPECT_TRUE(window.canBecomeMainWindow());
    // Refusing to be the key window also sets the Qt flag that keeps the window from taking the
    // focus.
    window.setCanBecomeKeyWindow(false);
    EXPECT_FALSE(window.canBecomeKeyWindow());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // The window answers for these three commands itself and refuses others, such as "copy".
    for (const char* action : {"performClose", "performZoom", "performMiniaturize"})
        EXPECT_TRUE(window.validateMenuItem(action)) << action;
    EXPECT_FALSE(window.validateMenuItem("copy"));

    auto* content = new QLabel(QStringLiteral("Connecting…"));
    window.setContentView(content);
    EXPECT_EQ(window.contentView(), content);
    window.show();
    window.performClose(QVariant());
    // The window is a local and is still asked here, so closing has to hide it and not delete it.
    EXPECT_FALSE(window.isVisible());
}

#include "QBWindowControllerTests.moc"

// A sheet begun while its window asks a question (a restore question at a
// start) waits for the answer: over the question it would hide it from the
// keyboard.
TEST_F(QBWindowControllerTest, ASheetWaitsForTheQuestionItsWindowAsks)
{
    auto* question = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Restore the changes?"),
                                     QMessageBox::Ok | QMessageBox::Cancel, host.get());
    // The box deletes itself on closing, so the test must not touch it after done().
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    // open() returns at once, unlike exec(), so the sheet can be begun while the question is still
    // up.
    question->open();
    SampleSheet sheet;
    sheet.beginSheetModalForWindow(host.get(), nullptr);
    // Gives a sheet that didn't wait the time to show up in the recorded list.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(dialogs.sheets.isEmpty());
    EXPECT_TRUE(question->isVisible());
    question->done(QMessageBox::Cancel);
    // The sheet comes up through the event loop after the answer, so it is waited for.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return dialogs.sheets.size() == 1; }));
    EXPECT_EQ(dialogs.sheets.first(), &sheet);
}
