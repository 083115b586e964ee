/*
 * Supplies a list row that needs no real saved connection. The constructor creates an in-memory
 * object with fixed starting values and hands it to the base model, whose null check it therefore
 * passes. From then on the inherited getters read those values as they would a real connection's.
 * Each placeholder gets its own object, so changing one leaves the others as they were.
 */
#include "MorrowConnectionModelPlaceholder.h"

namespace {

// A saved connection with stored fields and nothing behind it.
class PlaceholderRecentConnection final : public SQLRecentConnectionProtocol {
public:
    QString connectionId() const override { return m_connectionId; }
    std::optional<QString> alias() const override { return m_alias; }
    QString serverHost() const override { return m_serverHost; }
    std::optional<QString> username() const override { return m_username; }
    std::optional<QString> password() const override { return m_password; }
    // Changes this object's field only; nothing is written to storage.
    void setPassword(const std::optional<QString>& password) override { m_password = password; }
    bool rememberPassword() const override { return m_rememberPassword; }
    void setRememberPassword(bool rememberPassword) override { m_rememberPassword = rememberPassword; }
    bool mightNeedAPassword() const override { return m_mightNeedAPassword; }
    quint64 serverPort() const override { return m_serverPort; }
    bool readOnly() const override { return m_readOnly; }
    bool isSSLConfigured() const override { return m_isSSLConfigured; }
    MorrowSSHTunnelModelPtr sshTunnelDetails() const override { return m_sshTunnelDetails; }
    bool isFileBasedConnection() const override { return m_isFileBasedConnection; }
    std::optional<QUrl> localFileURL() const override { return m_localFileURL; }
    bool hasStringForCopy() const override { return m_hasStringForCopy; }
    std::optional<QString> stringForCopy() const override { return m_stringForCopy; }
    // No real connection details stand behind a placeholder.
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override { return nullptr; }

private:
    // The same for every placeholder, so the identifier cannot tell two of them apart.
    QString m_connectionId = QStringLiteral("morrow-placeholder");
    // Because an alias is set, debugDescription shows it instead of the host:
    // "MorrowConnectionModel Placeholder Connection (morr...)".
    std::optional<QString> m_alias = QStringLiteral("Placeholder Connection");
    QString m_serverHost = QStringLiteral("localhost");
    std::optional<QString> m_username = QStringLiteral("placeholder");
    std::optional<QString> m_password;
    bool m_rememberPassword = false;
    bool m_mightNeedAPassword = false;
    quint64 m_serverPort = 0;
    bool m_readOnly = false;
    bool m_isSSLConfigured = false;
    MorrowSSHTunnelModelPtr m_sshTunnelDetails;
    bool m_isFileBasedConnection = false;
    std::optional<QUrl> m_localFileURL;
    // Must agree with m_stringForCopy below: false goes with no text. The two are separate fields,
    // so nothing keeps them in step.
    bool m_hasStringForCopy = false;
    std::optional<QString> m_stringForCopy;
};

} // namespace

MorrowConnectionModelPlaceholder::MorrowConnectionModelPlaceholder()
    : MorrowConnectionModel(std::make_shared<PlaceholderRecentConnection>())
{
}
