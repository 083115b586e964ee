#include "QBCSVImportHelper.h"

#include "Dialogs/QBDialogProvider.h"
#include "Export/MorrowTransferNotice.h"
#include "Import/ImportColumnMappingViewModel.h"
#include "Import/ImportColumnMappingWindowController.h"
#include "Import/ImportPanelCSVViewController.h"
#include "Import/QBCSVSeperatorDetector.h"
#include "Import/QBImportRecordFiles.h"
#include "Sheets/QBProgressWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Import/QBCSVDataTypeDetector.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <MorrowHelpers/Utilities/MorrowHeldFiles.h>
#include <QBCore/CSV/QBCSVParser.h>
#include <QBCore/CSV/QBCSVParserDelegate.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>
#include <QBCore/Timing/MachTimer.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>
#include <cstring>

namespace {

QBError importError(const QString& description)
{
    return QBError::withDescription(QBCSVImportHelper::errorDomain, 0, description);
}

// A new name in the user's private temporary folder (the files hold the
// user's data); empty when that folder cannot be made safe.
QString temporaryPath(const QString& extension = QString())
{
    const QString folder = QBTemporaryDirectory::path();
    if (folder.isEmpty())
        return QString();
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return QDir(folder).filePath(name);
}

constexpr qint64 readPieceSize = 1 << 20;

// Checks UTF-8 piece by piece, as the decoder would: no overlong forms, no
// surrogates, nothing past U+10FFFF. A sequence cut off by the end of a
// piece continues in the next.
class Utf8Checker {
public:
    // The offset of the first invalid byte in the piece, or -1.
    qsizetype check(const char* data, qsizetype size)
    {
        const auto* bytes = reinterpret_cast<const uchar*>(data);
        qsizetype i = 0;
        while (i < size) {
            if (m_pending == 0) {
                // Eight ASCII bytes at a time: most import files are ASCII.
                while (i + 8 <= size) {
                    quint64 word;
                    std::memcpy(&word, bytes + i, 8);
                    if (word & 0x8080808080808080ULL)
                        break;
                    i += 8;
                }
                if (i >= size)
                    break;
                const uchar lead = bytes[i++];
                if (lead < 0x80)
                    continue;
                m_low = 0x80;
                m_high = 0xBF;
                if (lead >= 0xC2 && lead <= 0xDF) {
                    m_pending = 1;
                } else if (lead >= 0xE0 && lead <= 0xEF) {
                    m_pending = 2;
                    if (lead == 0xE0)
                        m_low = 0xA0;
                    else if (lead == 0xED)
                        m_high = 0x9F;
                } else if (lead >= 0xF0 && lead <= 0xF4) {
                    m_pending = 3;
                    if (lead == 0xF0)
                        m_low = 0x90;
                    else if (lead == 0xF4)
                        m_high = 0x8F;
                } else {
                    return i - 1;
                }
                continue;
            }
            const uchar next = bytes[i];
            if (next < m_low || next > m_high)
                return i;
            m_low = 0x80;
            m_high = 0xBF;
            --m_pending;
            ++i;
        }
        return -1;
    }
    // A sequence is still open at the end of the text.
    bool isCutOff() const { return m_pending != 0; }

private:
    int m_pending = 0;
    uchar m_low = 0x80;
    uchar m_high = 0xBF;
};

// UTF-8 in, UTF-8 out: the bytes are checked and written as they are, but
// for a leading byte-order mark, which the decoder would drop too.
bool copyUTF8(QFile& in, QFileDevice& out, QBError* error)
{
    Utf8Checker checker;
    qint64 offset = 0;
    bool first = true;
    for (;;) {
        const QByteArray piece = in.read(readPieceSize);
        if (piece.isEmpty())
            break;
        QByteArrayView bytes(piece);
        if (first && bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        first = false;
        const qsizetype invalid = checker.check(bytes.data(), bytes.size());
        if (invalid >= 0) {
            QBSetError(error, importError(QStringLiteral("The file is not valid UTF-8 text (near byte %1).")
                                              .arg(offset + (piece.size() - bytes.size()) + invalid + 1)));
            return false;
        }
        if (out.write(bytes.data(), bytes.size()) != bytes.size()) {
            QBSetError(error, importError(QStringLiteral("The copy could not be written: %1").arg(out.errorString())));
            return false;
        }
        offset += piece.size();
    }
    if (in.error() != QFileDevice::NoError) {
        QBSetError(error, importError(QStringLiteral("The file could not be read: %1").arg(in.errorString())));
        return false;
    }
    if (checker.isCutOff()) {
        QBSetError(error, importError(QStringLiteral("The file ends inside a character.")));
        return false;
    }
    return true;
}

// Copies the file into the save file as UTF-8, decoding piece by piece.
bool copyAsUTF8(const QString& path, QStringConverter::Encoding encoding, bool asciiOnly, QFileDevice& out, QBError* error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(in.errorString())));
        return false;
    }
    QStringDecoder decoder(encoding);
    if (!out.open(QIODevice::WriteOnly)) {
        QBSetError(error, importError(QStringLiteral("The copy could not be written: %1").arg(out.errorString())));
        return false;
    }
    if (encoding == QStringConverter::Utf8 && !asciiOnly)
        return copyUTF8(in, out, error);
    qint64 offset = 0;
    for (;;) {
        const QByteArray piece = in.read(readPieceSize);
        if (piece.isEmpty())
            break;
        if (asciiOnly) {
            for (qsizetype i = 0; i < piece.size(); ++i) {
                if (uchar(piece.at(i)) > 0x7f) {
                    QBSetError(error, importError(QStringLiteral("The file is not ASCII text: byte %1 is not an ASCII "
                                                                 "character.").arg(offset + i + 1)));
                    return false;
                }
            }
        }
        const QString text = decoder.decode(piece);
        if (decoder.hasError()) {
            QBSetError(error, importError(QStringLiteral("The file is not valid %1 text (near byte %2).")
                                              .arg(QString::fromLatin1(QStringConverter::nameForEncoding(encoding)),
                                                   QString::number(offset + 1))));
            return false;
        }
        const QByteArray utf8 = text.toUtf8();
        if (out.write(utf8) != utf8.size()) {
            QBSetError(error, importError(QStringLiteral("The copy could not be written: %1").arg(out.errorString())));
            return false;
        }
        offset += piece.size();
    }
    if (in.error() != QFileDevice::NoError) {
        QBSetError(error, importError(QStringLiteral("The file could not be read: %1").arg(in.errorString())));
        return false;
    }
    // A multi-byte sequence cut off by the end of the file.
    const QString rest = decoder(QByteArray());
    if (decoder.hasError()) {
        QBSetError(error, importError(QStringLiteral("The file ends inside a character.")));
        return false;
    }
    if (!rest.isEmpty())
        out.write(rest.toUtf8());
    return true;
}

// UTF-16 without a byte-order mark: the byte order whose zero bytes fall
// where ASCII text puts them, little endian when in doubt.
QStringConverter::Encoding utf16Order(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringConverter::Utf16LE;
    const QByteArray head = file.read(4096);
    if (head.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    if (head.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head.at(i) == 0)
            ++(i % 2 == 0 ? evenZeros : oddZeros);
    }
    return evenZeros > oddZeros ? QStringConverter::Utf16BE : QStringConverter::Utf16LE;
}

