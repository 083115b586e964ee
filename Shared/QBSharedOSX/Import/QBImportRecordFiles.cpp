#include "QBImportRecordFiles.h"

#include "Import/QBCSVImportHelper.h"

#include <MorrowCore/Import/QBCSVDataTypeDetector.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

namespace QBImportRecordFiles {

qsizetype nameIndex(QStringList& names, QHash<QString, qsizetype>& lookup, const QString& name, bool append)
{
    const QString key = name.toCaseFolded();
    const auto found = lookup.constFind(key);
    if (found != lookup.cend())
        return *found;
    if (!append)
        return -1;
    names.append(name);
    lookup.insert(key, names.size() - 1);
    return names.size() - 1;
}

namespace {

// One past the end of the string whose opening quote is at the position.
qsizetype jsonStringEnd(QByteArrayView text, qsizetype at)
{
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return text.size();
}

bool isJSONSpace(int byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

qsizetype skipJSONSpace(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && isJSONSpace(uchar(text[at])))
        ++at;
    return at;
}

// One past the end of the value at the position.
qsizetype jsonValueEnd(QByteArrayView text, qsizetype at)
{
    const char first = text[at];
    if (first == '"')
        return jsonStringEnd(text, at);
    if (first == '{' || first == '[') {
        int depth = 0;
        while (at < text.size()) {
            const char byte = text[at];
            if (byte == '"') {
                at = jsonStringEnd(text, at);
                continue;
            }
            ++at;
            if (byte == '{' || byte == '[')
                ++depth;
            else if ((byte == '}' || byte == ']') && --depth == 0)
                break;
        }
        return at;
    }
    while (at < text.size() && !isJSONSpace(uchar(text[at])) && text[at] != ',' && text[at] != '}' && text[at] != ']')
        ++at;
    return at;
}

// A string as Qt's writer escapes it: one without escapes is already so.
void appendJSONStringAsQtWrites(QByteArrayView string, QByteArray& out)
{
    if (!string.contains('\\')) {
        out.append(string);
        return;
    }
    const QByteArray array = QJsonDocument(QJsonDocument::fromJson("[" + string.toByteArray() + "]").array())
                                 .toJson(QJsonDocument::Compact);
    out.append(QByteArrayView(array).sliced(1, array.size() - 2));
}

// The value at the position, which Qt's reader found well formed, laid out
// as Qt's indented writer does (four spaces a level), from its own tokens.
void appendIndentedJSON(QByteArrayView text, qsizetype& at, int level, QByteArray& out)
{
    at = skipJSONSpace(text, at);
    const char first = text[at];
    if (first != '{' && first != '[') {
        const qsizetype end = jsonValueEnd(text, at);
        if (first == '"')
            appendJSONStringAsQtWrites(text.sliced(at, end - at), out);
        else
            out.append(text.sliced(at, end - at));
        at = end;
        return;
    }
    const char close = first == '{' ? '}' : ']';
    out.append(first);
    out.append('\n');
    at = skipJSONSpace(text, at + 1);
    while (at < text.size() && text[at] != close) {
        out.append(QByteArray(4 * (level + 1), ' '));
        if (first == '{') {
            const qsizetype keyEnd = jsonStringEnd(text, at);
            appendJSONStringAsQtWrites(text.sliced(at, keyEnd - at), out);
            out.append(": ");
            at = skipJSONSpace(text, keyEnd) + 1;
        }
        appendIndentedJSON(text, at, level + 1, out);
        at = skipJSONSpace(text, at);
        if (at < text.size() && text[at] == ',') {
            out.append(",\n");
            at = skipJSONSpace(text, at + 1);
        } else {
            out.append('\n');
        }
    }
    out.append(QByteArray(4 * level, ' '));
    out.append(close);
    ++at;
}

} // namespace

QVariant jsonValue(const QJsonValue& value, const QByteArray& text)
{
    switch (value.type()) {
    case QJsonValue::Double:
        if (!text.isEmpty()) {
            // Qt's reader keeps no more than a double (or a 64-bit integer)
            // of a number: -0 comes back as the integer 0, 1.50 as 1.5.
            if (text != "-0") {
                bool isInteger = false;
                const qint64 integer = text.toLongLong(&isInteger);
                if (isInteger)
                    return integer;
            }
            if (const std::optional<QBDecimal> decimal = QBDecimal::fromText(text.constData(), text.size()))
                return QVariant::fromValue(*decimal);
        }
        return value.toVariant();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QBNull();
    case QJsonValue::Array:
    case QJsonValue::Object:
        if (!text.isEmpty()) {
            // Qt's writer would spell every number as a double does.
            QByteArray indented;
            qsizetype at = 0;
            appendIndentedJSON(text, at, 0, indented);
            return QString::fromUtf8(indented + '\n');
        }
        if (value.isArray())
            return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented));
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented));
    default:
        return value.toVariant();
    }
}

