/*
 * Builds the Appearance pane and carries edits from its widgets into CoderTheme objects. loadView
 * creates the widgets and queues initialize, which fills the theme list; from then on the row
 * selected in the theme table decides which theme the colour table, wells and font field show.
 * Both item models hold no data of their own but read the pane's list live, so a change to the
 * list has to be followed by a model reset. Colour, font and name edits go straight into the
 * selected theme object. Saving and deleting wait for applyChanges, which also reports the default
 * names to the delegate.
 */
#include "MorrowAppearanceViewController.h"

#include "Dialogs/QBDialogProvider.h"
#include "Preferences/QBFontPanel.h"
#include "Preferences/QBFontPickerTextField.h"

#include <MorrowHelpers/Controls/Buttons/SplitMenuButton.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QAbstractListModel>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A row's index in kColorRows is the row number used by the colour model, the click handler and
// m_currentEditingColorRow. The lambdas capture nothing, so they convert to plain function
// pointers. An array with fewer entries than colorRowCount still compiles and leaves null pointers
// in the last rows. The model treats row 12 specially, so moving the last entry means changing
// that number too.
struct ColorRow {
    const char* label;
    QColor (*get)(CoderTheme&);
    void (*set)(CoderTheme&, const QColor&);
};

// The one table through which the colour rows read and write their theme colour.
const ColorRow kColorRows[MorrowAppearanceViewController::colorRowCount] = {
    {"Plain Text", [](CoderTheme& t) { return t.plainTextColor(); }, [](CoderTheme& t, const QColor& c) { t.setPlainTextColor(c); }},
    {"Comments", [](CoderTheme& t) { return t.commentColor(); }, [](CoderTheme& t, const QColor& c) { t.setCommentColor(c); }},
    {"Functions", [](CoderTheme& t) { return t.functionColor(); }, [](CoderTheme& t, const QColor& c) { t.setFunctionColor(c); }},
    {"Keywords", [](CoderTheme& t) { return t.keywordColor(); }, [](CoderTheme& t, const QColor& c) { t.setKeywordColor(c); }},
    {"Database", [](CoderTheme& t) { return t.databaseColor(); }, [](CoderTheme& t, const QColor& c) { t.setDatabaseColor(c); }},
    {"Schema", [](CoderTheme& t) { return t.schemaColor(); }, [](CoderTheme& t, const QColor& c) { t.setSchemaColor(c); }},
    {"Tables", [](CoderTheme& t) { return t.tableNameColor(); }, [](CoderTheme& t, const QColor& c) { t.setTableNameColor(c); }},
    {"Columns", [](CoderTheme& t) { return t.columnNameColor(); }, [](CoderTheme& t, const QColor& c) { t.setColumnNameColor(c); }},
    {"Strings", [](CoderTheme& t) { return t.stringColor(); }, [](CoderTheme& t, const QColor& c) { t.setStringColor(c); }},
    {"Numbers", [](CoderTheme& t) { return t.numberColor(); }, [](CoderTheme& t, const QColor& c) { t.setNumberColor(c); }},
    {"Alias", [](CoderTheme& t) { return t.tableAliasNameColor(); }, [](CoderTheme& t, const QColor& c) { t.setTableAliasNameColor(c); }},
    {"Variables", [](CoderTheme& t) { return t.variableColor(); }, [](CoderTheme& t, const QColor& c) { t.setVariableColor(c); }},
    {"Query in cursor range (background)", [](CoderTheme& t) { return t.queryInCursorRangeBackgroundColor(); },
     [](CoderTheme& t, const QColor& c) { t.setQueryInCursorRangeBackgroundColor(c); }},
};

// The swatch comes first and keeps a fixed width; the names take the rest.
constexpr int kColorColumn = 0;
constexpr int kNameColumn = 1;

// Draws the colour as a small rounded box. The rectangle is inset by half a pixel so that the one
// pixel outline falls on whole pixels: it runs from 0.5 to 27.5 and its stroke covers 0 to 28. An
// invalid colour gives the outline alone. The pixmap's 28 by 14 matches the icon size set on the
// table and the wells, so the icon isn't scaled.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, 80));
    painter.setBrush(color.isValid() ? color : QColor(Qt::transparent));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 27, 13), 3, 3);
    return QIcon(pixmap);
}

} // namespace

