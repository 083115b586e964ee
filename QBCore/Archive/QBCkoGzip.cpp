/*
 * Compresses a file with zlib in pieces of 64 KiB, so memory use does not grow with the file. Data
 * goes from the source through an input buffer, the deflate stream and an output buffer into a
 * QSaveFile. The target appears only at the final commit; each earlier return discards what was
 * written.
 */
#include "QBCkoGzip.h"

#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"
#include "QBCoreConstants.h"

#include <QFile>
#include <QSaveFile>

#include <zlib.h>

namespace {

constexpr qint64 kChunk = 64 * 1024;
// 15 window bits plus 16: a gzip header and trailer around the deflate stream.
constexpr int kGzipWindowBits = 15 + 16;

// Every failure is logged and handed to the caller: a caller that asked for
// the error must never see false beside an untouched error.
bool gzipFailed(QBError* error, const QString& failureText)
{
    QBLog(QStringLiteral("QBCkoGzip - %1").arg(failureText));
    QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, failureText));
    // The constant result lets a caller report and leave in one statement.
    return false;
}

// Ends the deflate stream on every way out.
struct DeflateEnder {
    z_stream* stream;
    ~DeflateEnder() { deflateEnd(stream); }
};

} // namespace

bool QBCkoGzip::createGzip(const QUrl& gzipUrl, const QUrl& sourceUrl, const ProgressBlock&, QBError* error)
{
    QFile source(sourceUrl.toLocalFile());
    if (sourceUrl.toLocalFile().isEmpty() || !source.open(QIODevice::ReadOnly))
        return gzipFailed(error, QStringLiteral("Cannot read '%1': %2").arg(sourceUrl.toString(), source.errorString()));
    QSaveFile target(gzipUrl.toLocalFile());
    if (gzipUrl.toLocalFile().isEmpty() || !target.open(QIODevice::WriteOnly))
        return gzipFailed(error, QStringLiteral("Cannot write '%1': %2").arg(gzipUrl.toString(), target.errorString()));

    // Zeroed fields make zlib use its own allocator.
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return gzipFailed(error, QStringLiteral("Cannot start compressing: %1").arg(QString::fromLatin1(stream.msg ? stream.msg : "")));
    // Set up only after deflateInit2 succeeded, as there is no stream to end before that.
    const DeflateEnder ender{&stream};

    QByteArray input(kChunk, Qt::Uninitialized);
    QByteArray output(kChunk, Qt::Uninitialized);
    int flush = Z_NO_FLUSH;
    do {
        const qint64 read = source.read(input.data(), kChunk);
        if (read < 0)
            return gzipFailed(error, QStringLiteral("Cannot read '%1': %2").arg(source.fileName(), source.errorString()));
        // Z_FINISH goes with the last piece and writes the trailer. An empty source reads 0 bytes
        // in the first round and still becomes a valid gzip file.
        flush = source.atEnd() || read == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(read);
        // A full output buffer may mean that more is waiting, so deflate runs again until it
        // leaves room. The input buffer must not be refilled before then.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = uInt(kChunk);
            // Z_BUF_ERROR is no failure here: it comes when the previous call filled the buffer
            // exactly and nothing was left.
            if (deflate(&stream, flush) == Z_STREAM_ERROR)
                return gzipFailed(error, QStringLiteral("Compressing failed."));
            // With 65000 of the 65536 bytes still free, 536 were produced.
            const qint64 produced = kChunk - stream.avail_out;
            if (target.write(output.constData(), produced) != produced)
                return gzipFailed(error, QStringLiteral("Cannot write '%1': %2").arg(target.fileName(), target.errorString()));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);

    if (!target.commit())
        return gzipFailed(error, QStringLiteral("Cannot write '%1': %2").arg(target.fileName(), target.errorString()));
    return true;
}
