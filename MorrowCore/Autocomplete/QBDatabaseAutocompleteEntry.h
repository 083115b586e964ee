#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class QBDatabaseAutocompleteEntry;
using QBDatabaseAutocompleteEntryPtr = std::shared_ptr<QBDatabaseAutocompleteEntry>;
using QBDatabaseAutocompleteEntryList = QList<QBDatabaseAutocompleteEntryPtr>;

// One database object known to the completion caches. A parent holds its
// children strongly and a child its parent weakly, so a tree lives as long as
// its root or the cache's lists hold it. Ids are NSNotFound (QBNotFound) when unset.
class MORROWCORE_EXPORT QBDatabaseAutocompleteEntry : public std::enable_shared_from_this<QBDatabaseAutocompleteEntry> {
public:
    QBDatabaseAutocompleteEntry() = default;
    virtual ~QBDatabaseAutocompleteEntry();
    QBDatabaseAutocompleteEntry(const QBDatabaseAutocompleteEntry&) = delete;
    QBDatabaseAutocompleteEntry& operator=(const QBDatabaseAutocompleteEntry&) = delete;

    quint64 entryId() const { return m_entryId; }
    void setEntryId(quint64 value) { m_entryId = value; }
    const QString& entryName() const { return m_entryName; }
    void setEntryName(const QString& value) { m_entryName = value; }
    const QString& entryDetails() const { return m_entryDetails; }
    void setEntryDetails(const QString& value) { m_entryDetails = value; }
    quint64 entryParentId() const { return m_entryParentId; }
    void setEntryParentId(quint64 value) { m_entryParentId = value; }
    QBDatabaseAutocompleteEntryPtr entryParent() const { return m_entryParent.lock(); }
    // Takes over the parent's id (none: NSNotFound) and forgets the cached parent display.
    void setEntryParent(const QBDatabaseAutocompleteEntryPtr& parent);
    qint32 entryCompletionType() const { return m_entryCompletionType; }
    void setEntryCompletionType(qint32 value) { m_entryCompletionType = value; }
    const QString& entryAdditionalTypeDetails() const { return m_entryAdditionalTypeDetails; }
    void setEntryAdditionalTypeDetails(const QString& value) { m_entryAdditionalTypeDetails = value; }
    bool isSystemObject() const { return m_isSystemObject; }
    void setIsSystemObject(bool value) { m_isSystemObject = value; }
    QBDatabaseAutocompleteEntryPtr aliasFor() const { return m_aliasFor.lock(); }
    void setAliasFor(const QBDatabaseAutocompleteEntryPtr& value) { m_aliasFor = value; }
    // Absent until the first child is added.
    const std::optional<QBDatabaseAutocompleteEntryList>& entryChildren() const { return m_entryChildren; }
    void setEntryChildren(const std::optional<QBDatabaseAutocompleteEntryList>& value) { m_entryChildren = value; }
    // The parent's name, read on first request and kept.
    QString entryParentDisplay() const;

    // Neither sets the child's parent.
    void addChild(const QBDatabaseAutocompleteEntryPtr& child);
    void addChildren(const QBDatabaseAutocompleteEntryList& children);

    // Names from the root ancestor down to this entry.
    QStringList objectPath() const;
    QString entryNameWithParents() const;
    virtual QString description() const;
    // Same id, name, kind, parent id, completion type and system flag.
    bool isEqual(const QBDatabaseAutocompleteEntry& other) const;
    virtual QBDatabaseAutocompleteEntryPtr copyWithZone() const;
    // Whether a typed path of one to three names names this entry.
    bool isEqualToObjectPath(const QStringList& path, const MorrowDBC& dbc, bool caseSensitive) const;

private:
    quint64 m_entryId = quint64(QBNotFound);
    QString m_entryName;
    QString m_entryDetails;
    quint64 m_entryParentId = quint64(QBNotFound);
    std::weak_ptr<QBDatabaseAutocompleteEntry> m_entryParent;
    qint32 m_entryCompletionType = 0;
    QString m_entryAdditionalTypeDetails;
    bool m_isSystemObject = false;
    std::weak_ptr<QBDatabaseAutocompleteEntry> m_aliasFor;
    std::optional<QBDatabaseAutocompleteEntryList> m_entryChildren;
    QString m_entryParentDisplay;
};
