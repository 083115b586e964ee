/*
 * A cursor over what the server answers to a statement already sent: rows come one at a time from
 * the connection, unbuffered, and their cells are turned into text, numbers, bytes or nulls.
 * Construction takes the first result, next() steps to a row, nextResultSet() goes on to the next
 * result with columns, and destruction reads off what remains. takeResult() sorts the columns into
 * forms once, so the per-cell work in currentRowCells() is a plain switch. The cell readers share
 * the driver's current row and its lengths, which hold only until the following fetch. The column
 * helpers at the top decide what counts as text, number or bytes, so the ways of reading a cell
 * agree.
 */
#include "Client/MySQLClientResultSet.h"

#include "Client/MySQLClient.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBLoadedLibrary.h>
#include <QBCore/Platform/QBNull.h>

#include <cstdlib>
#include <cstring>

#include <geos_c.h>
#include <mysql.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

namespace {

// The server's id for the binary character set. BLOB and TEXT columns arrive with the same type
// codes, so this id is what tells them apart.
constexpr unsigned int binaryCharset = 63;

bool isIntegerType(int type)
{
    return type == MYSQL_TYPE_TINY || type == MYSQL_TYPE_SHORT || type == MYSQL_TYPE_LONG
        || type == MYSQL_TYPE_LONGLONG || type == MYSQL_TYPE_INT24 || type == MYSQL_TYPE_YEAR;
}

// FLOAT and DOUBLE are left out, so callers that treat them alike name them besides.
bool isDecimalType(int type)
{
    return type == MYSQL_TYPE_DECIMAL || type == MYSQL_TYPE_NEWDECIMAL;
}

// The BLOB codes belong here because TEXT columns use them too; a caller still has to look at the
// column's character set to know whether the value may be bytes.
bool isTextType(int type)
{
    return type == MYSQL_TYPE_JSON || type == MYSQL_TYPE_MEDIUM_BLOB || type == MYSQL_TYPE_LONG_BLOB
        || type == MYSQL_TYPE_BLOB || type == MYSQL_TYPE_VAR_STRING || type == MYSQL_TYPE_STRING
        || type == MYSQL_TYPE_TINY_BLOB || type == MYSQL_TYPE_VARCHAR || type == MYSQL_TYPE_ENUM
        || type == MYSQL_TYPE_SET;
}

bool isTemporalType(int type)
{
    return type == MYSQL_TYPE_TIMESTAMP || type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_TIME
        || type == MYSQL_TYPE_DATETIME || type == MYSQL_TYPE_NEWDATE;
}

bool isASCII(const char* bytes, qsizetype length)
{
    for (qsizetype index = 0; index < length; ++index) {
        // The cast matters where char is signed: byte 0xC3 would read as -61 there and pass for
        // ASCII.
        if (static_cast<unsigned char>(bytes[index]) >= 0x80)
            return false;
    }
    // An empty value counts as ASCII, so an empty binary column is text.
    return true;
}

bool isValidUTF8(const char* bytes, qsizetype length)
{
    return QByteArrayView(bytes, length).isValidUtf8();
}

// The text an integer prints as: "0042" (a YEAR) is the number 42.
bool isPlainInteger(const char* bytes, qsizetype length)
{
    // A lone "-" keeps first at 0, so the loop meets the sign and refuses it.
    const qsizetype first = length > 1 && bytes[0] == '-' ? 1 : 0;
    // Refuses the empty value, leading zeros and "-0", whose text would not come back from the
    // number; a single "0" passes. "-05" has first at 1 and a zero there, so it is refused as
    // well.
    if (length == first || (bytes[first] == '0' && length > first + 1) || (first == 1 && bytes[1] == '0'))
        return false;
    for (qsizetype index = first; index < length; ++index) {
        if (bytes[index] < '0' || bytes[index] > '9')
            return false;
    }
    return true;
}

// A binary column's value that is not plain ASCII stays bytes; anything
// else is text (UTF-8, or what detection finds).
enum class TextKind { Text, Bytes, Detected };

// JSON is exempt from the binary rule: it is UTF-8 text whatever character set the column reports.
// Detected means that the column claims to be text but its bytes are not UTF-8.
TextKind textKind(const MYSQL_FIELD& field, const char* bytes, qsizetype length)
{
    if (field.charsetnr == binaryCharset && field.type != MYSQL_TYPE_JSON)
        return isASCII(bytes, length) ? TextKind::Text : TextKind::Bytes;
    return isValidUTF8(bytes, length) ? TextKind::Text : TextKind::Detected;
}

void geosNotice(const char*, void*)
{
    QBLog(QStringLiteral("Notice"));
}

void geosError(const char* message, void*)
{
    QBLog(QString::fromUtf8(message));
}

// GEOS, loaded at the first geometry a result shows rather than with the
// program: a large C++ library whose loading every start would pay for.
struct MySQLGeosLibrary {
    // decltype takes each pointer's type from geos_c.h, so a call through it is checked like a
    // direct one, while the function itself is looked up at run time.
    decltype(&GEOS_init_r) init = nullptr;
    decltype(&GEOS_finish_r) finish = nullptr;
    decltype(&GEOSContext_setNoticeMessageHandler_r) setNoticeHandler = nullptr;
    decltype(&GEOSContext_setErrorMessageHandler_r) setErrorHandler = nullptr;
    decltype(&GEOSWKBReader_create_r) createReader = nullptr;
    decltype(&GEOSWKBReader_destroy_r) destroyReader = nullptr;
    decltype(&GEOSWKBReader_read_r) read = nullptr;
    decltype(&GEOSWKTWriter_create_r) createWriter = nullptr;
    decltype(&GEOSWKTWriter_destroy_r) destroyWriter = nullptr;
    decltype(&GEOSWKTWriter_setTrim_r) setTrim = nullptr;
    decltype(&GEOSWKTWriter_write_r) write = nullptr;
    decltype(&GEOSisValid_r) isValid = nullptr;
    decltype(&GEOSGeom_destroy_r) destroyGeometry = nullptr;
    decltype(&GEOSFree_r) free = nullptr;