// The field texts of one stretch of CSV share one block of memory: each is a
// QString over its own part of the block, followed by a NUL as utf16()
// promises, holding a reference to the block. A text changed later gets its
// own copy, as any shared QString does. This spares the allocation per
// field, which dominated the parse. Decoding is QString::fromUtf8's.
class FieldBlock {
public:
    // Room for fields of that many UTF-8 bytes in all, one NUL each: never
    // more UTF-16 units than bytes, and every field but the last ends with a
    // separator or line break of its own.
    explicit FieldBlock(qsizetype bytes) : m_block(bytes + 8, Qt::Uninitialized), m_data(m_block.data()) {}
    QString field(QByteArrayView bytes)
    {
        if (bytes.isEmpty() || m_used + bytes.size() + 1 > m_block.size())
            return QString::fromUtf8(bytes);
        QChar* const start = m_data + m_used;
        const qsizetype size = m_decoder.appendToBuffer(start, bytes) - start;
        start[size] = QChar(0);
        m_used += size + 1;
        QString::DataPointer view(m_block.data_ptr());
        view.ptr = reinterpret_cast<char16_t*>(start);
        view.size = size;
        return QString(std::move(view));
    }

private:
    QString m_block;
    QChar* m_data;
    qsizetype m_used = 0;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// Collects every CSV line as a row of texts while the parser streams the file.
class RowCollector : public QBCSVParserDelegate {
public:
    RowCollector(qint64 fileSize, const QBCSVImportHelper::ProgressBlock& progress)
        : m_fileSize(fileSize)
        , m_progress(progress)
    {
    }
    void parserDidBeginLine(QBCSVParser&, quint64) override { m_line.clear(); }
    void parserDidReadField(QBCSVParser&, const QString& field, qint64) override { m_line.append(field); }
    void parserDidReadFieldBytes(QBCSVParser& parser, QByteArrayView field, qint64 index) override
    {
        if (m_fields)
            m_line.append(m_fields->field(field));
        else
            QBCSVParserDelegate::parserDidReadFieldBytes(parser, field, index);
    }
    // Where the texts of the fields go; not owned.
    void setFieldBlock(FieldBlock* fields) { m_fields = fields; }
    void parserDidEndLine(QBCSVParser& parser, quint64) override
    {
        const qsizetype width = m_line.size();
        rows.append(std::move(m_line));
        // Lines are mostly as wide as the last one: one allocation per row, not one per doubling.
        m_line = QVariantList();
        m_line.reserve(width);
        if (m_progress && m_fileSize > 0) {
            const double percent = double(parser.totalBytesRead()) / double(m_fileSize) * 100.0;
            // Steps under a tenth of a point are not worth a redraw.
            if (percent - m_lastShown >= 0.1) {
                m_lastShown = percent;
                m_progress(percent);
            }
        }
    }
    void parserDidFailWithError(QBCSVParser&, const QBError& failure) override { error = failure; }

