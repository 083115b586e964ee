#include "CkoPrivateKey.h"

#include "SSH/CkoSshKey.h"

CkoPrivateKey::CkoPrivateKey()
    : m_key(std::make_unique<CkoSshKey>())
{
}

CkoPrivateKey::~CkoPrivateKey() = default;

bool CkoPrivateKey::loadAnyFormat(const QByteArray& data, const QString& password)
{
    const QString text = QString::fromUtf8(data);
    m_key->setPassword(password);
    if (CkoSshKey::looksLikePuttyPrivateKey(text))
        return m_key->fromPuttyPrivateKey(text);
    return m_key->fromOpenSshPrivateKey(text);
}

QString CkoPrivateKey::keyType() const
{
    return m_key->keyType();
}

QString CkoPrivateKey::lastErrorText() const
{
    return m_key->lastErrorText();
}
