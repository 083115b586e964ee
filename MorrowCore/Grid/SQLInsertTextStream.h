#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <string>

// The text SQLCopyAsInsertHelper's data forms give for a table's rows, made
// one row at a time into a text the caller takes away as it grows, so a
// table of any size is written without holding its rows: one INSERT a row,
// each ending without a line break and the next on a line of its own, or
// batches of batchSize rows (fewer where their text reaches batchTextSize),
// each opened by "-- Insert batch #n". Made as
// UTF-16 (QString) or, for writers that copy the driver's bytes, as UTF-8
// (std::string, whose appends stay inline): the same text either way, its
// batches ended by the size of their UTF-8.
template <typename Text>
class MORROWCORE_EXPORT SQLInsertStream {
public:
    // overriding, when not empty, goes between the column list and VALUES
    // (PostgreSQL's OVERRIDING SYSTEM VALUE for identity columns that take
    // no value of their own otherwise).
    SQLInsertStream(const QString& tableName, const QStringList& escapedNames, bool batched,
                    const QString& overriding = QString());

    // One row: its values' literals in column order (nothing for NULL),
    // each added by addValue, or written after valueText, between beginRow
    // and endRow.
    void beginRow();
    void addValue(const std::optional<Text>& literal)
    {
        Text& text = valueText();
        if (literal)
            text += *literal;
        else
            appendAscii(text, "NULL", 4);
    }
    // The text to append the next value's literal to.
    Text& valueText()
    {
        if (m_valueInRow)
            appendAscii(m_text, ", ", 2);
        m_valueInRow = true;
        return m_text;
    }
    void endRow();
    // Whether the batch the last row went into is done: batchSize rows, or
    // batchTextSize of their text; the next row opens the next batch.
    bool batchFull() const;
    // After the last row: the batched form's closing semicolon.
    void finish();

    qint64 rows() const { return m_rows; }
    // What opens each statement: "INSERT INTO <table> (<columns>) VALUES"
    // and a space, or a line break when batched.
    const Text& statementHead() const { return m_statementHead; }
    // The text made since the last take.
    Text& text() { return m_text; }

private:
    // A row's size as the script's UTF-8 holds it, whichever form is made.
    static qsizetype rowSize(const QString& text, qsizetype from);
    static qsizetype rowSize(const std::string& text, qsizetype from);
    static void appendAscii(QString& text, const char* ascii, qsizetype length)
    {
        text.append(QLatin1String(ascii, length));
    }
    static void appendAscii(std::string& text, const char* ascii, qsizetype length) { text.append(ascii, size_t(length)); }

    Text m_statementHead;
    Text m_text;
    qint64 m_rows = 0;
    qint64 m_batches = 0;
    qsizetype m_batchRows = 0;
    qsizetype m_batchTextSize = 0;
    qsizetype m_rowStart = 0;
    bool m_batched;
    bool m_valueInRow = false;
};

// The size of text in UTF-8, without making it.
MORROWCORE_EXPORT qsizetype utf8Size(QStringView text);

extern template class SQLInsertStream<QString>;
extern template class SQLInsertStream<std::string>;

using SQLInsertTextStream = SQLInsertStream<QString>;
using SQLInsertByteStream = SQLInsertStream<std::string>;
