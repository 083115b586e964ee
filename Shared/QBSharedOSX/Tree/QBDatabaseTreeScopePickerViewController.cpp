/*
 * Lets the user choose which servers and databases a search covers. The picker works on copies of
 * the server entries, shown through a model limited to entries that have a search scope, and the
 * entries' own selected flags are the record from which searchScope builds its result. User
 * selection flows from the outline into those flags, while setPossibleEntries sets the flags first
 * and then pushes them to the outline; m_applyingSelection keeps the second direction from echoing
 * back. Typing in the search field swaps in a second set of copies, m_filtered, holding just the
 * matching databases.
 */
#include "QBDatabaseTreeScopePickerViewController.h"

#include "MorrowDatabaseTreeCellView.h"
#include "QBDatabaseTreeModel.h"
#include "QBDatabaseTreeScopeTabViewController.h"
#include "QBScopeSearchField.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>

#include <QPointer>
#include <QVBoxLayout>

QBDatabaseTreeScopePickerDelegate::~QBDatabaseTreeScopePickerDelegate() = default;

// The copies' delegate: loads and insertions are carried to the picker's
// outline on the main thread; the picker offers no context menus.
class QBDatabaseTreeScopePickerViewController::Relay : public QBDatabaseTreeEntryProtocol {
public:
    explicit Relay(QBDatabaseTreeScopePickerViewController* picker)
        : m_picker(picker)
    {
    }
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>&) override { return nullptr; }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer& entry) override
    {
        post([entry](QBDatabaseTreeScopePickerViewController* picker) {
            // Expanding or collapsing through the outline also emits its signals, so onExpanded
            // and the collapse handler update the entry itself.
            const QModelIndex index = picker->m_model->indexForEntry(entry.get());
            if (picker->m_outline->isExpanded(index))
                picker->m_outline->collapse(index);
            else
                picker->m_outline->expand(index);
        });
    }
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer& entry) override
    {
        post([entry](QBDatabaseTreeScopePickerViewController* picker) {
            picker->m_model->reloadItem(entry, true);
            // The state is read when the posted work runs, so a load that has already ended by
            // then leaves no spinner behind.
            if (entry->isLoadingAsync() && entry->expanded())
                picker->m_outline->showSpinnerForEntry(entry.get());
        });
    }
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer& entry) override
    {
        post([entry](QBDatabaseTreeScopePickerViewController* picker) {
            picker->m_outline->hideSpinnerForDatabaseTreeEntry(entry.get());
            // The new children need rows before the outline can expand them, so the model is
            // reloaded ahead of recursiveExpandIfNeeded.
            picker->m_model->reloadItem(entry, true);
            picker->m_outline->recursiveExpandIfNeeded(entry);
        });
    }
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent) override
    {
        post([entry, parent](QBDatabaseTreeScopePickerViewController* picker) {
            // The position is looked up on arrival, since the parent's children may have changed
            // after the post; an entry that has left by then gives -1 and is skipped. It is a
            // position among all children, which insertEntry converts to a shown row.
            const qsizetype index = parent->childTreeEntries().value_or(QBDatabaseTreeEntryList()).indexOf(entry);
            if (index >= 0)
                picker->m_model->insertEntry(parent, int(index));
        });
    }
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryPointer& parent) override
    {
        post([entry, parent](QBDatabaseTreeScopePickerViewController* picker) { picker->m_model->removeEntry(entry, parent); });
    }
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return nullptr; }

private:
    void post(std::function<void(QBDatabaseTreeScopePickerViewController*)> work)
    {
        // The work captures this local pointer and not the relay, so it can still run after the
        // relay is gone, and it does nothing once the picker is destroyed.
        const QPointer<QBDatabaseTreeScopePickerViewController> picker = m_picker;
        fc_executeOnMainThread(QPointer<QObject>(picker.data()), [picker, work = std::move(work)] {
            if (picker)
                work(picker.data());
        });
    }
    QPointer<QBDatabaseTreeScopePickerViewController> m_picker;
};

QBDatabaseTreeScopePickerViewController::QBDatabaseTreeScopePickerViewController(QWidget* parent)
    : QWidget(parent)
    , m_searchField(new QBScopeSearchField(this))
    , m_outline(new QBOutlineView(this))
    , m_model(new QBDatabaseTreeModel(this))
{
    m_relay = std::make_shared<Relay>(this);
    // Must come before any roots are set: the filter applies when children are read, and snapshots
    // already taken are not filtered again.
    m_model->setScopeLevelsOnly(true);
    m_searchField->setPlaceholderText(QStringLiteral("Database filter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 0);
    layout->setSpacing(2);
    layout->addWidget(m_searchField);
    layout->addWidget(m_outline, 1);
    m_outline->setModel(m_model);
    m_outline->setItemDelegate(new MorrowDatabaseTreeCellView(m_outline));
    m_outline->setQbOutlineViewDelegate(this);
    m_outline->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(m_searchField, &QBScopeSearchField::searchAction, this, &QBDatabaseTreeScopePickerViewController::onFilterDatabases);
    connect(m_outline, &QTreeView::expanded, this, &QBDatabaseTreeScopePickerViewController::onExpanded);
    connect(m_outline, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (const QBDatabaseTreeEntryPointer entry = m_model->entryForIndex(index)) {
            QBOutlineView::recursivlyClearExpanded(entry);
            m_outline->recursivlyHideSpinnersForDatabaseTreeEntry(entry);
        }
    });
    // setModel gives the view a new selection model, so this connection has to follow it.
    connect(m_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QBDatabaseTreeScopePickerViewController::onSelectionChanged);
}

QBDatabaseTreeScopePickerViewController::~QBDatabaseTreeScopePickerViewController() = default;

void QBDatabaseTreeScopePickerViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT popupHidden();
}

