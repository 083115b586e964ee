/*
 * Converts SSH tunnel settings to and from the dictionary they are saved in, and builds their
 * short identifying text. Optional texts are left out of the dictionary when absent, so they read
 * back as absent. The password and the private key data each depend on a flag, applied both when
 * loading and when saving. Saving can also change the model, since it may first read the key file.
 */
#include "MorrowSSHTunnelModel.h"

#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// These names are the saved format and serve both directions; after a rename, values saved under
// the old name would read as absent.
const QString kHost = QStringLiteral("sshHost");
const QString kUsername = QStringLiteral("sshUsername");
const QString kPort = QStringLiteral("sshPort");
const QString kRememberPassword = QStringLiteral("rememberPassword");
const QString kPassword = QStringLiteral("sshPassword");
const QString kKeyPath = QStringLiteral("sshPrivateKeyPath");
const QString kKeyData = QStringLiteral("sshPrivateKeyData");
const QString kStoreKey = QStringLiteral("kSSHStoreKeyIn_iCloud");
const QString kKeyPassword = QStringLiteral("sshPrivateKeyPassword");
const QString kUncommonOptions = QStringLiteral("uncommonOptions");

// Separates a missing or null entry, which gives nullopt, from a text that is present but empty.
std::optional<QString> optionalString(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

void insertWhenPresent(QVariantMap& dictionary, const QString& key, const std::optional<QString>& value)
{
    if (value)
        dictionary.insert(key, *value);
}

// Tries the path directly, then a security bookmark for it. Failure gives an empty array, just as
// an empty file does, and the caller treats both as no key data.
QByteArray readKeyFile(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isReadable() && file.open(QIODevice::ReadOnly))
        return file.readAll();
    QBError error;
    const auto data = QBSecurityBookmarkHelper::dataForBookmarkURL(QUrl::fromLocalFile(path), &error);
    if (error || !data)
        return {};
    return *data;
}

} // namespace

std::shared_ptr<MorrowSSHTunnelModel> MorrowSSHTunnelModel::SSHTunnelModelFromDictionary(const QVariantMap& dictionary)
{
    auto model = std::make_shared<MorrowSSHTunnelModel>();
    model->m_sshHost = optionalString(dictionary, kHost);
    model->m_sshUsername = optionalString(dictionary, kUsername);
    // A missing or non-numeric port becomes 0. The value is narrowed to 32 bits although the field
    // holds 64.
    model->m_sshPort = qint32(dictionary.value(kPort).toLongLong());
    model->m_rememberPassword = dictionary.value(kRememberPassword).toBool();
    // Needs the remember flag from the line before: without it a stored password is ignored. The
    // field is set in either case, never nullopt.
    model->m_sshPassword = model->m_rememberPassword && dictionary.contains(kPassword)
                               ? dictionary.value(kPassword).toString()
                               : QString(QLatin1String(""));
    model->m_sshPrivateKeyPath = optionalString(dictionary, kKeyPath);
    const QString keyText = dictionary.value(kKeyData).toString();
    if (!keyText.isEmpty())
        model->m_sshPrivateKeyData = QByteArray::fromBase64(keyText.toLatin1());
    // A dictionary without this flag counts as true, so its key data is kept, while a newly
    // constructed model starts with false.
    model->m_storeKeyIn_iCloud = dictionary.contains(kStoreKey) ? dictionary.value(kStoreKey).toBool() : true;
    // Must follow both the decoding and the flag, as it drops key data that was stored although
    // the flag is off.
    if (!model->m_storeKeyIn_iCloud)
        model->m_sshPrivateKeyData.clear();
    model->m_sshPrivateKeyPassword = optionalString(dictionary, kKeyPassword);
    model->m_sshUncommonOptions = optionalString(dictionary, kUncommonOptions);
    return model;
}

QVariantMap MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(MorrowSSHTunnelModel& model)
{
    // Key data already in the model is kept and not refreshed from the file. The file is read even
    // when the store flag is off; the data then stays in the model and out of the dictionary.
    if (model.m_sshPrivateKeyPath && !model.m_sshPrivateKeyPath->isEmpty() && model.m_sshPrivateKeyData.isEmpty()) {
        const QByteArray contents = readKeyFile(*model.m_sshPrivateKeyPath);
        if (!contents.isEmpty())
            model.m_sshPrivateKeyData = contents;
    }

    QVariantMap dictionary;
    insertWhenPresent(dictionary, kHost, model.m_sshHost);
    insertWhenPresent(dictionary, kUsername, model.m_sshUsername);
    dictionary.insert(kPort, model.m_sshPort);
    dictionary.insert(kRememberPassword, model.m_rememberPassword);
    // The entry is written in both cases, but the model's own password goes in only when it is to
    // be remembered.
    dictionary.insert(kPassword, model.m_rememberPassword ? model.m_sshPassword.value_or(QString(QLatin1String("")))
                                                          : QString(QLatin1String("")));
    insertWhenPresent(dictionary, kKeyPath, model.m_sshPrivateKeyPath);
    if (!model.m_sshPrivateKeyData.isEmpty() && model.m_storeKeyIn_iCloud)
        dictionary.insert(kKeyData, QString::fromLatin1(model.m_sshPrivateKeyData.toBase64()));
    dictionary.insert(kStoreKey, model.m_storeKeyIn_iCloud);
    insertWhenPresent(dictionary, kKeyPassword, model.m_sshPrivateKeyPassword);
    // Unlike the other optional texts, empty options are left out too, and so read back as absent.
    if (model.m_sshUncommonOptions && !model.m_sshUncommonOptions->isEmpty())
        dictionary.insert(kUncommonOptions, *model.m_sshUncommonOptions);
    return dictionary;
}

QString MorrowSSHTunnelModel::description() const
{
    // Absent and empty parts add nothing here, so with neither user nor path the digest is that of
    // an empty text and the brackets are still filled.
    QString digestSource;
    if (m_sshUsername && !m_sshUsername->isEmpty())
        digestSource += *m_sshUsername;
    if (m_sshPrivateKeyPath && !m_sshPrivateKeyPath->isEmpty())
        digestSource += *m_sshPrivateKeyPath;
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(digestSource.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    // Concatenated, so that a "%" in a name is never taken for a placeholder.
    return QStringLiteral(" (ssh ") + m_sshUsername.value_or(QStringLiteral("<user:null>")) + QLatin1Char('@')
           + m_sshHost.value_or(QStringLiteral("<host:null>")) + QLatin1Char(':') + QString::number(quint64(m_sshPort))
           + QStringLiteral(" [") + digest + QStringLiteral("])");
}