    // The library once loaded with every function, else null (said once in the log).
    static const MySQLGeosLibrary* shared()
    {
        // Static, so that the pointer given out, and the reference Geos keeps to it, stay good for
        // the rest of the process.
        static MySQLGeosLibrary library;
        // Kept loaded: contexts made from it may outlive any one result.
        static QBLoadedLibrary loader(QStringLiteral("GEOS"), "libgeos_c.so.1");
        // Each name must be the function its member was declared from: the compiler cannot check
        // the string against the pointer's type.
        const bool loaded = loader.load([](QBLoadedLibrary::Resolver& resolve) {
            resolve(library.init, "GEOS_init_r");
            resolve(library.finish, "GEOS_finish_r");
            resolve(library.setNoticeHandler, "GEOSContext_setNoticeMessageHandler_r");
            resolve(library.setErrorHandler, "GEOSContext_setErrorMessageHandler_r");
            resolve(library.createReader, "GEOSWKBReader_create_r");
            resolve(library.destroyReader, "GEOSWKBReader_destroy_r");
            resolve(library.read, "GEOSWKBReader_read_r");
            resolve(library.createWriter, "GEOSWKTWriter_create_r");
            resolve(library.destroyWriter, "GEOSWKTWriter_destroy_r");
            resolve(library.setTrim, "GEOSWKTWriter_setTrim_r");
            resolve(library.write, "GEOSWKTWriter_write_r");
            resolve(library.isValid, "GEOSisValid_r");
            resolve(library.destroyGeometry, "GEOSGeom_destroy_r");
            resolve(library.free, "GEOSFree_r");
        });
        return loaded ? &library : nullptr;
    }
};

} // namespace

