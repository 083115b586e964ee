/*
 * Answers a database client's questions when no connection window is there to do it. Each refusal
 * is first recorded through note and then handed to the completion, and explainError later joins
 * the recorded question to the run's error. With a login asker the password and keyboard questions
 * are passed on to it; new passwords and host keys are refused either way. The mutex guards the
 * recorded question alone.
 */
#include "Query/QBDecliningPromptDelegate.h"

#include <QBCore/Logging/QBLogHelper.h>

QBDecliningPromptDelegate::QBDecliningPromptDelegate() = default;
// m_loginAsker is const, so whether login questions are forwarded is settled here for the object's
// whole life.
QBDecliningPromptDelegate::QBDecliningPromptDelegate(std::shared_ptr<MorrowDatabaseClientDelegate> loginAsker)
    : m_loginAsker(std::move(loginAsker))
{
}
QBDecliningPromptDelegate::~QBDecliningPromptDelegate() = default;

void QBDecliningPromptDelegate::note(const QString& question)
{
    QBLog(QStringLiteral("QBDecliningPromptDelegate declined: %1").arg(question));
    std::lock_guard lock(m_mutex);
    // A later question replaces an earlier one, so the error names the last refusal.
    m_declined = question;
}

QString QBDecliningPromptDelegate::declinedQuestion() const
{
    std::lock_guard lock(m_mutex);
    return m_declined;
}

QString QBDecliningPromptDelegate::explainError(const QString& errorText) const
{
    const QString question = declinedQuestion();
    if (question.isEmpty())
        return errorText;
    // "Login failed" becomes "Login failed. " plus the question. With an empty error the final
    // trim removes the leading space and the question stands alone.
    QString text = errorText.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    // Both texts go into one arg call: in two chained calls a "%2" inside the error text would be
    // taken for the second place marker.
    return QStringLiteral("%1 %2").arg(text, question).trimmed();
}

std::optional<QString> QBDecliningPromptDelegate::databaseClientRequestNewPassword(MorrowDatabaseClient&, bool* cancelled)
{
    note(QStringLiteral("The server asks for a new password, which can only be given in the connection window."));
    if (cancelled)
        *cancelled = true;
    return std::nullopt;
}

bool QBDecliningPromptDelegate::sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                                               std::function<void(std::optional<QString>)> completion)
{
    if (m_loginAsker) {
        // The callback captures this, so the delegate has to live until the asker has answered.
        return m_loginAsker->sshTunnelRequestPasswordForUser(
            tunnel, user, [this, user, completion = std::move(completion)](std::optional<QString> password) {
                // Tests for a missing password, not an empty one: an empty string that was entered
                // is passed on without a note.
                if (!password)
                    note(QStringLiteral("No SSH password was given for %1.").arg(user));
                completion(std::move(password));
            });
    }
    // Noted before completion runs, so code that reads declinedQuestion from inside completion
    // already finds it. Here completion is called before the function returns.
    note(QStringLiteral("No SSH password is saved for %1; connect from the connection window to enter it.").arg(user));
    completion(std::nullopt);
    return true;
}

bool QBDecliningPromptDelegate::sshTunnelRequestKeyboardAuthWithPrompts(
    QBChilkatSSHTunnelHelper& tunnel, const QStringList& prompts, std::function<void(qint64, QStringList)> completion)
{
    // The asker receives completion itself, so its answers do not pass through here and nothing is
    // noted.
    if (m_loginAsker)
        return m_loginAsker->sshTunnelRequestKeyboardAuthWithPrompts(tunnel, prompts, std::move(completion));
    note(QStringLiteral("The SSH server asks questions that can only be answered in the connection window."));
    completion(QBChilkatSSHKeyboardAuthCancelled, {});
    return true;
}

bool QBDecliningPromptDelegate::sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper&, const QString&,
                                                              const QString& host, qint64 port,
                                                              std::function<void(bool)> completion)
{
    // Host and port are filled in by one arg call, so a percent sign in the host, as in a scoped
    // IPv6 address, cannot be taken for a place marker.
    note(QStringLiteral("The SSH host key of %1:%2 is not trusted yet; connect from the connection window to check "
                        "and trust it.")
             .arg(host, QString::number(port)));
    completion(false);
    return true;
}

bool QBDecliningPromptDelegate::sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper&, const QString&,
                                                                     const QStringList&, const QString& host,
                                                                     qint64 port, std::function<void(bool)> completion)
{
    // Does not consult m_loginAsker, so even a run with a user present refuses a changed key.
    note(QStringLiteral("The SSH host key of %1:%2 has changed since it was trusted; it is refused.").arg(host, QString::number(port)));
    completion(false);
    return true;
}
