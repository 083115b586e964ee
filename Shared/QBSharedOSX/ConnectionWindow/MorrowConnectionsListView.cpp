/*
 * Shows connections grouped in sections, either as a list or as a grid, with two collection views
 * stacked in one layout cell and drawing on the same m_collectionEntries. User actions are
 * resolved through the current view's selection to a model, and the delegate is then called with
 * that model's connection id. Header actions change groups through MorrowConnectionGroupHelper and
 * then ask the delegate for a refresh; new contents arrive through setCollectionEntries. During a
 * drag the entries are rearranged live by validateDrop and swapIndex, so acceptDrop and endDrag
 * merely hand the resulting order to the delegate. While m_draggingItem is set, new contents are
 * ignored.
 */
#include "ConnectionWindow/MorrowConnectionsListView.h"

#include "ConnectionWindow/MorrowConnectionHeaderView.h"
#include "ConnectionWindow/MorrowConnectionModelVariant.h"
#include "ConnectionWindow/MorrowConnectionViewCell.h"
#include "ConnectionWindow/MorrowEditConnectionGroupWindowController.h"
#include "ConnectionWindow/MorrowRemoveConnectionAndMoveChildrenWindowController.h"
#include "ConnectionWindow/MorrowConnectionViewEmptyCell.h"
#include "ConnectionWindow/MorrowConnectionViewGridCell.h"
#include "ConnectionWindow/MorrowConnectionViewListCell.h"

#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/Connections/MorrowConnectionModelPlaceholder.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QMenu>
#include <QTimer>

MorrowConnectionsListViewDelegate::~MorrowConnectionsListViewDelegate() = default;

namespace {

// Returns null for a path outside the sections or entries, so callers may pass a path that no
// longer fits the current contents and need only check the result.
MorrowConnectionModelPtr modelAt(const MorrowListSections& sections, const MorrowIndexPath& path)
{
    if (path.section < 0 || path.section >= sections.size() || !sections.at(path.section))
        return nullptr;
    const QVariantList& entries = sections.at(path.section)->entries();
    if (path.item < 0 || path.item >= entries.size())
        return nullptr;
    return MorrowConnectionModelVariant::fromVariant(entries.at(path.item));
}

// Two absent ids count as the same id.
bool sameId(const QString& a, const QString& b)
{
    return (a.isEmpty() && b.isEmpty()) || a == b;
}

} // namespace

