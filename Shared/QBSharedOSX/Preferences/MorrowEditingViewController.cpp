/*
 * Builds a settings pane for a results grid and redraws a small sample table as its controls
 * change. loadView creates the controls, fills them from m_preferences, attaches the model and
 * runs refreshAll once before setupActions connects the signals. After that a changed control
 * leads to refreshPreview, which rebuilds the number formatter and row height and resets the
 * model; the model stores no cells and calls back into previewCell, which reads the controls as
 * they stand. Font and padding edits reach m_preferences at once, while check boxes and separators
 * are copied there in applyChanges, which then hands the set to the shared preferences.
 */
#include "MorrowEditingViewController.h"

#include "Grid/QBResultsTableView.h"
#include "Grid/QBTableLineNumberRulerView.h"
#include "Preferences/QBFontPanel.h"
#include "Preferences/QBFontPickerTextField.h"
#include "Dialogs/QBDialogProvider.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cstdlib>

// The preview's cells, asked of the pane each time they are drawn.
class MorrowEditingPreviewModel : public QAbstractTableModel {
public:
    // The pane is also the QObject parent, so the model is destroyed with it and needs no separate
    // delete. The column titles are copied, so they must be final before the model is constructed.
    explicit MorrowEditingPreviewModel(MorrowEditingViewController* pane, const QStringList& columns)
        : QAbstractTableModel(pane)
        , m_pane(pane)
        , m_columns(columns)
    {
    }
    // A valid parent means a cell, and cells in a flat table have no children, hence 0 for it here
    // and in columnCount.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_pane->previewRowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Answered before previewCell because the font is the same for the whole grid. It comes
        // from the working copy, so a newly picked font shows in the preview before it is applied.
        if (role == Qt::FontRole)
            return m_pane->resultGridPreferences().generateFont();
        const MorrowEditingViewController::PreviewCell cell = m_pane->previewCell(index.row(), index.column());
        switch (role) {
        case Qt::DisplayRole:
            return cell.text;
        case Qt::ForegroundRole:
            // An invalid colour becomes an empty QVariant, which makes the delegate fall back to
            // the palette's text colour.
            return cell.color.isValid() ? QVariant(cell.color) : QVariant();
        case Qt::TextAlignmentRole:
            return int(cell.alignment);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
            return m_columns.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The model keeps no cell values, so it cannot tell which ones changed. A full reset makes the
    // views ask data() again for what they show.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    MorrowEditingViewController* m_pane;
    QStringList m_columns;
};

namespace {

// Grid lines as the pane's boxes ask: each cell draws its bottom and right edges.
class PreviewGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool horizontal = true;
    bool vertical = false;
    // The base class paints first so that its background does not cover the lines. save and
    // restore keep the changed pen from leaking into the painting of the next cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        if (horizontal)
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        if (vertical)
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

// Stops the program when a control is missing. The message is logged before qFatal because qFatal
// does not return.
void requireOutlet(const void* outlet, const char* name)
{
    if (!outlet) {
        const QString message = QString::fromLatin1(name) + QStringLiteral(" outlet must be connected");
        QBLog(message);
        qFatal("%s", qPrintable(message));
    }
}

// These words are deliberately not passed through tr(): separatorCharacter compares against them,
// and a translated word would fall through to its last case and yield its first letter as the
// separator.
const QStringList kSeparatorItems = {QStringLiteral("None"), QStringLiteral("Period"), QStringLiteral("Comma"), QStringLiteral("Space")};

} // namespace

// No control exists yet. The control pointers stay null until loadView runs, which is why several
// methods test one of them before touching the others.
MorrowEditingViewController::MorrowEditingViewController(QWidget* parent)
    : QBViewController(parent)
{
}

// The panel is created with window() rather than this pane, and its callback captures this pane,
// so it must not outlive it. The QPointer reads as null if the panel has already been destroyed,
// which avoids a second delete.
MorrowEditingViewController::~MorrowEditingViewController()
{
    if (m_fontPanel)
        delete m_fontPanel.data();
}

// Keep the titles plain numbers in ascending order. paddingFromPopup converts them back with
// toInt, and selectPadding takes the first title with a matching prefix.
QStringList MorrowEditingViewController::paddingTitles()
{
    QStringList titles;
    for (int value = 1; value <= 15; ++value)
        titles << QString::number(value);
    for (int value : {20, 25, 30, 35, 40, 50, 60, 70, 80})
        titles << QString::number(value);
    return titles;
}

std::optional<QChar> MorrowEditingViewController::separatorCharacter(const QString& text)
{
    if (text.isEmpty() || text.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    if (text.compare(QStringLiteral("comma"), Qt::CaseInsensitive) == 0)
        return QLatin1Char(',');
    if (text.compare(QStringLiteral("period"), Qt::CaseInsensitive) == 0)
        return QLatin1Char('.');
    if (text.compare(QStringLiteral("space"), Qt::CaseInsensitive) == 0)
        return QLatin1Char(' ');
    // The text cannot be empty here because the first test has returned, so at(0) is in range. A
    // longer entry counts by its first character: "; " gives ';'.
    return text.at(0);
}

// A stored space comes back as a bare space rather than the word "Space", and separatorCharacter
// still reads it as ' '. Words such as "Comma", which applyChanges can store, also pass through
// unchanged.
QString MorrowEditingViewController::separatorDisplayText(const QString& stored)
{
    if (stored.isEmpty())
        return QStringLiteral("None");
    if (stored == QStringLiteral("."))
        return QStringLiteral("Period");
    if (stored == QStringLiteral(","))
        return QStringLiteral("Comma");
    return stored;
}

QString MorrowEditingViewController::validationMessage()
{
    return tr("The decimal separator and the thousands separator must be different.");
}

void MorrowEditingViewController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(12);

    auto* controls = new QGridLayout;
    controls->setHorizontalSpacing(24);
    controls->setVerticalSpacing(6);
    auto* left = new QFormLayout;
    m_fontField = new QBFontPickerTextField;
    m_padding = new QComboBox;
    m_decimal = new QComboBox;
    m_thousands = new QComboBox;
    // Editable, so a character outside the list can be typed; NoInsert keeps such typed text from
    // being added to the list as a new entry.
    for (QComboBox* combo : {m_decimal, m_thousands}) {
        combo->setEditable(true);
        combo->addItems(kSeparatorItems);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    left->addRow(tr("Font:"), m_fontField);
    left->addRow(tr("Row padding:"), m_padding);
    left->addRow(tr("Decimal separator:"), m_decimal);
    left->addRow(tr("Thousands separator:"), m_thousands);
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    m_horizontal = new QCheckBox(tr("Horizontal grid lines"));
    m_vertical = new QCheckBox(tr("Vertical grid lines"));
    m_alternate = new QCheckBox(tr("Alternate row colors"));
    m_foreignKeys = new QCheckBox(tr("Always show foreign key links"));
    m_boolsAsTrueFalse = new QCheckBox(tr("Show booleans as true/false"));
    m_colorBools = new QCheckBox(tr("Color booleans"));
    m_rightAlign = new QCheckBox(tr("Right-align numbers"));
    for (QCheckBox* box : {m_horizontal, m_vertical, m_alternate, m_foreignKeys, m_boolsAsTrueFalse, m_colorBools, m_rightAlign})
        right->addWidget(box);
    controls->addLayout(left, 0, 0, Qt::AlignTop);
    controls->addLayout(right, 0, 1, Qt::AlignTop);
    controls->setColumnStretch(0, 1);
    layout->addLayout(controls);

    auto* previewTitle = new QLabel(tr("Preview"));
    QFont bold = previewTitle->font();
    bold.setBold(true);
    previewTitle->setFont(bold);
    layout->addWidget(previewTitle);
    m_resultView = new QWidget;
    auto* resultLayout = new QVBoxLayout(m_resultView);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    m_table = new QBResultsTableView;
    // The table's own grid is switched off below because this delegate draws the lines, which lets
    // horizontal and vertical ones be shown separately. onNeedToUpdateResultGridDisplay casts the
    // table's delegate back to this type, so replacing it means changing that cast as well.
    m_table->setItemDelegate(new PreviewGridDelegate(m_table));
    m_table->setShowGrid(false);
    resultLayout->addWidget(m_table);
    layout->addWidget(m_resultView, 1);

    // 1. The check boxes and the font text from the working copy.
    m_alternate->setChecked(m_preferences.resultsGridAlternateRowColors());
    m_horizontal->setChecked(m_preferences.resultsGridHasHorizontalGrid());
    m_vertical->setChecked(m_preferences.resultsGridHasVerticalGrid());
    m_foreignKeys->setChecked(m_preferences.resultsGridAlwaysShowForeignKeys());
    m_fontField->setStringValue(fontText());
    // 2. The padding titles.
    m_padding->addItems(paddingTitles());
    // Has an effect only once the titles above have been added, since it searches the popup's
    // items.
    selectPadding();
    // 3. The row numbers.
    m_ruler = new QBTableLineNumberRulerView(m_table);
    m_ruler->setBackgroundColor(CoderTheme::isOSDarkMode() ? CoderTheme::resultsLineNumberBackgroundColorDark()
                                                           : CoderTheme::resultsLineNumberBackgroundColorDefault());
    // 4. The sample rows, the whole pane, then the actions.
    m_sampleColumns = {QStringLiteral("id"), QStringLiteral("First name"), QStringLiteral("Last name"), QStringLiteral("Has Children"),
                       QStringLiteral("Favorite number")};
    const QString last = QStringLiteral("Lindqvist");
    // The values in each row stand in the order of m_sampleColumns, and previewCell pairs them by
    // index. The booleans are held as the strings "true" and "false", which previewCell compares
    // as text.
    m_sampleRows = {
        {qint64(0), QStringLiteral("Ada"), last, QStringLiteral("true"), qint64(0)},
        {qint64(1), QStringLiteral("Bruno"), last, QStringLiteral("true"), qint64(6)},
        {qint64(2), QStringLiteral("Clara"), last, QStringLiteral("false"), 500000.02},
        {qint64(3), QStringLiteral("Dmitri"), last, QStringLiteral("false"), 41.04},
        {qint64(4), QStringLiteral("Esther"), last, QStringLiteral("false"), 9.4},
    };
    // The model, like the ruler above, must exist before refreshAll, because refreshPreview uses
    // both without testing them.
    m_model = new MorrowEditingPreviewModel(this, m_sampleColumns);
    m_table->setModel(m_model);
    // Runs before setupActions, so filling the controls for the first time cannot set off their
    // handlers.
    refreshAll();
    setupActions();
}

// Checks the controls first, then connects them. Controls that affect padding, lines or row
// colours go to onNeedToUpdateResultGridDisplay; those that change just the cells' text, colour or
// alignment go to onResultsGridNumericDisplayChanged, which skips the table settings.
void MorrowEditingViewController::setupActions()
{
    requireOutlet(m_resultView, "resultView");
    requireOutlet(m_fontField, "resultGridFontPickerTextField");
    requireOutlet(m_padding, "resultsPaddingPopupButton");
    requireOutlet(m_horizontal, "resultsGridHasHorizontalGridButton");
    requireOutlet(m_foreignKeys, "resultsGridAlwaysShowForeignKeysButton");
    requireOutlet(m_vertical, "resultsGridHasVerticalGridButton");
    requireOutlet(m_alternate, "resultsGridAlternateRowBackgroundColorButton");
    requireOutlet(m_boolsAsTrueFalse, "resultsGridBoolsAsTrueFalseButton");
    requireOutlet(m_colorBools, "resultsGridColorBoolsButton");
    requireOutlet(m_rightAlign, "resultsGridRightAlignNumericsButton");
    requireOutlet(m_decimal, "resultsGridDecimalSeparatorComboBox");
    requireOutlet(m_thousands, "resultsGridThousandsSeparatorComboBox");
    requireOutlet(m_table, "resultsTableView");

    // activated is emitted for a choice by the user and not for setCurrentIndex, so selectPadding
    // needs no signal blocker. toggled and currentTextChanged below do fire on changes made from
    // code, which is why refreshAll blocks them.
    connect(m_padding, &QComboBox::activated, this, [this] { onNeedToUpdateResultGridDisplay(); });
    for (QCheckBox* box : {m_horizontal, m_vertical, m_alternate, m_foreignKeys})
        connect(box, &QCheckBox::toggled, this, [this] { onNeedToUpdateResultGridDisplay(); });
    for (QCheckBox* box : {m_boolsAsTrueFalse, m_colorBools, m_rightAlign})
        connect(box, &QCheckBox::toggled, this, [this] { onResultsGridNumericDisplayChanged(); });
    for (QComboBox* combo : {m_decimal, m_thousands})
        connect(combo, &QComboBox::currentTextChanged, this, [this] { onResultsGridNumericDisplayChanged(); });
    m_fontField->setOnTextPickerButtonClicked([this] { onResultsGridFontPickerClicked(); });
}

// Selects the first title that starts with the stored number. Ascending order makes this work: for
// 2 the title "2" is met before "20", and for 4 "4" comes before "40". If no title matches, as for
// 16, the selection stays as it was.
void MorrowEditingViewController::selectPadding()
{
    if (!m_padding)
        return;
    const QString padding = QString::number(m_preferences.resultsGridRowPadding());
    for (int index = 0; index < m_padding->count(); ++index) {
        if (m_padding->itemText(index).startsWith(padding)) {
            m_padding->setCurrentIndex(index);
            return;
        }
    }
}

// A title that is not a number makes toInt return 0, and max keeps a negative number from wrapping
// to a huge unsigned padding.
quint64 MorrowEditingViewController::paddingFromPopup() const
{
    const QString title = m_padding->currentText();
    if (title.contains(QStringLiteral("Default"), Qt::CaseInsensitive))
        return 4;
    return quint64(std::max(0, title.toInt()));
}

QString MorrowEditingViewController::fontText() const
{
    const QString name = m_preferences.resultsGridFontName();
    const quint64 size = m_preferences.resultsGridFontSize();
    // The two-argument form of arg fills both places in one pass, so a font name that itself
    // contains "%2" is left intact. An empty name with size 0 gives "System Font - 13".
    return QStringLiteral("%1 - %2").arg(name.isEmpty() ? QStringLiteral("System Font") : name,
                                         QString::number(size == 0 ? 13 : qint64(size)));
}

// Brings the controls in line with m_preferences, then redraws once. Without the blockers each
// changed control would start its own refresh while later controls still held old values.
void MorrowEditingViewController::refreshAll()
{
    selectPadding();
    {
        // This inner scope ends the combo boxes' blocking as soon as both texts are set; the check
        // boxes below stay blocked until the method returns.
        const QSignalBlocker b1(m_decimal), b2(m_thousands);
        m_decimal->setCurrentText(separatorDisplayText(m_preferences.resultsGridDecimalSeperator()));
        m_thousands->setCurrentText(separatorDisplayText(m_preferences.resultsGridThousandsSeparator()));
    }
    const QSignalBlocker b1(m_horizontal), b2(m_vertical), b3(m_alternate), b4(m_foreignKeys), b5(m_boolsAsTrueFalse), b6(m_colorBools),
        b7(m_rightAlign);
    m_horizontal->setChecked(m_preferences.resultsGridHasHorizontalGrid());
    m_vertical->setChecked(m_preferences.resultsGridHasVerticalGrid());
    m_alternate->setChecked(m_preferences.resultsGridAlternateRowColors());
    m_foreignKeys->setChecked(m_preferences.resultsGridAlwaysShowForeignKeys());
    m_boolsAsTrueFalse->setChecked(m_preferences.resultsGridBoolsAsTrueFalse());
    m_colorBools->setChecked(m_preferences.resultsGridColorBools());
    m_rightAlign->setChecked(m_preferences.resultsGridRightAlignNumerics());
    m_fontField->setStringValue(fontText());
    onNeedToUpdateResultGridDisplay();
}

void MorrowEditingViewController::onNeedToUpdateResultGridDisplay()
{
    if (!m_table)
        return;
    // The popup is the source here and the working copy follows it, so code that changes the
    // stored padding must call selectPadding before coming here, or the popup's old value
    // overwrites it. refreshAll keeps to that order.
    m_preferences.setResultsGridRowPadding(paddingFromPopup());
    auto* grid = static_cast<PreviewGridDelegate*>(m_table->itemDelegate());
    grid->vertical = m_vertical->isChecked();
    grid->horizontal = m_horizontal->isChecked();
    m_table->setAlternatingRowColors(m_alternate->isChecked());
    refreshPreview();
}

void MorrowEditingViewController::onResultsGridNumericDisplayChanged()
{
    refreshPreview();
}

// The order matters: the formatter must be stored before the model is reset, since previewCell
// uses m_formatter, and the column widths come last because they are measured from the newly
// formatted text.
void MorrowEditingViewController::refreshPreview()
{
    if (!m_table)
        return;
    m_rowHeight = QBResultsTableView::heightRequiredForFont(m_preferences.generateFont(), m_preferences.resultsGridRowPadding());
    QBNumberFormatter formatter;
    const std::optional<QChar> decimal = separatorCharacter(m_decimal->currentText());
    formatter.setDecimalSeparator(decimal ? QString(*decimal) : QString());
    const std::optional<QChar> thousands = separatorCharacter(m_thousands->currentText());
    // With "Comma" chosen, groups of three turn the whole part of the sample 500000.02 into
    // 500,000. With "None" grouping is switched off and no grouping character is set.
    if (thousands) {
        formatter.setGroupingSeparator(QString(*thousands));
        formatter.setGroupingSize(3);
        formatter.setUsesGroupingSeparator(true);
    } else {
        formatter.setUsesGroupingSeparator(false);
    }
    // Enough digits for any sample, few enough that binary fractions do not show.
    formatter.setMaximumFractionDigits(10);
    m_formatter = formatter;
    m_model->reload();
    // Rounded up because section sizes are whole pixels; rounding down could clip a fractional row
    // height.
    m_table->verticalHeader()->setDefaultSectionSize(int(std::ceil(m_rowHeight)));
    m_ruler->updateLines(true);
    resizePreviewColumns();
}

// Sizes each column to its widest measured text, up to a limit. Pixel measuring is kept to a few
// rows picked by character count, so a short but wide text may go unmeasured.
void MorrowEditingViewController::resizePreviewColumns()
{
    const int columns = m_model->columnCount();
    // Each column may take an equal share of the viewport but at least 300 pixels: with five
    // columns a 2000 pixel viewport gives 400, and a 900 pixel one gives 180, raised to 300. The
    // zero test prevents a division by zero.
    const int limit = columns == 0 ? 300 : std::max(300, m_table->viewport()->width() / columns);
    const QFontMetrics metrics(m_preferences.generateFont());
    const QFontMetrics headerMetrics(m_table->horizontalHeader()->font());
    const int rows = std::min(50, previewRowCount());
    for (int column = 0; column < columns; ++column) {
        // Rows whose text is longer than every earlier one; the last ten count.
        QList<int> measured;
        // Starting at -1 lets the first row count even when its text is empty. For the first names
        // the lengths are 3, 5, 5, 6, 6, so rows 0, 1 and 3 are measured; equal lengths are not
        // measured again.
        qsizetype longest = -1;
        for (int row = 0; row < rows; ++row) {
            const qsizetype length = previewCell(row, column).text.size();
            if (length > longest) {
                longest = length;
                measured.append(row);
            }
        }
        if (measured.size() > 10)
            measured = measured.mid(measured.size() - 10);
        // The header's width plus a margin is the starting point, so short cells cannot make a
        // column narrower than its title, unless the limit cuts it.
        int width = headerMetrics.horizontalAdvance(m_sampleColumns.value(column)) + 24;
        for (int row : measured)
            width = std::max(width, metrics.horizontalAdvance(previewCell(row, column).text) + 16);
        m_table->setColumnWidth(column, std::min(width, limit));
    }
}

int MorrowEditingViewController::previewRowCount() const
{
    return int(m_sampleRows.size());
}

// Works out one cell from the sample value and the present state of the check boxes, so unapplied
// choices show at once. An index outside the samples gives an empty cell with default colour and
// alignment.
MorrowEditingViewController::PreviewCell MorrowEditingViewController::previewCell(int row, int column) const
{
    PreviewCell cell;
    if (row < 0 || row >= m_sampleRows.size() || column < 0 || column >= m_sampleColumns.size())
        return cell;
    const QVariant value = m_sampleRows.at(row).value(column);
    const QString header = m_sampleColumns.at(column);
    const bool selected = m_table && m_table->isCellSelected(row, column);
    const bool rightAlign = m_rightAlign && m_rightAlign->isChecked();
    cell.text = value.toString();
    // Special columns are recognised by title, so renaming one in m_sampleColumns must be matched
    // here, or it is shown as plain text.
    if (header.compare(QStringLiteral("Has Children"), Qt::CaseInsensitive) == 0) {
        const bool truth = value.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || value.toString() == QStringLiteral("1");
        // The samples already read "true" or "false", so they need replacing by 1 or 0 when the
        // box is off.
        if (m_boolsAsTrueFalse && !m_boolsAsTrueFalse->isChecked())
            cell.text = truth ? QStringLiteral("1") : QStringLiteral("0");
        // A selected cell uses white in place of its own colour, as does the first column below.
        if (m_colorBools && m_colorBools->isChecked())
            cell.color = selected ? QColor(Qt::white) : (truth ? QBTableResources::booleanTrueColor() : QBTableResources::booleanFalseColor());
        if (rightAlign)
            cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    } else if (column == 0) {
        cell.color = selected ? QColor(Qt::white) : QBTableResources::primaryKeyColor();
    } else if (header.compare(QStringLiteral("Favorite number"), Qt::CaseInsensitive) == 0) {
        cell.text = m_formatter.stringFromNumber(value.toDouble());
        if (rightAlign)
            cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    return cell;
}

void MorrowEditingViewController::onResultsGridFontPickerClicked()
{
    // The panel is created on first use and kept for later clicks; if it has been destroyed
    // meanwhile, the QPointer is null and a new one is made.
    if (!m_fontPanel)
        m_fontPanel = new QBFontPanel(window(), [this](const QFont& font) { onResultsGridFontChanged(font); });
    m_fontPanel->beginWithFont(m_preferences.generateFont());
}

void MorrowEditingViewController::onResultsGridFontChanged(const std::optional<QFont>& font)
{
    if (font) {
        m_preferences.setResultsGridFontName(font->family());
        // pointSizeF is -1 for a font sized in pixels; max turns that into 0, which fontText shows
        // as 13. Fractions are cut off, so 12.5 is stored as 12.
        m_preferences.setResultsGridFontSize(quint64(std::max(0.0, font->pointSizeF())));
        m_fontField->setStringValue(fontText());
    }
    onNeedToUpdateResultGridDisplay();
}

// Compares the resulting characters rather than the texts, so "Comma" and "," clash. Two empty
// separators do not clash, and before the view is loaded there is nothing to check.
std::optional<QBError> MorrowEditingViewController::validationError() const
{
    if (!m_decimal)
        return std::nullopt;
    const std::optional<QChar> decimal = separatorCharacter(m_decimal->currentText());
    const std::optional<QChar> thousands = separatorCharacter(m_thousands->currentText());
    if (decimal && thousands && *decimal == *thousands)
        return QBError::withDescription(QStringLiteral("MorrowEditingViewController"), 1, validationMessage());
    return std::nullopt;
}

// Font and padding are already in the working copy through their handlers, so just the remaining
// controls are read. If the view was never loaded, the working copy is passed on as it stands.
void MorrowEditingViewController::applyChanges()
{
    if (m_table) {
        m_preferences.setResultsGridAlternateRowColors(m_alternate->isChecked());
        m_preferences.setResultsGridHasHorizontalGrid(m_horizontal->isChecked());
        m_preferences.setResultsGridHasVerticalGrid(m_vertical->isChecked());
        m_preferences.setResultsGridAlwaysShowForeignKeys(m_foreignKeys->isChecked());
        m_preferences.setResultsGridBoolsAsTrueFalse(m_boolsAsTrueFalse->isChecked());
        m_preferences.setResultsGridColorBools(m_colorBools->isChecked());
        m_preferences.setResultsGridRightAlignNumerics(m_rightAlign->isChecked());
        // The combo's text is stored, not the character: choosing "Period" stores that word, which
        // separatorDisplayText later returns unchanged.
        m_preferences.setResultsGridDecimalSeperator(m_decimal->currentText());
        m_preferences.setResultsGridThousandsSeparator(m_thousands->currentText());
    }
    MorrowApplicationPreferences::sharedInstance().setResultGridPreferences(m_preferences);
}

// Takes effect in the shared preferences at once, without waiting for applyChanges. It also works
// before the view is loaded: selectPadding then returns early and refreshAll is skipped.
void MorrowEditingViewController::applyDefaults()
{
    m_preferences.applyDefaults();
    selectPadding();
    MorrowApplicationPreferences::sharedInstance().setResultGridPreferences(m_preferences);
    if (m_table)
        refreshAll();
}

#include "moc_MorrowEditingViewController.cpp"
