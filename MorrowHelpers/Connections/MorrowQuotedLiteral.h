#pragma once

#include <QString>
#include <QStringView>

// The text between the opening text and a closing quote, each of the two
// characters doubled where it occurs (doubled is how SQL dialects escape a
// quote, and a backslash where backslashes escape): one pass, one allocation.
inline QString morrowQuotedLiteral(QStringView text, QLatin1String open, char16_t doubled,
                                   char16_t alsoDoubled)
{
    QString literal;
    literal.reserve(open.size() + text.size() + 2);
    literal += open;
    qsizetype start = 0;
    const qsizetype length = text.size();
    const QChar* characters = text.data();
    for (qsizetype index = 0; index < length; ++index) {
        const char16_t c = characters[index].unicode();
        if (c == doubled || c == alsoDoubled) {
            literal.append(characters + start, index + 1 - start);
            literal += QChar(c);
            start = index + 1;
        }
    }
    literal.append(characters + start, length - start);
    literal += u'\'';
    return literal;
}
