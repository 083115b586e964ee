/*
 * Presents a tree of entries as a one-column Qt item model backed by a private tree of nodes. An
 * index carries a node pointer, and m_nodes maps an entry's address back to its node, so both
 * directions avoid searching the tree. Nodes are filled lazily from the const query methods, which
 * is why the node tree and the hash are mutable. Later changes to an entry's children reach the
 * views only through reloadItem, insertEntry and removeEntry, which must keep the nodes, the hash
 * and the row signals in step.
 */
#include "QBDatabaseTreeModel.h"

#include "QBDatabaseTreeSearchScope.h"

#include <QMimeData>
#include <QSize>

#include <utility>

QBDatabaseTreeModel::QBDatabaseTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
    // The root node has no entry to read children from, so it must count as populated from the
    // start; otherwise populatedNode would dereference a null entry.
    m_root.populated = true;
}

QBDatabaseTreeModel::~QBDatabaseTreeModel() = default;

void QBDatabaseTreeModel::setRootEntries(const QBDatabaseTreeEntryList& entries)
{
    beginResetModel();
    m_rootEntries = entries;
    // Old nodes and their hash slots go together, inside the reset, because m_nodes holds raw
    // pointers into the tree being freed.
    m_root.children.clear();
    m_nodes.clear();
    fill(&m_root, entries);
    endResetModel();
}

void QBDatabaseTreeModel::fill(Node* node, const QBDatabaseTreeEntryList& entries) const
{
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        auto child = std::make_unique<Node>();
        child->entry = entry;
        child->parent = node;
        m_nodes.insert(entry.get(), child.get());
        // Each node is a separate heap object, so the addresses kept in m_nodes and in model
        // indexes survive when this vector grows or shifts.
        node->children.push_back(std::move(child));
    }
    node->populated = true;
}

void QBDatabaseTreeModel::forget(Node* node) const
{
    for (const auto& child : node->children) {
        forget(child.get());
        // The slot is dropped only while it still points at this node. If the same entry was
        // filled in again under another parent, the slot belongs to the newer node and must stay.
        // The node passed in keeps its own slot; only its descendants are forgotten.
        if (m_nodes.value(child->entry.get()) == child.get())
            m_nodes.remove(child->entry.get());
    }
}

QBDatabaseTreeModel::Node* QBDatabaseTreeModel::nodeForIndex(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : &m_root;
}

QBDatabaseTreeEntryList QBDatabaseTreeModel::shownChildren(const QBDatabaseTreeEntryPointer& entry) const
{
    // Children not loaded yet count as an empty list, so a node can be populated with no rows
    // until reloadItem takes the children again.
    QBDatabaseTreeEntryList children = entry->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    if (m_scopeLevelsOnly)
        children.removeIf([](const QBDatabaseTreeEntryPointer& child) { return !child->searchScope(); });
    return children;
}

QBDatabaseTreeModel::Node* QBDatabaseTreeModel::populatedNode(Node* node) const
{
    // No row signals are needed here: rowCount and index come through this method before they
    // answer, so the first count a view receives already includes these rows.
    if (!node->populated)
        fill(node, shownChildren(node->entry));
    return node;
}

QBDatabaseTreeEntryPointer QBDatabaseTreeModel::entryForIndex(const QModelIndex& index) const
{
    return index.isValid() ? nodeForIndex(index)->entry : nullptr;
}

int QBDatabaseTreeModel::rowOf(const Node* node) const
{
    const Node* parent = node->parent;
    if (!parent)
        return -1;
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == node)
            return int(i);
    }
    return -1;
}

QModelIndex QBDatabaseTreeModel::indexForNode(const Node* node) const
{
    if (!node || node == &m_root)
        return QModelIndex();
    const int row = rowOf(node);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<Node*>(node));
}

QModelIndex QBDatabaseTreeModel::indexForEntry(const QBDatabaseTreeEntry* entry) const
{
    if (!entry)
        return QModelIndex();
    if (Node* node = m_nodes.value(entry))
        return indexForNode(node);
    // Rows below parents the outline has not asked for yet: read those parents' children now.
    QList<const QBDatabaseTreeEntry*> chain;
    Node* known = nullptr;
    // Climbs until an ancestor with a node is found, keeping the path from the top down. For a
    // table under a schema under a database where only the database has a node, the chain becomes
    // database, schema; the first element is then dropped because its node is already in hand, and
    // the loop below populates the database and then the schema.
    for (QBDatabaseTreeEntryPointer up = entry->parent(); up && !known; up = up->parent()) {
        chain.prepend(up.get());
        known = m_nodes.value(up.get());
    }
    if (!known)
        return QModelIndex();
    chain.removeFirst();
    Node* node = populatedNode(known);
    for (const QBDatabaseTreeEntry* step : std::as_const(chain)) {
        Node* next = m_nodes.value(step);
        // A step can be missing because the filter hides it or the parent's snapshot predates it;
        // a node under a different parent is no match either.
        if (!next || next->parent != node)
            return QModelIndex();
        node = populatedNode(next);
    }
    return indexForNode(m_nodes.value(entry));
}

void QBDatabaseTreeModel::reloadItem(const QBDatabaseTreeEntryPointer& entry, bool reloadChildren)
{
    Node* node = m_nodes.value(entry.get());
    if (!node)
        return;
    const QModelIndex index = indexForNode(node);
    if (reloadChildren && node->populated) {
        if (!node->children.empty()) {
            // The removal is finished before the insertion starts, so the views see two consistent
            // changes: three old children leave as rows 0 to 2, then the new ones arrive from row
            // 0. The node stays marked as populated in between, so a query made from a removal
            // signal gets zero rows and does not trigger a second fill.
            beginRemoveRows(index, 0, int(node->children.size()) - 1);
            forget(node);
            node->children.clear();
            endRemoveRows();
        }
        const QBDatabaseTreeEntryList children = shownChildren(entry);
        if (!children.isEmpty()) {
            beginInsertRows(index, 0, int(children.size()) - 1);
            fill(node, children);
            endInsertRows();
        }
    }
    if (index.isValid())
        Q_EMIT dataChanged(index, index);
}

