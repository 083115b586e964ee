/*
 * Lays out a window-modal dialog with one number field and keeps its Go button in step with what
 * is typed. The button state and the accept path both read the field through targetLine, where 0
 * stands for "no usable line", and both compare it with the highest line. The dialog ends with
 * code 1 for Go and 0 for Cancel.
 */
#include "Editor/QBGoToLineWindowController.h"

#include "Dialogs/QBWindowTitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QBGoToLineWindowController::QBGoToLineWindowController(quint64 maxLineNumber, QWidget* parent)
    : QDialog(parent), m_maxLineNumber(maxLineNumber)
{
    setWindowTitle(tr("Go to Line"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("Go to line: (1-%1)").arg(maxLineNumber), this);
    layout->addWidget(m_label);
    m_field = new QLineEdit(QStringLiteral("1"), this);
    // Selected, so the number typed replaces it ("4" goes to line 4, not 14).
    m_field->selectAll();
    layout->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    m_acceptButton = new QPushButton(tr("Go"), this);
    m_acceptButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QBGoToLineWindowController::onCancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &QBGoToLineWindowController::onAccept);
    connect(m_field, &QLineEdit::textChanged, this, &QBGoToLineWindowController::updateAcceptButton);
    // The field got its "1" before textChanged was connected, so the first button state has to be
    // set by hand; with a highest line of 0 the button starts disabled.
    updateAcceptButton();
    setMinimumWidth(QBWindowTitle::widthForTitle(this));
}

quint64 QBGoToLineWindowController::targetLine() const
{
    const QString text = m_field->text();
    for (const QChar c : text) {
        // Plain digits only: the conversion below would also take a sign or surrounding spaces, as
        // in "+5".
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    // An empty field passes the loop and fails here, as does a number too large for 64 bits.
    return ok ? value : 0;
}

void QBGoToLineWindowController::updateAcceptButton()
{
    const quint64 line = targetLine();
    m_acceptButton->setEnabled(line != 0 && line <= m_maxLineNumber);
}

void QBGoToLineWindowController::onAccept()
{
    const quint64 line = targetLine();
    // Checked again because accept() leads here too, without the button. A line out of range
    // leaves the dialog open. done() is called directly, since accept() would come straight back
    // to this method.
    if (line != 0 && line <= m_maxLineNumber)
        done(1);
}

void QBGoToLineWindowController::onCancel()
{
    done(0);
}

#include "moc_QBGoToLineWindowController.cpp"
