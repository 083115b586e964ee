/*
 * Judges the whole text of a field on each edit, and beeps when it refuses one.
 */
#include "Controls/QBIntegerValueFormatter.h"

#include <QApplication>
#include <QRegularExpression>

bool QBIntegerValueFormatter::isPartialStringValid(const QString& partial)
{
    if (partial.isEmpty())
        return true;
    // Neither length nor range is checked, so 30 digits in a row pass; a caller converting the
    // text must handle overflow.
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return integer.match(partial).hasMatch();
}

QValidator::State QBIntegerValueFormatter::validate(QString& input, int&) const
{
    if (isPartialStringValid(input))
        return Acceptable;
    const QString trimmed = input.trimmed();
    if (trimmed == u"-" || trimmed == u"+")
        return Intermediate;
    beep();
    return Invalid;
}

void QBIntegerValueFormatter::beep() const
{
    QApplication::beep();
}

#include "moc_QBIntegerValueFormatter.cpp"
