#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The text SQLCopyAsInsertHelper's data forms give for a table's rows, made
// one row at a time into a text the caller takes away as it grows, so a
// table of any size is written without holding its rows: one INSERT a row,
// each ending without a line break and the next on a line of its own, or
// batches of batchSize rows, each opened by "-- Insert batch #n".
class MORROWCORE_EXPORT SQLInsertTextStream {
public:
    SQLInsertTextStream(const QString& tableName, const QStringList& escapedNames, bool batched);

    // One row: its values' literals in column order (nothing for NULL),
    // each added by addValue between beginRow and endRow.
    void beginRow();
    void addValue(const std::optional<QString>& literal)
    {
        if (m_valueInRow)
            m_text += QLatin1String(", ");
        m_valueInRow = true;
        if (literal)
            m_text += *literal;
        else
            m_text += QLatin1String("NULL");
    }
    void endRow()
    {
        m_text += u')';
        if (!m_batched)
            m_text += u';';
    }
    // After the last row: the batched form's closing semicolon.
    void finish();

    qint64 rows() const { return m_rows; }
    // The text made since the last take.
    QString& text() { return m_text; }

private:
    QString m_statementHead;
    QString m_text;
    qint64 m_rows = 0;
    bool m_batched;
    bool m_valueInRow = false;
};
