/*
 * Builds the confirmation dialog in its constructor and reduces a click in its button box to one
 * of two return codes: 1 through onAccept for the destructive button, 0 through onCancel for the
 * other. Nothing is deleted here; whoever opened the sheet acts on the code it gets back. The icon
 * label comes from a static function so that the unlock prompt can build the same one.
 */
#include "QBForgotMasterPasswordConfirmWindow.h"

#include "QBMasterPasswordHelper.h"

#include <QBCore/Application/QBAppDetailsHelper.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QApplication>

QLabel* QBForgotMasterPasswordConfirmWindow::appIconLabel(QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setFixedSize(64, 64);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    return icon;
}

QBForgotMasterPasswordConfirmWindow::QBForgotMasterPasswordConfirmWindow(QWidget* parent) : QBWindowController(parent)
{
    setWindowTitle(QBAppDetailsHelper::sharedInstance().appName());
    auto* layout = new QHBoxLayout(this);
    m_icon = appIconLabel(this);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* text = new QLabel(tr("Resetting the master password removes all saved connections and their passwords. "
                               "Connection groups are kept. This cannot be undone."),
                            this);
    text->setWordWrap(true);
    text->setMinimumWidth(300);
    column->addWidget(text);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Remove Connections"), QDialogButtonBox::DestructiveRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // The role is tested by hand because a button with DestructiveRole emits neither accepted nor
    // rejected; connecting only those two signals would leave it dead.
    connect(buttons, &QDialogButtonBox::clicked, this, [this, buttons](QAbstractButton* button) {
        if (buttons->buttonRole(button) == QDialogButtonBox::DestructiveRole)
            onAccept();
        else
            onCancel();
    });
    column->addWidget(buttons);
    layout->addLayout(column);
}

#include "moc_QBForgotMasterPasswordConfirmWindow.cpp"
