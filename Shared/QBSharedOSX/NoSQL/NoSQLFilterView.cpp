/*
 * Lays out the query form and keeps its line edits and the model in step. Typing goes from
 * textEdited to a model setter; the model's changed signal comes back by property name to
 * modelChanged, which writes a text only where it differs, so the loop ends there. The builders
 * follow the same route: a chevron asks the model to open, the model's show flag changes, and
 * showPopover acts on it. The model is a plain pointer used from the constructor on, so it must
 * not be null and must stay alive while the form is in use.
 */
#include "NoSQLFilterView.h"

#include "NoSQL/FilterPopoverView.h"
#include "NoSQL/NoSQLBuilderStyle.h"
#include "NoSQL/ProjectionPopoverView.h"
#include "NoSQL/SortPopoverView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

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

    // Pairs each field with its setter as a member pointer, so that one loop wires the five fields
    // alike.
    const QList<std::pair<QLineEdit*, void (NoSQLFilterViewModel::*)(const QString&)>> bindings = {
        {m_skipField, &NoSQLFilterViewModel::setSkip},
        {m_limitField, &NoSQLFilterViewModel::setLimit},
        {m_filterField, &NoSQLFilterViewModel::setFilter},
        {m_projectionField, &NoSQLFilterViewModel::setProjection},
        {m_sortField, &NoSQLFilterViewModel::setSort}};
    for (const auto& [field, setter] : bindings) {
        // textEdited fires for user input and not for setText, so a text written by modelChanged
        // is not sent back to the model. The setter is captured by value because the list is gone
        // by the time the signal fires.
        connect(field, &QLineEdit::textEdited, m_model, [model = m_model, setter](const QString& text) {
            (model->*setter)(text);
        });
        // Return needs no commit step: each edit has already reached the model through the
        // connection above.
        connect(field, &QLineEdit::returnPressed, this, &NoSQLFilterView::runRequested);
    }

    // A field being edited ends its editing first, so its text is in the
    // model before the builder opens.
    const auto chevronClicked = [](void (NoSQLFilterViewModel::*open)(), NoSQLFilterViewModel* model) {
        // clearFocus delivers the focus-out event before it returns, hence before the open call.
        // The lookup covers the whole application, so the focused widget may lie outside this
        // form.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        (model->*open)();
    };
    // The open methods are virtual, and a call through the member pointer still reaches an
    // override in a derived model.
    connect(m_filterChevron, &QToolButton::clicked, this,
            [this, chevronClicked] { chevronClicked(&NoSQLFilterViewModel::openFilterPopover, m_model); });
    connect(m_projectionChevron, &QToolButton::clicked, this,
            [this, chevronClicked] { chevronClicked(&NoSQLFilterViewModel::openProjectionPopover, m_model); });
    connect(m_sortChevron, &QToolButton::clicked, this,
            [this, chevronClicked] { chevronClicked(&NoSQLFilterViewModel::openSortPopover, m_model); });

    // The callback given to each popover clears the model's show flag. A flag left true while its
    // popover is hidden would block the next opening, because setting an equal value emits
    // nothing.
    m_filterPopover = new NoSQLBuilderPopover(new FilterPopoverView(m_model), [model = m_model] {
        model->setShowFilterPopover(false);
    }, this);
    m_sortPopover = new NoSQLBuilderPopover(new SortPopoverView(m_model), [model = m_model] {
        model->setShowSortPopover(false);
    }, this);
    m_projectionPopover = new NoSQLBuilderPopover(new ProjectionPopoverView(m_model), [model = m_model] {
        model->setShowProjectionPopover(false);
    }, this);

    // Connected after the fields and popovers exist, since modelChanged uses them. The first fill
    // then calls it by hand for the five texts; the show flags are not replayed, so a flag that is
    // already true opens nothing here.
    connect(m_model, &NoSQLFilterViewModel::changed, this, &NoSQLFilterView::modelChanged);
    for (const char* property : {"skip", "limit", "filter", "projection", "sort"})
        modelChanged(QString::fromLatin1(property));
}

NoSQLFilterView::~NoSQLFilterView() = default;

// Builds one labelled row, returns its field and hands the chevron out through the last argument,
// which must not be null. The object names and the tooltip come from the label without its final
// colon: "Filter:" gives filterField, filterChevron and "Build filter".
QLineEdit* NoSQLFilterView::addTextRow(QVBoxLayout* layout, const QString& label, QToolButton** chevron)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    QLabel* name = NoSQLBuilderStyle::secondaryLabel(label, this);
    // The same width as the Skip label, so the right-aligned labels of the four rows end at one
    // edge.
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

// The guarded pointer turns null once the popover is destroyed, so the result is null then, and
// also when the content is of another type.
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

// Picks the widget by property name. Names without a branch, such as filterEntries, pass through
// with no effect on this form.
void NoSQLFilterView::modelChanged(const QString& property)
{
    const auto update = [](QLineEdit* field, const QString& text) {
        // While the user types, the model reports back a text the field already holds. Returning
        // here keeps the caret in place, as setText would move it to the end.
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
    // A popover already in the wanted state is left alone, so a repeated notice does not place it
    // again.
    if (!popover || popover->isVisible() == show)
        return;
    if (show)
        popover->showBelow(anchor);
    else
        popover->hide();
}

#include "moc_NoSQLFilterView.cpp"
