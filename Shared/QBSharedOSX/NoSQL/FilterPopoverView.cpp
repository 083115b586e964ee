/*
 * Builds the list of filter conditions with its match switch and keeps it in line with the view
 * model. Clicks change the model and, where the filter is affected, ask it to build its text
 * again; the view itself is updated only through the model's changed signal, which names the
 * property. Changes of the entries or of the available columns replace all rows, while an edit
 * inside one condition leaves the rows standing and just builds the text.
 */
#include "NoSQL/FilterPopoverView.h"

#include "NoSQL/FilterEntryRow.h"
#include "NoSQL/NoSQLBuilderStyle.h"
#include "NoSQL/NoSQLFilterViewModel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

FilterPopoverView::FilterPopoverView(NoSQLFilterViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setMinimumWidth(450);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* match = new QHBoxLayout();
    match->setSpacing(4);
    auto* matchLabel = new QLabel(QStringLiteral("Match"), this);
    QFont headline = matchLabel->font();
    headline.setBold(true);
    matchLabel->setFont(headline);
    match->addWidget(matchLabel);
    m_allButton = new QToolButton(this);
    m_allButton->setText(QStringLiteral("all"));
    m_anyButton = new QToolButton(this);
    m_anyButton->setText(QStringLiteral("any"));
    // A button group is exclusive by default, so checking one button unchecks the other and a
    // click on the checked one leaves it checked.
    auto* group = new QButtonGroup(this);
    for (QToolButton* button : {m_allButton, m_anyButton}) {
        button->setCheckable(true);
        button->setFixedWidth(50);
        group->addButton(button);
        match->addWidget(button);
    }
    auto* following = new QLabel(QStringLiteral("of the following:"), this);
    following->setFont(headline);
    match->addWidget(following);
    match->addStretch(1);
    layout->addLayout(match);
    m_emptyLabel = NoSQLBuilderStyle::secondaryLabel(QStringLiteral("No filter conditions configured."), this);
    layout->addWidget(m_emptyLabel);
    m_rowsLayout = new QVBoxLayout();
    m_rowsLayout->setSpacing(8);
    layout->addLayout(m_rowsLayout);
    layout->addWidget(NoSQLBuilderStyle::divider(this));
    m_addButton = NoSQLBuilderStyle::addButton(QStringLiteral("Add Condition"), this);
    layout->addWidget(m_addButton, 0, Qt::AlignLeft);

    // clicked is sent for user clicks but not for setChecked, so showMatch can set the buttons
    // without coming back here. The switch is stored first because the text is built from the
    // model's state.
    connect(m_allButton, &QToolButton::clicked, m_model, [model = m_model] {
        model->setFilterMatchAll(true);
        model->buildFilterJSON();
    });
    connect(m_anyButton, &QToolButton::clicked, m_model, [model = m_model] {
        model->setFilterMatchAll(false);
        model->buildFilterJSON();
    });
    // A new condition has no field yet: the filter text stays as it is.
    connect(m_addButton, &QToolButton::clicked, m_model,
            [model = m_model] { model->appendFilterEntry(std::make_shared<FilterEntryModel>()); });
    connect(m_model, &NoSQLFilterViewModel::changed, this, [this](const QString& property) {
        if (property == QStringLiteral("filterEntries") || property == QStringLiteral("availableColumns"))
            rebuildRows();
        else if (property == QStringLiteral("filterMatchAll"))
            showMatch();
    });
    // Nothing has been signalled yet, so both parts are filled once by hand.
    showMatch();
    rebuildRows();
}

void FilterPopoverView::showMatch()
{
    (m_model->filterMatchAll() ? m_allButton : m_anyButton)->setChecked(true);
    NoSQLBuilderStyle::markSelected(m_allButton, m_model->filterMatchAll());
    NoSQLBuilderStyle::markSelected(m_anyButton, !m_model->filterMatchAll());
}

// Starts from nothing each time: the old rows are discarded, then one row is made per entry in the
// model's order. Each row gets the column list as it is now, which is why a change of the columns
// ends up here too.
void FilterPopoverView::rebuildRows()
{
    NoSQLBuilderStyle::discardRows(m_rowsLayout, m_rows);
    for (const FilterEntryPointer& entry : m_model->filterEntries()) {
        // Removal goes by id rather than by position, so it does not depend on where the entry
        // stands in the list.
        const QUuid id = entry->id();
        auto* row = new FilterEntryRow(entry, m_model->availableColumns(), [model = m_model, id] {
            model->removeFilterEntry(id);
            model->buildFilterJSON();
        }, this);
        // The row is the context, so the connection ends with it. Entries can outlive their rows;
        // tied to the entry alone, three rebuilds would leave three connections and build the text
        // three times per edit.
        connect(entry.get(), &FilterEntryModel::changed, row, [model = m_model] { model->buildFilterJSON(); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    m_emptyLabel->setVisible(m_rows.isEmpty());
    // window() returns the view itself when it is not placed inside another window, and then there
    // is no popup to fit to the new number of rows.
    if (QWidget* popup = window(); popup && popup != this)
        popup->adjustSize();
}

#include "moc_FilterPopoverView.cpp"
