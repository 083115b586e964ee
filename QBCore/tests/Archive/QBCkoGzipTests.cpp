#include "Archive/QBCkoGzip.h"
#include "Platform/QBError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(QBCkoGzipTest, GzippedFileRestoresWithTheSystemGzip)
{
    QTemporaryDir dir;
    // Several chunks of mixed, partly incompressible data.
    QByteArray contents;
    for (int i = 0; i < 20000; ++i)
        contents += QByteArray::number(i) + ",name " + QByteArray::number(QRandomGenerator::global()->generate()) + "\n";
    const QString source = dir.filePath(QStringLiteral("export.sql"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    const QString target = dir.filePath(QStringLiteral("export.sql.gz"));
    QBCkoGzip gzip;
    int progressCalls = 0;
    ASSERT_TRUE(gzip.createGzip(QUrl::fromLocalFile(target), QUrl::fromLocalFile(source),
                                [&progressCalls](double) { ++progressCalls; }));
    EXPECT_EQ(progressCalls, 0);

    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), target});
    ASSERT_TRUE(gunzip.waitForFinished(30000));
    EXPECT_EQ(gunzip.exitCode(), 0);
    EXPECT_EQ(gunzip.readAllStandardOutput(), contents);

    // An empty file gives a valid, empty gzip file.
    const QString emptySource = dir.filePath(QStringLiteral("empty"));
    QFile(emptySource).open(QIODevice::WriteOnly);
    ASSERT_TRUE(gzip.createGzip(QUrl::fromLocalFile(dir.filePath(QStringLiteral("empty.gz"))),
                                QUrl::fromLocalFile(emptySource), {}));
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), dir.filePath(QStringLiteral("empty.gz"))});
    ASSERT_TRUE(gunzip.waitForFinished(30000));
    EXPECT_EQ(gunzip.exitCode(), 0);
    EXPECT_TRUE(gunzip.readAllStandardOutput().isEmpty());
}

TEST(QBCkoGzipTest, EveryFailureDescribesItselfAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("old.gz"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    const QString source = dir.filePath(QStringLiteral("source.sql"));
    QFile sourceFile(source);
    ASSERT_TRUE(sourceFile.open(QIODevice::WriteOnly));
    sourceFile.write("select 1;\n");
    sourceFile.close();
    QDir(dir.path()).mkdir(QStringLiteral("folder"));

    const struct {
        const char* name;
        QString gzipPath;
        QString sourcePath;
    } cases[] = {
        {"missing source", target, dir.filePath(QStringLiteral("absent"))},
        {"source is a folder", target, dir.filePath(QStringLiteral("folder"))},
        {"no source path", target, QString()},
        {"target folder missing", dir.filePath(QStringLiteral("no/folder/x.gz")), source},
        {"target is a folder", dir.filePath(QStringLiteral("folder")), source},
    };
    for (const auto& failure : cases) {
        QBError error(QStringLiteral("caller"), 7);
        QBCkoGzip gzip;
        const QUrl sourceUrl = failure.sourcePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(failure.sourcePath);
        EXPECT_FALSE(gzip.createGzip(QUrl::fromLocalFile(failure.gzipPath), sourceUrl, {}, &error)) << failure.name;
        EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench")) << failure.name;
        EXPECT_EQ(error.code(), 0) << failure.name;
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("Cannot "))) << failure.name;
        // Without an error place the failure is still only a false.
        EXPECT_FALSE(gzip.createGzip(QUrl::fromLocalFile(failure.gzipPath), sourceUrl, {})) << failure.name;
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old contents"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
}