    QList<QVariantList> rows;
    QBError error;

private:
    QVariantList m_line;
    FieldBlock* m_fields = nullptr;
    qint64 m_fileSize;
    QBCSVImportHelper::ProgressBlock m_progress;
    double m_lastShown = 0;
};

// Cuts streamed CSV text into pieces that each begin a line: a piece ends
// just after a line feed outside quotes (a line feed is inside a quoted field
// exactly when an odd number of quotes came before it). Up to the first
// malformed line these are the parser's own line ends, so every piece parses
// on its own as it would have in the whole text. A piece never begins with
// a byte-order mark, which the parser drops only at the start of the text.
class PieceCutter {
public:
    void append(const char* bytes, qsizetype count)
    {
        m_pending.append(bytes, count);
        const char* const data = m_pending.constData();
        const char* const end = data + m_pending.size();
        const char* at = data + m_scanned;
        while (at < end) {
            const char* const feed = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            const char* const lineEnd = feed ? feed : end;
            // Quotes are rare: the line's bytes are only walked when it holds one.
            for (const char* quote = static_cast<const char*>(std::memchr(at, '"', size_t(lineEnd - at))); quote;
                 quote = static_cast<const char*>(std::memchr(quote + 1, '"', size_t(lineEnd - quote - 1))))
                m_inQuotes = !m_inQuotes;
            if (!feed)
                break;
            if (!m_inQuotes)
                m_lineEnds.push_back(feed + 1 - data);
            at = feed + 1;
        }
        m_scanned = m_pending.size();
    }
    qsizetype pendingSize() const { return m_pending.size(); }
    // Where the first line of the text ends (after its line feed), or -1 while none is known.
    qsizetype firstLineEnd() const { return m_lineEnds.empty() ? -1 : m_lineEnds.front(); }
    const QByteArray& pending() const { return m_pending; }
    // The text up to the last line end a piece may follow; empty when there is none.
    QByteArray take()
    {
        while (!m_lineEnds.empty()) {
            const qsizetype cut = m_lineEnds.back();
            // The bytes after it must be known to tell a byte-order mark.
            if (m_pending.size() - cut < 3 || QByteArrayView(m_pending).sliced(cut, 3) == "\xEF\xBB\xBF") {
                m_lineEnds.pop_back();
                continue;
            }
            QByteArray piece = m_pending.first(cut);
            m_pending.remove(0, cut);
            m_scanned -= cut;
            m_lineEnds.clear();
            return piece;
        }
        return QByteArray();
    }
    QByteArray takeRest()
    {
        m_lineEnds.clear();
        m_scanned = 0;
        return std::exchange(m_pending, QByteArray());
    }

private:
    QByteArray m_pending;
    qsizetype m_scanned = 0;
    bool m_inQuotes = false;
    std::vector<qsizetype> m_lineEnds;
};

// The text of the file's first line, with its line end; the beginning of
// the text when no line ends early enough.
QByteArray firstLineOf(QFile& file)
{
    PieceCutter cutter;
    QByteArray buffer(64 << 10, Qt::Uninitialized);
    while (cutter.firstLineEnd() < 0 && cutter.pendingSize() < (16 << 20)) {
        const qint64 count = file.read(buffer.data(), buffer.size());
        if (count <= 0)
            break;
        cutter.append(buffer.constData(), count);
    }
    const qsizetype end = cutter.firstLineEnd();
    return end < 0 ? cutter.pending() : cutter.pending().first(end);
}

// Physical lines as the parser counts them: LF, CR and CR LF each end one.
quint64 countLines(const QByteArray& bytes)
{
    const char* const end = bytes.constData() + bytes.size();
    // Most files end lines with LF alone: counted in one quick sweep.
    if (!std::memchr(bytes.constData(), '\r', size_t(bytes.size())))
        return quint64(std::count(bytes.constData(), end, '\n'));
    quint64 lines = 0;
    for (const char* at = bytes.constData(); at < end; ++at) {
        if (*at == '\n')
            ++lines;
        else if (*at == '\r' && (at + 1 == end || at[1] != '\n'))
            ++lines;
    }
    return lines;
}

// One piece of the text and what its parse made of it. Its fields are first
// gathered in one flat list and only then moved into rows, so the parse
// itself allocates next to nothing per field.
// The rows of one stretch of the text, and what the thread that parsed it
// found out about them for whoever takes them in order.
struct PieceWork {
    // The stretch's place among the others, from 0.
    qsizetype index = 0;
    QList<QVariantList> rows;
    // How many rows the stretch had; a worker may keep fewer in rows.
    qsizetype rowCount = 0;
    // The header line was taken off the rows (and off rowCount).
    bool headerTaken = false;
    // The parsing summed the piece up already: rows holds only its first ones.
    bool summarized = false;
    // Rows (by position in the stretch) wider than the header, and their widths.
    std::vector<std::pair<qsizetype, qsizetype>> wideRows;
    QList<QBCSVDataTypeDetectorResult> summary;
};

// Runs on the thread that parsed a stretch, in no particular order.
using PieceHook = std::function<void(PieceWork& work)>;
// Takes each stretch in text order with the share of the file read with
// it (0 to 100); false stops the reading.
using RowSink = std::function<bool(PieceWork&& work, double percent)>;

// How the first reading sums pieces up where they are parsed.
struct PieceSummarizing {
    const QBCSVDataTypeDetector* detector = nullptr;
    // The header's width: values past it are not summed up, missing ones count as empty.
    qsizetype width = 0;
    // Rows of a piece that become texts.
    qsizetype keep = 0;
    bool skipHeader = false;
};

struct ParsedPiece {
    // Where the piece ends in the file.
    qint64 end = 0;
    QByteArray bytes;
    QVariantList fields;
    std::vector<qsizetype> widths;
    QBError error;
    quint64 lines = 0;
    PieceWork work;
    bool done = false;
};

// Collects the fields of a piece. When summing up, every field goes into
// its column's summary from its bytes, and only the first rows become texts.
class PieceCollector : public QBCSVParserDelegate {
public:
    PieceCollector(ParsedPiece& piece, const PieceSummarizing* summarizing)
        : m_piece(piece), m_fields(piece.bytes.size()), m_summarizing(summarizing)
    {
        // About one field per ten bytes; a wrong guess only costs a reallocation.
        piece.fields.reserve(piece.bytes.size() / 10 + 16);
        if (summarizing) {
            piece.work.summary = QList<QBCSVDataTypeDetectorResult>(summarizing->width,
                                                                    QBCSVDataTypeDetector::emptySummary());
            m_skipLine = piece.work.index == 0 && summarizing->skipHeader;
        }
    }
    void parserDidBeginLine(QBCSVParser&, quint64) override { m_width = 0; }
    void parserDidReadFieldBytes(QBCSVParser&, QByteArrayView field, qint64) override
    {
        if (m_summarizing) {
            if (m_skipLine)
                return;
            if (m_width < m_summarizing->width)
                m_summarizing->detector->addToSummary(m_piece.work.summary[m_width], field);
            if (m_row >= m_summarizing->keep) {
                ++m_width;
                return;
            }
        }
        // The text is moved into a variant made empty, not copied: a copy
        // would count the shared block up and down once more per field.
        QVariant& value = m_piece.fields.emplace_back(QMetaType::fromType<QString>(), nullptr);
        *static_cast<QString*>(value.data()) = m_fields.field(field);
        ++m_width;
    }
    void parserDidEndLine(QBCSVParser&, quint64) override
    {
        if (!m_summarizing) {
            m_piece.widths.push_back(m_width);
            return;
        }
        if (std::exchange(m_skipLine, false)) {
            m_piece.work.headerTaken = true;
            return;
        }
        // A missing value is read as the empty text the row is padded with.
        for (qsizetype column = m_width; column < m_summarizing->width; ++column)
            m_summarizing->detector->addToSummary(m_piece.work.summary[column], QByteArrayView());
        if (m_width > m_summarizing->width)
            m_piece.work.wideRows.emplace_back(m_row, m_width);
        if (m_row < m_summarizing->keep)
            m_piece.widths.push_back(m_width);
        ++m_row;
        m_piece.work.rowCount = m_row;
    }
    void parserDidFailWithError(QBCSVParser&, const QBError& failure) override { m_piece.error = failure; }

private:
    ParsedPiece& m_piece;
    FieldBlock m_fields;
    const PieceSummarizing* m_summarizing;
    bool m_skipLine = false;
    qsizetype m_width = 0;
    qsizetype m_row = 0;
};

// Appends the piece's lines as rows, moving its texts into them.
void appendRows(ParsedPiece& piece, QList<QVariantList>& rows)
{
    // Moved, not copied: a moved text is not counted up and down again.
    QVariant* field = piece.fields.data();
    for (const qsizetype width : piece.widths) {
        QVariantList row;
        row.reserve(width);
        for (qsizetype i = 0; i < width; ++i)
            row.emplace_back(std::move(*field++));
        rows.append(std::move(row));
    }
    piece.fields = QVariantList();
    piece.widths = std::vector<qsizetype>();
}

void parsePiece(ParsedPiece& piece, char seperator, const PieceSummarizing* summarizing, const PieceHook& hook)
{
    QBuffer input(&piece.bytes);
    input.open(QIODevice::ReadOnly);
    QBCSVParser parser(&input, QLatin1Char(seperator));
    {
        PieceCollector collector(piece, summarizing);
        parser.setDelegate(&collector);
        parser.parse();
    }
    piece.lines = countLines(piece.bytes);
    piece.bytes = QByteArray();
    if (!piece.error.isNull())
        return;
    appendRows(piece, piece.work.rows);
    piece.work.summarized = summarizing != nullptr;
    if (!summarizing)
        piece.work.rowCount = piece.work.rows.size();
    if (hook)
        hook(piece.work);
}

// A failure on a line of a piece, told with the line's number in the whole text.
QBError shiftedLineError(const QBError& error, quint64 linesBefore)
{
    const QVariant local = error.userInfo().value(QBCSVParserErrorLineKey);
    if (!local.isValid() || linesBefore == 0)
        return error;
    const quint64 line = local.toULongLong() + linesBefore;
    QString description = error.localizedDescription();
    description.replace(QStringLiteral("line %1").arg(local.toULongLong()), QStringLiteral("line %1").arg(line));
    QVariantMap info = error.userInfo();
    info.insert(QBLocalizedDescriptionKey, description);
    info.insert(QBCSVParserErrorLineKey, line);
    return QBError(error.domain(), error.code(), info);
}

// Bytes of text per piece: big enough that handing out costs nothing, small
// enough that the workers start early and share the work evenly.
constexpr qint64 pieceBytes = 1 << 20;

// Streams the file and parses its pieces on a few threads of their own (not
// the pool's, which the caller may be running on), while the calling thread
// reads on and gathers the rows of the pieces done, in text order. The first
// failing piece in text order gives the error.
void parseInPieces(QFile& file, char seperator, qint64 fileSize, const QBCSVImportHelper::ProgressBlock& progress,
                   const PieceSummarizing* summarizing, const PieceHook& hook, const RowSink& sink, QBError& error,
                   int threads)
{
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<ParsedPiece>> waiting;
    // Handed out and not yet made into rows, in text order.
    std::deque<std::shared_ptr<ParsedPiece>> pending;
    bool reading = true;
    // The first piece in text order known to fail; the pieces after it need no parse.
    std::atomic<qsizetype> failedPiece{std::numeric_limits<qsizetype>::max()};
    const auto failed = [&] { return failedPiece.load() != std::numeric_limits<qsizetype>::max(); };

    std::vector<std::thread> workers;
    workers.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            for (;;) {
                std::shared_ptr<ParsedPiece> piece;
                {
                    std::unique_lock guard(lock);
                    changed.wait(guard, [&] { return !waiting.empty() || !reading; });
                    if (waiting.empty())
                        return;
                    piece = std::move(waiting.front());
                    waiting.pop_front();
                }
                if (piece->work.index < failedPiece.load()) {
                    parsePiece(*piece, seperator, summarizing, hook);
                    if (!piece->error.isNull()) {
                        qsizetype first = failedPiece.load();
                        while (piece->work.index < first && !failedPiece.compare_exchange_weak(first, piece->work.index)) {
                        }
                    }
                }
                {
                    std::lock_guard guard(lock);
                    piece->done = true;
                }
                changed.notify_all();
            }
        });
    }

    quint64 linesBefore = 0;
    qsizetype handedOut = 0;
    qint64 bytesHandedOut = 0;
    // The sink wants no more rows.
    std::atomic<bool> stopped{false};
    // Makes rows of the pieces at the front that are done; with wait, waits for them.
    const auto collect = [&](bool wait) {
        for (;;) {
            std::shared_ptr<ParsedPiece> piece;
            {
                std::unique_lock guard(lock);
                if (pending.empty())
                    return;
                if (wait)
                    changed.wait(guard, [&] { return pending.front()->done; });
                else if (!pending.front()->done)
                    return;
                piece = std::move(pending.front());
                pending.pop_front();
            }
            if (!error.isNull() || stopped.load())
                continue;
            if (!piece->error.isNull()) {
                error = shiftedLineError(piece->error, linesBefore);
                continue;
            }
            linesBefore += piece->lines;
            const double percent = fileSize > 0 ? double(piece->end) / double(fileSize) * 100.0 : 100.0;
            if (!sink(std::move(piece->work), percent))
                stopped.store(true);
        }
    };
    const auto handOut = [&](QByteArray bytes) {
        auto piece = std::make_shared<ParsedPiece>();
        piece->work.index = handedOut++;
        bytesHandedOut += bytes.size();
        piece->end = bytesHandedOut;
        piece->bytes = std::move(bytes);
        {
            std::unique_lock guard(lock);
            // A few pieces ahead at most, so the text is never held whole.
            changed.wait(guard, [&] { return waiting.size() < size_t(threads) * 2; });
            waiting.push_back(piece);
            pending.push_back(std::move(piece));
        }
        changed.notify_all();
        collect(false);
    };

    PieceCutter cutter;
    QByteArray buffer(pieceBytes, Qt::Uninitialized);
    qint64 read = 0;
    double lastShown = 0;
    QBError readError;
    while (!failed() && !stopped.load()) {
        const qint64 count = file.read(buffer.data(), buffer.size());
        if (count < 0)
            readError = QBError::withDescription(QBCSVParserErrorDomain, 2,
                                                 QStringLiteral("The CSV input could not be read: %1").arg(file.errorString()));
        if (count <= 0)
            break;
        read += count;
        cutter.append(buffer.constData(), count);
        if (cutter.pendingSize() >= pieceBytes) {
            if (QByteArray piece = cutter.take(); !piece.isEmpty())
                handOut(std::move(piece));
        }
        if (progress && fileSize > 0) {
            const double percent = double(read) / double(fileSize) * 100.0;
            if (percent - lastShown >= 0.1) {
                lastShown = percent;
                progress(percent);
            }
        }
    }
    if (readError.isNull() && !failed() && !stopped.load()) {
        if (QByteArray rest = cutter.takeRest(); !rest.isEmpty() || handedOut == 0)
            handOut(std::move(rest));
    }
    collect(true);
    {
        std::lock_guard guard(lock);
        reading = false;
    }
    changed.notify_all();
    for (std::thread& worker : workers)
        worker.join();

    if (error.isNull() && !readError.isNull())
        error = readError;
}

