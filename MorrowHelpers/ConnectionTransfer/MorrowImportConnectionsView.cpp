/*
 * Shows the connections of an import, lets the user choose import or skip and a target group for
 * each valid one, and reports the result. rebuild() draws the rows from the view model; to change
 * something, a row copies its item, alters one field and writes it back with setItem() at the
 * item's position. The view redraws on the model's changed() signal, so chips and pickers are made
 * anew instead of updated. Import, Cancel and the model's presentedChanged(false) each end the
 * view, and m_finished lets only the first of them through.
 */
#include "ConnectionTransfer/MorrowImportConnectionsView.h"

#include "ConnectionTransfer/MorrowConnectionFieldViews.h"
#include "ConnectionTransfer/MorrowConnectionPreview.h"
#include "ConnectionTransfer/MorrowTransferSheet.h"
#include "ConnectionTransfer/MorrowTransferStyle.h"
#include "Utilities/MorrowFileNameIconProvider.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

namespace {

// One panel shared by all rows, kept in a function static so that it is ready on first use. It
// starts empty, and locateFile() falls back to defaultLocatePanel() in that case.
MorrowImportRow::LocatePanel& locatePanel()
{
    static MorrowImportRow::LocatePanel panel;
    return panel;
}

// Returns at once; answer is called later from finished(), with the first chosen path or, on
// cancel or an empty choice, with nullopt. It is captured by value since this call has long
// returned by then.
void defaultLocatePanel(QWidget* parent, const QString& title, const QString& message,
                        std::function<void(const std::optional<QString>&)> answer)
{
    auto* dialog = MorrowFileNameIconProvider::makeFileDialog(parent, title);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::ReadOnly, true);
    if (!message.isEmpty())
        dialog->setLabelText(QFileDialog::LookIn, message);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList files = dialog->selectedFiles();
        answer(result == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.first()) : std::nullopt);
    });
    dialog->open();
}

// A group's name as the user wrote it: a button's and a menu item's "&"
// marks the next letter as a mnemonic, "&&" is one ampersand.
QString asWrittenInMenus(const QString& name)
{
    // replace() edits in place, so it works on a copy of name. "R&D" becomes "R&&D" and shows as
    // "R&D".
    return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A chip-like flat button: text and a chevron on a tinted rounded background.
void styleChip(QPushButton* button, const QColor& color, int horizontalPadding)
{
    using namespace MorrowTransferStyle;
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(MorrowTransferStyle::font(TextStyle::Caption2));
    button->setIcon(MorrowTransferImages::symbol(QStringLiteral("chevron.down"), withAlpha(color, 0.6), 10));
    button->setLayoutDirection(Qt::RightToLeft);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                                         " padding: 4px %3px; }")
                              .arg(rgba(color), rgba(withAlpha(color, 0.12)))
                              .arg(horizontalPadding));
}

// Puts the type icon before the name. A given name is drawn in the primary colour, or in the
// secondary one for secondaryName; a missing name shows as "<unnamed>" in the secondary colour at
// 0.7. nameLabel may be null when the caller has no use for the label.
QWidget* identity(const QVariantMap& data, bool secondaryName, QLabel** nameLabel, QWidget* parent)
{
    using namespace MorrowTransferStyle;
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new QLabel(box);
    icon->setFixedSize(19, 16);
    icon->setContentsMargins(3, 0, 0, 0);
    icon->setPixmap(MorrowConnectionPreview::connectionTypeIcon(data).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(icon);
    const std::optional<QString> name = MorrowConnectionPreview::connectionDisplayName(data);
    const QColor color = name && !secondaryName ? primary() : withAlpha(secondary(), name ? 1.0 : 0.7);
    // Created empty, because the text can be shortened only with the metrics of the label's own
    // font. Names wider than 320 pixels lose their middle, and the tooltip holds the full name.
    auto* label = MorrowTransferStyle::label(QString(), TextStyle::Headline, color, box);
    const QString text = name.value_or(QStringLiteral("<unnamed>"));
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, 320));
    label->setToolTip(text);
    layout->addWidget(label);
    if (nameLabel)
        *nameLabel = label;
    return box;
}

