/*
 * Queues requests for connection passwords and shows them as sheets. A request enters through the
 * static ask method, which joins an entry already queued for that connection or appends a new one.
 * The queue then shows each entry whose window has no prompt up; an answer, a cancel or the loss
 * of the prompt removes the entry, runs its completions and looks at the queue again. The
 * controller itself only holds the widgets and ends its sheet with a code; storing a remembered
 * password is done by the helpers here, before the completions run.
 */
#include "ConnectionWindow/QBPasswordRequiredWindowController.h"

#include "ConnectionWindow/MorrowConnectionWindowImages.h"
#include "Dialogs/AlertBlocks.h"

#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

// The password prompts asked for, one per connection and at most one shown
// on a window at a time, the others waiting in the order asked; main thread only.
struct PasswordAsk {
    QString connectionId;
    QPointer<QWidget> window;
    // Tells a request made without a window from one whose window has since been destroyed, as the
    // guarded pointer is null in both cases.
    bool hadWindow = false;
    std::shared_ptr<SQLRecentConnectionProtocol> connection;
    // One entry per asker, run in the order they asked; an empty function is allowed and skipped.
    QList<QBPasswordRequiredWindowController::PasswordCompletion> completions;
    bool shown = false;
};

// References into this list last only until the next append or erase, so code that may finish or
// add a request must not go on using them.
QList<PasswordAsk>& passwordAsks()
{
    static QList<PasswordAsk> asks;
    return asks;
}

// Declared early because the functions form a cycle: finishing a request shows the next prompts,
// and a prompt finishes its request.
void finishPasswordAsk(const QString& connectionId, const std::optional<QString>& password);

void rememberTypedPassword(QWidget* window, const std::shared_ptr<SQLRecentConnectionProtocol>& connection, const QString& typed)
{
    // Only this concrete type can be stored; for another kind of connection the typed password
    // still reaches the completions but is not remembered.
    const auto saved = std::dynamic_pointer_cast<SQLRecentConnection>(connection);
    if (!saved)
        return;
    saved->setPassword(typed);
    saved->setRememberPassword(true);
    const auto group = MorrowConnectionGroupHelper::sharedInstance().groupForConnectionId(saved->connectionId());
    QBError error;
    bool secretsNotKept = false;
    // A failed save is only logged, and the connection object keeps the typed password, so
    // connecting can go on. The alert is for a save that succeeded without keeping the secrets,
    // and needs a window that still exists.
    if (!MorrowConnectionPersistance::sharedInstance().saveConnection(saved, group, &error, &secretsNotKept))
        QBLog(QStringLiteral("%1 - Error: Failed to save updated connection after 'remember password' was "
                             "checked during connection.")
                  .arg(QStringLiteral("MorrowConnectionWindowController:connectToRecentConnectionById:")));
    else if (secretsNotKept && window)
        QBAlertBlocks::showSheetModalForWindow(window, MorrowConnectionPersistance::secretsNotKeptTitle(),
                                               MorrowConnectionPersistance::secretsNotKeptText(), QBAlert::Style::Informational,
                                               QString(), {}, nullptr, nullptr);
}

void showPasswordPrompt(PasswordAsk& ask)
{
    // Set before the sheet begins, so a nested pass over the queue neither shows this request
    // twice nor puts another on the same window.
    ask.shown = true;
    auto* prompt = new QBPasswordRequiredWindowController;
    prompt->loadWindow();
    QPixmap icon;
    if (auto saved = std::dynamic_pointer_cast<SQLRecentConnection>(ask.connection))
        icon = MorrowConnectionWindowImages::imageNamed(saved->iconName());
    prompt->setIcon(icon.isNull() ? MorrowConnectionWindowImages::imageNamed(QStringLiteral("AppIcon")) : icon);
    // A missing alias and an empty one are treated alike: with no alias and host "db1" the text
    // names 'db1'.
    const QString alias = ask.connection->alias().value_or(QString());
    prompt->setInfoString(QStringLiteral("A password may be required to connect to '%1'. Please enter a valid password.")
                              .arg(alias.isEmpty() ? ask.connection->serverHost() : alias));
    // The callbacks capture copies, not the entry, which may have moved or been erased by the time
    // they run.
    const QString connectionId = ask.connectionId;
    // A prompt whose window went away unanswered leaves no asker waiting for ever.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(prompt, &QObject::destroyed, [connectionId, answered] {
        if (!*answered) {
            *answered = true;
            // Runs only if the prompt is destroyed before its sheet reports a code. After a normal
            // answer the shared flag is already set, so the later deletion does nothing.
            finishPasswordAsk(connectionId, std::nullopt);
        }
    });
    QPointer<QWidget> window = ask.window;
    const std::shared_ptr<SQLRecentConnectionProtocol> connection = ask.connection;
    QPointer<QBPasswordRequiredWindowController> guard(prompt);
    prompt->beginSheetModalForWindow(window, [guard, window, connection, connectionId, answered](int code) {
        if (*answered)
            return;
        *answered = true;
        // Deletion is deferred to the event loop, which is why the fields can still be read below.
        if (guard)
            guard->deleteLater();
        if (!guard || code == QBModalResponseCancel) {
            finishPasswordAsk(connectionId, std::nullopt);
            return;
        }
        // Read into a local first, since the prompt may be gone once an alert or a completion has
        // run.
        const QString typed = guard->password();
        if (guard->rememberPassword())
            rememberTypedPassword(window, connection, typed);
        finishPasswordAsk(connectionId, typed);
    });
}

