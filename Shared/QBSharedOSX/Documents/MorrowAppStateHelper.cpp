/*
 * Saves the open main windows and the provider's files as JSON and rebuilds them at a later
 * launch. Save requests enter through queueSaveUIState, whose timer leads to saveUIStateNow and
 * then actualSaveState; the first two check whether saving is on and whether the application is
 * quitting. restoreUIState stores a marker in the user defaults before it reads the saved windows,
 * and finishRestore removes it after a delay, so a marker found at launch means an earlier restore
 * did not settle. While m_isRestoring is set all saves are dropped, so half-built windows cannot
 * replace the saved state.
 */
#include "MorrowAppStateHelper.h"

#include "QBSharedNotifications.h"
#include "Documents/Document.h"
#include "Documents/DocumentWindow.h"
#include "Windows/QBWindowPlacement.h"
#include "Documents/QBDocumentController.h"
#include "Tabs/TabRecoveryFiles.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

const QString kFailedToRestoreState = QStringLiteral("failedToRestoreState");
const QString kInternalLastWindowFrame = QStringLiteral("InternalLastWindowFrame");

QHash<QString, MorrowAppStateHelper::FileConnectionOpener>& openers()
{
    // A local static is built on first use, so a library can register its opener even while other
    // statics are still being initialised.
    static QHash<QString, MorrowAppStateHelper::FileConnectionOpener> table;
    return table;
}

QList<Document*> openMainWindows()
{
    QList<Document*> documents = Document::allDocuments();
    // Closed documents are left out, so they do not come back at the next launch.
    documents.removeIf([](const Document* document) { return document->hasClosed(); });
    return documents;
}

} // namespace

MorrowAppStateHelper::MorrowAppStateHelper()
{
    TabRecoveryFiles::recoverPathBaseDirectory();
    // The save made as the application quits is the last one: windows torn
    // down after it must not overwrite the state they had.
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, [] { sharedInstance().m_quitting = true; });
    // Both callbacks look the instance up when they run. Asking for it during this constructor
    // would re-enter the initialisation of the static in sharedInstance().
    QBNotificationCenter::defaultCenter().addObserver(QBSharedNotifications::applicationStateNeedsSave(),
                                                      [](const QBNotification&) { sharedInstance().queueSaveUIState(); });
}

MorrowAppStateHelper& MorrowAppStateHelper::sharedInstance()
{
    static MorrowAppStateHelper instance;
    return instance;
}