// Fields two to a line, the last alone when their count is odd.
template <typename FieldRow>
void addFieldPairs(const QList<DisplayKey>& keys, QWidget* block, QVBoxLayout* column, QList<QWidget*>& rows)
{
    for (qsizetype i = 0; i < keys.size(); i += 2) {
        auto* line = new QHBoxLayout;
        line->setSpacing(16);
        for (qsizetype j = i; j < i + 2; ++j) {
            if (j < keys.size()) {
                auto* row = new FieldRow(keys.at(j).displayName, keys.at(j).value, block);
                rows.append(row);
                line->addWidget(row, 1, Qt::AlignTop);
            } else {
                line->addStretch(1);
            }
        }
        column->addLayout(line);
    }
}

QLabel* symbolLabel(const QString& symbol, const QColor& color, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(MorrowTransferImages::symbol(symbol, color, size));
    return label;
}

} // namespace

// Shows one decision as a menu button. The text and the initial check mark are set here only; a
// choice goes to setDecision, and the new state appears when the view builds a new chip.
DecisionChip::DecisionChip(MorrowImportDecision decision, Binding setDecision, QWidget* parent)
    : QPushButton(parent)
    , m_decision(decision)
    , m_setDecision(std::move(setDecision))
    , m_menu(new QMenu(this))
{
    using namespace MorrowTransferStyle;
    setText(MorrowImportDecisionText::rawValue(decision));
    styleChip(this, decision == MorrowImportDecision::Import ? green() : gray(), 8);
    m_menu->setFixedWidth(200);
    for (MorrowImportDecision entry : {MorrowImportDecision::Import, MorrowImportDecision::Skip}) {
        QAction* action = m_menu->addAction(MorrowImportDecisionText::rawValue(entry));
        action->setCheckable(true);
        action->setChecked(entry == decision);
        connect(action, &QAction::triggered, this, [this, entry] { choose(entry); });
        if (entry != MorrowImportDecision::Skip)
            m_menu->addSeparator();
    }
    // The menu also closes by itself, for example on Escape. Without this reset the next click
    // would try to hide a menu that is already gone.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { m_showMenu = false; });
    connect(this, &QPushButton::clicked, this, &DecisionChip::toggleMenu);
}

// 100 is half the menu's fixed width of 200, which centres it below the chip: a chip 80 wide gives
// x = -60, so the menu runs from -60 to 140 around the chip's middle at 40.
void DecisionChip::toggleMenu()
{
    m_showMenu = !m_showMenu;
    if (m_showMenu)
        m_menu->popup(mapToGlobal(QPoint(width() / 2 - 100, height())));
    else
        m_menu->hide();
}

// The setter is called last, after flag and menu are settled, since it can change the model and so
// lead to this chip being replaced.
void DecisionChip::choose(MorrowImportDecision decision)
{
    m_showMenu = false;
    m_menu->hide();
    if (m_setDecision)
        m_setDecision(decision);
}

// Lists the groups with a check on the selected one. Groups are compared by id and not by pointer,
// so a selection held in another object for the same group is still marked; a null selection marks
// none.
GroupBadgePicker::GroupBadgePicker(const MorrowImportConnectionGroupPtr& selection,
                                   const QList<MorrowImportConnectionGroupPtr>& groups, Binding setSelection, QWidget* parent)
    : QPushButton(parent)
    , m_selection(selection)
    , m_groups(groups)
    , m_setSelection(std::move(setSelection))
    , m_menu(new QMenu(this))
{
    using namespace MorrowTransferStyle;
    setText(asWrittenInMenus(titleFor(selection)));
    styleChip(this, blue(), 8);
    m_menu->setFixedWidth(240);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const MorrowImportConnectionGroupPtr& group = groups.at(i);
        QString text = asWrittenInMenus(titleFor(group));
        // The tab puts the count into the menu's shortcut column. It is added after the ampersands
        // are doubled, and a group with no entries gets no count.
        if (group->entriesCount() >= 1)
            text += QStringLiteral("\t%1").arg(group->entriesCount());
        QAction* action = m_menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(selection && selection->connectionGroupId() == group->connectionGroupId());
        connect(action, &QAction::triggered, this, [this, group] { choose(group); });
        if (group->connectionGroupId() != groups.last()->connectionGroupId())
            m_menu->addSeparator();
    }
    connect(m_menu, &QMenu::aboutToHide, this, [this] { m_showMenu = false; });
    connect(this, &QPushButton::clicked, this, &GroupBadgePicker::toggleMenu);
}

