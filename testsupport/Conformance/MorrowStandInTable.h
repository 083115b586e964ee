#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <mutex>
#include <optional>

// One small table a server stand-in keeps for a test, changed by the
// statements a connector sends: SELECT [TOP n] columns|* FROM t [WHERE …]
// [ORDER BY …], UPDATE [TOP n] t SET … [WHERE …], INSERT INTO t (…) VALUES
// (…)[, (…)] | DEFAULT VALUES, INSERT ALL INTO t (…) VALUES (…) … SELECT …,
// DELETE [TOP n] [FROM] t [WHERE …]; a WHERE of "column = literal",
// "column IS NULL" and "column IN (literal)" terms joined by AND; TOP n,
// ROWNUM <= n, LIMIT n and FETCH FIRST n keep the first n rows (an OFFSET
// is not read). Names quoted
// with [], "" or `` or bare, the table's by its last part; literals quoted
// ('', N''), numbers, NULL, DEFAULT, CAST(x AS t), TO_DATE('x', …), and
// @@IDENTITY, SCOPE_IDENTITY() or (SELECT MAX(key) …) for the last key given. The first
// column is the key, given by the table where an INSERT names none.
// Safe to call from the stand-in's thread.
class MorrowStandInTable {
public:
    enum class Kind { Integer, Text, Decimal, Date, DateTime };
    struct Column {
        QString name;
        Kind kind = Kind::Text;
        // A column's value where an INSERT names none; scale of a Decimal.
        QVariant defaultValue;
        int scale = 2;
    };
    // What one statement did.
    struct Result {
        // Rows selected: the selected columns' indexes and the rows.
        bool selects = false;
        QList<int> columns;
        QList<QVariantList> rows;
        qint64 affected = 0;
        QString error;
    };

    // countsRevisions: the named column is 1 on an insert and grows by one
    // on each UPDATE of the row, as a trigger would set it.
    MorrowStandInTable(const QString& name, const QList<Column>& columns, const QString& countsRevisions = QString());

    // Strings read with backslash escapes, as Snowflake reads them ('a\nb' holds a line break).
    void setReadsBackslashEscapes(bool reads) { m_backslashEscapes = reads; }
    const QString& name() const { return m_name; }
    const QList<Column>& columns() const { return m_columns; }
    // The rows anew (without the key, which counts from 1).
    void reset(const QList<QVariantList>& rows);
    bool isEmpty() const;
    qint64 lastKey() const;
    // The batch's statements on the table, each one's result; nullopt when a
    // statement is not about the table or not one of the forms above.
    std::optional<QList<Result>> run(const QString& batch);

private:
    struct Reader;
    std::optional<Result> runOne(Reader& reader);
    int columnNamed(const QString& name) const;
    bool conditions(Reader& reader, QList<std::pair<int, std::optional<QString>>>* terms) const;
    bool matches(const QVariantList& row, const QList<std::pair<int, std::optional<QString>>>& terms) const;
    // The value stored from a literal's text (nullopt: NULL); false when it is not one.
    bool convert(int column, const std::optional<QString>& text, QVariant* value) const;

    mutable std::mutex m_mutex;
    QString m_name;
    QList<Column> m_columns;
    int m_revision = -1;
    QList<QVariantList> m_rows;
    qint64 m_nextKey = 1;
    qint64 m_lastKey = 0;
    bool m_backslashEscapes = false;
};
