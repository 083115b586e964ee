/*
 * Fills a one-column table with the helper's allowed values, preselects the row matching the
 * cell's value and writes each later pick back to m_selectedValue. The opener's setters must run
 * before the view loads, because loadView reads the helper, the value and the read-only flag once
 * while building. Accept, Return and a double-click all end in onAccept, which hands over to the
 * save block without passing the value along.
 */
#include "Grid/Editing/QBEnumEditorViewController.h"

#include <MorrowCore/Grid/QBEnumHelper.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QBEnumEditorViewController::QBEnumEditorViewController(QWidget* parent) : QBViewController(parent) {}

QBEnumEditorViewController::~QBEnumEditorViewController() = default;

void QBEnumEditorViewController::loadView()
{
    // The baseline for hasChanged, taken before any pick can alter m_selectedValue.
    m_initialSelection = m_selectedValue;
    m_enumTableView = new QTableWidget(0, 1, this);
    m_enumTableView->setHorizontalHeaderLabels({m_enumHelper ? m_enumHelper->enumTitle() : QString()});
    m_enumTableView->horizontalHeader()->setStretchLastSection(true);
    m_enumTableView->verticalHeader()->hide();
    m_enumTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_enumTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_enumTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_acceptButton = new QPushButton(QStringLiteral("Accept"), this);
    m_readonlyTextField = new QLabel(QStringLiteral("Read-only"), this);
    (m_isReadOnly ? m_acceptButton : static_cast<QWidget*>(m_readonlyTextField))->hide();
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });
    // Return or a double-click on a value takes it, as Accept does.
    connect(m_enumTableView, &QTableWidget::activated, this, [this] { onAccept(); });
    setFocusProxy(m_enumTableView);

    const QList<QBEnumEditorEntry> entries = m_enumHelper ? m_enumHelper->entries() : QList<QBEnumEditorEntry>();
    m_enumTableView->setRowCount(int(entries.size()));
    int selected = -1;
    for (int row = 0; row < entries.size(); ++row) {
        m_enumTableView->setItem(row, 0, new QTableWidgetItem(entries.at(row).displayName()));
        // Values are compared as text and the first match wins, so a duplicate further down is not
        // selected. An invalid value selects no row.
        if (selected < 0 && m_selectedValue.isValid() && entries.at(row).value() == m_selectedValue.toString())
            selected = row;
    }
    if (selected >= 0)
        m_enumTableView->selectRow(selected);
    // Connected only after the preselection, so that opening the editor leaves m_selectedValue as
    // the opener set it.
    connect(m_enumTableView, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetSelectionRange> ranges = m_enumTableView->selectedRanges();
        if (ranges.isEmpty() || !m_enumHelper)
            return;
        const QList<QBEnumEditorEntry> list = m_enumHelper->entries();
        const int row = ranges.first().topRow();
        if (row >= 0 && row < list.size())
            m_selectedValue = list.at(row).value();
    });

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_readonlyTextField);
    buttons->addWidget(m_acceptButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enumTableView, 1);
    layout->addLayout(buttons);
}

void QBEnumEditorViewController::selectRow(int row)
{
    // The table is null until loadView has run.
    loadViewIfNeeded();
    m_enumTableView->selectRow(row);
}

bool QBEnumEditorViewController::hasChanged() const
{
    return m_initialSelection != m_selectedValue;
}

void QBEnumEditorViewController::onAccept()
{
    // Hiding the button is not enough: Return and a double-click on the table still arrive here in
    // read-only mode.
    if (m_isReadOnly)
        return;
    if (m_saveBlock)
        m_saveBlock();
}

#include "moc_QBEnumEditorViewController.cpp"
