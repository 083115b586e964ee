#include "QBScriptFileReader.h"

#include "Client/MorrowDBC.h"
#include "SQL/QBQuerySplitter.h"
#include "SQL/SQLHighlighter.h"
#include <QBCore/Extensions/StringCharacterCounting.h>
#include <QBCore/Platform/QBError.h>

#include <QRegularExpression>

namespace {

const QString kScriptFileReaderErrorDomain = QStringLiteral("QBScriptFileReaderErrorDomain");

} // namespace

QBScriptFileReader::QBScriptFileReader(const QString& path, const std::shared_ptr<MorrowDBC>& dbc, qint64 pieceBytes)
    : m_file(path)
    , m_dbc(dbc)
    , m_pieceBytes(std::max<qint64>(pieceBytes, 1))
{
}

bool QBScriptFileReader::setEncoding(const QString& name)
{
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        return false;
    m_decoder = std::move(decoder);
    m_encodingName = name;
    return true;
}

double QBScriptFileReader::fractionRead() const
{
    const qint64 size = m_file.size();
    return size > 0 && m_opened ? double(m_file.pos()) / double(size) : (m_atEnd ? 1.0 : 0.0);
}

bool QBScriptFileReader::readPiece(qint64 pieceBytes, QBError* error)
{
    if (!m_opened) {
        if (!m_file.open(QIODevice::ReadOnly)) {
            QBSetError(error, QBError::withDescription(kScriptFileReaderErrorDomain, -1,
                                                       QStringLiteral("The script %1 could not be read: %2")
                                                           .arg(m_file.fileName(), m_file.errorString())));
            return false;
        }
        m_opened = true;
    }
    const QByteArray bytes = m_file.read(pieceBytes);
    if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError) {
        QBSetError(error, QBError::withDescription(kScriptFileReaderErrorDomain, -1,
                                                   QStringLiteral("The script %1 could not be read: %2")
                                                       .arg(m_file.fileName(), m_file.errorString())));
        return false;
    }
    // The decoder keeps a character cut between two pieces for the next one.
    const qsizetype from = m_pending.size();
    m_pending += m_decoder.decode(bytes);
    m_atEnd = m_file.atEnd();
    if (m_progress)
        m_progress(fractionRead());
    // Never a replacement character or a cut statement sent for bytes the
    // encoding has no character for.
    const auto lineAt = [this](qsizetype position) {
        return m_linesBefore + QBString::lineEnds(m_pending, QBMakeRange(0, position)) + 1;
    };
    if (m_decoder.hasError()) {
        // The decoder stands a replacement character in for the bytes it
        // refused: the first one after what was read before says the line.
        const qsizetype refused = m_pending.indexOf(QChar(QChar::ReplacementCharacter), from);
        QBSetError(error, QBError::withDescription(kScriptFileReaderErrorDomain, -1,
                                                   QStringLiteral("The script %1 holds bytes that are no %2 text on "
                                                                  "line %3.")
                                                       .arg(m_file.fileName(), m_encodingName,
                                                            QString::number(lineAt(refused >= 0 ? refused : from)))));
        return false;
    }
    if (const qsizetype nul = m_pending.indexOf(QChar(u'\0'), from); nul >= 0) {
        QBSetError(error, QBError::withDescription(kScriptFileReaderErrorDomain, -1,
                                                   QStringLiteral("The script %1 holds a NUL character on line %2, "
                                                                  "which no server takes in a statement.")
                                                       .arg(m_file.fileName(), QString::number(lineAt(nul)))));
        return false;
    }
    return true;
}

bool QBScriptFileReader::makeSplitter(QBError* error)
{
    if (!m_splitter && m_dbc) {
        m_splitter = m_dbc->createQuerySplitter(true);
        if (m_splitter)
            m_splitter->setProcessingForQueryExecution(m_splitForExecution);
    }
    if (m_splitter)
        return true;
    QBSetError(error, QBError::withDescription(kScriptFileReaderErrorDomain, -1,
                                               QStringLiteral("This connection cannot split a script into statements.")));
    return false;
}

bool QBScriptFileReader::backslashEscapes()
{
    return makeSplitter(nullptr) && m_splitter->sqlPreParseOptions() && m_splitter->sqlPreParseOptions()->backslashEscapesInStrings();
}

void QBScriptFileReader::readOnAfter(qsizetype index, bool backslashEscapes)
{
    if (!makeSplitter(nullptr) || !m_splitter->sqlPreParseOptions() || index < 0 || index >= m_handed.size())
        return;
    m_splitter->sqlPreParseOptions()->setBackslashEscapesInStrings(backslashEscapes);
    const Handed handed = m_handed.at(index);
    m_handed.clear();
    // After the last statement of a piece the rest is still unsplit.
    if (handed.restart < 0)
        return;
    m_linesBefore = m_lastTextLine + QBString::lineEnds(m_lastText, QBMakeRange(0, handed.restart));
    m_pending = m_lastText.mid(handed.restart) + m_pending;
    m_runDelimiter = handed.delimiter;
    m_delimiterLine = handed.delimiter == QLatin1String(";") ? QString() : QStringLiteral("DELIMITER %1\n").arg(handed.delimiter);
}