MorrowConnectionsListView::MorrowConnectionsListView(MorrowConnectionsListViewDelegate* delegate, QWidget* parent)
    : QWidget(parent)
    , m_connectionsListView(new QBCollectionViewWithKeyEvents(false, this))
    , m_connectionsGridView(new QBCollectionViewWithKeyEvents(true, this))
    , m_delegate(delegate)
    , m_menu(new QMenu(this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both forms occupy cell 0,0 and share the data source, key delegate and menu, so switching
    // between them is just a matter of hiding one.
    for (QBCollectionViewWithKeyEvents* form : {m_connectionsListView, m_connectionsGridView}) {
        layout->addWidget(form, 0, 0);
        form->setDataSource(this);
        form->setKeyEventDelegate(this);
        form->setItemMenu(m_menu);
    }
    // The object names stay untranslated, unlike the visible titles; validateMenu and menuAction
    // recognise actions by them, so a renamed object name must be changed there too.
    m_menu->addAction(tr("Edit"), this, &MorrowConnectionsListView::onEditSelectedConnection)->setObjectName(QStringLiteral("Edit"));
    m_menu->addAction(tr("Remove"), this, &MorrowConnectionsListView::onRemoveSelectedConnection)->setObjectName(QStringLiteral("Remove"));
    m_menu->addAction(tr("Duplicate"), this, &MorrowConnectionsListView::onDuplicateSelectedConnection)
        ->setObjectName(QStringLiteral("Duplicate"));
    QAction* copyAction = m_menu->addAction(tr("Copy URI"), this, &MorrowConnectionsListView::copy);
    copyAction->setObjectName(QStringLiteral("Copy URI"));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to this widget as well lets the copy shortcut work while the menu is
    // closed. The WidgetWithChildrenShortcut context is needed because keyboard focus usually sits
    // in a child collection view, not in this widget itself.
    addAction(copyAction);
    m_menu->addSeparator();
    m_menu->addAction(tr("Refresh"), this, &MorrowConnectionsListView::onRefreshSelectedConnection)
        ->setObjectName(QStringLiteral("Refresh"));
    connect(m_menu, &QMenu::aboutToShow, this, &MorrowConnectionsListView::validateMenu);

    // The notification's object carries the index path of the cell whose edit button was clicked,
    // which editButtonClicked turns into a selection.
    m_editObservation = QBNotificationObservation(
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(MorrowConnectionViewCell::editButtonNotificationName(), this,
                                                          [this](const QBNotification& notification) {
                                                              editButtonClicked(notification.object.value<MorrowIndexPath>());
                                                          }));
}

MorrowConnectionsListView::~MorrowConnectionsListView()
{
    // The two views are child widgets and are destroyed by the QWidget base destructor, after this
    // class's own members are gone. Detaching them first keeps them from calling back into a
    // half-destroyed data source or key delegate.
    m_connectionsListView->setDataSource(nullptr);
    m_connectionsGridView->setDataSource(nullptr);
    m_connectionsListView->setKeyEventDelegate(nullptr);
    m_connectionsGridView->setKeyEventDelegate(nullptr);
}

// A null model is not a placeholder, since the cast of a null pointer is null. Callers that need a
// real connection must therefore test for null as well.
bool MorrowConnectionsListView::isPlaceholder(const MorrowConnectionModelPtr& model)
{
    return std::dynamic_pointer_cast<MorrowConnectionModelPlaceholder>(model) != nullptr;
}

// isHidden() reflects the hidden state set on the view itself. isVisible() would be false for both
// views while the parent window is not shown, and could not tell them apart.
QBCollectionViewWithKeyEvents* MorrowConnectionsListView::currentCollectionView() const
{
    return m_connectionsListView->isHidden() ? m_connectionsGridView : m_connectionsListView;
}

// Type 0 shows the list and any other value the grid. The two views keep separate selections, so
// the selected id has to be read before the hidden flags change, because currentCollectionView()
// answers with the other view afterwards.
void MorrowConnectionsListView::setListType(int type)
{
    const MorrowConnectionModelPtr selected = selectedConnectionModel();
    const QString selectedId = selected ? selected->connectionId() : QString();
    m_connectionsListView->setHidden(type != 0);
    m_connectionsGridView->setHidden(type == 0);
    currentCollectionView()->reloadData();
    QPointer<MorrowConnectionsListView> self(this);
    // Restoring the selection waits for the next pass of the event loop, after the reload above
    // has returned. An empty id clears the selection, which also tells the delegate that nothing
    // is selected.
    QTimer::singleShot(0, this, [self, selectedId] {
        if (!self)
            return;
        self->selectConnectionModelById(selectedId);
        QBCollectionViewWithKeyEvents* view = self->currentCollectionView();
        // Selection works on m_collectionEntries, which still holds the entries of collapsed
        // sections, while the view reports zero items for those. The range check skips scrolling
        // to an item that is not displayed.
        for (const MorrowIndexPath& path : view->selectionIndexPaths())
            if (path.section < view->numberOfSections() && path.item < view->numberOfItemsInSection(path.section))
                view->scrollToItem(path, true);
    });
}

void MorrowConnectionsListView::setCollectionEntries(const MorrowListSections& sections, bool isFiltered)
{
    // swapIndex rearranges the entries during a drag, and replacing them here would discard that
    // order. endDrag clears m_draggingItem before it asks for a refresh, so that refresh gets
    // through.
    if (m_draggingItem)
        return;
    m_isFiltered = isFiltered;
    // An empty ordinary group receives a placeholder so that it offers an item to drop on;
    // swapIndex rejects a target index without an entry. The placeholder is appended to the
    // section object itself, so the caller's list shows it too. Filtered results keep their empty
    // sections empty.
    if (!isFiltered) {
        for (const MorrowListSectionPtr& section : sections)
            if (section && section->entries().isEmpty() && !section->isSampleServers())
                section->entries().append(MorrowConnectionModelVariant::toVariant(std::make_shared<MorrowConnectionModelPlaceholder>()));
    }
    m_collectionEntries = sections;
    // The cached column widths were measured from the previous entries and must be dropped before
    // the views ask for their rows again.
    m_listColumnsNeeded.reset();
    m_connectionsListView->reloadData();
    m_connectionsGridView->reloadData();
}

void MorrowConnectionsListView::reloadData()
{
    m_listColumnsNeeded.reset();
    currentCollectionView()->reloadData();
}

MorrowConnectionModelPtr MorrowConnectionsListView::connectionModelAtIndexPath(const MorrowIndexPath& path) const
{
    return modelAt(m_collectionEntries, path);
}

// Looks the model up by connection id, not by pointer, so a different object for the same
// connection is found. If the id occurs in several sections, the first one wins. An invalid path
// means no match or a null model.
MorrowIndexPath MorrowConnectionsListView::indexPathForConnectionModel(const MorrowConnectionModelPtr& model) const
{
    if (!model)
        return {};
    for (int s = 0; s < m_collectionEntries.size(); ++s) {
        const QVariantList& entries = m_collectionEntries.at(s)->entries();
        for (int i = 0; i < entries.size(); ++i) {
            const auto entry = MorrowConnectionModelVariant::fromVariant(entries.at(i));
            if (entry && entry->connectionId() == model->connectionId())
                return {s, i};
        }
    }
    return {};
}

void MorrowConnectionsListView::reloadConnectionModels(const QList<MorrowConnectionModelPtr>& models)
{
    QList<MorrowIndexPath> paths;
    for (const MorrowConnectionModelPtr& model : models) {
        const MorrowIndexPath path = indexPathForConnectionModel(model);
        if (path.isValid())
            paths.append(path);
    }
    if (!paths.isEmpty())
        reloadItemsAtIndexPaths(paths);
}

// Paths in collapsed sections are dropped because numberOfItemsInSection gives 0 for them, so the
// view has no such item to reload.
void MorrowConnectionsListView::reloadItemsAtIndexPaths(const QList<MorrowIndexPath>& paths)
{
    QList<MorrowIndexPath> shown;
    for (const MorrowIndexPath& path : paths)
        if (path.section < m_collectionEntries.size() && !m_collectionEntries.at(path.section)->isCollapsed())
            shown.append(path);
    if (!shown.isEmpty())
        currentCollectionView()->reloadItemsAtIndexPaths(shown);
}

void MorrowConnectionsListView::selectConnectionModel(const MorrowConnectionModelPtr& model)
{
    if (!model)
        deselectAll();
    else
        selectConnectionModelById(model->connectionId());
}

// The first entry with this id is selected in the visible view, even when its section is
// collapsed. An empty or unknown id ends in deselectAll, so an old selection never survives a
// failed lookup.
void MorrowConnectionsListView::selectConnectionModelById(const QString& connectionId)
{
    if (connectionId.isEmpty()) {
        deselectAll();
        return;
    }
    for (int s = 0; s < m_collectionEntries.size(); ++s) {
        const QVariantList& entries = m_collectionEntries.at(s)->entries();
        for (int i = 0; i < entries.size(); ++i) {
            const auto entry = MorrowConnectionModelVariant::fromVariant(entries.at(i));
            if (entry && entry->connectionId() == connectionId) {
                currentCollectionView()->setSelectionIndexPaths({{s, i}});
                return;
            }
        }
    }
    deselectAll();
}

// Clears both forms, so that the hidden one does not keep a stale selection, and reports the empty
// id to the delegate, which stands for no selection.
void MorrowConnectionsListView::deselectAll()
{
    m_connectionsListView->deselectAll();
    m_connectionsGridView->deselectAll();
    if (m_delegate)
        m_delegate->collectionListSelectedConnectionId(*this, QString());
}

MorrowConnectionModelPtr MorrowConnectionsListView::selectedConnectionModel() const
{
    const QList<MorrowIndexPath> paths = currentCollectionView()->selectionIndexPaths();
    return paths.isEmpty() ? nullptr : connectionModelAtIndexPath(paths.first());
}

// Stops at the first entry with the id, whether or not it can be scrolled to. In a collapsed
// section the view counts 0 items, so the call ends with a log line and no scrolling. An unknown
// id does nothing.
void MorrowConnectionsListView::scrollToConnectionId(const QString& connectionId)
{
    for (int s = 0; s < m_collectionEntries.size(); ++s) {
        const QVariantList& entries = m_collectionEntries.at(s)->entries();
        for (int i = 0; i < entries.size(); ++i) {
            const auto entry = MorrowConnectionModelVariant::fromVariant(entries.at(i));
            if (!entry || entry->connectionId() != connectionId)
                continue;
            QBCollectionViewWithKeyEvents* view = currentCollectionView();
            if (s < view->numberOfSections() && i < view->numberOfItemsInSection(s))
                view->scrollToItem({s, i}, true);
            else
                QBLog(QStringLiteral("Scroll to path is outside of valid range."));
            return;
        }
    }
}

void MorrowConnectionsListView::scrollToSectionId(const QString& sectionId)
{
    for (int s = 0; s < m_collectionEntries.size(); ++s) {
        if (!sameId(m_collectionEntries.at(s)->sectionId(), sectionId))
            continue;
        QBCollectionViewWithKeyEvents* view = currentCollectionView();
        // The last section is handled by scrolling to the end of the document. With three
        // sections, indexes 0 and 1 scroll to their first item, while index 2 goes to the end,
        // which also works when that section is collapsed and has no item to scroll to.
        if (s < view->numberOfSections() - 1) {
            if (view->numberOfItemsInSection(s) > 0)
                view->scrollToItem({s, 0}, false);
            else
                QBLog(QStringLiteral("scrollToSectionId is outside of valid range."));
        } else {
            scrollToEndOfDocument();
        }
        return;
    }
}

void MorrowConnectionsListView::scrollToBeginningOfDocument()
{
    currentCollectionView()->scrollToBeginningOfDocument();
}

void MorrowConnectionsListView::scrollToEndOfDocument()
{
    currentCollectionView()->scrollToEndOfDocument();
}

// The item menu.

QAction* MorrowConnectionsListView::menuAction(const QString& title) const
{
    for (QAction* action : m_menu->actions())
        if (action->objectName() == title)
            return action;
    return nullptr;
}

// Runs each time the menu is about to open. Samples and placeholders cannot be edited, removed,
// duplicated or copied, whereas Refresh stays enabled even without a selection, which is why its
// handler does its own check.
void MorrowConnectionsListView::validateMenu()
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    const bool editable = model && !isPlaceholder(model) && !model->isSampleConnection();
    for (QAction* action : m_menu->actions()) {
        const QString name = action->objectName();
        if (name == u"Edit" || name == u"Remove" || name == u"Duplicate")
            action->setEnabled(editable);
        else if (name == u"Copy URI")
            action->setEnabled(editable && model->hasStringForCopy());
        else
            action->setEnabled(true);
    }
}

