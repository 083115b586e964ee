#pragma once

#include "MorrowCoreExport.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

// Stands for NULL in data read from text (a CSV field reading NULL) while
// keeping the text it came from, so the writer can still choose between SQL
// NULL and the literal text. Immutable; held in QVariant cells.
class MORROWCORE_EXPORT QBNullPlaceholder {
public:
    QBNullPlaceholder() = default;
    // A null text stands for "made from nothing".
    static QBNullPlaceholder placeholderWithString(const QString& text);

    const QString& originalString() const { return m_originalString; }
    // The text, or the empty text when there is none.
    QString description() const;

    bool operator==(const QBNullPlaceholder& other) const { return m_originalString == other.m_originalString; }

private:
    explicit QBNullPlaceholder(QString text) : m_originalString(std::move(text)) {}

    QString m_originalString;
};

// Whether a cell holds a placeholder.
MORROWCORE_EXPORT bool isQBNullPlaceholder(const QVariant& value);

Q_DECLARE_METATYPE(QBNullPlaceholder)