bool QBScriptFileReader::next(QList<QBQueryDetailsPointer>* statements, QBError* error)
{
    statements->clear();
    if (!makeSplitter(error))
        return false;
    const std::shared_ptr<QBQuerySplitter>& splitter = m_splitter;
    // A statement (or a comment) longer than a piece is split again with
    // each piece added: the pieces grow with what is pending, so a long one
    // is split a few times, not once per piece.
    while (true) {
        if (!m_atEnd && !readPiece(std::max<qint64>(m_pieceBytes, qint64(m_pending.size())), error))
            return false;
        if (m_atEnd && QStringView(m_pending).trimmed().isEmpty()) {
            m_pending.clear();
            return true;
        }
        // Shared with what is pending, not copied, where no delimiter line
        // goes in front.
        const QString text = m_delimiterLine.isEmpty() ? m_pending : m_delimiterLine + m_pending;
        splitter->setQueryToSplit(text);
        splitter->setTextMayGoOn(!m_atEnd);
        QList<QBQueryDetailsPointer> split = splitter->splitQueries();
        if (!m_atEnd && split.size() < 2) {
            // Nobody else holds what is pending: the next piece is added to
            // it in place, not to a copy of a statement that may run long.
            splitter->setQueryToSplit(QString());
            continue;
        }
        m_lastText = text;
        // The delimiter line put in front is no line of the file.
        m_lastTextLine = m_linesBefore - (m_delimiterLine.isEmpty() ? 0 : 1);
        for (const QBQueryDetailsPointer& statement : std::as_const(split)) {
            if (statement)
                statement->setLineNumberOffset(quint64(std::max<qint64>(
                    qint64(statement->lineNumberOffset()) + m_lastTextLine, 0)));
        }
        if (m_atEnd) {
            m_pending.clear();
            m_atEndSplit = true;
            *statements = split;
            return true;
        }
        // The last statement may go on in the next piece.
        const qint64 lastStart = split.last()->queryRange().location;
        split.removeLast();
        if (QStringView(text).left(lastStart).contains(QLatin1String("DELIMITER"), Qt::CaseInsensitive)) {
            const QString delimiter = SQLHighlighter::delimiterAfter(text.left(lastStart), splitter->sqlPreParseOptions());
            m_delimiterLine = delimiter == QLatin1String(";") ? QString() : QStringLiteral("DELIMITER %1\n").arg(delimiter);
        }
        m_pending = text.mid(lastStart);
        m_linesBefore = m_lastTextLine + QBString::lineEnds(text, QBMakeRange(0, lastStart));
        m_atEndSplit = false;
        *statements = split;
        return true;
    }
}

bool QBScriptFileReader::nextToRun(QStringList* texts, QBError* error)
{
    texts->clear();
    // The client command's form: the word at the start of a line, the new
    // delimiter up to the line's end (a CR is no part of it).
    static const QRegularExpression line(QStringLiteral("^\\s*DELIMITER[ \\t]+([^\\r\\n]*[^\\s])[ \\t]*(\\r\\n|\\r|\\n|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<QBQueryDetailsPointer> statements;
    // Statements of DELIMITER lines alone hand out nothing: read on to the next, or the end.
    while (texts->isEmpty()) {
        if (!next(&statements, error))
            return false;
        if (statements.isEmpty())
            return true;
        const bool postgres = m_splitter->sqlPreParseOptions() && m_splitter->sqlPreParseOptions()->isPostgres();
        m_handed.clear();
        for (qsizetype index = 0; index < statements.size(); ++index) {
            const QBQueryDetailsPointer& statement = statements.at(index);
            // Taken from the statement, which is not read again: a long one
            // is trimmed in place, not copied.
            QString text = statement->targetQuery();
            statement->setTargetQuery(QString());
            // The splitter cuts after a delimiter: a DELIMITER line starts the piece after it.
            for (QRegularExpressionMatch match = line.match(text); !postgres && match.hasMatch(); match = line.match(text)) {
                m_runDelimiter = match.captured(1);
                text.remove(0, match.capturedEnd(0));
            }
            text = std::move(text).trimmed();
            if (m_runDelimiter != QLatin1String(";") && text.endsWith(m_runDelimiter))
                text = text.chopped(m_runDelimiter.size()).trimmed();
            if (text.isEmpty())
                continue;
            texts->append(text);
            // Past the last statement of a piece that goes on, the rest is m_pending.
            const bool last = index + 1 == statements.size();
            qsizetype restart = -1;
            if (!last)
                restart = qsizetype(statements.at(index + 1)->queryRange().location);
            else if (m_atEndSplit)
                restart = m_lastText.size();
            m_handed.append({restart, m_runDelimiter, statement->lineNumberOffset()});
        }
    }
    return true;
}