// Like the other menu handlers, this resolves the selection again when triggered and beeps if
// there is no real connection, instead of relying on the enabled state from validateMenu.
void MorrowConnectionsListView::onEditSelectedConnection()
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    if (!model || isPlaceholder(model)) {
        QApplication::beep();
        return;
    }
    m_delegate->collectionListEditConnectionId(*this, model->connectionId());
}

void MorrowConnectionsListView::onRemoveSelectedConnection()
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    if (!model || isPlaceholder(model)) {
        QApplication::beep();
        return;
    }
    m_delegate->collectionListDeleteConnectionId(*this, model->connectionId());
}

void MorrowConnectionsListView::onDuplicateSelectedConnection()
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    if (!model || isPlaceholder(model)) {
        QApplication::beep();
        return;
    }
    m_delegate->collectionListDuplicateConnectionId(*this, model->connectionId());
}

void MorrowConnectionsListView::onRefreshSelectedConnection()
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    if (!model || isPlaceholder(model)) {
        QApplication::beep();
        return;
    }
    m_delegate->collectionListConnectionWantsRefresh(*this, model->connectionId());
}

// The shortcut can trigger this without the menu opening, so validateMenu may not have run for the
// present selection. The conditions are therefore tested again here.
void MorrowConnectionsListView::copy()
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    // Samples have no copy text of their own to offer.
    if (!model || isPlaceholder(model) || model->isSampleConnection() || !model->hasStringForCopy()) {
        QApplication::beep();
        return;
    }
    QApplication::clipboard()->setText(model->stringForCopy().value_or(QString()));
}

