/*
 * Builds fields in a caller's buffer; separators and row ends are left to the caller.
 */
#include "Import/MorrowBulkLoadText.h"

void MorrowBulkLoadText::appendField(QByteArray& rows, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    // Start of the bytes not yet copied. Unescaped runs are appended whole: for "ab", tab, "c"
    // that is "ab", the escape, then "c".
    qsizetype plain = 0;
    for (qsizetype index = 0; index < size; ++index) {
        char escaped = 0;
        switch (data[index]) {
        case '\\': escaped = '\\'; break;
        case '\t': escaped = 't'; break;
        case '\n': escaped = 'n'; break;
        case '\r': escaped = 'r'; break;
        case '\0': escaped = '0'; break;
        default: continue;
        }
        rows.append(data + plain, index - plain);
        rows.append('\\');
        rows.append(escaped);
        plain = index + 1;
    }
    rows.append(data + plain, size - plain);
}

void MorrowBulkLoadText::appendNull(QByteArray& rows)
{
    rows.append("\\N", 2);
}
