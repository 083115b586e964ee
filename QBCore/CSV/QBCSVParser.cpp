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
        const QString text = QString::fromUtf8(static_cast<const char*>(bytes), qsizetype(length));
        state->delegate.parserDidReadField(state->parser, text, state->fieldIndex++);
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
    if (csv_init(&csv, 0) != 0) {
        delegate.parserDidFailWithError(*this, parserError(CSV_ENOMEM, QString::fromUtf8(csv_strerror(CSV_ENOMEM))));
        return;
    }
    csv_set_delim(&csv, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&csv, m_trimsWhitespace ? isBlank : noSpace);

    State state{*this, delegate};
    delegate.parserDidBeginDocument(*this);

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
        size_t length = size_t(count);
        if (first && QByteArrayView(bytes, count).startsWith("\xEF\xBB\xBF")) {
            bytes += 3;
            length -= 3;
        }
        first = false;
        if (csv_parse(&csv, bytes, length, State::field, State::lineEnd, &state) != length) {
            const int code = csv_error(&csv);
            failure = parserError(code, QString::fromUtf8(csv_strerror(code)));
        }
    }
    if (failure.isNull() && csv_fini(&csv, State::field, State::lineEnd, &state) != 0) {
        const int code = csv_error(&csv);
        failure = parserError(code, QString::fromUtf8(csv_strerror(code)));
    }
    csv_free(&csv);

    if (failure.isNull())
        delegate.parserDidEndDocument(*this);
    else
        delegate.parserDidFailWithError(*this, failure);
}