// Items and headers.

int MorrowConnectionsListView::numberOfSections(QBCollectionViewWithKeyEvents&)
{
    return int(m_collectionEntries.size());
}

// A collapsed section reports 0 items although its entries remain in m_collectionEntries. A path
// that is valid for the entries may thus be out of range for the view, and code that scrolls or
// reloads has to check for this.
int MorrowConnectionsListView::numberOfItemsInSection(QBCollectionViewWithKeyEvents&, int section)
{
    if (section < 0 || section >= m_collectionEntries.size() || m_collectionEntries.at(section)->isCollapsed())
        return 0;
    return int(m_collectionEntries.at(section)->entries().size());
}

// Placeholders and paths without a model get an empty cell, so the view still receives a widget.
// For real connections the cell object is configured and its view() is what the collection view
// receives.
QWidget* MorrowConnectionsListView::itemForIndexPath(QBCollectionViewWithKeyEvents& view, const MorrowIndexPath& path)
{
    const MorrowConnectionModelPtr model = connectionModelAtIndexPath(path);
    if (!model || isPlaceholder(model))
        return new MorrowConnectionViewEmptyCell(view.isGridForm());
    MorrowConnectionViewCell* cell = nullptr;
    if (&view == m_connectionsListView) {
        auto* row = new MorrowConnectionViewListCell;
        row->setListColumnsNeeded(listColumnsNeeded(view.font()));
        cell = row;
    } else {
        cell = new MorrowConnectionViewGridCell;
    }
    // Grid cells have a fixed size. List rows are 50 high and follow the viewport width but do not
    // go below 200: a viewport 150 wide still gives a row of 200.
    cell->view()->resize(view.isGridForm() ? QSize(140, 160) : QSize(qMax(200, view.viewport()->width()), 50));
    cell->setIndexPath(path);
    cell->setRepresentedObject(model);
    // The enabled state is read from the list view for grid cells too, so that view holds the
    // setting for both forms.
    cell->setEnabled(m_connectionsListView->itemsEnabled());
    return cell->view();
}