// What a column's values can become, settled once per result in takeResult() and read for each
// cell in currentRowCells(). ZEROFILL numbers, BIT, geometry and unknown types are Other.
enum class MySQLClientResultSet::CellForm : unsigned char {
    Integer,
    Decimal,
    Temporal,
    Text,
    Binary,
    Other,
};

// A GEOS context with the reader and writer made from it, owned together. geometryText() makes one
// at the first geometry and uses it again for later cells.
struct MySQLClientResultSet::Geos {
    const MySQLGeosLibrary& api;
    GEOSContextHandle_t context = nullptr;
    GEOSWKBReader* reader = nullptr;
    GEOSWKTWriter* writer = nullptr;

    explicit Geos(const MySQLGeosLibrary& library) : api(library)
    {
        // The context comes first, as the rest hangs on it, and the handlers go in before the
        // reader and writer so that trouble in making those is logged too.
        context = api.init();
        api.setNoticeHandler(context, geosNotice, nullptr);
        api.setErrorHandler(context, geosError, nullptr);
        reader = api.createReader(context);
        writer = api.createWriter(context);
        // Trimming drops trailing zeros from coordinates: "POINT (1 2)" instead of a long run of
        // decimals.
        api.setTrim(context, writer, 1);
    }
    ~Geos()
    {
        // Reader and writer go before the context, which their destroy calls still need.
        api.destroyReader(context, reader);
        api.destroyWriter(context, writer);
        api.finish(context);
    }
};

// The statement must have been sent on this handle before. Holding the client by shared pointer
// keeps the handle's owner alive as long as the cursor. A statement without columns is no failure
// here: next() then just returns false.
MySQLClientResultSet::MySQLClientResultSet(st_mysql* mysql, std::shared_ptr<MySQLClient> client)
    : m_mysql(mysql)
    , m_client(std::move(client))
{
    m_client->cursorOpened();
    takeResult();
}

MySQLClientResultSet::~MySQLClientResultSet()
{
    // Drained before the cursor is counted as closed: a disconnect leaves the handle alone only
    // while cursors are open, and draining still reads from it.
    drain();
    m_client->cursorClosed();
}

void MySQLClientResultSet::drain()
{
    // Every row and result the server still sends is read, so the
    // connection is ready for the next statement.
    if (m_result) {
        // Freeing an unbuffered result reads its remaining rows first, so dropping a cursor early
        // on a large result can take a while.
        mysql_free_result(m_result);
        m_result = nullptr;
    }
    // Stops at the last result or at the first failure; an error met here is not passed on.
    while (mysql_more_results(m_mysql) && mysql_next_result(m_mysql) == 0) {
        if (MYSQL_RES* result = mysql_use_result(m_mysql))
            mysql_free_result(result);
    }
}

