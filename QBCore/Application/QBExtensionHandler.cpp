/*
 * Maps file extensions to MIME types with Qt's database, then reads or writes the desktop's
 * default application for each type. A query goes through the association files in order and stops
 * at the first with an entry for the type. A change rewrites just the file in the user's
 * configuration folder, which is first in that order and so overrides the others.
 */
#include "QBExtensionHandler.h"

#include "Logging/QBLogHelper.h"
#include "QBCoreConstants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString DefaultsSection = QStringLiteral("[Default Applications]");

QString desktopEntry()
{
    return QBApplicationIdentifier + QStringLiteral(".desktop");
}

QStringList mimeTypesForExtension(const QString& extension)
{
    // The database matches whole file names, so a made-up one carries the extension: "csv" becomes
    // "file.csv". Extensions are therefore given without their dot.
    QStringList names;
    for (const QMimeType& type : QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + extension))
        names.append(type.name());
    return names;
}

// The association files in the order the desktop reads them.
QStringList associationFiles()
{
    QStringList files;
    // Qt puts the user's writable folder ahead of the system ones.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files.append(folder + QStringLiteral("/mimeapps.list"));
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        files.append(folder + QStringLiteral("/applications/mimeapps.list"));
    return files;
}

QStringList extensionFileLines(const QString& path)
{
    QFile file(path);
    // A file that is missing or can't be opened counts as one without lines, which is normal for
    // most of these paths.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// The desktop entries a file lists as defaults for the type, or nothing when it has no entry.
std::optional<QStringList> defaultsInFile(const QString& path, const QString& mimeType)
{
    bool inSection = false;
    for (const QString& rawLine : extensionFileLines(path)) {
        const QString line = rawLine.trimmed();
        // Any header ends the section before it, so the same type listed under another header is
        // not taken for a default.
        if (line.startsWith(u'[')) {
            inSection = line == DefaultsSection;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // "text/csv=a.desktop;b.desktop;" gives a.desktop and b.desktop; the empty part after the
        // last semicolon is dropped.
        if (inSection && equals > 0 && line.left(equals).trimmed() == mimeType)
            return line.mid(equals + 1).split(u';', Qt::SkipEmptyParts);
    }
    return std::nullopt;
}

QString defaultHandler(const QString& mimeType)
{
    for (const QString& path : associationFiles()) {
        // The first file with an entry decides, even if its list is empty: "text/csv=" yields an
        // empty name and later files are not asked.
        if (const std::optional<QStringList> entries = defaultsInFile(path, mimeType))
            return entries->value(0).trimmed();
    }
    return QString();
}

// Writes "type=entry;" into the defaults section of the user's file, keeping the rest.
bool setDefaultHandler(const QString& mimeType, const QString& entry)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString path = folder + QStringLiteral("/mimeapps.list");
    QStringList lines = extensionFileLines(path);
    // A file ending in a newline splits into a last empty line. Dropping it keeps appended lines
    // next to the existing ones and stops blank lines piling up with each rewrite.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();

    const QString assignment = mimeType + u'=' + entry + u';';
    qsizetype section = -1;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(u'[')) {
            // The defaults section ends here without the type, so the assignment goes in just
            // above the next header. Setting the flag also ends the loop, so the shifted lines are
            // not visited.
            if (section >= 0) {
                lines.insert(i, assignment);
                written = true;
            } else if (line == DefaultsSection) {
                section = i;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (section >= 0 && equals > 0 && line.left(equals).trimmed() == mimeType) {
            // The whole line is replaced, along with any other applications it listed.
            lines[i] = assignment;
            written = true;
        }
    }
    // Either there is no defaults section, or it is the last one and lacks the type; in both cases
    // the end of the file is the right place.
    if (!written) {
        if (section < 0)
            lines << DefaultsSection;
        lines << assignment;
    }

    if (!QDir().mkpath(folder))
        return false;
    // The old file stays until commit() puts the new one in its place. A failed write makes
    // commit() fail too, so its result covers both.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    return file.commit();
}

} // namespace

bool QBExtensionHandler::isApplicationTheDefaultHandler(const QStringList& extensions)
{
    for (const QString& extension : extensions) {
        for (const QString& mimeType : mimeTypesForExtension(extension)) {
            // A type without a default gives an empty name, which differs from the entry and makes
            // the answer false.
            if (defaultHandler(mimeType).compare(desktopEntry(), Qt::CaseInsensitive) != 0)
                return false;
        }
    }
    return true;
}

void QBExtensionHandler::setAsDefaultExtensionHandler(const QStringList& extensions)
{
    for (const QString& extension : extensions) {
        for (const QString& mimeType : mimeTypesForExtension(extension)) {
            // 0 stands for success and 1 for failure. The result goes to the log alone, and the
            // remaining types are still tried.
            const long result = setDefaultHandler(mimeType, desktopEntry()) ? 0 : 1;
            QBLog(QStringLiteral("UTI %1 is now assosiated with %2 (result: %3)")
                                                         .arg(mimeType, QCoreApplication::applicationFilePath(),
                                                              QString::number(result)));
        }
    }
}