// Measures the real connections of all sections once, collapsed ones included, and gives every
// list row the same result so that the columns line up. The cache does not record the font, so
// after a font change reloadData() has to be called to measure again.
MorrowConnectionViewListCell::Columns MorrowConnectionsListView::listColumnsNeeded(const QFont& font)
{
    if (!m_listColumnsNeeded) {
        MorrowConnectionViewListCell::Columns needed;
        for (const MorrowListSectionPtr& section : m_collectionEntries) {
            if (!section)
                continue;
            for (const QVariant& value : section->entries()) {
                const MorrowConnectionModelPtr model = MorrowConnectionModelVariant::fromVariant(value);
                if (model && !isPlaceholder(model))
                    needed = needed.expandedTo(MorrowConnectionViewListCell::columnsNeeded(*model, font));
            }
        }
        m_listColumnsNeeded = needed;
    }
    return *m_listColumnsNeeded;
}

QSize MorrowConnectionsListView::headerSize(QBCollectionViewWithKeyEvents& view, int section)
{
    return QSize(view.viewport()->width(), section == 0 ? 45 : 55);
}

// An index out of range yields a blank widget instead of null.
QWidget* MorrowConnectionsListView::headerForSection(QBCollectionViewWithKeyEvents&, int section)
{
    if (section < 0 || section >= m_collectionEntries.size())
        return new QWidget;
    auto* header = new MorrowConnectionHeaderView;
    configureHeader(*header, section);
    return header;
}

// Sections and groups are linked by id, not by position, and an absent id matches a group whose id
// is absent as well. Null means the section has no group, and the callers then leave it unchanged.
MorrowConnectionGroupPointer MorrowConnectionsListView::groupForSection(int section) const
{
    if (section < 0 || section >= m_collectionEntries.size())
        return nullptr;
    const QString sectionId = m_collectionEntries.at(section)->sectionId();
    for (const MorrowConnectionGroupPointer& group : MorrowConnectionGroupHelper::sharedInstance().groups())
        if (group && sameId(group->groupId(), sectionId))
            return group;
    return nullptr;
}

void MorrowConnectionsListView::configureHeader(MorrowConnectionHeaderView& header, int section)
{
    const MorrowListSectionPtr entry = m_collectionEntries.at(section);
    const int n = int(m_collectionEntries.size());
    qsizetype count = entry->entries().size();
    // Placeholders do not count as connections: an empty group holding one placeholder shows 1 - 1
    // = 0 in its header.
    for (const QVariant& value : entry->entries())
        if (isPlaceholder(MorrowConnectionModelVariant::fromVariant(value)))
            --count;
    header.setTitle(entry->sectionTitle().toUpper(), quint64(qMax<qsizetype>(0, count)));
    bool canRemove = false;
    if (!entry->isSampleServers() && !m_isFiltered) {
        // A group can go only while another ordinary group exists.
        if (MorrowApplicationPreferences::sharedInstance().disableSampleConnections())
            canRemove = n != 1;
        else
            canRemove = n != 1 && n != 2;
    }
    const bool canMoveUp = canRemove && section != 0;
    bool canMoveDown = canRemove && section != n - 1;
    // The samples stay last, so the group just above them cannot move down. With sections 0 and 1
    // and samples at 2, section 0 may move down but not up, and section 1 up but not down.
    if (canMoveDown && section == n - 2 && m_collectionEntries.at(n - 1)->isSampleServers())
        canMoveDown = false;
    header.setCanRemove(canRemove);
    header.setIsCollapsed(entry->isCollapsed());
    header.setIsSampleSection(entry->isSampleServers(), canMoveUp, canMoveDown);

    QPointer<MorrowConnectionsListView> self(this);
    // The callbacks hold the section's index, not its id, so they refer to this group only as long
    // as the sections keep their present order. The guarded pointer turns them into no-ops once
    // this view is destroyed.
    header.setRemoveConnectionBlock([self, section] {
        if (self)
            self->removeSection(section);
    });
    header.setToggleExpandCollapseBlock([self, section] {
        if (self)
            self->toggleSection(section);
    });
    if (!entry->isSampleServers() && !m_isFiltered) {
        header.setEditBlock(
            [self, section] {
                if (self)
                    self->editSection(section);
            },
            [self, section](bool up) {
                if (self)
                    self->moveSection(section, up);
            });
        header.setCanEdit(true);
    } else {
        header.setEditBlock(nullptr, nullptr);
        header.setCanEdit(false);
    }
}