QString MorrowAppStateHelper::stringFromRect(const QRect& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect MorrowAppStateHelper::rectFromString(const QString& text)
{
    // Decimals and negative origins are accepted and rounded to whole pixels: "{{10.5, -20}, {800,
    // 600}}" gives x 11 and y -20. Text of another shape gives a null rectangle, which
    // mainWindowSize() takes as nothing saved.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*\{\s*\{\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\}\s*,\s*\{\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QRect();
    const auto number = [&](int index) { return int(std::lround(match.captured(index).toDouble())); };
    // A negative width or height becomes 0, which makes the rectangle empty.
    return QRect(number(1), number(2), std::max(0, number(3)), std::max(0, number(4)));
}

QRect MorrowAppStateHelper::clampFrameToScreens(const QRect& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty() || frame.isEmpty())
        return frame;
    QRect best = screens.first();
    qint64 bestArea = 0;
    for (const QRect& screen : screens) {
        const QRect overlap = screen.intersected(frame);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        // Only a strictly larger overlap changes the choice: the first screen stays when nothing
        // overlaps, and the earlier screen wins a tie.
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    QRect clamped = frame;
    // The size is cut before the position is clamped. Otherwise the upper bound below could fall
    // under the lower one, which std::clamp does not allow.
    clamped.setWidth(std::min(frame.width(), best.width()));
    clamped.setHeight(std::min(frame.height(), best.height()));
    // QRect::right() is left + width - 1, hence the + 1. On a 1920 x 1080 screen at the origin, a
    // frame 800 wide at x 1800 moves to 1920 - 800 = 1120.
    clamped.moveLeft(std::clamp(clamped.left(), best.left(), best.right() + 1 - clamped.width()));
    clamped.moveTop(std::clamp(clamped.top(), best.top(), best.bottom() + 1 - clamped.height()));
    return clamped;
}

QList<QRect> MorrowAppStateHelper::availableScreenGeometries()
{
    QList<QRect> geometries;
    for (QScreen* screen : QGuiApplication::screens())
        geometries.append(screen->availableGeometry());
    return geometries;
}

QString MorrowAppStateHelper::stateFilePath() const
{
    if (!m_stateFilePath.isEmpty())
        return m_stateFilePath;
    const QString folder = TabRecoveryFiles::recoverPathBaseDirectory();
    // An empty path is passed on as it is; hasSavedState() then answers false.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("AppRecovery.json"));
}

void MorrowAppStateHelper::setStateFilePath(const QString& path)
{
    m_stateFilePath = path;
}

bool MorrowAppStateHelper::hasSavedState() const
{
    return QFile::exists(stateFilePath());
}

void MorrowAppStateHelper::restoreUIState()
{
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    // Started before any of the early returns, so every kind of start ends in finishRestore(),
    // including those that restore nothing.
    QTimer::singleShot(m_restoreFinishDelay, qApp, [] { MorrowAppStateHelper::sharedInstance().finishRestore(); });

    // A marker this very process set belongs to a restore still settling, not to a crash.
    if (defaults.hasStoredValue(kFailedToRestoreState) && !m_markerSetByThisProcess) {
        QBLogHelper::sharedInstance().logError(
            QBError::withDescription(QStringLiteral("restoreUIStateFailed"), 0, QStringLiteral("restoreUIStateFailed")),
            std::nullopt);
        // The saved windows are not read on this path. finishRestore() later removes the old
        // marker, so the launch after this one can restore again.
        clearRecoveryFolder();
        createDefaultWindowIfRequired();
        return;
    }
    // Style 0 turns restoring off, and the old folder is moved aside here too.
    if (MorrowApplicationPreferences::sharedInstance().startupRestoreStyle() == 0) {
        clearRecoveryFolder();
        createDefaultWindowIfRequired();
        return;
    }
    const bool skip = m_skipRestoreProbe ? m_skipRestoreProbe()
                                         : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    // Unlike the two cases above, this one leaves the Recovery folder where it is; the state file
    // lasts until the next save replaces or removes it.
    if (skip) {
        QBLog(QStringLiteral("restoreUIState - User is holding cmd. NOT restoring."));
        createDefaultWindowIfRequired();
        return;
    }
    // The marker is stored and synchronized before the saved state is read, so that a crash while
    // rebuilding leaves it behind for the next start to find.
    defaults.setInteger(1, kFailedToRestoreState);
    defaults.synchronize();
    m_markerSetByThisProcess = true;
    m_isRestoring = true;

    if (!QCoreApplication::arguments().contains(QStringLiteral("IS_UI_TESTING"))) {
        QBLog(QStringLiteral("restoreUIState - Started restoring. App recovery URL is: %1")
                  .arg(QUrl::fromLocalFile(stateFilePath()).toString()));
        QFile file(stateFilePath());
        QBDocumentController* controller = QBDocumentController::sharedDocumentController();
        if (!file.open(QIODevice::ReadOnly) || !controller) {
            createDefaultWindowIfRequired();
        } else {
            // Text that is not valid JSON parses to an empty object. No window is then rebuilt,
            // and the delayed step below decides about a default one.
            const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
            const QJsonArray windows = saved.value(QStringLiteral("Windows")).toArray();
            m_restoredFiles.clear();
            for (const QJsonValue& value : saved.value(QStringLiteral("Files")).toArray()) {
                const QString path = value.toString();
                // A relative path is refused because it would depend on the current directory. A
                // path listed twice is kept once.
                if (QFileInfo(path).isAbsolute() && QFileInfo(path).isFile() && !m_restoredFiles.contains(path))
                    m_restoredFiles.append(path);
                else
                    QBLog(QStringLiteral("restoreUIState - Skipping a document window's file that no longer exists."));
            }
            for (const QJsonValue& window : windows) {
                controller->newDocument();
                // newDocument() appends to the list, so the last entry is the window just made.
                if (auto* document = qobject_cast<Document*>(controller->documents().value(controller->documents().size() - 1)))
                    document->restoreState(window.toObject());
            }
            // Bound to this launch's document controller: a window made for
            // it never lands in a later one's.
            QTimer::singleShot(defaultWindowDelayMs, controller, [] {
                MorrowAppStateHelper& state = MorrowAppStateHelper::sharedInstance();
                // A start that shows a file's window of its own (the last
                // run's, or one given now) wants no empty main window beside it.
                if (state.m_fileWindowsProvider && !state.m_fileWindowsProvider().isEmpty())
                    return;
                // When the loop above rebuilt a window, this finds the list filled and creates
                // nothing.
                state.createDefaultWindowIfRequired();
            });
            QBLog(QStringLiteral("Finished restoring UIState."));
        }
    }
    // Saves are accepted again from here, while the marker stays until m_restoreFinishDelay has
    // passed.
    m_isRestoring = false;
}

void MorrowAppStateHelper::finishRestore()
{
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(kFailedToRestoreState);
    defaults.synchronize();
    m_markerSetByThisProcess = false;
    // Set even when the start opened only a default window: it tells that the launch has settled,
    // not that windows were rebuilt.
    m_hasRestoredState = true;
}

void MorrowAppStateHelper::applicationWillTerminate()
{
    if (m_markerSetByThisProcess)
        finishRestore();
}

Document* MorrowAppStateHelper::createDefaultWindowIfRequired()
{
    QBDocumentController* controller = QBDocumentController::sharedDocumentController();
    if (!controller)
        return nullptr;
    // Any listed document prevents a new window. If the first one is not a Document, the cast
    // gives null although something is open.
    if (!controller->documents().isEmpty())
        return qobject_cast<Document*>(controller->documents().first());
    QBLog(QStringLiteral("restoreUIState is creating a new document."));
    controller->newDocument();
    const QRect frame = mainWindowSize();
    QBLog(QStringLiteral("restoreUIState restoring frame (%1)").arg(stringFromRect(frame)));
    auto* document = qobject_cast<Document*>(controller->documents().value(0));
    if (!document || !document->window())
        return document;
    QWidget* window = document->window();
    window->resize(frame.size());
    // An origin of (0, 0) is read as no place of its own, as in the fallback of mainWindowSize().
    // A frame saved at exactly that point is therefore centred too.
    if (frame.topLeft() == QPoint(0, 0)) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // A widget cannot be resized below its minimum size, so the minimum is cut to the
            // screen first; on a small display the window could not fit otherwise.
            window->setMinimumSize(window->minimumSize().boundedTo(screen->availableGeometry().size()));
            QBWindowPlacement::centerOnScreen(window);
        }
    } else {
        document->restoreFrame(frame);
    }
    return document;
}

