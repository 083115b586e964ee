/*
 * Plays a SQL Server on the loopback address for tests, speaking TDS over TCP, and a SQL Browser
 * over UDP. Each client gets a connection object on the server's own thread; it takes packets
 * apart, goes through prelogin, optional TLS and login, then looks up a scripted reply for each
 * batch and streams it as tokens. Replies are lists of items put together by chained builder
 * calls. Scripts, logins, certificates and records are shared between the test's thread and the
 * server's thread under one mutex. Set up logins and certificates before a client connects, since
 * they are read during that client's prelogin and login.
 */
#include "TdsTestServer.h"

#include "MorrowChildProcess.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <QBCore/Concurrency/QBHandedOver.h>

#include <cstring>
#include <functional>
#include <future>

namespace {

// Runs the block on the object's thread and waits for it, both hand-overs
// seen by ThreadSanitizer (a blocking queued call's are inside Qt).
void runOnTdsThreadAndWait(QObject* context, const std::function<void()>& block)
{
    // The block may capture the caller's locals by reference, because this function does not
    // return before the block has run. The object's thread needs a running event loop, and the
    // caller must be on another thread: on the same one the queued block could not start while the
    // wait holds that thread, and both would hang.
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    QMetaObject::invokeMethod(context, QBHandedOver::carry([&block, &done] {
        block();
        done.set_value();
    }), Qt::QueuedConnection);
    finished.wait();
}


// Packet types, the first byte of a packet's header. Requests arrive as batch, attention, login or
// prelogin; answers leave as kReply, except the TLS handshake records, which go back as prelogin
// packets.
enum : quint8 {
    kSqlBatch = 0x01,
    kReply = 0x04,
    kAttention = 0x06,
    kLogin7 = 0x10,
    kPrelogin = 0x12,
};

// Status bits of a DONE token, combined with OR. A result with a row count and more items behind
// it carries 0x10 | 0x01 = 0x11; a count that closes a failed statement carries 0x10 | 0x02 =
// 0x12.
enum : quint16 {
    kDoneMore = 0x01,
    kDoneError = 0x02,
    kDoneCount = 0x10,
    kDoneAttention = 0x20,
};

// Includes the 8-byte header, so a packet carries at most 4088 bytes of tokens. The login answer
// announces the same number as text, so the two must change together.
constexpr int kPacketSize = 4096;
constexpr qint64 kDaysTo1900 = 693595; // 0001-01-01 to 1900-01-01
// Latin1_General_CI_AS
const QByteArray kCollation = QByteArray::fromHex("0904d00034");

// Builds token bytes by appending. Numbers go out with the lowest byte first, so le(0x0102, 3)
// appends 02 01 00. Packet headers are big-endian and are therefore not written with these
// helpers.
class TdsBytes {
public:
    QByteArray data;
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v) { le(v, 2); }
    void u32(quint32 v) { le(v, 4); }
    void u64(quint64 v) { le(v, 8); }
    void le(quint64 v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            data.append(char((v >> (8 * i)) & 0xff));
    }
    // Copies the string's UTF-16 units as they lie in memory, which is the wire order on a
    // little-endian machine.
    void ucs2(const QString& text) { data.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); }
    // The prefix counts UTF-16 units, not bytes, and is one byte wide, so the text may have at
    // most 255 units. Longer texts go through usVarchar with its two-byte count.
    void bVarchar(const QString& text)
    {
        u8(quint8(text.size()));
        ucs2(text);
    }
    void usVarchar(const QString& text)
    {
        u16(quint16(text.size()));
        ucs2(text);
    }
};

// Bytes beyond the end of the data count as zero, so a short login record yields small or zero
// fields instead of a read out of bounds. The result holds at most four bytes.
quint32 readLe(const QByteArray& data, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes && at + i < data.size(); ++i)
        v |= quint32(quint8(data.at(at + i))) << (8 * i);
    return v;
}

// Takes a byte offset but a length in characters, as the login record gives them. A range that
// does not fit wholly inside the data gives an empty string rather than a shortened one.
QString ucs2At(const QByteArray& data, qsizetype offset, qsizetype characters)
{
    if (offset < 0 || characters <= 0 || offset + characters * 2 > data.size())
        return QString();
    return QString(reinterpret_cast<const QChar*>(data.constData() + offset), characters);
}

// Width of a time of day at a given number of fractional digits: 3 bytes for scales 0 to 2, 4 for
// 3 and 4, and 5 above that. The length byte written in front of a cell must agree with it.
int timeBytes(int scale)
{
    return scale <= 2 ? 3 : (scale <= 4 ? 4 : 5);
}

// Turns 100 ns ticks (scale 7) into units of the column's scale by dropping digits without
// rounding. One hour is 36000000000 ticks; at scale 0 it is divided by ten seven times and becomes
// 3600.
quint64 scaledTicks(quint64 ticks, int scale)
{
    quint64 units = ticks;
    for (int i = scale; i < 7; ++i)
        units /= 10;
    return units;
}

// Describes a column's type in the metadata. The numeric and date types use their nullable forms,
// in which a length byte precedes each value and zero means null. The width given here must match
// the length cellValue writes for the same type, or the client loses its place in the row.
void typeInfo(TdsBytes& out, const TdsColumn& column)
{
    switch (column.type) {
    case TdsType::TinyInt: out.u8(0x26); out.u8(1); break;
    case TdsType::SmallInt: out.u8(0x26); out.u8(2); break;
    case TdsType::Int: out.u8(0x26); out.u8(4); break;
    case TdsType::BigInt: out.u8(0x26); out.u8(8); break;
    case TdsType::Bit: out.u8(0x68); out.u8(1); break;
    case TdsType::Real: out.u8(0x6d); out.u8(4); break;
    case TdsType::Float: out.u8(0x6d); out.u8(8); break;
    case TdsType::SmallMoney: out.u8(0x6e); out.u8(4); break;
    case TdsType::Money: out.u8(0x6e); out.u8(8); break;
    case TdsType::SmallDateTime: out.u8(0x6f); out.u8(4); break;
    case TdsType::DateTime: out.u8(0x6f); out.u8(8); break;
    case TdsType::Decimal:
        // 17 bytes are one sign byte and a 16-byte magnitude, the form that decimalValue and the
        // integer branch of cellValue both write whatever the precision is.
        out.u8(0x6a);
        out.u8(17);
        out.u8(quint8(column.precision));
        out.u8(quint8(column.scale));
        break;
    case TdsType::Guid: out.u8(0x24); out.u8(16); break;
    // The limit is in bytes, so an NVarChar column holds up to 4000 UTF-16 units. Character types
    // also carry the collation; VarBinary does not.
    case TdsType::NVarChar: out.u8(0xe7); out.u16(8000); out.data += kCollation; break;
    case TdsType::VarChar: out.u8(0xa7); out.u16(8000); out.data += kCollation; break;
    case TdsType::VarBinary: out.u8(0xa5); out.u16(8000); break;
    case TdsType::Date: out.u8(0x28); break;
    case TdsType::Time: out.u8(0x29); out.u8(quint8(column.scale)); break;
    case TdsType::DateTime2: out.u8(0x2a); out.u8(quint8(column.scale)); break;
    case TdsType::DateTimeOffset: out.u8(0x2b); out.u8(quint8(column.scale)); break;
    }
}