QString GroupBadgePicker::titleFor(const MorrowImportConnectionGroupPtr& group)
{
    if (!group)
        return QStringLiteral("Select group");
    return group->isNew() ? group->name() + QStringLiteral(" (new)") : group->name();
}

// Same scheme as the decision chip, with 120 as half of the 240 wide menu.
void GroupBadgePicker::toggleMenu()
{
    m_showMenu = !m_showMenu;
    if (m_showMenu)
        m_menu->popup(mapToGlobal(QPoint(width() / 2 - 120, height())));
    else
        m_menu->hide();
}

void GroupBadgePicker::choose(const MorrowImportConnectionGroupPtr& group)
{
    m_showMenu = false;
    m_menu->hide();
    if (m_setSelection)
        m_setSelection(group);
}

// True when the item is SQLite, marked for import, and has no path or one that doesn't exist. The
// type must be a string and is compared without case, so "SQLite" counts. Marking the same item as
// Skip gives false, which removes the warning and the Locate button. The disk is asked again on
// each call, so the answer can change between rebuilds.
bool MorrowImportRow::hasMissingSQLiteFile(const MorrowConnectionImportItem& item)
{
    if (item.data.isEmpty())
        return false;
    const QVariant type = item.data.value(QStringLiteral("type"));
    if (type.typeId() != QMetaType::QString || type.toString().toLower() != QStringLiteral("sqlite"))
        return false;
    const std::optional<QString> path = MorrowConnectionPreview::connectionSQLitePath(item.data);
    if (path && QFileInfo::exists(*path))
        return false;
    return item.decision == MorrowImportDecision::Import;
}

// Empty without a known path, and the default panel then sets no label. A path ending in
// "data/shop.db" gives "Select the file for shop.db".
QString MorrowImportRow::locateMessage(const MorrowConnectionImportItem& item)
{
    const std::optional<QString> path = MorrowConnectionPreview::connectionSQLitePath(item.data);
    if (!path)
        return QString();
    return QStringLiteral("Select the file for ") + QFileInfo(*path).fileName();
}

// Applies to rows already on screen too, as the panel is fetched at the click. An empty function
// brings the default dialog back.
void MorrowImportRow::setLocatePanel(LocatePanel panel)
{
    locatePanel() = std::move(panel);
}

