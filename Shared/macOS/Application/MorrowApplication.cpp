#include "MorrowApplication.h"

#include "Application/AppDelegate.h"
#include "Application/MorrowIconThemeReader.h"
#include "Application/MorrowLaunchOptions.h"
#include "Application/MorrowQtArguments.h"
#include "Application/MorrowStartupClock.h"
#include "Application/MorrowUnixSignals.h"
#include "Desktop/MorrowSingleInstance.h"
#include "Documents/MorrowDocumentController.h"
#include "Logging/MorrowFileLogger.h"
#include "MorrowBuildInfo.h"
#include <QBCore/Controls/QBPlainLabels.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Controls/QBSharedImages.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <unistd.h>

namespace {

// The first content of a window waits at most this long for the screenshot.
constexpr int kScreenshotTimeoutMilliseconds = 60000;

void printLine(FILE* stream, const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

Document* firstDocument(const MorrowDocumentController* controller)
{
    for (QObject* object : controller->documents()) {
        if (auto* document = qobject_cast<Document*>(object))
            return document;
    }
    return nullptr;
}

// Writes the main window once its first content has arrived, then ends the application.
void takeScreenshotWhenReady(AppDelegate& delegate, const QString& path, int* exitCode)
{
    auto shoot = [&delegate, path, exitCode] {
        Document* document = firstDocument(delegate.documentController());
        if (!document || !document->window()) {
            printLine(stderr, QStringLiteral("morrow-bench: no window to capture."));
            *exitCode = 1;
        } else {
            document->window()->resize(1280, 800);
            QApplication::processEvents();
            const QPixmap picture = document->window()->grab();
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (picture.isNull() || !picture.save(path, "PNG")) {
                printLine(stderr, QStringLiteral("morrow-bench: could not write %1.").arg(path));
                *exitCode = 1;
            } else {
                QBLog(QStringLiteral("Screenshot written to %1.").arg(path));
                *exitCode = 0;
            }
        }
        QCoreApplication::exit(*exitCode);
    };
    QObject::connect(&delegate, &AppDelegate::launchFinished, &delegate, [&delegate, shoot, exitCode] {
        Document* document = firstDocument(delegate.documentController());
        if (!document || document->databaseTreeViewController()->connections().isEmpty()) {
            QTimer::singleShot(0, &delegate, shoot);
            return;
        }
        QObject::connect(document, &Document::connectionLoaded, &delegate,
                         [&delegate, shoot] { QTimer::singleShot(0, &delegate, shoot); },
                         Qt::SingleShotConnection);
        QTimer::singleShot(kScreenshotTimeoutMilliseconds, &delegate, [exitCode] {
            printLine(stderr, QStringLiteral("morrow-bench: the first content did not arrive in time."));
            *exitCode = 1;
            QCoreApplication::exit(1);
        });
    });
}

// Qt's own messages go to our log with their level, so a warning is seen
// where the user's log is read. The offscreen platform's notes that it
// cannot raise or size a window are about that platform, not about us.
void routeQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (QGuiApplication::platformName() == u"offscreen" && message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    static const char* const levels[] = {"debug", "warning", "critical", "fatal", "info"};
    const char* level = type >= 0 && type < 5 ? levels[type] : "message";
    QBLog(QStringLiteral("Qt %1: %2").arg(QLatin1String(level), message));
    if (type == QtFatalMsg) {
        // The log may already be closed when the program ends.
        std::fprintf(stderr, "morrow-bench: %s\n", qPrintable(message));
        MorrowLog::flush();
        std::abort();
    }
}

} // namespace

int runMorrowBench(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const MorrowLaunchOptions options = MorrowLaunchOptions::parse(arguments);
    if (!options.error.isEmpty()) {
        printLine(stderr, QStringLiteral("morrow-bench: %1").arg(options.error));
        std::fputs(qPrintable(MorrowLaunchOptions::usage()), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(MorrowLaunchOptions::usage()), stdout);
        return 0;
    }
    if (options.version) {
        printLine(stdout, QStringLiteral("Morrow Bench %1 (%2)").arg(QLatin1String(MorrowBuildInfo::version),
                                                                     QLatin1String(MorrowBuildInfo::build)));
        return 0;
    }
    if (options.screenshot()) {
        // Rendered offscreen, whatever display there is.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!MorrowLaunchOptions::hasDisplay()) {
        printLine(stderr, QStringLiteral("morrow-bench: no display (DISPLAY and WAYLAND_DISPLAY are unset); use "
                                         "--screenshot FILE to render the main window offscreen."));
        return 1;
    }

    MorrowQtArguments qtArguments(argc > 0 ? argv[0] : nullptr);
    QApplication application(qtArguments.argc(), qtArguments.argv());
    QBPlainLabels::install(&application);
    // What the launch hands to workers reads through the application object:
    // every way out of this function (a second start that hands its files
    // over ends within a few milliseconds) waits for that work before the
    // object goes. Declared after it, so it is destroyed first.
    struct LaunchWork {
        QBDispatch::GroupPtr group = QBDispatch::Group::create();
        LaunchWork() = default;
        LaunchWork(const LaunchWork&) = delete;
        LaunchWork& operator=(const LaunchWork&) = delete;
        ~LaunchWork()
        {
            group->wait(QBDispatchTimeForever);
            MorrowIconThemeReader::waitUntilRead();
        }
    } launchWork;
    // The font list is read from the system (fontconfig) on a worker while
    // the launch goes on: the first theme and the first window's text ask
    // for it, and wait only for what is left of the read.
    launchWork.group->async(QBDispatch::globalQueue(), [] { QFontDatabase::families(); });
    MorrowIconThemeReader::startReading();
    qInstallMessageHandler(routeQtMessages);
#ifndef NDEBUG
    // The interface never waits for a connection: a debug build run with
    // MORROW_STOP_ON_MAIN_THREAD_POOL=1 stops where it would. Not on by
    // default: copying SQLite connection details still reads their tables on
    // the main thread (SQLiteDatabaseConnectionDetails::copyWithZone, used by
    // the tree when a file opens).
    if (qEnvironmentVariableIntValue("MORROW_STOP_ON_MAIN_THREAD_POOL") == 1)
        MorrowDatabaseConnectionPool::setStopOnMainThreadRuns(true);
#endif
    QCoreApplication::setApplicationName(QBApplicationIdentifier);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Morrow Bench"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(MorrowBuildInfo::version));
    QGuiApplication::setDesktopFileName(QBApplicationIdentifier);
    // Every window's icon: the shipped mark where Qt reads SVG, else the same
    // mark drawn. It is drawn on a worker and given to the windows when done:
    // a window shown before has the desktop's icon for that moment.
    launchWork.group->async(QBDispatch::globalQueue(), [] {
        QList<QImage> images = QBSharedImages::applicationIconImages();
        QBDispatch::mainQueue()->async([images = std::move(images)] {
            QIcon icon;
            for (const QImage& image : images)
                icon.addPixmap(QPixmap::fromImage(image));
            QApplication::setWindowIcon(icon);
        });
    });

    MorrowSingleInstance instance;
    if (!options.screenshot()) {
        switch (instance.handOver(options.files)) {
        case MorrowSingleInstance::HandOverResult::Delivered:
            printLine(stdout, QStringLiteral("Morrow Bench is already running; it opens what was given."));
            return 0;
        case MorrowSingleInstance::HandOverResult::NoAnswer:
            // Never a second instance beside a busy one: both could write the same file.
            printLine(stderr, QStringLiteral("morrow-bench: Morrow Bench is already running but did not answer; try again "
                                             "in a moment."));
            return 1;
        case MorrowSingleInstance::HandOverResult::NoInstance:
            break;
        }
        QString reason;
        if (!instance.listen(&reason))
            printLine(stderr, QStringLiteral("morrow-bench: files from other starts cannot reach this one: %1").arg(reason));
    }

    AppDelegate::Options delegateOptions;
    delegateOptions.screenshotMode = options.screenshot();
    AppDelegate delegate(delegateOptions);
    MorrowStartupClock startupClock;
    startupClock.watchApplication();
    int screenshotExitCode = 1;
    if (options.screenshot())
        takeScreenshotWhenReady(delegate, QFileInfo(options.screenshotPath).absoluteFilePath(), &screenshotExitCode);

    const auto openHandedOver = [&delegate](const QStringList& files) { delegate.openHandedOverFiles(files); };
    // The other start was told "ok": files arriving while this one still
    // launches wait for the launch instead of being dropped.
    QStringList handedOverEarly;
    QObject::connect(&instance, &MorrowSingleInstance::filesReceived, &delegate,
                     [&delegate, &handedOverEarly, openHandedOver](const QStringList& files) {
                         if (delegate.hasFinishedLaunching())
                             openHandedOver(files);
                         else
                             handedOverEarly.append(files);
                     });
    QObject::connect(&delegate, &AppDelegate::launchFinished, &delegate, [&handedOverEarly, openHandedOver] {
        if (!handedOverEarly.isEmpty())
            openHandedOver(std::exchange(handedOverEarly, {}));
    });
    MorrowUnixSignals unixSignals;
    QObject::connect(&unixSignals, &MorrowUnixSignals::terminationRequested, &delegate, [&delegate](int signalNumber) {
        QBLog(QStringLiteral("Signal %1 received; quitting.").arg(signalNumber));
        delegate.terminateWithoutQuestions();
    });

    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching(options.files);
    if (!delegate.launchEndedEarly().isEmpty())
        printLine(stderr, QStringLiteral("morrow-bench: %1").arg(delegate.launchEndedEarly()));

    const int loopResult = application.exec();
    const bool released = delegate.applicationWillTerminate();
    const int exitCode = options.screenshot() ? screenshotExitCode : loopResult;
    if (!released) {
        // Connections still closing must not keep the process alive; the
        // state and the log are already written.
        ::_exit(exitCode);
    }
    return exitCode;
}
