#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QBError;
struct XMLElement;

// What an element holds: its attributes, its children in document order and
// all of its character runs concatenated (absent when it has no text).
struct XMLElementContent {
    QVariantMap attributes;
    QList<XMLElement> elements;
    std::optional<QString> characters;

    // Written out, not defaulted: the element type is incomplete here.
    QBCORE_EXPORT bool operator==(const XMLElementContent& other) const;
};

// One element: the tag as the parser reports it (prefix included) and its content.
struct XMLElement {
    QString tag;
    XMLElementContent content;

    bool operator==(const XMLElement& other) const { return tag == other.tag && content == other.content; }
};

using XMLElementList = QList<XMLElement>;

// A small document model for configuration-sized XML: read by tag and
// position, changed in place and written back as text. Operations that take
// an index count over all top elements whatever their tags; QBNotFound picks
// the first element with the tag instead. Objects are values: one made from
// another's children is an independent copy.
class QBCORE_EXPORT XMLObject {
public:
    XMLObject() = default;
    // Keeps the data for parse(); nothing is read yet.
    explicit XMLObject(const QByteArray& data);
    explicit XMLObject(const XMLElement& element);
    explicit XMLObject(const XMLElementList& elements);

    // Parses the data given at construction; external entities and DTDs are never loaded.
    bool parse(QBError* error = nullptr);

    static std::optional<XMLObject> xmlObjectWithData(const QByteArray& data, QBError* error = nullptr);
    static XMLObject xmlObjectWithDictionary(const XMLElement& element) { return XMLObject(element); }
    static XMLObject xmlObjectWithArray(const XMLElementList& elements) { return XMLObject(elements); }
    static XMLObject xmlObjectWithXMLObject(const XMLObject& other) { return XMLObject(other.rootArray()); }
    // One element with the tag, the text (empty for a null value), the
    // attributes and, as children, the top elements of all objects in order.
    static XMLObject xmlObjectWithXMLObjects(const QList<XMLObject>& objects, const QString& value,
                                             const QVariantMap& attributes, const QString& key);
    static XMLObject xmlObjectWithValue(const QString& value, const QVariantMap& attributes, const QString& key);
    static XMLObject xmlObjectWithAttributes(const QVariantMap& attributes, const QString& key);
    static XMLObject xmlObjectForKey(const QString& key);

    const XMLElementList& rootArray() const { return m_rootArray; }
    void setRootArray(const XMLElementList& elements) { m_rootArray = elements; }

    // The content of the element found by tag and index, or nullptr.
    const XMLElementContent* xmlElementDictionaryForKey(const QString& key, qint64 index = QBNotFound) const;
    XMLElementContent* xmlElementDictionaryForKey(const QString& key, qint64 index = QBNotFound);

    std::optional<XMLObject> objectForKey(const QString& key, qint64 index = QBNotFound) const;
    std::optional<QString> valueForKey(const QString& key, qint64 index = QBNotFound) const;
    std::optional<QVariantMap> attributesForKey(const QString& key, qint64 index = QBNotFound) const;

    // The same with the first tag of allTags() as key.
    std::optional<XMLObject> objectAtIndex(qint64 index) const;
    std::optional<QString> valueAtIndex(qint64 index) const;
    std::optional<QVariantMap> attributesAtIndex(qint64 index) const;

    // Paths of tags, each step taking the first element with that tag.
    std::optional<XMLObject> objectForKeys(const QStringList& keys) const;
    std::optional<QString> valueForKeys(const QStringList& keys) const;
    std::optional<QVariantMap> attributesForKeys(const QStringList& keys) const;

    qint64 countForKey(const QString& key) const;
    // The distinct tags of the top elements, in order of first appearance.
    QStringList allTags() const;
    QString description() const;

    // Each does nothing when no element is found.
    void setAttributes(const QVariantMap& attributes, const QString& key, qint64 index = QBNotFound);
    void setValue(const QString& value, const QString& key, qint64 index = QBNotFound);
    void setObject(const XMLObject& object, const QString& key, qint64 index = QBNotFound);
    void addObject(const XMLObject& object, const QString& key, qint64 index = QBNotFound);
    void removeObjectForKey(const QString& key, qint64 index = QBNotFound);

    // The top elements as XML text, without indentation.
    QString string() const;
    // string() behind an XML declaration.
    QString xml() const;

private:
    qint64 indexOfElement(const QString& key, qint64 index) const;

    XMLElementList m_rootArray;
    std::optional<QByteArray> m_data;
};