// Takes the result the handle now stands at and resets all that describes the previous one. True
// when it has columns; false leaves no fields, only the affected and matched counts.
bool MySQLClientResultSet::takeResult()
{
    m_row = nullptr;
    m_lengths = nullptr;
    m_affectedRows = qint64(mysql_affected_rows(m_mysql));
    m_matchedRows = -1;
    if (const char* info = mysql_info(m_mysql)) {
        // "Rows matched: 1  Changed: 0  Warnings: 0"
        static const QByteArray matched("Rows matched: ");
        const QByteArray text(info);
        if (text.startsWith(matched)) {
            bool ok = false;
            // What follows the prefix is "1  Changed: 0 ...", and its first piece "1" gives 1.
            // When the text has another form, the count stays at -1.
            const qint64 count = text.mid(matched.size()).split(' ').value(0).toLongLong(&ok);
            if (ok)
                m_matchedRows = count;
        }
    }
    // Use, not store: the rows stay with the server's stream, and the connection takes no other
    // statement until they are read or the result is freed.
    m_result = mysql_use_result(m_mysql);
    if (!m_result) {
        m_fields = nullptr;
        m_totalFields = 0;
        m_columnNames.clear();
        m_columnTypes.clear();
        m_sourceTablePath.clear();
        return false;
    }
    // A result with rows counts none as affected.
    m_affectedRows = -1;
    m_totalFields = mysql_num_fields(m_result);
    // The array belongs to m_result and is gone once that is freed.
    m_fields = mysql_fetch_fields(m_result);
    m_columnNames.clear();
    m_columnTypes.clear();
    m_cellForms.clear();
    m_sourceTablePath.clear();
    // Set once two columns name different tables, and then kept: after shop.orders and shop.items,
    // a further shop.orders column no longer matters.
    bool severalTables = false;
    for (quint64 index = 0; index < m_totalFields; ++index) {
        const MYSQL_FIELD& field = m_fields[index];
        // A column of an expression names no table; one of a view names the
        // view, and one of a derived table its alias.
        if (field.org_table_length > 0 && !severalTables) {
            const QStringList path{QString::fromUtf8(field.db, qsizetype(field.db_length)),
                                   QString::fromUtf8(field.org_table, qsizetype(field.org_table_length))};
            if (m_sourceTablePath.isEmpty())
                m_sourceTablePath = path;
            else
                severalTables = m_sourceTablePath != path;
        }
        const qsizetype length = qsizetype(field.name_length);
        // A name that is not UTF-8 becomes empty but keeps its place, so names, types and forms
        // stay in step by index.
        m_columnNames.append(isValidUTF8(field.name, length) ? QString::fromUtf8(field.name, length) : QStringLiteral(""));
        const int type = int(field.type);
        m_columnTypes.append(type);
        // The forms objectForColumnIndex gives, told apart once (a ZEROFILL
        // number is padded there).
        const bool zeroFill = field.flags & ZEROFILL_FLAG;
        // An unsigned BIGINT goes to Decimal since it reaches 18446744073709551615, beyond the
        // 9223372036854775807 of a qint64; the smaller unsigned types fit.
        CellForm form = CellForm::Other;
        if (isIntegerType(type))
            form = zeroFill ? CellForm::Other
                : type == MYSQL_TYPE_LONGLONG && (field.flags & UNSIGNED_FLAG) ? CellForm::Decimal
                                                                                : CellForm::Integer;
        else if (isDecimalType(type) || type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE)
            form = zeroFill ? CellForm::Other : CellForm::Decimal;
        else if (isTemporalType(type))
            form = CellForm::Temporal;
        else if (isTextType(type))
            form = field.charsetnr == binaryCharset && type != MYSQL_TYPE_JSON ? CellForm::Binary : CellForm::Text;
        m_cellForms.push_back(form);
    }
    // A path is kept only if a single table, with its database known, supplied the columns.
    // value(0) also covers the empty list.
    if (severalTables || m_sourceTablePath.value(0).isEmpty())
        m_sourceTablePath.clear();
    return true;
}

// False means either no more results or a failure; only the failure sets the error.
bool MySQLClientResultSet::nextResultSet(QBError* error)
{
    // Results without columns (the status after a procedure) are passed over.
    for (;;) {
        // The current result has to be freed, its unread rows with it, before the library will
        // move on to the next one.
        if (m_result) {
            mysql_free_result(m_result);
            m_result = nullptr;
        }
        const int status = mysql_next_result(m_mysql);
        // -1 says there are no more results, a positive status that the next statement failed.
        if (status != 0) {
            if (status > 0)
                QBSetError(error, MySQLClient::lastError(m_mysql));
            return false;
        }
        if (takeResult())
            return true;
    }
}

