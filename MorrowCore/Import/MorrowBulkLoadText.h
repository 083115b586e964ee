#pragma once

#include "MorrowCoreExport.h"

#include <QByteArray>
#include <QString>

// The rows a server's own bulk loader reads as text, fields between tabs and
// rows ended by a line feed: PostgreSQL's COPY … FROM STDIN in its text
// format and MariaDB's LOAD DATA in its default one both take a backslash,
// a tab, a line feed, a carriage return and a NUL escaped with a backslash,
// and \N for NULL.
namespace MorrowBulkLoadText {

inline constexpr char fieldSeparator = '\t';
inline constexpr char rowEnd = '\n';

// The text as one field (UTF-8, escaped), appended.
MORROWCORE_EXPORT void appendField(QByteArray& rows, const QString& text);
// NULL as one field, appended.
MORROWCORE_EXPORT void appendNull(QByteArray& rows);

} // namespace MorrowBulkLoadText