// Tells which types have a two-byte length in front of each value. For these a null is length
// 0xffff, since length 0 is an empty value; the other types have a one-byte length, where 0 is the
// null.
bool isVariableLength(TdsType type)
{
    return type == TdsType::NVarChar || type == TdsType::VarChar || type == TdsType::VarBinary;
}

// Writes a decimal given as text, aligned to the column's scale. "-1.5" at scale 2 gives whole "1"
// and fraction "50", hence magnitude 150 with sign byte 0. Surplus fraction digits are cut, not
// rounded: "1.239" becomes 123. The text must be plain digits with an optional sign and point, as
// an exponent is not understood.
void decimalValue(TdsBytes& out, const QString& text, int scale)
{
    QString digits = text.trimmed();
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        digits.remove(0, 1);
    const QString whole = digits.section(u'.', 0, 0);
    // Padding on the right keeps the place value of short fractions; cutting afterwards makes the
    // fraction exactly scale digits long, so the joined digits need no further scaling.
    const QString fraction = digits.section(u'.', 1, 1).leftJustified(scale, u'0').left(scale);
    // Up to 38 digits: a 128-bit magnitude in two halves.
    unsigned __int128 magnitude = 0;
    const QString allDigits = whole + fraction;
    for (const QChar c : allDigits)
        magnitude = magnitude * 10 + unsigned(c.digitValue());
    out.u8(17);
    // The sign byte is 1 for zero and positive values, 0 for negative ones; the magnitude itself
    // is unsigned.
    out.u8(negative ? 0 : 1);
    out.u64(quint64(magnitude));
    out.u64(quint64(magnitude >> 64));
}

// Writes one value of a row: its length, then its bytes in the column's format. What the variant
// must hold depends on the type: a plain value for most, a ready-scaled integer for money, and a
// list of parts for the date-and-time types other than Date and Time.
void cellValue(TdsBytes& out, const TdsColumn& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        if (isVariableLength(column.type))
            out.u16(0xffff);
        else
            out.u8(0);
        return;
    }
    switch (column.type) {
    case TdsType::TinyInt: out.u8(1); out.u8(quint8(value.toLongLong())); break;
    case TdsType::SmallInt: out.u8(2); out.u16(quint16(value.toLongLong())); break;
    case TdsType::Int: out.u8(4); out.u32(quint32(value.toLongLong())); break;
    case TdsType::BigInt: out.u8(8); out.u64(quint64(value.toLongLong())); break;
    case TdsType::Bit: out.u8(1); out.u8(value.toBool() ? 1 : 0); break;
    case TdsType::Real: {
        const float f = value.toFloat();
        quint32 bits;
        // Copies the bit pattern, because a numeric conversion to an integer would drop the
        // fraction.
        std::memcpy(&bits, &f, 4);
        out.u8(4);
        out.u32(bits);
        break;
    }
    case TdsType::Float: {
        const double d = value.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        out.u8(8);
        out.u64(bits);
        break;
    }
    // Money is sent as a whole number of ten-thousandths and the variant already holds that
    // number: 15000 reads as 1.5.
    case TdsType::SmallMoney: out.u8(4); out.u32(quint32(value.toLongLong())); break;
    case TdsType::Money: {
        const quint64 count = quint64(value.toLongLong());
        out.u8(8);
        // The eight-byte money goes out with its high half first, each half little-endian, so a
        // single u64 would swap the halves.
        out.u32(quint32(count >> 32));
        out.u32(quint32(count & 0xffffffffu));
        break;
    }
    case TdsType::SmallDateTime: {
        // Two parts: days since 1900-01-01 and minutes since midnight. The list 1, 90 reads as
        // 1900-01-02 01:30.
        const QVariantList parts = value.toList();
        out.u8(4);
        out.u16(quint16(parts.value(0).toInt()));
        out.u16(quint16(parts.value(1).toInt()));
        break;
    }
    case TdsType::DateTime: {
        // Two parts: days since 1900-01-01, which may be negative, and three-hundredths of a
        // second since midnight. The list 0, 300 reads as one second past midnight on 1900-01-01.
        const QVariantList parts = value.toList();
        out.u8(8);
        out.u32(quint32(parts.value(0).toInt()));
        out.u32(quint32(parts.value(1).toLongLong()));
        break;
    }
    case TdsType::Decimal:
        // A 64-bit integer is taken as already scaled: 150 in a column of scale 2 means 1.50. Any
        // other variant goes through its text and is scaled there, so the integer 150 and the text
        // "150" give different values.
        if (value.typeId() == QMetaType::LongLong) {
            const qint64 scaled = value.toLongLong();
            out.u8(17);
            out.u8(scaled < 0 ? 0 : 1);
            // Negating after the conversion to unsigned gives the right magnitude even for the
            // smallest 64-bit value, whose negation does not fit a signed number.
            out.u64(scaled < 0 ? 0 - quint64(scaled) : quint64(scaled));
            out.u64(0);
        } else {
            decimalValue(out, value.toString(), column.scale);
        }
        break;
    case TdsType::Guid: out.u8(16); out.data += value.toUuid().toRfc4122(); {
        // The first three groups are little-endian on the wire.
        char* g = out.data.data() + out.data.size() - 16;
        std::swap(g[0], g[3]);
        std::swap(g[1], g[2]);
        std::swap(g[4], g[5]);
        std::swap(g[6], g[7]);
    }
        break;
    case TdsType::NVarChar: {
        const QString text = value.toString();
        out.u16(quint16(text.size() * 2));
        out.ucs2(text);
        break;
    }
    case TdsType::VarChar: {
        // One byte per character, in line with the Latin1 collation the metadata announces. The
        // length is taken after the conversion, in bytes.
        const QByteArray text = value.toString().toLatin1();
        out.u16(quint16(text.size()));
        out.data += text;
        break;
    }
    case TdsType::VarBinary: {
        const QByteArray bytes = value.toByteArray();
        out.u16(quint16(bytes.size()));
        out.data += bytes;
        break;
    }
    case TdsType::Date:
        out.u8(3);
        // Counts days from 0001-01-01 as day 0, so 1900-01-01 gives 693595, the same number that
        // DateTime2 adds to its own day count.
        out.le(quint64(value.toDate().toJulianDay() - QDate(1, 1, 1).toJulianDay()), 3);
        break;
    case TdsType::Time:
        out.u8(quint8(timeBytes(column.scale)));
        // The variant holds 100 ns ticks since midnight, whatever the column's scale is.
        out.le(scaledTicks(quint64(value.toLongLong()), column.scale), timeBytes(column.scale));
        break;
    case TdsType::DateTime2:
    case TdsType::DateTimeOffset: {
        // Parts are days since 1900-01-01, 100 ns ticks within the day and, for DateTimeOffset,
        // the offset in minutes. The time goes out before the date.
        const QVariantList parts = value.toList();
        const bool offset = column.type == TdsType::DateTimeOffset;
        // The time's width, three bytes of date and two of offset: DateTime2 at scale 3 takes 4 +
        // 3 = 7 bytes, DateTimeOffset at scale 7 takes 5 + 3 + 2 = 10.
        out.u8(quint8(timeBytes(column.scale) + 3 + (offset ? 2 : 0)));
        out.le(scaledTicks(parts.value(1).toULongLong(), column.scale), timeBytes(column.scale));
        out.le(quint64(parts.value(0).toLongLong() + kDaysTo1900), 3);
        if (offset)
            out.u16(quint16(qint16(parts.value(2).toInt())));
        break;
    }
    }
}

