#include "CkoPuttyKeyReader.h"

#include "Platform/QBError.h"
#include "SSH/CkoKitLog.h"
#include "SSH/CkoLibCrypto.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

#include <argon2.h>

namespace {

// Wipes key material when it goes out of scope.
struct SecretBytes {
    QByteArray bytes;
    ~SecretBytes()
    {
        if (!bytes.isEmpty())
            CkoLibCrypto::loaded()->OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    }
};

// Reads the length-prefixed fields of an SSH wire blob.
class BlobReader {
public:
    explicit BlobReader(const QByteArray& blob)
        : m_blob(blob)
    {
    }
    std::optional<QByteArray> string()
    {
        if (m_position + 4 > m_blob.size())
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const uchar*>(m_blob.constData() + m_position);
        const quint32 length = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
        if (length > quint32(m_blob.size() - m_position - 4))
            return std::nullopt;
        QByteArray value = m_blob.mid(m_position + 4, qsizetype(length));
        m_position += 4 + qsizetype(length);
        return value;
    }

private:
    const QByteArray& m_blob;
    qsizetype m_position = 0;
};

void appendUint32(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

void appendString(QByteArray& out, const QByteArray& value)
{
    appendUint32(out, quint32(value.size()));
    out.append(value);
}

struct PuttyFile {
    int version = 0;
    QString algorithm;
    QHash<QString, QString> headers;
    QByteArray publicBlob;
    QByteArray privateBlob;
};

bool puttyKeyFailed(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
    return false;
}

bool readKeyLines(const QStringList& lines, int& index, const QString& count, QByteArray* out, QString* failure)
{
    bool ok = false;
    const int number = count.toInt(&ok);
    if (!ok || number < 0 || index + number > lines.size())
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file is truncated."));
    QByteArray base64;
    for (int i = 0; i < number; ++i)
        base64 += lines.at(index++).trimmed().toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file holds invalid base64 data."));
    *out = *decoded;
    return true;
}

bool parseFile(const QString& text, PuttyFile* file, QString* failure)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    int index = 0;
    while (index < lines.size()) {
        const QString line = lines.at(index++);
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon <= 0)
            return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file has an unreadable line."));
        const QString name = line.left(colon);
        const QString value = line.mid(colon + 2).trimmed();
        if (name.startsWith(QStringLiteral("PuTTY-User-Key-File-"))) {
            file->version = name.mid(20).toInt();
            file->algorithm = value;
        } else if (name == u"Public-Lines") {
            if (!readKeyLines(lines, index, value, &file->publicBlob, failure))
                return false;
        } else if (name == u"Private-Lines") {
            if (!readKeyLines(lines, index, value, &file->privateBlob, failure))
                return false;
        } else {
            file->headers.insert(name, value);
        }
    }
    if (file->version == 0)
        return puttyKeyFailed(failure, QStringLiteral("Not a PuTTY private key file."));
    if (file->version != 2 && file->version != 3)
        return puttyKeyFailed(failure, QStringLiteral("PuTTY key file version %1 is not supported.").arg(file->version));
    if (file->publicBlob.isEmpty() || file->privateBlob.isEmpty() || !file->headers.contains(QStringLiteral("Private-MAC")))
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file is incomplete."));
    return true;
}

bool decryptAes256Cbc(const QByteArray& key, const QByteArray& iv, QByteArray* data, QString* failure)
{
    if (data->size() % 16 != 0)
        return puttyKeyFailed(failure, QStringLiteral("The encrypted private key has an invalid length."));
    const CkoLibCrypto* crypto = CkoLibCrypto::loaded();
    EVP_CIPHER_CTX* context = crypto->EVP_CIPHER_CTX_new();
    QByteArray plain(data->size(), Qt::Uninitialized);
    int produced = 0;
    int finalLength = 0;
    const bool ok = context
        && crypto->EVP_DecryptInit_ex(context, crypto->EVP_aes_256_cbc(), nullptr,
                                      reinterpret_cast<const uchar*>(key.constData()),
                                      reinterpret_cast<const uchar*>(iv.constData()))
            == 1
        && crypto->EVP_CIPHER_CTX_set_padding(context, 0) == 1
        && crypto->EVP_DecryptUpdate(context, reinterpret_cast<uchar*>(plain.data()), &produced,
                                     reinterpret_cast<const uchar*>(data->constData()), int(data->size()))
            == 1
        && crypto->EVP_DecryptFinal_ex(context, reinterpret_cast<uchar*>(plain.data()) + produced, &finalLength) == 1;
    crypto->EVP_CIPHER_CTX_free(context);
    if (!ok) {
        crypto->OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        return puttyKeyFailed(failure, QStringLiteral("The private key could not be decrypted."));
    }
    crypto->OPENSSL_cleanse(data->data(), size_t(data->size()));
    *data = plain;
    crypto->OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    return true;
}

