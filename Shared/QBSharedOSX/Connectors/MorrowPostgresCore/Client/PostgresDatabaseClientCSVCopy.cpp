#include "Client/PostgresDatabaseClient.h"

#include "Client/PostgresConnection.h"
#include "Client/PostgresCopyStream.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"

#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QBCore/Platform/QBError.h>

#include <QSet>

#include <libpq-fe.h>

#include <cstring>

namespace {

// The type of boolean columns (pg_type's bool).
constexpr Oid csvCopyBooleanType = 16;

// Copied lines are handed on in pieces of about this size.
constexpr qsizetype csvCopyPieceBytes = 1 << 20;

// A character COPY's CSV takes as separator or qualifier and CSVExporter
// writes as the same byte.
bool isCSVCopyCharacter(QChar character)
{
    const char16_t c = character.unicode();
    return c != 0 && c != u'\r' && c != u'\n' && c < 0x80;
}

// One row of COPY's CSV as CSVExporter writes it: a field COPY quoted only
// because it equals the NULL text (or, alone on its line, is "\."), which
// CSVExporter writes bare, loses its quotes; the line ends in CR LF. Every
// other field is written by the same rule on both sides.
void appendCopiedCSVLine(QByteArray& out, const char* row, qsizetype length, char separator, char qualifier,
                         const QByteArray& nullText, bool singleColumn)
{
    const char* at = row;
    const char* end = row + length;
    if (end > at && end[-1] == '\n')
        --end;
    for (;;) {
        if (at < end && *at == qualifier) {
            const char* close = at + 1;
            bool doubled = false;
            while (close < end) {
                if (*close == qualifier) {
                    if (close + 1 < end && close[1] == qualifier) {
                        close += 2;
                        doubled = true;
                        continue;
                    }
                    break;
                }
                ++close;
            }
            const char* content = at + 1;
            const qsizetype size = close - content;
            const bool bare = !doubled
                              && ((size == nullText.size() && std::memcmp(content, nullText.constData(), size_t(size)) == 0)
                                  || (singleColumn && size == 2 && content[0] == '\\' && content[1] == '.'));
            if (bare)
                out.append(content, size);
            else
                out.append(at, std::min(close + 1, end) - at);
            at = close + 1;
        } else {
            const void* found = std::memchr(at, separator, size_t(end - at));
            const char* stop = found ? static_cast<const char*>(found) : end;
            out.append(at, stop - at);
            at = stop;
        }
        if (at >= end)
            break;
        out.append(separator);
        ++at;
    }
    out.append("\r\n", 2);
}

} // namespace

std::optional<bool> PostgresDatabaseClient::copyQueryAsCSV(const QString& query, const CSVCopyFormat& format,
                                                           const CSVColumnsBlock& columns, const CSVLinesBlock& lines,
                                                           QBError* error)
{
    if (!isCSVCopyCharacter(format.separator) || !isCSVCopyCharacter(format.qualifier)
        || format.separator == format.qualifier)
        return std::nullopt;
    // COPY refuses a NULL text holding these; CSVExporter writes it bare.
    for (const QChar c : format.nullText) {
        if (c == format.separator || c == format.qualifier || c == u'\r' || c == u'\n' || c == QChar(0))
            return std::nullopt;
    }
    const std::shared_ptr<PostgresConnection> opened = connection();
    if (!opened || opened->isClosed())
        return std::nullopt;
    pg_conn* const handle = opened->handle();
    // The cursor reads a SQL_ASCII database's bytes as UTF-8 it mends; COPY
    // would hand them on unmended.
    const char* serverEncoding = PQparameterStatus(handle, "server_encoding");
    if (!serverEncoding || qstrcmp(serverEncoding, "SQL_ASCII") == 0)
        return std::nullopt;
    if (!ensureUTF8Session(handle, QByteArray("\x80"), nullptr))
        return std::nullopt;

    QString inner = query.trimmed();
    while (inner.endsWith(u';'))
        inner = inner.chopped(1).trimmed();
    // The names and types, without a row: the cursor writes a boolean as
    // True or False where COPY writes t or f.
    const QString probe = QStringLiteral("SELECT * FROM (%1) AS copied LIMIT 0").arg(inner);
    PGresult* described = PQexec(handle, probe.toUtf8().constData());
    noteStatementStarted();
    if (PQresultStatus(described) != PGRES_TUPLES_OK) {
        PQclear(described);
        return std::nullopt;
    }
    const std::shared_ptr<MorrowEscapingProtocol> escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    QStringList names;
    QStringList selected;
    QSet<QString> seen;
    bool booleans = false;
    bool repeated = false;
    for (int field = 0; field < PQnfields(described); ++field) {
        const QString name = QString::fromUtf8(PQfname(described, field));
        names.append(name);
        repeated = repeated || seen.contains(name);
        seen.insert(name);
        // Always quoted: a name that looks quoted already is still the column's own text.
        const QString column = QStringLiteral("copied.\"%1\"").arg(QString(name).replace(u'"', QStringLiteral("\"\"")));
        if (PQftype(described, field) == csvCopyBooleanType) {
            booleans = true;
            selected.append(QStringLiteral("CASE WHEN %1 THEN 'True' WHEN NOT %1 THEN 'False' END").arg(column));
        } else {
            selected.append(column);
        }
    }
    PQclear(described);
    if (names.isEmpty() || (booleans && repeated))
        return std::nullopt;
    const QString rows = booleans ? QStringLiteral("SELECT %1 FROM (%2) AS copied").arg(selected.join(u','), inner) : inner;
    const QString statement = QStringLiteral("COPY (%1) TO STDOUT WITH (FORMAT csv, DELIMITER %2, QUOTE %3, NULL %4)")
                                  .arg(rows, escaper->escapeStringLiteral(format.separator),
                                       escaper->escapeStringLiteral(format.qualifier),
                                       escaper->escapeStringLiteral(format.nullText));
    noteStatementStarted();
    const QString failure = PostgresCopyStream::startOn(handle, statement, false);
    if (!failure.isEmpty()) {
        QBSetError(error, PostgresConnection::error(failure));
        return false;
    }
    columns(names);
    const QByteArray nullText = format.nullText.toUtf8();
    const char separator = char(format.separator.unicode());
    const char qualifier = char(format.qualifier.unicode());
    const bool singleColumn = names.size() == 1;
    QByteArray out;
    out.reserve(csvCopyPieceBytes + csvCopyPieceBytes / 4);
    qint64 copied = 0;
    bool stopped = false;
    for (;;) {
        char* row = nullptr;
        const int length = PQgetCopyData(handle, &row, 0);
        if (length < 0)
            break;
        if (!stopped) {
            appendCopiedCSVLine(out, row, length, separator, qualifier, nullText, singleColumn);
            ++copied;
        }
        PQfreemem(row);
        if (!stopped && out.size() >= csvCopyPieceBytes) {
            if (!lines(out.constData(), out.size(), copied)) {
                // The rest is read and dropped once the server stops.
                stopped = true;
                opened->requestCancel();
            }
            out.resize(0);
        }
    }
    const QString refused = PostgresCopyStream::finishOn(handle);
    if (stopped)
        return false;
    if (!refused.isEmpty()) {
        QBSetError(error, PostgresConnection::error(refused));
        return false;
    }
    return out.isEmpty() || lines(out.constData(), out.size(), copied);
}
