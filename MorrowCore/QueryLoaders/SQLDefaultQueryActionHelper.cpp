#include "SQLDefaultQueryActionHelper.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Logging/QBLogHelper.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// One file-name component: "%" first, so that escaped names stay distinct.
QString escapeComponent(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    escaped.replace(QLatin1Char('/'), QLatin1String("%2F"));
    escaped.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    escaped.replace(QChar(0), QLatin1String("%00"));
    // The components are joined with "."; an encoded dot keeps ("a.b", "c")
    // and ("a", "b.c") apart and leaves no "." or ".." name.
    escaped.replace(QLatin1Char('.'), QLatin1String("%2E"));
    return escaped;
}

const char* kActionHelperClassName = "SQLDefaultQueryActionHelper";

} // namespace

QString SQLDefaultQueryActionHelper::pathForObject(const QStringList& objectPath, const MorrowDBC& dbc)
{
    const QString connectionId = dbc.connectionId();
    if (connectionId.isEmpty())
        return {};
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/CustomScripts");
    QDir().mkpath(folder);
    QStringList names{escapeComponent(connectionId)};
    for (const QString& name : objectPath)
        names << escapeComponent(name);
    const QString fileName = names.join(QLatin1Char('.')) + QStringLiteral(".sql");
    const QString path = QDir(folder).filePath(fileName);
    // Belt and braces: the file must sit directly in the folder.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return {};
    return path;
}

std::optional<QString> SQLDefaultQueryActionHelper::queryForObject(const QStringList& objectPath, const MorrowDBC& dbc)
{
    const QString path = pathForObject(objectPath, dbc);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBLog(
            QStringLiteral("%1:%2 - had error: %3")
                .arg(QLatin1String(kActionHelperClassName), QStringLiteral("queryForObject:inDBC:"), file.errorString()));
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

void SQLDefaultQueryActionHelper::setQuery(const QString& query, const QStringList& objectPath, const MorrowDBC& dbc)
{
    const QString path = pathForObject(objectPath, dbc);
    if (path.isEmpty())
        return;
    if (query.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(query.toUtf8()) >= 0 && file.commit())
        return;
    QBLog(
        QStringLiteral("%1:%2 - Had an error storing the query to %3. Error: %4")
            .arg(QLatin1String(kActionHelperClassName), QStringLiteral("setQuery:forObject:inDBC:"), path, file.errorString()));
}