// The collapsed flag is flipped on the group and stored through the group helper; the delegate's
// refresh then brings the display up to date.
void MorrowConnectionsListView::toggleSection(int section)
{
    QBLog(QStringLiteral("Want to toggle expand/collapse"));
    const MorrowConnectionGroupPointer group = groupForSection(section);
    if (!group)
        return;
    group->setIsCollapsed(!group->isCollapsed());
    MorrowConnectionGroupHelper::sharedInstance().updateGroups({group});
    // Both values are worked out before the refresh, because it may replace m_collectionEntries.
    // Expanding the last section opens its items below the header, so the view scrolls down to
    // reveal them.
    const bool isLast = !m_collectionEntries.isEmpty() && sameId(m_collectionEntries.last()->sectionId(), group->groupId());
    const bool expanded = !group->isCollapsed();
    m_delegate->collectionListWantsRefresh(*this, false);
    if (expanded && isLast)
        scrollToEndOfDocument();
}

void MorrowConnectionsListView::editSection(int section)
{
    const MorrowConnectionGroupPointer group = groupForSection(section);
    if (!group)
        return;
    auto* sheet = new MorrowEditConnectionGroupWindowController(group);
    m_editConnectionGroupWindowController = sheet;
    QPointer<MorrowConnectionsListView> self(this);
    // The sheet is released with deleteLater() whatever the result, since the callback may still
    // be running inside one of its own methods. Only code 1 leads to a refresh, and only if this
    // view still exists.
    sheet->beginSheetModalForWindow(window(), [self, sheet](int code) {
        sheet->deleteLater();
        if (self && code == 1)
            self->m_delegate->collectionListWantsRefresh(*self, false);
    });
}

void MorrowConnectionsListView::moveSection(int section, bool up)
{
    if (up && section == 0)
        return;
    if (!up && section >= m_collectionEntries.size() - 1)
        return;
    // Moving exchanges the group with its direct neighbour. Both are named by section id, so the
    // helper does not depend on the indexes used here.
    const int neighbour = up ? section - 1 : section + 1;
    MorrowConnectionGroupHelper::sharedInstance().swapConnectionGroupPositions(m_collectionEntries.at(neighbour)->sectionId(),
                                                                              m_collectionEntries.at(section)->sectionId());
    m_delegate->collectionListWantsRefresh(*this, false);
}

// An empty group is removed at once. A group with entries is first logged in detail and then
// passed to a sheet, and nothing is refreshed unless that sheet ends with code 1.
void MorrowConnectionsListView::removeSection(int section)
{
    const QString title = section < m_collectionEntries.size() ? m_collectionEntries.at(section)->sectionTitle() : QString();
    const QString label = QStringLiteral("MorrowConnectionsListView:removeConnectionBlock");
    QBLog(QStringLiteral("%1 entered removeConnectionBlock for section: %2.")
              .arg(label, title.isEmpty() ? QStringLiteral("<empty name>") : title));
    const MorrowConnectionGroupPointer group = groupForSection(section);
    if (!group) {
        QBLog(QStringLiteral("%1 removeConnectionBlock has no targetGroup. Is confused.").arg(label));
        return;
    }
    const MorrowConnectionGroupList groups = MorrowConnectionGroupHelper::sharedInstance().groups();
    // The group's own entries are tested, not the section's, because the section of an empty group
    // contains a placeholder and would not look empty.
    if (group->groupEntries().isEmpty()) {
        QBLog(QStringLiteral("%1 removeConnectionBlock has no entries. Going to remove it.").arg(label));
        MorrowConnectionGroupHelper::sharedInstance().removeGroups({group});
        m_delegate->collectionListWantsRefresh(*this, false);
        return;
    }
    QBLog(QStringLiteral("removeGroup still contains %1 entries. They are as follows: ").arg(group->groupEntries().size()));
    for (const MorrowConnectionGroupEntry& entry : group->groupEntries()) {
        const auto connection = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(entry.connectionId());
        // Becomes true when another group lists the same connection id. It only feeds the log line
        // and does not influence what happens to the group.
        bool elsewhere = false;
        for (const MorrowConnectionGroupPointer& other : groups) {
            if (!other || other->groupId() == group->groupId())
                continue;
            for (const MorrowConnectionGroupEntry& otherEntry : other->groupEntries())
                elsewhere = elsewhere || otherEntry.connectionId() == entry.connectionId();
        }
        QBLog(QStringLiteral("removeGroup entry: (%1) - %2. Exists in other group: %3.")
                  .arg(entry.connectionId().isNull() ? QStringLiteral("<nil>") : entry.connectionId(),
                       connection ? connection->hostDisplay() : QStringLiteral("<nil connection>"),
                       elsewhere ? QStringLiteral("YES") : QStringLiteral("NO")));
    }
    auto* sheet = new MorrowRemoveConnectionAndMoveChildrenWindowController(group, groups);
    m_removeConnectionAndMoveChildrenWindowController = sheet;
    QPointer<MorrowConnectionsListView> self(this);
    sheet->beginSheetModalForWindow(window(), [self, sheet](int code) {
        sheet->deleteLater();
        if (self && code == 1)
            self->m_delegate->collectionListWantsRefresh(*self, false);
    });
}

