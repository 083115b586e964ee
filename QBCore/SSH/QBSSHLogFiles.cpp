#include "QBSSHLogFiles.h"

#include "Platform/QBTemporaryDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace QBSSHLogFiles {

namespace {

// Removes the older entries so that, with the one about to be made, the
// newest `kept` remain. An entry is a group of files sharing a stem, made by
// one attempt; files of other names are left alone.
void prune(const QString& folder, const QRegularExpression& pattern, int kept)
{
    QHash<QString, QDateTime> newestByStem;
    QHash<QString, QStringList> filesByStem;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = pattern.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        const QString stem = match.captured(1);
        filesByStem[stem] << entry.filePath();
        const QDateTime modified = entry.lastModified();
        if (!newestByStem.contains(stem) || newestByStem.value(stem) < modified)
            newestByStem.insert(stem, modified);
    }
    QStringList stems = newestByStem.keys();
    if (stems.size() < kept)
        return;
    std::sort(stems.begin(), stems.end(), [&](const QString& a, const QString& b) {
        const QDateTime left = newestByStem.value(a);
        const QDateTime right = newestByStem.value(b);
        return left != right ? left > right : a > b;
    });
    for (qsizetype i = kept - 1; i < stems.size(); ++i) {
        for (const QString& path : filesByStem.value(stems.at(i)))
            QFile::remove(path);
    }
}

} // namespace

QString rootLogFolder()
{
    const QString temporary = QBTemporaryDirectory::path();
    if (temporary.isEmpty())
        return {};
    const QString folder = QDir(temporary).filePath(QStringLiteral("ssh"));
    if (!QBTemporaryDirectory::makePrivateFolder(folder))
        return {};
    return folder;
}

AttemptLogs newAttemptLogs()
{
    const QString folder = rootLogFolder();
    if (folder.isEmpty())
        return {};
    const QString stem = QStringLiteral("%1-%2")
                             .arg(QDateTime::currentSecsSinceEpoch())
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    static const QRegularExpression attemptFile(QStringLiteral("^(\\d+-[0-9a-f-]{36})-(?:debug|tunnel)\\.txt$"));
    prune(folder, attemptFile, keptAttempts);
    const QDir dir(folder);
    return {dir.filePath(stem + QStringLiteral("-debug.txt")), dir.filePath(stem + QStringLiteral("-tunnel.txt"))};
}

QString newKeyLogPath()
{
    const QString temporary = QBTemporaryDirectory::path();
    if (temporary.isEmpty())
        return {};
    static const QRegularExpression keyFile(QStringLiteral("^(ckosshkey-[0-9A-F-]{36})\\.txt$"));
    prune(temporary, keyFile, keptAttempts);
    return QDir(temporary).filePath(
        QStringLiteral("ckosshkey-%1.txt").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
}

QString readLog(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace QBSSHLogFiles
