/*
 * Lets the user pick saved connections for an export and hands the chosen ids to a callback. The
 * view model holds the offered sections plus state kept by id (selection and collapsed sections)
 * and the filter text. The view passes user actions to the model; the model answers with
 * changed(), on which the view schedules a rebuild that draws the whole list anew. Row widgets
 * therefore carry no state from one rebuild to the next. The window manager makes one model and
 * one view per presentation, calls begin() before show(), and gets the ids or a cancel through the
 * view's two handlers.
 */
#include "ConnectionTransfer/MorrowExportConnections.h"

#include "ConnectionTransfer/MorrowConnectionPreview.h"
#include "ConnectionTransfer/MorrowTransferSheet.h"
#include "ConnectionTransfer/MorrowTransferStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

MorrowExportConnectionItem::MorrowExportConnectionItem(const QString& connectionId, const QString& displayName,
                                                       const QString& dbType, const QString& detailLine)
    : m_connectionId(connectionId)
    , m_displayName(displayName)
    , m_dbType(dbType)
    , m_detailLine(detailLine)
{
}

QString MorrowExportConnectionItem::typeIconName() const
{
    return MorrowConnectionPreview::serverImageNameForType(m_dbType);
}

MorrowExportConnectionSection::MorrowExportConnectionSection(const QString& sectionId, const QString& title,
                                                             const QList<MorrowExportConnectionItem>& items)
    : m_sectionId(sectionId)
    , m_title(title)
    , m_items(items)
{
}

MorrowExportConnectionsViewModel::MorrowExportConnectionsViewModel(const QList<MorrowExportConnectionSection>& sections,
                                                                   QObject* parent)
    : QObject(parent)
    , m_sections(sections)
{
}

// The text is compared and kept untrimmed, so typing a space after "prod" still emits changed()
// although the filter result stays the same. Setting an identical text emits nothing and spares
// the view a rebuild.
void MorrowExportConnectionsViewModel::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT changed();
}

bool MorrowExportConnectionsViewModel::isFiltering() const
{
    return !m_searchText.trimmed().isEmpty();
}

// Returns copies, and under a filter a section can carry fewer items than its namesake in
// sections(). An item stays when the lower-cased query occurs anywhere in its name, detail line or
// type; the section title is not searched. " Prod " becomes "prod" and keeps "Production EU".
QList<MorrowExportConnectionSection> MorrowExportConnectionsViewModel::filteredSections() const
{
    const QString query = m_searchText.trimmed().toLower();
    if (query.isEmpty())
        return m_sections;
    QList<MorrowExportConnectionSection> shown;
    for (const MorrowExportConnectionSection& section : m_sections) {
        QList<MorrowExportConnectionItem> kept;
        for (const MorrowExportConnectionItem& item : section.items()) {
            if (item.displayName().toLower().contains(query) || item.detailLine().toLower().contains(query)
                || item.dbType().toLower().contains(query))
                kept.append(item);
        }
        // A section without a match is dropped, so its header vanishes too. Without a filter the
        // early return keeps empty sections in the list.
        if (!kept.isEmpty())
            shown.append(MorrowExportConnectionSection(section.sectionId(), section.title(), kept));
    }
    return shown;
}

// Counts over all sections regardless of the filter, since Select All and the footer speak of the
// whole offer.
qsizetype MorrowExportConnectionsViewModel::totalCount() const
{
    qsizetype total = 0;
    for (const MorrowExportConnectionSection& section : m_sections)
        total += section.items().size();
    return total;
}

// While a filter is on, every section reports open, so matches can't hide in a collapsed one. The
// collapsed ids are left alone and take effect again once the filter is cleared.
bool MorrowExportConnectionsViewModel::isSectionCollapsed(const MorrowExportConnectionSection& section) const
{
    if (isFiltering())
        return false;
    return m_collapsedSectionIds.contains(section.sectionId());
}