// Key, IV and MAC key of a version 3 file, from Argon2.
bool deriveVersion3Keys(const PuttyFile& file, const QByteArray& passphrase, SecretBytes* derived, QString* failure)
{
    const QString kdf = file.headers.value(QStringLiteral("Key-Derivation"));
    argon2_type type;
    if (kdf == u"Argon2id")
        type = Argon2_id;
    else if (kdf == u"Argon2i")
        type = Argon2_i;
    else if (kdf == u"Argon2d")
        type = Argon2_d;
    else
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file uses an unknown key derivation (%1).").arg(kdf));
    bool memoryOk = false;
    bool passesOk = false;
    bool parallelismOk = false;
    const uint memory = file.headers.value(QStringLiteral("Argon2-Memory")).toUInt(&memoryOk);
    const uint passes = file.headers.value(QStringLiteral("Argon2-Passes")).toUInt(&passesOk);
    const uint parallelism = file.headers.value(QStringLiteral("Argon2-Parallelism")).toUInt(&parallelismOk);
    const QByteArray salt = QByteArray::fromHex(file.headers.value(QStringLiteral("Argon2-Salt")).toLatin1());
    if (!memoryOk || !passesOk || !parallelismOk || memory == 0 || passes == 0 || parallelism == 0 || salt.isEmpty())
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file has invalid Argon2 parameters."));
    // PuTTYgen makes keys of 8 MiB, about twenty passes and one lane, and
    // lets its user raise them a good deal. A file that asks far more is
    // damaged or hostile: refused before anything is allocated or hashed.
    constexpr uint maximumMemoryKiB = 1024u * 1024u;
    constexpr uint maximumPasses = 10000;
    constexpr uint maximumParallelism = 16;
    constexpr quint64 maximumWorkKiB = 8192ull * 10000ull;
    if (memory > maximumMemoryKiB)
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file asks for %1 KiB of memory to read its pass phrase; at most %2 KiB is allowed.")
                                 .arg(memory)
                                 .arg(maximumMemoryKiB));
    if (passes > maximumPasses)
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file asks for %1 Argon2 passes; at most %2 are allowed.")
                                 .arg(passes)
                                 .arg(maximumPasses));
    if (parallelism > maximumParallelism)
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file asks for %1 Argon2 lanes; at most %2 are allowed.")
                                 .arg(parallelism)
                                 .arg(maximumParallelism));
    if (quint64(memory) * passes > maximumWorkKiB)
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file asks for %1 KiB of memory over %2 Argon2 passes; "
                                            "at most %3 KiB in all is allowed.")
                                 .arg(memory)
                                 .arg(passes)
                                 .arg(maximumWorkKiB));
    if (memory < 8 * parallelism)
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file has invalid Argon2 parameters."));
    derived->bytes = QByteArray(80, Qt::Uninitialized);
    const int result = argon2_hash(passes, memory, parallelism, passphrase.constData(), size_t(passphrase.size()),
                                   salt.constData(), size_t(salt.size()), derived->bytes.data(), 80, nullptr, 0, type,
                                   ARGON2_VERSION_13);
    if (result != ARGON2_OK)
        return puttyKeyFailed(failure, QStringLiteral("Argon2 failed: %1").arg(QString::fromUtf8(argon2_error_message(result))));
    return true;
}

