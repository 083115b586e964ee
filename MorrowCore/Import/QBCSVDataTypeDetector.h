#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>

#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QVariantList>

#include <memory>
#include <optional>

// Finds, per column of imported rows, whether the values are numeric or text,
// whether numbers have fractions, the longest text, the largest number and
// whether nulls occur. Values are texts or numbers; NULL, a missing value and
// any other kind count as null, as do the texts NULL and <NULL> in any case
// (and the empty text when blank strings count as null). Rows shorter than
// the first row have their missing values counted as null. A column is
// numeric only when a numeric column keeps every value as written: integers
// that fit 64 bits, reals a double holds exactly, no leading zeros.
class MORROWCORE_EXPORT QBCSVDataTypeDetector {
public:
    // Numbers are read in the locale's decimal style, grouping separators accepted.
    explicit QBCSVDataTypeDetector(bool treatBlankStringAsNull, const QLocale& locale = QLocale::system());

    static constexpr qsizetype maximumExaminedRows = 5000;
    static constexpr qsizetype maximumConcurrentColumns = 5;

    bool treatBlankStringAsNull() const { return m_treatBlankStringAsNull; }
    // Whether the texts NULL and <NULL> count as null (on unless turned off).
    bool treatNullTextAsNull() const { return m_treatNullTextAsNull; }
    void setTreatNullTextAsNull(bool value) { m_treatNullTextAsNull = value; }

    // One result per value of the first row, from at most the first 5000 rows,
    // up to five columns at once; blocks until done. Nothing when there are no rows.
    std::optional<QList<QBCSVDataTypeDetectorResult>> typesForDataRows(const QList<QVariantList>& rows) const;
    QBCSVDataTypeDetectorResult typeForColumnData(const QVariantList& values) const;
    // Narrows results of typesForDataRows() with the rows past the examined
    // ones, so that a proposed table holds every row as it is: a null there
    // makes its column nullable, and a value a numeric column would not keep
    // as written makes the column text. Blocks until done.
    void confirmWithAllRows(const QList<QVariantList>& rows, QList<QBCSVDataTypeDetectorResult>& results) const;
    // The same narrowing with the rows from position first on.
    void narrowWithRows(const QList<QVariantList>& rows, qsizetype first,
                        QList<QBCSVDataTypeDetectorResult>& results) const;

    // What rows read in pieces hold, per column, for narrow(): whether a
    // NULL occurs, the longest text, and whether every value is a number a
    // numeric column keeps as written (numeric when there is no value at
    // all). Runs on the calling thread; summaries of pieces narrow each
    // other in any order.
    QList<QBCSVDataTypeDetectorResult> summaryOfRows(const QList<QVariantList>& rows, qsizetype columns) const;
    // The same summing up a value at a time, from the value's UTF-8 text as
    // a file holds it (an empty text for a missing value): the summary
    // starts as emptySummary().
    static QBCSVDataTypeDetectorResult emptySummary();
    void addToSummary(QBCSVDataTypeDetectorResult& summary, QByteArrayView utf8) const;
    static void narrow(QBCSVDataTypeDetectorResult& result, const QBCSVDataTypeDetectorResult& summary);
    static void narrow(QList<QBCSVDataTypeDetectorResult>& results, const QList<QBCSVDataTypeDetectorResult>& summary);

    // The plain SQL number a text spells with the locale's grouping or a
    // leading dollar sign ("1,234.50", "$5"), as the detection reads numbers, for
    // an insert into the numeric column it proposed; nothing for a text
    // that is plain already or spells no number.
    static std::optional<QString> plainNumberOfGroupedText(const QString& text, const QLocale& locale = QLocale());

private:
    bool countsAsNull(const QString& text) const;
    QBCSVDataTypeDetectorResult columnSummary(const QList<QVariantList>& rows, qsizetype first, qsizetype column) const;
    void addNumber(QBCSVDataTypeDetectorResult& summary, QStringView text, bool pointIsDecimal) const;

    bool m_treatBlankStringAsNull;
    bool m_treatNullTextAsNull = true;
    QLocale m_locale;
    bool m_pointIsDecimal;
};
