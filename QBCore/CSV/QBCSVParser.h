#pragma once

#include "QBCoreExport.h"

#include <QChar>
#include <QString>

class QIODevice;
class QBCSVParserDelegate;

inline const QString QBCSVParserErrorDomain = QStringLiteral("QBCSVParserErrorDomain");
// Information key of a malformed-text error: the line (from 1) it is on.
inline const QString QBCSVParserErrorLineKey = QStringLiteral("QBCSVParserErrorLine");

// The streaming CSV reader: walks UTF-8 CSV text from a device and tells its
// delegate about every line and field. Fields arrive sanitised, without
// their enclosing double quotes and with doubled quotes made single; a
// quoted field may hold delimiters and line breaks. Blank lines are skipped
// and a leading byte-order mark is dropped. Malformed quoting (a quote inside
// an unquoted field, text after a closing quote, a quoted field never
// closed) fails the parse with the line it is on.
class QBCORE_EXPORT QBCSVParser {
public:
    // The device is not owned and is read from its current position.
    QBCSVParser(QIODevice* input, QChar delimiter = QLatin1Char(','));

    QBCSVParserDelegate* delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(QBCSVParserDelegate* delegate) { m_delegate = delegate; }
    QChar delimiter() const { return m_delimiter; }
    // Off by default: spaces and tabs around unquoted fields are kept.
    bool trimsWhitespace() const { return m_trimsWhitespace; }
    void setTrimsWhitespace(bool trims) { m_trimsWhitespace = trims; }
    // Bytes taken from the device so far.
    quint64 totalBytesRead() const { return m_totalBytesRead; }

    // Parses synchronously on the calling thread. The delimiter must be one
    // ASCII character other than a double quote, a line break or NUL.
    void parse();

private:
    struct State;

    QIODevice* m_input;
    QChar m_delimiter;
    bool m_trimsWhitespace = false;
    quint64 m_totalBytesRead = 0;
    QBCSVParserDelegate* m_delegate = nullptr;
};