QString jsonTypeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("Boolean");
    case QJsonValue::Double:
        return QStringLiteral("Number");
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Array:
        return QStringLiteral("Array");
    default:
        return QStringLiteral("Null");
    }
}

namespace {

constexpr qint64 scanReadSize = 1 << 20;

// Whether a number's text says more than the double Qt's reader makes of it
// keeps: a negative zero, a scale (1.50), or more digits than a double holds
// (a 16-digit integer is still Qt's exactly, and read from its text). Any
// other number reads as before, as the double or integer it is, without a
// text kept for it: most numbers of a file, read at the pace they were.
bool numberNeedsItsText(QByteArrayView number)
{
    qsizetype end = 0;
    while (end < number.size() && number[end] != 'e' && number[end] != 'E')
        ++end;
    const QByteArrayView mantissa = number.first(end);
    int significant = 0;
    bool nonZero = false;
    for (const char byte : mantissa) {
        if (byte < '0' || byte > '9')
            continue;
        nonZero = nonZero || byte != '0';
        if (nonZero)
            ++significant;
    }
    if (!nonZero)
        return mantissa.startsWith('-');
    return significant > 15 || (mantissa.contains('.') && mantissa.endsWith('0'));
}

// The members of an object's text whose values Qt's reader would not keep
// whole (see numberNeedsItsText; arrays and objects, whose numbers it would
// spell as doubles), which it found well formed.
void collectMemberTexts(QByteArrayView object, JSONMemberTexts& texts)
{
    texts.clear();
    const auto skipSpace = [&object](qsizetype at) { return skipJSONSpace(object, at); };
    qsizetype at = skipSpace(1);
    while (at < object.size() && object[at] == '"') {
        const qsizetype keyEnd = jsonStringEnd(object, at);
        const QByteArrayView key = object.sliced(at, keyEnd - at);
        at = skipSpace(skipSpace(keyEnd) + 1);
        if (at >= object.size())
            return;
        const qsizetype valueEnd = jsonValueEnd(object, at);
        const char first = object[at];
        const bool number = first == '-' || (first >= '0' && first <= '9');
        if ((number && numberNeedsItsText(object.sliced(at, valueEnd - at))) || first == '[' || first == '{') {
            // A key with escapes is read as Qt reads it.
            const QString name = key.contains('\\')
                                     ? QJsonDocument::fromJson("[" + key.toByteArray() + "]").array().at(0).toString()
                                     : QString::fromUtf8(key.sliced(1, key.size() - 2));
            texts.insert(name, object.sliced(at, valueEnd - at).toByteArray());
        }
        at = skipSpace(valueEnd);
        if (at >= object.size() || object[at] != ',')
            return;
        at = skipSpace(at + 1);
    }
}

} // namespace

bool JSONRecordScanner::fill()
{
    if (m_atEnd)
        return false;
    const qsizetype held = m_data.size();
    m_data.resize(held + scanReadSize);
    const qint64 count = m_file.read(m_data.data() + held, scanReadSize);
    m_data.resize(held + std::max<qint64>(count, 0));
    if (count <= 0) {
        m_atEnd = true;
        m_readFailed = count < 0;
        return false;
    }
    return true;
}

