#pragma once

#include "QBNXMultiCursorTextViewExport.h"

#include <QString>

// Read access to the text the carets live in, so the caret model works the
// same over a plain string (tests) and over the view's document, which it
// never copies whole.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXTextSource {
public:
    virtual ~QBNXTextSource() = default;

    virtual qint64 length() const = 0;
    // The code unit at an index in [0, length()); line breaks read as '\n'.
    virtual char16_t at(qint64 index) const = 0;
    // The text of a range already inside [0, length()].
    virtual QString mid(qint64 position, qint64 count) const;
    // The number of line feeds in [0, position).
    virtual qint64 lineFeedsBefore(qint64 position) const;

    // The number of line feeds in [from, to); 0 when to <= from.
    qint64 lineFeedsIn(qint64 from, qint64 to) const;
    // The first index at or after from holding the code unit, or -1.
    qint64 indexOf(char16_t character, qint64 from) const;
};

// A source over a string the caller keeps alive.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXStringTextSource final : public QBNXTextSource {
public:
    explicit QBNXStringTextSource(const QString& text) : m_text(text) {}

    qint64 length() const override { return m_text.size(); }
    char16_t at(qint64 index) const override { return m_text.at(index).unicode(); }
    QString mid(qint64 position, qint64 count) const override { return m_text.mid(position, count); }
    qint64 lineFeedsBefore(qint64 position) const override;

private:
    const QString& m_text;
};
