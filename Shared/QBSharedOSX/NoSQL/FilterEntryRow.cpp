/*
 * Shows one filter condition as a line of controls and keeps both in step. A user's edit goes from
 * the control to a setter of the model, whose changed signal calls refresh, which writes the
 * model's state back into the controls. Writing back must not count as another edit, so the menus
 * and the text field are connected through signals that only user input sends. The row shares
 * ownership of its entry, which therefore lives at least as long as the row.
 */
#include "NoSQL/FilterEntryRow.h"

#include "NoSQL/NoSQLBuilderStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

FilterEntryRow::FilterEntryRow(FilterEntryPointer entry, const QStringList& columns, std::function<void()> onDelete,
                               QWidget* parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_enabledBox = new QCheckBox(this);
    layout->addWidget(m_enabledBox);
    m_fieldMenu = new QComboBox(this);
    m_fieldMenu->setMinimumWidth(110);
    NoSQLBuilderStyle::fillFieldMenu(m_fieldMenu, columns, m_entry->columnName());
    layout->addWidget(m_fieldMenu);
    m_operatorMenu = new QComboBox(this);
    m_operatorMenu->setMinimumWidth(120);
    // The operator travels as the item's int data and is cast back when the user picks it.
    for (MongoFilterOperator op : MongoFilterOperators::all())
        m_operatorMenu->addItem(MongoFilterOperators::text(op), int(op));
    layout->addWidget(m_operatorMenu);
    m_valueField = new QLineEdit(this);
    m_valueField->setPlaceholderText(QStringLiteral("value"));
    m_valueField->setMinimumWidth(80);
    layout->addWidget(m_valueField, 1);
    m_removeButton = NoSQLBuilderStyle::removeButton(this);
    layout->addWidget(m_removeButton);
    setGraphicsEffect(new QGraphicsOpacityEffect(this));

    FilterEntryModel* model = m_entry.get();
    connect(m_enabledBox, &QCheckBox::toggled, model, &FilterEntryModel::setEnabled);
    connect(m_fieldMenu, &QComboBox::activated, model,
            [this, model](int index) { model->setColumnName(m_fieldMenu->itemData(index).toString()); });
    connect(m_operatorMenu, &QComboBox::activated, model, [this, model](int index) {
        model->setFilterOperator(MongoFilterOperator(m_operatorMenu->itemData(index).toInt()));
    });
    connect(m_valueField, &QLineEdit::textEdited, model, &FilterEntryModel::setValue);
    // Called without a check, so the caller has to pass a callable onDelete.
    connect(m_removeButton, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    connect(model, &FilterEntryModel::changed, this, &FilterEntryRow::refresh);
    // The model has sent no signal yet, so the first state is fetched here.
    refresh();
}

qreal FilterEntryRow::opacity() const
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void FilterEntryRow::refresh()
{
    // toggled also fires for setChecked, unlike activated and textEdited, hence a blocker for this
    // control alone.
    const QSignalBlocker boxBlocker(m_enabledBox);
    m_enabledBox->setChecked(m_entry->isEnabled());
    // No column name selects the first entry. A name missing from the menu gives -1, which leaves
    // the menu without a selection while the model keeps the name.
    const int field = m_entry->columnName().isEmpty() ? 0 : m_fieldMenu->findData(m_entry->columnName());
    if (m_fieldMenu->currentIndex() != field)
        m_fieldMenu->setCurrentIndex(field);
    m_operatorMenu->setCurrentIndex(int(m_entry->filterOperator()));
    // setText moves the cursor to the end, so while the user types in the middle of the value the
    // equal text must be left alone.
    if (m_valueField->text() != m_entry->value())
        m_valueField->setText(m_entry->value());
    // Only hidden, not cleared: the value returns when the user goes back to an operator that
    // takes one.
    m_valueField->setVisible(MongoFilterOperators::takesValue(m_entry->filterOperator()));
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
        effect->setOpacity(m_entry->isEnabled() ? 1.0 : 0.5);
}

#include "moc_FilterEntryRow.cpp"
