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
    } else if (m_rows % SQLCopyAsInsertHelper::batchSize == 0) {
        if (m_rows > 0)
            appendAscii(m_text, ";\r\n\r\n", 5);
        const QByteArray number = QByteArray::number(m_rows / SQLCopyAsInsertHelper::batchSize + 1);
        appendAscii(m_text, "-- Insert batch #", 17);
        appendAscii(m_text, number.constData(), number.size());
        appendAscii(m_text, "\r\n", 2);
        m_text += m_statementHead;
    } else {
        appendAscii(m_text, ",\r\n", 3);
    }
    appendAscii(m_text, "(", 1);
    m_valueInRow = false;
    ++m_rows;
}

template <typename Text>
void SQLInsertStream<Text>::finish()
{
    if (m_batched && m_rows > 0)
        appendAscii(m_text, ";", 1);
}

template class SQLInsertStream<QString>;
template class SQLInsertStream<std::string>;