int JSONRecordScanner::peek()
{
    while (m_pos >= m_data.size()) {
        if (!fill())
            return -1;
    }
    return uchar(m_data.constData()[m_pos]);
}

void JSONRecordScanner::eatSpace()
{
    while (isJSONSpace(peek()))
        ++m_pos;
}

qsizetype JSONRecordScanner::valueEnd()
{
    qsizetype at = m_pos;
    // The byte at a position, reading on as needed; -1 past the end of the file.
    const auto byteAt = [this](qsizetype index) {
        while (index >= m_data.size()) {
            if (!fill())
                return -1;
        }
        return int(uchar(m_data.constData()[index]));
    };
    const int first = byteAt(at);
    if (first == '{' || first == '[') {
        int depth = 0;
        bool inString = false;
        for (;; ++at) {
            const int byte = byteAt(at);
            if (byte < 0)
                return m_data.size();
            if (inString) {
                if (byte == '\\')
                    ++at;
                else if (byte == '"')
                    inString = false;
                continue;
            }
            if (byte == '"') {
                inString = true;
            } else if (byte == '{' || byte == '[') {
                ++depth;
            } else if (byte == '}' || byte == ']') {
                if (--depth == 0)
                    return at + 1;
            }
        }
    }
    if (first == '"') {
        for (++at;; ++at) {
            const int byte = byteAt(at);
            if (byte < 0)
                return m_data.size();
            if (byte == '\\')
                ++at;
            else if (byte == '"')
                return at + 1;
        }
    }
    // A literal or a number runs to the next space or structural character.
    for (++at;; ++at) {
        const int byte = byteAt(at);
        if (byte < 0 || isJSONSpace(byte) || byte == ',' || byte == ']' || byte == '}')
            return std::min(at, m_data.size());
    }
}

bool JSONRecordScanner::fail(int code, qint64 offset, QBError* error) const
{
    if (m_readFailed) {
        QBSetError(error,
                   QBCSVImportHelper::importError(QStringLiteral("The file could not be read: %1").arg(m_file.errorString())));
        return false;
    }
    QJsonParseError parseError;
    parseError.error = QJsonParseError::ParseError(code);
    QBSetError(error, QBCSVImportHelper::importError(
                          QStringLiteral("The JSON text is not valid at character %1: %2").arg(offset).arg(parseError.errorString())));
    return false;
}

