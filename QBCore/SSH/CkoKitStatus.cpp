#include "CkoKitStatus.h"

#include <QXmlStreamWriter>

CkoKitStatus::CkoKitStatus(QString className)
    : m_className(std::move(className))
{
}

void CkoKitStatus::succeed()
{
    m_success = true;
    m_errorText.clear();
    m_errorXml.clear();
}

void CkoKitStatus::fail(const QString& method, const QString& reason)
{
    m_success = false;
    m_errorText = QStringLiteral("%1.%2: %3").arg(m_className, method, reason);
    m_errorXml.clear();
    QXmlStreamWriter writer(&m_errorXml);
    writer.writeStartElement(m_className);
    writer.writeTextElement(QStringLiteral("method"), method);
    writer.writeTextElement(QStringLiteral("error"), reason);
    writer.writeEndElement();
}