// Does nothing during filtering, because isSectionCollapsed() ignores the ids then and a click
// would only show its effect after the filter is gone.
void MorrowExportConnectionsViewModel::setSectionExpanded(bool expanded, const MorrowExportConnectionSection& section)
{
    if (isFiltering())
        return;
    if (expanded)
        m_collapsedSectionIds.remove(section.sectionId());
    else
        m_collapsedSectionIds.insert(section.sectionId());
    Q_EMIT changed();
}

void MorrowExportConnectionsViewModel::toggleConnection(const MorrowExportConnectionItem& item)
{
    // QSet::remove() tells whether the id was there: true means it was selected and is now
    // cleared, false means it has to be added.
    if (!m_selectedIds.remove(item.connectionId()))
        m_selectedIds.insert(item.connectionId());
    Q_EMIT changed();
}

// Only the items of the passed section count. The view passes a filtered section, so with 2 of 10
// items shown and both selected the result is 1, even if the other 8 are not selected. A section
// without items gives 0.
int MorrowExportConnectionsViewModel::selectionState(const MorrowExportConnectionSection& section) const
{
    qsizetype selected = 0;
    for (const MorrowExportConnectionItem& item : section.items())
        selected += m_selectedIds.contains(item.connectionId()) ? 1 : 0;
    if (selected == 0)
        return 0;
    return selected == section.items().size() ? 1 : -1;
}

bool MorrowExportConnectionsViewModel::areAllSelected(const QStringList& connectionIds) const
{
    for (const QString& id : connectionIds) {
        if (!m_selectedIds.contains(id))
            return false;
    }
    return true;
}

// Clears the section only if each of its items is selected; a partly selected one is filled up
// first. With 3 items and 2 selected, the first call selects the third and the second call clears
// all three. A filtered section affects just the items it carries, so hidden ones keep their
// selection.
void MorrowExportConnectionsViewModel::toggleSection(const MorrowExportConnectionSection& section)
{
    QStringList ids;
    for (const MorrowExportConnectionItem& item : section.items())
        ids.append(item.connectionId());
    const bool clear = areAllSelected(ids);
    for (const QString& id : ids) {
        if (clear)
            m_selectedIds.remove(id);
        else
            m_selectedIds.insert(id);
    }
    Q_EMIT changed();
}

// Works on the whole offer, hidden rows included, even while a filter is on. With 5 connections
// and 3 selected it selects all 5, and the next call clears them. With nothing offered the else
// branch leaves the selection empty.
void MorrowExportConnectionsViewModel::toggleSelectAll()
{
    const qsizetype total = totalCount();
    if (total > 0 && m_selectedIds.size() == total) {
        m_selectedIds.clear();
    } else {
        m_selectedIds.clear();
        for (const MorrowExportConnectionSection& section : m_sections) {
            for (const MorrowExportConnectionItem& item : section.items())
                m_selectedIds.insert(item.connectionId());
        }
    }
    Q_EMIT changed();
}

// The view.