// Announces the columns of the rows that follow. Rows carry no types of their own, so this must
// come before the first row, and the rows must use the same columns in the same order.
void columnMetadata(TdsBytes& out, const QList<TdsColumn>& columns)
{
    out.u8(0x81);
    out.u16(quint16(columns.size()));
    for (const TdsColumn& column : columns) {
        out.u32(0);
        out.u16(0x0001 | 0x0008); // nullable, updatable unknown
        typeInfo(out, column);
        out.bVarchar(column.name);
    }
}

// One compute clause (id 1) summing over the whole result: each column an
// aggregate of the result's first column.
void computeMetadata(TdsBytes& out, const QList<TdsColumn>& columns)
{
    out.u8(0x88);
    out.u16(quint16(columns.size()));
    // The clause's id; the compute rows repeat it so that the client can match them to this
    // description.
    out.u16(1);
    out.u8(0);
    for (const TdsColumn& column : columns) {
        out.u8(0x4d); // SUM
        out.u16(1);
        out.u32(0);
        out.u16(0x0001);
        typeInfo(out, column);
        out.bVarchar(column.name);
    }
}

// Ends one statement's result. The client reads on while kDoneMore is set, so the last DONE of a
// reply must leave it out and the earlier ones must have it. The count takes eight bytes, the
// width used from TDS 7.2 on.
void done(TdsBytes& out, quint16 status, quint16 command, quint64 count)
{
    out.u8(0xfd);
    out.u16(status);
    out.u16(command);
    out.u64(count);
}

// Writes an error or an information message; the two differ in the token byte alone. The body is
// built apart because its byte length has to precede it.
void message(TdsBytes& out, bool error, int number, int state, int severity, const QString& text,
             const QString& procedure, int line)
{
    TdsBytes body;
    body.u32(quint32(number));
    body.u8(quint8(state));
    body.u8(quint8(severity));
    body.usVarchar(text);
    body.bVarchar(QStringLiteral("MORROWTDS"));
    body.bVarchar(procedure);
    body.u32(quint32(line));
    out.u8(error ? 0xaa : 0xab);
    out.u16(quint16(body.data.size()));
    out.data += body.data;
}

// Tells the client that a session setting changed. The new value comes before the old one; type 1
// is the database, 2 the language and 4 the packet size. Both values are limited to 255 UTF-16
// units.
void envChange(TdsBytes& out, quint8 type, const QString& newValue, const QString& oldValue)
{
    TdsBytes body;
    body.u8(type);
    body.bVarchar(newValue);
    body.bVarchar(oldValue);
    out.u8(0xe3);
    out.u16(quint16(body.data.size()));
    out.data += body.data;
}

} // namespace