// Threads that parse a file read as fast as it can be.
int allParsingThreads()
{
    return std::clamp(QThread::idealThreadCount() - 1, 1, 8);
}

// Streams the rows of a UTF-8 CSV file to the sink, a stretch at a time,
// parsed on that many threads. False and the error when the file cannot be
// read or a line is malformed.
bool streamCSVRows(const QString& utf8Path, char seperator, const QBCSVImportHelper::ProgressBlock& progress,
                   const PieceHook& hook, const RowSink& sink, QBError* error,
                   const PieceSummarizing* summarizing = nullptr, int threads = allParsingThreads())
{
    QFile file(utf8Path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(file.errorString())));
        return false;
    }
    const qint64 size = file.size();
    RowCollector collector(size, progress);
    if (size <= pieceBytes) {
        QBCSVParser parser(&file, QLatin1Char(seperator));
        FieldBlock fields(size);
        collector.setFieldBlock(&fields);
        parser.setDelegate(&collector);
        parser.parse();
        if (collector.error.isNull()) {
            PieceWork work;
            work.rows = std::move(collector.rows);
            work.rowCount = work.rows.size();
            if (hook)
                hook(work);
            sink(std::move(work), 100.0);
        }
    } else {
        parseInPieces(file, seperator, size, progress, summarizing, hook, sink, collector.error, threads);
    }
    if (!collector.error.isNull()) {
        QBSetError(error, collector.error);
        return false;
    }
    return true;
}

// The second reading of a CSV file, for the import run: the rows of its
// UTF-8 copy as the first reading processed them. The copy is removed with
// the stream.
class CSVRowStream : public QBImportRowStream {
public:
    // An insert takes a piece's rows about twice as fast as one thread
    // parses them: a few threads keep it fed, where all of them would parse
    // in bursts and take the processor from the inserting thread.
    static int insertParsingThreads() { return std::clamp(QThread::idealThreadCount() / 4, 1, 3); }

    CSVRowStream(QString copyPath, char seperator, bool skipFirstRow, qsizetype columnCount, bool emptyAsNull,
                 bool nullTexts)
        : m_copyPath(std::move(copyPath))
        , m_seperator(seperator)
        , m_skipFirstRow(skipFirstRow)
        , m_columnCount(columnCount)
        , m_emptyAsNull(emptyAsNull)
        , m_nullTexts(nullTexts)
    {
    }
    ~CSVRowStream() override { QFile::remove(m_copyPath); }

    bool readBatches(const BatchHandler& handler, QBError* error) const override
    {
        // The rows are fitted where they were parsed, on several threads.
        return streamCSVRows(
            m_copyPath, m_seperator, nullptr,
            [this](PieceWork& work) {
                if (work.index == 0 && m_skipFirstRow && !work.rows.isEmpty())
                    work.rows.removeFirst();
                QBDatabaseImportHelper::processNullsInRows(work.rows, m_emptyAsNull, quint64(m_columnCount), m_nullTexts);
            },
            [&](PieceWork&& work, double percent) { return handler(std::move(work.rows), percent); }, error, nullptr,
            insertParsingThreads());
    }

private:
    QString m_copyPath;
    char m_seperator;
    bool m_skipFirstRow;
    qsizetype m_columnCount;
    bool m_emptyAsNull;
    bool m_nullTexts;
};

// Small files keep the reading sheet up a moment, so it does not flash.
void waitOutProgressSheet(std::chrono::steady_clock::time_point started, qsizetype rowCount)
{
    const double wait = ImportColumnMappingViewModel::minimumProgressSeconds(rowCount)
                        - std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (wait > 0)
        QThread::usleep(quint64(wait * 1e6));
}

} // namespace

