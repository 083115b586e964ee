/*
 * Answers what a connecting database client or its SSH tunnel needs from the user: passwords, key
 * files, file access and trust in host keys. Each prompt follows one path: the request is posted
 * to the main thread, windowForPrompt finds a visible window or the request is answered as
 * cancelled, and a MorrowPromptAnswer ties the prompt's end and the window's closing to a single
 * completion. The new password and file access requests block their thread until that completion
 * runs, while the tunnel requests return true and deliver through the completion. Closures hold a
 * shared pointer to the helper, so it outlives a pending prompt.
 */
#include "ConnectionWindow/MorrowSSHDelegateHelper.h"

#include "ConnectionWindow/MorrowDynamicFieldWindowController.h"
#include "ConnectionWindow/MorrowSSHDelegateHelperProtocol.h"
#include "ConnectionWindow/MorrowPromptAnswer.h"
#include "ConnectionWindow/QBPasswordExpiredWindowController.h"
#include "ConnectionWindow/QBRequireFileAccessViewController.h"
#include "ConnectionWindow/QBSSHTunnelRequestPasswordWindowController.h"
#include "Dialogs/AlertBlocks.h"
#include "Dialogs/QBDialogProvider.h"

#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowHelpers/Connections/QBBookmarkedURL.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>
#include <QBCore/SSH/QBSSHQuestion.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

// Defined here rather than in the header, which gives the interface's virtual table one home in
// this library.
MorrowSSHDelegateHelperProtocol::~MorrowSSHDelegateHelperProtocol() = default;

namespace {

// A bookmark the user's choice depends on later: a failure to keep it is
// told, so the user knows the next connect will ask again.
void showBookmarkFailure(QWidget* window, const QUrl& url, const QBError& error)
{
    // The callers pass a QPointer taken before the open panel was shown, so the window can be gone
    // by the time the bookmark fails. There is then nowhere to show the sheet.
    if (!window)
        return;
    QBAlertBlocks::showSheetModalForWindow(
        window, QCoreApplication::translate("MorrowSSHDelegateHelper", "Access to the file could not be kept."),
        QCoreApplication::translate("MorrowSSHDelegateHelper",
                                    "Morrow Bench could not remember its access to %1 (%2). You will be asked for it "
                                    "again next time.")
            .arg(url.toLocalFile(), error.localizedDescription()),
        QBAlert::Style::Warning, QString(), {}, nullptr, nullptr);
}

} // namespace

std::shared_ptr<MorrowSSHDelegateHelper> MorrowSSHDelegateHelper::create(const std::shared_ptr<MorrowDBC>& dbc,
                                                                         MorrowSSHDelegateHelperProtocol* delegate)
{
    // The constructor is private, so std::make_shared cannot reach it. The object must be owned by
    // a shared pointer because the prompt methods call shared_from_this().
    return std::shared_ptr<MorrowSSHDelegateHelper>(new MorrowSSHDelegateHelper(dbc, delegate));
}

std::shared_ptr<MorrowSSHDelegateHelper> MorrowSSHDelegateHelper::create(const std::shared_ptr<MorrowDBC>& dbc,
                                                                         MorrowSSHDelegateHelperProtocol* delegate,
                                                                         const QPointer<QObject>& delegateGuard)
{
    // The constructor gets null instead of the delegate because its dynamic_cast would look into
    // the object, which may belong to another thread or be gone already. The pointer and its guard
    // are then stored without touching the object.
    auto helper = std::shared_ptr<MorrowSSHDelegateHelper>(new MorrowSSHDelegateHelper(dbc, nullptr));
    helper->m_delegate = delegate;
    helper->m_delegateIsObject = true;
    helper->m_delegateObject = delegateGuard;
    return helper;
}

MorrowSSHDelegateHelper::MorrowSSHDelegateHelper(const std::shared_ptr<MorrowDBC>& dbc,
                                                 MorrowSSHDelegateHelperProtocol* delegate)
    : m_dbc(dbc)
    , m_delegate(delegate)
{
    // A delegate that is also a QObject is followed through a QPointer that turns null when it is
    // destroyed. One that is not cannot be followed, so it has to outlive the prompts asked
    // through this helper.
    if (auto* object = dynamic_cast<QObject*>(delegate)) {
        m_delegateIsObject = true;
        m_delegateObject = object;
    }
}

