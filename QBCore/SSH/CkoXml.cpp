#include "CkoXml.h"

#include "Platform/QBError.h"
#include "SSH/CkoKitStatus.h"
#include "XML/XMLObject.h"

#include <QXmlStreamWriter>

struct CkoXml::Document {
    XMLElement root;
    CkoKitStatus status{QStringLiteral("CkoXml")};

    XMLElement* element(const QList<qsizetype>& path)
    {
        XMLElement* node = &root;
        for (qsizetype index : path) {
            if (index < 0 || index >= node->content.elements.size())
                return nullptr;
            node = &node->content.elements[index];
        }
        return node;
    }
};

namespace {

void writeElement(QXmlStreamWriter& writer, const XMLElement& element)
{
    writer.writeStartElement(element.tag.isEmpty() ? QStringLiteral("root") : element.tag);
    const QVariantMap& attributes = element.content.attributes;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        writer.writeAttribute(it.key(), it.value().toString());
    if (element.content.characters)
        writer.writeCharacters(*element.content.characters);
    for (const XMLElement& child : element.content.elements)
        writeElement(writer, child);
    writer.writeEndElement();
}

// Pre-order paths of all elements below the given one.
void collectPaths(const XMLElement& element, QList<qsizetype>& path, QList<QList<qsizetype>>& out)
{
    for (qsizetype i = 0; i < element.content.elements.size(); ++i) {
        path.append(i);
        out.append(path);
        collectPaths(element.content.elements.at(i), path, out);
        path.removeLast();
    }
}

} // namespace

CkoXml::CkoXml()
    : m_document(std::make_shared<Document>())
{
}

CkoXml::CkoXml(std::shared_ptr<Document> document, QList<qsizetype> path)
    : m_document(std::move(document))
    , m_path(std::move(path))
{
}

bool CkoXml::loadXml(const QString& xmlText)
{
    QBError error;
    const auto object = XMLObject::xmlObjectWithData(xmlText.toUtf8(), &error);
    if (!object || object->rootArray().isEmpty()) {
        const QString reason = object ? QStringLiteral("The document has no root element.") : error.localizedDescription();
        m_document->status.fail(QStringLiteral("LoadXml"), reason);
        return false;
    }
    m_document->root = object->rootArray().first();
    m_document->status.succeed();
    m_path.clear();
    return true;
}

QString CkoXml::tag() const
{
    const XMLElement* element = m_document->element(m_path);
    return element ? element->tag : QString();
}

void CkoXml::setTag(const QString& tag)
{
    if (XMLElement* element = m_document->element(m_path))
        element->tag = tag;
}

QString CkoXml::content() const
{
    const XMLElement* element = m_document->element(m_path);
    return element && element->content.characters ? *element->content.characters : QString();
}

void CkoXml::setContent(const QString& content)
{
    if (XMLElement* element = m_document->element(m_path))
        element->content.characters = content;
}

int CkoXml::numChildren() const
{
    const XMLElement* element = m_document->element(m_path);
    return element ? int(element->content.elements.size()) : 0;
}

std::optional<CkoXml> CkoXml::getChild(int index) const
{
    if (index < 0 || index >= numChildren())
        return std::nullopt;
    return CkoXml(m_document, m_path + QList<qsizetype>{index});
}

void CkoXml::newChild2(const QString& tag, const QString& content)
{
    if (XMLElement* element = m_document->element(m_path)) {
        XMLElement child;
        child.tag = tag;
        child.content.characters = content;
        element->content.elements.append(child);
    }
}

QString CkoXml::getXml() const
{
    const XMLElement* element = m_document->element(m_path);
    if (!element)
        return {};
    QString text;
    QXmlStreamWriter writer(&text);
    if (m_path.isEmpty())
        writer.writeStartDocument();
    writeElement(writer, *element);
    return text;
}

CkoXml CkoXml::getRoot() const
{
    return CkoXml(m_document, {});
}

std::optional<CkoXml> CkoXml::searchForTag(const CkoXml* after, const QString& tag) const
{
    const XMLElement* element = m_document->element(m_path);
    if (!element)
        return std::nullopt;
    QList<qsizetype> path = m_path;
    QList<QList<qsizetype>> paths;
    collectPaths(*element, path, paths);
    qsizetype start = 0;
    if (after && after->m_document == m_document) {
        const qsizetype position = paths.indexOf(after->m_path);
        if (position >= 0)
            start = position + 1;
    }
    for (qsizetype i = start; i < paths.size(); ++i) {
        if (m_document->element(paths.at(i))->tag == tag)
            return CkoXml(m_document, paths.at(i));
    }
    return std::nullopt;
}

QString CkoXml::lastErrorText() const
{
    return m_document->status.lastErrorText();
}

QString CkoXml::lastErrorXml() const
{
    return m_document->status.lastErrorXml();
}
