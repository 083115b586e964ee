#pragma once

#include "QBCoreExport.h"

#include <QValidator>

// Lets a text field hold only a signed integer: every edit that would leave
// anything else is refused with a beep.
class QBCORE_EXPORT QBIntegerValueFormatter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    // True for the empty text, or text that scans completely as a signed
    // integer (white space around it and one leading sign allowed).
    static bool isPartialStringValid(const QString& partial);

    // A lone sign is Intermediate, so a negative number can be typed from
    // its first key; anything else that does not scan is refused.
    State validate(QString& input, int& pos) const override;

protected:
    virtual void beep() const;
};