MorrowAppearanceViewControllerDelegate::~MorrowAppearanceViewControllerDelegate() = default;

// The theme list: one row per listed theme, its label, its name editable.
class MorrowAppearanceThemeListModel : public QAbstractListModel {
public:
    // The pane is also the QObject parent and so owns the model.
    explicit MorrowAppearanceThemeListModel(MorrowAppearanceViewController* pane)
        : QAbstractListModel(pane)
        , m_pane(pane)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_pane->themes().size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The pane changes its list before it resets the model, as when a theme is removed, so a
        // row past the end can still be asked for and yields nothing.
        if (!index.isValid() || index.row() >= m_pane->themes().size())
            return {};
        const CoderThemePointer& theme = m_pane->themes().at(index.row());
        // The label may carry a suffix such as " (Light)". The editor gets the bare name from the
        // edit role, otherwise the suffix would become part of the name on commit.
        if (role == Qt::DisplayRole)
            return m_pane->labelForTheme(theme);
        if (role == Qt::EditRole)
            return theme->displayName();
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override { return QAbstractListModel::flags(index) | Qt::ItemIsEditable; }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        // The rename reloads the whole list, which resets this model, so no dataChanged is emitted
        // here.
        m_pane->renameSelectedTheme(value.toString());
        return true;
    }
    // The rows are read from the pane on demand, so an empty reset is enough to make the view ask
    // again. A reset also drops the view's selection, and the callers have to select a row
    // afterwards.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    MorrowAppearanceViewController* m_pane;
};

// The colour table: "colorName" and "color" for the selected theme's 13 colours.
class MorrowAppearanceColorModel : public QAbstractTableModel {
public:
    explicit MorrowAppearanceColorModel(MorrowAppearanceViewController* pane)
        : QAbstractTableModel(pane)
        , m_pane(pane)
    {
    }
    // Without a selected theme the table has no rows, which is how updateUI empties it.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_pane->selectedTheme() ? 0 : MorrowAppearanceViewController::colorRowCount;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // These identifiers stay untranslated, so the click handler can recognise a column
        // whatever language the visible titles are in.
        if (orientation == Qt::Horizontal && role == Qt::UserRole)
            return section == kNameColumn ? QStringLiteral("colorName") : QStringLiteral("color");
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == kNameColumn ? QObject::tr("Element") : QObject::tr("Color");
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const CoderThemePointer theme = m_pane->selectedTheme();
        if (!theme || !index.isValid())
            return {};
        const int row = index.row();
        if (index.column() == kNameColumn) {
            switch (role) {
            case Qt::DisplayRole:
                return MorrowAppearanceViewController::colorLabel(row);
            case Qt::ForegroundRole:
                // A name is drawn in its own colour as a sample. Row 12 holds a background colour,
                // so its name is drawn in the keyword colour on top of that background instead.
                return row == 12 ? theme->keywordColor() : MorrowAppearanceViewController::colorForRow(row, theme);
            case Qt::BackgroundRole:
                return row == 12 ? QVariant(theme->queryInCursorRangeBackgroundColor()) : QVariant();
            case Qt::FontRole:
                return theme->font();
            default:
                return {};
            }
        }
        if (role == Qt::DecorationRole)
            return swatch(MorrowAppearanceViewController::colorForRow(row, theme));
        // The name includes alpha first, so an opaque colour with red 16, green 32 and blue 48
        // reads #ff102030.
        if (role == Qt::ToolTipRole)
            return MorrowAppearanceViewController::colorForRow(row, theme).name(QColor::HexArgb);
        return {};
    }
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    // Both cells are refreshed because the name is painted with the same colour that the swatch
    // shows.
    void reloadRow(int row) { Q_EMIT dataChanged(index(row, kColorColumn), index(row, kNameColumn)); }

private:
    MorrowAppearanceViewController* m_pane;
};

