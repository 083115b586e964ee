/*
 * Shows the offered columns as check boxes and writes the projection document from them. When the
 * model's show flag turns true, the grid is rebuilt and the states are read from the projection
 * text. After that a toggled box, or the All and None buttons, goes through setColumnStates, which
 * updates the boxes, the buttons and the model's text. The boxes mirror m_columnStates, where a
 * missing column counts as included. Only exclusions are written, so with all columns on the
 * document is {}.
 */
#include "ProjectionPopoverView.h"

#include "NoSQL/NoSQLBuilderStyle.h"
#include "NoSQL/NoSQLFilterViewModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

ProjectionPopoverView::ProjectionPopoverView(NoSQLFilterViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setMinimumWidth(340);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Projection"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch(1);
    m_allButton = new QToolButton(this);
    m_allButton->setText(QStringLiteral("All"));
    m_allButton->setAutoRaise(true);
    header->addWidget(m_allButton);
    header->addWidget(NoSQLBuilderStyle::secondaryLabel(QStringLiteral("/"), this));
    m_noneButton = new QToolButton(this);
    m_noneButton->setText(QStringLiteral("None"));
    m_noneButton->setAutoRaise(true);
    header->addWidget(m_noneButton);
    layout->addLayout(header);
    m_emptyLabel = NoSQLBuilderStyle::secondaryLabel(QStringLiteral("No columns available. Run a query first."), this);
    layout->addWidget(m_emptyLabel);
    m_divider = NoSQLBuilderStyle::divider(this);
    layout->addWidget(m_divider);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setMaximumHeight(kMaximumGridHeight);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scrollArea);

    connect(m_allButton, &QToolButton::clicked, this, [this] { setAll(true); });
    connect(m_noneButton, &QToolButton::clicked, this, [this] { setAll(false); });
    // The grid is made when the builder opens, never for a closed one.
    connect(m_model, &NoSQLFilterViewModel::changed, this, [this](const QString& property) {
        if (property == QStringLiteral("showProjectionPopover") && m_model->showProjectionPopover()) {
            // The grid comes first: loadColumnStates sets only boxes that exist, and it returns
            // early when the states are unchanged, in which case the new boxes must already show
            // the stored ones.
            rebuildGrid();
            loadColumnStates();
        }
    });
    // The same picture rebuildGrid gives for an empty column list: the hint shows, the divider and
    // the grid area do not.
    m_emptyLabel->setVisible(true);
    m_divider->hide();
    m_scrollArea->hide();
    refreshButtons();
}

// Columns start as included, then the document overrides them by key. With columns a and b, {"a":
// 0, "c": 1} gives a off, b on and c on, although c is not offered. Text that is not a JSON object
// leaves the offered columns on.
QHash<QString, bool> ProjectionPopoverView::columnStatesFor(const QString& projection,
                                                           const QStringList& availableColumns)
{
    QHash<QString, bool> states;
    for (const QString& name : availableColumns)
        states.insert(name, true);
    const QJsonDocument document = QJsonDocument::fromJson(projection.toUtf8());
    if (!document.isObject())
        return states;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        // Lets only whole numbers through. For 0.5 toInteger falls back to 0, the comparison fails
        // and the key is skipped, as are booleans and nested documents.
        if (!value.isDouble() || value.toDouble() != double(value.toInteger()))
            continue;
        states.insert(it.key(), value.toInteger() != 0);
    }
    return states;
}

