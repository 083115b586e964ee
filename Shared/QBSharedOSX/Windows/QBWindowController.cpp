#include "QBWindowController.h"

#include "Dialogs/QBDialogProvider.h"
#include "Windows/QBDimView.h"
#include "Windows/QBSheetKeys.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

double now()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

QBWindowController::QBWindowController(QWidget* parent)
    : QDialog(parent)
    , m_self(this)
{
}

QBWindowController::~QBWindowController()
{
    removeDimView();
}

QString QBWindowController::logNameForResponse(int returnCode)
{
    switch (returnCode) {
    case QBModalResponseOK:
        return QStringLiteral("OK");
    case QBModalResponseCancel:
        return QStringLiteral("Cancel");
    case QBModalResponseSaveAndConnect:
        return QStringLiteral("QBModalResponseSaveAndConnect");
    case QBModalResponseSaveWithoutConnecting:
        return QStringLiteral("QBModalResponseSaveWithoutConnecting");
    default:
        return QString::number(returnCode);
    }
}

QPoint QBWindowController::centeredOrigin(const QRect& parentFrame, const QSize& size)
{
    // Halves of the two sizes, as the centre of each is taken separately.
    return QPoint(parentFrame.x() + parentFrame.width() / 2 - size.width() / 2,
                  parentFrame.y() + parentFrame.height() / 2 - size.height() / 2);
}

void QBWindowController::adoptParent(QWidget* parentWindow)
{
    // A top-level dialog of the parent: it stays a window of its own and is
    // kept above it by the window manager.
    if (parentWidget() != parentWindow)
        setParent(parentWindow, windowFlags() | Qt::Dialog);
}

void QBWindowController::sizeBeforeShowing()
{
    // A window nobody sized yet gets its size on show; centring needs it now.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
}

void QBWindowController::beginSheetModalForWindow(QWidget* parent, CompletionHandler completionHandler)
{
    QWidget* parentWindow = parent ? parent->window() : nullptr;
    // A question the window asks already (a restore question at a start) is
    // answered first: a sheet shown over it would hide it from the keyboard.
    if (parentWindow) {
        for (QMessageBox* question : parentWindow->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly)) {
            if (!question->isVisible())
                continue;
            // The window that opens the sheet has just come to the front: the
            // question goes back in front of it, with the keyboard.
            question->raise();
            question->activateWindow();
            const QPointer<QWidget> guard(parentWindow);
            connect(question, &QDialog::finished, this, [this, guard, completionHandler] {
                QTimer::singleShot(0, this, [this, guard, completionHandler] {
                    if (guard)
                        beginSheetModalForWindow(guard, completionHandler);
                });
            });
            return;
        }
    }
    m_centeredWindow = false;
    m_isSheet = true;
    m_windowHadClosed.store(false);
    createDimView(parentWindow);
    m_completionHandler = std::move(completionHandler);
    if (parentWindow) {
        adoptParent(parentWindow);
        sizeBeforeShowing();
        move(centeredOrigin(parentWindow->geometry(), size()));
    }
    setWindowModality(Qt::WindowModal);
    QBDialogProvider::shared().beginSheet(parentWindow, this);
    QBSheetKeys::follow(this, parentWindow, m_takesKeysOfTheWindowBefore);
    m_beginTimestamp = now();
}

void QBWindowController::beginCenterWindow(QWidget* parent, CompletionHandler completionHandler)
{
    QWidget* parentWindow = parent ? parent->window() : nullptr;
    m_centeredWindow = true;
    m_isSheet = false;
    m_windowHadClosed.store(false);
    createDimView(parentWindow);
    if (parentWindow) {
        adoptParent(parentWindow);
        sizeBeforeShowing();
        move(centeredOrigin(parentWindow->frameGeometry(), size()));
    }
    show();
    raise();
    activateWindow();
    m_completionHandler = std::move(completionHandler);
    m_beginTimestamp = now();
}

void QBWindowController::createDimView(QWidget* parentWindow)
{
    removeDimView();
    if (!parentWindow)
        return;
    m_dimParent = parentWindow;
    m_dimView = new QBDimView(parentWindow);
    coverParentContent();
    m_dimView->show();
    m_dimView->raise();
    parentWindow->installEventFilter(this);
}

void QBWindowController::coverParentContent()
{
    if (m_dimView && m_dimParent)
        m_dimView->setGeometry(m_dimParent->rect());
}

void QBWindowController::removeDimView()
{
    if (m_dimParent)
        m_dimParent->removeEventFilter(this);
    delete m_dimView.data();
    m_dimView = nullptr;
    m_dimParent = nullptr;
}

bool QBWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dimParent && event->type() == QEvent::Resize)
        coverParentContent();
    return QDialog::eventFilter(watched, event);
}

void QBWindowController::done(int returnCode)
{
    endSheetWithReturnCode(returnCode);
}

void QBWindowController::endSheetWithReturnCode(int returnCode)
{
    m_windowHadClosed.store(true);
    if (!QBDispatch::isMainThread()) {
        QBLog(
            QStringLiteral("Warning: Window of type %1 is being closed from a background thread.")
                .arg(QString::fromLatin1(metaObject()->className())));
        // Queued, never waited for: the main thread may itself be waiting on
        // the worker that ends the window.
        fc_executeOnMainThread(m_self, [this, returnCode] { finishEnding(returnCode); });
        return;
    }
    finishEnding(returnCode);
}

void QBWindowController::finishEnding(int returnCode)
{
    const QString className = QString::fromLatin1(metaObject()->className());
    if (now() - m_beginTimestamp < 1.0) {
        QBLog(
            QStringLiteral("Warning: Window of type %1 has been visible for less than a second before removed.").arg(className));
    }
    removeDimView();
    m_windowHadClosed.store(true);
    QBLog(
        QStringLiteral("%1 endSheetWithReturnCode: %2").arg(className, logNameForResponse(returnCode)));
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Hides the window (a sheet or a centred window alike) and tells
    // finished() listeners; the handler runs once, after that.
    QDialog::done(returnCode);
    CompletionHandler handler = std::move(m_completionHandler);
    m_completionHandler = nullptr;
    m_isSheet = false;
    if (handler)
        handler(returnCode);
}

#include "moc_QBWindowController.cpp"
