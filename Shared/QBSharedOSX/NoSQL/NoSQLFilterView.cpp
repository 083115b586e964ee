#include "NoSQLFilterView.h"

#include "NoSQL/ProjectionPopoverView.h"
#include "NoSQL/SortPopoverView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace NoSQLBuilderStyle {

QColor linkColor(const QPalette& palette)
{
    // The palette's link blue is too dark to read on a dark background.
    if (palette.color(QPalette::Window).lightness() < 128)
        return QColor(0x5A, 0xA9, 0xFF);
    return palette.color(QPalette::Link);
}

void markSelected(QToolButton* button, bool selected)
{
    QPalette palette = button->parentWidget() ? button->parentWidget()->palette() : button->palette();
    if (selected) {
        palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
    }
    button->setPalette(palette);
}

QToolButton* addButton(const QString& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("+  ") + title);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, linkColor(palette));
    button->setPalette(palette);
    return button;
}

QToolButton* removeButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("\u2296"));
    button->setToolTip(QStringLiteral("Remove"));
    button->setAutoRaise(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0xE0, 0x3C, 0x31));
    button->setPalette(palette);
    return button;
}

void fillFieldMenu(QComboBox* menu, const QStringList& columns, const QString& selected)
{
    const QSignalBlocker blocker(menu);
    menu->clear();
    menu->addItem(QStringLiteral("Select column"), QString());
    for (const QString& column : columns)
        menu->addItem(column, column);
    // A name that is not offered has no item: the menu shows none.
    menu->setCurrentIndex(selected.isEmpty() ? 0 : menu->findData(selected));
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

} // namespace NoSQLBuilderStyle

NoSQLBuilderPopover::NoSQLBuilderPopover(QWidget* content, std::function<void()> closed, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_content(content)
    , m_closed(std::move(closed))
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

void NoSQLBuilderPopover::showBelow(QWidget* anchor)
{
    adjustSize();
    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (QScreen* screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        position.setX(std::max(available.left(), std::min(position.x(), available.right() - width())));
    }
    move(position);
    show();
}

void NoSQLBuilderPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_closed)
        m_closed();
}

NoSQLFilterView::NoSQLFilterView(NoSQLFilterViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(4);

    auto* counts = new QHBoxLayout();
    counts->setSpacing(8);
    QLabel* skipLabel = NoSQLBuilderStyle::secondaryLabel(QStringLiteral("Skip:"), this);
    skipLabel->setFixedWidth(70);
    skipLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counts->addWidget(skipLabel);
    m_skipField = new QLineEdit(this);
    m_skipField->setObjectName(QStringLiteral("skipField"));
    m_skipField->setPlaceholderText(QStringLiteral("0"));
    counts->addWidget(m_skipField, 1);
    counts->addWidget(NoSQLBuilderStyle::secondaryLabel(QStringLiteral("Limit:"), this));
    m_limitField = new QLineEdit(this);
    m_limitField->setObjectName(QStringLiteral("limitField"));
    m_limitField->setPlaceholderText(QStringLiteral("1000"));
    counts->addWidget(m_limitField, 1);
    layout->addLayout(counts);

    m_filterField = addTextRow(layout, QStringLiteral("Filter:"), &m_filterChevron);
    m_projectionField = addTextRow(layout, QStringLiteral("Projection:"), &m_projectionChevron);
    m_sortField = addTextRow(layout, QStringLiteral("Sort:"), &m_sortChevron);

    const QList<std::pair<QLineEdit*, void (NoSQLFilterViewModel::*)(const QString&)>> bindings = {
        {m_skipField, &NoSQLFilterViewModel::setSkip},
        {m_limitField, &NoSQLFilterViewModel::setLimit},
        {m_filterField, &NoSQLFilterViewModel::setFilter},
        {m_projectionField, &NoSQLFilterViewModel::setProjection},
        {m_sortField, &NoSQLFilterViewModel::setSort}};
    for (const auto& [field, setter] : bindings) {
        connect(field, &QLineEdit::textEdited, m_model, [model = m_model, setter](const QString& text) {
            (model->*setter)(text);
        });
        connect(field, &QLineEdit::returnPressed, this, &NoSQLFilterView::runRequested);
    }

    // A field being edited ends its editing first, so its text is in the
    // model before the builder opens.
    const auto chevronClicked = [](void (NoSQLFilterViewModel::*open)(), NoSQLFilterViewModel* model) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        (model->*open)();
    };
    connect(m_filterChevron, &QToolButton::clicked, this,
            [this, chevronClicked] { chevronClicked(&NoSQLFilterViewModel::openFilterPopover, m_model); });
    connect(m_projectionChevron, &QToolButton::clicked, this,
            [this, chevronClicked] { chevronClicked(&NoSQLFilterViewModel::openProjectionPopover, m_model); });
    connect(m_sortChevron, &QToolButton::clicked, this,
            [this, chevronClicked] { chevronClicked(&NoSQLFilterViewModel::openSortPopover, m_model); });

    m_filterPopover = new NoSQLBuilderPopover(new FilterPopoverView(m_model), [model = m_model] {
        model->setShowFilterPopover(false);
    }, this);
    m_sortPopover = new NoSQLBuilderPopover(new SortPopoverView(m_model), [model = m_model] {
        model->setShowSortPopover(false);
    }, this);
    m_projectionPopover = new NoSQLBuilderPopover(new ProjectionPopoverView(m_model), [model = m_model] {
        model->setShowProjectionPopover(false);
    }, this);

    connect(m_model, &NoSQLFilterViewModel::changed, this, &NoSQLFilterView::modelChanged);
    for (const char* property : {"skip", "limit", "filter", "projection", "sort"})
        modelChanged(QString::fromLatin1(property));
}