// model must not be null, and position must be a valid index into items(). The row is a snapshot
// of the item at this moment and shows later edits only when the view builds a new row.
MorrowImportRow::MorrowImportRow(MorrowImportConnectionsViewModel* model, qsizetype position, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_position(position)
{
    using namespace MorrowTransferStyle;
    const MorrowConnectionImportItem item = model->items().at(position);
    const QList<MorrowImportConnectionGroupPtr> groups = model->availableGroups();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(identity(item.data, false, &m_name, this));
    QPointer<MorrowImportConnectionsViewModel> weakModel(model);
    // The item is read again at the time of the choice and not taken from the snapshot, so edits
    // made meanwhile to its other fields survive. The position is checked anew because the list
    // may have become shorter, and the weak pointer covers a model that is gone.
    m_chip = new DecisionChip(item.decision, [weakModel, position](MorrowImportDecision decision) {
        if (!weakModel || position >= weakModel->items().size())
            return;
        MorrowConnectionImportItem changed = weakModel->items().at(position);
        changed.decision = decision;
        weakModel->setItem(position, changed);
    }, this);
    top->addWidget(m_chip);
    top->addStretch(1);
    const bool missing = hasMissingSQLiteFile(item);
    if (missing) {
        m_locateButton = new QPushButton(tr("Locate File…"), this);
        m_locateButton->setFont(MorrowTransferStyle::font(TextStyle::Caption));
        connect(m_locateButton, &QPushButton::clicked, this, &MorrowImportRow::locateFile);
        top->addWidget(m_locateButton);
    }
    if (!groups.isEmpty() && item.decision == MorrowImportDecision::Import) {
        auto* chooser = new QHBoxLayout;
        chooser->setSpacing(6);
        chooser->addWidget(MorrowTransferStyle::label(tr("Connection group:"), TextStyle::Caption2, secondary(), this));
        m_picker = new GroupBadgePicker(item.selectedGroup, groups, [weakModel, position](const MorrowImportConnectionGroupPtr& group) {
            if (!weakModel || position >= weakModel->items().size())
                return;
            MorrowConnectionImportItem changed = weakModel->items().at(position);
            changed.selectedGroup = group;
            weakModel->setItem(position, changed);
        }, this);
        chooser->addWidget(m_picker);
        top->addLayout(chooser);
        // A picker on screen with nothing chosen takes the first group.
        if (!item.selectedGroup) {
            const MorrowImportConnectionGroupPtr first = groups.first();
            // Deferred to the event loop: this constructor runs inside rebuild(), while it walks
            // the positions, and writing to the model here would change it under that loop. The
            // second look at selectedGroup lets a choice made in the meantime win. With model as
            // the context, the timer does not fire once the model is destroyed.
            QTimer::singleShot(0, model, [weakModel, position, first] {
                if (!weakModel || position >= weakModel->items().size() || weakModel->items().at(position).selectedGroup)
                    return;
                MorrowConnectionImportItem changed = weakModel->items().at(position);
                changed.selectedGroup = first;
                weakModel->setItem(position, changed);
            });
        }
    }
    layout->addLayout(top);

    if (missing) {
        auto* warningLine = new QHBoxLayout;
        warningLine->setSpacing(6);
        warningLine->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange(), 14, this), 0, Qt::AlignTop);
        const std::optional<QString> path = MorrowConnectionPreview::connectionSQLitePath(item.data);
        const QString text = path ? QStringLiteral("SQLite file not found: ") + *path : QStringLiteral("SQLite file path missing.");
        m_warning = MorrowTransferStyle::label(text, TextStyle::Caption, secondary(), this);
        m_warning->setWordWrap(true);
        // Allows two text lines, so a line spacing of 14 gives 30 pixels. A longer path is cut off
        // and can be read in the tooltip.
        m_warning->setMaximumHeight(m_warning->fontMetrics().lineSpacing() * 2 + 2);
        m_warning->setToolTip(text);
        warningLine->addWidget(m_warning, 1);
        layout->addLayout(warningLine);
    }

    const QList<DisplayKey> keys = MorrowConnectionPreview::displayKeys(item.data);
    if (item.decision == MorrowImportDecision::Import && !keys.isEmpty()) {
        auto* block = new QFrame(this);
        // The object name keeps the style to this frame. A plain QFrame selector would also hit
        // the labels inside, as QLabel is derived from QFrame.
        block->setObjectName(QStringLiteral("fieldBlock"));
        block->setStyleSheet(QStringLiteral("QFrame#fieldBlock { background: %1; border-radius: 8px; }")
                                 .arg(rgba(withAlpha(green(), 0.06))));
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        // Up to 3 fields stand one below the other; from 4 on they are paired, so 4 fields take 2
        // lines.
        if (keys.size() < 4) {
            for (const DisplayKey& key : keys) {
                auto* row = new PillFieldRow(key.displayName, key.value, block);
                m_fieldRows.append(row);
                column->addWidget(row);
            }
        } else {
            addFieldPairs<PillFieldRow>(keys, block, column, m_fieldRows);
        }
        layout->addWidget(block);
    }
}

