#pragma once

#include "QBCoreExport.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The kit's XML reader and writer for its own results (prompts, answers,
// failures). A CkoXml is a node; nodes taken from one another share their
// document, so a change through one is seen through all.
class QBCORE_EXPORT CkoXml {
public:
    // A document whose root has no tag, no content and no children.
    CkoXml();

    // Replaces the document with the parsed text; false (and the reason in
    // lastErrorText and lastErrorXml) when it is not well-formed XML.
    bool loadXml(const QString& xmlText);

    QString tag() const;
    void setTag(const QString& tag);
    // The node's text; empty when it has none.
    QString content() const;
    void setContent(const QString& content);
    int numChildren() const;
    std::optional<CkoXml> getChild(int index) const;
    // Appends a child with the tag and the text.
    void newChild2(const QString& tag, const QString& content);
    // The node and its children as XML text (behind an XML declaration for the root).
    QString getXml() const;
    CkoXml getRoot() const;
    // The next element with the tag after the given node in document order,
    // within this node's children; with no node, from this node's first child.
    std::optional<CkoXml> searchForTag(const CkoXml* after, const QString& tag) const;

    QString lastErrorText() const;
    QString lastErrorXml() const;

private:
    struct Document;
    CkoXml(std::shared_ptr<Document> document, QList<qsizetype> path);

    std::shared_ptr<Document> m_document;
    QList<qsizetype> m_path;
};
