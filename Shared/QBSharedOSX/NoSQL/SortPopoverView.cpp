#include "SortPopoverView.h"

#include "NoSQL/NoSQLBuilderStyle.h"
#include "NoSQL/NoSQLFilterViewModel.h"
#include "NoSQL/SortEntryRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

SortPopoverView::SortPopoverView(NoSQLFilterViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Sort"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);
    m_emptyLabel = NoSQLBuilderStyle::secondaryLabel(QStringLiteral("No sort fields configured."), this);
    layout->addWidget(m_emptyLabel);
    m_rowsLayout = new QVBoxLayout();
    m_rowsLayout->setSpacing(8);
    layout->addLayout(m_rowsLayout);
    layout->addWidget(NoSQLBuilderStyle::divider(this));
    m_addButton = NoSQLBuilderStyle::addButton(QStringLiteral("Add Sort Field"), this);
    layout->addWidget(m_addButton, 0, Qt::AlignLeft);

    // A new field has no name yet: the sort text stays as it is.
    connect(m_addButton, &QToolButton::clicked, m_model,
            [model = m_model] { model->appendSortEntry(std::make_shared<SortEntryModel>(QString(), true)); });
    connect(m_model, &NoSQLFilterViewModel::changed, this, [this](const QString& property) {
        if (property == QStringLiteral("sortEntries") || property == QStringLiteral("availableColumns"))
            rebuildRows();
    });
    rebuildRows();
}

void SortPopoverView::rebuildRows()
{
    NoSQLBuilderStyle::discardRows(m_rowsLayout, m_rows);
    for (const SortEntryPointer& entry : m_model->sortEntries()) {
        const QUuid id = entry->id();
        auto* row = new SortEntryRow(entry, m_model->availableColumns(), [model = m_model, id] {
            model->removeSortEntry(id);
            model->buildSortJSON();
        }, this);
        connect(entry.get(), &SortEntryModel::changed, row, [model = m_model] { model->buildSortJSON(); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    m_emptyLabel->setVisible(m_rows.isEmpty());
    if (QWidget* popup = window(); popup && popup != this)
        popup->adjustSize();
}

#include "moc_SortPopoverView.cpp"
