/*
 * Loads SSH keys from four text forms into one libssh key and answers questions about it. Each
 * loader first makes sure the libraries are there, then parses into a local ssh_key and passes it
 * to Impl::replaceKey() only on success, which is why a failed load keeps the earlier key. The
 * private-key loaders also need libcrypto, to wipe the decoded text; the public-key loaders share
 * importPublicBlob(). Each load ends by writing its result to the log and the status.
 */
#include "CkoSshKey.h"

#include "Platform/QBError.h"
#include "SSH/CkoLibCrypto.h"
#include "SSH/CkoPuttyKeyReader.h"
#include "SSH/CkoSshKeyImpl.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Reads the leading string of an SSH key blob, which is a 4-byte big-endian length followed by
// that many bytes. For an Ed25519 key the blob starts 00 00 00 0b, so 11 bytes follow:
// ssh-ed25519.
std::optional<QByteArray> firstBlobString(const QByteArray& blob)
{
    if (blob.size() < 4)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(blob.constData());
    const quint32 length = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
    // The size test above keeps this subtraction from going below zero. A length that runs past
    // the end rejects the blob rather than yielding a shortened name.
    if (length > quint32(blob.size() - 4))
        return std::nullopt;
    return blob.mid(4, qsizetype(length));
}

// Loads a public key from its base64 blob, checking the blob names the expected type.
ssh_key importPublicBlob(const QByteArray& base64, const QString& expectedType, QString* failure)
{
    // Strict decoding, because Qt's default skips characters outside the alphabet and would turn
    // damaged text into a different blob.
    const auto blob = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    const auto type = blob ? firstBlobString(*blob) : std::nullopt;
    if (!type) {
        *failure = QStringLiteral("The public key data is not valid base64 key data.");
        return nullptr;
    }
    // The type written beside the data must match the one inside it. An empty expectedType skips
    // the test, for formats that carry no type name outside the blob.
    if (!expectedType.isEmpty() && QString::fromLatin1(*type) != expectedType) {
        *failure = QStringLiteral("The key says it is %1 but its data is %2.").arg(expectedType, QString::fromLatin1(*type));
        return nullptr;
    }
    const CkoLibSSH* ssh = CkoLibSSH::loaded();
    const enum ssh_keytypes_e keyType = ssh->ssh_key_type_from_name(type->constData());
    if (keyType == SSH_KEYTYPE_UNKNOWN) {
        *failure = QStringLiteral("Keys of type %1 are not supported.").arg(QString::fromLatin1(*type));
        return nullptr;
    }
    ssh_key key = nullptr;
    // libssh decodes the base64 again by itself; the blob above serves only the checks. The caller
    // owns the key that comes back.
    if (ssh->ssh_pki_import_pubkey_base64(base64.constData(), keyType, &key) != SSH_OK) {
        *failure = QStringLiteral("The %1 public key could not be loaded.").arg(QString::fromLatin1(*type));
        return nullptr;
    }
    return key;
}

// libssh, and libcrypto where the read wipes what it decoded; null with
// the loader's reason in *failure.
const CkoLibSSH* keyLibraries(bool withCrypto, QString* failure)
{
    QBError loadError;
    const CkoLibSSH* ssh = CkoLibSSH::shared(&loadError);
    // libcrypto is tried only after libssh has loaded, so loadError holds the reason of whichever
    // library failed first.
    if (ssh && (!withCrypto || CkoLibCrypto::shared(&loadError)))
        return ssh;
    *failure = loadError.localizedDescription();
    return nullptr;
}

} // namespace

CkoSshKey::CkoSshKey()
    : d(std::make_unique<Impl>())
{
}

CkoSshKey::~CkoSshKey() = default;

void CkoSshKey::setDebugLogFilePath(const QString& path)
{
    d->log.setPath(path);
}

QString CkoSshKey::debugLogFilePath() const
{
    return d->log.path();
}

void CkoSshKey::setPassword(const QString& password)
{
    d->password = password;
}

