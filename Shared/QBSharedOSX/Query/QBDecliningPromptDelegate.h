#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>

#include <QString>

#include <functional>
#include <memory>
#include <mutex>


// Answers the questions of a client a run connects: nobody can
// answer them there, so every question is declined (an unknown or changed
// host key is not trusted, no password is made up), and the question is kept
// so the run can say why it failed. Only the SSH login's questions (the
// password a tunnel keeps none of, keyboard-interactive prompts) go to the
// asker where the run has one: the user who ran the tab can answer them.
class QBSHARED_EXPORT QBDecliningPromptDelegate : public MorrowDatabaseClientDelegate {
public:
    QBDecliningPromptDelegate();
    explicit QBDecliningPromptDelegate(std::shared_ptr<MorrowDatabaseClientDelegate> loginAsker);
    ~QBDecliningPromptDelegate() override;

    // What was declined, for the run's error; empty when nothing was asked.
    QString declinedQuestion() const;
    // The error text with the declined question after it.
    QString explainError(const QString& errorText) const;

    std::optional<QString> databaseClientRequestNewPassword(MorrowDatabaseClient& client, bool* cancelled) override;
    bool sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                         std::function<void(std::optional<QString> password)> completion) override;
    bool sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper& tunnel, const QStringList& prompts,
                                                 std::function<void(qint64 result, QStringList answers)> completion) override;
    bool sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint,
                                        const QString& host, qint64 port,
                                        std::function<void(bool trust)> completion) override;
    bool sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint,
                                               const QStringList& previousFingerprints, const QString& host,
                                               qint64 port, std::function<void(bool trust)> completion) override;

private:
    void note(const QString& question);
    const std::shared_ptr<MorrowDatabaseClientDelegate> m_loginAsker;
    mutable std::mutex m_mutex;
    QString m_declined;
};
