/*
 * Holds XML as a list of top elements, each owning its children by value. parse() streams the
 * bytes into that list, and string() writes it back recursively. Lookups by tag and index meet in
 * indexOfElement(); getters hand out copies, while setters change the found element in place. To
 * change something deeper, take the child object, change it and put it back with setObject().
 */
#include "XMLObject.h"

#include "Extensions/ObjectXMLObject.h"
#include "Platform/QBError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>

namespace {

const QString XMLParserErrorDomain = QStringLiteral("NSXMLParserErrorDomain");

// Attributes come out sorted by name, as the map keeps them, and text comes before the children:
// "<a>x<b></b>y</a>" is written back as "<a>xy<b></b></a>".
void writeElements(const XMLElementList& elements, QString& out)
{
    for (const XMLElement& element : elements) {
        out += QLatin1Char('<') + element.tag;
        const QVariantMap& attributes = element.content.attributes;
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            out += QLatin1Char(' ') + it.key() + QStringLiteral("=\"")
                + QBObject::stringByReplacingQuotes(it.value()).toString() + QLatin1Char('"');
        out += QLatin1Char('>');
        if (element.content.characters)
            out += QBObject::stringByReplacingQuotes(*element.content.characters);
        writeElements(element.content.elements, out);
        out += QStringLiteral("</") + element.tag + QLatin1Char('>');
    }
}

// Each element becomes a map with its tag as the single key. The characters entry is left out when
// there is no text, which keeps that case apart from empty text.
QVariantList toVariantList(const XMLElementList& elements)
{
    QVariantList list;
    for (const XMLElement& element : elements) {
        QVariantMap content;
        content.insert(QStringLiteral("__attributes__"), element.content.attributes);
        content.insert(QStringLiteral("__elements__"), toVariantList(element.content.elements));
        if (element.content.characters)
            content.insert(QStringLiteral("__characters__"), *element.content.characters);
        list.append(QVariantMap{{element.tag, content}});
    }
    return list;
}

} // namespace

// The order of children counts, and absent text differs from empty text.
bool XMLElementContent::operator==(const XMLElementContent& other) const
{
    return attributes == other.attributes && elements == other.elements && characters == other.characters;
}

XMLObject::XMLObject(const QByteArray& data)
    : m_data(data)
{
}

XMLObject::XMLObject(const XMLElement& element)
    : m_rootArray{element}
{
}

XMLObject::XMLObject(const XMLElementList& elements)
    : m_rootArray(elements)
{
}

// Builds the tree in a local list, so a failed parse leaves the object's elements and data as they
// were. Success releases the data; a further call then reads empty input, fails and keeps the
// tree.
bool XMLObject::parse(QBError* error)
{
    QXmlStreamReader reader(m_data.value_or(QByteArray()));
    // Tags keep their prefixes and xmlns declarations stay plain attributes.
    reader.setNamespaceProcessing(false);

    XMLElementList root;
    // Paths of child indexes to the open elements; pointers would dangle as lists grow.
    QList<qsizetype> openPath;
    // Walks from the root to the innermost open element; a path of 0, 2 leads to the third child
    // of the first top element. Returns nullptr when no element is open. The pointer is good only
    // until a list on the path changes.
    auto openContent = [&root, &openPath]() -> XMLElementContent* {
        XMLElementList* list = &root;
        XMLElementContent* content = nullptr;
        for (qsizetype index : openPath) {
            content = &(*list)[index].content;
            list = &content->elements;
        }
        return content;
    };

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XMLElement element;
            element.tag = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.content.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            XMLElementContent* parent = openContent();
            XMLElementList& list = parent ? parent->elements : root;
            list.append(std::move(element));
            // The new element is now the open one, and its position is the last in the list it was
            // appended to.
            openPath.append(list.size() - 1);
            break;
        }
        // Text can arrive in several runs, split by children, and is joined: "x<b/>y" inside an
        // element gives "xy". Runs of white space are kept too, so the parents in an indented
        // document have text.
        case QXmlStreamReader::Characters:
            // Text outside any element is dropped; CDATA counts as text.
            if (XMLElementContent* content = openContent())
                content->characters = content->characters.value_or(QString()) + reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // The reader reports an unmatched end tag as an error instead, so the path is not
            // empty here.
            openPath.removeLast();
            break;
        // Comments, processing instructions and the declaration leave no trace in the tree.
        default:
            break;
        }
    }
    // An error also makes atEnd() true, so the loop ends the same way for good and bad input and
    // only this check tells them apart.
    if (reader.hasError()) {
        QBSetError(error, QBError::withDescription(XMLParserErrorDomain, reader.error(),
                                                   QStringLiteral("%1 (line %2, column %3)")
                                                       .arg(reader.errorString(), QString::number(reader.lineNumber()),
                                                            QString::number(reader.columnNumber()))));
        return false;
    }
    m_rootArray = std::move(root);
    m_data.reset();
    return true;
}

