#include "QBCSVParser.h"

#include "CSV/QBCSVParserDelegate.h"
#include "Platform/QBError.h"

#include <QIODevice>

#include <csv.h>

struct QBCSVParser::State {
    QBCSVParser& parser;
    QBCSVParserDelegate& delegate;
    quint64 lineNumber = 0;
    qint64 fieldIndex = 0;
    bool inLine = false;
    // Fields read so far: a quoted field open before and after a piece of
    // text is the same field only when no field ended in between.
    quint64 fieldsRead = 0;

    void beginLineIfNeeded()
    {
        if (inLine)
            return;
        inLine = true;
        fieldIndex = 0;
        delegate.parserDidBeginLine(parser, ++lineNumber);
    }

    static void field(void* bytes, size_t length, void* data)
    {
        auto* state = static_cast<State*>(data);
        state->beginLineIfNeeded();
        ++state->fieldsRead;
        state->delegate.parserDidReadFieldBytes(
            state->parser, QByteArrayView(static_cast<const char*>(bytes), qsizetype(length)), state->fieldIndex++);
    }

    static void lineEnd(int, void* data)
    {
        auto* state = static_cast<State*>(data);
        state->beginLineIfNeeded();
        state->inLine = false;
        state->delegate.parserDidEndLine(state->parser, state->lineNumber);
    }
};

namespace {

int noSpace(unsigned char)
{
    return 0;
}

int isBlank(unsigned char character)
{
    return character == CSV_SPACE || character == CSV_TAB;
}

QBError parserError(qint64 code, const QString& description)
{
    return QBError::withDescription(QBCSVParserErrorDomain, code, description);
}

} // namespace

QBCSVParser::QBCSVParser(QIODevice* input, QChar delimiter)
    : m_input(input)
    , m_delimiter(delimiter)
{
}

void QBCSVParser::parse()
{
    QBCSVParserDelegate fallback;
    QBCSVParserDelegate& delegate = m_delegate ? *m_delegate : fallback;
    m_totalBytesRead = 0;

    const char16_t delimiter = m_delimiter.unicode();
    if (delimiter == 0 || delimiter >= 128 || delimiter == u'"' || delimiter == u'\n' || delimiter == u'\r') {
        delegate.parserDidFailWithError(*this, parserError(1, QStringLiteral("The delimiter \"%1\" cannot separate CSV fields.").arg(m_delimiter)));
        return;
    }
    if (!m_input || !m_input->isReadable()) {
        delegate.parserDidFailWithError(*this, parserError(2, QStringLiteral("The CSV input cannot be read.")));
        return;
    }

    csv_parser csv;
    // Strict: a quote inside an unquoted field, text after a closing quote
    // and a quoted field left open at the end are errors, never guessed at.
    if (csv_init(&csv, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        delegate.parserDidFailWithError(*this, parserError(CSV_ENOMEM, QString::fromUtf8(csv_strerror(CSV_ENOMEM))));
        return;
    }
    csv_set_delim(&csv, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&csv, m_trimsWhitespace ? isBlank : noSpace);

    State state{*this, delegate};
    delegate.parserDidBeginDocument(*this);

    // The text is handed to libcsv one physical line at a time (a line ends
    // after CR, LF or CR LF), so a failure can name the line it is on.
    quint64 physicalLine = 1;
    bool afterCarriageReturn = false;
    quint64 openQuoteLine = 0;
    size_t growthStep = 0;
    const auto feed = [&](const char* bytes, size_t length) -> bool {
        const quint64 line = physicalLine;
        const bool wasQuoted = csv.quoted != 0;
        const quint64 fieldsBefore = state.fieldsRead;
        const size_t used = csv_parse(&csv, bytes, length, State::field, State::lineEnd, &state);
        if (used != length)
            return false;
        // libcsv grows a field's buffer by a fixed step (128 bytes unless
        // told), so a long field would be copied over and over as it grows:
        // the step follows the buffer's size, and the buffer doubles instead.
        if (const size_t size = csv_get_buffer_size(&csv); size > growthStep) {
            growthStep = size;
            csv_set_blk_size(&csv, growthStep);
        }
        if (csv.quoted && (!wasQuoted || state.fieldsRead != fieldsBefore))
            openQuoteLine = line;
        const char last = bytes[length - 1];
        if (last == '\r' || (last == '\n' && !(length == 1 && afterCarriageReturn)))
            ++physicalLine;
        afterCarriageReturn = last == '\r';
        return true;
    };
    const auto failureAt = [&](quint64 line) {
        const int code = csv_error(&csv);
        if (code != CSV_EPARSE)
            return parserError(code, QString::fromUtf8(csv_strerror(code)));
        return QBError::withDescription(QBCSVParserErrorDomain, code,
                                        QStringLiteral("The CSV text has a stray double quote on line %1.").arg(line),
                                        {{QBCSVParserErrorLineKey, line}});
    };

    bool first = true;
    QBError failure;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (failure.isNull()) {
        const qint64 count = m_input->read(buffer.data(), buffer.size());
        if (count < 0)
            failure = parserError(2, QStringLiteral("The CSV input could not be read: %1").arg(m_input->errorString()));
        if (count <= 0)
            break;
        m_totalBytesRead += quint64(count);
        const char* bytes = buffer.constData();
        const char* end = bytes + count;
        if (first && QByteArrayView(bytes, count).startsWith("\xEF\xBB\xBF"))
            bytes += 3;
        first = false;
        while (bytes < end) {
            const char* stop = bytes;
            while (stop < end && *stop != '\n' && *stop != '\r')
                ++stop;
            if (stop < end)
                ++stop;
            if (!feed(bytes, size_t(stop - bytes))) {
                failure = failureAt(physicalLine);
                break;
            }
            bytes = stop;
        }
    }
    if (failure.isNull() && csv_fini(&csv, State::field, State::lineEnd, &state) != 0) {
        const int code = csv_error(&csv);
        failure = code == CSV_EPARSE
            ? QBError::withDescription(
                  QBCSVParserErrorDomain, code,
                  QStringLiteral("The CSV text has a quoted field that begins on line %1 and is never closed.").arg(openQuoteLine),
                  {{QBCSVParserErrorLineKey, openQuoteLine}})
            : parserError(code, QString::fromUtf8(csv_strerror(code)));
    }
    csv_free(&csv);

    if (failure.isNull())
        delegate.parserDidEndDocument(*this);
    else
        delegate.parserDidFailWithError(*this, failure);
}