QBCSVImportHelper::QBCSVImportHelper(std::shared_ptr<MorrowDBC> dbc, QWidget* parentWindow)
    : m_dbc(std::move(dbc))
    , m_parentWindow(parentWindow)
    , m_openFile([](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
}

QBCSVImportHelper::~QBCSVImportHelper()
{
    if (m_progressWindowController)
        m_progressWindowController->deleteLater();
}

QBError QBCSVImportHelper::importError(const QString& description)
{
    return ::importError(description);
}

QBProgressWindowController* QBCSVImportHelper::progressWindowController() const
{
    return m_progressWindowController;
}

ImportColumnMappingWindowController* QBCSVImportHelper::importTableColumnMappingWindowController() const
{
    return m_importTableColumnMappingWindowController;
}

bool QBCSVImportHelper::prepareTempCSV(const QString& path, int encodingIndex, QString* encoding, QString* tempFile,
                                       QBError* error)
{
    const QString copyPath = temporaryPath();
    if (copyPath.isEmpty()) {
        QBSetError(error, importError(QStringLiteral("No private temporary folder could be made for the copy of the file.")));
        return false;
    }
    QBError failure;
    bool copied = false;
    QStringConverter::Encoding used = QStringConverter::Utf8;
    // Written under a name of its own and renamed when whole, so the copy
    // is never seen half written. Not synced to the disk: it is only read
    // back by this import, and the file it copies stays where it was.
    const QString partPath = copyPath + QStringLiteral(".part");
    const auto attempt = [&](QStringConverter::Encoding candidate, bool asciiOnly) {
        QFile out(partPath);
        failure = QBError();
        const bool written = copyAsUTF8(path, candidate, asciiOnly, out, &failure);
        out.close();
        if (written && out.error() != QFileDevice::NoError)
            failure = importError(QStringLiteral("The copy could not be written: %1").arg(out.errorString()));
        if (!written || !failure.isNull() || !QFile::rename(partPath, copyPath)) {
            if (failure.isNull())
                failure = importError(QStringLiteral("The copy could not be written: %1").arg(out.errorString()));
            QFile::remove(partPath);
            return false;
        }
        used = candidate;
        return true;
    };

    switch (encodingIndex) {
    case ImportPanelCSVViewController::asciiEncoding:
        QBLog(QStringLiteral("CSVImport is using ASCII"));
        copied = attempt(QStringConverter::Latin1, true);
        break;
    case ImportPanelCSVViewController::utf8Encoding:
        QBLog(QStringLiteral("CSVImport is using UTF8"));
        copied = attempt(QStringConverter::Utf8, false);
        break;
    case ImportPanelCSVViewController::utf16Encoding:
        QBLog(QStringLiteral("CSVImport is using UTF16"));
        copied = attempt(utf16Order(path), false);
        break;
    default: {
        QBLog(QStringLiteral("Auto Detect encoding. Letting OS check."));
        // Detection reads the byte-order mark; without one UTF-8, then ASCII, are tried.
        QFile file(path);
        QByteArray head;
        if (file.open(QIODevice::ReadOnly))
            head = file.read(4);
        const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(head);
        if (detected && *detected != QStringConverter::Utf8 && head.size() >= 2
            && (head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE"))) {
            copied = attempt(*detected, false);
        } else if (head.startsWith("\xEF\xBB\xBF")) {
            copied = attempt(QStringConverter::Utf8, false);
        } else {
            failure = importError(QStringLiteral("The file has no byte-order mark."));
        }
        if (!copied) {
            QBLog(QStringLiteral("OS Failed to get encoding. (Error: %1). Trying UTF-8.").arg(failure.localizedDescription()));
            copied = attempt(QStringConverter::Utf8, false);
        }
        if (!copied) {
            QBLog(QStringLiteral("UTF-8 failed. (Error: %1). Trying Ascii.").arg(failure.localizedDescription()));
            copied = attempt(QStringConverter::Latin1, true);
            if (!copied)
                QBLog(QStringLiteral("Ascii failed. (Error: %1). Giving up.").arg(failure.localizedDescription()));
        }
        break;
    }
    }
    if (!copied) {
        QBSetError(error, failure);
        return false;
    }
    if (encoding)
        *encoding = QString::fromLatin1(QStringConverter::nameForEncoding(used));
    if (tempFile)
        *tempFile = copyPath;
    return true;
}

char QBCSVImportHelper::seperatorForOption(const QString& text, const QString& utf8Path)
{
    if (text.compare(QLatin1String("<Auto>"), Qt::CaseInsensitive) == 0) {
        const MachTimer timer = MachTimer::startTimer();
        const char found = QBCSVSeperatorDetector(utf8Path).detectSeperator();
        QBLog(QString::asprintf("Character detection took %0.2f seconds and found: [%c].", timer.elapsedSeconds(), found));
        return found;
    }
    // One character is taken as typed when the reader can split on it; others fall back to comma.
    if (text.size() == 1) {
        const QChar character = text.at(0);
        if (character.unicode() < 0x80 && character != QLatin1Char('"') && character != QLatin1Char('\n')
            && character != QLatin1Char('\r') && character != QChar(0))
            return char(character.unicode());
        return ',';
    }
    if (text.compare(QLatin1String("Tab"), Qt::CaseInsensitive) == 0)
        return '\t';
    if (text == QLatin1String("Semicolon"))
        return ';';
    if (text == QLatin1String("Pipe"))
        return '|';
    return ',';
}

QStringList QBCSVImportHelper::cleanedColumnNames(const QStringList& names)
{
    QStringList cleaned;
    cleaned.reserve(names.size());
    for (qsizetype position = 0; position < names.size(); ++position) {
        QString name = names.at(position);
        if (name.isEmpty())
            name = QStringLiteral("Column%1").arg(position + 1);
        else
            name.remove(QLatin1Char('.'));
        cleaned.append(name);
    }
    // Rows are matched to columns by name, and most engines fold the case of
    // column names: a name met before, in any case, gets a number after it.
    // Names the header wrote stay as written; only the later ones change.
    QSet<QString> taken;
    for (const QString& name : std::as_const(cleaned))
        taken.insert(name.toCaseFolded());
    QSet<QString> seen;
    for (QString& name : cleaned) {
        const QString folded = name.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            continue;
        }
        for (int number = 2;; ++number) {
            const QString candidate = QStringLiteral("%1_%2").arg(name, QString::number(number));
            if (!taken.contains(candidate.toCaseFolded())) {
                name = candidate;
                break;
            }
        }
        taken.insert(name.toCaseFolded());
        seen.insert(name.toCaseFolded());
    }
    return cleaned;
}

std::optional<QBImportSourceData> QBCSVImportHelper::readCSV(const QString& utf8Path, char seperator,
                                                             bool firstRowContainsColumnNames,
                                                             const ProgressBlock& progress, QBError* error)
{
    QList<QVariantList> allRows;
    if (!streamCSVRows(
            utf8Path, seperator, progress, nullptr,
            [&allRows](PieceWork&& work, double) {
                if (allRows.isEmpty())
                    allRows = std::move(work.rows);
                else
                    allRows.append(std::move(work.rows));
                return true;
            },
            error))
        return std::nullopt;
    const qint64 size = QFileInfo(utf8Path).size();
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("Import"),
                                           QVariantMap{{QStringLiteral("ImportType"), QStringLiteral("CSV")},
                                                       {QStringLiteral("Rows"), allRows.size()},
                                                       {QStringLiteral("FileSize"), size}});
    QBLog(QStringLiteral("importFromCSV - CSV file has %1 rows.").arg(allRows.size()));
    if (allRows.isEmpty()) {
        QBSetError(error, importError(QStringLiteral("Unable to parse CSV file.")));
        return std::nullopt;
    }
    QBImportSourceData data;
    data.rows = std::move(allRows);
    QStringList names;
    if (firstRowContainsColumnNames) {
        for (const QVariant& field : data.rows.first()) {
            // A copy of its own: the names outlive the rows, and the rows' texts share their memory.
            QString name = field.toString();
            name.detach();
            names.append(name);
        }
        data.rows.removeFirst();
    } else {
        for (qsizetype i = 0; i < data.rows.first().size(); ++i)
            names.append(QStringLiteral("Column%1").arg(i));
    }
    data.columnNames = cleanedColumnNames(names);
    return data;
}

std::optional<QBImportSourceData> QBCSVImportHelper::readCSVFirstPass(const QString& utf8Path, char seperator,
                                                                      bool firstRowContainsColumnNames,
                                                                      bool treatEmptyStringsAsNulls,
                                                                      bool treatNullTextsAsNulls,
                                                                      const ProgressBlock& progress, QBError* error)
{
    // The header first: the threads that fit the rows need its width.
    QStringList names;
    {
        QFile file(utf8Path);
        if (!file.open(QIODevice::ReadOnly)) {
            QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(file.errorString())));
            return std::nullopt;
        }
        const QByteArray line = firstLineOf(file);
        QBuffer input;
        input.setData(line);
        input.open(QIODevice::ReadOnly);
        QBCSVParser parser(&input, QLatin1Char(seperator));
        RowCollector header(line.size(), nullptr);
        parser.setDelegate(&header);
        parser.parse();
        // A fault further on is the streaming's to report, with its line.
        if (!header.rows.isEmpty()) {
            for (qsizetype i = 0; i < header.rows.first().size(); ++i) {
                // A copy of its own: the names outlive the line's shared memory.
                QString name = header.rows.first().at(i).toString();
                name.detach();
                names.append(firstRowContainsColumnNames ? name : QStringLiteral("Column%1").arg(i));
            }
        }
    }
    const qsizetype width = names.size();
    QBCSVDataTypeDetector detector(treatEmptyStringsAsNulls);
    detector.setTreatNullTextAsNull(treatNullTextsAsNulls);

    QBImportSourceData reading;
    reading.columnNames = cleanedColumnNames(names);
    const qsizetype keep = QBCSVDataTypeDetector::maximumExaminedRows;
    const PieceSummarizing summarizing{&detector, width, keep, firstRowContainsColumnNames};
    QList<QBCSVDataTypeDetectorResult> allRows;
    qsizetype lines = 0;
    const bool read = streamCSVRows(
        utf8Path, seperator, progress,
        // Each parsing thread fits its rows, sums up what they hold and keeps
        // only as many as the first rows might need.
        [&](PieceWork& work) {
            if (work.summarized) {
                QBDatabaseImportHelper::processNullsInRows(work.rows, treatEmptyStringsAsNulls, quint64(width),
                                                           treatNullTextsAsNulls);
                return;
            }
            if (work.index == 0 && firstRowContainsColumnNames && !work.rows.isEmpty()) {
                work.rows.removeFirst();
                --work.rowCount;
                work.headerTaken = true;
            }
            for (qsizetype row = 0; row < work.rows.size(); ++row) {
                if (work.rows.at(row).size() > width)
                    work.wideRows.emplace_back(row, work.rows.at(row).size());
            }
            QBDatabaseImportHelper::processNullsInRows(work.rows, treatEmptyStringsAsNulls, quint64(width),
                                                       treatNullTextsAsNulls);
            work.summary = detector.summaryOfRows(work.rows, width);
            if (work.rows.size() > keep)
                work.rows.resize(keep);
        },
        [&](PieceWork&& work, double) {
            lines += work.rowCount + (work.headerTaken ? 1 : 0);
            for (const auto& [row, values] : work.wideRows)
                reading.warnings.insert(QStringLiteral("Row %1 contains more columns (%2) than the CSV header (%3).")
                                            .arg(QString::number(reading.rowCount + row), QString::number(values),
                                                 QString::number(width)));
            reading.rowCount += work.rowCount;
            if (reading.rows.size() < keep)
                reading.rows.append(work.rows.mid(0, keep - reading.rows.size()));
            if (allRows.isEmpty())
                allRows = std::move(work.summary);
            else
                QBCSVDataTypeDetector::narrow(allRows, work.summary);
            return true;
        },
        error, &summarizing);
    if (!read)
        return std::nullopt;
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("Import"),
                                           QVariantMap{{QStringLiteral("ImportType"), QStringLiteral("CSV")},
                                                       {QStringLiteral("Rows"), lines},
                                                       {QStringLiteral("FileSize"), QFileInfo(utf8Path).size()}});
    QBLog(QStringLiteral("importFromCSV - CSV file has %1 rows.").arg(lines));
    if (lines == 0) {
        QBSetError(error, importError(QStringLiteral("Unable to parse CSV file.")));
        return std::nullopt;
    }
    // The first rows propose the types; every row may only narrow them.
    reading.types = detector.typesForDataRows(reading.rows).value_or(QList<QBCSVDataTypeDetectorResult>());
    QBCSVDataTypeDetector::narrow(reading.types, allRows);
    reading.rowStream = std::make_shared<CSVRowStream>(utf8Path, seperator, firstRowContainsColumnNames, width,
                                                       treatEmptyStringsAsNulls, treatNullTextsAsNulls);
    return reading;
}

