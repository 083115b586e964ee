/*
 * Keeps settings in two layers: an INI file behind QSettings, and registered defaults in memory
 * that answer when nothing is stored. The typed getters convert what objectForKey returns.
 * setObject and removeObjectForKey change the file layer only, then post a change notification.
 * Keys are escaped on their way into QSettings and unescaped when listed, while the registered map
 * uses them as they are. One mutex guards both layers.
 */
#include "QBUserDefaults.h"

#include "QBCoreConstants.h"
#include "QBNotificationCenter.h"
#include "QBTemporaryDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QSettings reads "/" and "\" in keys as group separators; keys made of paths
// and names must stay whole.
QString escapeKey(const QString& key)
{
    // "a/b" becomes "a%2Fb". The percent sign is escaped too, so "50%" becomes "50%25" and
    // unescapeKey can restore each key exactly.
    QString escaped;
    escaped.reserve(key.size());
    for (const QChar c : key) {
        if (c == u'%' || c == u'/' || c == u'\\')
            escaped += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

QString unescapeKey(const QString& key)
{
    QString plain;
    plain.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        // Both digits must be present and parse as hex: "a%2Fb" gives "a/b", while the "%" ending
        // "50%" is copied as it stands.
        if (key[i] == u'%' && i + 2 < key.size()) {
            bool ok = false;
            const ushort code = key.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                plain += QChar(code);
                i += 2;
                continue;
            }
        }
        plain += key[i];
    }
    return plain;
}

// The settings hold what the user typed (query texts of old versions,
// paths, window places): their folder is the user's alone (0700) and the
// file too (0600), an existing one tightened. QSettings rewrites the file
// through QSaveFile, which keeps the permissions of the file it replaces, so
// a file that exists before the first write stays private. A link in the
// file's place is left alone: changing it would change whatever it names.
std::unique_ptr<QSettings> makePrivateSettings(const QString& filePath)
{
    QBTemporaryDirectory::makePrivateFolder(QFileInfo(filePath).absolutePath());
    // The 0600 counts only for a file created here. O_NONBLOCK keeps the open from waiting when a
    // FIFO has the name, and read access is enough for fstat and fchmod.
    const int descriptor =
        ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (descriptor >= 0) {
        struct stat info {};
        // Checks and changes go through the descriptor, so they concern the same file even if the
        // path is replaced meanwhile. Only the owner's bits are kept: 0644 becomes 0600.
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && (info.st_mode & 077) != 0)
            ::fchmod(descriptor, info.st_mode & 0700);
        ::close(descriptor);
    }
    return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

} // namespace

QBUserDefaults::QBUserDefaults(const QString& filePath)
    : m_settings(makePrivateSettings(filePath))
{
}

QBUserDefaults::~QBUserDefaults() = default;

QBUserDefaults& QBUserDefaults::standardUserDefaults()
{
    // Never destroyed: worker threads may still read settings while the
    // process exits. Changes are written out when the application object goes.
    static QBUserDefaults* const defaults = [] {
        // The folder depends on the organisation and application names, so these must be set
        // before the first call; the path is fixed from then on.
        auto* created = new QBUserDefaults(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                               .filePath(QBApplicationIdentifier + QStringLiteral(".ini")));
        // The object is never deleted, so the QSettings destructor, which would save pending
        // changes, does not run; this routine saves them instead.
        qAddPostRoutine([] { QBUserDefaults::standardUserDefaults().synchronize(); });
        return created;
    }();
    return *defaults;
}

void QBUserDefaults::registerDefaults(const QVariantMap& defaults)
{
    // A key registered again takes the newer value. No change notification is posted for defaults.
    std::lock_guard lock(m_mutex);
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariantMap QBUserDefaults::registeredDefaults() const
{
    std::lock_guard lock(m_mutex);
    return m_registered;
}

QVariant QBUserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const QVariant stored = m_settings->value(escapeKey(key));
    if (stored.isValid())
        return stored;
    return m_registered.value(key);
}

bool QBUserDefaults::hasStoredValue(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    // Looks at the file layer only, so a key with just a registered default gives false.
    return m_settings->contains(escapeKey(key));
}

void QBUserDefaults::setObject(const QVariant& value, const QString& key)
{
    // An invalid value counts as removal, which lets the registered default show through again.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_settings->setValue(escapeKey(key), value);
    }
    // Posted after the lock is released: handlers may run inside post, and one that reads a
    // setting would deadlock on the non-recursive mutex. Storing an equal value posts as well.
    QBNotificationCenter::defaultCenter().post(QBUserDefaultsDidChangeNotification, QVariant(),
                                               {{QStringLiteral("key"), key}});
}

void QBUserDefaults::removeObjectForKey(const QString& key)
{
    {
        std::lock_guard lock(m_mutex);
        // Removing a key that is not stored changes nothing and so posts nothing.
        if (!m_settings->contains(escapeKey(key)))
            return;
        // QSettings also removes the children of a key, but escaped keys contain no separator, so
        // only this one goes.
        m_settings->remove(escapeKey(key));
    }
    QBNotificationCenter::defaultCenter().post(QBUserDefaultsDidChangeNotification, QVariant(),
                                               {{QStringLiteral("key"), key}});
}

QString QBUserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (!value.isValid() || !value.canConvert<QString>())
        return QString();
    return value.toString();
}

bool QBUserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // INI files keep booleans as text.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().toLower();
        // "TRUE", "yes" and "1" are true; "no", "0" and "abc" are false, because text that is not
        // a number converts to 0.
        return text == u"true" || text == u"yes" || text.toLongLong() != 0;
    }
    return value.toBool();
}

qint64 QBUserDefaults::integerForKey(const QString& key) const
{
    // A missing key or text that is not a number gives 0; stored text such as "12" gives 12.
    return objectForKey(key).toLongLong();
}

double QBUserDefaults::doubleForKey(const QString& key) const
{
    return objectForKey(key).toDouble();
}

QByteArray QBUserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // The type must match exactly: a stored string is not converted but gives an empty array.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantMap QBUserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList QBUserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    // QSettings reads a list of plain strings back from an INI file as a QStringList, so both list
    // types are accepted.
    if (value.typeId() == QMetaType::QStringList)
        return value.toList();
    return QVariantList();
}

QVariantMap QBUserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_mutex);
    // Starts from the defaults so that stored values replace them.
    QVariantMap result = m_registered;
    // allKeys returns escaped keys, which value takes as they are; only the key in the result is
    // unescaped.
    for (const QString& key : m_settings->allKeys())
        result.insert(unescapeKey(key), m_settings->value(key));
    return result;
}

QStringList QBUserDefaults::storedKeys() const
{
    std::lock_guard lock(m_mutex);
    QStringList keys;
    for (const QString& key : m_settings->allKeys())
        keys << unescapeKey(key);
    return keys;
}

void QBUserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    // Besides writing pending changes, sync picks up those another process has made to the file.
    m_settings->sync();
}

QString QBUserDefaults::filePath() const
{
    // Needs no lock, as m_settings and its file name stay the same after construction.
    return m_settings->fileName();
}
