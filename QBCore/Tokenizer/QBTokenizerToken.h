#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>

#include <memory>

// The base of every token the tokenizers produce; the type's values belong
// to the tokenizer that made it.
class QBCORE_EXPORT QBTokenizerToken {
public:
    QBTokenizerToken() = default;
    QBTokenizerToken(quint64 type, QBRange range);
    virtual ~QBTokenizerToken();

    // The name of the token's type; empty in the base.
    virtual QString typeString() const;
    // "Unknown {location, length}" in the base.
    virtual QString description() const;
    virtual bool isComment() const;

    quint64 type() const { return m_type; }
    void setType(quint64 type) { m_type = type; }
    QBRange range() const { return m_range; }
    void setRange(QBRange range) { m_range = range; }

private:
    quint64 m_type = 0;
    QBRange m_range{0, 0};
};

using QBTokenizerTokenPointer = std::shared_ptr<QBTokenizerToken>;
