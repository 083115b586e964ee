#pragma once

#include "MorrowCoreExport.h"
#include <MorrowHelpers/Connections/MorrowSSHTunnelModelProtocol.h>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// The SSH tunnel settings of one saved connection, and their stored form: the
// dictionary under "sshTunnelDetails" of a saved connection. Only the
// keychain items that hold saved connections ever hold that dictionary.
class MORROWCORE_EXPORT MorrowSSHTunnelModel : public MorrowSSHTunnelModelProtocol {
public:
    MorrowSSHTunnelModel() = default;
    MorrowSSHTunnelModel(const MorrowSSHTunnelModel&) = default;
    MorrowSSHTunnelModel& operator=(const MorrowSSHTunnelModel&) = default;

    static std::shared_ptr<MorrowSSHTunnelModel> SSHTunnelModelFromDictionary(const QVariantMap& dictionary);
    // Reads the key file into the model first when only its path is known.
    static QVariantMap dictionaryForSSHTunnelModel(MorrowSSHTunnelModel& model);

    std::shared_ptr<MorrowSSHTunnelModel> copy() const { return std::make_shared<MorrowSSHTunnelModel>(*this); }

    // The identifying text inside connection descriptions and so inside pool
    // keys: user, host, port and a digest of user and key path; no secret.
    QString description() const;

    std::optional<QString> sshHost() const override { return m_sshHost; }
    void setSshHost(const std::optional<QString>& value) { m_sshHost = value; }
    qint64 sshPort() const override { return m_sshPort; }
    void setSshPort(qint64 value) { m_sshPort = value; }
    std::optional<QString> sshUsername() const override { return m_sshUsername; }
    void setSshUsername(const std::optional<QString>& value) { m_sshUsername = value; }
    std::optional<QString> sshPassword() const override { return m_sshPassword; }
    void setSshPassword(const std::optional<QString>& value) { m_sshPassword = value; }
    bool rememberPassword() const override { return m_rememberPassword; }
    void setRememberPassword(bool value) { m_rememberPassword = value; }
    std::optional<QString> sshPrivateKeyPath() const override { return m_sshPrivateKeyPath; }
    void setSshPrivateKeyPath(const std::optional<QString>& value) { m_sshPrivateKeyPath = value; }
    QByteArray sshPrivateKeyData() const override { return m_sshPrivateKeyData; }
    void setSshPrivateKeyData(const QByteArray& value) { m_sshPrivateKeyData = value; }
    bool storeKeyIn_iCloud() const override { return m_storeKeyIn_iCloud; }
    void setStoreKeyIn_iCloud(bool value) { m_storeKeyIn_iCloud = value; }
    std::optional<QString> sshPrivateKeyPassword() const override { return m_sshPrivateKeyPassword; }
    void setSshPrivateKeyPassword(const std::optional<QString>& value) { m_sshPrivateKeyPassword = value; }
    std::optional<QString> sshUncommonOptions() const override { return m_sshUncommonOptions; }
    void setSshUncommonOptions(const std::optional<QString>& value) { m_sshUncommonOptions = value; }

private:
    bool m_rememberPassword = false;
    bool m_storeKeyIn_iCloud = false;
    std::optional<QString> m_sshHost;
    qint64 m_sshPort = 0;
    std::optional<QString> m_sshUsername;
    std::optional<QString> m_sshPassword;
    std::optional<QString> m_sshUncommonOptions;
    std::optional<QString> m_sshPrivateKeyPath;
    QByteArray m_sshPrivateKeyData;
    std::optional<QString> m_sshPrivateKeyPassword;
};

using MorrowSSHTunnelModelPointer = std::shared_ptr<MorrowSSHTunnelModel>;