void QBDatabaseTreeModel::insertEntry(const QBDatabaseTreeEntryPointer& parent, int row)
{
    Node* node = m_nodes.value(parent.get());
    if (!node || !node->populated)
        return; // its children are read when the outline first asks
    const QBDatabaseTreeEntryList children = shownChildren(parent);
    // The row given counts all of the parent's children, while the model may show only some. With
    // children A, B and C where A has no search scope, row 2 means C, which is shown at row 1. A
    // filtered child, or a row outside the list, gives -1 and nothing is inserted.
    row = int(children.indexOf(parent->childTreeEntries().value_or(QBDatabaseTreeEntryList()).value(row)));
    if (row < 0 || row >= children.size() || row > int(node->children.size()))
        return;
    beginInsertRows(indexForNode(node), row, row);
    auto child = std::make_unique<Node>();
    child->entry = children.at(row);
    child->parent = node;
    m_nodes.insert(child->entry.get(), child.get());
    node->children.insert(node->children.begin() + row, std::move(child));
    endInsertRows();
}

bool QBDatabaseTreeModel::removeEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent)
{
    Node* node = m_nodes.value(parent.get());
    if (!node || !node->populated)
        return false;
    for (size_t i = 0; i < node->children.size(); ++i) {
        if (node->children[i]->entry != entry)
            continue;
        beginRemoveRows(indexForNode(node), int(i), int(i));
        // forget covers the descendants only, so the entry's own slot is removed separately, and
        // both must happen before erase frees the nodes.
        forget(node->children[i].get());
        m_nodes.remove(entry.get());
        node->children.erase(node->children.begin() + qsizetype(i));
        endRemoveRows();
        return true;
    }
    return false;
}

void QBDatabaseTreeModel::refreshRow(const QBDatabaseTreeEntry* entry)
{
    const QModelIndex index = indexForEntry(entry);
    if (index.isValid())
        Q_EMIT dataChanged(index, index);
}

void QBDatabaseTreeModel::setNotConnectedRoots(const QSet<const QBDatabaseTreeEntry*>& roots)
{
    // Only roots that entered or left the set are repainted: going from A, B to B, C touches A and
    // C. The new set is stored first because the repaint reads it through NotConnectedRole.
    const QSet<const QBDatabaseTreeEntry*> changed = (roots - m_notConnectedRoots) | (m_notConnectedRoots - roots);
    m_notConnectedRoots = roots;
    for (const QBDatabaseTreeEntry* root : changed)
        refreshRow(root);
}

QModelIndex QBDatabaseTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    Node* node = populatedNode(nodeForIndex(parent));
    if (row >= int(node->children.size()))
        return QModelIndex();
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex QBDatabaseTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexForNode(nodeForIndex(child)->parent);
}

int QBDatabaseTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(populatedNode(nodeForIndex(parent))->children.size());
}

int QBDatabaseTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool QBDatabaseTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !m_root.children.empty();
    // Answers from the entry without populating the node, so asking whether a row can be opened
    // does not take a snapshot of its children. An entry that says it can have children counts
    // even while none are loaded.
    const QBDatabaseTreeEntryPointer& entry = nodeForIndex(parent)->entry;
    if (m_scopeLevelsOnly) {
        const auto scope = entry->searchScope();
        return scope && (scope->canHaveChildren() || !shownChildren(entry).isEmpty());
    }
    if (entry->canHaveChildren())
        return true;
    const auto& children = entry->childTreeEntries();
    return children && !children->isEmpty();
}

QVariant QBDatabaseTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QBDatabaseTreeEntryPointer& entry = nodeForIndex(index)->entry;
    switch (role) {
    case Qt::DisplayRole: {
        const QString name = entry->displayName();
        // Only a null name gets the placeholder; an empty but non-null name is shown blank.
        return name.isNull() ? QStringLiteral("<nil>") : name;
    }
    case Qt::ToolTipRole:
        return entry->displayName();
    case Qt::DecorationRole:
        return entry->image();
    case Qt::SizeHintRole:
        return QSize(-1, int(entry->tableCellHeight()));
    case EntryRole:
        return QVariant::fromValue(entry);
    case DetailsRole:
        return entry->details();
    case SpinnerRole:
        return entry->isLoadingAsync() && entry->expanded();
    case CellIdentifierRole:
        return entry->tableCellIdentifier();
    case HasMenuRole:
        return entry->hasMenu();
    case NotConnectedRole:
        return m_notConnectedRoots.contains(entry.get());
    default:
        return QVariant();
    }
}

Qt::ItemFlags QBDatabaseTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    // An entry that refuses selection is still enabled and can be dragged.
    if (nodeForIndex(index)->entry->shouldSelectItem())
        flags |= Qt::ItemIsSelectable;
    return flags;
}

QStringList QBDatabaseTreeModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* QBDatabaseTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList strings;
    for (const QModelIndex& index : indexes) {
        if (const QBDatabaseTreeEntryPointer entry = entryForIndex(index)) {
            if (const std::optional<QString> text = entry->dragDropString())
                strings.append(*text);
        }
    }
    // Without data the view starts no drag. Otherwise the caller owns the returned object.
    if (strings.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(strings.join(u','));
    return data;
}

#include "moc_QBDatabaseTreeModel.cpp"
