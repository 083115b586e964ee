/*
 * Builds a fixed-height bar with a count label and three buttons, and turns clicks and shortcuts
 * into delegate calls. setUpdateHelper keeps a shared edit store and refreshes the label; nothing
 * here watches the store, so updateChangesLabel has to be called after later edits. Apply and
 * preview ask the store for a query loader at the moment of the click and hand it to the delegate,
 * while discard needs no store.
 */
#include "Grid/QBResultsGridChangesViewController.h"

#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <utility>
#include <QVBoxLayout>

QBResultsGridChangesViewController::QBResultsGridChangesViewController(
    QBResultsGridChangesViewControllerDelegate* delegate, QWidget* parent)
    : QWidget(parent), m_delegate(delegate)
{
    setFixedHeight(barHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_topSeparator = new QWidget(this);
    m_topSeparator->setFixedHeight(2);
    m_topSeparator->setAutoFillBackground(true);
    m_topSeparator->setBackgroundRole(QPalette::Mid);
    outer->addWidget(m_topSeparator);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(25, 1, 25, 0);
    row->setSpacing(15);
    m_cancelButton = new QPushButton(QStringLiteral("Discard"), this);
    m_changesLabel = new QLabel(this);
    m_applyButton = new QPushButton(QStringLiteral("Apply"), this);
    m_previewAndApplyButton = new QPushButton(QStringLiteral("Preview and Apply"), this);
    // Inside a dialog an auto-default button can be pressed by Return, which would let a Return
    // meant for the grid reach one of these.
    for (QPushButton* button : {m_cancelButton, m_applyButton, m_previewAndApplyButton})
        button->setAutoDefault(false);
    row->addWidget(m_cancelButton);
    // Placed at its own height, so sizing it to its text keeps it centred.
    row->addWidget(m_changesLabel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_applyButton);
    row->addWidget(m_previewAndApplyButton);
    outer->addLayout(row, 1);
    // The grid's pending changes are applied or previewed from the keyboard
    // wherever the keys are in the grid that shows the bar.
    const QList<std::pair<QPushButton*, QList<QKeySequence>>> keys = {
        {m_applyButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
                         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Enter))}},
        {m_previewAndApplyButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}},
    };
    // The shortcuts belong to the parent, so they work while the focus is on it or on a
    // descendant, not just inside the bar. Without a parent the bar is its own scope.
    QWidget* scope = parent ? parent : this;
    for (const auto& [button, sequences] : keys) {
        // The tooltip names the first sequence; the keypad variant of Apply works but is not
        // shown.
        button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(), sequences.first().toString(QKeySequence::NativeText)));
        for (const QKeySequence& sequence : sequences) {
            auto* shortcut = new QShortcut(sequence, scope);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            // The shortcut lives in the parent and can fire while the bar is hidden, hence the
            // visibility check. The button is the connection's context, so the connection ends
            // with the button even if the parent and its shortcut live on.
            connect(shortcut, &QShortcut::activated, button, [this, button = button] {
                if (isVisible() && button->isEnabled())
                    button->click();
            });
        }
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &QBResultsGridChangesViewController::onDiscard);
    connect(m_applyButton, &QPushButton::clicked, this, &QBResultsGridChangesViewController::onApply);
    connect(m_previewAndApplyButton, &QPushButton::clicked, this,
            &QBResultsGridChangesViewController::onPreviewAndApply);
}

QBResultsGridChangesViewController::~QBResultsGridChangesViewController() = default;

void QBResultsGridChangesViewController::setUpdateHelper(std::shared_ptr<QBResultSetUpdateValueHelper> helper)
{
    // Null is accepted: the counts then read as zero, and apply and preview do nothing.
    m_updateHelper = std::move(helper);
    updateChangesLabel();
}

// The first phrase present gets the capital: 1 and 2 give "Performing 1 update and inserting 2
// rows.", 0 and 2 give "Inserting 2 rows.".
QString QBResultsGridChangesViewController::changesText(quint64 updates, quint64 inserts)
{
    QStringList phrases;
    if (updates != 0)
        phrases.append(QStringLiteral("Performing %1 update%2").arg(updates).arg(updates == 1 ? QString() : QStringLiteral("s")));
    if (inserts != 0)
        phrases.append(QStringLiteral("inserting %1 row%2").arg(inserts).arg(inserts == 1 ? QString() : QStringLiteral("s")));
    // The full stop is added even when both counts are zero, so the text has a first character to
    // capitalize.
    QString text = phrases.join(QStringLiteral(" and ")) + u'.';
    text[0] = text[0].toUpper();
    return text;
}

void QBResultsGridChangesViewController::updateChangesLabel()
{
    const quint64 updates = m_updateHelper ? m_updateHelper->numberOfUpdates() : 0;
    const quint64 inserts = m_updateHelper ? m_updateHelper->numberOfInserts() : 0;
    m_changesLabel->setText(changesText(updates, inserts));
    m_changesLabel->adjustSize();
}

void QBResultsGridChangesViewController::onPreviewAndApply()
{
    // Without a store there is no loader to hand over, so the click is dropped.
    if (m_delegate && m_updateHelper)
        m_delegate->resultsGridChangesViewControllerDidPreviewAndApply(this, m_updateHelper->createQueryLoader());
}

void QBResultsGridChangesViewController::onApply()
{
    if (m_delegate && m_updateHelper)
        m_delegate->resultsGridChangesViewControllerDidApply(this, m_updateHelper->createQueryLoader());
}

void QBResultsGridChangesViewController::onDiscard()
{
    if (m_delegate)
        m_delegate->resultsGridChangesViewControllerDidCancel(this);
}

void QBResultsGridChangesViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Return in the grid must never apply the changes.
    m_applyButton->setDefault(false);
    m_previewAndApplyButton->setDefault(false);
}

#include "moc_QBResultsGridChangesViewController.cpp"
