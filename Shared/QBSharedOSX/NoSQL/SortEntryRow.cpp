#include "NoSQL/SortEntryRow.h"

#include "NoSQL/NoSQLBuilderStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

SortEntryRow::SortEntryRow(SortEntryPointer entry, const QStringList& columns, std::function<void()> onDelete,
                           QWidget* parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_fieldMenu = new QComboBox(this);
    m_fieldMenu->setMinimumWidth(120);
    NoSQLBuilderStyle::fillFieldMenu(m_fieldMenu, columns, m_entry->columnName());
    layout->addWidget(m_fieldMenu, 1);
    m_directionMenu = new QComboBox(this);
    m_directionMenu->setFixedWidth(80);
    m_directionMenu->addItem(QStringLiteral("ASC"), true);
    m_directionMenu->addItem(QStringLiteral("DESC"), false);
    layout->addWidget(m_directionMenu);
    m_removeButton = NoSQLBuilderStyle::removeButton(this);
    layout->addWidget(m_removeButton);

    SortEntryModel* model = m_entry.get();
    connect(m_fieldMenu, &QComboBox::activated, model,
            [this, model](int index) { model->setColumnName(m_fieldMenu->itemData(index).toString()); });
    connect(m_directionMenu, &QComboBox::activated, model,
            [this, model](int index) { model->setAscending(m_directionMenu->itemData(index).toBool()); });
    connect(m_removeButton, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    connect(model, &SortEntryModel::changed, this, &SortEntryRow::refresh);
    refresh();
}

void SortEntryRow::refresh()
{
    const int field = m_entry->columnName().isEmpty() ? 0 : m_fieldMenu->findData(m_entry->columnName());
    if (m_fieldMenu->currentIndex() != field)
        m_fieldMenu->setCurrentIndex(field);
    m_directionMenu->setCurrentIndex(m_entry->isAscending() ? 0 : 1);
}

#include "moc_SortEntryRow.cpp"