bool JSONRecordScanner::element(const ObjectHandler& handler, bool* stopped, QBError* error)
{
    const int first = peek();
    const qint64 start = m_base + m_pos;
    // What Qt's reader says of a value that is missing.
    if (first == ']' || first == '}')
        return fail(QJsonParseError::MissingObject, start + 1, error);
    if (first == ',')
        return fail(QJsonParseError::IllegalValue, start + 1, error);
    const qsizetype end = valueEnd();
    const QByteArray bytes = QByteArray::fromRawData(m_data.constData() + m_pos, end - m_pos);
    QJsonParseError parseError;
    QJsonValue value;
    if (first == '{' || first == '[') {
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return fail(parseError.error, start + parseError.offset, error);
        value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    } else {
        // Qt reads no bare value at the top: it is read as an array's only element.
        const QJsonDocument document = QJsonDocument::fromJson('[' + bytes + ']', &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return fail(parseError.error, start + parseError.offset - 1, error);
        value = document.array().at(0);
    }
    m_pos = end;
    if (value.isObject()) {
        collectMemberTexts(bytes, m_memberTexts);
        if (!handler(value.toObject(), m_memberTexts, m_base + m_pos))
            *stopped = true;
    } else if (!value.isNull() && m_logsSkipped) {
        QBLog(QStringLiteral("Object is not a dictonary. (is %1). Going to skip.").arg(jsonTypeName(value)));
    }
    return true;
}

bool JSONRecordScanner::scan(const ObjectHandler& handler, QBError* error)
{
    m_data.clear();
    m_pos = 0;
    m_base = 0;
    m_atEnd = false;
    m_readFailed = false;
    // Qt passes over a UTF-8 byte-order mark only when more text follows it.
    while (m_data.size() < 4 && fill()) {
    }
    if (m_data.size() > 3 && m_data.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    const auto offset = [this] { return m_base + m_pos; };
    bool stopped = false;
    eatSpace();
    const int first = peek();
    if (first == '{') {
        if (!element(handler, &stopped, error))
            return false;
        if (stopped)
            return true;
    } else if (first == '[') {
        ++m_pos;
        eatSpace();
        if (peek() < 0)
            return fail(QJsonParseError::UnterminatedArray, offset(), error);
        if (peek() == ']') {
            ++m_pos;
        } else {
            for (;;) {
                eatSpace();
                if (peek() < 0)
                    return fail(QJsonParseError::UnterminatedArray, offset(), error);
                // The elements read are dropped before the buffer grows.
                if (m_pos >= scanReadSize) {
                    m_data.remove(0, m_pos);
                    m_base += m_pos;
                    m_pos = 0;
                }
                if (!element(handler, &stopped, error))
                    return false;
                if (stopped)
                    return true;
                eatSpace();
                const int next = peek();
                if (next < 0)
                    return fail(QJsonParseError::UnterminatedArray, offset(), error);
                ++m_pos;
                if (next == ']')
                    break;
                if (next != ',') {
                    eatSpace();
                    return fail(peek() < 0 ? QJsonParseError::UnterminatedArray : QJsonParseError::MissingValueSeparator,
                                offset(), error);
                }
            }
        }
    } else {
        if (first >= 0)
            ++m_pos;
        return fail(QJsonParseError::IllegalValue, offset(), error);
    }
    eatSpace();
    if (peek() >= 0)
        return fail(QJsonParseError::GarbageAtEnd, offset(), error);
    if (m_readFailed)
        return fail(QJsonParseError::NoError, offset(), error);
    return true;
}

namespace {

// One streaming reading: libxml2's push parser calls back for each element
// and each error; only the root's children and their attributes are kept.
// The callbacks get the parser's context (libxml2's own ones need it), which
// carries the reader.
struct XMLRecordReader {
    const XMLRecordHandler& record;
    XMLRepairs& repairs;
    xmlParserCtxtPtr context = nullptr;
    int depth = 0;
    bool sawRoot = false;
    bool stopped = false;

    static XMLRecordReader* of(void* context) { return static_cast<XMLRecordReader*>(static_cast<xmlParserCtxtPtr>(context)->_private); }
    static void startElement(void* data, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int attributeCount,
                             int, const xmlChar** attributes)
    {
        auto* reader = of(data);
        ++reader->depth;
        if (reader->depth == 1)
            reader->sawRoot = true;
        if (reader->depth != 2 || reader->stopped)
            return;
        XMLAttributes values;
        values.reserve(attributeCount);
        // Five pointers each: local name, prefix, namespace, value start and end.
        for (int index = 0; index < attributeCount; ++index) {
            const xmlChar** attribute = attributes + index * 5;
            QString name = QString::fromUtf8(reinterpret_cast<const char*>(attribute[0]));
            if (attribute[1])
                name = QString::fromUtf8(reinterpret_cast<const char*>(attribute[1])) + u':' + name;
            values.append({name, reader->attributeValue(attribute[3], attribute[4])});
        }
        if (!reader->record(values, qint64(xmlByteConsumed(reader->context)))) {
            reader->stopped = true;
            xmlStopParser(reader->context);
        }
    }
    // Substituting no entities while parsing, libxml2 leaves "&#38;" for an
    // "&" and the references to the document's own entities in a value.
    QString attributeValue(const xmlChar* start, const xmlChar* end) const
    {
        const auto length = int(end - start);
        if (!std::memchr(start, '&', size_t(length)))
            return QString::fromUtf8(reinterpret_cast<const char*>(start), length);
        xmlChar* decoded = xmlStringLenDecodeEntities(context, start, length, XML_SUBSTITUTE_REF, 0, 0, 0);
        if (!decoded)
            return QString::fromUtf8(reinterpret_cast<const char*>(start), length);
        QString value = QString::fromUtf8(reinterpret_cast<const char*>(decoded));
        xmlFree(decoded);
        return value;
    }
    static void endElement(void* data, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        --of(data)->depth;
    }
    static void error(void* data, xmlErrorPtr error)
    {
        auto* reader = of(data);
        if (!error || error->level < XML_ERR_ERROR || reader->stopped)
            return;
        if (reader->repairs.count++ == 0)
            reader->repairs.first = QStringLiteral("The XML file is malformed at line %1, column %2: %3")
                                        .arg(error->line)
                                        .arg(error->int2)
                                        .arg(QString::fromUtf8(error->message).trimmed());
    }
};

} // namespace

XMLReading streamXMLRecords(QFile& file, const XMLRecordHandler& record, XMLRepairs* repairs, QBError* error)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    XMLRepairs counted;
    XMLRecordReader reader{record, repairs ? *repairs : counted};
    xmlSAXHandler handler;
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = &XMLRecordReader::startElement;
    handler.endElementNs = &XMLRecordReader::endElement;
    handler.serror = &XMLRecordReader::error;
    handler.characters = nullptr;
    handler.ignorableWhitespace = nullptr;
    handler.cdataBlock = nullptr;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;
    handler.reference = nullptr;
    handler.warning = nullptr;
    handler.error = nullptr;

    constexpr qint64 chunkSize = 256 * 1024;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    qint64 read = file.read(chunk.data(), chunkSize);
    if (read < 0) {
        QBSetError(error, QBCSVImportHelper::importError(QStringLiteral("The file could not be read: %1").arg(file.errorString())));
        return XMLReading::failed;
    }
    // The first bytes tell the encoding. Repairs as the recovering parser
    // does; loads nothing from the network and no external entity.
    reader.context = xmlCreatePushParserCtxt(&handler, nullptr, chunk.constData(), int(read), nullptr);
    if (!reader.context) {
        QBSetError(error, QBCSVImportHelper::importError(QStringLiteral("The XML reader could not be started.")));
        return XMLReading::failed;
    }
    reader.context->_private = &reader;
    xmlCtxtUseOptions(reader.context, XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool readFailed = false;
    while (!reader.stopped) {
        read = file.read(chunk.data(), chunkSize);
        if (read < 0) {
            readFailed = true;
            break;
        }
        xmlParseChunk(reader.context, chunk.constData(), int(read), read == 0 ? 1 : 0);
        if (read == 0)
            break;
    }
    // Entity declarations went into a document of their own.
    if (reader.context->myDoc)
        xmlFreeDoc(reader.context->myDoc);
    xmlFreeParserCtxt(reader.context);
    if (readFailed) {
        QBSetError(error, QBCSVImportHelper::importError(QStringLiteral("The file could not be read: %1").arg(file.errorString())));
        return XMLReading::failed;
    }
    if (reader.stopped)
        return XMLReading::read;
    return reader.sawRoot ? XMLReading::read : XMLReading::noRoot;
}

} // namespace QBImportRecordFiles

namespace {

using QBImportRecordFiles::nameIndex;

// Rows of a record file past the first ones are summed up a batch at a time;
// a batch of the second reading is as long, or ends sooner when its records
// are large.
constexpr qsizetype recordBatchRows = 10000;
constexpr qint64 recordBatchBytes = 8 << 20;

// What the first reading of a record file keeps while the records stream by:
// the names as first met, the first rows, and per column what the later rows
// hold. Rows may be shorter than the names; the missing values are NULL.
class RecordSummary {
public:
    RecordSummary() : m_detector(false) { m_detector.setTreatNullTextAsNull(false); }

    qsizetype index(const QString& name) { return nameIndex(m_names, m_lookup, name, true); }
    qsizetype width() const { return m_names.size(); }
    void add(QVariantList&& row)
    {
        ++m_count;
        if (m_first.size() < QBCSVDataTypeDetector::maximumExaminedRows) {
            m_first.append(std::move(row));
            return;
        }
        m_batch.append(std::move(row));
        if (m_batch.size() >= recordBatchRows)
            summarizeBatch();
    }
    // The first rows with their types, as a reading of the whole file would
    // propose them: the first rows propose, the later ones may only narrow.
    QBImportSourceData finish()
    {
        if (!m_batch.isEmpty())
            summarizeBatch();
        fit(m_first);
        QBImportSourceData data;
        data.types = m_detector.typesForDataRows(m_first).value_or(QList<QBCSVDataTypeDetectorResult>());
        if (m_summarized > 0) {
            widenSummary();
            QBCSVDataTypeDetector::narrow(data.types, m_summary);
        }
        data.columnNames = m_names;
        data.rows = std::move(m_first);
        data.rowCount = m_count;
        return data;
    }

private:
    // Padded to every name met so far, as the import sees them. JSON and XML
    // have a null of their own: a text "NULL" is the text.
    void fit(QList<QVariantList>& rows) const
    {
        for (QVariantList& row : rows) {
            if (row.size() < width())
                row.resize(width(), QBNull());
        }
        QBDatabaseImportHelper::processNullsInRows(rows, false, quint64(width()), false);
    }
    // A column first met after some rows were summed up was NULL in all of them.
    void widenSummary()
    {
        while (m_summary.size() < width()) {
            QBCSVDataTypeDetectorResult missing = QBCSVDataTypeDetector::emptySummary();
            missing.setAllowsNulls(m_summarized > 0);
            m_summary.append(missing);
        }
    }
    void summarizeBatch()
    {
        fit(m_batch);
        widenSummary();
        QBCSVDataTypeDetector::narrow(m_summary, m_detector.summaryOfRows(m_batch, width()));
        m_summarized += m_batch.size();
        m_batch.clear();
    }

    QBCSVDataTypeDetector m_detector;
    QStringList m_names;
    QHash<QString, qsizetype> m_lookup;
    QList<QVariantList> m_first;
    QList<QVariantList> m_batch;
    QList<QBCSVDataTypeDetectorResult> m_summary;
    qsizetype m_summarized = 0;
    qsizetype m_count = 0;
};

// The names' positions for the second reading: a key spelled as before is
// found without folding its case again.
class NamePositions {
public:
    explicit NamePositions(const QStringList& names) : m_names(names)
    {
        for (qsizetype i = 0; i < names.size(); ++i) {
            m_folded.insert(names.at(i).toCaseFolded(), i);
            m_exact.insert(names.at(i), i);
        }
    }
    qsizetype count() const { return m_names.size(); }
    qsizetype operator()(const QString& name)
    {
        const auto found = m_exact.constFind(name);
        if (found != m_exact.cend())
            return *found;
        const qsizetype position = nameIndex(m_names, m_folded, name, false);
        m_exact.insert(name, position);
        return position;
    }

private:
    QStringList m_names;
    QHash<QString, qsizetype> m_folded;
    QHash<QString, qsizetype> m_exact;
};

// What a file was when its first reading began, so the second can tell it changed.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    static FileStamp of(const QString& path)
    {
        const QFileInfo info(path);
        return {info.size(), info.lastModified()};
    }
    bool operator==(const FileStamp& other) const { return size == other.size && modified == other.modified; }
};

// Opens the file for a reading; with a stamp, only as it was then.
bool openRecordFile(QFile& file, const FileStamp* stamp, QBError* error)
{
    if (stamp && !(FileStamp::of(file.fileName()) == *stamp)) {
        QBSetError(error, QBCSVImportHelper::importError(
                              QStringLiteral("The file %1 changed after it was read. Import it again.").arg(file.fileName())));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, QBCSVImportHelper::importError(QStringLiteral("The file could not be opened: %1").arg(file.errorString())));
        return false;
    }
    return true;
}

