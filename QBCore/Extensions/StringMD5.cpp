/*
 * Hashes a text as if it were a C string: "a" alone, and "a" followed by a NUL and "b", give the
 * same digest.
 */
#include "StringMD5.h"

#include <QCryptographicHash>

namespace QBString {

QString MD5String(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace QBString
