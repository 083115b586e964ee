/*
 * Implements the base token as a type number and a range, with fixed answers that a subclass can
 * override where its types mean more.
 */
#include "QBTokenizerToken.h"

QBTokenizerToken::QBTokenizerToken(quint64 type, QBRange range)
{
    setType(type);
    setRange(range);
}

QBTokenizerToken::~QBTokenizerToken() = default;

QString QBTokenizerToken::typeString() const
{
    return QString(QLatin1String(""));
}

QString QBTokenizerToken::description() const
{
    return QStringLiteral("%1 {%2, %3}").arg(QStringLiteral("Unknown")).arg(m_range.location).arg(m_range.length);
}

bool QBTokenizerToken::isComment() const
{
    return false;
}
