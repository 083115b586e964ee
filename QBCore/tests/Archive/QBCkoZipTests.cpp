#include "Archive/QBCkoZip.h"
#include "Platform/QBError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

namespace {

class QBCkoZipTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    QString writeFile(const QString& name, const QByteArray& contents) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }

    // Builds an archive with libzip directly: entries whose names end in "/" are folders.
    void writeArchive(const QString& name, const QList<std::pair<QByteArray, QByteArray>>& entries) const
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path(name)).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [entryName, contents] : entries) {
            if (entryName.endsWith('/')) {
                ASSERT_GE(zip_dir_add(archive, entryName.chopped(1).constData(), 0), 0);
                continue;
            }
            // libzip copies nothing: the buffer must live until the archive closes.
            buffers.push_back(contents);
            zip_source_t* source = zip_source_buffer(archive, buffers.back().constData(), buffers.back().size(), 0);
            ASSERT_GE(zip_file_add(archive, entryName.constData(), source, 0), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
        buffers.clear();
    }

    QStringList entryNames(const QString& name) const
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path(name)).constData(), ZIP_RDONLY, &error);
        if (!archive)
            return {QStringLiteral("<unreadable>")};
        QStringList names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
            names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        zip_discard(archive);
        return names;
    }

    QTemporaryDir dir;
    mutable std::list<QByteArray> buffers;
};

} // namespace

TEST_F(QBCkoZipTest, FirstEntryIsReadWhateverItsName)
{
    writeArchive(QStringLiteral("a.zip"), {{"zzz.json", "[1,2,3]"}, {"connections.json", "other"}});
    QBError error;
    EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(url(QStringLiteral("a.zip")), &error), QByteArray("[1,2,3]"));
    EXPECT_TRUE(error.isNull());
    // The stored name comes back as it is, paths included, for callers that refuse them.
    EXPECT_EQ(QBCkoZip::nameOfFirstEntryInZip(url(QStringLiteral("a.zip"))), QStringLiteral("zzz.json"));
    writeArchive(QStringLiteral("path.zip"), {{"../up/connections.json", "[]"}});
    EXPECT_EQ(QBCkoZip::nameOfFirstEntryInZip(url(QStringLiteral("path.zip"))), QStringLiteral("../up/connections.json"));
    writeFile(QStringLiteral("plain.txt"), "no archive");
    EXPECT_EQ(QBCkoZip::nameOfFirstEntryInZip(url(QStringLiteral("plain.txt")), &error), std::nullopt);
    EXPECT_EQ(error.code(), 100);
}

TEST_F(QBCkoZipTest, ReadingFailuresCarryTheirCodes)
{
    writeArchive(QStringLiteral("folder.zip"), {{"folder/", {}}, {"file.txt", "data"}});
    QFile empty(path(QStringLiteral("empty.zip")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    empty.close();
    writeFile(QStringLiteral("garbage.zip"), "this is no archive");

    const struct {
        QUrl url;
        qint64 code;
        QString description;
    } cases[] = {
        {url(QStringLiteral("folder.zip")), 103, QStringLiteral("First entry is a directory, not a file.")},
        {url(QStringLiteral("empty.zip")), 101, QStringLiteral("Zip file is empty.")},
        {url(QStringLiteral("missing.zip")), 100, QStringLiteral("Failed to open zip file.")},
        {url(QStringLiteral("garbage.zip")), 100, QStringLiteral("Failed to open zip file.")},
        {QUrl(QStringLiteral("https://example.invalid/a.zip")), 100, QStringLiteral("Failed to open zip file.")},
    };
    for (const auto& c : cases) {
        QBError error;
        EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(c.url, &error), std::nullopt) << c.url.toString().toStdString();
        EXPECT_EQ(error.domain(), QBCkoZipErrorDomain);
        EXPECT_EQ(error.code(), c.code) << c.url.toString().toStdString();
        EXPECT_EQ(error.localizedDescription(), c.description);
        if (c.code == 100) {
            EXPECT_FALSE(error.userInfo().value(QBLocalizedFailureReasonErrorKey).toString().isEmpty());
        }
    }
    EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(url(QStringLiteral("missing.zip"))), std::nullopt);
}