namespace {

// The button is not checkable: its symbol is fixed at creation, and a new state appears when
// rebuild() makes a new button.
QPushButton* checkboxButton(const QString& symbol, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setIcon(MorrowTransferImages::symbol(symbol, color, 16));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(22, 22);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    button->setProperty("symbol", symbol);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString MorrowExportConnectionsView::sectionCheckboxSymbol(int selectionState)
{
    if (selectionState == 1)
        return QStringLiteral("checkmark.square.fill");
    if (selectionState == -1)
        return QStringLiteral("minus.square.fill");
    return QStringLiteral("square");
}

QString MorrowExportConnectionsView::rowCheckboxSymbol(bool selected)
{
    return selected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
}

MorrowExportConnectionsView::MorrowExportConnectionsView(MorrowExportConnectionsViewModel* viewModel, ExportHandler onExport,
                                                         CancelHandler onCancel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_onExport(std::move(onExport))
    , m_onCancel(std::move(onCancel))
    , m_filter(new QLineEdit(this))
    , m_selectAll(new QPushButton(this))
    , m_export(new QPushButton(tr("Export..."), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_footer(new QLabel(this))
    , m_listContent(new QWidget)
    , m_listLayout(new QVBoxLayout(m_listContent))
    , m_rebuild(this, [this] { rebuild(); })
{
    using namespace MorrowTransferStyle;
    setMinimumSize(520, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QHBoxLayout* header = MorrowTransferSheet::addTop(this, layout, QStringLiteral("square.and.arrow.up"), tr("Export connections"),
                                                      tr("Choose which saved connections to include in the .morrow file."),
                                                      m_filter, m_listContent, m_listLayout, 4);
    m_selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_selectAll->setAutoDefault(false);
    header->addWidget(m_selectAll);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 12, 12, 12);
    m_footer->setFont(MorrowTransferStyle::font(TextStyle::Caption));
    QPalette footerPalette = m_footer->palette();
    footerPalette.setColor(QPalette::WindowText, secondary());
    m_footer->setPalette(footerPalette);
    footer->addWidget(m_footer);
    footer->addStretch(1);
    footer->addWidget(m_cancel);
    footer->addWidget(m_export);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancel->setAutoDefault(false);
    m_export->setDefault(true);
    layout->addLayout(footer);

    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_viewModel)
            m_viewModel->setSearchText(text);
    });
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        if (m_viewModel)
            m_viewModel->toggleSelectAll();
    });
    connect(m_export, &QPushButton::clicked, this, &MorrowExportConnectionsView::exportSelection);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    // Goes through m_rebuild instead of calling rebuild() at once: changed() can be emitted inside
    // the click handler of a row button, and rebuild() clears the list that button sits in.
    if (m_viewModel)
        connect(m_viewModel, &MorrowExportConnectionsViewModel::changed, this, [this] { m_rebuild.schedule(); });
    rebuild();
}

// Draws the list from scratch out of the model's current state. The lookup tables are emptied
// before the widgets go, so none of them keeps a pointer to a removed row. Without a model it
// stops after the clearing, which leaves an empty list.
void MorrowExportConnectionsView::rebuild()
{
    using namespace MorrowTransferStyle;
    m_rebuild.done();
    m_rows.clear();
    m_sectionBoxes.clear();
    m_disclosures.clear();
    m_shownSections.clear();
    m_shownRows.clear();
    MorrowTransferSheet::clearList(m_listLayout);
    if (!m_viewModel)
        return;
    MorrowExportConnectionsViewModel* model = m_viewModel;
    const qsizetype total = model->totalCount();
    const qsizetype selected = model->selectedIds().size();
    // The label follows the same test as toggleSelectAll(), so it names what the next click will
    // do.
    m_selectAll->setText(total > 0 && selected == total ? tr("Deselect All") : tr("Select All"));
    m_selectAll->setEnabled(total > 0);
    m_footer->setText(tr("%1 of %2 selected").arg(selected).arg(total));

    for (const MorrowExportConnectionSection& section : model->filteredSections()) {
        m_shownSections.append(section.sectionId());
        const bool collapsed = model->isSectionCollapsed(section);
        auto* headerRow = new QWidget(m_listContent);
        auto* header = new QHBoxLayout(headerRow);
        header->setContentsMargins(0, 8, 4, 4);
        header->setSpacing(6);
        auto* disclosure = new QPushButton(headerRow);
        disclosure->setFlat(true);
        disclosure->setFixedSize(18, 18);
        disclosure->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
        QPixmap arrow = MorrowTransferImages::symbol(QStringLiteral("chevron.down"), secondary(), 14);
        if (collapsed)
            arrow = arrow.transformed(QTransform().rotate(-90));
        disclosure->setIcon(arrow);
        disclosure->setProperty("expanded", !collapsed);
        // section and collapsed are captured by value because the list from filteredSections()
        // ends with the loop. The state drawn is passed as the wanted one: a collapsed section
        // (true) becomes setSectionExpanded(true), an open one setSectionExpanded(false).
        connect(disclosure, &QPushButton::clicked, this, [this, section, collapsed] {
            if (m_viewModel)
                m_viewModel->setSectionExpanded(collapsed, section);
        });
        header->addWidget(disclosure);
        m_disclosures.insert(section.sectionId(), disclosure);
        const int state = model->selectionState(section);
        auto* box = checkboxButton(sectionCheckboxSymbol(state), state == 0 ? secondary() : accent(), headerRow);
        connect(box, &QPushButton::clicked, this, [this, section] {
            if (m_viewModel)
                m_viewModel->toggleSection(section);
        });
        header->addWidget(box);
        m_sectionBoxes.insert(section.sectionId(), box);
        header->addWidget(MorrowTransferStyle::label(section.title(), TextStyle::Subheadline, primary(), headerRow, true));
        header->addStretch(1);
        auto* badge = MorrowTransferStyle::label(QString::number(section.items().size()), TextStyle::Caption2, secondary(), headerRow);
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; padding: 2px 6px; }")
                                 .arg(rgba(withAlpha(secondary(), 0.12))));
        header->addWidget(badge);
        m_listLayout->addWidget(headerRow);
        // Ids are recorded before the collapsed check, so shownConnectionIds() also names the
        // items of a collapsed section, while rowWidget() returns null for them.
        QStringList rowIds;
        for (const MorrowExportConnectionItem& item : section.items())
            rowIds.append(item.connectionId());
        m_shownRows.insert(section.sectionId(), rowIds);
        if (collapsed)
            continue;
        int index = 0;
        for (const MorrowExportConnectionItem& item : section.items()) {
            auto* row = new QWidget(m_listContent);
            MorrowTransferSheet::stripeRow(row, index++);
            row->setCursor(Qt::PointingHandCursor);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(26, 4, 8, 4);
            line->setSpacing(8);
            const bool isSelected = model->selectedIds().contains(item.connectionId());
            auto* check = checkboxButton(rowCheckboxSymbol(isSelected), isSelected ? accent() : secondary(), row);
            connect(check, &QPushButton::clicked, this, [this, item] {
                if (m_viewModel)
                    m_viewModel->toggleConnection(item);
            });
            line->addWidget(check);
            auto* icon = new QLabel(row);
            icon->setFixedSize(18, 18);
            icon->setPixmap(MorrowTransferImages::serverImageNamed(item.typeIconName())
                                .scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            line->addWidget(icon);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(1);
            texts->addWidget(MorrowTransferStyle::label(item.displayName().isEmpty() ? QStringLiteral("(unnamed)") : item.displayName(),
                                   TextStyle::Body, primary(), row));
            if (!item.detailLine().isEmpty())
                texts->addWidget(MorrowTransferStyle::label(item.detailLine(), TextStyle::Caption, secondary(), row));
            line->addLayout(texts);
            line->addStretch(1);
            row->setProperty("connectionId", item.connectionId());
            row->installEventFilter(this);
            // Labels let mouse events pass to the row, where eventFilter() sees them. This has to
            // follow the creation of the labels, as findChildren() returns only those already
            // there. The checkbox button is not a label and handles its own clicks, so one click
            // toggles once.
            for (QLabel* child : row->findChildren<QLabel*>())
                child->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The key joins both ids with a line break; rowWidget() must build it the same way.
            m_rows.insert(section.sectionId() + QLatin1Char('\n') + item.connectionId(), row);
            m_listLayout->addWidget(row);
        }
    }
    m_listLayout->addStretch(1);
}

// A release anywhere on a row outside its checkbox toggles the row's connection. The id comes from
// the property set in rebuild(), and the item is looked up in the unfiltered sections, which
// contain each shown row.
bool MorrowExportConnectionsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_viewModel) {
        const QString id = watched->property("connectionId").toString();
        if (!id.isEmpty()) {
            for (const MorrowExportConnectionSection& section : m_viewModel->sections()) {
                for (const MorrowExportConnectionItem& item : section.items()) {
                    if (item.connectionId() == id) {
                        m_viewModel->toggleConnection(item);
                        return true;
                    }
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Hands over the whole selection, including connections the filter hides. The ids come out of a
// QSet, so their order is arbitrary. The view does not close itself here; that is left to the
// handler.
void MorrowExportConnectionsView::exportSelection()
{
    if (!m_viewModel)
        return;
    if (m_viewModel->selectedIds().isEmpty()) {
        setShowEmptySelectionAlert(true);
        return;
    }
    const QStringList ids(m_viewModel->selectedIds().cbegin(), m_viewModel->selectedIds().cend());
    if (m_onExport)
        m_onExport(ids);
}

// The flag mirrors whether the alert is up. Setting the present value again does nothing, so a
// second export attempt can't stack another alert on the first.
void MorrowExportConnectionsView::setShowEmptySelectionAlert(bool show)
{
    if (m_showEmptySelectionAlert == show)
        return;
    m_showEmptySelectionAlert = show;
    if (!show) {
        if (m_alert)
            m_alert->close();
        return;
    }
    auto* alert = new QMessageBox(QMessageBox::Warning, tr("Select a connection"),
                                  tr("Select a connection"), QMessageBox::NoButton, window());
    alert->setInformativeText(tr("In order to perform an export you must first select one or more connections."));
    QPushButton* ok = alert->addButton(tr("OK"), QMessageBox::RejectRole);
    alert->setEscapeButton(ok);
    alert->setDefaultButton(ok);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    connect(alert, &QMessageBox::finished, this, [this] { m_showEmptySelectionAlert = false; });
    m_alert = alert;
    // open() returns at once. The flag falls back to false in the finished() handler, however the
    // box is ended.
    alert->open();
}

// Null for a row that is filtered out or sits in a collapsed section. The pointer is good until
// the next rebuild().
QWidget* MorrowExportConnectionsView::rowWidget(const QString& sectionId, const QString& connectionId) const
{
    return m_rows.value(sectionId + QLatin1Char('\n') + connectionId);
}

QPushButton* MorrowExportConnectionsView::sectionCheckbox(const QString& sectionId) const
{
    return m_sectionBoxes.value(sectionId);
}

QPushButton* MorrowExportConnectionsView::sectionDisclosure(const QString& sectionId) const
{
    return m_disclosures.value(sectionId);
}

QStringList MorrowExportConnectionsView::shownSectionIds() const
{
    return m_shownSections;
}

QStringList MorrowExportConnectionsView::shownConnectionIds(const QString& sectionId) const
{
    return m_shownRows.value(sectionId);
}

// The presenter.

MorrowExportWindowManager::MorrowExportWindowManager(QObject* parent)
    : MorrowExportWindowManagerBase(parent)
{
}

void MorrowExportWindowManager::presentExportWindowWith(const QList<MorrowExportConnectionSection>& sections,
                                                        QWidget* parentWindow, Completion completion)
{
    auto* model = new MorrowExportConnectionsViewModel(sections);
    begin(model, std::move(completion));
    // The handlers are stored in the view and may be called after the manager is gone; the
    // QPointer turns such a call into nothing.
    QPointer<MorrowExportWindowManager> weakSelf(this);
    auto* view = new MorrowExportConnectionsView(
        model,
        [weakSelf](const QStringList& ids) {
            if (weakSelf)
                weakSelf->recordResult(ids);
        },
        [weakSelf] {
            if (weakSelf)
                weakSelf->recordCancel();
        });
    show(view, parentWindow, tr("Export Connections"), tr("Export Connections - Morrow"), QSize(620, 480), QSize(620, 480));
}

#include "moc_MorrowExportConnections.cpp"
