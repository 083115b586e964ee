/*
 * Keeps one FreeTDS configuration file for the process, with a section for each distinct set of
 * server and TLS settings. sectionFor calls install, hashes the settings into a section name, and
 * rewrites the file when that name is new. The path and the sections share one mutex-guarded
 * state, and an empty path means that no private folder could be made. Rewrites start from the
 * sections in memory; the file is not read back here.
 */
#include "Client/MSSQLFreeTDSConfig.h"

#include "Connection/MSSQLDatabaseConnectionDetails.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ConfigState {
    // Held during the file write too: two callers that built their text from the same old map
    // would otherwise each drop the other's section.
    std::mutex mutex;
    QString path;
    QMap<QString, QString> sections;
};

ConfigState& configState()
{
    static ConfigState state;
    return state;
}

QByteArray sectionsText(const QMap<QString, QString>& sections)
{
    QString text = QStringLiteral("[global]\n\tclient charset = UTF-8\n");
    // Iterating a QMap yields its values, so this is a section's text and not its name. The order
    // follows the names.
    for (const QString& section : sections)
        text += section;
    return text.toUtf8();
}

bool writeSections(const QString& path, const QMap<QString, QString>& sections)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the text is written, so the contents do not exist under wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(sectionsText(sections));
    // The commit renames the temporary file over the old one. It also fails after an earlier write
    // error, so the write above needs no check of its own, and the old file then stays as it was.
    return file.commit();
}

// The first file goes into the folder mkdtemp has just made, which nobody
// else can enter and no connection reads yet: written in place, without the
// flush to disk of a safe replacement, which cost every start tens of
// milliseconds. Later rewrites replace it whole: FreeTDS may be reading it.
bool writeFirstSections(const QString& path, const QMap<QString, QString>& sections)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray text = sectionsText(sections);
    // QFile buffers, so a full disk may show only at the flush.
    return file.write(text) == text.size() && file.flush();
}

} // namespace

void MSSQLFreeTDSConfig::install()
{
    ConfigState& state = configState();
    std::lock_guard lock(state.mutex);
    // A set path marks the work as done. When no folder could be made it stays empty, and the next
    // call tries again.
    if (!state.path.isEmpty())
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString folder = makePrivateFolder(base);
    if (folder.isEmpty()) {
        QBLog(QStringLiteral("The FreeTDS configuration has no private folder in %1.").arg(base));
        return;
    }
    // Kept even if the first write fails: a later sectionFor can still create the file at this
    // path.
    state.path = folder + QStringLiteral("/freetds.conf");
    if (!writeFirstSections(state.path, state.sections))
        QBLog(QStringLiteral("The FreeTDS configuration could not be written."));
    qputenv("FREETDSCONF", QFile::encodeName(state.path));
}

QString MSSQLFreeTDSConfig::makePrivateFolder(const QString& base)
{
    // A name nobody can take first, made 0700 by mkdtemp itself.
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/morrow-freetds-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return QString();
    // mkdtemp has replaced the six X's inside pattern's own buffer, so the real name is read from
    // there.
    const QString folder = QFile::decodeName(pattern);
    return isPrivateFolder(folder) ? folder : QString();
}

bool MSSQLFreeTDSConfig::isPrivateFolder(const QString& folder)
{
    struct stat facts {};
    // lstat: a link to a folder is not the folder.
    if (lstat(QFile::encodeName(folder).constData(), &facts) != 0)
        return false;
    // 0077 masks the rights of group and others: 0700 leaves 0 and passes, 0750 leaves 050 and
    // fails.
    return S_ISDIR(facts.st_mode) && facts.st_uid == geteuid() && (facts.st_mode & 0077) == 0;
}

QString MSSQLFreeTDSConfig::path()
{
    ConfigState& state = configState();
    std::lock_guard lock(state.mutex);
    return state.path;
}

QString MSSQLFreeTDSConfig::sectionText(const QString& name, const Server& server)
{
    // The values go in unescaped, so callers must refuse line ends and comment signs first, as
    // sectionFor does. The arg with three strings fills all markers in one pass, so a "%2" within
    // a host stays as it is.
    QString text = QStringLiteral("[%1]\n\thost = %2\n\tport = %3\n").arg(name, server.host, QString::number(server.port));
    switch (server.encryptionLevel) {
    case MSSQLEncryptionPlain:
        text += QStringLiteral("\tencryption = off\n");
        break;
    case MSSQLEncryptionUnchecked:
        text += QStringLiteral("\tencryption = require\n\tcheck certificate hostname = no\n");
        break;
    default:
        // FreeTDS checks a certificate only when a CA file is named.
        text += QStringLiteral("\tencryption = require\n\tca file = %1\n\tcheck certificate hostname = yes\n")
                    .arg(server.caFile.isEmpty() ? QStringLiteral("system") : server.caFile);
        break;
    }
    text += QStringLiteral("\tenable tls v1 = %1\n").arg(server.enableTLSv1 ? QStringLiteral("yes") : QStringLiteral("no"));
    return text;
}

QString MSSQLFreeTDSConfig::sectionFor(const Server& server)
{
    // Must come before the lock below: install takes the same mutex, which is not recursive.
    install();
    // A value of the file ends at a line end and a comment starts at ";" or "#".
    static const QRegularExpression unsafe(QStringLiteral("[\\r\\n;#\\x00]"));
    if (server.host.isEmpty() || server.host.contains(unsafe) || server.caFile.contains(unsafe))
        return QString();
    // Each setting that sectionText writes is part of the key, so a changed setting gets a new
    // name and an existing section can stay untouched. Host db1 with port 1433, level 0, no CA
    // file and no TLS 1.0 gives "db1|1433|0||0".
    const QByteArray key = QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(server.host, QString::number(server.port), QString::number(server.encryptionLevel),
                                    server.caFile, QString::number(server.enableTLSv1 ? 1 : 0))
                               .toUtf8();
    const QString name =
        QStringLiteral("morrow-") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    ConfigState& state = configState();
    std::lock_guard lock(state.mutex);
    if (state.path.isEmpty())
        return QString();
    if (state.sections.contains(name))
        return name;
    // Works on a copy that is stored only after the write has succeeded. After a failure the name
    // is still unknown, so the next call writes again instead of answering a section the file
    // lacks.
    QMap<QString, QString> sections = state.sections;
    sections.insert(name, sectionText(name, server));
    if (!writeSections(state.path, sections))
        return QString();
    state.sections = sections;
    return name;
}
