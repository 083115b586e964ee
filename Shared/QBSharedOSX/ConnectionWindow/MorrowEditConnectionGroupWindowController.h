#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <MorrowCore/Connections/MorrowConnectionGroup.h>

class QLabel;
class QLineEdit;
class QPushButton;

// Names a connection group, new or existing, and saves it. Ends with 1
// after a save; a name is required, and a failed save is shown.
class QBSHARED_EXPORT MorrowEditConnectionGroupWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit MorrowEditConnectionGroupWindowController(MorrowConnectionGroupPointer group, QWidget* parent = nullptr);

    MorrowConnectionGroupPointer group() const { return m_group; }
    QLineEdit* groupNameTextField() const { return m_groupNameTextField; }
    QPushButton* acceptButton() const { return m_acceptButton; }

    void onAccept();
    void onCancel();

private:
    QLineEdit* createTextField();

    MorrowConnectionGroupPointer m_group;
    QLabel* m_groupNameLabel;
    QLineEdit* m_groupNameTextField;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
};
