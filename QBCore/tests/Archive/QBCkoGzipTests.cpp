#include "Archive/QBCkoGzip.h"
#include "Platform/QBError.h"

#include <QFile>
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

TEST(QBCkoGzipTest, FailureReturnsFalseAndLeavesTheErrorAlone)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("old.gz"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    const QBError callers(QStringLiteral("caller"), 7);
    QBError error = callers;
    QBCkoGzip gzip;
    EXPECT_FALSE(gzip.createGzip(QUrl::fromLocalFile(target), QUrl::fromLocalFile(dir.filePath(QStringLiteral("absent"))),
                                 {}, &error));
    EXPECT_EQ(error, callers);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old contents"));

    EXPECT_FALSE(gzip.createGzip(QUrl::fromLocalFile(dir.filePath(QStringLiteral("no/folder/x.gz"))),
                                 QUrl::fromLocalFile(target), {}, &error));
    EXPECT_EQ(error, callers);
}