MorrowSSHDelegateHelper::~MorrowSSHDelegateHelper() = default;

std::shared_ptr<MorrowDBC> MorrowSSHDelegateHelper::dbc() const
{
    // The connection details can be read and replaced from different threads, so both accessors
    // take the same lock. The caller gets its own shared pointer, which stays valid after a later
    // setDBC.
    std::lock_guard lock(m_mutex);
    return m_dbc;
}

void MorrowSSHDelegateHelper::setDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    std::lock_guard lock(m_mutex);
    m_dbc = dbc;
}

QString MorrowSSHDelegateHelper::fileAccessErrorDomain()
{
    // checkFileAccessError compares against this domain and looks up the path under the key below,
    // so code that raises such an error has to use these same two strings.
    return QBApplicationIdentifier + QStringLiteral(".sqlclient");
}

QString MorrowSSHDelegateHelper::fileAccessErrorFileKey()
{
    return QBApplicationIdentifier + QStringLiteral(".sqlclient.filekey");
}

QString MorrowSSHDelegateHelper::sshPasswordMessage(const QString& host, const QString& user)
{
    return QStringLiteral("The SSH host at %1 is requesting a password. Please enter a valid password for the user %2.")
        .arg(host.isEmpty() ? QStringLiteral("<unknown host>") : host,
             user.isEmpty() ? QStringLiteral("<no username specified>") : user);
}

QString MorrowSSHDelegateHelper::trustHostInformativeText(const QString& host, qint64 port, const QString& fingerprint)
{
    return QStringLiteral("Would you like to trust %1 on port %2 with fingerprint %3?")
        .arg(host)
        .arg(port == 0 ? 22 : port)
        .arg(fingerprint);
}

QString MorrowSSHDelegateHelper::changedHostInformativeText(const QString& host, qint64 port, const QString& fingerprint)
{
    return QStringLiteral("The SSH server %1 on port %2 now shows the fingerprint %3, which is not the one you trusted "
                          "before. Someone may be intercepting the connection. Trust the new key only if you know "
                          "that the server's key was changed; it then replaces the old one.")
        .arg(host)
        .arg(port == 0 ? 22 : port)
        .arg(fingerprint);
}

QWidget* MorrowSSHDelegateHelper::windowForPrompt()
{
    // The flag tells a delegate that was never a QObject from one whose QPointer has turned null.
    // Only the second counts as gone, and its raw pointer must not be used any more.
    if (!m_delegate || (m_delegateIsObject && !m_delegateObject))
        return nullptr;
    QWidget* window = m_delegate->windowForDelegateHelper(*this);
    // Visibility is checked on the top-level window, and that one is returned, because the
    // delegate may name a widget inside it. A prompt on a hidden window could not be seen or
    // answered.
    if (!window || !window->window()->isVisible())
        return nullptr;
    return window->window();
}

std::optional<QString> MorrowSSHDelegateHelper::databaseClientRequestNewPassword(MorrowDatabaseClient&, bool* cancelled)
{
    const auto cancel = [cancelled]() -> std::optional<QString> {
        if (cancelled)
            *cancelled = true;
        return std::nullopt;
    };
    // The wait below needs the main thread to show the prompt and run the completion. Waiting on
    // that very thread would never end, so the answer is given here.
    if (QBDispatch::isMainThread()) {
        QBLog(QStringLiteral("databaseClientRequestNewPassword asked on the main thread; answering cancelled."));
        return cancel();
    }
    QBSSHQuestion<std::optional<QString>> question(std::nullopt);
    // Keeps the helper alive until the main thread has run the closure, even if the client lets go
    // of it meanwhile.
    auto self = shared_from_this();
    fc_executeOnMainThread([self, completion = question.completion()] {
        QBLog(QStringLiteral("Going to display window for databaseClientRequestNewPassword."));
        QWidget* window = self->windowForPrompt();
        if (!window) {
            completion(std::nullopt);
            return;
        }
        auto* prompt = new QBPasswordExpiredWindowController;
        // The prompt is deleted after it ended, and an answer can also come from the window's
        // closing. The guard lets the answer read the password only while the prompt still exists.
        QPointer<QBPasswordExpiredWindowController> guard(prompt);
        auto answer = MorrowPromptAnswer::create([completion, guard](int code) {
            completion(code != 0 && guard ? std::optional<QString>(guard->userEnteredPassword()) : std::nullopt);
        });
        MorrowPromptAnswer::showSheet(prompt, window, answer);
    });
    // Blocks the connecting thread until the completion has run. An empty password the user
    // confirmed is still a value; only a missing one counts as cancelled and sets the flag.
    const std::optional<QString> password = question.wait();
    if (!password)
        return cancel();
    return password;
}