MorrowAppearanceViewController::MorrowAppearanceViewController(QWidget* parent)
    : QBViewController(parent)
{
}

// Both panels are created with window() and not the pane, so they are deleted here by hand. The
// font panel's callback and the colour panel's connection refer to this pane. If a panel has
// already gone, its QPointer is null and the delete does nothing.
MorrowAppearanceViewController::~MorrowAppearanceViewController()
{
    delete m_colorPanel.data();
    delete m_fontPanel.data();
}

QString MorrowAppearanceViewController::colorLabel(int row)
{
    return row >= 0 && row < colorRowCount ? QString::fromLatin1(kColorRows[row].label) : QString();
}

// A null theme or a row outside 0 to 12 falls back to the application palette's text colour, so
// callers get a usable colour without checking first.
QColor MorrowAppearanceViewController::colorForRow(int row, const CoderThemePointer& theme)
{
    if (!theme || row < 0 || row >= colorRowCount)
        return QPalette().color(QPalette::Text);
    return kColorRows[row].get(*theme);
}

// A null theme or a row out of range is ignored. The change is made in the theme object, and the
// caller has to refresh the view.
void MorrowAppearanceViewController::setColorForRow(int row, const CoderThemePointer& theme, const QColor& color)
{
    if (theme && row >= 0 && row < colorRowCount)
        kColorRows[row].set(*theme, color);
}

