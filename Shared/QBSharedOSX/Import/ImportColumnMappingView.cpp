/*
 * Lays out the import mapping sheet and keeps it in step with ImportColumnMappingViewModel. Data
 * goes round in a loop: an edit by the user calls a model setter, the model emits changed, and
 * refresh() writes the model's values back into the widgets. Since refresh() runs inside that
 * loop, it must not send edits back, so it blocks a signal, compares before it writes, or relies
 * on signals Qt emits for user input alone. Showing the view makes the model load its tables
 * through onAppear(). The model is a raw pointer that is not deleted here, so it has to live as
 * long as the view uses it.
 */
#include "ImportColumnMappingView.h"

#include "Dialogs/QBDialogProvider.h"
#include "Import/ImportColumnMappingTable.h"
#include "Import/ImportColumnMappingViewModel.h"
#include "Import/ImportTablePickerView.h"
#include "Import/ImportTableGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <algorithm>

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Drops the plural "s" for exactly one row: 1 gives "Import 1 row into:", while 0 gives "Import 0
// rows into:".
QString ImportColumnMappingView::rowCountLabel(qsizetype rows)
{
    return QStringLiteral("Import %1 row%2 into:").arg(rows).arg(rows == 1 ? QString() : QStringLiteral("s"));
}

// Clamps first and rounds after, so -3 gives 0, 99.5 gives 100 and 250 gives 100.
int ImportColumnMappingView::clampedProgress(double progress)
{
    // Not-a-number passes through std::clamp, as its comparisons are all false, and std::lround
    // has no defined result for it; it has to be caught first.
    if (std::isnan(progress))
        return 0;
    return int(std::lround(std::clamp(progress, 0.0, 100.0)));
}

