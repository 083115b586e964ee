/*
 * Edits the name of the group it was given and saves it through the group helper. The Accept
 * button and Return share one path, which ends the sheet with the OK code only when the save
 * succeeded. An empty name or a failed save raises an alert and leaves the window open with the
 * typed text in place. The new name is set on the group object itself before the save, so a
 * failure has to put the old one back.
 */
#include "ConnectionWindow/MorrowEditConnectionGroupWindowController.h"

#include "Dialogs/AlertBlocks.h"

#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MorrowEditConnectionGroupWindowController::MorrowEditConnectionGroupWindowController(MorrowConnectionGroupPointer group,
                                                                                     QWidget* parent)
    : QBWindowController(parent)
    , m_group(std::move(group))
    , m_groupNameLabel(new QLabel(tr("Connection group name:"), this))
    , m_groupNameTextField(createTextField())
    , m_acceptButton(new QPushButton(tr("Accept"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Connection Group"));
    // A null group is allowed here and starts with an empty field.
    m_groupNameTextField->setText(m_group ? m_group->groupName() : QString());
    connect(m_acceptButton, &QPushButton::clicked, this, &MorrowEditConnectionGroupWindowController::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowEditConnectionGroupWindowController::onCancel);
    m_cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));

    // Label 20 from the top, field 8 below it and 22 high, buttons 20 from
    // the bottom and the right, Cancel 8 left of Accept.
    const int width = 400;
    const int labelHeight = m_groupNameLabel->sizeHint().height();
    // Both buttons get the same width, so a long translated title widens the two together: hints
    // of 75 and 96 make both 96, with Accept at 284 and Cancel at 180.
    const int buttonWidth = qMax(82, qMax(m_acceptButton->sizeHint().width(), m_cancelButton->sizeHint().width()));
    // With a label 16 high this is 138: the field covers 44 to 66 and the buttons 86 to 118, 20
    // above the bottom.
    const int height = labelHeight + 20 + 8 + 22 + 20 + 32 + 20;
    m_groupNameLabel->setGeometry(20, 20, width - 40, labelHeight);
    m_groupNameTextField->setGeometry(20, 20 + labelHeight + 8, width - 40, 22);
    m_acceptButton->setGeometry(width - 20 - buttonWidth, height - 20 - 32, buttonWidth, 32);
    m_cancelButton->setGeometry(width - 20 - buttonWidth - 8 - buttonWidth, height - 20 - 32, buttonWidth, 32);
    setFixedSize(width, height);
    m_groupNameTextField->setFocus();
}

// Called from the constructor's initialiser list, before the two buttons exist, so it may rely on
// the base class but not on members declared after the text field.
QLineEdit* MorrowEditConnectionGroupWindowController::createTextField()
{
    auto* field = new QLineEdit(this);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Return saves; leaving the field does not.
    connect(field, &QLineEdit::returnPressed, this, &MorrowEditConnectionGroupWindowController::onAccept);
    return field;
}

void MorrowEditConnectionGroupWindowController::onAccept()
{
    const QString name = m_groupNameTextField->text();
    if (name.isEmpty()) {
        QBAlertBlocks::showSheetModalForWindow(this, tr("A connection group name is required"),
                                               tr("You must enter a name for the conneciton group."),
                                               QBAlert::Style::Critical, QString(), {}, nullptr, nullptr);
        return;
    }
    // Without a group there is nothing to save, and the window stays open.
    if (!m_group)
        return;
    const QString previousName = m_group->groupName();
    // The helper is handed the group object, so the name must be in it before the call.
    m_group->setGroupName(name);
    QBError error;
    if (!MorrowConnectionGroupHelper::sharedInstance().updateGroups({m_group}, &error)) {
        // Keeps the object in step with what was stored: if renaming "A" to "B" fails, the group
        // is "A" again while the field still shows "B" for another try.
        m_group->setGroupName(previousName);
        QBAlertBlocks::showSheetModalForWindow(this, tr("The connection group could not be saved."),
                                               error.localizedDescription(), QBAlert::Style::Critical, QString(), {},
                                               nullptr, nullptr);
        return;
    }
    endSheetWithReturnCode(QBModalResponseOK);
}

void MorrowEditConnectionGroupWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowEditConnectionGroupWindowController.cpp"
