#include "QBSSHLogFiles.h"

#include "Platform/QBTemporaryDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace QBSSHLogFiles {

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
    const QDir dir(folder);
    return {dir.filePath(stem + QStringLiteral("-debug.txt")), dir.filePath(stem + QStringLiteral("-tunnel.txt"))};
}

QString newKeyLogPath()
{
    const QString temporary = QBTemporaryDirectory::path();
    if (temporary.isEmpty())
        return {};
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
