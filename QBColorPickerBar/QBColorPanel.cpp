/*
 * Keeps one colour dialog and forwards each colour change in it to the action given last. The
 * action is stored before the dialog is shown, and closing merely hides the dialog, so the action
 * stays set.
 */
#include "QBColorPanel.h"

#include <QColorDialog>

QBColorPanel& QBColorPanel::sharedColorPanel()
{
    // Never deleted, so the pointer captured by the dialog's connection stays valid.
    static QBColorPanel* const panel = new QBColorPanel;
    return *panel;
}

QColorDialog* QBColorPanel::dialog()
{
    if (!m_dialog) {
        m_dialog = new QColorDialog;
        m_dialog->setOption(QColorDialog::NoButtons);
        m_dialog->setWindowTitle(QObject::tr("Colors"));
        QObject::connect(m_dialog, &QColorDialog::currentColorChanged, m_dialog, [this](const QColor& color) {
            colorSelected(color);
        });
    }
    return m_dialog;
}

void QBColorPanel::orderFront(std::function<void(const QColor&)> action)
{
    m_action = std::move(action);
    QColorDialog* panel = dialog();
    panel->show();
    panel->raise();
}

void QBColorPanel::close()
{
    if (m_dialog)
        m_dialog->hide();
}

void QBColorPanel::colorSelected(const QColor& color)
{
    if (m_action) {
        // The copy keeps the callable alive if the action itself calls clearTarget() or
        // orderFront().
        const std::function<void(const QColor&)> action = m_action;
        action(color);
    }
}