std::optional<XMLObject> XMLObject::xmlObjectWithData(const QByteArray& data, QBError* error)
{
    XMLObject object(data);
    if (!object.parse(error))
        return std::nullopt;
    return object;
}

XMLObject XMLObject::xmlObjectWithXMLObjects(const QList<XMLObject>& objects, const QString& value,
                                             const QVariantMap& attributes, const QString& key)
{
    XMLElement element;
    element.tag = key;
    element.content.attributes = attributes;
    // The text is set even for a null value, so valueForKey() finds a string here rather than
    // nullopt.
    element.content.characters = value.isNull() ? QString(QLatin1String("")) : value;
    // An object with two top elements adds two children, not one wrapper.
    for (const XMLObject& object : objects)
        element.content.elements.append(object.rootArray());
    return XMLObject(element);
}

XMLObject XMLObject::xmlObjectWithValue(const QString& value, const QVariantMap& attributes, const QString& key)
{
    return xmlObjectWithXMLObjects({}, value, attributes, key);
}

XMLObject XMLObject::xmlObjectWithAttributes(const QVariantMap& attributes, const QString& key)
{
    return xmlObjectWithXMLObjects({}, QString(), attributes, key);
}

XMLObject XMLObject::xmlObjectForKey(const QString& key)
{
    return xmlObjectWithXMLObjects({}, QString(), {}, key);
}

// The index is a position among all top elements, not among those with the tag. For the tags a, b,
// b, key b finds 1 with index 1, nothing with index 0, and 1 with QBNotFound.
qint64 XMLObject::indexOfElement(const QString& key, qint64 index) const
{
    if (index != QBNotFound) {
        // The element at that position counts only when it carries the tag.
        if (index >= 0 && index < m_rootArray.size() && m_rootArray.at(index).tag == key)
            return index;
        return -1;
    }
    for (qsizetype i = 0; i < m_rootArray.size(); ++i) {
        if (m_rootArray.at(i).tag == key)
            return i;
    }
    return -1;
}

const XMLElementContent* XMLObject::xmlElementDictionaryForKey(const QString& key, qint64 index) const
{
    const qint64 found = indexOfElement(key, index);
    return found < 0 ? nullptr : &m_rootArray.at(found).content;
}

// Indexing the non-const list detaches it first, so a write through the pointer does not reach
// other objects that share the data. Adding or removing top elements invalidates the pointer.
XMLElementContent* XMLObject::xmlElementDictionaryForKey(const QString& key, qint64 index)
{
    const qint64 found = indexOfElement(key, index);
    return found < 0 ? nullptr : &m_rootArray[found].content;
}

// The result holds the children of the found element, without its own text and attributes.
std::optional<XMLObject> XMLObject::objectForKey(const QString& key, qint64 index) const
{
    if (const XMLElementContent* content = xmlElementDictionaryForKey(key, index))
        return XMLObject(content->elements);
    return std::nullopt;
}

// nullopt means either that no element was found or that the element has no text.
std::optional<QString> XMLObject::valueForKey(const QString& key, qint64 index) const
{
    if (const XMLElementContent* content = xmlElementDictionaryForKey(key, index))
        return content->characters;
    return std::nullopt;
}

std::optional<QVariantMap> XMLObject::attributesForKey(const QString& key, qint64 index) const
{
    if (const XMLElementContent* content = xmlElementDictionaryForKey(key, index))
        return content->attributes;
    return std::nullopt;
}