std::optional<QBImportSourceData> QBCSVImportHelper::readJSON(const QString& path, QBError* error)
{
    using namespace QBImportRecordFiles;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(file.errorString())));
        return std::nullopt;
    }
    // Every object is held, with the texts of its members, before the rows are made.
    QList<std::pair<QJsonObject, JSONMemberTexts>> objects;
    JSONRecordScanner scanner(file);
    const bool read = scanner.scan(
        [&objects](const QJsonObject& object, const JSONMemberTexts& texts, qint64) {
            objects.append({object, texts});
            return true;
        },
        error);
    if (!read)
        return std::nullopt;
    QBImportSourceData data;
    QHash<QString, qsizetype> lookup;
    for (const auto& [object, texts] : std::as_const(objects)) {
        for (auto it = object.begin(); it != object.end(); ++it)
            nameIndex(data.columnNames, lookup, it.key(), true);
    }
    for (const auto& [object, texts] : std::as_const(objects)) {
        QVariantList row(data.columnNames.size(), QBNull());
        for (auto it = object.begin(); it != object.end(); ++it)
            row[nameIndex(data.columnNames, lookup, it.key(), false)] = jsonValue(it.value(), texts.value(it.key()));
        data.rows.append(std::move(row));
    }
    return data;
}

std::optional<QBImportSourceData> QBCSVImportHelper::readXML(const QString& path, const ProgressBlock& progress,
                                                             QBError* error)
{
    using namespace QBImportRecordFiles;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, importError(QStringLiteral("The file could not be opened: %1").arg(file.errorString())));
        return std::nullopt;
    }
    const qint64 size = file.size();
    // One pass: names are appended as first met, so earlier rows are padded
    // with NULL at the end.
    QBImportSourceData data;
    QHash<QString, qsizetype> lookup;
    double lastShown = 0;
    const XMLReading read = streamXMLRecords(
        file,
        [&](const XMLAttributes& attributes, qint64 bytesRead) {
            data.rows.append(xmlRow(attributes, data.columnNames.size(),
                                    [&](const QString& name) { return nameIndex(data.columnNames, lookup, name, true); }));
            if (progress && size > 0) {
                const double percent = double(bytesRead) / double(size) * 100.0;
                if (percent - lastShown >= 0.1) {
                    lastShown = percent;
                    progress(std::min(percent, 100.0));
                }
            }
            return true;
        },
        nullptr, error);
    if (read != XMLReading::read)
        return std::nullopt;
    for (QVariantList& row : data.rows)
        row.resize(data.columnNames.size(), QBNull());
    return data;
}

QString QBCSVImportHelper::warningsText(const QSet<QString>& warnings, QString* fullText)
{
    const QString joined = QStringList(warnings.cbegin(), warnings.cend()).join(QStringLiteral("\r\n"));
    if (fullText)
        *fullText = joined;
    if (joined.size() > warningsDisplayLimit)
        return QStringLiteral("%1...\r\n(Trimmed - 'View warnings' for full warnings).").arg(joined.left(warningsDisplayLimit));
    return joined;
}

void QBCSVImportHelper::beginReading(const QString& path, const QString& label, bool determinate)
{
    m_progressWindowController = new QBProgressWindowController(m_parentWindow);
    if (determinate)
        m_progressWindowController->setProgress(0, label);
    else
        m_progressWindowController->setLabelString(label);
    m_progressWindowController->beginSheetModalForWindow(m_parentWindow, nullptr);
    m_importedURL = path;
}

void QBCSVImportHelper::endProgressSheet()
{
    if (m_progressWindowController && !m_progressWindowController->windowHasClosed())
        m_progressWindowController->endSheetWithReturnCode(QBModalResponseOK);
}

void QBCSVImportHelper::failWithError(const QBError& error, bool showAlert, const FinishedBlock& finishedBlock,
                                      bool callOnWorker)
{
    QPointer<QBCSVImportHelper> self(this);
    fc_executeOnMainThread([self, error, showAlert, finishedBlock, callOnWorker] {
        if (!self)
            return;
        self->endProgressSheet();
        if (showAlert && !error.isNull()) {
            QBAlert alert;
            alert.messageText = error.localizedDescription();
            alert.style = QBAlert::Style::Critical;
            QBDialogProvider::shared().beginAlert(self->m_parentWindow, alert, nullptr);
        }
        if (!callOnWorker && finishedBlock)
            finishedBlock(false, QString(), error);
    });
    if (callOnWorker && finishedBlock)
        finishedBlock(false, QString(), error);
}

void QBCSVImportHelper::chooseFile(const QBOpenPanelOptions& panel, const FinishedBlock& finishedBlock,
                                   std::function<void(const QString& path)> chosen)
{
    QPointer<QBCSVImportHelper> self(this);
    QBDialogProvider::shared().beginOpenPanel(m_parentWindow, panel, [self, finishedBlock, chosen = std::move(chosen)](
                                                                         const QStringList& paths) {
        if (!self)
            return;
        // A cancelled panel ends the import without an error.
        if (paths.isEmpty()) {
            if (finishedBlock)
                finishedBlock(false, QString(), QBError());
            return;
        }
        // Reading a file this process holds open (a database of a window,
        // its log) would end SQLite's locks on it.
        if (MorrowHeldFiles::isHeldOpen(paths.first())) {
            const QBError refused = importError(MorrowHeldFiles::refusalText(paths.first()));
            QBAlert alert;
            alert.messageText = tr("The file cannot be imported.");
            alert.informativeText = refused.localizedDescription();
            alert.style = QBAlert::Style::Critical;
            QBDialogProvider::shared().beginAlert(self->m_parentWindow, alert, {});
            if (finishedBlock)
                finishedBlock(false, QString(), refused);
            return;
        }
        self->m_sourceName = QFileInfo(paths.first()).completeBaseName();
        self->m_sourceFileName = QFileInfo(paths.first()).fileName();
        chosen(paths.first());
    });
}

