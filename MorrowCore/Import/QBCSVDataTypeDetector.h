#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>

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
// the first row have their missing values counted as null.
class MORROWCORE_EXPORT QBCSVDataTypeDetector {
public:
    // Numbers are read in the locale's decimal style, grouping separators accepted.
    explicit QBCSVDataTypeDetector(bool treatBlankStringAsNull, const QLocale& locale = QLocale::system());

    static constexpr qsizetype maximumExaminedRows = 5000;
    static constexpr qsizetype maximumConcurrentColumns = 5;

    bool treatBlankStringAsNull() const { return m_treatBlankStringAsNull; }

    // One result per value of the first row, from at most the first 5000 rows,
    // up to five columns at once; blocks until done. Nothing when there are no rows.
    std::optional<QList<QBCSVDataTypeDetectorResult>> typesForDataRows(const QList<QVariantList>& rows) const;
    QBCSVDataTypeDetectorResult typeForColumnData(const QVariantList& values) const;

private:
    bool m_treatBlankStringAsNull;
    QLocale m_locale;
};