NoSQLFilterView::~NoSQLFilterView() = default;

QLineEdit* NoSQLFilterView::addTextRow(QVBoxLayout* layout, const QString& label, QToolButton** chevron)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    QLabel* name = NoSQLBuilderStyle::secondaryLabel(label, this);
    name->setFixedWidth(70);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(name);
    auto* field = new QLineEdit(this);
    field->setObjectName(label.chopped(1).toLower() + QStringLiteral("Field"));
    field->setPlaceholderText(QStringLiteral("{}"));
    row->addWidget(field, 1);
    auto* button = new QToolButton(this);
    button->setObjectName(label.chopped(1).toLower() + QStringLiteral("Chevron"));
    button->setArrowType(Qt::DownArrow);
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    button->setToolTip(QStringLiteral("Build %1").arg(label.chopped(1).toLower()));
    row->addWidget(button);
    layout->addLayout(row);
    *chevron = button;
    return field;
}

FilterPopoverView* NoSQLFilterView::filterPopoverView() const
{
    return m_filterPopover ? qobject_cast<FilterPopoverView*>(m_filterPopover->content()) : nullptr;
}

SortPopoverView* NoSQLFilterView::sortPopoverView() const
{
    return m_sortPopover ? qobject_cast<SortPopoverView*>(m_sortPopover->content()) : nullptr;
}

ProjectionPopoverView* NoSQLFilterView::projectionPopoverView() const
{
    return m_projectionPopover ? qobject_cast<ProjectionPopoverView*>(m_projectionPopover->content()) : nullptr;
}

void NoSQLFilterView::modelChanged(const QString& property)
{
    const auto update = [](QLineEdit* field, const QString& text) {
        if (field->text() == text)
            return;
        field->setText(text);
        // A document written by a builder reads from its start.
        if (!field->hasFocus())
            field->setCursorPosition(0);
    };
    if (property == QStringLiteral("skip"))
        update(m_skipField, m_model->skip());
    else if (property == QStringLiteral("limit"))
        update(m_limitField, m_model->limit());
    else if (property == QStringLiteral("filter"))
        update(m_filterField, m_model->filter());
    else if (property == QStringLiteral("projection"))
        update(m_projectionField, m_model->projection());
    else if (property == QStringLiteral("sort"))
        update(m_sortField, m_model->sort());
    else if (property == QStringLiteral("showFilterPopover"))
        showPopover(m_filterPopover, m_filterChevron, m_model->showFilterPopover());
    else if (property == QStringLiteral("showSortPopover"))
        showPopover(m_sortPopover, m_sortChevron, m_model->showSortPopover());
    else if (property == QStringLiteral("showProjectionPopover"))
        showPopover(m_projectionPopover, m_projectionChevron, m_model->showProjectionPopover());
}

void NoSQLFilterView::showPopover(NoSQLBuilderPopover* popover, QToolButton* anchor, bool show)
{
    if (!popover || popover->isVisible() == show)
        return;
    if (show)
        popover->showBelow(anchor);
    else
        popover->hide();
}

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
    connect(m_removeButton, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    connect(model, &FilterEntryModel::changed, this, &FilterEntryRow::refresh);
    refresh();
}

qreal FilterEntryRow::opacity() const
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void FilterEntryRow::refresh()
{
    const QSignalBlocker boxBlocker(m_enabledBox);
    m_enabledBox->setChecked(m_entry->isEnabled());
    const int field = m_entry->columnName().isEmpty() ? 0 : m_fieldMenu->findData(m_entry->columnName());
    if (m_fieldMenu->currentIndex() != field)
        m_fieldMenu->setCurrentIndex(field);
    m_operatorMenu->setCurrentIndex(int(m_entry->filterOperator()));
    if (m_valueField->text() != m_entry->value())
        m_valueField->setText(m_entry->value());
    m_valueField->setVisible(MongoFilterOperators::takesValue(m_entry->filterOperator()));
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
        effect->setOpacity(m_entry->isEnabled() ? 1.0 : 0.5);
}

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
    showMatch();
    rebuildRows();
}

void FilterPopoverView::showMatch()
{
    (m_model->filterMatchAll() ? m_allButton : m_anyButton)->setChecked(true);
    NoSQLBuilderStyle::markSelected(m_allButton, m_model->filterMatchAll());
    NoSQLBuilderStyle::markSelected(m_anyButton, !m_model->filterMatchAll());
}

void FilterPopoverView::rebuildRows()
{
    NoSQLBuilderStyle::discardRows(m_rowsLayout, m_rows);
    for (const FilterEntryPointer& entry : m_model->filterEntries()) {
        const QUuid id = entry->id();
        auto* row = new FilterEntryRow(entry, m_model->availableColumns(), [model = m_model, id] {
            model->removeFilterEntry(id);
            model->buildFilterJSON();
        }, this);
        connect(entry.get(), &FilterEntryModel::changed, row, [model = m_model] { model->buildFilterJSON(); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    m_emptyLabel->setVisible(m_rows.isEmpty());
    if (QWidget* popup = window(); popup && popup != this)
        popup->adjustSize();
}

#include "moc_NoSQLFilterView.cpp"