// One client connection, on the server's thread.
class TdsConnection : public QObject {
public:
    TdsConnection(TdsTestServer& server, QTcpSocket* socket)
        : m_server(server)
        , m_socket(socket)
    {
        // Makes the socket go with this object, which deletes itself once the client disconnects.
        // deleteLater is needed there because the signal may arrive from inside one of this
        // object's own methods, such as the abort in continueStreaming.
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { continueStreaming(); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    }

    ~TdsConnection() override
    {
        // Freeing the session frees both memory BIOs too, since SSL_set_bio handed them over;
        // freeing them here as well would be a double free.
        if (m_ssl)
            SSL_free(m_ssl);
        if (m_context)
            SSL_CTX_free(m_context);
    }

private:
    // A connection goes from prelogin, through the handshake when TLS was agreed, to login and
    // then ready. ClosedPhase is final: neither further packets nor pending reply items are
    // handled after it.
    enum Phase { PreloginPhase, HandshakePhase, LoginPhase, ReadyPhase, ClosedPhase };

    // Sorts incoming bytes by the connection's state. During the handshake they are kept raw;
    // under TLS they are decrypted into m_plain; otherwise they go there directly. Parsing then
    // works on m_plain alone and need not know whether TLS is on.
    void onReadyRead()
    {
        const QByteArray data = m_socket->readAll();
        if (m_phase == HandshakePhase) {
            m_raw += data;
            handshake();
            return;
        }
        if (m_tls) {
            BIO_write(m_readBio, data.constData(), int(data.size()));
            char buffer[16384];
            int read = 0;
            while ((read = SSL_read(m_ssl, buffer, sizeof buffer)) > 0)
                m_plain.append(buffer, read);
        } else {
            m_plain += data;
            // A client that kept TLS for the login alone may close it with an alert record.
            while (m_skipAlert && m_plain.size() >= 5 && quint8(m_plain.at(0)) == 0x15) {
                // A TLS record has a 5-byte header with its length in bytes 3 and 4. For a length
                // of 26, 31 bytes are dropped. A record not yet complete waits for more data with
                // m_skipAlert still set.
                const int length = int(readBe16(m_plain, 3));
                if (m_plain.size() < 5 + length)
                    return;
                m_plain.remove(0, 5 + length);
            }
        }
        m_skipAlert = false;
        processPackets();
    }

    static quint16 readBe16(const QByteArray& data, qsizetype at)
    {
        return quint16((quint8(data.at(at)) << 8) | quint8(data.at(at + 1)));
    }

    // Cuts complete packets off m_plain and joins their payloads until one carries the
    // end-of-message bit. The length at byte 2 is big-endian and counts the 8-byte header. An
    // incomplete packet stays buffered for the next read. The type handed on is that of the
    // message's last packet.
    void processPackets()
    {
        while (m_phase != ClosedPhase && m_plain.size() >= 8) {
            const quint16 length = readBe16(m_plain, 2);
            if (length < 8 || m_plain.size() < length)
                return;
            const quint8 type = quint8(m_plain.at(0));
            const bool last = quint8(m_plain.at(1)) & 0x01;
            m_message += m_plain.mid(8, length - 8);
            m_plain.remove(0, length);
            if (!last)
                continue;
            const QByteArray payload = m_message;
            m_message.clear();
            handleMessage(type, payload);
        }
    }

    void handleMessage(quint8 type, const QByteArray& payload)
    {
        switch (type) {
        case kPrelogin:
            prelogin(payload);
            break;
        case kLogin7:
            login(payload);
            break;
        case kSqlBatch:
            batch(payload);
            break;
        case kAttention:
            attention();
            break;
        default:
            m_socket->abort();
            break;
        }
    }

    // Agrees on encryption. Without a certificate the answer is 2, not supported. With one, a
    // client that offers 0 (login alone) or 1 (everything) gets its own value back, and a client
    // that cannot encrypt gets 3, required, and is disconnected.
    void prelogin(const QByteArray& payload)
    {
        quint8 clientEncryption = 2;
        // Each option is a token byte with a big-endian offset and length, and 0xff ends the list.
        // Without an encryption option the client counts as unable to encrypt.
        for (qsizetype at = 0; at + 5 <= payload.size() && quint8(payload.at(at)) != 0xff; at += 5) {
            const quint8 token = quint8(payload.at(at));
            const quint16 offset = readBe16(payload, at + 1);
            if (token == 0x01 && offset < payload.size())
                clientEncryption = quint8(payload.at(offset));
        }
        const bool serverTls = !m_server.certificatePem().isEmpty();
        quint8 answer = 2;
        if (serverTls)
            answer = clientEncryption == 2 ? 3 : clientEncryption;
        // VERSION, ENCRYPTION, INSTOPT, THREADID, MARS, terminator.
        TdsBytes out;
        const QByteArray version = QByteArray::fromHex("100000000000");
        // Five option entries of 5 bytes and the terminator put the data at offset 26. The version
        // fills 26 to 31, encryption is at 32, the instance byte at 33, the thread id is empty,
        // and the MARS byte is at 34. Changing one length moves the offsets behind it.
        const int headers = 5 * 5 + 1;
        auto option = [&](quint8 token, int offset, int length) {
            out.u8(token);
            out.u8(quint8(offset >> 8));
            out.u8(quint8(offset));
            out.u8(quint8(length >> 8));
            out.u8(quint8(length));
        };
        option(0x00, headers, 6);
        option(0x01, headers + 6, 1);
        option(0x02, headers + 7, 1);
        option(0x03, headers + 8, 0);
        option(0x04, headers + 8, 1);
        out.u8(0xff);
        out.data += version;
        out.u8(answer);
        out.u8(0);
        out.u8(0);
        // Goes out before TLS starts, since the client must read the answer in clear to know
        // whether to begin a handshake.
        sendMessage(kReply, out.data);
        if (answer == 3 && clientEncryption == 2) {
            // Closes after the queued answer has been written, so the client can still learn why;
            // abort would discard it.
            m_socket->disconnectFromHost();
            m_phase = ClosedPhase;
            return;
        }
        if (answer == 0 || answer == 1) {
            m_encryptAll = answer == 1;
            startTls();
        } else {
            m_phase = LoginPhase;
        }
    }

    // Prepares the server side of TLS over two memory BIOs instead of the socket, so that the
    // records can be wrapped into TDS packets during the handshake and sent bare afterwards. It
    // sends nothing itself; the client's first records drive handshake().
    void startTls()
    {
        m_context = SSL_CTX_new(TLS_server_method());
        // As SQL Server inside PRELOGIN: TLS 1.2 at most, nothing sent after the handshake.
        SSL_CTX_set_max_proto_version(m_context, TLS1_2_VERSION);
        SSL_CTX_set_num_tickets(m_context, 0);
        BIO* certificate = BIO_new_mem_buf(m_server.certificatePem().constData(), int(m_server.certificatePem().size()));
        BIO* key = BIO_new_mem_buf(m_server.keyPem().constData(), int(m_server.keyPem().size()));
        X509* x509 = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
        EVP_PKEY* pkey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
        SSL_CTX_use_certificate(m_context, x509);
        SSL_CTX_use_PrivateKey(m_context, pkey);
        // The context holds its own references to the certificate and key, so these can be
        // released here.
        X509_free(x509);
        EVP_PKEY_free(pkey);
        BIO_free(certificate);
        BIO_free(key);
        m_ssl = SSL_new(m_context);
        m_readBio = BIO_new(BIO_s_mem());
        m_writeBio = BIO_new(BIO_s_mem());
        // Passes ownership of both BIOs to the session; m_readBio and m_writeBio stay usable as
        // plain pointers until SSL_free.
        SSL_set_bio(m_ssl, m_readBio, m_writeBio);
        SSL_set_accept_state(m_ssl);
        m_phase = HandshakePhase;
    }

    // The handshake's records travel inside PRELOGIN packets.
    void handshake()
    {
        while (m_raw.size() >= 8) {
            const quint16 length = readBe16(m_raw, 2);
            if (length < 8 || m_raw.size() < length)
                break;
            // Drops the 8-byte TDS header, because OpenSSL must see the bare TLS records.
            BIO_write(m_readBio, m_raw.constData() + 8, length - 8);
            m_raw.remove(0, length);
        }
        const int result = SSL_do_handshake(m_ssl);
        QByteArray records;
        char buffer[16384];
        int read = 0;
        // Collected whatever the outcome: a finished handshake still has closing records to
        // deliver, and a failed one may have an alert. They are written before m_tls is set, so
        // they leave as PRELOGIN packets and are not encrypted again.
        while ((read = BIO_read(m_writeBio, buffer, sizeof buffer)) > 0)
            records.append(buffer, read);
        if (!records.isEmpty())
            writePackets(kPrelogin, records, true);
        if (result == 1) {
            m_tls = true;
            m_phase = LoginPhase;
            if (!m_raw.isEmpty()) {
                BIO_write(m_readBio, m_raw.constData(), int(m_raw.size()));
                m_raw.clear();
            }
        } else if (SSL_get_error(m_ssl, result) != SSL_ERROR_WANT_READ) {
            ERR_clear_error();
            m_socket->abort();
            m_phase = ClosedPhase;
        }
    }

    // Reads the login record, checks and records it, and answers with either an error and a
    // disconnect or the usual run of setting changes, messages and acknowledgement. Refused logins
    // are recorded too, with accepted false.
    void login(const QByteArray& payload)
    {
        TdsLoginRecord record;
        record.encrypted = m_tls;
        record.tdsVersion = readLe(payload, 4, 4);
        record.integratedSecurity = payload.size() > 25 && (quint8(payload.at(25)) & 0x80);
        // From byte 36 on the record has pairs of two-byte values: the field's offset in bytes and
        // its length in characters. Field 8, the database, has its pair at 36 + 32 = 68.
        auto field = [&](int index) {
            const qsizetype at = 36 + index * 4;
            return ucs2At(payload, readLe(payload, at, 2), readLe(payload, at + 2, 2));
        };
        record.user = field(1);
        QByteArray password = payload.mid(readLe(payload, 36 + 2 * 4, 2), readLe(payload, 36 + 2 * 4 + 2, 2) * 2);
        // Undoes the client's scrambling, which swaps the halves of each byte and then XORs it
        // with 0xa5, so the steps run in reverse. The byte b3 becomes 16 after the XOR and 61
        // after the swap, the letter "a".
        for (char& c : password) {
            const quint8 b = quint8(c) ^ 0xa5;
            c = char(((b & 0x0f) << 4) | (b >> 4));
        }
        const QString plainPassword = QString(reinterpret_cast<const QChar*>(password.constData()), password.size() / 2);
        record.application = field(3);
        record.database = field(8);
        // Must come before the answer is written, because from here on the client expects clear
        // packets. record.encrypted was set earlier and still tells how the login arrived.
        if (m_tls && !m_encryptAll) {
            // TLS carried the login alone.
            m_tls = false;
            m_skipAlert = true;
        }
        int refusal = 18456;
        // An integrated-security login is turned down without looking at the accounts and keeps
        // the default number 18456.
        record.accepted = !record.integratedSecurity && m_server.checkLogin(record.user, plainPassword, &refusal);
        m_server.recordLogin(record);
        m_version = record.tdsVersion;
        TdsBytes out;
        if (!record.accepted) {
            const QString text = refusal == 18488
                ? QStringLiteral("Login failed for user '%1'. Reason: The password of the account must be changed.")
                      .arg(record.user)
                : QStringLiteral("Login failed for user '%1'.").arg(record.user);
            message(out, true, refusal, 1, 14, text, QString(), 1);
            done(out, kDoneError, 0, 0);
            sendMessage(kReply, out.data);
            m_socket->disconnectFromHost();
            m_phase = ClosedPhase;
            return;
        }
        m_database = record.database.isEmpty() ? QStringLiteral("master") : record.database;
        envChange(out, 1, m_database, QStringLiteral("master"));
        message(out, false, 5701, 2, 0, QStringLiteral("Changed database context to '%1'.").arg(m_database), QString(), 1);
        // Written by hand because this change carries raw bytes instead of text: type 7, five
        // bytes of new collation and an old value of length zero.
        TdsBytes collation;
        collation.u8(7);
        collation.u8(5);
        collation.data += kCollation;
        collation.u8(0);
        out.u8(0xe3);
        out.u16(quint16(collation.data.size()));
        out.data += collation.data;
        envChange(out, 2, QStringLiteral("us_english"), QString());
        message(out, false, 5703, 1, 0, QStringLiteral("Changed language setting to us_english."), QString(), 1);
        TdsBytes ack;
        ack.u8(1);
        // The acknowledgement repeats the client's TDS version with its highest byte first,
        // although the login record has it lowest byte first.
        for (int i = 3; i >= 0; --i)
            ack.u8(quint8(record.tdsVersion >> (8 * i)));
        ack.bVarchar(QStringLiteral("Microsoft SQL Server"));
        // The server's version, 16.0 with build 0x03e8 = 1000, in step with the text that the
        // @@VERSION reply gives.
        ack.u8(16);
        ack.u8(0);
        ack.u8(0x03);
        ack.u8(0xe8);
        out.u8(0xad);
        out.u16(quint16(ack.data.size()));
        out.data += ack.data;
        envChange(out, 4, QStringLiteral("4096"), QStringLiteral("4096"));
        done(out, 0, 0, 0);
        sendMessage(kReply, out.data);
        m_phase = ReadyPhase;
    }

    void batch(const QByteArray& payload)
    {
        // ALL_HEADERS leads the text from TDS 7.2 on.
        qsizetype offset = 0;
        if (m_version >= 0x72000000) {
            // The first four bytes give the headers' total length, themselves included. With 22
            // bytes of headers in a 38-byte payload, the text is (38 - 22) / 2 = 8 characters. An
            // impossible length makes the whole payload count as text.
            offset = readLe(payload, 0, 4);
            if (offset < 4 || offset > payload.size())
                offset = 0;
        }
        const QString text = ucs2At(payload, offset, (payload.size() - offset) / 2);
        m_server.recordBatch(text);
        // The reply is kept in the connection, since streaming it can take many passes. m_item and
        // m_row mark the place to resume at, and all per-reply state is reset here before the
        // first pass.
        m_reply = m_server.replyFor(text);
        m_item = 0;
        m_row = 0;
        m_streaming = true;
        m_errorSinceDone = false;
        m_out.data.clear();
        continueStreaming();
    }

    void attention()
    {
        // Stops the reply at its current place: continueStreaming returns at once while
        // m_streaming is false. An attention that arrives with no reply running is acknowledged
        // too.
        m_server.recordAttention();
        m_streaming = false;
        // No more rows; the token begun in the last packet is completed, so the
        // client can read up to the acknowledgement.
        done(m_out, kDoneAttention, 0, 0);
        flushOut(true);
    }

    bool moreAfter(qsizetype index) const { return index + 1 < m_reply.items.size(); }

    // Writes the reply from where the last pass stopped. It is entered from batch(), from the
    // socket's bytesWritten signal, from a queued call and from delay timers, so whatever must
    // survive between passes lives in members and not in locals.
    void continueStreaming()
    {
        if (!m_streaming || m_phase == ClosedPhase)
            return;
        // Leave room for an attention to be read between chunks.
        if (m_socket->bytesToWrite() > 256 * 1024)
            return;
        while (m_item < m_reply.items.size()) {
            const TdsItem& item = m_reply.items.at(m_item);
            switch (item.kind) {
            case TdsItem::Rows: {
                const bool generated = bool(item.generator);
                const qint64 total = generated ? item.generatedRows : item.rows.size();
                // Holds on the first pass alone, since a pass that stops within the rows has
                // already written 2000 of them. A result without rows still gets its metadata.
                if (m_row == 0) {
                    columnMetadata(m_out, item.columns);
                    if (!item.computeColumns.isEmpty())
                        computeMetadata(m_out, item.computeColumns);
                }
                // Limits one pass to 2000 rows so that the event loop gets its turn; 5000 rows
                // take passes of 2000, 2000 and 1000. A negative total never ends the loop, and
                // such a result runs until an attention or a disconnect.
                const qint64 chunkEnd = m_row + 2000;
                while ((total < 0 || m_row < total) && m_row < chunkEnd) {
                    const QVariantList row = generated ? item.generator(m_row) : item.rows.at(m_row);
                    m_out.u8(0xd1);
                    for (qsizetype c = 0; c < item.columns.size(); ++c)
                        cellValue(m_out, item.columns.at(c), row.value(c));
                    ++m_row;
                }
                if (total < 0 || m_row < total) {
                    flushOut(false);
                    // With nothing waiting in the socket no bytesWritten signal will come, for
                    // instance when the rows did not fill a packet, so the next pass is queued by
                    // hand. A direct call instead would keep the thread from reading an attention.
                    if (m_socket->bytesToWrite() == 0)
                        QMetaObject::invokeMethod(this, [this] { continueStreaming(); }, Qt::QueuedConnection);
                    return;
                }
                // Compute rows follow all the ordinary rows and come before the DONE; the 1 is the
                // id that computeMetadata announced.
                for (const QVariantList& computed : item.computeRows) {
                    m_out.u8(0xd3);
                    m_out.u16(1);
                    for (qsizetype c = 0; c < item.computeColumns.size(); ++c)
                        cellValue(m_out, item.computeColumns.at(c), computed.value(c));
                }
                done(m_out, quint16(kDoneCount | (moreAfter(m_item) ? kDoneMore : 0)), 0xc1, quint64(m_row));
                m_errorSinceDone = false;
                break;
            }
            case TdsItem::Message:
                message(m_out, item.isError, item.number, item.state, item.severity, item.text, item.procedure,
                        item.line);
                // A message has no DONE of its own unless it ends the reply. The error is
                // remembered for a later count instead: error() then count(3) ends in a DONE with
                // status 0x12.
                m_errorSinceDone = m_errorSinceDone || item.isError;
                if (!moreAfter(m_item))
                    done(m_out, m_errorSinceDone ? kDoneError : 0, 0, 0);
                break;
            case TdsItem::Count:
                done(m_out, quint16(kDoneCount | (moreAfter(m_item) ? kDoneMore : 0) | (m_errorSinceDone ? kDoneError : 0)),
                     0xc5, quint64(item.count));
                m_errorSinceDone = false;
                break;
            case TdsItem::UseDatabase:
                // Needs the old name, so m_database changes after this token is written.
                envChange(m_out, 1, item.database, m_database);
                m_database = item.database;
                message(m_out, false, 5701, 1, 0, QStringLiteral("Changed database context to '%1'.").arg(item.database),
                        QString(), 1);
                if (!moreAfter(m_item))
                    done(m_out, 0, 0, 0);
                break;
            case TdsItem::Delay:
                // Steps on before waiting, so that the next pass starts at the following item and
                // does not wait again.
                ++m_item;
                m_row = 0;
                // Sends full packets only. A short message before a delay can stay in m_out and
                // reach the client with later data.
                flushOut(false);
                // Never early: a coarse timer (Qt's choice from 2 s on) may fire 5 % before its time.
                QTimer::singleShot(int(item.count), Qt::PreciseTimer, this, [this] { continueStreaming(); });
                return;
            case TdsItem::Drop:
                // State is set before abort, which emits disconnected at once. Tokens still in
                // m_out are never sent, so the client sees the connection end in the middle of a
                // reply.
                m_streaming = false;
                m_phase = ClosedPhase;
                m_socket->abort();
                return;
            }
            ++m_item;
            m_row = 0;
        }
        // A reply without items, as given to unknown batches, still needs one DONE, or the client
        // would find no end to its statement.
        if (m_reply.items.isEmpty())
            done(m_out, 0, 0, 0);
        // Cleared before the last flush, because a later bytesWritten signal would otherwise come
        // through here again and send a second, empty packet that ends a message nobody asked for.
        m_streaming = false;
        flushOut(true);
    }

    // Whole packets of the pending tokens; the rest too, ending the message, when last.
    void flushOut(bool last)
    {
        const qsizetype room = kPacketSize - 8;
        // With 10000 bytes pending and more to come, two packets of 4088 bytes go out and 1824
        // bytes stay. As the last flush, all 10000 go out in three packets, the third marked as
        // the end.
        qsizetype whole = last ? m_out.data.size() : (m_out.data.size() / room) * room;
        // With last set, an empty buffer goes on: the client still needs a packet with the end
        // mark when earlier flushes took every byte.
        if (whole == 0 && !last)
            return;
        writePackets(kReply, m_out.data.left(whole), last);
        m_out.data.remove(0, whole);
    }

    void sendMessage(quint8 type, const QByteArray& payload) { writePackets(type, payload, true); }

    void writePackets(quint8 type, const QByteArray& payload, bool last)
    {
        const qsizetype room = kPacketSize - 8;
        QByteArray wire;
        qsizetype at = 0;
        // Runs at least once, so an empty payload gives a packet of just the header.
        do {
            const qsizetype size = qMin(room, payload.size() - at);
            const bool end = last && at + size >= payload.size();
            const quint16 length = quint16(size + 8);
            wire.append(char(type));
            wire.append(char(end ? 0x01 : 0x00));
            wire.append(char(length >> 8));
            wire.append(char(length & 0xff));
            wire.append(char(0));
            wire.append(char(0));
            // Counts packets over the whole connection and wraps from 255 to 0.
            wire.append(char(++m_packetId));
            wire.append(char(0));
            wire.append(payload.constData() + at, size);
            at += size;
        } while (at < payload.size());
        // Handshake records are TLS already and go out as they are. Later packets are encrypted
        // into the write BIO and copied to the socket from there.
        if (m_tls && m_phase != HandshakePhase) {
            SSL_write(m_ssl, wire.constData(), int(wire.size()));
            char buffer[16384];
            int read = 0;
            while ((read = BIO_read(m_writeBio, buffer, sizeof buffer)) > 0)
                m_socket->write(buffer, read);
        } else {
            m_socket->write(wire);
        }
    }

    // The server outlives its connections, because its destructor waits for the thread on which
    // they are deleted.
    TdsTestServer& m_server;
    QTcpSocket* m_socket;
    Phase m_phase = PreloginPhase;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
    BIO* m_readBio = nullptr;
    BIO* m_writeBio = nullptr;
    // True while packets are encrypted: from the end of the handshake until the login has been
    // read, or to the end of the connection when m_encryptAll is set.
    bool m_tls = false;
    bool m_encryptAll = false;
    // Set when TLS ends after the login; the next data may then start with TLS alert records
    // instead of a packet.
    bool m_skipAlert = false;
    // Bytes as received during the handshake, not yet unwrapped from their PRELOGIN packets.
    QByteArray m_raw;
    QByteArray m_plain;
    // Payload of the message being received, gathered over its packets.
    QByteArray m_message;
    quint8 m_packetId = 0;
    quint32 m_version = 0;
    QString m_database;
    TdsReply m_reply;
    qsizetype m_item = 0;
    qint64 m_row = 0;
    bool m_streaming = false;
    // Whether an error was sent since the last DONE, so that the next count or closing DONE can
    // flag it.
    bool m_errorSinceDone = false;
    // Tokens not yet sent. A token may lie across two packets, so the buffer can begin in the
    // middle of one and must not be cleared while a reply is running.
    TdsBytes m_out;
};

// Lives on the server's thread and owns the listener and the connections, so deleting it there
// closes them all.
class TdsTestServerWorker : public QObject {
public:
    explicit TdsTestServerWorker(TdsTestServer& server)
        : m_server(server)
    {
    }

