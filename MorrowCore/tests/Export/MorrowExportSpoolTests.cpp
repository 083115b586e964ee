#include "Export/MorrowExportSpool.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Text of the given size whose bytes differ with their position, so a piece
// out of place or lost shows.
QByteArray spoolText(qsizetype size)
{
    QByteArray text(size, Qt::Uninitialized);
    char* bytes = text.data();
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 4099) % 26);
    return text;
}

void writeInPieces(QIODevice& device, const QByteArray& text)
{
    for (qsizetype at = 0; at < text.size(); at += 1 << 18)
        ASSERT_EQ(device.write(text.mid(at, 1 << 18)), qMin<qsizetype>(1 << 18, text.size() - at));
}

// Held text lands where the target's text stands, in memory or spilled, into
// a file (copied by the kernel), a file opened to append, or a buffer; the
// target's later writes follow it; no file is left behind.
TEST(MorrowExportSpool, HeldTextLandsAtTheTargetsPositionAndLeavesNoFile)
{
    enum class Target { File, AppendedFile, Buffer };
    for (const Target kind : {Target::File, Target::AppendedFile, Target::Buffer}) {
        for (const qsizetype size : {qsizetype(0), qsizetype(1000), qsizetype(9 << 20) + 17}) {
            SCOPED_TRACE(testing::Message() << "target " << int(kind) << ", " << size << " bytes");
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            QFile file(folder.filePath(QStringLiteral("out.sql")));
            QBuffer buffer;
            QIODevice& target = kind == Target::Buffer ? static_cast<QIODevice&>(buffer) : file;
            ASSERT_TRUE(target.open(kind == Target::AppendedFile ? QIODevice::Append : QIODevice::WriteOnly));
            target.write("head\r\n");
            const QByteArray text = spoolText(size);
            MorrowExportSpool spool(&target);
            writeInPieces(spool, text);
            // Spilled text has no name in the folder, even while it is held.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                      kind == Target::Buffer ? QStringList() : QStringList{QStringLiteral("out.sql")});
            QString failure;
            ASSERT_TRUE(spool.moveTo(&target, &failure)) << failure.toStdString();
            // Moved once: a second move adds nothing.
            ASSERT_TRUE(spool.moveTo(&target, &failure));
            target.write("tail\r\n");
            target.close();
            QByteArray written = buffer.data();
            if (kind != Target::Buffer) {
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                written = file.readAll();
            }
            EXPECT_TRUE(written == QByteArray("head\r\n" + text + "tail\r\n")) << written.size() << " bytes written";
        }
    }
}

// A target that refuses the text fails the move with its reason.
TEST(MorrowExportSpool, AFullTargetFailsTheMoveWithItsReason)
{
    for (const qsizetype size : {qsizetype(1000), qsizetype(6 << 20)}) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        MorrowExportSpool spool(&full);
        writeInPieces(spool, spoolText(size));
        QString failure;
        EXPECT_FALSE(spool.moveTo(&full, &failure));
        EXPECT_FALSE(failure.isEmpty());
    }
}

} // namespace