void MorrowAppStateHelper::clearRecoveryFolder()
{
    QBLog(QStringLiteral("MorrowAppStateHelper:clearRecoverFolder"));
    const QString folder = TabRecoveryFiles::recoverPathBaseDirectory();
    // A folder refused (a link, another user's) is never moved.
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // Hidden and system entries count as content. Without these filters a folder holding only such
    // files would pass for empty and stay in place.
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return;
    // Untitled scripts and tab texts are the user's work: the folder is kept
    // beside the new one rather than emptied.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = QDir(QFileInfo(folder).absolutePath()).filePath(QStringLiteral("Recovery-%1").arg(stamp));
    // Source and target share a parent directory, so the folder moves with its contents as one
    // rename. On failure it stays in use under its old name.
    if (!QDir().rename(folder, aside)) {
        QBLog(QStringLiteral("MorrowAppStateHelper:clearRecoverFolder could not move the folder aside; it is kept."));
        return;
    }
    QBLog(QStringLiteral("MorrowAppStateHelper:clearRecoverFolder moved the folder to %1").arg(aside));
    TabRecoveryFiles::recoverPathBaseDirectory();
}

void MorrowAppStateHelper::queueSaveUIState()
{
    // Requests made in these states are dropped, not postponed: a change during a restore is saved
    // only when something asks again later.
    if (m_isRestoring || !m_savingEnabled || m_quitting)
        return;
    if (!m_saveTimer) {
        m_saveTimer = new QTimer(qApp);
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(queueSaveDelayMs);
        QObject::connect(m_saveTimer, &QTimer::timeout, [] { MorrowAppStateHelper::sharedInstance().saveUIStateNow(); });
    }
    // Starting a running timer restarts it, so a burst of changes gives one write. Requests at 0
    // and 1500 ms lead to a save at 3500 ms.
    m_saveTimer->start();
}