// The clicked cell need not be the selected one, so it is selected first and the model is then
// read back through the selection. A negative section is ignored.
void MorrowConnectionsListView::editButtonClicked(const MorrowIndexPath& path)
{
    QBLog(QStringLiteral("iconViewClickedEdit"));
    if (path.section < 0)
        return;
    currentCollectionView()->setSelectionIndexPaths({path});
    if (const MorrowConnectionModelPtr model = selectedConnectionModel())
        m_delegate->collectionListEditConnectionId(*this, model->connectionId());
}

// Keys and selection.

void MorrowConnectionsListView::collectionViewDeleteKey(QBCollectionViewWithKeyEvents&)
{
    // Without a real connection selected the key is ignored silently, whereas the menu handlers
    // beep.
    if (const MorrowConnectionModelPtr model = selectedConnectionModel(); model && !isPlaceholder(model))
        m_delegate->collectionListDeleteConnectionId(*this, model->connectionId());
}

void MorrowConnectionsListView::collectionViewReturnKey(QBCollectionViewWithKeyEvents&)
{
    if (const MorrowConnectionModelPtr model = selectedConnectionModel(); model && !isPlaceholder(model))
        m_delegate->connectToConnectionId(model->connectionId());
}

// Selecting a placeholder is reported as an empty id, the same as having no selection, so the
// delegate never receives a placeholder's id from here.
void MorrowConnectionsListView::QBCollectionViewSelectionDidChange(QBCollectionViewWithKeyEvents&)
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    m_delegate->collectionListSelectedConnectionId(*this, model && !isPlaceholder(model) ? model->connectionId() : QString());
}

void MorrowConnectionsListView::itemDoubleClicked(QBCollectionViewWithKeyEvents&)
{
    QBLog(QStringLiteral("collectionItemViewDoubleClick"));
    if (const MorrowConnectionModelPtr model = selectedConnectionModel(); model && !isPlaceholder(model))
        m_delegate->connectToConnectionId(model->connectionId());
}

// Drag and drop.

bool MorrowConnectionsListView::canDragItem(QBCollectionViewWithKeyEvents&, const MorrowIndexPath& path)
{
    // Filtered lists cannot be dragged, because a drop hands the whole of m_collectionEntries to
    // the delegate as the groups' new contents, and that would be the filtered set.
    if (m_isFiltered || path.section < 0 || path.section >= m_collectionEntries.size())
        return false;
    if (isPlaceholder(connectionModelAtIndexPath(path)))
        return false;
    return !m_collectionEntries.at(path.section)->isSampleServers();
}

void MorrowConnectionsListView::beginDrag(QBCollectionViewWithKeyEvents& view, const MorrowIndexPath& path)
{
    QBLog(QStringLiteral("Begin drag"));
    // The model is remembered instead of its path, since swapIndex moves the entry while the drag
    // goes on. validateDrop looks up its current position every time. From here until endDrag,
    // setCollectionEntries ignores new contents.
    m_draggingItem = connectionModelAtIndexPath(path);
    view.invalidateLayout();
}

// Does more than validate: when the proposed position differs from the item's current one, the
// entry is moved there immediately, so the user sees the new order before dropping. True can also
// be returned when no move took place.
bool MorrowConnectionsListView::validateDrop(QBCollectionViewWithKeyEvents&, MorrowIndexPath* proposed, bool dropOn)
{
    if (!m_draggingItem)
        return false;
    const MorrowIndexPath current = indexPathForConnectionModel(m_draggingItem);
    if (!current.isValid() || proposed->section < 0 || proposed->section >= m_collectionEntries.size())
        return false;
    const MorrowListSectionPtr target = m_collectionEntries.at(proposed->section);
    if (target->isSampleServers())
        return false;
    // A section holding just its placeholder has one possible position, so whatever item was
    // proposed there becomes item 0.
    if (target->entries().size() == 1 && isPlaceholder(MorrowConnectionModelVariant::fromVariant(target->entries().first())))
        *proposed = {proposed->section, 0};
    // Reloading and scrolling inside swapIndex could lead back here; m_isAnimating prevents a
    // second move from starting before the first is complete.
    if (*proposed != current && !m_isAnimating)
        swapIndex(current, *proposed, dropOn);
    return true;
}