void MorrowAppearanceViewController::loadView()
{
    QBLog(QStringLiteral("MorrowAppearanceViewController - loadView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(16);

    auto* left = new QVBoxLayout;
    m_themeModel = new MorrowAppearanceThemeListModel(this);
    m_themeTable = new QTableView;
    m_themeTable->setModel(m_themeModel);
    m_themeTable->horizontalHeader()->hide();
    m_themeTable->verticalHeader()->hide();
    m_themeTable->verticalHeader()->setDefaultSectionSize(20);
    m_themeTable->horizontalHeader()->setStretchLastSection(true);
    m_themeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_themeTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_themeTable->setShowGrid(false);
    m_themeTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_themeTable->setMinimumWidth(200);
    left->addWidget(m_themeTable, 1);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The position in this list is the number passed to onSegmentedControl: 0 adds, 1 removes and
    // 2 duplicates. Reordering the titles means reordering the cases there.
    const QStringList segmentTitles{QStringLiteral("+"), QStringLiteral("−"), tr("Duplicate")};
    for (int segment = 0; segment < segmentTitles.size(); ++segment) {
        auto* button = new QToolButton;
        button->setText(segmentTitles.at(segment));
        button->setObjectName(QStringLiteral("segment%1").arg(segment));
        connect(button, &QToolButton::clicked, this, [this, segment] { onSegmentedControl(segment); });
        segments->addWidget(button);
    }
    segments->addStretch(1);
    left->addLayout(segments);
    m_setAsDefault = new SplitMenuButton;
    m_setAsDefault->setTitle(tr("Set as default light theme"));
    auto* defaultMenu = new QMenu(this);
    defaultMenu->addAction(tr("Set as default light theme"), this, [this] { onSetDefaultLightTheme(); });
    defaultMenu->addAction(tr("Set as default dark theme"), this, [this] { onSetDefaultDarkTheme(); });
    m_setAsDefault->setMenu(defaultMenu);
    // Pressing the button itself sets the light default, the same as the first menu entry; the
    // dark default is reached through the menu.
    m_setAsDefault->setActionHandler([this] { onSetDefaultLightTheme(); });
    left->addWidget(m_setAsDefault);
    layout->addLayout(left, 2);

    m_tabs = new QTabWidget;
    auto* colorsPage = new QWidget;
    auto* colors = new QVBoxLayout(colorsPage);
    m_colorModel = new MorrowAppearanceColorModel(this);
    m_colorTable = new NSTableViewWithSingleClick;
    m_colorTable->setModel(m_colorModel);
    // Clicks on the colour table arrive through this delegate in tableViewDidClickedRow. With
    // selection and editing switched off below, a click opens the colour panel and leaves no
    // highlight over the sample colours.
    m_colorTable->setExtendedDelegate(this);
    m_colorTable->verticalHeader()->hide();
    m_colorTable->setShowGrid(false);
    m_colorTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_colorTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_colorTable->horizontalHeader()->setStretchLastSection(true);
    m_colorTable->setIconSize(QSize(28, 14));
    colors->addWidget(m_colorTable, 1);
    auto* wells = new QHBoxLayout;
    m_backgroundWell = new QToolButton;
    m_backgroundWell->setIconSize(QSize(28, 14));
    m_selectionWell = new QToolButton;
    m_selectionWell->setIconSize(QSize(28, 14));
    auto* swap = new QToolButton;
    swap->setText(QStringLiteral("⇄"));
    swap->setToolTip(tr("Swap background and selection colors"));
    wells->addWidget(new QLabel(tr("Background:")));
    wells->addWidget(m_backgroundWell);
    wells->addWidget(swap);
    wells->addWidget(new QLabel(tr("Selection:")));
    wells->addWidget(m_selectionWell);
    wells->addStretch(1);
    colors->addLayout(wells);
    m_tabs->addTab(colorsPage, tr("Colors"));
    auto* fontPage = new QWidget;
    auto* fontLayout = new QHBoxLayout(fontPage);
    m_fontField = new QBFontPickerTextField;
    m_fontButton = new QPushButton(tr("Font…"));
    fontLayout->addWidget(m_fontField, 1);
    fontLayout->addWidget(m_fontButton);
    fontPage->setLayout(fontLayout);
    auto* fontColumn = new QWidget;
    auto* fontColumnLayout = new QVBoxLayout(fontColumn);
    fontColumnLayout->addWidget(fontPage);
    fontColumnLayout->addStretch(1);
    m_tabs->addTab(fontColumn, tr("Font"));
    layout->addWidget(m_tabs, 3);

    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (MorrowAppearanceViewControllerDelegate* d = m_delegate.get())
            d->apperanceTabHasChanged();
    });
    // Connected after setModel, since that call gives the view its selection model. The flag
    // filters out the reselection done by reloadThemeList, which doesn't change the theme being
    // shown.
    connect(m_themeTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_reloading)
            selectionDidChange();
    });
    // The wells use a new dialog on each click, which deletes itself on close. Its colour is taken
    // on colorSelected, that is when the user accepts it, whereas the colour rows follow their
    // panel live. The theme is looked up at the click because the selection may have changed since
    // the connection was made.
    auto pickColor = [this](QToolButton* well, bool background) {
        connect(well, &QToolButton::clicked, this, [this, background] {
            const CoderThemePointer theme = selectedTheme();
            if (!theme)
                return;
            auto* dialog = new QColorDialog(background ? theme->backgroundColor() : theme->selectionColor(), window());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setOption(QColorDialog::ShowAlphaChannel);
            connect(dialog, &QColorDialog::colorSelected, this, [this, background](const QColor& color) {
                background ? onBackgroundColorChanged(color) : onSelectionColorChanged(color);
            });
            QBDialogProvider::shared().beginSheet(window(), dialog);
        });
    };
    pickColor(m_backgroundWell, true);
    pickColor(m_selectionWell, false);
    connect(swap, &QToolButton::clicked, this, [this] { onSwapBackgroundAndSelection(); });
    connect(m_fontButton, &QPushButton::clicked, this, [this] { onThemeFontPickerClicked(); });
    m_fontField->setOnTextPickerButtonClicked([this] { onThemeFontPickerClicked(); });

    m_currentEditingColorRow = noEditingRow;
    // The themes come on the next turn of the main loop, when the pane still exists.
    QPointer<MorrowAppearanceViewController> self(this);
    QBDispatch::mainQueue()->async([self] {
        if (!self)
            return;
        self->initialize();
        self->reloadThemeList();
        self->updateUI();
        self->updateFontDisplayForCurrentTheme();
    });
}

