/*
 * Loads a key with its pass phrase before it is used for a login and reports a failure as one
 * QBError. The private key loaders run first and the public key loaders last, so a public key is
 * recognised and refused with a message of its own. The failure XML that was kept goes into the
 * error's user info, next to the first message errorFromXMLString finds in it.
 */
#include "QBChilkatKeyHelper.h"

#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"
#include "QBCoreConstants.h"
#include "SSH/CkoPrivateKey.h"
#include "SSH/CkoSshKey.h"
#include "SSH/CkoXml.h"
#include "SSH/QBSSHLogFiles.h"

#include <QFile>

QString QBChilkatKeyHelper::errorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".sshkey");
}

bool QBChilkatKeyHelper::validateSSHPrivateKey(const QByteArray& keyData, const QString& password, bool* isPrivateKey,
                                               QBError* error)
{
    const QString operation = QStringLiteral("QBChilkatKeyHelper:validateSSHPrivateKey");
    const QString text = QString::fromUtf8(keyData);
    CkoSshKey key;
    const QString logPath = QBSSHLogFiles::newKeyLogPath();
    // Set before the first loader runs, because the failure branch reads this file back; the guard
    // below removes it when the function returns, after that read.
    key.setDebugLogFilePath(logPath);
    key.setPassword(password);
    // The kit's log of a key check is read into our own log and removed at
    // once: nothing about the key stays on disk afterwards.
    const struct RemoveLog {
        QString path;
        ~RemoveLog()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } removeLog{logPath};

    QString keptXml;
    bool loaded = key.fromPuttyPrivateKey(text);
    if (!loaded) {
        // Taken before the OpenSSH loader runs on the same object, so the PuTTY loader's reason
        // can still be reported for a file in PuTTY format.
        keptXml = key.lastErrorXml();
        loaded = key.fromOpenSshPrivateKey(text);
        // Keep the reason of the loader that knows the file's format.
        if (!loaded && !CkoSshKey::looksLikePuttyPrivateKey(text))
            keptXml = key.lastErrorXml();
        // A success here does not make the key usable: it leads to the isPrivateKey() test below,
        // which refuses it.
        if (!loaded)
            loaded = key.fromRfc4716PublicKey(text) || key.fromOpenSshPublicKey(text);
    }
    // Captures by reference, so the error carries keptXml as it is at the time of the call.
    const auto failWith = [&](const QString& message) {
        QBSetError(error, QBError::withDescription(errorDomain(), 0, QStringLiteral("Failed to validate"),
                                                   {{QBChilkatKeyHelperErrorXMLKey, keptXml},
                                                    {QBChilkatKeyHelperErrorMessageKey, message}}));
        return false;
    };
    if (!loaded) {
        QBLog(
            QStringLiteral("QBChilkatSSHTunnelHelper:validateSSHPrivateKey:password: - Error: Failed to load private key "
                           "(will not be able to use publickey auth). Log:\r\n%1")
                .arg(QBSSHLogFiles::readLog(key.debugLogFilePath())));
        const QString message = errorFromXMLString(keptXml, 1);
        return failWith(message.isNull() ? QStringLiteral("") : message);
    }

    const auto yesNo = [](bool value, bool upper) {
        return value ? (upper ? QStringLiteral("YES") : QStringLiteral("Yes")) : (upper ? QStringLiteral("NO") : QStringLiteral("No"));
    };
    QBLog(QStringLiteral("%1 - key loaded. Type is: %2. IsPrivateKey: %3, IsDsaKey: %4, IsRsaKey: %5.")
                                                 .arg(operation, key.keyType(), yesNo(key.isPrivateKey(), false),
                                                      yesNo(key.isDsaKey(), true), yesNo(key.isRsaKey(), true)));
    // A public key cannot log in: say so now rather than at connect time.
    if (!key.isPrivateKey()) {
        keptXml.clear();
        return failWith(QStringLiteral("This is a public key. Choose the private key file to log in."));
    }
    // Written only once the key is accepted; on a failure the caller's variable keeps its earlier
    // value.
    if (isPrivateKey)
        *isPrivateKey = true;
    // The outcome of this second load is only logged; the function returns true either way.
    CkoPrivateKey privateKey;
    if (privateKey.loadAnyFormat(keyData, password))
        QBLog(QStringLiteral("%1 - loaded additional private key data.").arg(operation));
    else
        QBLog(QStringLiteral("%1 - Failed to load additional private key data.").arg(operation));
    return true;
}

QString QBChilkatKeyHelper::errorFromXMLString(const QString& xml, quint64 limit)
{
    CkoXml document;
    if (!document.loadXml(xml))
        return {};
    const CkoXml root = document.getRoot();
    QStringList lines;
    // The null start searches from the beginning; each later search continues after the element
    // found last.
    std::optional<CkoXml> element = root.searchForTag(nullptr, QStringLiteral("error"));
    while (element && quint64(lines.size()) < limit) {
        // Empty elements do not count towards the limit: with contents "", "a", "b" and limit 1
        // the result is "a".
        if (!element->content().isEmpty())
            lines << element->content();
        element = root.searchForTag(&*element, QStringLiteral("error"));
    }
    return lines.join(QStringLiteral("\r\n"));
}