bool CkoSshKey::fromPuttyPrivateKey(const QString& text)
{
    QString failure;
    const CkoLibSSH* ssh = keyLibraries(true, &failure);
    if (!ssh)
        return d->fail(QStringLiteral("FromPuttyPrivateKey"), failure);
    CkoLibsshLogScope scope(&d->log, false);
    // The pass phrase is used up here: the reader returns unencrypted text, so the import below
    // gets none.
    auto openSshText = CkoPuttyKeyReader::toOpenSshPrivateKey(text, d->password, &failure, &d->log);
    if (!openSshText) {
        d->log.write(QStringLiteral("FromPuttyPrivateKey failed: %1").arg(failure));
        d->status.fail(QStringLiteral("FromPuttyPrivateKey"), failure);
        return false;
    }
    ssh_key key = nullptr;
    const int result = ssh->ssh_pki_import_privkey_base64(openSshText->constData(), nullptr, nullptr, nullptr, &key);
    // The text holds the bare private key, so it is wiped before the result is looked at; success
    // and failure both pass this line.
    CkoLibCrypto::loaded()->OPENSSL_cleanse(openSshText->data(), size_t(openSshText->size()));
    if (result != SSH_OK) {
        failure = QStringLiteral("The key inside the PuTTY file could not be loaded.");
        d->log.write(QStringLiteral("FromPuttyPrivateKey failed: %1").arg(failure));
        d->status.fail(QStringLiteral("FromPuttyPrivateKey"), failure);
        return false;
    }
    d->replaceKey(key);
    d->log.write(QStringLiteral("FromPuttyPrivateKey loaded a %1 private key.").arg(keyType()));
    d->status.succeed();
    return true;
}

bool CkoSshKey::fromOpenSshPrivateKey(const QString& text)
{
    QString loadFailure;
    const CkoLibSSH* ssh = keyLibraries(true, &loadFailure);
    if (!ssh)
        return d->fail(QStringLiteral("FromOpenSshPrivateKey"), loadFailure);
    const CkoLibCrypto* crypto = CkoLibCrypto::loaded();
    CkoLibsshLogScope scope(&d->log, false);
    // Both UTF-8 copies are made here so that they can be overwritten after the import. The
    // caller's text and the stored password are not touched.
    QByteArray bytes = text.toUtf8();
    QByteArray passphrase = d->password.toUtf8();
    ssh_key key = nullptr;
    // An empty pass phrase is passed as null, which tells libssh that there is none.
    const int result = ssh->ssh_pki_import_privkey_base64(
        bytes.constData(), passphrase.isEmpty() ? nullptr : passphrase.constData(), nullptr, nullptr, &key);
    crypto->OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    crypto->OPENSSL_cleanse(passphrase.data(), size_t(passphrase.size()));
    if (result != SSH_OK) {
        // The import result alone does not tell a wrong pass phrase from foreign text, so the end
        // of a PEM header line decides which message fits.
        const QString failure = text.contains(QStringLiteral("PRIVATE KEY-----"))
            ? QStringLiteral("The private key could not be loaded: the pass phrase is wrong or missing, or the key type is not supported.")
            : QStringLiteral("Not an OpenSSH or PEM private key.");
        d->log.write(QStringLiteral("FromOpenSshPrivateKey failed: %1").arg(failure));
        d->status.fail(QStringLiteral("FromOpenSshPrivateKey"), failure);
        return false;
    }
    d->replaceKey(key);
    d->log.write(QStringLiteral("FromOpenSshPrivateKey loaded a %1 private key.").arg(keyType()));
    d->status.succeed();
    return true;
}

