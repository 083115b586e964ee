/*
 * Hashes the bytes with Qt and writes the digest as hexadecimal text.
 */
#include "DataMD5.h"

#include <QCryptographicHash>

namespace QBData {

QString MD5String(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

} // namespace QBData