// Collects rows into batches of the second reading and hands them on.
class RecordBatches {
public:
    RecordBatches(const QBImportRowStream::BatchHandler& handler, qsizetype width) : m_handler(handler), m_width(width) {}
    // False once the handler wants no more.
    bool add(QVariantList&& row, qint64 bytes, double percent)
    {
        m_rows.append(std::move(row));
        m_bytes += bytes;
        if (m_rows.size() >= recordBatchRows || m_bytes >= recordBatchBytes)
            return flush(percent);
        return true;
    }
    bool flush(double percent)
    {
        m_bytes = 0;
        if (m_rows.isEmpty())
            return true;
        QBDatabaseImportHelper::processNullsInRows(m_rows, false, quint64(m_width), false);
        m_stopped = !m_handler(std::exchange(m_rows, QList<QVariantList>()), std::min(percent, 100.0));
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    const QBImportRowStream::BatchHandler& m_handler;
    qsizetype m_width;
    QList<QVariantList> m_rows;
    qint64 m_bytes = 0;
    bool m_stopped = false;
};

// Reports a share of the file read, in steps of at least a tenth of a point.
class ReadProgress {
public:
    ReadProgress(const QBCSVImportHelper::ProgressBlock& progress, qint64 size) : m_progress(progress), m_size(size) {}
    void operator()(qint64 read)
    {
        if (!m_progress || m_size <= 0)
            return;
        const double percent = std::min(double(read) / double(m_size) * 100.0, 100.0);
        if (percent - m_lastShown >= 0.1) {
            m_lastShown = percent;
            m_progress(percent);
        }
    }

private:
    const QBCSVImportHelper::ProgressBlock& m_progress;
    qint64 m_size;
    double m_lastShown = 0;
};

// A JSON object as a row: each key's value at its name's position.
template <typename Position>
QVariantList jsonRow(const QJsonObject& object, const QBImportRecordFiles::JSONMemberTexts& texts, qsizetype width,
                     Position&& position)
{
    QVariantList row(width, QBNull());
    for (auto it = object.begin(); it != object.end(); ++it) {
        const qsizetype index = position(it.key());
        if (index < 0)
            continue;
        if (index >= row.size())
            row.resize(index + 1, QBNull());
        row[index] = QBImportRecordFiles::jsonValue(it.value(), texts.value(it.key()));
    }
    return row;
}

// The second reading of a JSON or XML file: the file checked against the
// first reading's stamp, then its records read into batches by the format's
// own reading. The reading gets the open file, the columns' positions, the
// batches and the file's size.
class RecordRowStream : public QBImportRowStream {
public:
    using Reading = std::function<bool(QFile&, NamePositions&, RecordBatches&, double size, QBError*)>;
    RecordRowStream(QString path, QStringList names, FileStamp stamp, Reading reading)
        : m_path(std::move(path)), m_names(std::move(names)), m_stamp(std::move(stamp)), m_reading(std::move(reading))
    {
    }
    bool readBatches(const BatchHandler& handler, QBError* error) const override
    {
        QFile file(m_path);
        if (!openRecordFile(file, &m_stamp, error))
            return false;
        NamePositions positions(m_names);
        RecordBatches batches(handler, m_names.size());
        if (!m_reading(file, positions, batches, double(std::max<qint64>(1, m_stamp.size)), error))
            return false;
        batches.flush(100.0);
        return true;
    }

private:
    QString m_path;
    QStringList m_names;
    FileStamp m_stamp;
    Reading m_reading;
};

bool readJSONRecordBatches(QFile& file, NamePositions& positions, RecordBatches& batches, double size, QBError* error)
{
    QBImportRecordFiles::JSONRecordScanner scanner(file);
    scanner.setLogsSkipped(false);
    qint64 lastRead = 0;
    return scanner.scan(
        [&](const QJsonObject& object, const QBImportRecordFiles::JSONMemberTexts& texts, qint64 bytesRead) {
            const qint64 bytes = bytesRead - std::exchange(lastRead, bytesRead);
            return batches.add(jsonRow(object, texts, positions.count(), positions), bytes,
                               double(bytesRead) / size * 100.0);
        },
        error);
}

// The second reading takes what the first repaired; a repair the first did
// not make means the file is not the one the first reading saw.
bool readXMLRecordBatches(QFile& file, NamePositions& positions, RecordBatches& batches, double size,
                          const QBImportRecordFiles::XMLRepairs& firstRepairs, QBError* error)
{
    qint64 lastRead = 0;
    bool stopped = false;
    QBImportRecordFiles::XMLRepairs repairs;
    const QBImportRecordFiles::XMLReading read = QBImportRecordFiles::streamXMLRecords(
        file,
        [&](const QBImportRecordFiles::XMLAttributes& attributes, qint64 bytesRead) {
            const qint64 bytes = bytesRead - std::exchange(lastRead, bytesRead);
            stopped = !batches.add(QBImportRecordFiles::xmlRow(attributes, positions.count(), positions), bytes,
                                   double(bytesRead) / size * 100.0);
            return !stopped;
        },
        &repairs, error);
    if (read == QBImportRecordFiles::XMLReading::noRoot)
        QBSetError(error, QBCSVImportHelper::importError(QStringLiteral("The XML file has no root element any more.")));
    if (read != QBImportRecordFiles::XMLReading::read)
        return false;
    if (!stopped && repairs.count != firstRepairs.count) {
        QBSetError(error, QBCSVImportHelper::importError(
                              repairs.count > 0 && repairs.first != firstRepairs.first
                                  ? repairs.first
                                  : QStringLiteral("The XML file changed since it was first read.")));
        return false;
    }
    return true;
}

} // namespace