TEST_F(QBCkoZipTest, InflatedSizeIsCappedAndCorruptDataFails)
{
    const QByteArray big(100000, 'x');
    writeArchive(QStringLiteral("big.zip"), {{"big.txt", big}});
    QBError error;
    EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(url(QStringLiteral("big.zip")), big.size(), &error), big);
    EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(url(QStringLiteral("big.zip")), big.size() - 1, &error), std::nullopt);
    EXPECT_EQ(error.code(), 104);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to decompress file entry."));

    // A header that under-states the size does not get past the cap: patch the
    // recorded sizes in the local and central headers down to 10 bytes.
    QFile file(path(QStringLiteral("big.zip")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    auto patch = [&bytes](const QByteArray& signature, int sizeOffset) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
            const char ten[4] = {10, 0, 0, 0};
            bytes.replace(at + sizeOffset, 4, ten, 4);
        }
    };
    patch(QByteArray("PK\x03\x04", 4), 22); // uncompressed size in the local header
    patch(QByteArray("PK\x01\x02", 4), 24); // uncompressed size in the central header
    writeFile(QStringLiteral("lying.zip"), bytes);
    EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(url(QStringLiteral("lying.zip")), 1000, &error), std::nullopt);
    EXPECT_EQ(error.code(), 104);

    // A wrong checksum fails the same way.
    writeArchive(QStringLiteral("crc.zip"), {{"a.txt", QByteArray(5000, 'a') + "tail"}});
    QFile crcFile(path(QStringLiteral("crc.zip")));
    ASSERT_TRUE(crcFile.open(QIODevice::ReadOnly));
    QByteArray damaged = crcFile.readAll();
    crcFile.close();
    for (const auto& [signature, crcOffset] : {std::pair{QByteArray("PK\x03\x04", 4), 14}, std::pair{QByteArray("PK\x01\x02", 4), 16}}) {
        const qsizetype at = damaged.indexOf(signature);
        ASSERT_GE(at, 0);
        damaged[at + crcOffset] = char(damaged[at + crcOffset] ^ 0x5a);
    }
    writeFile(QStringLiteral("crc.zip"), damaged);
    EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(url(QStringLiteral("crc.zip")), &error), std::nullopt);
    EXPECT_EQ(error.code(), 104);
}

TEST_F(QBCkoZipTest, CreatedArchiveNamesEntriesAfterFilesOrGivenNames)
{
    const QString first = writeFile(QStringLiteral("export-1.sql"), "create table t (a int);");
    const QString second = writeFile(QStringLiteral("second.txt"), "two");
    QBCkoZip zip;
    QBError error;
    int progressCalls = 0;
    auto progress = [&progressCalls](double) { ++progressCalls; };

    ASSERT_TRUE(zip.createZip(url(QStringLiteral("named.zip")), {QUrl::fromLocalFile(first)},
                              QStringList{QStringLiteral("connections.json")}, progress, &error));
    EXPECT_EQ(entryNames(QStringLiteral("named.zip")), QStringList{QStringLiteral("connections.json")});
    EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(url(QStringLiteral("named.zip"))), QByteArray("create table t (a int);"));

    ASSERT_TRUE(zip.createZip(url(QStringLiteral("plain.zip")), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)},
                              std::nullopt, progress, &error));
    EXPECT_EQ(entryNames(QStringLiteral("plain.zip")), (QStringList{"export-1.sql", "second.txt"}));

    // Empty names and a short list keep the files' own names.
    ASSERT_TRUE(zip.createZip(url(QStringLiteral("mixed.zip")), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)},
                              QStringList{QString()}, progress, &error));
    EXPECT_EQ(entryNames(QStringLiteral("mixed.zip")), (QStringList{"export-1.sql", "second.txt"}));

    ASSERT_TRUE(zip.createZip(url(QStringLiteral("none.zip")), {}, std::nullopt, progress, &error));
    QBError readError;
    EXPECT_EQ(QBCkoZip::dataOfFirstFileInZip(url(QStringLiteral("none.zip")), &readError), std::nullopt);
    EXPECT_EQ(readError.code(), 101);
    EXPECT_EQ(progressCalls, 0);
}

TEST_F(QBCkoZipTest, FailedCreationLeavesTheOldArchiveWhole)
{
    const QString file = writeFile(QStringLiteral("data.txt"), "data");
    QBCkoZip zip;
    QBError error;
    ASSERT_TRUE(zip.createZip(url(QStringLiteral("out.zip")), {QUrl::fromLocalFile(file)}, std::nullopt, {}, &error));
    QFile existing(path(QStringLiteral("out.zip")));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    const QByteArray before = existing.readAll();
    existing.close();

    EXPECT_FALSE(zip.createZip(url(QStringLiteral("out.zip")), {QUrl::fromLocalFile(file), url(QStringLiteral("absent"))},
                               std::nullopt, {}, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Error adding file to zip."));
    EXPECT_EQ(error.code(), 0);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), before);
    existing.close();

    EXPECT_FALSE(zip.createZip(url(QStringLiteral("no/such/folder/out.zip")), {QUrl::fromLocalFile(file)}, std::nullopt,
                               {}, &error));
    EXPECT_TRUE(error.localizedDescription() == u"Error creating zip file."
                || error.localizedDescription() == u"Error writing and closing zip file.")
        << error.localizedDescription().toStdString();
}