bool MySQLClientResultSet::next(QBError* error)
{
    if (!m_result)
        return false;
    m_row = mysql_fetch_row(m_result);
    // A null row is the end of the rows or a broken read, and only the handle's error number tells
    // which. Both return false, so the caller has to look at the error.
    if (!m_row) {
        m_lengths = nullptr;
        const QBError failure = mysql_errno(m_mysql) != 0 ? MySQLClient::lastError(m_mysql) : QBError();
        if (!failure.isNull())
            QBSetError(error, failure);
        return false;
    }
    // Fetched anew for each row: values may hold zero bytes, so their ends cannot be found by
    // searching for one.
    m_lengths = mysql_fetch_lengths(m_result);
    return true;
}

// BIT values come as whole bytes, highest first. BIT(10) holding 5 is 00 05, which gives sixteen
// digits, and the last ten are kept: "0000000101".
QString MySQLClientResultSet::bitText(const char* bytes, qsizetype length, quint64 width)
{
    QString digits;
    digits.reserve(length * 8);
    for (qsizetype index = 0; index < length; ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        for (int bit = 7; bit >= 0; --bit)
            digits += (byte >> bit) & 1 ? u'1' : u'0';
    }
    if (quint64(digits.size()) > width)
        digits = digits.right(qsizetype(width));
    return digits;
}

// Guesses the encoding with ICU and converts from it. The one status runs through every step, so a
// failure anywhere leaves the text null for the fallback at the end.
QString MySQLClientResultSet::detectedText(const char* bytes, qsizetype length)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    QString text;
    if (U_SUCCESS(status)) {
        ucsdet_setText(detector, bytes, int32_t(length), &status);
        const UCharsetMatch* match = ucsdet_detect(detector, &status);
        const char* name = U_SUCCESS(status) && match ? ucsdet_getName(match, &status) : nullptr;
        if (name && U_SUCCESS(status)) {
            UConverter* converter = ucnv_open(name, &status);
            if (U_SUCCESS(status)) {
                // Room for two UTF-16 units per byte and some to spare; 3 bytes get 22. If that
                // were too little, the conversion would fail and Latin-1 take over.
                QList<UChar> buffer(length * 2 + 16);
                const int32_t written = ucnv_toUChars(converter, buffer.data(), int32_t(buffer.size()), bytes,
                                                      int32_t(length), &status);
                if (U_SUCCESS(status))
                    text = QString(reinterpret_cast<const QChar*>(buffer.constData()), written);
                ucnv_close(converter);
            }
        }
        // Closed only now because the encoding's name belongs to the detector.
        ucsdet_close(detector);
    }
    // Nothing detected: Latin-1 keeps every byte visible.
    if (text.isNull())
        text = QString::fromLatin1(bytes, length);
    return text;
}

QString MySQLClientResultSet::zeroFilled(const char* bytes, qsizetype length, quint64 width) const
{
    // The server pads already; a value that comes shorter is padded after its sign.
    QString text = QString::fromLatin1(bytes, length);
    const qsizetype signLength = text.startsWith(u'-') ? 1 : 0;
    // The sign counts towards the width: "-42" at width 5 gets two zeros after the sign, "-0042".
    if (quint64(text.size()) < width)
        text.insert(signLength, QString(qsizetype(width) - text.size(), u'0'));
    return text;
}

// Gives well-known text such as "POINT (1 2)", or a fixed message with the size when GEOS is not
// there, the bytes cannot be read or the shape is not valid. A point of 25 bytes leaves 21 for
// GEOS.
QVariant MySQLClientResultSet::geometryText(const char* bytes, qsizetype length)
{
    // A 4-byte SRID, then well-known binary.
    const qsizetype wkbLength = length > 4 ? length - 4 : 0;
    // A value with nothing after the SRID does not cause the library to be loaded.
    const MySQLGeosLibrary* library = wkbLength > 0 ? MySQLGeosLibrary::shared() : nullptr;
    if (library) {
        if (!m_geos)
            m_geos = std::make_unique<Geos>(*library);
        const MySQLGeosLibrary& api = m_geos->api;
        GEOSGeometry* geometry =
            api.read(m_geos->context, m_geos->reader, reinterpret_cast<const unsigned char*>(bytes + 4), size_t(wkbLength));
        if (geometry) {
            QString text;
            // Compared with 1 because the check answers 0 for an invalid shape and 2 for an
            // exception, which must not pass as true.
            if (api.isValid(m_geos->context, geometry) == 1) {
                if (char* wkt = api.write(m_geos->context, m_geos->writer, geometry)) {
                    text = QString::fromUtf8(wkt);
                    // The text was allocated by GEOS and has to go back through its own free; the
                    // QString already holds a copy.
                    api.free(m_geos->context, wkt);
                }
            }
            api.destroyGeometry(m_geos->context, geometry);
            if (!text.isNull())
                return text;
        }
    }
    return QStringLiteral("Unhadled geometric object. Size %1.").arg(quint64(wkbLength));
}

