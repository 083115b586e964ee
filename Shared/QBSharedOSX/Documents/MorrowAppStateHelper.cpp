#include "MorrowAppStateHelper.h"

#include "Documents/Document.h"
#include "Documents/QBDocumentController.h"
#include "Tree/QBDatabaseTreeViewController.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

QHash<QString, MorrowAppStateHelper::FileConnectionOpener>& openers()
{
    static QHash<QString, MorrowAppStateHelper::FileConnectionOpener> table;
    return table;
}

QList<Document*> openMainWindows()
{
    QList<Document*> documents;
    if (QBDocumentController* controller = QBDocumentController::sharedDocumentController()) {
        for (QObject* object : controller->documents()) {
            if (auto* document = qobject_cast<Document*>(object); document && !document->hasClosed())
                documents.append(document);
        }
    }
    return documents;
}

} // namespace

MorrowAppStateHelper::MorrowAppStateHelper() = default;

MorrowAppStateHelper& MorrowAppStateHelper::sharedInstance()
{
    static MorrowAppStateHelper instance;
    return instance;
}

namespace {

QString& recoveryFolderOverride()
{
    static QString path;
    return path;
}

} // namespace

QString MorrowAppStateHelper::recoverPathBaseDirectory()
{
    QString path = recoveryFolderOverride();
    if (path.isEmpty())
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Recovery"));
    QDir().mkpath(path);
    return path;
}

void MorrowAppStateHelper::setRecoverPathBaseDirectory(const QString& path)
{
    recoveryFolderOverride() = path;
}

QString MorrowAppStateHelper::stateFilePath() const
{
    if (!m_stateFilePath.isEmpty())
        return m_stateFilePath;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("UIState.json"));
}

void MorrowAppStateHelper::setStateFilePath(const QString& path)
{
    m_stateFilePath = path;
}

bool MorrowAppStateHelper::hasSavedState() const
{
    return QFile::exists(stateFilePath());
}

void MorrowAppStateHelper::restoreUIState()
{
    QBDocumentController* controller = QBDocumentController::sharedDocumentController();
    if (!controller)
        return;
    QFile file(stateFilePath());
    QJsonArray windows;
    if (file.open(QIODevice::ReadOnly))
        windows = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("windows")).toArray();
    int restored = 0;
    for (const QJsonValue& window : windows) {
        Document* document = controller->newDocument();
        ++restored;
        for (const QJsonValue& value : window.toObject().value(QStringLiteral("connections")).toArray()) {
            const QJsonObject connection = value.toObject();
            const auto opener = openers().constFind(connection.value(QStringLiteral("type")).toString());
            const QUrl url = QUrl::fromLocalFile(connection.value(QStringLiteral("file")).toString());
            // A file that went away since is left out, not shown broken.
            if (opener == openers().constEnd() || !QFile::exists(url.toLocalFile()))
                continue;
            if (std::shared_ptr<MorrowDBC> dbc = (*opener)(url))
                document->openDBC(dbc);
        }
    }
    if (restored == 0)
        controller->newDocument();
    m_hasRestoredState = true;
}

void MorrowAppStateHelper::saveUIStateNow()
{
    if (!m_savingEnabled)
        return;
    QJsonArray windows;
    for (Document* document : openMainWindows()) {
        QJsonArray connections;
        for (const std::shared_ptr<MorrowDBC>& dbc : document->databaseTreeViewController()->connections()) {
            const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(dbc.get());
            // Only file-based connections are kept; others need not name a saved-connection class.
            if (!file || !file->actualURL().isLocalFile())
                continue;
            const std::optional<QString> type = dbc->recentConnectionClass().connectionType
                ? dbc->recentConnectionClass().connectionType()
                : std::nullopt;
            if (!type)
                continue;
            connections.append(QJsonObject{{QStringLiteral("type"), *type},
                                           {QStringLiteral("file"), file->actualURL().toLocalFile()}});
        }
        windows.append(QJsonObject{{QStringLiteral("connections"), connections}});
    }
    QDir().mkpath(QFileInfo(stateFilePath()).absolutePath());
    QSaveFile file(stateFilePath());
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject{{QStringLiteral("windows"), windows}}).toJson()) < 0 || !file.commit()) {
        QBLogHelper::sharedInstance().logMessage(
            QStringLiteral("saveUIStateNow: could not write %1: %2").arg(stateFilePath(), file.errorString()));
    }
}

void MorrowAppStateHelper::queueSaveUIState()
{
    if (!m_saveTimer) {
        m_saveTimer = new QTimer();
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(1000);
        QObject::connect(m_saveTimer, &QTimer::timeout, [] { MorrowAppStateHelper::sharedInstance().saveUIStateNow(); });
    }
    m_saveTimer->start();
}

void MorrowAppStateHelper::registerFileConnectionOpener(const QString& connectionType, FileConnectionOpener opener)
{
    openers().insert(connectionType, std::move(opener));
}