const QList<QBCSVImportHelper::Format>& QBCSVImportHelper::formats(Menu menu)
{
    static const QList<Format> serverTree{Format::CSV, Format::JSON};
    static const QList<Format> databaseMenu{Format::JSON, Format::XML};
    static const QList<Format> every{Format::CSV, Format::JSON, Format::XML};
    switch (menu) {
    case Menu::ServerTree:
        return serverTree;
    case Menu::SQLiteDatabaseMenu:
        return databaseMenu;
    case Menu::SQLiteTablePanel:
        break;
    }
    return every;
}

QString QBCSVImportHelper::formatName(Format format)
{
    switch (format) {
    case Format::CSV:
        return QStringLiteral("CSV");
    case Format::JSON:
        return QStringLiteral("JSON");
    case Format::XML:
        return QStringLiteral("XML");
    }
    return QString();
}

void QBCSVImportHelper::showImportDialog(Format format, const std::optional<QStringList>& defaultTablePath,
                                         FinishedBlock finishedBlock)
{
    switch (format) {
    case Format::CSV:
        showCSVImportDialogDefaultTablePath(defaultTablePath, std::move(finishedBlock));
        return;
    case Format::JSON:
        showJSONImportDialogDefaultTablePath(defaultTablePath, std::move(finishedBlock));
        return;
    case Format::XML:
        showXMLImportDialogDefaultTablePath(defaultTablePath, std::move(finishedBlock));
        return;
    }
}

void QBCSVImportHelper::showCSVImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath,
                                                            FinishedBlock finishedBlock)
{
    auto* options = new ImportPanelCSVViewController;
    m_importPanelCSVViewController = options;
    QBOpenPanelOptions panel;
    panel.title = tr("Import from %1").arg(formatName(Format::CSV));
    panel.canChooseDirectories = false;
    panel.nameFilters = {tr("Comma-separated text (*.csv *.tsv)"), tr("Plain text (*.txt *.csv *.tsv *.tab)"),
                         tr("All files (*)")};
    panel.accessoryView = options;
    QPointer<QBCSVImportHelper> self(this);
    chooseFile(panel, finishedBlock, [self, defaultTablePath, finishedBlock](const QString& path) {
        ImportPanelCSVViewController* options = self->m_importPanelCSVViewController;
        const int encodingIndex = options ? options->encodingIndex() : 0;
        const QString seperatorText = options ? options->seperatorText() : QStringLiteral("<Auto>");
        const bool firstRow = options ? options->firstRowContainsColumnNames() : true;
        const bool emptyAsNull = options ? options->treatEmptyStringsAsNull() : false;
        self->m_firstRowContainsColumnNames = firstRow;
        const bool nullTexts = options ? options->treatNullTextsAsNull() : true;
        self->m_treatNullTextsAsNulls = nullTexts;
        self->beginReading(path, tr("Reading CSV file, please wait."), true);
        self->readThenImport(
            formatName(Format::CSV),
            [path, encodingIndex, seperatorText, firstRow, emptyAsNull, nullTexts](const ProgressBlock& progress,
                                                                                  QBError* error, bool*) {
                // Small files keep the sheet up a moment, so it does not flash.
                const auto started = std::chrono::steady_clock::now();
                QString encoding;
                QString tempFile;
                if (!prepareTempCSV(path, encodingIndex, &encoding, &tempFile, error))
                    return std::optional<QBImportSourceData>();
                QBLog(QStringLiteral("Encoding: %1").arg(encoding));
                const char seperator = seperatorForOption(seperatorText, tempFile);
                QBLog(QString::asprintf("Import seperator: %c", seperator));
                // The copy stays for the second reading, owned by the row stream.
                std::optional<QBImportSourceData> data =
                    readCSVFirstPass(tempFile, seperator, firstRow, emptyAsNull, nullTexts, progress, error);
                if (!data) {
                    QFile::remove(tempFile);
                    return data;
                }
                waitOutProgressSheet(started, data->rowCount);
                return data;
            },
            emptyAsNull, defaultTablePath, finishedBlock);
    });
}

void QBCSVImportHelper::readThenImport(const QString& sourceTitle, Reader reader, bool treatEmptyStringsAsNulls,
                                       const std::optional<QStringList>& defaultTablePath, FinishedBlock finishedBlock)
{
    // Both are tested on the main thread only.
    const QPointer<QObject> self(this);
    const QPointer<QObject> sheet(m_progressWindowController.data());
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, sheet, sourceTitle, reader = std::move(reader),
                                                                          treatEmptyStringsAsNulls, defaultTablePath,
                                                                          finishedBlock] {
        QBError error;
        bool showAlert = true;
        std::optional<QBImportSourceData> data = reader(
            [sheet](double percent) {
                fc_executeOnMainThread(sheet, [sheet, percent] {
                    static_cast<QBProgressWindowController*>(sheet.data())->setProgress(percent);
                });
            },
            &error, &showAlert);
        fc_executeOnMainThread(self, [self, sourceTitle, data = std::move(data), error, showAlert, treatEmptyStringsAsNulls,
                                      defaultTablePath, finishedBlock] {
            auto* helper = static_cast<QBCSVImportHelper*>(self.data());
            if (!data) {
                QBLog(QStringLiteral("Error: %1").arg(error.localizedDescription()));
                helper->failWithError(error, showAlert, finishedBlock, false);
                return;
            }
            if (!data->rowStream) {
                helper->importData(data->rows, sourceTitle, treatEmptyStringsAsNulls, data->columnNames,
                                   defaultTablePath, finishedBlock);
                return;
            }
            // Read in two passes: the first one processed its rows already.
            if (data->columnNames.isEmpty() || data->rowCount == 0) {
                helper->failWithError(importError(QStringLiteral("Invalid data source. No data was found.")), true,
                                      finishedBlock, false);
                return;
            }
            helper->endProgressSheet();
            helper->m_rowStream = data->rowStream;
            helper->m_rowCount = data->rowCount;
            helper->m_detectedTypes = data->types;
            const bool mapColumnsToIndex = sourceTitle != formatName(Format::CSV) || !helper->m_firstRowContainsColumnNames;
            helper->importData(sourceTitle, data->columnNames, mapColumnsToIndex,
                               defaultTablePath, treatEmptyStringsAsNulls, data->rows, data->warnings, finishedBlock);
        });
    });
}

void QBCSVImportHelper::showJSONImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath,
                                                             FinishedBlock finishedBlock)
{
    QBOpenPanelOptions panel;
    panel.title = tr("Import from %1").arg(formatName(Format::JSON));
    panel.nameFilters = {tr("JSON (*.json)"), tr("Plain text (*.txt *.json)"), tr("All files (*)")};
    QPointer<QBCSVImportHelper> self(this);
    chooseFile(panel, finishedBlock, [self, defaultTablePath, finishedBlock](const QString& path) {
        // JSON has a null of its own: a text "NULL" is the text.
        self->m_treatNullTextsAsNulls = false;
        self->beginReading(path, tr("Reading JSON"), false);
        self->readThenImport(
            formatName(Format::JSON),
            [path](const ProgressBlock& progress, QBError* error, bool* showAlert) {
                const auto started = std::chrono::steady_clock::now();
                std::optional<QBImportSourceData> data = readJSONFirstPass(path, progress, error);
                // A file that cannot be read or parsed is named, with the
                // place where the parse stopped, as a malformed XML file is.
                *showAlert = !data && !error->isNull();
                if (data)
                    waitOutProgressSheet(started, data->rowCount);
                return data;
            },
            false, defaultTablePath, finishedBlock);
    });
}

