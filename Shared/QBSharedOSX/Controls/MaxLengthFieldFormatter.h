#pragma once

#include "QBSharedExport.h"

#include <QValidator>

// Limits the length of a text field's string; typed or pasted text that
// would make it longer is refused.
class QBSHARED_EXPORT MaxLengthFieldFormatter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    uint maximumLength() const { return m_maxLength; }
    void setMaximumLength(uint length) { m_maxLength = length; }

    // True exactly when the proposed string is at most the maximum length.
    bool isPartialStringValid(const QString& proposed) const { return uint(proposed.size()) <= m_maxLength; }
    State validate(QString& input, int& pos) const override;

private:
    uint m_maxLength = 2147483647u;
};