ImportColumnMappingView::ImportColumnMappingView(ImportColumnMappingViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setMinimumSize(900, 400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 20, 10);
    header->setSpacing(8);
    m_truncateBox = new QCheckBox(tr("Truncate table before import"), this);
    header->addWidget(m_truncateBox);
    header->addStretch(1);
    m_rowsLabel = new QLabel(this);
    header->addWidget(m_rowsLabel);
    m_tablePicker = new ImportTablePickerView(this);
    header->addWidget(m_tablePicker);
    column->addLayout(header);
    m_rollbackWarningLabel = new QLabel(this);
    m_rollbackWarningLabel->setWordWrap(true);
    m_rollbackWarningLabel->setContentsMargins(20, 0, 20, 8);
    m_rollbackWarningLabel->hide();
    column->addWidget(m_rollbackWarningLabel);
    column->addWidget(divider(this));

    // The order of addWidget calls sets the page numbers: the loading page becomes 0 and the
    // mapping table 1. refresh() switches pages by these numbers, so a page inserted before them
    // would shift its choice.
    m_middle = new QStackedWidget(this);
    m_loadingView = new QWidget(m_middle);
    auto* loading = new QVBoxLayout(m_loadingView);
    loading->addStretch(1);
    auto* spinner = new QProgressBar(m_loadingView);
    // An equal minimum and maximum of 0 turns a QProgressBar into a busy indicator, which suits a
    // load without a known length.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(200);
    spinner->setTextVisible(false);
    loading->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* loadingLabel = new QLabel(tr("Loading tables..."), m_loadingView);
    loading->addWidget(loadingLabel, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_middle->addWidget(m_loadingView);
    auto* tableHolder = new QWidget(m_middle);
    auto* tableLayout = new QVBoxLayout(tableHolder);
    tableLayout->setContentsMargins(8, 4, 8, 4);
    m_mappingTable = new ImportColumnMappingTable(model, tableHolder);
    tableLayout->addWidget(m_mappingTable);
    m_middle->addWidget(tableHolder);
    column->addWidget(m_middle, 1);
    column->addWidget(divider(this));

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 12, 20, 12);
    bottom->setSpacing(12);
    auto* batch = new QHBoxLayout;
    batch->setSpacing(4);
    batch->addWidget(new QLabel(tr("Batch size:"), this));
    m_batchSizeField = new QLineEdit(this);
    m_batchSizeField->setFixedWidth(100);
    batch->addWidget(m_batchSizeField);
    bottom->addLayout(batch);
    auto* mode = new QHBoxLayout;
    mode->setSpacing(4);
    m_insertModeLabel = new QLabel(tr("Insert mode:"), this);
    mode->addWidget(m_insertModeLabel);
    m_insertModeMenu = new QComboBox(this);
    m_insertModeMenu->setFixedWidth(160);
    mode->addWidget(m_insertModeMenu);
    bottom->addLayout(mode);
    bottom->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_generateButton = new QPushButton(tr("Generate SQL script"), this);
    m_importButton = new QPushButton(tr("Import"), this);
    for (QPushButton* button : {m_cancelButton, m_generateButton, m_importButton}) {
        // In a dialog, an autoDefault button takes over Return when it has the focus. Turning that
        // off for all three leaves Return with Import, the one made default below.
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    m_importButton->setDefault(true);
    column->addLayout(bottom);

    // The overlay covers the whole content while a run is under way.
    m_overlay = new QWidget(this);
    // The object name limits the style sheet to this widget; without the selector the dark
    // background would pass down to the card and its labels. A plain QWidget paints a style sheet
    // background just when WA_StyledBackground is set.
    m_overlay->setObjectName(QStringLiteral("importProgressOverlay"));
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    m_overlay->setStyleSheet(QStringLiteral("#importProgressOverlay { background-color: rgba(0, 0, 0, 102); }"));
    auto* overlayLayout = new QVBoxLayout(m_overlay);
    auto* card = new QFrame(m_overlay);
    card->setObjectName(QStringLiteral("importProgressCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#importProgressCard { background-color: palette(window); border-radius: 12px; }"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(30, 30, 30, 30);
    cardLayout->setSpacing(16);
    m_progressTitle = new QLabel(card);
    QFont headline = m_progressTitle->font();
    headline.setBold(true);
    m_progressTitle->setFont(headline);
    cardLayout->addWidget(m_progressTitle, 0, Qt::AlignHCenter);
    m_progressLabel = new QLabel(card);
    QPalette secondary = m_progressLabel->palette();
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    m_progressLabel->setPalette(secondary);
    cardLayout->addWidget(m_progressLabel, 0, Qt::AlignHCenter);
    m_progressBar = new QProgressBar(card);
    m_progressBar->setRange(0, 100);
    m_progressBar->setFixedWidth(300);
    m_progressBar->setTextVisible(false);
    cardLayout->addWidget(m_progressBar, 0, Qt::AlignHCenter);
    m_progressCancelButton = new QPushButton(tr("Cancel"), card);
    m_progressCancelButton->setAutoDefault(false);
    cardLayout->addWidget(m_progressCancelButton, 0, Qt::AlignHCenter);
    overlayLayout->addWidget(card, 0, Qt::AlignCenter);
    m_overlay->hide();

    // textEdited and activated fire for user input, not for setText() or setCurrentIndex(), so
    // refresh() can write these two widgets without a call back into the model. toggled also fires
    // on setChecked(), which is why refresh() blocks the check box's signals.
    connect(m_truncateBox, &QCheckBox::toggled, this, [this](bool checked) { m_model->setTruncateBeforeImport(checked); });
    connect(m_batchSizeField, &QLineEdit::textEdited, this, [this](const QString& text) { m_model->setBatchSizeString(text); });
    connect(m_insertModeMenu, &QComboBox::activated, this, [this](int index) { m_model->setInsertModeIndex(index); });
    m_tablePicker->setOnSelectionChanged([this](const QString& id) { m_model->setSelectedTableID(id); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_model->cancel(); });
    connect(m_progressCancelButton, &QPushButton::clicked, this, [this] { m_model->cancel(); });
    connect(m_generateButton, &QPushButton::clicked, this, [this] { m_model->generateScript(); });
    connect(m_importButton, &QPushButton::clicked, this, [this] { m_model->performImport(); });
    connect(m_model, &ImportColumnMappingViewModel::changed, this, &ImportColumnMappingView::refresh);
    // Fills the widgets from the model's present state, since no changed signal may come before
    // the first paint.
    refresh();
}

void ImportColumnMappingView::showEvent(QShowEvent* event)
{
    // Runs at each show event, so showing the view again reads the import helper and the table
    // list anew.
    QWidget::showEvent(event);
    m_model->onAppear();
}

void ImportColumnMappingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The overlay is in no layout, because it has to lie on top of the others; its size therefore
    // follows the view by hand.
    m_overlay->setGeometry(rect());
}

void ImportColumnMappingView::refresh()
{
    const bool newTable = m_model->isNewTableSelected();
    m_truncateBox->setVisible(!newTable);
    {
        // setChecked() would emit toggled, whose handler calls setTruncateBeforeImport(); that
        // emits changed and would enter refresh() again in the middle of this pass.
        const QSignalBlocker blocker(m_truncateBox);
        m_truncateBox->setChecked(m_model->truncateBeforeImport());
    }
    m_rowsLabel->setText(rowCountLabel(m_model->rowCount()));
    // The warning concerns an existing table's rows, so it stays hidden for a new table even if
    // the model holds a text.
    m_rollbackWarningLabel->setVisible(!newTable && m_model->rollbackWarning().has_value());
    m_rollbackWarningLabel->setText(m_model->rollbackWarning().value_or(QString()));
    const QList<ImportTableGroup> groups = ImportTableGroup::groupsFromTables(m_model->tables());
    // Groups count as the same when number, order, ids and tables agree. The size check comes
    // first and ends the loop before it starts, so at(i) stays in range for both lists. The picker
    // is filled again just on a difference, as changed also arrives for each progress step and
    // keystroke.
    bool sameGroups = groups.size() == m_tablePicker->groups().size();
    for (qsizetype i = 0; sameGroups && i < groups.size(); ++i)
        sameGroups = groups.at(i).id == m_tablePicker->groups().at(i).id
                     && groups.at(i).tables == m_tablePicker->groups().at(i).tables;
    if (!sameGroups)
        m_tablePicker->setGroups(groups);
    // Runs after setGroups(), so that the id is chosen among the groups the picker now holds.
    if (m_tablePicker->selectedTableID() != m_model->selectedTableID())
        m_tablePicker->setSelectedTableID(m_model->selectedTableID());

    m_middle->setCurrentIndex(m_model->isLoadingTables() ? 0 : 1);
    // While the tables load, the mapping table is out of sight and is left as it was; the changed
    // signal at the end of the load brings it up to date.
    if (!m_model->isLoadingTables())
        m_mappingTable->refresh();

    // setText() moves the cursor to the end. The user's own typing comes back here through the
    // model, so writing an equal text would make the cursor jump while editing in the middle.
    if (m_batchSizeField->text() != m_model->batchSizeString())
        m_batchSizeField->setText(m_model->batchSizeString());
    const bool modes = m_model->supportsInsertModes();
    m_insertModeLabel->setVisible(modes);
    m_insertModeMenu->setVisible(modes);
    const QStringList options = m_model->insertModeOptions();
    QStringList shown;
    for (int i = 0; i < m_insertModeMenu->count(); ++i)
        shown.append(m_insertModeMenu->itemText(i));
    // The items are compared with the model's options first, so an open menu is not emptied by an
    // unrelated change.
    if (shown != options) {
        m_insertModeMenu->clear();
        m_insertModeMenu->addItems(options);
    }
    // Index -1 leaves the menu without a selection when the model's index lies past the options,
    // for example index 1 while "INSERT" is the one entry.
    m_insertModeMenu->setCurrentIndex(m_model->insertModeIndex() < options.size() ? m_model->insertModeIndex() : -1);
    // While a run goes the window's own buttons are off, so neither a click
    // nor Return on the default button starts it again; the progress card's
    // Cancel stops it.
    const bool running = m_model->isImporting();
    m_cancelButton->setEnabled(!running);
    // A script cannot be made for a new table; the model's generateScript() turns that case down
    // as well.
    m_generateButton->setEnabled(!newTable && !running);
    m_importButton->setEnabled(!m_model->isLoadingTables() && !running);

    m_overlay->setVisible(m_model->isImporting());
    if (m_model->isImporting()) {
        // The geometry is set here too, as a resize event need not come between showing the
        // overlay and its first paint. raise() puts it above its siblings, so clicks land on it
        // and not on the widgets below.
        m_overlay->setGeometry(rect());
        m_overlay->raise();
    }
    m_progressTitle->setText(m_model->importProgressTitle());
    m_progressLabel->setText(m_model->importProgressLabel());
    m_progressBar->setValue(clampedProgress(m_model->importProgress()));
    showErrorIfNeeded();
}

// Shows the model's error at most once at a time. refresh() calls this on every change, so
// m_alertShown holds back a second alert until the first is answered; the message stays in the
// model until then.
void ImportColumnMappingView::showErrorIfNeeded()
{
    if (m_alertShown || !m_model->errorMessage())
        return;
    m_alertShown = true;
    QBAlert alert;
    alert.messageText = tr("Error");
    alert.informativeText = *m_model->errorMessage();
    alert.buttons = {tr("OK")};
    alert.cancelButton = 0;
    alert.style = QBAlert::Style::Critical;
    // The alert may be answered after the view was destroyed, so the callback checks a QPointer
    // before it touches a member.
    QPointer<ImportColumnMappingView> self(this);
    QBDialogProvider::shared().beginAlert(window(), alert, [self](int) {
        if (!self)
            return;
        // The flag goes down before the message is cleared: setErrorMessage() emits changed, which
        // runs refresh() again, and it may call the model's completion callback, after which the
        // view may be gone.
        self->m_alertShown = false;
        self->m_model->setErrorMessage(std::nullopt);
    });
}

#include "moc_ImportColumnMappingView.cpp"
