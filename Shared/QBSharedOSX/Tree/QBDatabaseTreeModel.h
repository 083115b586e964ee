#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

// Adapts tree entries to the outline. The model keeps its own snapshot of
// each parent's children, taken when the outline first asks for them, so
// that an entry replacing its children is shown through proper row removals
// and insertions when the owner reports it (reloadItem). Main thread only.
class QBSHARED_EXPORT QBDatabaseTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        EntryRole = Qt::UserRole + 1,
        DetailsRole,
        // The row's entry is loading and expanded: a spinner stands in for its icon.
        SpinnerRole,
        CellIdentifierRole,
        HasMenuRole,
        // A root shown as it was saved, its connection not made since.
        NotConnectedRole,
    };

    explicit QBDatabaseTreeModel(QObject* parent = nullptr);
    ~QBDatabaseTreeModel() override;

    void setRootEntries(const QBDatabaseTreeEntryList& entries);
    // Shows only the children the filter keeps (the scope picker shows scope levels only).
    void setScopeLevelsOnly(bool value) { m_scopeLevelsOnly = value; }
    const QBDatabaseTreeEntryList& rootEntries() const { return m_rootEntries; }

    QBDatabaseTreeEntryPointer entryForIndex(const QModelIndex& index) const;
    // Invalid when the entry has no row the outline knows of.
    QModelIndex indexForEntry(const QBDatabaseTreeEntry* entry) const;

    // The entry's row again and, when asked, its children taken anew.
    void reloadItem(const QBDatabaseTreeEntryPointer& entry, bool reloadChildren);
    // A child that joined the parent's children at the index.
    void insertEntry(const QBDatabaseTreeEntryPointer& parent, int index);
    // A child leaving the parent; false when the outline does not show it.
    bool removeEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent);
    // The row's cells are painted again.
    void refreshRow(const QBDatabaseTreeEntry* entry);
    // The roots shown as not connected; the rows whose state changed are
    // painted again.
    void setNotConnectedRoots(const QSet<const QBDatabaseTreeEntry*>& roots);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // The drag strings of the entries joined by ","; null when none has one.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    struct Node {
        QBDatabaseTreeEntryPointer entry;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool populated = false;
    };

    Node* nodeForIndex(const QModelIndex& index) const;
    Node* populatedNode(Node* node) const;
    void fill(Node* node, const QBDatabaseTreeEntryList& entries) const;
    void forget(Node* node) const;
    int rowOf(const Node* node) const;
    QModelIndex indexForNode(const Node* node) const;

    QBDatabaseTreeEntryList shownChildren(const QBDatabaseTreeEntryPointer& entry) const;

    QBDatabaseTreeEntryList m_rootEntries;
    bool m_scopeLevelsOnly = false;
    QSet<const QBDatabaseTreeEntry*> m_notConnectedRoots;
    mutable Node m_root;
    mutable QHash<const QBDatabaseTreeEntry*, Node*> m_nodes;
};