// Forgets the removals still waiting for apply before it loads the list again, so a later apply
// doesn't delete a theme because of a removal made before the reload.
void MorrowAppearanceViewController::initialize()
{
    QBLog(QStringLiteral("MorrowAppearanceViewController - initialize"));
    m_themesToDelete.clear();
    loadAndSortThemes();
    updateUI();
    updateFontDisplayForCurrentTheme();
}

// Letter case is ignored, and names that differ in case alone keep their previous order. Sorting
// moves themes to other rows, so the model has to be reloaded before a row number is used again.
void MorrowAppearanceViewController::sortThemes()
{
    std::stable_sort(m_themes.begin(), m_themes.end(), [](const CoderThemePointer& a, const CoderThemePointer& b) {
        return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
    });
}

// Judges by contrast: the window is dark when its background has a lower lightness than its text,
// so 30 against 230 is dark and 240 against 20 is not. Equal values count as light. A pane that
// isn't inside another window has no surroundings to judge and also counts as light.
bool MorrowAppearanceViewController::isDarkApperance() const
{
    if (!window() || window() == this)
        return false;
    const QPalette palette = window()->palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void MorrowAppearanceViewController::loadAndSortThemes()
{
    QBLog(QStringLiteral("MorrowAppearanceViewController - loadAndSortThemes"));
    CoderTheme::initializeAllThemes();
    m_themes = CoderTheme::allThemes();
    sortThemes();
    m_defaultTheme = CoderTheme::defaultThemeName();
    m_defaultDarkTheme = CoderTheme::defaultDarkThemeName();
    if (isDarkApperance())
        m_defaultTheme = m_defaultDarkTheme;
    // The view must know the new rows before one can be selected below.
    reloadThemeList();
    // The search comes first because selectThemeNamed says nothing about a missing name. Returning
    // here keeps the fallback below for a default that isn't in the list.
    for (int row = 0; row < m_themes.size(); ++row) {
        if (m_themes.at(row)->displayName() == m_defaultTheme) {
            selectThemeNamed(m_defaultTheme);
            return;
        }
    }
    // No listed theme has the default's name, so the first in sorted order becomes the default for
    // both light and dark. It is made current here already and doesn't wait for apply. An empty
    // list leaves the names as they are.
    if (!m_themes.isEmpty()) {
        const CoderThemePointer first = m_themes.first();
        m_defaultTheme = first->displayName();
        m_defaultDarkTheme = first->displayName();
        CoderTheme::setCurrentTheme(first, first);
        selectThemeNamed(first->displayName());
    }
}

// Does nothing before loadView has made the model. The selected theme is fetched before the reset,
// which clears the selection, and is then found again by its pointer, so it is still found after a
// rename. Reselecting would otherwise run selectionDidChange, which hides the colour panel and
// ends the edit in progress.
void MorrowAppearanceViewController::reloadThemeList()
{
    if (!m_themeModel)
        return;
    // Keeps the selection across the reload.
    const CoderThemePointer selected = selectedTheme();
    m_reloading = true;
    m_themeModel->reload();
    if (selected) {
        const qsizetype row = m_themes.indexOf(selected);
        if (row >= 0)
            m_themeTable->selectRow(int(row));
    }
    m_reloading = false;
}

// Turns the selected table row into a theme, which holds as long as table rows and m_themes are in
// the same order. Gives null before loadView, with no selection, or when the row lies past the end
// of a list that has just shrunk. Callers check for null instead of for a selection.
CoderThemePointer MorrowAppearanceViewController::selectedTheme() const
{
    if (!m_themeTable || !m_themeTable->selectionModel())
        return nullptr;
    const QModelIndexList rows = m_themeTable->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= m_themes.size())
        return nullptr;
    return m_themes.at(rows.first().row());
}

// Takes the first theme whose name matches exactly, letter case included. With no match the
// selection stays as it was.
void MorrowAppearanceViewController::selectThemeNamed(const QString& name)
{
    for (int row = 0; row < m_themes.size(); ++row) {
        if (m_themes.at(row)->displayName() == name) {
            m_themeTable->selectRow(row);
            return;
        }
    }
}