bool MorrowSSHDelegateHelper::checkFileAccessError(const QBError& error)
{
    // Domain, code and the file key must all match before the user is asked. Any other error
    // returns false at once, so the caller keeps it as the reason the connect failed.
    if (error.isNull() || error.domain() != fileAccessErrorDomain() || error.code() != 1024
        || !error.userInfo().contains(fileAccessErrorFileKey()))
        return false;
    if (QBDispatch::isMainThread()) {
        QBLog(QStringLiteral("checkFileAccessError asked on the main thread; answering NO."));
        return false;
    }
    const QString path = error.userInfo().value(fileAccessErrorFileKey()).toString();
    QBSSHQuestion<bool> question(false);
    auto self = shared_from_this();
    fc_executeOnMainThread([self, path, completion = question.completion()] {
        QWidget* window = self->windowForPrompt();
        if (!window) {
            completion(false);
            return;
        }
        QBOpenPanelOptions options;
        // The panel opens in the folder of the file that could not be read: for /data/shop/main.db
        // that is /data/shop.
        options.directory = QFileInfo(path).absolutePath();
        options.canChooseFiles = true;
        options.canChooseDirectories = true;
        options.accessoryView = new QBRequireFileAccessViewController;
        QPointer<QWidget> windowGuard(window);
        // This answer only reports a refusal. A granted file goes through the panel's callback
        // below, which marks the answer as given first and then completes with true.
        auto answer = MorrowPromptAnswer::create([completion](int code) {
            if (code == 0)
                completion(false);
        });
        MorrowPromptAnswer::watchWindow(window, answer);
        QBDialogProvider::shared().beginOpenPanel(window, options, [answer, completion, windowGuard](const QStringList& paths) {
            // The window may have closed while the panel was open, and the question was then
            // answered with false. A late choice must not complete it a second time.
            if (answer->answered())
                return;
            if (paths.isEmpty()) {
                (*answer)(0);
                return;
            }
            const QUrl url = QUrl::fromLocalFile(paths.first());
            QBError bookmarkError;
            // A bookmark that cannot be saved is reported but does not turn the user's grant into
            // a refusal.
            if (!QBSecurityBookmarkHelper::saveBookmark(url, &bookmarkError))
                showBookmarkFailure(windowGuard, url, bookmarkError);
            // Must come before the answer object is released: an unanswered one answers 0 when its
            // last holder goes, which would call the completion again with false.
            answer->markAnswered();
            completion(true);
        });
    });
    return question.wait();
}

bool MorrowSSHDelegateHelper::sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                                              std::function<void(std::optional<QString>)> completion)
{
    // The text is built before the hand-over, so the closure carries a plain string and no
    // reference to the tunnel, which might not live until the prompt appears.
    const QString message = sshPasswordMessage(tunnel.sshHostName(), user);
    auto self = shared_from_this();
    // Nothing waits here. The method returns true to say the request was taken, and the password
    // or its absence arrives later through the completion.
    fc_executeOnMainThread([self, message, completion = std::move(completion)] {
        QWidget* window = self->windowForPrompt();
        if (!window) {
            completion(std::nullopt);
            return;
        }
        auto* prompt = new QBSSHTunnelRequestPasswordWindowController(message);
        QPointer<QBSSHTunnelRequestPasswordWindowController> guard(prompt);
        auto answer = MorrowPromptAnswer::create([completion, guard](int code) {
            completion(code != 0 && guard ? guard->password() : std::nullopt);
        });
        MorrowPromptAnswer::showSheet(prompt, window, answer);
    });
    return true;
}

