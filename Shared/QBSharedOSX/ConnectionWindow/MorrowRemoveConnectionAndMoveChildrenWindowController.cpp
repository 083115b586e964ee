/*
 * Asks which group takes over the connections of a group about to be removed, then does the move
 * and the removal in one update. The constructor fills a popup with the groups that qualify and
 * keeps m_offeredGroups in step with it, so a popup index leads straight to a group. Accepting
 * merges the entries, hands both groups to MorrowConnectionGroupHelper and ends the sheet only
 * when that succeeds; after a failure the target gets its old entries back and the sheet stays
 * open.
 */
#include "ConnectionWindow/MorrowRemoveConnectionAndMoveChildrenWindowController.h"

#include "Dialogs/AlertBlocks.h"

#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

MorrowRemoveConnectionAndMoveChildrenWindowController::MorrowRemoveConnectionAndMoveChildrenWindowController(
    MorrowConnectionGroupPointer groupToRemove, MorrowConnectionGroupList allGroups, QWidget* parent)
    : QBWindowController(parent)
    , m_groupToRemove(std::move(groupToRemove))
    , m_allGroups(std::move(allGroups))
    , m_mainTextField(new QLabel(this))
    , m_possibleGroupsPopupButton(new QComboBox(this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Remove Connection Group"));
    m_mainTextField->setWordWrap(true);
    // A null group to remove is tolerated: the text then shows an empty name and 0 connections.
    m_mainTextField->setText(explanation(m_groupToRemove ? m_groupToRemove->groupName() : QString(),
                                         m_groupToRemove ? m_groupToRemove->groupEntries().size() : 0));
    for (const MorrowConnectionGroupPointer& group : m_allGroups) {
        if (!group || group->isSampleServers())
            continue;
        // Two groups without an id count as the same group.
        if (m_groupToRemove && group->groupId() == m_groupToRemove->groupId())
            continue;
        // List and popup grow together, one entry each. Because groups are skipped above, a popup
        // index matches m_offeredGroups and not m_allGroups.
        m_offeredGroups.append(group);
        m_possibleGroupsPopupButton->addItem(group->groupName());
    }
    // The popup shows its first item without emitting activated, so the matching group is set
    // here. With nothing offered, value(0) gives a null pointer, which onAccept checks for.
    m_groupForEntries = m_offeredGroups.value(0);
    connect(m_possibleGroupsPopupButton, &QComboBox::activated, this,
            &MorrowRemoveConnectionAndMoveChildrenWindowController::onTargetGroupChanged);
    connect(m_acceptButton, &QPushButton::clicked, this, &MorrowRemoveConnectionAndMoveChildrenWindowController::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowRemoveConnectionAndMoveChildrenWindowController::onCancel);
    m_cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    m_acceptButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 6);
    layout->setSpacing(12);
    layout->addWidget(m_mainTextField);
    layout->addWidget(m_possibleGroupsPopupButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_acceptButton->setMinimumWidth(82);
    m_cancelButton->setMinimumWidth(82);
    buttons->addWidget(m_cancelButton);
    buttons->addSpacing(8 - buttons->spacing());
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    setFixedWidth(420);
    resize(420, sizeHint().height());
}

QString MorrowRemoveConnectionAndMoveChildrenWindowController::explanation(const QString& groupName, qsizetype count)
{
    const QString plural = count == 1 ? QString() : QStringLiteral("s");
    // The five-argument arg() replaces all places in one pass, so a group name that itself
    // contains "%2" stays as typed. A count of 1 gives "1 connection" and "this connection", 3
    // gives "3 connections" and "these connections".
    return QStringLiteral("The connection group '%1' contains %2 connection%3. Please pick a group to move %4 connection%5 too:")
        .arg(groupName, QString::number(count), plural, count == 1 ? QStringLiteral("this") : QStringLiteral("these"), plural);
}

QString MorrowRemoveConnectionAndMoveChildrenWindowController::mainText() const
{
    return m_mainTextField->text();
}

QList<MorrowConnectionGroupEntry> MorrowRemoveConnectionAndMoveChildrenWindowController::mergedEntries(
    const MorrowConnectionGroup& target, const MorrowConnectionGroup& removed)
{
    QList<MorrowConnectionGroupEntry> entries = target.groupEntries();
    // Target orders 7 and 3 with two removed entries become 0 for the old 3, 1 for the old 7, then
    // 2 and 3 for the removed ones in their list order. Without the new numbers, orders from the
    // two groups could collide.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder() < b.sortOrder(); });
    entries.append(removed.groupEntries());
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].setSortOrder(quint64(i));
    return entries;
}

void MorrowRemoveConnectionAndMoveChildrenWindowController::onTargetGroupChanged(int index)
{
    if (index >= 0 && index < m_offeredGroups.size())
        m_groupForEntries = m_offeredGroups.at(index);
}

void MorrowRemoveConnectionAndMoveChildrenWindowController::onAccept()
{
    if (!m_groupForEntries || !m_groupToRemove) {
        endSheetWithReturnCode(QBModalResponseOK);
        return;
    }
    // The merge changes the group object itself, so its former entries are kept to undo it if the
    // update fails.
    const QList<MorrowConnectionGroupEntry> previous = m_groupForEntries->groupEntries();
    m_groupForEntries->setGroupEntries(mergedEntries(*m_groupForEntries, *m_groupToRemove));
    QBError error;
    if (!MorrowConnectionGroupHelper::sharedInstance().updateGroups({m_groupForEntries}, {m_groupToRemove}, &error)) {
        m_groupForEntries->setGroupEntries(previous);
        QBAlertBlocks::showSheetModalForWindow(this, tr("The connection group could not be removed."),
                                               error.localizedDescription(), QBAlert::Style::Critical, QString(), {},
                                               nullptr, nullptr);
        return;
    }
    endSheetWithReturnCode(QBModalResponseOK);
}

void MorrowRemoveConnectionAndMoveChildrenWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowRemoveConnectionAndMoveChildrenWindowController.cpp"
