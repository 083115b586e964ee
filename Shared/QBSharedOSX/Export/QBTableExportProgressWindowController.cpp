/*
 * Adds a Cancel button to the progress sheet of its base class. A click sets a shared atomic flag,
 * which another thread can poll, and then runs the optional cancel block directly in the click
 * handler.
 */
#include "QBTableExportProgressWindowController.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QBoxLayout>
#include <QPushButton>

QBTableExportProgressWindowController::QBTableExportProgressWindowController(const QString& label, QWidget* parent)
    : QBProgressWindowController(parent)
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setLabelString(label);
    m_cancelButton->setAutoDefault(false);
    // Below the bar, on the right, inside the texts' column.
    if (auto* outer = qobject_cast<QBoxLayout*>(layout())) {
        // The button goes in front of the last item of the nested layout; under any other layout
        // structure it stays a child that no layout places.
        if (QLayoutItem* item = outer->itemAt(outer->count() - 1)) {
            if (auto* texts = qobject_cast<QBoxLayout*>(item->layout()))
                texts->insertWidget(texts->count() - 1, m_cancelButton, 0, Qt::AlignRight);
        }
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &QBTableExportProgressWindowController::onCancel);
}

QBTableExportProgressWindowController::~QBTableExportProgressWindowController() = default;

void QBTableExportProgressWindowController::onCancel()
{
    QBLog(QStringLiteral("[Export] Cancel button pressed."));
    // The flag is set before the block runs, so work that the block interrupts already finds the
    // cancel recorded.
    m_cancelled->store(true);
    m_cancelButton->setEnabled(false);
    if (m_cancelBlock)
        m_cancelBlock();
}

#include "moc_QBTableExportProgressWindowController.cpp"