QBDatabaseTreeEntryList QBDatabaseTreeScopePickerViewController::currentTreeEntries() const
{
    // A filter that matches nothing still holds a list, an empty one, and shows no rows; only an
    // unset m_filtered means that no filter applies.
    return m_filtered ? *m_filtered : m_entries;
}

QBDatabaseTreeEntryList QBDatabaseTreeScopePickerViewController::childEntriesWithSearchPaths(const QBDatabaseTreeEntryPointer& entry)
{
    QBDatabaseTreeEntryList children = entry->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.removeIf([](const QBDatabaseTreeEntryPointer& child) { return !child->searchScope(); });
    return children;
}

void QBDatabaseTreeScopePickerViewController::reload()
{
    // Selection changes caused by swapping the roots must not be written into the entries as if
    // the user had made them. The reset also drops the outline's expansion and selection, which
    // callers restore as they need.
    m_applyingSelection = true;
    m_model->setRootEntries(currentTreeEntries());
    m_applyingSelection = false;
}

void QBDatabaseTreeScopePickerViewController::setPossibleEntries(const QBDatabaseTreeEntryList& entries,
                                                                 const QBDatabaseTreeSearchScopeList& scope)
{
    QBDatabaseTreeEntryList copies;
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        // Only server entries can be copied with a list of databases, so other roots are left out
        // of the picker.
        auto* server = dynamic_cast<QBDatabaseTreeEntryServerProtocol*>(entry.get());
        if (!server)
            continue;
        if (QBDatabaseTreeEntryPointer made = server->copyWithDatabaseNodes(entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))) {
            made->setDelegate(m_relay);
            copies.append(made);
        }
    }
    m_entries = copies;
    // The order matters: the flags are set on the copies, the rows are built and expanded, and
    // only then is the outline's selection derived from the flags. That last step runs with
    // selection handling suppressed, so the delegate is told explicitly at the end.
    setEntriesSelection(copies, scope);
    reload();
    m_outline->recursiveExpandRootNodes();
    updateDatabaseTreeSelectionFromSelectedEntries();
    if (m_delegate)
        m_delegate->scopePickerScopeDidChange(this);
}

void QBDatabaseTreeScopePickerViewController::setEntriesSelection(const QBDatabaseTreeEntryList& entries,
                                                                  const QBDatabaseTreeSearchScopeList& scope)
{
    // An empty scope leaves the flags of the entries as they are; it does not deselect them.
    if (scope.isEmpty())
        return;
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        const auto own = entry->searchScope();
        // Scopes are compared by isEqualToScope and not by address, so a scope taken from another
        // copy of the tree still matches. An entry without a scope is never inside.
        const bool inside = own && std::any_of(scope.begin(), scope.end(), [&](const auto& given) { return own->isEqualToScope(*given); });
        if (entry->isSelected() != inside)
            entry->setIsSelected(inside);
        setEntriesSelection(entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()), scope);
    }
}

void QBDatabaseTreeScopePickerViewController::updateDatabaseTreeSelectionFromSelectedEntries()
{
    m_applyingSelection = true;
    QItemSelection selection;
    std::function<void(const QBDatabaseTreeEntryList&)> walk = [&](const QBDatabaseTreeEntryList& entries) {
        for (const QBDatabaseTreeEntryPointer& entry : entries) {
            // Looking up the index also populates unread parents, so selected entries below
            // collapsed rows are included.
            const QModelIndex index = m_model->indexForEntry(entry.get());
            if (index.isValid() && entry->isSelected())
                selection.select(index, index);
            // The walk goes below unselected entries too, because a database can be selected
            // without its server.
            walk(childEntriesWithSearchPaths(entry));
        }
    };
    walk(currentTreeEntries());
    // The whole selection replaces the old one in a single step, still under the flag, so
    // onSelectionChanged returns early and does not rewrite the flags being shown.
    m_outline->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_applyingSelection = false;
}