    quint16 listen()
    {
        // Created here and not in the constructor, because a child must be made on its parent's
        // thread and the constructor runs before the worker is moved.
        m_listener = new QTcpServer(this);
        connect(m_listener, &QTcpServer::newConnection, this, [this] {
            // Owned by the worker so a client still connected when the server stops is closed with it.
            while (QTcpSocket* socket = m_listener->nextPendingConnection())
                (new TdsConnection(m_server, socket))->setParent(this);
        });
        // Port 0 lets the system choose a free port, so servers can run side by side; a result of
        // 0 means that listening failed.
        return m_listener->listen(QHostAddress::LocalHost, 0) ? m_listener->serverPort() : 0;
    }

private:
    TdsTestServer& m_server;
    QTcpServer* m_listener = nullptr;
};

// Like the other builders, appends one item and returns the reply itself, so that calls can be
// chained in the order the client is to see.
TdsReply& TdsReply::rows(const QList<TdsColumn>& columns, const QList<QVariantList>& values)
{
    TdsItem item;
    item.kind = TdsItem::Rows;
    item.columns = columns;
    item.rows = values;
    items.append(item);
    return *this;
}

// The generator gets the 0-based row number and runs on the server's thread while rows are
// streamed, so what it captures must stay valid and be usable there. A negative count means rows
// without end.
TdsReply& TdsReply::generated(const QList<TdsColumn>& columns, qint64 count, std::function<QVariantList(qint64)> generator)
{
    TdsItem item;
    item.kind = TdsItem::Rows;
    item.columns = columns;
    item.generator = std::move(generator);
    item.generatedRows = count;
    items.append(item);
    return *this;
}

TdsReply& TdsReply::endless(const QList<TdsColumn>& columns, std::function<QVariantList(qint64)> generator)
{
    return generated(columns, -1, std::move(generator));
}

// Adds compute rows to the latest row result, even with messages added after it. Without a row
// result the call changes nothing.
TdsReply& TdsReply::compute(const QList<TdsColumn>& columns, const QList<QVariantList>& rows)
{
    for (qsizetype index = items.size() - 1; index >= 0; --index) {
        if (items.at(index).kind == TdsItem::Rows) {
            items[index].computeColumns = columns;
            items[index].computeRows = rows;
            break;
        }
    }
    return *this;
}

TdsReply& TdsReply::info(int number, const QString& text, int line, int severity)
{
    TdsItem item;
    item.kind = TdsItem::Message;
    item.number = number;
    item.text = text;
    item.line = line;
    item.severity = severity;
    items.append(item);
    return *this;
}

TdsReply& TdsReply::error(int number, const QString& text, int line, int severity)
{
    info(number, text, line, severity);
    items.last().isError = true;
    return *this;
}

TdsReply& TdsReply::count(qint64 rowCount)
{
    TdsItem item;
    item.kind = TdsItem::Count;
    item.count = rowCount;
    items.append(item);
    return *this;
}

TdsReply& TdsReply::use(const QString& database)
{
    TdsItem item;
    item.kind = TdsItem::UseDatabase;
    item.database = database;
    items.append(item);
    return *this;
}

// The milliseconds go into the item's count, the same field that count() uses for rows.
TdsReply& TdsReply::delay(int milliseconds)
{
    TdsItem item;
    item.kind = TdsItem::Delay;
    item.count = milliseconds;
    items.append(item);
    return *this;
}

// Items added after this one are never reached.
TdsReply& TdsReply::drop()
{
    TdsItem item;
    item.kind = TdsItem::Drop;
    items.append(item);
    return *this;
}

TdsTestServer::TdsTestServer() = default;

TdsTestServer::~TdsTestServer()
{
    if (m_thread) {
        // Deleted on its thread as that thread finishes.
        m_worker->deleteLater();
        // The order matters: the deletion is posted, the loop is told to end, and the wait makes
        // sure that both are done before the thread object, which must not be destroyed while
        // running, goes away.
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
        // The worker's records go under its lock: the thread's end is a wait
        // inside Qt, which ThreadSanitizer does not see.
        std::lock_guard lock(m_mutex);
        m_batches.clear();
        m_loginRecords.clear();
    }
}

// Returns once the server is listening, so port() is valid directly afterwards. On failure it
// returns false and the thread runs on until the destructor ends it.
bool TdsTestServer::start()
{
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("TdsTestServer"));
    m_thread->start();
    m_worker = new TdsTestServerWorker(*this);
    m_worker->moveToThread(m_thread);
    quint16 port = 0;
    runOnTdsThreadAndWait(m_worker, [&] { port = m_worker->listen(); });
    m_port = port;
    return port != 0;
}