bool CkoSshKey::fromRfc4716PublicKey(const QString& text)
{
    QString failure;
    if (!keyLibraries(false, &failure))
        return d->fail(QStringLiteral("FromRfc4716PublicKey"), failure);
    CkoLibsshLogScope scope(&d->log, false);
    // Splitting at the line feed and trimming each line also copes with CRLF files.
    QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype begin = -1;
    qsizetype end = -1;
    // The end marker counts only after a begin marker, and the first complete pair wins; text
    // around it is ignored.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (begin < 0 && line == u"---- BEGIN SSH2 PUBLIC KEY ----")
            begin = i;
        else if (begin >= 0 && line == u"---- END SSH2 PUBLIC KEY ----") {
            end = i;
            break;
        }
    }
    ssh_key key = nullptr;
    if (begin < 0 || end < 0) {
        failure = QStringLiteral("Not an RFC 4716 public key.");
    } else {
        QByteArray base64;
        // A header such as "Comment: my \" makes the next line part of the header even though it
        // has no colon. Without this flag that line would be added to the key data.
        bool continuedHeader = false;
        for (qsizetype i = begin + 1; i < end; ++i) {
            const QString line = lines.at(i).trimmed();
            // Header lines hold a colon; a trailing backslash continues one onto the next line.
            if (continuedHeader || line.contains(QLatin1Char(':'))) {
                continuedHeader = line.endsWith(QLatin1Char('\\'));
                continue;
            }
            base64 += line.toLatin1();
        }
        // This format names the type only inside the blob, hence the empty expected type.
        key = importPublicBlob(base64, QString(), &failure);
    }
    if (!key) {
        d->log.write(QStringLiteral("FromRfc4716PublicKey failed: %1").arg(failure));
        d->status.fail(QStringLiteral("FromRfc4716PublicKey"), failure);
        return false;
    }
    d->replaceKey(key);
    d->log.write(QStringLiteral("FromRfc4716PublicKey loaded a %1 public key.").arg(keyType()));
    d->status.succeed();
    return true;
}

bool CkoSshKey::fromOpenSshPublicKey(const QString& text)
{
    QString failure;
    const CkoLibSSH* ssh = keyLibraries(false, &failure);
    if (!ssh)
        return d->fail(QStringLiteral("FromOpenSshPublicKey"), failure);
    CkoLibsshLogScope scope(&d->log, false);
    // Preset for text that offers no usable line; importPublicBlob() replaces it with a closer
    // reason once a type name was found.
    failure = QStringLiteral("Not an OpenSSH public key.");
    ssh_key key = nullptr;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // "type base64 comment", possibly behind authorized_keys options.
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // In "no-pty ssh-ed25519 AAAA… me" field 0 is no known type and field 1 is, so field 2 is
        // taken as the data. The bound i + 1 keeps a type name in the last field from reading past
        // the list.
        for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
            if (ssh->ssh_key_type_from_name(fields.at(i).toLatin1().constData()) != SSH_KEYTYPE_UNKNOWN) {
                key = importPublicBlob(fields.at(i + 1).toLatin1(), fields.at(i), &failure);
                break;
            }
        }
        // Only the first line that is neither blank nor a comment is considered; further keys in
        // the text are ignored.
        break;
    }
    if (!key) {
        d->log.write(QStringLiteral("FromOpenSshPublicKey failed: %1").arg(failure));
        d->status.fail(QStringLiteral("FromOpenSshPublicKey"), failure);
        return false;
    }
    d->replaceKey(key);
    d->log.write(QStringLiteral("FromOpenSshPublicKey loaded a %1 public key.").arg(keyType()));
    d->status.succeed();
    return true;
}

QString CkoSshKey::keyType() const
{
    if (!d->key)
        return {};
    const CkoLibSSH* ssh = CkoLibSSH::loaded();
    const char* name = ssh->ssh_key_type_to_char(ssh->ssh_key_type(d->key));
    return QString::fromLatin1(name ? name : "");
}

bool CkoSshKey::isPrivateKey() const
{
    // Testing the key first also keeps loaded() from being used before a load has brought the
    // library in.
    return d->key && CkoLibSSH::loaded()->ssh_key_is_private(d->key);
}

bool CkoSshKey::isDsaKey() const
{
    return d->key && CkoLibSSH::loaded()->ssh_key_type(d->key) == SSH_KEYTYPE_DSS;
}

bool CkoSshKey::isRsaKey() const
{
    return d->key && CkoLibSSH::loaded()->ssh_key_type(d->key) == SSH_KEYTYPE_RSA;
}

bool CkoSshKey::lastMethodSuccess() const
{
    return d->status.lastMethodSuccess();
}

QString CkoSshKey::lastErrorText() const
{
    return d->status.lastErrorText();
}

QString CkoSshKey::lastErrorXml() const
{
    return d->status.lastErrorXml();
}

bool CkoSshKey::looksLikePuttyPrivateKey(const QString& text)
{
    return CkoPuttyKeyReader::looksLikePuttyKey(text);
}
