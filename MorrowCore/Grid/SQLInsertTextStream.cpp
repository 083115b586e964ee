#include "Grid/SQLInsertTextStream.h"

#include "Grid/SQLCopyAsInsertHelper.h"

SQLInsertTextStream::SQLInsertTextStream(const QString& tableName, const QStringList& escapedNames, bool batched)
    : m_batched(batched)
{
    const QString table = tableName.isEmpty() ? QStringLiteral("<TABLE>") : tableName;
    m_statementHead = QStringLiteral("INSERT INTO %1 (%2) VALUES").arg(table, escapedNames.join(QStringLiteral(", ")));
    m_statementHead += batched ? QStringLiteral("\r\n") : QStringLiteral(" ");
}

void SQLInsertTextStream::beginRow()
{
    if (!m_batched) {
        if (m_rows > 0)
            m_text += QLatin1String("\r\n");
        m_text += m_statementHead;
    } else if (m_rows % SQLCopyAsInsertHelper::batchSize == 0) {
        if (m_rows > 0)
            m_text += QLatin1String(";\r\n\r\n");
        m_text += QLatin1String("-- Insert batch #");
        m_text += QString::number(m_rows / SQLCopyAsInsertHelper::batchSize + 1);
        m_text += QLatin1String("\r\n");
        m_text += m_statementHead;
    } else {
        m_text += QLatin1String(",\r\n");
    }
    m_text += u'(';
    m_valueInRow = false;
    ++m_rows;
}

void SQLInsertTextStream::finish()
{
    if (m_batched && m_rows > 0)
        m_text += u';';
}