void showWaitingPasswordPrompts()
{
    QList<PasswordAsk>& asks = passwordAsks();
    for (qsizetype index = 0; index < asks.size(); ++index) {
        PasswordAsk& ask = asks[index];
        if (ask.shown)
            continue;
        // The window that asked closed while an earlier prompt was up on it.
        if (ask.hadWindow && !ask.window) {
            // Finishing erases the entry and goes over the queue again itself, so this loop's
            // index and reference are stale and it has to stop here.
            finishPasswordAsk(ask.connectionId, std::nullopt);
            return;
        }
        // With A shown on window 1, B waiting for window 1 and C for window 2, B stays queued
        // while C is shown at once. Requests without a window compare equal, so they also take
        // turns.
        const bool windowBusy = std::any_of(asks.cbegin(), asks.cend(), [&](const PasswordAsk& other) {
            return other.shown && other.window == ask.window;
        });
        if (!windowBusy)
            showPasswordPrompt(ask);
    }
}

void finishPasswordAsk(const QString& connectionId, const std::optional<QString>& password)
{
    QList<PasswordAsk>& asks = passwordAsks();
    const auto found = std::find_if(asks.begin(), asks.end(), [&](const PasswordAsk& ask) { return ask.connectionId == connectionId; });
    // Nothing is queued under this id, so there is no one to answer.
    if (found == asks.end())
        return;
    // The entry is copied and erased before any completion runs. A completion may then ask for the
    // same connection again and get a new prompt instead of joining the finished one. The id
    // passed in may belong to the erased entry, so it must not be read after the erase.
    const PasswordAsk ask = *found;
    asks.erase(found);
    for (const QBPasswordRequiredWindowController::PasswordCompletion& completion : ask.completions) {
        if (completion)
            completion(password);
    }
    // Comes last, so the askers have their answer before the next prompt appears on the freed
    // window.
    showWaitingPasswordPrompts();
}

} // namespace

QBPasswordRequiredWindowController::QBPasswordRequiredWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_dbcIcon(new QLabel(this))
    , m_infoTextField(new QLabel(this))
    , m_passwordTextField(new QLineEdit(this))
    , m_rememberPasswordCell(new QCheckBox(tr("Remember password"), this))
    , m_acceptButton(new QPushButton(tr("Connect"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Password Required"));
    m_dbcIcon->setFixedSize(64, 64);
    m_dbcIcon->setScaledContents(true);
    m_infoTextField->setWordWrap(true);
    m_infoTextField->setMinimumWidth(300);
    m_passwordTextField->setEchoMode(QLineEdit::Password);
    m_passwordTextField->setPlaceholderText(tr("Password"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    grid->addWidget(m_dbcIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(m_infoTextField, 0, 1);
    grid->addWidget(m_passwordTextField, 1, 1);
    grid->addWidget(m_rememberPasswordCell, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    grid->addLayout(buttons, 3, 0, 1, 2);
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this, &QBPasswordRequiredWindowController::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QBPasswordRequiredWindowController::onCancel);
    connect(m_passwordTextField, &QLineEdit::returnPressed, this, &QBPasswordRequiredWindowController::onAccept);
    setMinimumWidth(460);
    resize(sizeHint());
}

bool QBPasswordRequiredWindowController::asksForPassword(const SQLRecentConnectionProtocol& connection)
{
    // A connection set to remember its password is not asked about even when the password is
    // empty; an unset password counts as empty.
    return connection.mightNeedAPassword() && connection.password().value_or(QString()).isEmpty() && !connection.rememberPassword();
}

void QBPasswordRequiredWindowController::askForPassword(QWidget* window, const std::shared_ptr<SQLRecentConnectionProtocol>& connection,
                                                        PasswordCompletion completion)
{
    if (!connection) {
        // Without a connection the completion runs at once, before this call returns, with the
        // same empty answer as a cancel.
        if (completion)
            completion(std::nullopt);
        return;
    }
    for (PasswordAsk& ask : passwordAsks()) {
        if (ask.connectionId == connection->connectionId()) {
            // The prompt stays with the first asker's window; the window passed by a later asker
            // is not used.
            ask.completions.append(std::move(completion));
            return;
        }
    }
    passwordAsks().append(PasswordAsk{connection->connectionId(), window, window != nullptr, connection, {std::move(completion)}});
    showWaitingPasswordPrompts();
}

void QBPasswordRequiredWindowController::setIcon(const QPixmap& icon)
{
    m_dbcIcon->setPixmap(icon);
}

void QBPasswordRequiredWindowController::setInfoString(const QString& text)
{
    m_infoTextField->setText(text);
    // The text wraps, so a longer one needs more height.
    resize(sizeHint());
}

QString QBPasswordRequiredWindowController::infoString() const
{
    return m_infoTextField->text();
}

QString QBPasswordRequiredWindowController::password() const
{
    return m_passwordTextField->text();
}

bool QBPasswordRequiredWindowController::rememberPassword() const
{
    return m_rememberPasswordCell->isChecked();
}

void QBPasswordRequiredWindowController::onAccept()
{
    endSheetWithReturnCode(QBModalResponseOK);
}

void QBPasswordRequiredWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_QBPasswordRequiredWindowController.cpp"