QString ProjectionPopoverView::projectionFor(const QHash<QString, bool>& states, const QStringList& availableColumns)
{
    QStringList members;
    // Goes by the column list, since a hash has no stable order and the text should not change
    // between equal states. States of names not offered are dropped. With a off and b on the
    // result is {"a": 0}.
    for (const QString& name : availableColumns) {
        const auto it = states.constFind(name);
        if (it != states.constEnd() && !it.value())
            members.append(QLatin1Char('"') + NoSQLFilterViewModel::escapeJSONString(name) + QStringLiteral("\": 0"));
    }
    return QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

void ProjectionPopoverView::setColumnStates(const QHash<QString, bool>& states)
{
    // Equal states stop here, so an unchanged table does not rewrite the projection text.
    if (states == m_columnStates)
        return;
    m_columnStates = states;
    for (auto it = m_checkBoxes.constBegin(); it != m_checkBoxes.constEnd(); ++it) {
        // Without the blocker each setChecked that changes a box would emit toggled, and the box's
        // handler would re-enter this method in mid-loop.
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(m_columnStates.value(it.key(), true));
    }
    refreshButtons();
    writeProjection();
}

void ProjectionPopoverView::loadColumnStates()
{
    setColumnStates(columnStatesFor(m_model->projection(), m_model->availableColumns()));
}

void ProjectionPopoverView::writeProjection()
{
    m_model->setProjection(projectionFor(m_columnStates, m_model->availableColumns()));
}

void ProjectionPopoverView::setAll(bool included)
{
    // Changes a copy, because setColumnStates compares its argument with the member to see whether
    // anything is new.
    QHash<QString, bool> states = m_columnStates;
    for (auto it = states.begin(); it != states.end(); ++it)
        it.value() = included;
    setColumnStates(states);
    // Covers the case where setColumnStates returned early although the text differs from the
    // states. Otherwise the text is already equal and the model emits nothing.
    writeProjection();
}

// A name without a box gives a null pointer.
QCheckBox* ProjectionPopoverView::checkBox(const QString& name) const
{
    return m_checkBoxes.value(name);
}

void ProjectionPopoverView::rebuildGrid()
{
    // Emptied before the boxes are deleted, so the map holds no dangling pointers. takeWidget
    // hands over ownership, hence the delete; it returns null when there was no grid, which delete
    // accepts.
    m_checkBoxes.clear();
    delete m_scrollArea->takeWidget();
    m_grid = nullptr;
    const QStringList& columns = m_model->availableColumns();
    m_emptyLabel->setVisible(columns.isEmpty());
    m_divider->setVisible(!columns.isEmpty());
    m_scrollArea->setVisible(!columns.isEmpty());
    if (columns.isEmpty())
        return;
    m_grid = new QWidget();
    auto* grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    for (int index = 0; index < columns.size(); ++index) {
        const QString name = columns.at(index);
        auto* box = new QCheckBox(name, m_grid);
        box->setChecked(m_columnStates.value(name, true));
        // Connected after setChecked, so the starting state is not taken for a toggle. The name is
        // captured by value because the box outlives this loop.
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            QHash<QString, bool> states = m_columnStates;
            states.insert(name, on);
            setColumnStates(states);
        });
        // Fills two columns row by row: index 3 lands in row 1, column 1.
        grid->addWidget(box, index / 2, index % 2, Qt::AlignLeft);
        m_checkBoxes.insert(name, box);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // The first row below the boxes takes the spare height. Five columns fill rows 0 to 2, and (5
    // + 1) / 2 is 3.
    grid->setRowStretch(int((columns.size() + 1) / 2), 1);
    m_scrollArea->setWidget(m_grid);
    // A short list gets its own height plus 2 pixels; a longer one stops at the maximum and
    // scrolls.
    m_scrollArea->setFixedHeight(std::min(kMaximumGridHeight, m_grid->sizeHint().height() + 2));
}

// A button is enabled only when it has something to change: All when a column is off, None when
// one is on. A mixed table enables both, an empty one neither.
void ProjectionPopoverView::refreshButtons()
{
    bool anyOff = false;
    bool anyOn = false;
    for (const bool state : m_columnStates) {
        anyOff = anyOff || !state;
        anyOn = anyOn || state;
    }
    const auto style = [](QToolButton* button, bool active) {
        button->setEnabled(active);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText,
                         active ? NoSQLBuilderStyle::linkColor(palette) : palette.color(QPalette::PlaceholderText));
        button->setPalette(palette);
    };
    style(m_allButton, anyOff);
    style(m_noneButton, anyOn);
}

#include "moc_ProjectionPopoverView.cpp"