quint16 TdsTestServer::port() const
{
    return m_port;
}

// Names and passwords are compared exactly, case included.
void TdsTestServer::addLogin(const QString& user, const QString& password)
{
    std::lock_guard lock(m_mutex);
    m_logins.append({user, password});
}

// Takes precedence over addLogin for the same user, whatever the password. The number becomes the
// error number the client sees; the first refusal added for a user counts.
void TdsTestServer::refuseLogin(const QString& user, int number)
{
    std::lock_guard lock(m_mutex);
    m_refusals.append({user, number});
}

// An empty certificate turns TLS off. Each connection looks at this during its prelogin, so a
// change affects clients that connect later.
void TdsTestServer::setTls(const QByteArray& certificatePem, const QByteArray& keyPem)
{
    std::lock_guard lock(m_mutex);
    m_certificate = certificatePem;
    m_key = keyPem;
}

// Asked before all scripts, with the trimmed batch. It runs on the server's thread with m_mutex
// held, so other threads that call the server wait until it returns. Returning no value passes the
// batch on to the scripts.
void TdsTestServer::setResponder(std::function<std::optional<TdsReply>(const QString& batch)> responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

void TdsTestServer::script(const QString& batch, const TdsReply& reply)
{
    std::lock_guard lock(m_mutex);
    // Put in front so that the newest script for a text wins. Trimmed because replyFor trims too:
    // a script for "SELECT 1 " also answers " SELECT 1". Case and inner spaces must match.
    m_scripts.prepend({batch.trimmed(), reply});
}

void TdsTestServer::scriptPattern(const QRegularExpression& pattern, const TdsReply& reply)
{
    std::lock_guard lock(m_mutex);
    // The newest pattern wins here too. It may match anywhere in the batch, so it needs anchors to
    // cover the whole text.
    m_patterns.prepend({pattern, reply});
}

QStringList TdsTestServer::batches() const
{
    std::lock_guard lock(m_mutex);
    // Lists of their own: the worker appends to these on its thread.
    return QStringList(m_batches.cbegin(), m_batches.cend());
}

QList<TdsLoginRecord> TdsTestServer::logins() const
{
    std::lock_guard lock(m_mutex);
    return QList<TdsLoginRecord>(m_loginRecords.cbegin(), m_loginRecords.cend());
}

int TdsTestServer::attentions() const
{
    std::lock_guard lock(m_mutex);
    return m_attentions;
}

void TdsTestServer::clearRecords()
{
    std::lock_guard lock(m_mutex);
    m_batches.clear();
    m_loginRecords.clear();
    m_attentions = 0;
}

// Picks the reply in a fixed order: responder, exact scripts, patterns, then a few built-in
// statements. A test can therefore override the built-ins. A batch that nothing matches gets an
// empty reply, which succeeds without rows.
TdsReply TdsTestServer::replyFor(const QString& batch)
{
    const QString text = batch.trimmed();
    std::lock_guard lock(m_mutex);
    if (m_responder) {
        if (auto reply = m_responder(text))
            return *reply;
    }
    for (const auto& [script, reply] : std::as_const(m_scripts)) {
        if (script == text)
            return reply;
    }
    for (const auto& [pattern, reply] : std::as_const(m_patterns)) {
        if (pattern.match(text).hasMatch())
            return reply;
    }
    // Takes one name, with or without brackets and a closing semicolon: "use [Sales];" gives
    // "Sales". A name with a space in it does not match.
    static const QRegularExpression use(QStringLiteral("^USE\\s+\\[?([^\\]\\s;]+)\\]?\\s*;?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = use.match(text); match.hasMatch())
        return TdsReply().use(match.captured(1));
    static const QRegularExpression version(QStringLiteral("^SELECT\\s+@@VERSION$"), QRegularExpression::CaseInsensitiveOption);
    if (version.match(text).hasMatch()) {
        return TdsReply().rows({{QString(), TdsType::NVarChar}},
                               {{QStringLiteral("Microsoft SQL Server 2022 (RTM) - 16.0.1000.6 (X64)")}});
    }
    static const QRegularExpression schema(QStringLiteral("^SELECT\\s+SCHEMA_NAME\\(\\)$"), QRegularExpression::CaseInsensitiveOption);
    if (schema.match(text).hasMatch())
        return TdsReply().rows({{QString(), TdsType::NVarChar}}, {{QStringLiteral("dbo")}});
    return TdsReply();
}

// Refusals are looked at before accounts. On failure the refusal gets the error number; on success
// it is left untouched.
bool TdsTestServer::checkLogin(const QString& user, const QString& password, int* refusal) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [name, number] : m_refusals) {
        if (name == user) {
            *refusal = number;
            return false;
        }
    }
    for (const auto& [name, secret] : m_logins) {
        if (name == user && secret == password)
            return true;
    }
    *refusal = 18456;
    return false;
}

// Keeps the text as the client sent it, while the lookup in replyFor works on a trimmed copy.
void TdsTestServer::recordBatch(const QString& batch)
{
    std::lock_guard lock(m_mutex);
    m_batches.append(batch);
}

void TdsTestServer::recordLogin(const TdsLoginRecord& login)
{
    std::lock_guard lock(m_mutex);
    m_loginRecords.append(login);
}

void TdsTestServer::recordAttention()
{
    std::lock_guard lock(m_mutex);
    ++m_attentions;
}

QByteArray TdsTestServer::certificatePem() const
{
    std::lock_guard lock(m_mutex);
    return m_certificate;
}

QByteArray TdsTestServer::keyPem() const
{
    std::lock_guard lock(m_mutex);
    return m_key;
}

// Makes a test CA and a server certificate signed by it, by running the openssl program in the
// given folder, which must exist and be writable. The result has the CA as a file path but the
// server's certificate and key as contents. If a step fails, it is empty.
TdsTestCertificates TdsTestCertificates::make(const QString& folder, const QString& commonName)
{
    const QDir dir(folder);
    auto run = [&](const QStringList& arguments) {
        MorrowTest::ChildProcess openssl;
        openssl.setWorkingDirectory(folder);
        return openssl.run(QStringLiteral("openssl"), arguments).ok;
    };
    QFile extensions(dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return {};
    // Clients check the host name against this entry. It goes in through a file when signing,
    // because openssl does not by default carry extensions over from the request.
    extensions.write("subjectAltName=DNS:" + commonName.toUtf8() + "\n");
    extensions.close();
    // "-nodes" leaves the keys without a passphrase, so that startTls can load them without asking
    // for one.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The steps build on each other's files: the CA first, then the server's key and request, then
    // the signature. The first failure skips the rest.
    if (!run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
             + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                           QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=Morrow TDS Test CA")})
        || !run(QStringList{QStringLiteral("req")} + ec
                + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                              QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName})
        || !run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                 QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                 QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")}))
        return {};
    auto read = [&](const QString& name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    return {dir.filePath(QStringLiteral("ca.pem")), read(QStringLiteral("server.pem")), read(QStringLiteral("server.key"))};
}

// Shared by the responder and the handler on its thread, which holds its own reference. The mutex
// guards the counter and the lists; the socket is used on the thread alone.
struct TdsBrowserResponder::State {
    std::mutex mutex;
    int requests = 0;
    QList<std::pair<QString, quint16>> instances;
    QList<QByteArray> discoveryReplies;
    QUdpSocket* socket = nullptr;
};

// Frames an answer as SQL Browser does: byte 5, a two-byte little-endian length and the text. For
// 300 bytes of text the length bytes are 2c 01.
QByteArray TdsBrowserResponder::serverResponse(const QByteArray& text)
{
    QByteArray answer(1, char(0x05));
    answer.append(char(text.size() & 0xff));
    answer.append(char(text.size() >> 8));
    return answer + text;
}

// The datagrams are sent exactly as given, one by one, for each discovery request. Wrap texts with
// serverResponse() first where a well-formed answer is wanted.
void TdsBrowserResponder::setDiscoveryReplies(const QList<QByteArray>& datagrams)
{
    std::lock_guard lock(m_state->mutex);
    m_state->discoveryReplies = datagrams;
}

TdsBrowserResponder::TdsBrowserResponder(const QList<std::pair<QString, quint16>>& instances)
    : m_state(std::make_shared<State>())
{
    m_state->instances = instances;
    m_thread = new QThread();
    m_thread->start();
    // Gives the socket and its handler an owner on the thread. It has no parent, since an object
    // with one cannot be moved to another thread.
    auto* holder = new QObject();
    holder->moveToThread(m_thread);
    quint16 port = 0;
    runOnTdsThreadAndWait(
        holder,
        [&, holder, state = m_state] {
            state->socket = new QUdpSocket(holder);
            state->socket->bind(QHostAddress::LocalHost, 0);
            // Stays 0 when the bind failed, and port 0 is then what the responder reports.
            port = state->socket->localPort();
            QObject::connect(state->socket, &QUdpSocket::readyRead, holder, [state] {
                while (state->socket->hasPendingDatagrams()) {
                    const QNetworkDatagram request = state->socket->receiveDatagram();
                    const QByteArray data = request.data();
                    // A single byte 2 asks for all instances. It is counted even when no discovery
                    // replies are set.
                    if (data.size() == 1 && quint8(data.at(0)) == 0x02) {
                        std::lock_guard lock(state->mutex);
                        ++state->requests;
                        for (const QByteArray& reply : state->discoveryReplies)
                            state->socket->writeDatagram(reply, request.senderAddress(), quint16(request.senderPort()));
                        continue;
                    }
                    if (data.size() < 2 || quint8(data.at(0)) != 0x04)
                        continue;
                    // Byte 4 is followed by the instance name, usually ended by a zero byte, which
                    // must go before the comparison.
                    const QString name = QString::fromLocal8Bit(data.mid(1)).remove(QChar(0));
                    std::lock_guard lock(state->mutex);
                    ++state->requests;
                    for (const auto& [instance, tcp] : state->instances) {
                        // Instance names compare without regard to case, and the answer has the
                        // spelling from the list. A request for an unknown name is counted but
                        // gets no answer, so the client runs into its own timeout.
                        if (instance.compare(name, Qt::CaseInsensitive) != 0)
                            continue;
                        const QByteArray text = QStringLiteral("ServerName;MORROWTDS;InstanceName;%1;IsClustered;No;"
                                                               "Version;16.0.1000.6;tcp;%2;;")
                                                    .arg(instance)
                                                    .arg(tcp)
                                                    .toLocal8Bit();
                        state->socket->writeDatagram(serverResponse(text), request.senderAddress(), quint16(request.senderPort()));
                    }
                }
            });
        });
    m_port = port;
    // Deletes the holder, and with it the socket, on their own thread as that thread finishes; the
    // destructor's wait covers this.
    QObject::connect(m_thread, &QThread::finished, holder, &QObject::deleteLater);
}

TdsBrowserResponder::~TdsBrowserResponder()
{
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

int TdsBrowserResponder::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}