bool decryptAndVerify(PuttyFile& file, const QString& passphraseText, CkoKitLog* log, QString* failure)
{
    const CkoLibCrypto* crypto = CkoLibCrypto::loaded();
    const QString encryption = file.headers.value(QStringLiteral("Encryption"));
    const bool encrypted = encryption == u"aes256-cbc";
    if (!encrypted && encryption != u"none")
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key file uses an unknown encryption (%1).").arg(encryption));
    if (encrypted && passphraseText.isEmpty())
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key is encrypted and needs a pass phrase."));
    SecretBytes passphrase{encrypted ? passphraseText.toUtf8() : QByteArray()};

    SecretBytes macKey;
    QCryptographicHash::Algorithm macAlgorithm;
    if (file.version == 2) {
        macAlgorithm = QCryptographicHash::Sha1;
        SecretBytes macInput{QByteArray("putty-private-key-file-mac-key") + passphrase.bytes};
        macKey.bytes = QCryptographicHash::hash(macInput.bytes, QCryptographicHash::Sha1);
        if (encrypted) {
            SecretBytes first{QByteArray(4, '\0') + passphrase.bytes};
            SecretBytes second{QByteArray(3, '\0') + '\1' + passphrase.bytes};
            SecretBytes key{QCryptographicHash::hash(first.bytes, QCryptographicHash::Sha1)
                            + QCryptographicHash::hash(second.bytes, QCryptographicHash::Sha1)};
            if (!decryptAes256Cbc(key.bytes.left(32), QByteArray(16, '\0'), &file.privateBlob, failure))
                return false;
        }
    } else {
        macAlgorithm = QCryptographicHash::Sha256;
        if (encrypted) {
            SecretBytes derived;
            if (!deriveVersion3Keys(file, passphrase.bytes, &derived, failure))
                return false;
            macKey.bytes = derived.bytes.mid(48, 32);
            if (!decryptAes256Cbc(derived.bytes.left(32), derived.bytes.mid(32, 16), &file.privateBlob, failure))
                return false;
        }
    }

    QByteArray macInput;
    appendString(macInput, file.algorithm.toUtf8());
    appendString(macInput, encryption.toUtf8());
    appendString(macInput, file.headers.value(QStringLiteral("Comment")).toUtf8());
    appendString(macInput, file.publicBlob);
    appendString(macInput, file.privateBlob);
    const QByteArray mac = QMessageAuthenticationCode::hash(macInput, macKey.bytes, macAlgorithm);
    crypto->OPENSSL_cleanse(macInput.data(), size_t(macInput.size()));
    const QByteArray expected = QByteArray::fromHex(file.headers.value(QStringLiteral("Private-MAC")).toLatin1());
    if (mac.size() != expected.size()
        || crypto->CRYPTO_memcmp(mac.constData(), expected.constData(), size_t(mac.size())) != 0) {
        if (log)
            log->write(QStringLiteral("PuTTY key: the MAC does not match."));
        return puttyKeyFailed(failure, encrypted ? QStringLiteral("Wrong pass phrase: the PuTTY key's MAC does not match.")
                                       : QStringLiteral("The PuTTY key file is corrupt: its MAC does not match."));
    }
    return true;
}

// The private section of an OpenSSH key: key type and the key's own fields.
bool buildPrivateFields(const QString& algorithm, const QByteArray& publicBlob, const QByteArray& privateBlob,
                        SecretBytes* fields, QString* failure)
{
    BlobReader publicReader(publicBlob);
    BlobReader privateReader(privateBlob);
    const auto type = publicReader.string();
    if (!type || QString::fromLatin1(*type) != algorithm)
        return puttyKeyFailed(failure, QStringLiteral("The PuTTY key's public part does not match its algorithm."));
    QByteArray& out = fields->bytes;
    appendString(out, *type);
    const auto truncated = [&] { return puttyKeyFailed(failure, QStringLiteral("The PuTTY key's data is truncated.")); };
    if (algorithm == u"ssh-rsa") {
        const auto e = publicReader.string();
        const auto n = publicReader.string();
        const auto d = privateReader.string();
        const auto p = privateReader.string();
        const auto q = privateReader.string();
        const auto iqmp = privateReader.string();
        if (!e || !n || !d || !p || !q || !iqmp)
            return truncated();
        for (const QByteArray& value : {*n, *e, *d, *iqmp, *p, *q})
            appendString(out, value);
    } else if (algorithm == u"ssh-ed25519") {
        const auto publicKey = publicReader.string();
        const auto seed = privateReader.string();
        if (!publicKey || !seed)
            return truncated();
        if (publicKey->size() != 32 || seed->size() != 32)
            return puttyKeyFailed(failure, QStringLiteral("The PuTTY Ed25519 key has an invalid length."));
        appendString(out, *publicKey);
        appendString(out, *seed + *publicKey);
    } else if (algorithm.startsWith(QStringLiteral("ecdsa-sha2-"))) {
        const auto curve = publicReader.string();
        const auto point = publicReader.string();
        const auto scalar = privateReader.string();
        if (!curve || !point || !scalar)
            return truncated();
        appendString(out, *curve);
        appendString(out, *point);
        appendString(out, *scalar);
    } else if (algorithm == u"ssh-dss") {
        const auto p = publicReader.string();
        const auto q = publicReader.string();
        const auto g = publicReader.string();
        const auto y = publicReader.string();
        const auto x = privateReader.string();
        if (!p || !q || !g || !y || !x)
            return truncated();
        for (const QByteArray& value : {*p, *q, *g, *y, *x})
            appendString(out, value);
    } else {
        return puttyKeyFailed(failure, QStringLiteral("PuTTY keys of type %1 are not supported.").arg(algorithm));
    }
    return true;
}

} // namespace

namespace CkoPuttyKeyReader {

bool looksLikePuttyKey(const QString& text)
{
    return text.trimmed().startsWith(QStringLiteral("PuTTY-User-Key-File-"));
}

std::optional<QByteArray> toOpenSshPrivateKey(const QString& text, const QString& passphrase, QString* failure,
                                              CkoKitLog* log)
{
    QBError loadError;
    const CkoLibCrypto* crypto = CkoLibCrypto::shared(&loadError);
    if (!crypto) {
        puttyKeyFailed(failure, loadError.localizedDescription());
        return std::nullopt;
    }
    PuttyFile file;
    if (!parseFile(text, &file, failure))
        return std::nullopt;
    if (log)
        log->write(QStringLiteral("PuTTY key file version %1, algorithm %2, encryption %3.")
                       .arg(file.version)
                       .arg(file.algorithm, file.headers.value(QStringLiteral("Encryption"))));
    SecretBytes privateBlob;
    if (!decryptAndVerify(file, passphrase, log, failure)) {
        crypto->OPENSSL_cleanse(file.privateBlob.data(), size_t(file.privateBlob.size()));
        return std::nullopt;
    }
    privateBlob.bytes = file.privateBlob;
    crypto->OPENSSL_cleanse(file.privateBlob.data(), size_t(file.privateBlob.size()));

    SecretBytes fields;
    if (!buildPrivateFields(file.algorithm, file.publicBlob, privateBlob.bytes, &fields, failure))
        return std::nullopt;

    // openssh-key-v1, unencrypted: check words, fields, comment, then padding to 8 bytes.
    SecretBytes section;
    quint32 check = 0;
    crypto->RAND_bytes(reinterpret_cast<uchar*>(&check), sizeof check);
    appendUint32(section.bytes, check);
    appendUint32(section.bytes, check);
    section.bytes.append(fields.bytes);
    appendString(section.bytes, file.headers.value(QStringLiteral("Comment")).toUtf8());
    for (char pad = 1; section.bytes.size() % 8 != 0; ++pad)
        section.bytes.append(pad);

    SecretBytes body;
    body.bytes.append("openssh-key-v1", 15); // with its terminating zero
    appendString(body.bytes, "none");
    appendString(body.bytes, "none");
    appendString(body.bytes, QByteArray());
    appendUint32(body.bytes, 1);
    appendString(body.bytes, file.publicBlob);
    appendString(body.bytes, section.bytes);

    SecretBytes base64{body.bytes.toBase64()};
    QByteArray pem("-----BEGIN OPENSSH PRIVATE KEY-----\n");
    for (qsizetype offset = 0; offset < base64.bytes.size(); offset += 70)
        pem.append(base64.bytes.mid(offset, 70)).append('\n');
    pem.append("-----END OPENSSH PRIVATE KEY-----\n");
    return pem;
}

} // namespace CkoPuttyKeyReader