// No value can mean NULL, no current row, an index past the last column or plain bytes, so it must
// not be read as NULL alone. An empty text comes back as an empty string.
std::optional<QString> MySQLClientResultSet::stringForColumnIndex(quint64 index)
{
    if (!m_row || index >= m_totalFields || !m_row[index])
        return std::nullopt;
    const char* bytes = m_row[index];
    const auto length = qsizetype(m_lengths[index]);
    switch (textKind(m_fields[index], bytes, length)) {
    case TextKind::Text:
        return QString::fromUtf8(bytes, length);
    case TextKind::Detected:
        return detectedText(bytes, length);
    case TextKind::Bytes:
        break;
    }
    // Bytes have no text; objectForColumnIndex gives them.
    return std::nullopt;
}

// The reference for how a value looks; addCurrentRowTo() has shortcuts that must give the same.
// ZEROFILL numbers become text, since a number would lose the zeros.
QVariant MySQLClientResultSet::objectForColumnIndex(quint64 index)
{
    if (!m_row || index >= m_totalFields || !m_row[index])
        return QBNull();
    const MYSQL_FIELD& field = m_fields[index];
    const char* bytes = m_row[index];
    const auto length = qsizetype(m_lengths[index]);
    const int type = int(field.type);
    const bool zeroFill = field.flags & ZEROFILL_FLAG;
    if (isDecimalType(type) || type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE) {
        if (zeroFill)
            return zeroFilled(bytes, length, field.length);
        if (const auto decimal = QBDecimal::fromText(bytes, length))
            return QVariant::fromValue(*decimal);
        return QString::fromLatin1(bytes, length);
    }
    if (isIntegerType(type)) {
        if (zeroFill)
            return zeroFilled(bytes, length, field.length);
        if (type == MYSQL_TYPE_LONGLONG && (field.flags & UNSIGNED_FLAG)) {
            if (const auto decimal = QBDecimal::fromText(bytes, length))
                return QVariant::fromValue(*decimal);
        }
        // Relies on the zero byte the driver puts after each value. A YEAR of "0000" becomes 0.
        return qint64(std::strtoll(bytes, nullptr, 10));
    }
    // Kept as the server wrote it: "0000-00-00" or a TIME of "-838:59:59" would not fit a date or
    // clock type.
    if (isTemporalType(type))
        return QString::fromUtf8(bytes, length);
    if (type == MYSQL_TYPE_BIT) {
        // BIT(1) is a truth value; the byte is compared with the number 1, not the digit '1'.
        if (field.length == 1)
            return QVariant(length > 0 && bytes[0] == 1);
        return bitText(bytes, length, field.length);
    }
    if (isTextType(type)) {
        // Answered before text and bytes are told apart, so an empty BLOB is an empty text too.
        if (length == 0)
            return QStringLiteral("");
        // NULL and a bad index were dealt with at the top, so no text here means the value is
        // bytes.
        if (const std::optional<QString> text = stringForColumnIndex(index))
            return *text;
        return QByteArray(bytes, length);
    }
    if (type == MYSQL_TYPE_GEOMETRY)
        return geometryText(bytes, length);
    return QStringLiteral("Unknown field type %1 (column %2).").arg(type).arg(m_columnNames.value(qsizetype(index)));
}