bool MorrowAppStateHelper::isSaveQueued() const
{
    return m_saveTimer && m_saveTimer->isActive();
}

void MorrowAppStateHelper::saveUIStateNow()
{
    if (m_isRestoring || !m_savingEnabled || m_savedWhileQuitting)
        return;
    // The first save after quitting begins sets this flag and still goes through; later calls stop
    // at the check above. Before quitting it stays false and limits nothing.
    m_savedWhileQuitting = m_quitting;
    QBLog(QStringLiteral("Enter MorrowAppStateHelper::saveStateNow"));
    if (m_saveTimer)
        m_saveTimer->stop();
    actualSaveState();
}

void MorrowAppStateHelper::actualSaveState()
{
    // Widgets may be used only on the GUI thread, and the steps below read windows. qFatal ends
    // the process instead of continuing on another thread.
    if (QThread::currentThread() != qApp->thread())
        qFatal("MorrowAppStateHelper::actualSaveState must be on the main thread.");
    QBLog(QStringLiteral("MorrowAppStateHelper::Want to save state"));
    if (m_isRestoring)
        return;
    const QList<Document*> documents = openMainWindows();
    const QStringList files = m_fileWindowsProvider ? m_fileWindowsProvider() : QStringList();
    if (!documents.isEmpty() || !files.isEmpty()) {
        QBLog(QStringLiteral("SaveState: Going to save state for %1 documents and %2 document windows.")
                  .arg(QString::number(documents.size()), QString::number(files.size())));
        QJsonArray windows;
        for (Document* document : documents)
            windows.append(document->UIState());
        QJsonObject state{{QStringLiteral("Windows"), windows}};
        if (!files.isEmpty())
            state.insert(QStringLiteral("Files"), QJsonArray::fromStringList(files));
        QDir().mkpath(QFileInfo(stateFilePath()).absolutePath());
        QString error;
        if (!TabRecoveryFiles::writePrivateFile(stateFilePath(), QJsonDocument(state).toJson(), &error))
            QBLog(QStringLiteral("SaveState: could not write the recovery file: %1").arg(error));
    } else {
        QBLog(QStringLiteral("SaveState: No windows open. No state to store."));
        // With nothing open the old file has to go, or the next launch would bring back windows
        // that were closed.
        QFile::remove(stateFilePath());
    }
    ++m_writeCount;
    // The frame for future windows comes from the active main window. When none is active, the
    // last document in the list supplies it.
    Document* main = documents.isEmpty() ? nullptr : documents.last();
    for (Document* document : documents) {
        if (document->window() && document->window() == QApplication::activeWindow())
            main = document;
    }
    if (main && main->window()) {
        const QString rect = stringFromRect(main->frameToSave());
        QBUserDefaults::standardUserDefaults().setObject(rect, kInternalLastWindowFrame);
        QBLog(QStringLiteral("Saved window rect as: %1").arg(rect));
    }
    QBLog(QStringLiteral("Finished actualSaveState"));
}

QRect MorrowAppStateHelper::mainWindowSize() const
{
    QRect frame = rectFromString(QBUserDefaults::standardUserDefaults().stringForKey(kInternalLastWindowFrame));
    // A missing, unreadable or zero-sized entry gives the default. A saved {{40, 60}, {500, 300}}
    // keeps its origin and grows to 600 x 400.
    if (frame.isEmpty())
        frame = QRect(0, 0, 1270, 650);
    else
        frame.setWidth(std::max(600, frame.width()));
    frame.setHeight(std::max(400, frame.height()));
    return frame;
}

void MorrowAppStateHelper::registerFileConnectionOpener(const QString& connectionType, FileConnectionOpener opener)
{
    // A second registration for the same type replaces the first.
    openers().insert(connectionType, std::move(opener));
}

MorrowAppStateHelper::FileConnectionOpener MorrowAppStateHelper::fileConnectionOpener(const QString& connectionType)
{
    // An unknown type yields an empty function, so test the result before calling it.
    return openers().value(connectionType);
}
