#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <MorrowCore/Connections/MorrowConnectionGroup.h>

class QComboBox;
class QLabel;
class QPushButton;

// Removes a group that still holds connections after the user picks the
// group that takes them over. The sample group is never offered.
class QBSHARED_EXPORT MorrowRemoveConnectionAndMoveChildrenWindowController : public QBWindowController {
    Q_OBJECT

public:
    MorrowRemoveConnectionAndMoveChildrenWindowController(MorrowConnectionGroupPointer groupToRemove,
                                                          MorrowConnectionGroupList allGroups, QWidget* parent = nullptr);

    MorrowConnectionGroupPointer groupForEntries() const { return m_groupForEntries; }
    QString mainText() const;
    QComboBox* possibleGroupsPopupButton() const { return m_possibleGroupsPopupButton; }

    // The explanation for the group and its number of connections.
    static QString explanation(const QString& groupName, qsizetype count);
    // The target's entries by position, then the removed group's, numbered from 0.
    static QList<MorrowConnectionGroupEntry> mergedEntries(const MorrowConnectionGroup& target,
                                                           const MorrowConnectionGroup& removed);

    void onTargetGroupChanged(int index);
    void onAccept();
    void onCancel();

private:
    MorrowConnectionGroupPointer m_groupToRemove;
    MorrowConnectionGroupList m_allGroups;
    MorrowConnectionGroupList m_offeredGroups;
    MorrowConnectionGroupPointer m_groupForEntries;
    QLabel* m_mainTextField;
    QComboBox* m_possibleGroupsPopupButton;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
};