// Fills one cell per column, so the array must have room for as many. The cells point into the
// driver's row without copying and are good only until the next fetch.
bool MySQLClientResultSet::currentRowCells(DatabaseRowCell* cells)
{
    if (!m_row)
        return false;
    using Kind = DatabaseRowCell::Kind;
    for (quint64 index = 0; index < m_totalFields; ++index) {
        DatabaseRowCell& cell = cells[index];
        cell.bytes = m_row[index];
        cell.length = qsizetype(m_lengths[index]);
        if (!cell.bytes) {
            cell.kind = Kind::Null;
            continue;
        }
        switch (m_cellForms[index]) {
        case CellForm::Integer:
            // "0042" is not plain, so it is Other: shown straight from its bytes it would differ
            // from the number 42.
            cell.kind = isPlainInteger(cell.bytes, cell.length) ? Kind::Number : Kind::Other;
            break;
        case CellForm::Decimal:
            cell.kind = QBDecimal::isPlain(cell.bytes, cell.length) ? Kind::Number : Kind::Other;
            break;
        case CellForm::Temporal:
            cell.kind = Kind::Text;
            break;
        case CellForm::Text:
            // Text in another encoding is not converted here; it is Other, with its raw bytes.
            cell.kind = isValidUTF8(cell.bytes, cell.length) ? Kind::Text : Kind::Other;
            break;
        case CellForm::Binary:
            cell.kind = isASCII(cell.bytes, cell.length) ? Kind::Text : Kind::Bytes;
            break;
        case CellForm::Other:
            cell.kind = Kind::Other;
            break;
        }
    }
    return true;
}

// Adds exactly one value per column, then closes the row. Without a current row it adds a row of
// nulls.
void MySQLClientResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    // The common kinds go from the driver's bytes into the batch without a
    // QVariant; the rest through objectForColumnIndex.
    for (quint64 index = 0; index < m_totalFields; ++index) {
        const char* bytes = m_row ? m_row[index] : nullptr;
        if (!bytes) {
            batch.addNull();
            continue;
        }
        const MYSQL_FIELD& field = m_fields[index];
        const auto length = qsizetype(m_lengths[index]);
        const int type = int(field.type);
        const bool zeroFill = field.flags & ZEROFILL_FLAG;
        if (!zeroFill && isIntegerType(type)) {
            // Signed values, and unsigned ones below BIGINT, go in as integers; text the batch
            // does not take as an integer is parsed instead.
            if (type == MYSQL_TYPE_LONGLONG && (field.flags & UNSIGNED_FLAG))
                batch.addDecimal(bytes, length);
            else if (!batch.addIntegerText(bytes, length))
                batch.addInteger(std::strtoll(bytes, nullptr, 10));
        } else if (!zeroFill && (isDecimalType(type) || type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE)) {
            // A text that is no decimal (an exponent) stays a text, as objectForColumnIndex gives it.
            batch.addDecimal(bytes, length);
        } else if (isTemporalType(type)) {
            batch.addText(bytes, length);
        } else if (isTextType(type) && field.charsetnr != binaryCharset && isValidUTF8(bytes, length)) {
            batch.addText(bytes, length);
        } else if (isTextType(type) && field.charsetnr == binaryCharset && type != MYSQL_TYPE_JSON) {
            // The rule of textKind() for binary columns: "abc" in a BLOB is text, while a single
            // byte from 0x80 up makes the value bytes.
            if (isASCII(bytes, length))
                batch.addText(bytes, length);
            else
                batch.addBytes(bytes, length);
        } else {
            // Reached by ZEROFILL numbers, BIT, geometry, JSON reported as binary, text that is
            // not UTF-8 and unknown types.
            batch.addValue(objectForColumnIndex(index));
        }
    }
    batch.finishRow();
}