bool MorrowSSHDelegateHelper::sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper&, const QStringList& prompts,
                                                                      std::function<void(qint64, QStringList)> completion)
{
    // A server may ask for keyboard authentication with no prompts at all. That needs no window,
    // so result 0 with an empty answer list is given directly on the calling thread.
    if (prompts.isEmpty()) {
        completion(0, QStringList());
        return true;
    }
    QList<MorrowFieldDetails> fields;
    // One field for each prompt, in the server's order, since the answers are returned as a plain
    // list.
    for (const QString& prompt : prompts)
        fields.append(MorrowFieldDetails(prompt));
    auto self = shared_from_this();
    fc_executeOnMainThread([self, fields, completion = std::move(completion)] {
        QWidget* window = self->windowForPrompt();
        if (!window) {
            completion(QBChilkatSSHKeyboardAuthCancelled, QStringList());
            return;
        }
        auto* prompt = new MorrowDynamicFieldWindowController(fields, QStringLiteral("Prompts"));
        prompt->setWindowTitle(QStringLiteral("SSH Prompts:"));
        QPointer<MorrowDynamicFieldWindowController> guard(prompt);
        // The answers go to this login only; nothing here keeps them.
        auto answer = MorrowPromptAnswer::create([completion, guard](int code) {
            // Result 0 goes with the typed values. Any other end, including a prompt that no
            // longer exists, reports the cancelled code with an empty list.
            if (code != 0 && guard)
                completion(0, guard->fieldValues());
            else
                completion(QBChilkatSSHKeyboardAuthCancelled, QStringList());
        });
        MorrowPromptAnswer::showSheet(prompt, window, answer);
    });
    return true;
}

bool MorrowSSHDelegateHelper::sshTunnelRequestPrivateKeyURLForUser(QBChilkatSSHTunnelHelper&, const QString&,
                                                                   std::function<void(QUrl)> completion)
{
    auto self = shared_from_this();
    fc_executeOnMainThread([self, completion = std::move(completion)] {
        QWidget* window = self->windowForPrompt();
        if (!window) {
            completion(QUrl());
            return;
        }
        QBOpenPanelOptions options;
        options.canChooseFiles = true;
        // Only a file can be a private key, so folders are not offered here, unlike in
        // checkFileAccessError.
        options.canChooseDirectories = false;
        options.accessoryView = new QBRequireFileAccessViewController;
        QPointer<QWidget> windowGuard(window);
        auto answer = MorrowPromptAnswer::create([completion](int code) {
            if (code == 0)
                completion(QUrl());
        });
        MorrowPromptAnswer::watchWindow(window, answer);
        QBDialogProvider::shared().beginOpenPanel(window, options, [answer, completion, windowGuard](const QStringList& paths) {
            if (answer->answered())
                return;
            if (paths.isEmpty()) {
                (*answer)(0);
                return;
            }
            const QUrl url = QUrl::fromLocalFile(paths.first());
            QBError bookmarkError;
            if (!QBSecurityBookmarkHelper::saveBookmark(url, true, &bookmarkError)) {
                QBLog(QStringLiteral("Failed to save security scope bookmark: %1. Error: %2")
                          .arg(url.toString(), bookmarkError.localizedDescription()));
                // The chosen key is still used for this connect. The user only learns that it will
                // have to be picked again.
                showBookmarkFailure(windowGuard, url, bookmarkError);
            }
            // Marked before completing, so neither the window's closing nor the release of the
            // answer object sends an empty URL after the chosen one.
            answer->markAnswered();
            completion(url);
        });
    });
    return true;
}