// Moves one entry rather than exchanging two. Every rejection happens before m_isAnimating is set,
// so an early return cannot leave that flag on.
void MorrowConnectionsListView::swapIndex(const MorrowIndexPath& from, const MorrowIndexPath& to, bool dropOn)
{
    // Copying the list copies pointers to the sections, not the sections. The edits below
    // therefore change the entries that m_collectionEntries already refers to.
    MorrowListSections sections = m_collectionEntries;
    const MorrowConnectionModelPtr moved = modelAt(sections, from);
    if (!moved || isPlaceholder(moved))
        return;
    if (to.section < 0 || to.section >= sections.size() || from.item >= sections.at(from.section)->entries().size())
        return;
    QVariantList& targetEntries = sections.at(to.section)->entries();
    if (to.item < 0 || to.item >= targetEntries.size())
        return;
    const bool otherSection = to.section != from.section;
    if (!otherSection && isPlaceholder(MorrowConnectionModelVariant::fromVariant(targetEntries.at(to.item))))
        return;
    QBLog(QStringLiteral("Swapping %1,%2 for %3,%4").arg(from.section).arg(from.item).arg(to.section).arg(to.item));
    int placeholder = -1;
    for (int i = 0; i < targetEntries.size(); ++i)
        if (isPlaceholder(MorrowConnectionModelVariant::fromVariant(targetEntries.at(i)))) {
            placeholder = i;
            break;
        }
    m_isAnimating = true;
    QVariantList& sourceEntries = sections.at(from.section)->entries();
    // The section is about to lose its last entry, so it gets a placeholder to remain a drop
    // target. Appending it at the end leaves from.item valid: [X] becomes [X, P], and taking item
    // 0 leaves [P].
    if (sourceEntries.size() == 1) {
        sourceEntries.append(MorrowConnectionModelVariant::toVariant(std::make_shared<MorrowConnectionModelPlaceholder>()));
        QBLog(QStringLiteral("Adding placeholder at %1,%2").arg(from.section).arg(sourceEntries.size() - 1));
    }
    // Must be read before the entry is taken out, because the view's selected path is resolved
    // against these same entries and could afterwards point to a neighbour.
    const MorrowConnectionModelPtr selected = selectedConnectionModel();
    const QVariant movedValue = sourceEntries.takeAt(from.item);
    // Within one section the target index applies after the removal. Moving A from 0 to 2 in [A,
    // B, C, D] first gives [B, C, D] and then [B, C, A, D], so A ends at the index proposed.
    if (!otherSection) {
        targetEntries.insert(qMin<qsizetype>(to.item, targetEntries.size()), movedValue);
    } else if (dropOn && to.item == targetEntries.size() - 1) {
        targetEntries.append(movedValue);
    } else {
        targetEntries.insert(to.item, movedValue);
    }
    if (placeholder >= 0 && otherSection) {
        QBLog(QStringLiteral("Removing placeholder from %1,%2").arg(to.section).arg(placeholder));
        // The placeholder is searched for again because the insertion may have shifted it.
        // Inserting X at 0 turns [P] into [X, P], so P is now at 1 although it was found at 0.
        for (int i = 0; i < targetEntries.size(); ++i)
            if (isPlaceholder(MorrowConnectionModelVariant::fromVariant(targetEntries.at(i)))) {
                targetEntries.removeAt(i);
                break;
            }
        // Makes endDrag pass the new order to the delegate even if no drop is accepted after the
        // move; acceptDrop clears the flag when it does so itself.
        m_mightRequireManualUpdate = true;
    }
    m_collectionEntries = sections;
    m_listColumnsNeeded.reset();
    // Reloading the visible view is enough here, as setListType reloads the other one when it is
    // shown.
    currentCollectionView()->reloadData();
    if (selected)
        selectConnectionModelById(selected->connectionId());
    if (placeholder >= 0 && otherSection && to.section == sections.size() - 1)
        scrollToEndOfDocument();
    m_isAnimating = false;
}

// The entries already have their final order from validateDrop, so this only hands them over.
// Clearing the flag first prevents endDrag from sending the same update again.
bool MorrowConnectionsListView::acceptDrop(QBCollectionViewWithKeyEvents&)
{
    if (!m_draggingItem)
        return false;
    m_mightRequireManualUpdate = false;
    m_delegate->collectionListUpdateGroup(m_collectionEntries);
    return true;
}

void MorrowConnectionsListView::endDrag(QBCollectionViewWithKeyEvents& view)
{
    // Has to come before the refresh below, since setCollectionEntries returns early as long as an
    // item is being dragged.
    m_draggingItem = nullptr;
    QBLog(QStringLiteral("CollectionView dragging finished"));
    view.invalidateLayout();
    if (m_mightRequireManualUpdate) {
        m_mightRequireManualUpdate = false;
        m_delegate->collectionListUpdateGroup(m_collectionEntries);
    }
    // The selection is kept as an id across the refresh, because the index paths may change with
    // the new contents. If nothing was selected, the empty id clears the selection.
    const MorrowConnectionModelPtr selected = selectedConnectionModel();
    const QString selectedId = selected ? selected->connectionId() : QString();
    m_delegate->collectionListWantsRefresh(*this, false);
    selectConnectionModelById(selectedId);
}

#include "moc_MorrowConnectionsListView.cpp"