void QBCSVImportHelper::showXMLImportDialogDefaultTablePath(const std::optional<QStringList>& defaultTablePath,
                                                            FinishedBlock finishedBlock)
{
    QBOpenPanelOptions panel;
    panel.title = tr("Import from %1").arg(formatName(Format::XML));
    panel.nameFilters = {tr("XML (*.xml)"), tr("Plain text (*.txt *.xml)"), tr("All files (*)")};
    QPointer<QBCSVImportHelper> self(this);
    chooseFile(panel, finishedBlock, [self, defaultTablePath, finishedBlock](const QString& path) {
        // In XML only an absent attribute is NULL: a text "NULL" is the text.
        self->m_treatNullTextsAsNulls = false;
        self->beginReading(path, tr("Reading XML"), false);
        self->readThenImport(
            formatName(Format::XML),
            [path](const ProgressBlock& progress, QBError* error, bool* showAlert) {
                const auto started = std::chrono::steady_clock::now();
                std::optional<QBImportSourceData> data = readXMLFirstPass(path, progress, error);
                // A malformed file is named with its line; an empty one ends quietly.
                if (!data && error->isNull())
                    QBLog(QStringLiteral("No elements."));
                *showAlert = !error->isNull();
                if (data)
                    waitOutProgressSheet(started, data->rowCount);
                return data;
            },
            false, defaultTablePath, finishedBlock);
    });
}

void QBCSVImportHelper::importData(const QList<QVariantList>& rows, const QString& sourceTitle,
                                   bool treatEmptyStringsAsNulls, const QStringList& columnNames,
                                   const std::optional<QStringList>& defaultTablePath, FinishedBlock finishedBlock)
{
    if (QThread::currentThread() != qApp->thread()) {
        QPointer<QBCSVImportHelper> self(this);
        fc_executeOnMainThread(self.get(), [self, rows, sourceTitle, treatEmptyStringsAsNulls, columnNames,
                                            defaultTablePath, finishedBlock] {
            self->importData(rows, sourceTitle, treatEmptyStringsAsNulls, columnNames, defaultTablePath, finishedBlock);
        });
        return;
    }
    if (columnNames.isEmpty() || rows.isEmpty()) {
        failWithError(importError(QStringLiteral("Invalid data source. No data was found.")), true, finishedBlock, false);
        return;
    }
    QBLog(QStringLiteral("importData:withColumnNames: is going to start processing rows."));
    if (m_progressWindowController)
        m_progressWindowController->setLabelString(tr("Processing NULLs"));
    QPointer<QBCSVImportHelper> self(this);
    QPointer<QBProgressWindowController> sheet = m_progressWindowController;
    const bool mapColumnsToIndex = sourceTitle != formatName(Format::CSV) || !m_firstRowContainsColumnNames;
    QList<QVariantList> pending = rows;
    const bool treatNullTextsAsNulls = m_treatNullTextsAsNulls;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, sheet, pending, sourceTitle,
                                                                          treatNullTextsAsNulls,
                                                                          treatEmptyStringsAsNulls, columnNames,
                                                                          defaultTablePath, finishedBlock,
                                                                          mapColumnsToIndex]() mutable {
        const QBMinimumDelay delay(ImportColumnMappingViewModel::minimumProgressSeconds(pending.size()));
        QSet<QString> warnings;
        QList<QVariantList> processed = QBDatabaseImportHelper::processNullsInCSV(
            pending, treatEmptyStringsAsNulls, quint64(columnNames.size()), &warnings,
            [sheet](double percent, const std::optional<QString>&) {
                fc_executeOnMainThread([sheet, percent] {
                    if (sheet)
                        sheet->setProgress(percent, QString::asprintf("Processing NULLs. %0.2f%% complete.", percent));
                });
            },
            treatNullTextsAsNulls);
        fc_executeOnMainThread([sheet] {
            if (sheet)
                sheet->setProgress(100, QCoreApplication::translate("QBCSVImportHelper", "Finishing up"));
        });
        pending = QList<QVariantList>();
        delay.waitIfNeeded();
        fc_executeOnMainThread([self, sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath,
                                treatEmptyStringsAsNulls, processed = std::move(processed), warnings, finishedBlock] {
            if (!self)
                return;
            self->endProgressSheet();
            self->importData(sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath, treatEmptyStringsAsNulls,
                             processed, warnings, finishedBlock);
        });
    });
}

void QBCSVImportHelper::importData(const QString& sourceTitle, const QStringList& columnNames, bool mapColumnsToIndex,
                                   const std::optional<QStringList>& defaultTablePath, bool treatEmptyStringsAsNull,
                                   const QList<QVariantList>& rows, const QSet<QString>& warnings,
                                   FinishedBlock finishedBlock)
{
    if (warnings.isEmpty()) {
        openMappingWindow(sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath, treatEmptyStringsAsNull, rows,
                          finishedBlock);
        return;
    }
    QString fullText;
    const QString shown = warningsText(warnings, &fullText);
    QBLog(QStringLiteral("CSV file has some warnings: %1").arg(fullText));
    QBAlert alert;
    alert.messageText = tr("Warning");
    alert.informativeText = QStringLiteral("CSV file has some warnings:\r\n\r\n%1").arg(shown);
    alert.buttons = {tr("Continue"), tr("View warnings")};
    alert.style = QBAlert::Style::Warning;
    QPointer<QBCSVImportHelper> self(this);
    QBDialogProvider::shared().beginAlert(
        m_parentWindow, alert,
        [self, sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath, treatEmptyStringsAsNull, rows, fullText,
         finishedBlock](int response) {
            if (!self)
                return;
            if (response == QBAlertFirstButtonReturn) {
                self->openMappingWindow(sourceTitle, columnNames, mapColumnsToIndex, defaultTablePath,
                                        treatEmptyStringsAsNull, rows, finishedBlock);
                return;
            }
            const QString path = temporaryPath(QStringLiteral("log"));
            QSaveFile file(path);
            if (!path.isEmpty() && file.open(QIODevice::WriteOnly)) {
                file.write(fullText.toUtf8());
                if (file.commit())
                    self->m_openFile(path);
            }
        });
}

void QBCSVImportHelper::openMappingWindow(const QString& sourceTitle, const QStringList& columnNames,
                                          bool mapColumnsToIndex, const std::optional<QStringList>& defaultTablePath,
                                          bool treatEmptyStringsAsNull, const QList<QVariantList>& rows,
                                          FinishedBlock finishedBlock)
{
    QBLog(QStringLiteral("Import data called. %1 rows. %2 columns.")
              .arg(QString::number(m_rowStream ? m_rowCount : rows.size()), QString::number(columnNames.size())));
    auto* window = new ImportColumnMappingWindowController(sourceTitle, columnNames, m_parentWindow);
    m_importTableColumnMappingWindowController = window;
    window->setTreatEmptyStringsAsNull(treatEmptyStringsAsNull);
    window->setTreatNullTextsAsNull(m_treatNullTextsAsNulls);
    window->setCanMapToColumnIndex(mapColumnsToIndex);
    window->setDataRows(rows);
    if (m_rowStream) {
        window->setRowStream(std::exchange(m_rowStream, nullptr), m_rowCount, m_detectedTypes);
        m_detectedTypes.clear();
    }
    window->setDbConnectionDetails(m_dbc);
    window->setDefaultTablePath(defaultTablePath.value_or(QStringList()));
    window->setSourceName(m_sourceName);
    QPointer<ImportColumnMappingWindowController> guard(window);
    const QPointer<QWidget> parent(m_parentWindow);
    const QString source = m_sourceFileName.isEmpty() ? sourceTitle : m_sourceFileName;
    window->beginSheetModalForWindow(m_parentWindow, [guard, finishedBlock, parent, source](int returnCode) {
        const QString script = guard && returnCode == QBModalResponseOK ? guard->generatedSQLURL() : QString();
        // Rows that went into a table (not into a script that opens in a tab) say so.
        if (guard && returnCode == QBModalResponseOK && script.isEmpty() && parent) {
            const ImportColumnMappingViewModel* model = guard->viewModel();
            const QString table = model->selectedTable() ? model->selectedTable()->tablePath().join(u'.') : QString();
            MorrowTransferNotice::showImported(parent, qint64(model->rowCount()), source, table);
        }
        if (guard)
            guard->deleteLater();
        if (!finishedBlock)
            return;
        if (returnCode == QBModalResponseOK)
            finishedBlock(true, script, QBError());
        else
            finishedBlock(false, QString(), QBError());
    });
}

#include "moc_QBCSVImportHelper.cpp"