// Only elements that share the first element's tag can be found: with the tags a, b, index 1 gives
// nullopt.
std::optional<XMLObject> XMLObject::objectAtIndex(qint64 index) const
{
    const QStringList tags = allTags();
    return tags.isEmpty() ? std::nullopt : objectForKey(tags.first(), index);
}

std::optional<QString> XMLObject::valueAtIndex(qint64 index) const
{
    const QStringList tags = allTags();
    return tags.isEmpty() ? std::nullopt : valueForKey(tags.first(), index);
}

std::optional<QVariantMap> XMLObject::attributesAtIndex(qint64 index) const
{
    const QStringList tags = allTags();
    return tags.isEmpty() ? std::nullopt : attributesForKey(tags.first(), index);
}

// Resolves one tag and hands the rest of the path to the child object. There is no way back to a
// later sibling: if the first a has no b, the path a, b fails even when a second a has one.
std::optional<XMLObject> XMLObject::objectForKeys(const QStringList& keys) const
{
    if (keys.isEmpty())
        return std::nullopt;
    std::optional<XMLObject> object = objectForKey(keys.first());
    if (keys.size() == 1 || !object)
        return object;
    return object->objectForKeys(keys.mid(1));
}

std::optional<QString> XMLObject::valueForKeys(const QStringList& keys) const
{
    if (keys.isEmpty())
        return std::nullopt;
    const std::optional<XMLObject> parent = objectForKeys(keys.mid(0, keys.size() - 1));
    return (parent ? *parent : *this).valueForKey(keys.last());
}

std::optional<QVariantMap> XMLObject::attributesForKeys(const QStringList& keys) const
{
    if (keys.isEmpty())
        return std::nullopt;
    const std::optional<XMLObject> parent = objectForKeys(keys.mid(0, keys.size() - 1));
    return (parent ? *parent : *this).attributesForKey(keys.last());
}

qint64 XMLObject::countForKey(const QString& key) const
{
    qint64 count = 0;
    for (const XMLElement& element : m_rootArray) {
        if (element.tag == key)
            ++count;
    }
    return count;
}

// The tags a, b, a give a, b.
QStringList XMLObject::allTags() const
{
    QStringList tags;
    for (const XMLElement& element : m_rootArray) {
        if (!tags.contains(element.tag))
            tags.append(element.tag);
    }
    return tags;
}

QString XMLObject::description() const
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(toVariantList(m_rootArray))).toJson());
}

void XMLObject::setAttributes(const QVariantMap& attributes, const QString& key, qint64 index)
{
    if (XMLElementContent* content = xmlElementDictionaryForKey(key, index))
        content->attributes = attributes;
}

// Replaces the whole text and leaves attributes and children alone.
void XMLObject::setValue(const QString& value, const QString& key, qint64 index)
{
    if (XMLElementContent* content = xmlElementDictionaryForKey(key, index))
        content->characters = value;
}

// Replaces all children of the found element; its text and attributes stay.
void XMLObject::setObject(const XMLObject& object, const QString& key, qint64 index)
{
    // Copied first: the object may be this one.
    const XMLElementList children = object.rootArray();
    if (XMLElementContent* content = xmlElementDictionaryForKey(key, index))
        content->elements = children;
}

void XMLObject::addObject(const XMLObject& object, const QString& key, qint64 index)
{
    // Taken before the change, so an object can be added to its own element: it gets a copy of the
    // old tree, not a cycle.
    const XMLElementList children = object.rootArray();
    if (XMLElementContent* content = xmlElementDictionaryForKey(key, index))
        content->elements.append(children);
}

// Removes at most one element, even if several carry the tag. Those behind it move down by one, so
// positions found earlier no longer fit.
void XMLObject::removeObjectForKey(const QString& key, qint64 index)
{
    const qint64 found = indexOfElement(key, index);
    if (found >= 0)
        m_rootArray.removeAt(found);
}

QString XMLObject::string() const
{
    QString out;
    writeElements(m_rootArray, out);
    return out;
}

// The declaration names no encoding, so XML readers assume UTF-8 unless a byte order mark says
// otherwise; the text has to be encoded to match.
QString XMLObject::xml() const
{
    return QStringLiteral("<?xml version=\"1.0\"?>") + string();
}
