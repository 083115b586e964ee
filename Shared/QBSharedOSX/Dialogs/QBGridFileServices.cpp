/*
 * Gives the grid its save panel, opens files in the desktop's applications and shows where a file
 * lies. Callers go through shared(), which answers with the installed replacement or else with one
 * real object. The save panel is passed on to QBDialogProvider, so a replaced dialog provider
 * answers it as well. Revealing a file goes down a ladder: the file manager over D-Bus, then the
 * folder in its default viewer, then a toast with the path.
 */
#include "Dialogs/QBGridFileServices.h"

#include "Dialogs/QBDialogProvider.h"

#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QApplication>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QBGridFileServices* g_installed = nullptr;
}

QBGridFileServices::~QBGridFileServices() = default;

QBGridFileServices& QBGridFileServices::shared()
{
    // Built at the first call even when a replacement is installed, because the static is
    // initialised before the choice is made.
    static QBGridFileServices real;
    return g_installed ? *g_installed : real;
}

void QBGridFileServices::setShared(QBGridFileServices* services)
{
    g_installed = services;
}

void QBGridFileServices::beginSavePanel(QWidget* parent, const QString& title, const QString& suggestedName,
                                        const QStringList& nameFilters, QWidget* accessory, SaveCompletion completion)
{
    QBSavePanelOptions options;
    options.title = title;
    options.nameFieldValue = suggestedName;
    options.nameFilters = nameFilters;
    options.accessoryView = accessory;
    // The parent may be any widget inside a window; the panel belongs on the window that holds it.
    QBDialogProvider::shared().beginSavePanel(parent ? parent->window() : nullptr, options, std::move(completion));
}

bool QBGridFileServices::openWithDefaultApplication(const QString& path, QBError* error)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    QBSetError(error, QBError::withDescription(QStringLiteral("com.morrow.bench"), 1,
                                               QStringLiteral("No application could open \"%1\".").arg(QFileInfo(path).fileName())));
    return false;
}

void QBGridFileServices::revealInFileViewer(const QString& path)
{
    // The desktop's file manager selects the file when it offers the
    // freedesktop service; otherwise the folder opens in the default viewer.
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() is null without a connection, hence the order of the tests. Only a file manager
    // that is running now counts as registered; otherwise the folder is opened below.
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value()) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                           QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
        // send() returns once the message is queued and does not wait for the file manager's
        // reply, so the interface is not held up here.
        if (bus.send(call))
            return;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())))
        return;
    // Without a file manager the user still learns where the file is.
    QBLog(QStringLiteral("No application opens folders; %1 was not shown.").arg(path));
    // In the window at the front, else any window shown (the program may be
    // in the background when a long export ends).
    QWidget* window = QApplication::activeWindow();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.cbegin(); !window && it != windows.cend(); ++it) {
        if ((*it)->isVisible() && (*it)->windowType() == Qt::Window)
            window = *it;
    }
    ToastManager::sharedInstance().showToastInWindow(
        window, QFileInfo(path).fileName(),
        QStringLiteral("No application on this desktop opens folders. The file is %1").arg(QDir::toNativeSeparators(path)));
}