// Compares names, not theme objects. With light default "Default" and dark default "Dark", the
// rows read "Default (Light)" and "Dark (Dark)"; if both defaults are "Dark", that row reads "Dark
// (Selected)".
QString MorrowAppearanceViewController::labelForTheme(const CoderThemePointer& theme) const
{
    const QString name = theme->displayName();
    if (name == m_defaultTheme && name == m_defaultDarkTheme)
        return QStringLiteral("%1 (Selected)").arg(name);
    if (name == m_defaultTheme)
        return QStringLiteral("%1 (Light)").arg(name);
    if (name == m_defaultDarkTheme)
        return QStringLiteral("%1 (Dark)").arg(name);
    return name;
}

// With "New Theme 1" and "new theme 2" listed, the base "New Theme" gives "New Theme 3".
// Duplicating "Dark 1" starts from the full name and gives "Dark 1 1". The loop ends because the
// list is finite and each pass tries a new number.
QString MorrowAppearanceViewController::nameForNewTheme(const QString& base) const
{
    for (qint64 number = 1;; ++number) {
        const QString candidate = base + u' ' + QString::number(number);
        const bool taken = std::any_of(m_themes.begin(), m_themes.end(), [&](const CoderThemePointer& theme) {
            return theme->displayName().compare(candidate, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return candidate;
    }
}

void MorrowAppearanceViewController::updateFontSize(const QFont& font)
{
    const double height = QFontMetricsF(font).boundingRect(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")).height();
    m_themeFontHeight = height + 2;
    m_themeRowHeight = height + 4;
}

QString MorrowAppearanceViewController::fontDisplayText() const
{
    const CoderThemePointer theme = selectedTheme();
    if (!theme)
        return QStringLiteral("Select a theme");
    const QFont font = theme->font();
    // The cast drops the fraction, so 12.5 points is shown as 12. The theme's font itself keeps
    // its exact size.
    return QStringLiteral("%1 - %2").arg(font.family(), QString::number(qint64(font.pointSizeF())));
}

void MorrowAppearanceViewController::updateFontDisplayForCurrentTheme()
{
    if (m_fontField)
        m_fontField->setStringValue(fontDisplayText());
}

// Brings the right side of the pane in line with the selected theme, and is called after most
// edits. The theme table stands for all the widgets in the null check, as loadView creates them
// together.
void MorrowAppearanceViewController::updateUI()
{
    if (!m_themeTable)
        return;
    const CoderThemePointer theme = selectedTheme();
    if (!theme) {
        m_fontButton->setEnabled(false);
        m_fontField->setStringValue(QStringLiteral("Select a theme"));
        m_colorModel->reload();
        return;
    }
    m_fontButton->setEnabled(true);
    QPalette palette = m_colorTable->palette();
    // The table's base colour is the theme's background, so the sample names are seen on the
    // background they will have in the editor.
    palette.setColor(QPalette::Base, theme->backgroundColor());
    m_colorTable->setPalette(palette);
    updateFontSize(theme->font());
    m_colorTable->verticalHeader()->setDefaultSectionSize(int(std::ceil(m_themeRowHeight)));
    m_colorModel->reload();
    m_colorTable->setColumnWidth(kColorColumn, 56);
    updateFontDisplayForCurrentTheme();
    m_backgroundWell->setIcon(swatch(theme->backgroundColor()));
    m_selectionWell->setIcon(swatch(theme->selectionColor()));
}

void MorrowAppearanceViewController::selectionDidChange()
{
    // updateColor writes to whichever theme is selected when it runs. The panel is cut off before
    // it is hidden, so a late colour change can't land in the newly selected theme.
    if (m_colorPanel) {
        m_colorPanel->disconnect(this);
        m_colorPanel->hide();
    }
    m_currentEditingColorRow = noEditingRow;
    updateUI();
    updateFontDisplayForCurrentTheme();
    m_colorTable->clearSelection();
}

void MorrowAppearanceViewController::tableViewDidClickedRow(NSTableViewWithSingleClick* tableView, int row, int column)
{
    if (tableView != m_colorTable || row < 0 || row >= colorRowCount)
        return;
    // The column is recognised by its identifier, so a click on the name does nothing and one on
    // the swatch opens the panel.
    const QString identifier = m_colorModel->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
    if (identifier.compare(QStringLiteral("color"), Qt::CaseInsensitive) != 0)
        return;
    const CoderThemePointer theme = selectedTheme();
    if (!theme)
        return;
    m_currentEditingColorRow = row;
    m_diableColorUpdate = true;
    // One panel serves all rows and is created at the first click. It has no buttons because each
    // change is written to the theme at once, leaving nothing to accept or cancel.
    if (!m_colorPanel) {
        m_colorPanel = new QColorDialog(window());
        m_colorPanel->setOption(QColorDialog::ShowAlphaChannel);
        m_colorPanel->setOption(QColorDialog::NoButtons);
    }
    // The panel is reused, so the previous connection has to go first; otherwise each click would
    // add another and one colour change would run updateColor several times.
    m_colorPanel->disconnect(this);
    connect(m_colorPanel, &QColorDialog::currentColorChanged, this, &MorrowAppearanceViewController::updateColor);
    m_colorPanel->setCurrentColor(colorForRow(row, theme));
    QBDialogProvider::shared().beginSheet(window(), m_colorPanel);
    m_diableColorUpdate = false;
}

void MorrowAppearanceViewController::updateColor(const QColor& color)
{
    // The pane placing the row's colour in the panel is no edit.
    if (m_diableColorUpdate)
        return;
    const CoderThemePointer theme = selectedTheme();
    // The sentinel is tested before the casts below because its value doesn't fit in an int.
    if (!theme || m_currentEditingColorRow == noEditingRow)
        return;
    setColorForRow(int(m_currentEditingColorRow), theme, color);
    m_colorModel->reloadRow(int(m_currentEditingColorRow));
}

void MorrowAppearanceViewController::onBackgroundColorChanged(const QColor& color)
{
    if (const CoderThemePointer theme = selectedTheme()) {
        theme->setBackgroundColor(color);
        updateUI();
    }
}

void MorrowAppearanceViewController::onSelectionColorChanged(const QColor& color)
{
    if (const CoderThemePointer theme = selectedTheme()) {
        theme->setSelectionColor(color);
        updateUI();
    }
}

void MorrowAppearanceViewController::onSwapBackgroundAndSelection()
{
    if (const CoderThemePointer theme = selectedTheme()) {
        // Kept aside because the next line overwrites the background, after which both colours
        // would be the same.
        const QColor background = theme->backgroundColor();
        theme->setBackgroundColor(theme->selectionColor());
        theme->setSelectionColor(background);
        updateUI();
    }
}

void MorrowAppearanceViewController::onThemeFontPickerClicked()
{
    const CoderThemePointer theme = selectedTheme();
    if (!theme)
        return;
    // The panel is created once and given the current font on each opening. Its callback doesn't
    // hold a theme: onThemeFontChanged looks up the selection again, so the font goes to the theme
    // selected at that moment.
    if (!m_fontPanel)
        m_fontPanel = new QBFontPanel(window(), [this](const QFont& font) { onThemeFontChanged(font); });
    m_fontPanel->beginWithFont(theme->font());
}

void MorrowAppearanceViewController::onThemeFontChanged(const std::optional<QFont>& font)
{
    const CoderThemePointer theme = selectedTheme();
    if (!theme)
        return;
    // Without a font the theme keeps the one it has and the pane is just refreshed.
    if (font) {
        theme->setFont(*font);
        updateFontSize(*font);
        updateFontDisplayForCurrentTheme();
    }
    updateUI();
}

void MorrowAppearanceViewController::renameSelectedTheme(const QString& name)
{
    if (const CoderThemePointer theme = selectedTheme()) {
        theme->setDisplayName(name);
        reloadThemeList();
    }
}

// The alert has a single button, so its answer is ignored.
void MorrowAppearanceViewController::showAlert(QWidget* window, const QString& message, const QString& informative)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    alert.buttons = {QStringLiteral("OK")};
    QBDialogProvider::shared().beginAlert(window, alert, [](int) {});
}

// Each case changes m_themes and puts the name to select next in chosen; the steps after the
// switch then sort, reload and select for all three. Cases that can't go on return early, so the
// list and the selection stay untouched.
void MorrowAppearanceViewController::onSegmentedControl(int segment)
{
    QString chosen;
    switch (segment) {
    case 0: {
        chosen = nameForNewTheme(QStringLiteral("New Theme"));
        m_themes.append(CoderTheme::newDefaultTheme(chosen));
        break;
    }
    case 1: {
        // Tested before the selection, so the user is told the reason even when no theme is
        // selected.
        if (m_themes.size() == 1) {
            showAlert(m_windowForSheet, QStringLiteral("Cannot remove the last theme"),
                      QStringLiteral("The last theme cannot be removed. You must always have at least one theme."));
            return;
        }
        const CoderThemePointer theme = selectedTheme();
        if (!theme)
            return;
        // The theme leaves the list now but is held here until applyChanges calls deleteTheme on
        // it.
        m_themesToDelete.append(theme);
        m_themes.removeAll(theme);
        // Sorted before the first name is read, so that the selection moves to the theme that will
        // be at the top of the table.
        sortThemes();
        chosen = m_themes.isEmpty() ? QString() : m_themes.first()->displayName();
        break;
    }
    case 2: {
        const CoderThemePointer theme = selectedTheme();
        if (!theme)
            return;
        chosen = nameForNewTheme(theme->displayName());
        m_themes.append(theme->duplicateTheme(chosen));
        break;
    }
    default:
        return;
    }
    sortThemes();
    // reloadThemeList won't do here: m_themes has already changed, so the selected row could stand
    // for a different theme. The flag is cleared before the selection below so that
    // selectionDidChange runs for the chosen theme.
    m_reloading = true;
    m_themeModel->reload();
    m_reloading = false;
    selectThemeNamed(chosen);
    updateUI();
}

// Changes the name held by the pane; CoderTheme gets it in applyChanges. The reload redraws the
// labels so the "(Light)" mark moves to the new row.
void MorrowAppearanceViewController::onSetDefaultLightTheme()
{
    const CoderThemePointer theme = selectedTheme();
    if (!theme) {
        showAlert(window(), QStringLiteral("Select a theme"), QStringLiteral("Select a theme to set as your default."));
        return;
    }
    m_defaultTheme = theme->displayName();
    reloadThemeList();
}

void MorrowAppearanceViewController::onSetDefaultDarkTheme()
{
    const CoderThemePointer theme = selectedTheme();
    if (!theme) {
        showAlert(window(), QStringLiteral("Select a theme"), QStringLiteral("Select a theme to set as your default."));
        return;
    }
    m_defaultDarkTheme = theme->displayName();
    reloadThemeList();
}

// Saves the listed themes, then deletes the removed ones, and sets the defaults by name after
// initializeAllThemes has run. The delegate is called last, when CoderTheme already has the new
// default names.
void MorrowAppearanceViewController::applyChanges()
{
    for (const CoderThemePointer& theme : std::as_const(m_themes))
        theme->saveTheme();
    for (const CoderThemePointer& theme : std::as_const(m_themesToDelete))
        theme->deleteTheme();
    CoderTheme::initializeAllThemes();
    CoderTheme::setCurrentThemeByName(m_defaultTheme, m_defaultDarkTheme);
    if (MorrowAppearanceViewControllerDelegate* d = m_delegate.get())
        d->themeHasChanged(m_defaultTheme, m_defaultDarkTheme);
}

// Takes effect at once, without applyChanges. The delegate is given the fixed names because
// m_defaultTheme and m_defaultDarkTheme still hold the old ones until loadAndSortThemes reads them
// again.
void MorrowAppearanceViewController::applyDefaults()
{
    CoderTheme::restoreThemesToDefault();
    if (MorrowAppearanceViewControllerDelegate* d = m_delegate.get())
        d->themeHasChanged(QStringLiteral("Default"), QStringLiteral("Dark"));
    loadAndSortThemes();
    updateUI();
    updateFontDisplayForCurrentTheme();
}

#include "moc_MorrowAppearanceViewController.cpp"
