/*
 * Builds INSERT text row by row in one growing string. The constructor makes the statement head
 * once, beginRow writes whatever belongs between the previous row and this one, and endRow closes
 * the row and adds its size to the batch's total. The next beginRow asks batchFull whether to open
 * a new statement. Callers run beginRow, the values and endRow for each row, then finish once.
 */
#include "Grid/SQLInsertTextStream.h"

#include "Grid/SQLCopyAsInsertHelper.h"

namespace {

void setInsertStreamText(QString& target, const QString& text)
{
    target = text;
}

void setInsertStreamText(std::string& target, const QString& text)
{
    target = text.toStdString();
}

} // namespace

template <typename Text>
SQLInsertStream<Text>::SQLInsertStream(const QString& tableName, const QStringList& escapedNames, bool batched,
                                       const QString& overriding)
    : m_batched(batched)
{
    const QString table = tableName.isEmpty() ? QStringLiteral("<TABLE>") : tableName;
    setInsertStreamText(m_statementHead, QStringLiteral("INSERT INTO %1 (%2) %3VALUES%4")
                                       .arg(table, escapedNames.join(QStringLiteral(", ")),
                                            overriding.isEmpty() ? QString() : overriding + u' ',
                                            batched ? QStringLiteral("\r\n") : QStringLiteral(" ")));
}

template <typename Text>
void SQLInsertStream<Text>::beginRow()
{
    if (!m_batched) {
        if (m_rows > 0)
            appendAscii(m_text, "\r\n", 2);
        m_text += m_statementHead;
    } else if (m_batchRows == 0 || batchFull()) {
        // The previous batch is closed only now, because endRow cannot know whether a comma or a
        // semicolon follows. With 2500 small rows, rows 1001 and 2001 open batches 2 and 3.
        if (m_rows > 0)
            appendAscii(m_text, ";\r\n\r\n", 5);
        const QByteArray number = QByteArray::number(++m_batches);
        appendAscii(m_text, "-- Insert batch #", 17);
        appendAscii(m_text, number.constData(), number.size());
        appendAscii(m_text, "\r\n", 2);
        m_text += m_statementHead;
        m_batchRows = 0;
        m_batchTextSize = 0;
    } else {
        appendAscii(m_text, ",\r\n", 3);
    }
    // Taken after the separator and the head, so the measured size covers just the brackets and
    // values.
    m_rowStart = qsizetype(m_text.size());
    appendAscii(m_text, "(", 1);
    m_valueInRow = false;
    ++m_batchRows;
    ++m_rows;
}

template <typename Text>
void SQLInsertStream<Text>::endRow()
{
    appendAscii(m_text, m_batched ? ")" : ");", m_batched ? 1 : 2);
    // The caller takes the text away between rows, never inside one.
    if (qsizetype(m_text.size()) > m_rowStart)
        m_batchTextSize += rowSize(m_text, m_rowStart);
}

template <typename Text>
qsizetype SQLInsertStream<Text>::rowSize(const QString& text, qsizetype from)
{
    return utf8Size(QStringView(text).sliced(from));
}

template <typename Text>
qsizetype SQLInsertStream<Text>::rowSize(const std::string& text, qsizetype from)
{
    return qsizetype(text.size()) - from;
}

qsizetype utf8Size(QStringView text)
{
    qsizetype size = 0;
    for (const QChar c : text) {
        // For example "a" counts 1, U+00E9 counts 2 and U+20AC counts 3.
        const char16_t unit = c.unicode();
        // A surrogate pair is four bytes: two for each half.
        size += unit < 0x80 ? 1 : unit < 0x800 || QChar::isSurrogate(unit) ? 2 : 3;
    }
    return size;
}

template <typename Text>
bool SQLInsertStream<Text>::batchFull() const
{
    // Tested before a row is added, so a batch can pass batchTextSize by its last row, and a
    // single larger row is still written.
    return m_batchRows >= SQLCopyAsInsertHelper::batchSize || m_batchTextSize >= SQLCopyAsInsertHelper::batchTextSize;
}

template <typename Text>
void SQLInsertStream<Text>::finish()
{
    // Unbatched rows already end in ");", and without rows there is no statement to close.
    if (m_batched && m_rows > 0)
        appendAscii(m_text, ";", 1);
}

// The member bodies stand in this source file, so other code can link to these two forms only.
template class SQLInsertStream<QString>;
template class SQLInsertStream<std::string>;
