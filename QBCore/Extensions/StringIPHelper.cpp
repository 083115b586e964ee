/*
 * Recognises IP literals and rewrites IPv4 addresses found inside longer texts. Validation goes
 * through inet_pton after brackets are removed, except in isIPV4, which parses the decimal parts
 * itself on the text as given. Replacement walks the matches of one shared pattern and expands the
 * template for each.
 */
#include "StringIPHelper.h"

#include <QRegularExpression>

#include <arpa/inet.h>

namespace {

bool parses(int family, const QString& text)
{
    if (text.isEmpty())
        return false;
    // Latin-1 conversion loses other characters, which the comparison with the round trip reveals;
    // a NUL would end the C string early and hide what follows it.
    const QByteArray latin = text.toLatin1();
    // A text with characters outside Latin-1 or an embedded NUL is no address.
    if (QString::fromLatin1(latin) != text || latin.contains('\0'))
        return false;
    // Sized for the larger family: an IPv6 address needs 16 bytes, an IPv4 address 4.
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(family, latin.constData(), buffer) == 1;
}

const QRegularExpression& ipv4Expression()
{
    static const QRegularExpression expression(
        QStringLiteral("((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)"));
    return expression;
}

// Expands a replacement template the way regular-expression templates do.
QString expandTemplate(const QString& replacementTemplate, const QRegularExpressionMatch& match)
{
    QString result;
    const int groups = match.lastCapturedIndex();
    for (qsizetype i = 0; i < replacementTemplate.size(); ++i) {
        const QChar c = replacementTemplate.at(i);
        // A backslash at the very end of the template has nothing to escape and is copied.
        if (c == u'\\' && i + 1 < replacementTemplate.size()) {
            result += replacementTemplate.at(++i);
            continue;
        }
        if (c == u'$' && i + 1 < replacementTemplate.size() && replacementTemplate.at(i + 1).isDigit()) {
            // With 3 groups, "$12" yields group 1 followed by a literal "2", and "$9" yields
            // nothing.
            int group = replacementTemplate.at(++i).digitValue();
            // Further digits extend the group number while such a group exists.
            while (i + 1 < replacementTemplate.size() && replacementTemplate.at(i + 1).isDigit()) {
                const int longer = group * 10 + replacementTemplate.at(i + 1).digitValue();
                if (longer > groups)
                    break;
                group = longer;
                ++i;
            }
            if (group <= groups)
                result += match.captured(group);
            continue;
        }
        result += c;
    }
    return result;
}

} // namespace

namespace QBString {

QString stringByStrippingIPBrackets(const QString& text)
{
    if (text.size() > 2 && text.startsWith(u'[') && text.endsWith(u']'))
        return text.mid(1, text.size() - 2);
    return text;
}

bool isValidIPAddress(const QString& text)
{
    const QString address = stringByStrippingIPBrackets(text);
    return parses(AF_INET, address) || parses(AF_INET6, address);
}

bool isIPV6(const QString& text)
{
    if (text.isEmpty())
        return false;
    return parses(AF_INET6, stringByStrippingIPBrackets(text));
}

bool isIPV4(const QString& text)
{
    if (text.size() > 15)
        return false;
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // Splitting keeps empty parts, so "1..2.3" has four parts and fails here.
        if (part.isEmpty())
            return false;
        int value = 0;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255)
            return false;
    }
    return true;
}

QString stringByReplacingIPWith(const QString& text, const QString& replacementTemplate)
{
    QString result;
    // The end of the previous match; it stays 0 without one, so the tail copy below takes the
    // whole text.
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = ipv4Expression().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += expandTemplate(replacementTemplate, match);
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

} // namespace QBString
