#include "Application/QBAppDetailsHelper.h"
#include "Application/QBDirectoryHelper.h"
#include "Application/QBExtensionHandler.h"
#include "Application/QBFileDataWrapper.h"
#include "Application/QBHardwareKeyboardManager.h"
#include "Application/QBNetworkActivityHelper.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"
#include "Platform/QBSystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

QString exitRecordPath(pid_t testProcess)
{
    return QDir::tempPath() + QStringLiteral("/morrow-filedatawrapper-exit-") + QString::number(testProcess);
}

} // namespace

TEST(QBFileDataWrapperTest, EqualDataMapsToOnePrivateFileWrittenOnce)
{
    EXPECT_TRUE(QBFileDataWrapper::fileWrapperForData(QByteArray()).isEmpty());

    const QByteArray certificate("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
    QBError error;
    const QUrl url = QBFileDataWrapper::fileWrapperForData(certificate, &error);
    ASSERT_TRUE(url.isLocalFile()) << error.localizedDescription().toStdString();
    const QString path = url.toLocalFile();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("com.morrow.bench.dc.filedatawrapper.")));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".tmp")));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), mode_t(0700));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), certificate);
    file.close();

    const ino_t inode = inodeOf(path);
    EXPECT_EQ(QBFileDataWrapper::fileWrapperForData(certificate), url);
    EXPECT_EQ(inodeOf(path), inode);

    const QUrl other = QBFileDataWrapper::fileWrapperForData(QByteArray("other key"));
    EXPECT_NE(other, url);
    EXPECT_EQ(QFileInfo(other.toLocalFile()).absolutePath(), QFileInfo(path).absolutePath());

    // Removed behind its back: written again under the same name.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(QBFileDataWrapper::fileWrapperForData(certificate), url);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), certificate);
}

TEST(QBFileDataWrapperDeathTest, FilesGoWhenTheProcessEnds)
{
    EXPECT_EXIT(
        {
            const QUrl url = QBFileDataWrapper::fileWrapperForData(QByteArray("exit data"));
            QFile record(exitRecordPath(::getppid()));
            if (url.isEmpty() || !record.open(QIODevice::WriteOnly))
                std::_Exit(1);
            record.write(url.toLocalFile().toUtf8());
            record.close();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    QFile record(exitRecordPath(::getpid()));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString path = QString::fromUtf8(record.readAll());
    record.remove();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
}

TEST(QBAppDetailsHelperTest, CustomNameWins)
{
    QBAppDetailsHelper& helper = QBAppDetailsHelper::sharedInstance();
    EXPECT_FALSE(helper.appName().isEmpty());
    helper.setCustomAppName(QStringLiteral("Custom Bench"));
    EXPECT_EQ(QBAppDetailsHelper::sharedInstance().appName(), QStringLiteral("Custom Bench"));
}

TEST(QBDirectoryHelperTest, ListsOnlyFolders)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("a/inner")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral(".hidden")));
    QFile(folder.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    QFile::link(folder.filePath(QStringLiteral("a")), folder.filePath(QStringLiteral("link")));

    QList<QUrl> found = QBDirectoryHelper::listFullDirectoriesInURL(QUrl::fromLocalFile(folder.path()));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QUrl>{QUrl::fromLocalFile(folder.filePath(QStringLiteral(".hidden"))),
                                  QUrl::fromLocalFile(folder.filePath(QStringLiteral("a")))}));

    QBError error;
    EXPECT_TRUE(QBDirectoryHelper::listFullDirectoriesInURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("none"))), &error).isEmpty());
    EXPECT_FALSE(error.isNull());
}

TEST(QBExtensionHandlerTest, BecomesTheDefaultInTheUsersAssociations)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Added Associations]\napplication/sql=other.desktop;\n\n[Default Applications]\ntext/plain=editor.desktop;\n");
    }
    EXPECT_TRUE(QBExtensionHandler::isApplicationTheDefaultHandler({}));
    EXPECT_TRUE(QBExtensionHandler::isApplicationTheDefaultHandler({QStringLiteral("no-such-extension-xyz")}));
    EXPECT_FALSE(QBExtensionHandler::isApplicationTheDefaultHandler({QStringLiteral("sql")}));

    QStringList logged;
    QBSetBeingUnitTested(true);
    QBSystemLog::setSink([&logged](const QString& line) { logged << line; });
    QBExtensionHandler::setAsDefaultExtensionHandler({QStringLiteral("sql")});
    QBSystemLog::setSink({});
    QBSetBeingUnitTested(false);

    EXPECT_TRUE(QBExtensionHandler::isApplicationTheDefaultHandler({QStringLiteral("sql")}));
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_TRUE(logged.first().startsWith(QStringLiteral("UTI application/sql is now assosiated with ")));
    EXPECT_TRUE(logged.first().endsWith(QStringLiteral("(result: 0)")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("[Default Applications]\ntext/plain=editor.desktop;\napplication/sql=com.morrow.bench.desktop;")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("application/sql=other.desktop;")));
    file.close();
    QFile::remove(path);
}

TEST(PlatformPlaceholdersTest, AnswerAsThisDesktopDoes)
{
    QBNetworkActivityHelper::setNetworkActivityIndicatorVisible(true);
    QBHardwareKeyboardManager& keyboard = QBHardwareKeyboardManager::sharedInstance();
    keyboard.setIsKeyboardAttached(true);
    EXPECT_FALSE(keyboard.isKeyboardAttached());
    EXPECT_FALSE(keyboard.getIsHardwareKeyboardAttached());
}
