/*
 * Builds the unlock prompt and turns its outcome into a return code: 1 to go on, 0 to quit. At
 * launch it is skipped when the helper reports no password, and otherwise runs modally. Unlock
 * hands the entry to the helper, which judges it and keeps track of the wait between attempts.
 * Forgot opens a confirmation sheet whose callback wipes the connections and the password and then
 * ends the prompt. The helper is held by reference and must outlive the window.
 */
#include "QBRequestMasterPasswordWindowController.h"

#include "QBMasterPasswordHelper.h"

#include <QBSharedOSX/Security/QBForgotMasterPasswordConfirmWindow.h>

#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <QBCore/Application/QBAppDetailsHelper.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

QBRequestMasterPasswordWindowController::QBRequestMasterPasswordWindowController(QBMasterPasswordHelper& helper,
                                                                                 RemoveAllConnections remover, QWidget* parent)
    : QBWindowController(parent), m_helper(helper), m_remover(std::move(remover))
{
    const QString appName = QBAppDetailsHelper::sharedInstance().appName();
    setWindowTitle(appName);
    auto* layout = new QHBoxLayout(this);
    m_icon = QBForgotMasterPasswordConfirmWindow::appIconLabel(this);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    // The name is filled in after translation, so translated texts must keep {PRODUCT_NAME}
    // unchanged.
    m_display = new QLabel(tr("Enter the master password to open {PRODUCT_NAME}.").replace(QStringLiteral("{PRODUCT_NAME}"), appName), this);
    m_display->setWordWrap(true);
    column->addWidget(m_display);
    m_field = new QLineEdit(this);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setMinimumWidth(260);
    column->addWidget(m_field);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    // Shown only while it has something to say.
    m_status->setVisible(m_helper.readFailed());
    if (m_helper.readFailed())
        m_status->setText(tr("The master password could not be read from the keychain."));

    auto* row = new QHBoxLayout;
    m_forgot = new QPushButton(tr("Forgot…"), this);
    m_forgot->setFlat(true);
    // Keeps Enter from picking Forgot as an auto-default button of the dialog.
    m_forgot->setAutoDefault(false);
    connect(m_forgot, &QPushButton::clicked, this, &QBRequestMasterPasswordWindowController::onForgot);
    row->addWidget(m_forgot);
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Unlock"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Quit"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QBRequestMasterPasswordWindowController::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QBRequestMasterPasswordWindowController::onCancel);
    row->addWidget(buttons);
    column->addLayout(row);
    layout->addLayout(column);
    m_field->setFocus();
}

bool QBRequestMasterPasswordWindowController::requestAtLaunch(QBMasterPasswordHelper& helper)
{
    // A saved password that could not be read counts as set as well. The prompt then opens with
    // the keychain message, and since no entry matches, Forgot or Quit ends it.
    if (!helper.hasMasterPassword())
        return true;
    QBRequestMasterPasswordWindowController prompt(helper);
    prompt.setWindowModality(Qt::ApplicationModal);
    return prompt.exec() == 1;
}

void QBRequestMasterPasswordWindowController::onAccept()
{
    switch (m_helper.verify(m_field->text())) {
    case QBMasterPasswordHelper::Verdict::Accepted:
        endSheetWithReturnCode(1);
        return;
    // The status label keeps whatever it showed; the shake is the only answer to a wrong entry.
    case QBMasterPasswordHelper::Verdict::Wrong:
        break;
    case QBMasterPasswordHelper::Verdict::TooSoon:
        // Rounds up to whole seconds: 1500 ms left gives (1500 + 999) / 1000 = 2, and 1 ms still
        // gives 1 instead of 0.
        m_status->setText(tr("Too many wrong entries. Try again in %n second(s).", nullptr,
                             int((m_helper.waitBeforeNextAttempt().count() + 999) / 1000)));
        m_status->show();
        break;
    }
    // Both refusals arrive here. Selecting the text lets the next keystroke replace it.
    m_field->selectAll();
    shakeWindow();
}

void QBRequestMasterPasswordWindowController::onCancel()
{
    endSheetWithReturnCode(0);
}

void QBRequestMasterPasswordWindowController::onForgot()
{
    // Has no parent and deletes itself on closing; m_confirm is a QPointer, so it turns null by
    // itself then.
    m_confirm = new QBForgotMasterPasswordConfirmWindow;
    m_confirm->setAttribute(Qt::WA_DeleteOnClose);
    m_confirm->beginSheetModalForWindow(this, [this](int code) {
        if (code == 0)
            return;
        // The password is cleared only after the removal call has returned, so a throw there
        // leaves it in place.
        if (m_remover)
            m_remover();
        else
            MorrowConnectionPersistance::sharedInstance().removeAllConnections();
        QBError error;
        // A keychain failure does not hold the user back: the helper has already cleared the
        // password in memory, so the prompt ends with 1 either way.
        if (!m_helper.setMasterPassword(QString(), true, &error))
            m_status->setText(tr("The master password could not be removed from the keychain: %1").arg(error.localizedDescription()));
        m_status->setVisible(!m_status->text().isEmpty());
        endSheetWithReturnCode(1);
    });
}

void QBRequestMasterPasswordWindowController::shakeWindow()
{
    ++m_shakes;
    const QPoint origin = pos();
    // Five percent of the width, cut to whole pixels and at least 1: a window 410 wide swings by
    // 20.
    const int offset = qMax(1, int(width() * 0.05));
    auto* animation = new QPropertyAnimation(this, "pos", this);
    animation->setDuration(500);
    // Sets six key points, from 1/7 to 6/7 of the time, alternately left and right of the origin.
    // The first and last sevenths are left for moving out and coming back.
    for (int i = 0; i < 3; ++i) {
        animation->setKeyValueAt((2 * i + 1) / 7.0, origin - QPoint(offset, 0));
        animation->setKeyValueAt((2 * i + 2) / 7.0, origin + QPoint(offset, 0));
    }
    animation->setStartValue(origin);
    animation->setEndValue(origin);
    // The animation deletes itself when it stops, so repeated shakes do not pile up as children of
    // the window.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_QBRequestMasterPasswordWindowController.cpp"