void MorrowSSHDelegateHelper::askToTrustKey(std::function<void()> trust, std::function<void(bool)> completion,
                                            std::function<void(QWidget*, std::function<void(bool)>)> ask)
{
    auto self = shared_from_this();
    fc_executeOnMainThread([self, trust = std::move(trust), completion = std::move(completion), ask = std::move(ask)] {
        QWidget* window = self->windowForPrompt();
        if (!window) {
            completion(false);
            return;
        }
        // Runs trust before the completion, so the key is already stored when the tunnel goes on.
        // A refusal or a closed window skips trust and completes with false.
        auto answer = MorrowPromptAnswer::create([trust, completion](int code) {
            if (code != 0)
                trust();
            completion(code != 0);
        });
        // The alert may be closed along with its window without calling back. Watching the window
        // turns that into a no.
        MorrowPromptAnswer::watchWindow(window, answer);
        ask(window, [answer](bool trusted) { (*answer)(trusted ? 1 : 0); });
    });
}

bool MorrowSSHDelegateHelper::sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper&, const QString& fingerprint,
                                                             const QString& host, qint64 port,
                                                             std::function<void(bool)> completion)
{
    // The port is settled once for both the text and the stored key: a port of 0 is shown as 22
    // and the key is saved for 22, so the user trusts exactly what was displayed.
    const qint64 shownPort = port == 0 ? 22 : port;
    askToTrustKey([fingerprint, host, shownPort] { MorrowSSHFingerprintHelper::SSHTunnelAddKey(fingerprint, host, quint64(shownPort)); },
                  std::move(completion), [fingerprint, host, shownPort](QWidget* window, std::function<void(bool)> answer) {
                      QBAlertBlocks::showSheetModalForWindow(
                          window, QStringLiteral("Trust SSH fingerprint?"), trustHostInformativeText(host, shownPort, fingerprint),
                          QBAlert::Style::Warning, QStringLiteral("Cancel"), {QStringLiteral("Trust")},
                          [answer](int) { answer(true); }, [answer] { answer(false); });
                  });
    return true;
}

bool MorrowSSHDelegateHelper::sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper&, const QString& fingerprint,
                                                                    const QStringList&, const QString& host, qint64 port,
                                                                    std::function<void(bool)> completion)
{
    // Follows the same path as a first-time key, with 0 again settled as 22. The differences are
    // that a yes replaces the stored keys instead of adding one, and that the alert is critical.
    const qint64 shownPort = port == 0 ? 22 : port;
    // The new key takes the old ones' place: they no longer stand for this server.
    askToTrustKey([fingerprint, host, shownPort] { MorrowSSHFingerprintHelper::SSHTunnelReplaceKeys(fingerprint, host, quint64(shownPort)); },
                  std::move(completion), [fingerprint, host, shownPort](QWidget* window, std::function<void(bool)> answer) {
                      QBAlert alert;
                      alert.messageText = QStringLiteral("The SSH host key has changed!");
                      alert.informativeText = changedHostInformativeText(host, shownPort, fingerprint);
                      alert.style = QBAlert::Style::Critical;
                      // Cancel first, so Return does not trust a changed key.
                      alert.buttons = {QStringLiteral("Cancel"), QStringLiteral("Trust New Key")};
                      alert.cancelButton = 0;
                      // The button order above decides the meaning: the first button is Cancel,
                      // the second trusts the key. Changing the order means changing this
                      // comparison and cancelButton too.
                      QBDialogProvider::shared().beginAlert(window, alert, [answer](int response) {
                          answer(response == QBAlertSecondButtonReturn);
                      });
                  });
    return true;
}

bool MorrowSSHDelegateHelper::sshTunnelRequestSecureURLForPath(QBChilkatSSHTunnelHelper&, const QString& path,
                                                               std::function<void(QUrl)> completion)
{
    // Needs no prompt and no change of thread: the completion runs before this method returns. A
    // path without a stored bookmark yields an empty URL.
    const auto bookmark = QBSecurityBookmarkHelper::loadSecurePath(path);
    completion(bookmark ? bookmark->resolvedURL() : QUrl());
    return true;
}