// Asks for a file and stores the answer under "sqlitePath". The lambda holds the model, position
// and id but not the row, because the row may be replaced while the panel is open.
void MorrowImportRow::locateFile()
{
    if (!m_model || m_position >= m_model->items().size())
        return;
    const MorrowConnectionImportItem item = m_model->items().at(m_position);
    const LocatePanel panel = locatePanel() ? locatePanel() : LocatePanel(defaultLocatePanel);
    QPointer<MorrowImportConnectionsViewModel> model = m_model;
    const qsizetype position = m_position;
    const QString connectionId = item.connectionId;
    panel(window(), tr("Locate SQLite database"), locateMessage(item), [model, position, connectionId](const std::optional<QString>& path) {
        // Between question and answer the list may have changed, so the id must still match at
        // this position; otherwise the path would end up in another connection. A cancelled panel
        // changes nothing.
        if (!path || !model || position >= model->items().size() || model->items().at(position).connectionId != connectionId)
            return;
        MorrowConnectionImportItem changed = model->items().at(position);
        changed.data.insert(QStringLiteral("sqlitePath"), *path);
        model->setItem(position, changed);
    });
}

// Read-only counterpart of MorrowImportRow: it has no chip, picker or model and takes everything
// from item during construction.
InvalidConnectionRow::InvalidConnectionRow(const MorrowConnectionImportItem& item, QWidget* parent)
    : QWidget(parent)
{
    using namespace MorrowTransferStyle;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(identity(item.data, true, nullptr, this));
    auto* badge = MorrowTransferStyle::label(tr("Unsupported"), TextStyle::Caption2, orange(), this);
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 6px; padding: 4px 8px; }")
                             .arg(rgba(withAlpha(orange(), 0.2))));
    top->addWidget(badge);
    top->addStretch(1);
    layout->addLayout(top);
    if (const std::optional<QString> type = MorrowConnectionPreview::connectionTypeName(item.data)) {
        m_type = MorrowTransferStyle::label(QStringLiteral("Database type: ") + *type, TextStyle::Caption, secondary(), this);
        layout->addWidget(m_type);
    }
    const QList<DisplayKey> keys = MorrowConnectionPreview::displayKeys(item.data);
    if (!keys.isEmpty()) {
        auto* block = new QFrame(this);
        block->setObjectName(QStringLiteral("invalidBlock"));
        block->setStyleSheet(QStringLiteral("QFrame#invalidBlock { background: %1; border-radius: 8px; }")
                                 .arg(rgba(withAlpha(orange(), 0.06))));
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);
        addFieldPairs<KeyValueRow>(keys, block, column, m_fieldRows);
        layout->addWidget(block);
    }
    // The whole row is drawn faded.
    for (QLabel* text : findChildren<QLabel*>()) {
        // findChildren() finds the labels present at this moment, so the loop has to stay after
        // the last one is added.
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, withAlpha(palette.color(QPalette::WindowText), 0.7));
        text->setPalette(palette);
    }
}

MorrowImportConnectionsView::MorrowImportConnectionsView(MorrowImportConnectionsViewModel* viewModel, AcceptHandler onAccept,
                                                         CancelHandler onCancel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_onAccept(std::move(onAccept))
    , m_onCancel(std::move(onCancel))
    , m_filter(new QLineEdit(this))
    , m_import(new QPushButton(tr("Import"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_listContent(new QWidget)
    , m_listLayout(new QVBoxLayout(m_listContent))
    , m_rebuild(this, [this] { rebuild(); })
{
    using namespace MorrowTransferStyle;
    setWindowTitle(tr("Import Connections"));
    setMinimumSize(600, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MorrowTransferSheet::addTop(this, layout, QStringLiteral("square.and.arrow.down"), tr("Import connections"),
                                tr("Choose a target group for each connection, or skip it."), m_filter, m_listContent,
                                m_listLayout, 8);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_viewModel)
            m_viewModel->setSearchText(text);
    });

    auto* bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    // darker() with a factor under 100 lightens, so 80 lifts the bar off a dark window, while 104
    // darkens it slightly in a light one.
    barPalette.setColor(QPalette::Window, barPalette.color(QPalette::Window).darker(isDarkPalette() ? 80 : 104));
    bar->setPalette(barPalette);
    auto* bottom = new QHBoxLayout(bar);
    bottom->setContentsMargins(12, 10, 12, 10);
    bottom->addStretch(1);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_import);
    m_import->setDefault(false);
    // Inside a dialog this keeps a plain Enter, for example in the filter field, from starting the
    // import; Ctrl+Return is the shortcut for it.
    m_import->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_import->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 5px; padding: 4px 14px; }")
                                .arg(rgba(accent())));
    layout->addWidget(bar);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_import->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(m_import, &QPushButton::clicked, this, &MorrowImportConnectionsView::onImport);
    connect(m_cancel, &QPushButton::clicked, this, &MorrowImportConnectionsView::onCancelPressed);

    if (m_viewModel) {
        connect(m_viewModel, &MorrowImportConnectionsViewModel::changed, this, [this] { m_rebuild.schedule(); });
        // The model has withdrawn the view: it is dismissed without calling either handler. After
        // Import or Cancel m_finished is already true, and this does nothing.
        connect(m_viewModel, &MorrowImportConnectionsViewModel::presentedChanged, this, [this](bool presented) {
            if (!presented && !m_finished) {
                m_finished = true;
                dismiss();
            }
        });
    }
    rebuild();
}

