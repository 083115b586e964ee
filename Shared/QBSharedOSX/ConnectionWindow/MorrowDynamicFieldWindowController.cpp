/*
 * Puts the field view above an Accept and a Cancel button in a window of fixed size, and ends the
 * sheet with a code that tells which way it was left. The texts stay in the line edits, so a
 * caller reads the code first and then fetches the values from the still living controller.
 */
#include "ConnectionWindow/MorrowDynamicFieldWindowController.h"

#include "ConnectionWindow/MorrowDynamicFieldViewController.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kFieldWindowWidth = 420;
constexpr int kButtonWidth = 82;
} // namespace

MorrowDynamicFieldWindowController::MorrowDynamicFieldWindowController(const QList<MorrowFieldDetails>& fields,
                                                                       const QString& title, QWidget* parent)
    : QBWindowController(parent)
    , m_fieldsViewController(new MorrowDynamicFieldViewController(fields, title, this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_fields(fields)
{
    m_fieldsViewController->resize(kFieldWindowWidth, m_fieldsViewController->requiredHeight());
    const int height = m_fieldsViewController->requiredHeight();
    m_fieldsViewController->setGeometry(0, 0, kFieldWindowWidth, height);
    // The button strip is at least 32 high: a button 18 high gets 8 above it, while one 24 high
    // makes the strip 36 and gets 6.
    const int buttonHeight = m_acceptButton->sizeHint().height();
    // Accept 20 from the right, Cancel 8 left of it, both 6 above the bottom.
    const int contentHeight = height + qMax(32, buttonHeight + 12);
    // Accept starts at 420 - 20 - 82 = 318, and Cancel at 318 - 8 - 82 = 228.
    m_acceptButton->setGeometry(kFieldWindowWidth - 20 - kButtonWidth, contentHeight - 6 - buttonHeight, kButtonWidth,
                                buttonHeight);
    m_cancelButton->setGeometry(kFieldWindowWidth - 20 - kButtonWidth - 8 - kButtonWidth, contentHeight - 6 - buttonHeight,
                                kButtonWidth, buttonHeight);
    setFixedSize(kFieldWindowWidth, contentHeight);
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this, &MorrowDynamicFieldWindowController::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowDynamicFieldWindowController::onCancel);
    for (QLineEdit* field : m_fieldsViewController->inputTextFields())
        connect(field, &QLineEdit::returnPressed, this, &MorrowDynamicFieldWindowController::onAccept);
}

QStringList MorrowDynamicFieldWindowController::fieldValues() const
{
    return m_fieldsViewController->fieldValues();
}

// Nothing is checked here: empty fields are accepted and come back as empty strings.
void MorrowDynamicFieldWindowController::onAccept()
{
    endSheetWithReturnCode(QBModalResponseOK);
}

// The typed texts are not cleared, so fieldValues() still returns them after a cancel.
void MorrowDynamicFieldWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MorrowDynamicFieldWindowController.cpp"
