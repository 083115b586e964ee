/*
 * Stores accepted SSH host fingerprints as lists in one user-defaults dictionary and answers the
 * tunnels' lookups from it. Adding and replacing both change one entry through a shared helper
 * that rewrites the whole dictionary, while clearing writes an empty one. One mutex guards these
 * reads and writes, because lookups can come from connecting threads. The delegate is registered
 * by a constant that is initialised when the library loads.
 */
#include "MorrowSSHFingerprintHelper.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <QVariantList>

#include <mutex>

namespace {

// Values of earlier versions may be a single text or its UTF-8 bytes.
QStringList fingerprintsFromValue(const QVariant& value, bool* recognised = nullptr)
{
    bool known = true;
    QStringList list;
    switch (value.typeId()) {
    case QMetaType::QString:
        list << value.toString();
        break;
    case QMetaType::QByteArray:
        list << QString::fromUtf8(value.toByteArray());
        break;
    case QMetaType::QStringList:
        list = value.toStringList();
        break;
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList())
            list << element.toString();
        break;
    default:
        // The list stays empty here, so a caller that ignores the flag sees a value of another
        // kind as no fingerprints.
        known = false;
    }
    if (recognised)
        *recognised = known;
    return list;
}

// The caller must hold knownHostsMutex(). The dictionary is read, changed and written back whole,
// so two unguarded calls could lose one of the entries.
void storeFingerprints(const QString& key, const QStringList& fingerprints)
{
    auto& defaults = QBUserDefaults::standardUserDefaults();
    QVariantMap knownHosts = defaults.objectForKey(MorrowSSHFingerprintHelper::knownHostsKey()).toMap();
    knownHosts.insert(key, fingerprints);
    defaults.setObject(knownHosts, MorrowSSHFingerprintHelper::knownHostsKey());
    QBLog(QStringLiteral("Adding %1 to Morrow known hosts.").arg(key));
    defaults.synchronize();
}

// Read and written from connecting threads and the main thread.
std::mutex& knownHostsMutex()
{
    // Not recursive: a method that holds it must not call another one that locks it.
    static std::mutex mutex;
    return mutex;
}

// The comma expression runs install() during static initialisation; the value true only gives the
// constant something to hold.
const bool installedAtLoad = (MorrowSSHFingerprintHelper::install(), true);

} // namespace

QString MorrowSSHFingerprintHelper::knownHostsKey()
{
    return QBApplicationIdentifier + QStringLiteral(".sshtunnel.knownhosts");
}

QString MorrowSSHFingerprintHelper::hostKey(const QString& host, quint64 port)
{
    // Ports 0 and 22 share an entry: "db" with either gives "db:22". The host is used as given, so
    // another letter case makes another entry.
    return host + QLatin1Char(':') + QString::number(port == 0 ? 22 : port);
}

QStringList MorrowSSHFingerprintHelper::SSHTunnelKeysForHost(QBChilkatSSHTunnelHelper&, const QString& host,
                                                             quint64 port)
{
    // The lock lasts only for the lookup; decoding and logging work on the local value.
    const QVariant value = [&] {
        std::lock_guard lock(knownHostsMutex());
        return QBUserDefaults::standardUserDefaults().objectForKey(knownHostsKey()).toMap().value(hostKey(host, port));
    }();
    switch (value.typeId()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QStringList list = fingerprintsFromValue(value);
        QBLog(QStringLiteral("SSHTunnel:keysForHost:port: returning an array (%1 entries) of fingerprints.")
                  .arg(list.size()));
        return list;
    }
    case QMetaType::QString:
        QBLog(QStringLiteral("SSHTunnel:keysForHost:port: returning a single fingerprint."));
        return {value.toString()};
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        const QString text = QString::fromUtf8(bytes);
        // Bytes that are not valid UTF-8 do not survive the round trip: FF decodes to U+FFFD,
        // which encodes as EF BF BD. Such an entry is reported as no fingerprint.
        if (text.toUtf8() == bytes) {
            QBLog(QStringLiteral("SSHTunnel:keysForHost:port: returning a single fingerprint (from data)."));
            return {text};
        }
        break;
    }
    default:
        break;
    }
    QBLog(QStringLiteral("SSHTunnel:keysForHost:port: returning nil."));
    return {};
}

void MorrowSSHFingerprintHelper::SSHTunnelAddKey(const QString& fingerprint, const QString& host, quint64 port)
{
    std::lock_guard lock(knownHostsMutex());
    const QString key = hostKey(host, port);
    const QVariantMap knownHosts = QBUserDefaults::standardUserDefaults().objectForKey(knownHostsKey()).toMap();
    QStringList list;
    if (knownHosts.contains(key)) {
        // A value of an unexpected kind counts as no trusted key and is replaced.
        list = fingerprintsFromValue(knownHosts.value(key));
        if (!list.contains(fingerprint))
            list << fingerprint;
    } else {
        list << fingerprint;
    }
    // Written even when the fingerprint was already there, which also turns an old single-text
    // entry into a list.
    storeFingerprints(key, list);
}

void MorrowSSHFingerprintHelper::SSHTunnelReplaceKeys(const QString& fingerprint, const QString& host, quint64 port)
{
    std::lock_guard lock(knownHostsMutex());
    storeFingerprints(hostKey(host, port), {fingerprint});
}

void MorrowSSHFingerprintHelper::clearAllFingerprints()
{
    std::lock_guard lock(knownHostsMutex());
    auto& defaults = QBUserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap(), knownHostsKey());
    defaults.synchronize();
}

void MorrowSSHFingerprintHelper::install()
{
    // install() is public and also runs at load; the flag keeps a later call from replacing the
    // delegate.
    static std::once_flag once;
    std::call_once(once, [] {
        QBChilkatSSHTunnelHelper::setFingerprintDelegate(std::make_shared<MorrowSSHFingerprintHelper>());
    });
}