// Replaces the whole list by the model's current state. The pointers to header widgets are reset
// first, because each is set again only if its part of the list is built this time.
void MorrowImportConnectionsView::rebuild()
{
    using namespace MorrowTransferStyle;
    m_rebuild.done();
    m_rows.clear();
    m_invalidRows.clear();
    m_skipAll = m_importAll = nullptr;
    m_sectionCount = m_invalidHeader = m_noMatch = nullptr;
    MorrowTransferSheet::clearList(m_listLayout);
    if (!m_viewModel)
        return;
    // Takes over a text set in the model from elsewhere. The comparison leaves the field alone
    // while the user types, as setText() would move the cursor to the end, and the blocker keeps
    // textChanged from writing the text back to the model.
    if (m_filter->text() != m_viewModel->searchText()) {
        const QSignalBlocker blocker(m_filter);
        m_filter->setText(m_viewModel->searchText());
    }
    const MorrowImportConnectionsViewModel::Counts counts = m_viewModel->counts();
    // Indices into items(), not into the filtered list: rows write back by position, so if only
    // items 2 and 7 match, their rows must still hold 2 and 7.
    const QList<qsizetype> positions = m_viewModel->filteredItemIndices();
    const QList<MorrowConnectionImportItem> invalid = m_viewModel->filteredInvalidItems();
    int rowIndex = 0;
    // One counter serves both sections, so the stripes go on across the second header.
    const auto addRow = [this, &rowIndex](QWidget* row) {
        MorrowTransferSheet::stripeRow(row, rowIndex++);
        m_listLayout->addWidget(row);
    };
    if (!positions.isEmpty()) {
        auto* sectionHeader = new QWidget(m_listContent);
        auto* line = new QHBoxLayout(sectionHeader);
        line->setContentsMargins(4, 8, 4, 6);
        m_sectionCount = MorrowTransferStyle::label(QStringLiteral("%1 Connections").arg(counts.total), TextStyle::Headline, primary(), sectionHeader);
        line->addWidget(m_sectionCount);
        if (counts.invalidCount >= 1)
            line->addWidget(MorrowTransferStyle::label(QStringLiteral("(%1 invalid)").arg(counts.invalidCount), TextStyle::Subheadline,
                                  withAlpha(primary(), 0.7), sectionHeader));
        line->addStretch(1);
        // A button is disabled once all connections are in its state: with 5 in total and 5
        // skipped, Skip All is off and Import All stays usable.
        const bool allSkipped = counts.skipCount == counts.total;
        const bool allImported = counts.importCount == counts.total;
        const auto makeButton = [sectionHeader](const QString& symbolName, const QString& text, const QColor& color,
                                                const QString& tip, bool disabled) {
            auto* button = new QPushButton(text, sectionHeader);
            button->setFlat(true);
            button->setFont(MorrowTransferStyle::font(TextStyle::Subheadline));
            button->setIcon(MorrowTransferImages::symbol(symbolName, color, 14));
            button->setToolTip(tip);
            button->setEnabled(!disabled);
            button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px; }").arg(rgba(color)));
            return button;
        };
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        m_skipAll = makeButton(allSkipped ? QStringLiteral("xmark.circle.fill") : QStringLiteral("xmark.circle"), tr("Skip All"),
                               allSkipped ? secondary() : red(),
                               allSkipped ? tr("All connections are already skipped") : tr("Skip all connections"), allSkipped);
        m_importAll = makeButton(allImported ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle"),
                                 tr("Import All"), allImported ? secondary() : green(),
                                 allImported ? tr("All connections are already marked for import") : tr("Import all connections"),
                                 allImported);
        connect(m_skipAll, &QPushButton::clicked, this, [this] {
            if (m_viewModel)
                m_viewModel->setDecisionForAll(MorrowImportDecision::Skip);
        });
        connect(m_importAll, &QPushButton::clicked, this, [this] {
            if (m_viewModel)
                m_viewModel->setDecisionForAll(MorrowImportDecision::Import);
        });
        buttons->addWidget(m_skipAll);
        buttons->addWidget(m_importAll);
        line->addLayout(buttons);
        m_listLayout->addWidget(sectionHeader);
        for (qsizetype position : positions) {
            auto* row = new MorrowImportRow(m_viewModel, position, m_listContent);
            m_rows.append(row);
            addRow(row);
        }
    }
    if (!invalid.isEmpty()) {
        auto* sectionHeader = new QWidget(m_listContent);
        auto* line = new QHBoxLayout(sectionHeader);
        line->setContentsMargins(4, 14, 4, 6);
        line->setSpacing(6);
        line->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle"), orange(), 16, sectionHeader));
        // Counts all invalid items, also those the filter hides, so it may read 3 above a single
        // row.
        m_invalidHeader = MorrowTransferStyle::label(QStringLiteral("%1 Invalid Connections").arg(m_viewModel->invalidItems().size()),
                                TextStyle::Headline, orange(), sectionHeader);
        line->addWidget(m_invalidHeader);
        line->addStretch(1);
        line->addWidget(MorrowTransferStyle::label(tr("Unsupported database types"), TextStyle::Subheadline, secondary(), sectionHeader));
        m_listLayout->addWidget(sectionHeader);
        for (const MorrowConnectionImportItem& item : invalid) {
            auto* row = new InvalidConnectionRow(item, m_listContent);
            m_invalidRows.append(row);
            addRow(row);
        }
    }
    if (positions.isEmpty() && invalid.isEmpty() && m_viewModel->isSearching()) {
        m_noMatch = MorrowTransferStyle::label(QStringLiteral("No connections match \"%1\"").arg(m_viewModel->searchText()), TextStyle::Callout,
                          secondary(), m_listContent);
        m_noMatch->setAlignment(Qt::AlignCenter);
        m_noMatch->setContentsMargins(0, 24, 0, 24);
        m_listLayout->addWidget(m_noMatch);
    }
    m_listLayout->addStretch(1);
}

// m_finished is set before the handler runs, because the handler may make the model emit
// presentedChanged(false), and the view must not be dismissed twice. The result is built before
// the handler is called, while the model is known to exist.
void MorrowImportConnectionsView::onImport()
{
    if (m_finished || !m_viewModel)
        return;
    m_finished = true;
    const QList<MorrowImportResultEntry> result = m_viewModel->makeImportResult();
    if (m_onAccept)
        m_onAccept(result);
    dismiss();
}

// Needs no model, so the view can be left even after the model is gone.
void MorrowImportConnectionsView::onCancelPressed()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_onCancel)
        m_onCancel();
    dismiss();
}

// m_dismiss takes precedence if set. Otherwise the enclosing window is closed; a view that is
// itself the window is left open.
void MorrowImportConnectionsView::dismiss()
{
    if (m_dismiss)
        m_dismiss();
    else if (QWidget* top = window(); top && top != this)
        top->close();
}

#include "moc_MorrowImportConnectionsView.cpp"