std::optional<QBImportSourceData> QBCSVImportHelper::readJSONFirstPass(const QString& path, const ProgressBlock& progress,
                                                                       QBError* error)
{
    const FileStamp stamp = FileStamp::of(path);
    QFile file(path);
    if (!openRecordFile(file, nullptr, error))
        return std::nullopt;
    RecordSummary summary;
    ReadProgress report(progress, stamp.size);
    QBImportRecordFiles::JSONRecordScanner scanner(file);
    const bool read = scanner.scan(
        [&](const QJsonObject& object, const QBImportRecordFiles::JSONMemberTexts& texts, qint64 bytesRead) {
            summary.add(jsonRow(object, texts, summary.width(), [&](const QString& name) { return summary.index(name); }));
            report(bytesRead);
            return true;
        },
        error);
    if (!read)
        return std::nullopt;
    QBImportSourceData data = summary.finish();
    QBLog(QStringLiteral("importFromJSON - JSON file has %1 rows.").arg(data.rowCount));
    data.rowStream = std::make_shared<RecordRowStream>(path, data.columnNames, stamp, readJSONRecordBatches);
    return data;
}

std::optional<QBImportSourceData> QBCSVImportHelper::readXMLFirstPass(const QString& path, const ProgressBlock& progress,
                                                                      QBError* error)
{
    const FileStamp stamp = FileStamp::of(path);
    QFile file(path);
    if (!openRecordFile(file, nullptr, error))
        return std::nullopt;
    RecordSummary summary;
    ReadProgress report(progress, stamp.size);
    QBImportRecordFiles::XMLRepairs repairs;
    const QBImportRecordFiles::XMLReading read = QBImportRecordFiles::streamXMLRecords(
        file,
        [&](const QBImportRecordFiles::XMLAttributes& attributes, qint64 bytesRead) {
            summary.add(QBImportRecordFiles::xmlRow(attributes, summary.width(), [&](const QString& name) { return summary.index(name); }));
            report(bytesRead);
            return true;
        },
        &repairs, error);
    if (read != QBImportRecordFiles::XMLReading::read)
        return std::nullopt;
    QBImportSourceData data = summary.finish();
    QBLog(QStringLiteral("importFromXML - XML file has %1 rows.").arg(data.rowCount));
    if (repairs.count > 0)
        QBLog(QStringLiteral("importFromXML - %1 errors repaired; the first: %2").arg(repairs.count).arg(repairs.first));
    data.rowStream = std::make_shared<RecordRowStream>(
        path, data.columnNames, stamp,
        [repairs](QFile& file, NamePositions& positions, RecordBatches& batches, double size, QBError* error) {
            return readXMLRecordBatches(file, positions, batches, size, repairs, error);
        });
    return data;
}