void QBDatabaseTreeScopePickerViewController::recursiveClearTreeEntrySelection(const QBDatabaseTreeEntryList& entries)
{
    for (const QBDatabaseTreeEntryPointer& entry : entries)
        entry->setIsSelected(false, true);
}

void QBDatabaseTreeScopePickerViewController::onSelectionChanged()
{
    if (m_applyingSelection)
        return;
    // The flags are rebuilt from the complete selection, not from what changed. If db1 and db2
    // were selected and db2 is clicked off, both are cleared, db1 is marked again, and the
    // delegate hears of it once.
    recursiveClearTreeEntrySelection(currentTreeEntries());
    for (const QModelIndex& index : m_outline->selectionModel()->selectedRows()) {
        if (const QBDatabaseTreeEntryPointer entry = m_model->entryForIndex(index))
            entry->setIsSelected(true);
    }
    if (m_delegate)
        m_delegate->scopePickerScopeDidChange(this);
}

void QBDatabaseTreeScopePickerViewController::onExpanded(const QModelIndex& index)
{
    const QBDatabaseTreeEntryPointer entry = m_model->entryForIndex(index);
    if (!entry)
        return;
    entry->loadEntriesAsync(false);
    // Set before the spinner is requested, since the model's SpinnerRole is true only for an entry
    // that is both loading and expanded.
    entry->setExpanded(true);
    if (entry->isLoadingAsync())
        m_outline->showSpinnerForEntry(entry.get());
    else if (!m_filtered)
        m_outline->recursiveExpand(index);
}

QBDatabaseTreeSearchScopeList QBDatabaseTreeScopePickerViewController::searchScope() const
{
    return recusiveFindSearchScope(currentTreeEntries());
}

QBDatabaseTreeSearchScopeList QBDatabaseTreeScopePickerViewController::recusiveFindSearchScope(const QBDatabaseTreeEntryList& entries) const
{
    QBDatabaseTreeSearchScopeList found;
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        // A selected root in a filtered tree stands for its visible matches, not for the whole
        // server. If the filter keeps sales_eu and sales_us, selecting their server yields those
        // two scopes. The children's own flags are not consulted, and continue prevents them from
        // being added twice.
        if (entry->isSelected() && !entry->parent() && m_filtered && !m_filtered->isEmpty()) {
            for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
                if (auto scope = child->searchScope())
                    found.append(scope);
            }
            continue;
        }
        if (entry->isSelected()) {
            if (auto scope = entry->searchScope())
                found.append(scope);
        }
        // The descent continues below a selected entry, so without a filter a selected server and
        // a selected database under it both appear in the result.
        found.append(recusiveFindSearchScope(entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())));
    }
    return found;
}

void QBDatabaseTreeScopePickerViewController::onFilterDatabases()
{
    // The field can ask for one search to be swallowed; the request is cleared here so that the
    // next one runs.
    if (m_searchField->ignoreNextSearch()) {
        m_searchField->clearIgnoreNextSearch();
        return;
    }
    if (m_filtered)
        recursiveClearTreeEntrySelection(*m_filtered);
    // If rows were selected, this triggers onSelectionChanged, which clears the flags and notifies
    // the delegate. It has to run while m_filtered still describes the rows on screen, because the
    // flags are cleared through currentTreeEntries.
    m_outline->clearSelection();
    const QString text = m_searchField->text();
    if (text.isEmpty()) {
        m_filtered.reset();
        reload();
        m_outline->recursiveExpandRootNodes();
        return;
    }
    QBDatabaseTreeEntryList filtered;
    for (const QBDatabaseTreeEntryPointer& entry : m_entries) {
        auto* server = dynamic_cast<QBDatabaseTreeEntryServerProtocol*>(entry.get());
        if (!server)
            continue;
        QBDatabaseTreeEntryList kept;
        for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            // Matches any part of the database name regardless of case, so SALES keeps sales_eu.
            // Only children already loaded are considered, and a server without a match is
            // dropped.
            if (dynamic_cast<QBDatabaseTreeEntryDatbaseProtocol*>(child.get()) && child->dbc()
                && child->dbc()->database().contains(text, Qt::CaseInsensitive))
                kept.append(child);
        }
        if (kept.isEmpty())
            continue;
        if (QBDatabaseTreeEntryPointer made = server->copyWithDatabaseNodes(QBDatabaseTreeEntry::sortEntries(kept))) {
            made->setExpanded(true);
            // The server opens to show its matches, but each database starts closed.
            for (const QBDatabaseTreeEntryPointer& child : made->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
                child->setExpanded(false);
            made->setDelegate(m_relay);
            filtered.append(made);
        }
    }
    m_filtered = filtered;
    reload();
    // Indexes exist only after the reload. Each expand also runs onExpanded, which sees m_filtered
    // set and goes no deeper.
    for (const QBDatabaseTreeEntryPointer& entry : filtered)
        m_outline->expand(m_model->indexForEntry(entry.get()));
}

#include "moc_QBDatabaseTreeScopePickerViewController.cpp"
