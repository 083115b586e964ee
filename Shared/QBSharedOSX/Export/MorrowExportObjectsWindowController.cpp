/*
 * Drives the sheet that exports database objects as an SQL script, from listing the objects to
 * putting the result in a file, a folder, the clipboard or a query tab. The first show reads the
 * objects on a background queue and hands them to the outline model on the main thread, with
 * Export disabled in between. Box clicks and the space key change the model's set of checked
 * entries, and that set decides whether onNext may go on. onNext picks a path for the chosen
 * destination and passes startExport a closure that delivers the script and ends the sheet. Those
 * closures hold the window weakly, because it may be gone when a panel or an export finishes.
 */
#include "Export/MorrowExportObjectsWindowController.h"

#include "Dialogs/QBDialogProvider.h"
#include "Export/MorrowExportProgressWindowController.h"
#include "Export/QBResultSetExportHelper.h"
#include "Dialogs/QBGridFileServices.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Archive/QBCkoGzip.h>
#include <QBCore/Archive/QBCkoZip.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>
#include <QBCore/Timing/MachTimer.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <mutex>

namespace {

// A function-local static is built on first use, and the language makes that first use
// thread-safe, so the order in which globals are initialized doesn't matter.
std::mutex& openerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// One opener shared by every window of the process. The reference points at the shared object
// itself, so callers hold openerMutex for as long as they read or assign through it.
MorrowExportObjectsWindowController::DocumentOpener& documentOpener()
{
    static MorrowExportObjectsWindowController::DocumentOpener opener;
    return opener;
}

} // namespace

// Replaces the opener for the whole process. An empty function brings back the desktop's own
// handler, since openDocument tests for one.
void MorrowExportObjectsWindowController::setDocumentOpener(DocumentOpener opener)
{
    std::lock_guard lock(openerMutex());
    documentOpener() = std::move(opener);
}

// Copies the opener under the lock and calls the copy after releasing it. std::mutex is not
// recursive, so an opener that called setDocumentOpener while the lock was held would deadlock,
// and a slow one would block other threads.
void MorrowExportObjectsWindowController::openDocument(const QString& path)
{
    DocumentOpener opener;
    {
        std::lock_guard lock(openerMutex());
        opener = documentOpener();
    }
    // The fallback goes through fromLocalFile because a path read as a URL would break on
    // characters such as # or %.
    if (opener)
        opener(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Builds the widgets but reads nothing from the database; that waits for the first show, so the
// connection has to be set by then. The model is a child of the window and is deleted with it.
MorrowExportObjectsWindowController::MorrowExportObjectsWindowController(
    std::optional<MorrowExportWizardDefaultSelectionObject> defaultSelection, QList<MorrowExportObjectMapping> mappers,
    QWidget* parent)
    : QBWindowController(parent)
    , m_defaultSelection(std::move(defaultSelection))
    , m_exportTypeMappers(std::move(mappers))
    , m_model(new MorrowExportObjectsModel(this))
{
    setWindowTitle(tr("Export Database Objects"));
    buildWindow();
    // The raw this is enough here, as the model holding the action belongs to this window. Setting
    // it connects the model's boxes to the selection rules in checkBoxAction.
    m_model->setCheckBoxAction([this](const QModelIndex& index) { checkBoxAction(index); });
}

MorrowExportObjectsWindowController::~MorrowExportObjectsWindowController() = default;

// Creates the widgets in their starting state, lays them out and connects them last. The
// connections use clicked, which fires for the user's clicks but not for setChecked, so code that
// changes a box must call the matching handler itself.
void MorrowExportObjectsWindowController::buildWindow()
{
    m_exportedFromTextField = new QLabel(this);
    m_exportedFromTextField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_exportedFromTextField->font();
    bold.setBold(true);
    m_exportedFromTextField->setFont(bold);
    // Ignoring the label's width hint keeps a long host or file path from forcing the window
    // wider; updateServerDatabaseDisplay shortens the text instead.
    m_exportedFromTextField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_exportLimitationsTextField = new QLabel(this);
    m_exportLimitationsTextField->setWordWrap(true);
    m_exportLimitationsTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label and its scroll area are hidden separately, and a child hidden this way stays
    // hidden when its parent appears. Code that shows a notice therefore has to show both.
    m_exportLimitationsTextField->hide();
    // However long the notice, the options keep their room: past a few
    // lines it scrolls.
    m_exportLimitationsScrollArea = new QScrollArea(this);
    m_exportLimitationsScrollArea->setWidget(m_exportLimitationsTextField);
    m_exportLimitationsScrollArea->setWidgetResizable(true);
    m_exportLimitationsScrollArea->setFrameShape(QFrame::NoFrame);
    m_exportLimitationsScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_exportLimitationsScrollArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Six lines of text plus 4 pixels: with a line spacing of 16 the area grows to at most 100
    // pixels, then scrolls.
    m_exportLimitationsScrollArea->setMaximumHeight(fontMetrics().lineSpacing() * 6 + 4);
    m_exportLimitationsScrollArea->hide();

    m_objectPickerOutlineView = new QTreeView(this);
    // The model goes in before the header is set up, because setSectionResizeMode needs its column
    // to exist already.
    m_objectPickerOutlineView->setModel(m_model);
    m_objectPickerOutlineView->setHeaderHidden(true);
    // Lets the view measure one row and reuse its height for the rest, which keeps long lists
    // quick. It holds as long as no row is given a height of its own.
    m_objectPickerOutlineView->setUniformRowHeights(true);
    // One row at a time carries the keyboard's focus, shown as selected; the
    // boxes, not the selection, say what is exported.
    m_objectPickerOutlineView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_objectPickerOutlineView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_objectPickerOutlineView->setFocusPolicy(Qt::StrongFocus);
    // The filter sees the view's key presses and focus changes before the view does, so the space
    // key can act on the row's box whichever column is current.
    m_objectPickerOutlineView->installEventFilter(this);
    m_objectPickerOutlineView->header()->setStretchLastSection(true);
    m_objectPickerOutlineView->header()->setSectionResizeMode(MorrowExportObjectsModel::CheckColumn,
                                                              QHeaderView::ResizeToContents);
    m_objectPickerOutlineView->setMinimumSize(320, 300);
    m_objectPickerOutlienViewProgressIndicator = new QProgressBar(this);
    // An empty range turns the bar into a busy indicator, as the number of entries isn't known
    // while they load.
    m_objectPickerOutlienViewProgressIndicator->setRange(0, 0);
    m_objectPickerOutlienViewProgressIndicator->setTextVisible(false);
    m_objectPickerOutlienViewProgressIndicator->setMaximumHeight(8);
    m_objectPickerOutlienViewProgressIndicator->hide();

    m_includeDropTablesButton = new QCheckBox(tr("Include DROP statements"), this);
    m_includeCreateTablesButton = new QCheckBox(tr("Include CREATE statements"), this);
    m_includeInsertsButton = new QCheckBox(tr("Include INSERT statements"), this);
    m_insertsAsBatchButton = new QCheckBox(tr("Batch INSERT statements"), this);
    m_includeDropTablesButton->setChecked(true);
    m_includeCreateTablesButton->setChecked(true);
    m_includeInsertsButton->setChecked(true);
    m_insertsAsBatchButton->setChecked(true);
    auto* content = new QGroupBox(tr("Content"), this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(m_includeDropTablesButton);
    contentLayout->addWidget(m_includeCreateTablesButton);
    contentLayout->addWidget(m_includeInsertsButton);
    auto* batchRow = new QHBoxLayout;
    batchRow->addSpacing(20);
    batchRow->addWidget(m_insertsAsBatchButton);
    contentLayout->addLayout(batchRow);

    m_exportToFileRadioButton = new QRadioButton(tr("Save to a file"), this);
    m_exportFileForEachEntryCheckboxButton = new QCheckBox(tr("One file per object"), this);
    m_exportCompressionPopupButton = new QComboBox(this);
    // The order of these items must match NoCompression, ZipCompression and GzipCompression: the
    // popup's index is compared with those values directly. A new format needs its item and its
    // enum value at the same position, and a case in both saveToSingleFile and finishSingleFile.
    m_exportCompressionPopupButton->addItems({tr("No compression (.sql)"), tr("Zip archive (.zip)"), tr("Gzip (.gzip)")});
    m_exportToClipboardRadioButton = new QRadioButton(tr("Copy to the clipboard"), this);
    m_exportToNewTabRadioButton = new QRadioButton(tr("Open in a new query tab"), this);
    // The three radios are switched by onToggleExport, not by a button group.
    for (QRadioButton* radio : {m_exportToFileRadioButton, m_exportToClipboardRadioButton, m_exportToNewTabRadioButton})
        radio->setAutoExclusive(false);
    auto* destination = new QGroupBox(tr("Destination"), this);
    auto* destinationLayout = new QVBoxLayout(destination);
    destinationLayout->addWidget(m_exportToFileRadioButton);
    auto* fileOptions = new QVBoxLayout;
    fileOptions->setContentsMargins(20, 0, 0, 0);
    fileOptions->addWidget(m_exportFileForEachEntryCheckboxButton);
    auto* compressionRow = new QHBoxLayout;
    compressionRow->addWidget(new QLabel(tr("Compression:"), this));
    compressionRow->addWidget(m_exportCompressionPopupButton, 1);
    fileOptions->addLayout(compressionRow);
    destinationLayout->addLayout(fileOptions);
    destinationLayout->addWidget(m_exportToClipboardRadioButton);
    destinationLayout->addWidget(m_exportToNewTabRadioButton);

    auto* options = new QVBoxLayout;
    options->addWidget(content);
    options->addWidget(destination);
    options->addStretch(1);

    auto* list = new QVBoxLayout;
    list->setSpacing(4);
    list->addWidget(new QLabel(tr("Objects to export:"), this));
    list->addWidget(m_objectPickerOutlineView, 1);
    list->addWidget(m_objectPickerOutlienViewProgressIndicator);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(16);
    middle->addLayout(list, 3);
    middle->addLayout(options, 2);

    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_nextButton = new QPushButton(tr("Export"), this);
    m_nextButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_nextButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(m_exportedFromTextField);
    layout->addWidget(m_exportLimitationsScrollArea);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowExportObjectsWindowController::onCancel);
    connect(m_nextButton, &QPushButton::clicked, this, &MorrowExportObjectsWindowController::onNext);
    // With auto-exclusivity off, a click on the radio that is already checked unchecks it.
    // onToggleExport then checks the clicked one again, so a destination stays chosen.
    for (QRadioButton* radio : {m_exportToFileRadioButton, m_exportToClipboardRadioButton, m_exportToNewTabRadioButton})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { onToggleExport(radio); });
    connect(m_exportFileForEachEntryCheckboxButton, &QCheckBox::clicked, this,
            &MorrowExportObjectsWindowController::onToggleExportFileForEachEntry);
    connect(m_includeInsertsButton, &QCheckBox::clicked, this, &MorrowExportObjectsWindowController::onToggleIncludeInserts);
    // Gives the batch box its enabled state to match the INSERT box, since the setChecked calls
    // above raised no clicked signal.
    onToggleIncludeInserts();
}

// Gives the outline a current row when it gets the focus and lets the space key switch that row's
// box. Everything else goes on to the base class.
bool MorrowExportObjectsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_objectPickerOutlineView) {
        // The list starts without a current row, so keyboard focus arriving there would have
        // nothing to act on. The first group becomes current; an empty list is left alone.
        if (event->type() == QEvent::FocusIn && !m_objectPickerOutlineView->currentIndex().isValid()
            && m_model->rowCount() > 0)
            m_objectPickerOutlineView->setCurrentIndex(m_model->index(0, MorrowExportObjectsModel::DisplayColumn));
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QModelIndex current = m_objectPickerOutlineView->currentIndex();
            // Only the bare key counts; with Shift, Control or another modifier the press is left
            // to the view.
            if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) && key->modifiers() == Qt::NoModifier
                && current.isValid()) {
                // The current cell may be the name in column 1, while the check state belongs to
                // column 0 of the same row.
                const QModelIndex box = current.siblingAtColumn(MorrowExportObjectsModel::CheckColumn);
                if (m_model->flags(box) & Qt::ItemIsUserCheckable) {
                    // A partly checked group doesn't equal Checked, so it is asked to become
                    // Checked, in line with checkBoxAction, which fills up a group before it
                    // clears one.
                    const bool checked = m_model->data(box, Qt::CheckStateRole).toInt() == Qt::Checked;
                    m_model->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
                }
                // The press is consumed even when the row has no checkable box. Passed on, it
                // could make the view switch the same box a second time.
                return true;
            }
        }
    }
    return QBWindowController::eventFilter(watched, event);
}

// Runs at every show, including the return from a hidden state; loadWindow itself sees to it that
// the work is done once.
void MorrowExportObjectsWindowController::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    loadWindow();
}

// Sets up what depends on the connection, once per window. Showing the window again returns at the
// guard and so keeps the user's checked entries and options. Without a connection the window still
// opens, with an empty list and no limitations.
void MorrowExportObjectsWindowController::loadWindow()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_model->selectedEntries().clear();
    // Makes the file the starting destination through the same handler a click uses, which also
    // enables or greys the options that depend on it.
    onToggleExport(m_exportToFileRadioButton);
    updateServerDatabaseDisplay();
    const std::shared_ptr<MorrowExportLogic> logic = m_dbc ? MorrowExportLogic::forConnection(*m_dbc) : nullptr;
    const QString limitations = logic ? logic->exportLimitations() : QString();
    // This text has to be in place before loadDatabaseExportables starts, because the notes read
    // there are appended to what the label already holds.
    m_exportLimitationsTextField->setText(limitations);
    m_exportLimitationsTextField->setVisible(!limitations.isEmpty());
    m_exportLimitationsScrollArea->setVisible(!limitations.isEmpty());
    loadDatabaseExportables();
}

// Builds the line naming the source. Host db1 with database shop gives "Exporting from: db1 -
// shop"; with no database chosen the second part reads "No database selected"; a one-database file
// shows its host alone. The text is shortened to the width at the time of the call less the two
// 20-pixel side margins, but never to less than 600: a width of 760 allows 720, a width of 500
// allows 600.
void MorrowExportObjectsWindowController::updateServerDatabaseDisplay()
{
    const QString host = m_dbc ? m_dbc->host() : QString();
    const QString database = m_dbc ? m_dbc->database() : QString();
    // A file that is its own one database (SQLite's) has no database to select.
    const bool oneDatabase = m_dbc && database.isEmpty() && !m_dbc->canChangeDatabase();
    // Both values go into a single arg call. Chained calls would search the inserted host again,
    // and a host containing a percent sign and a digit could then be taken for a placeholder.
    const QString text =
        oneDatabase ? QStringLiteral("Exporting from: %1").arg(host)
                    : QStringLiteral("Exporting from: %1 - %2").arg(host, database.isEmpty() ? QStringLiteral("No database selected") : database);
    // A file connection's host is its path: the middle gives way, the whole text is the tool tip.
    m_exportedFromTextField->setText(
        m_exportedFromTextField->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(width() - 40, 600)));
    m_exportedFromTextField->setToolTip(text);
}

void MorrowExportObjectsWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

// Makes the three radios exclusive by checking the sender and unchecking the others, then updates
// the options below the file choice. The sender must be one of the three, or none stays checked.
void MorrowExportObjectsWindowController::onToggleExport(QAbstractButton* sender)
{
    for (QRadioButton* radio : {m_exportToClipboardRadioButton, m_exportToFileRadioButton, m_exportToNewTabRadioButton})
        radio->setChecked(radio == sender);
    const bool toFile = m_exportToFileRadioButton->isChecked();
    m_exportFileForEachEntryCheckboxButton->setEnabled(toFile);
    // One file per object makes sense for the file destination alone. Unticking the box here also
    // lets the next call put a set-aside compression back into the popup.
    if (!toFile)
        m_exportFileForEachEntryCheckboxButton->setChecked(false);
    // Comes last because it reads both the file radio and the per-object box, which must have
    // their final state by now.
    onToggleExportFileForEachEntry();
}

// Moves the compression choice between the popup and m_chosenCompression. With Zip chosen, ticking
// the box stores Zip and shows no compression; unticking shows Zip again. A second call while the
// box is ticked finds the popup at NoCompression and so doesn't overwrite the stored Zip.
void MorrowExportObjectsWindowController::onToggleExportFileForEachEntry()
{
    const bool perObject = m_exportFileForEachEntryCheckboxButton->isChecked();
    // Files of their own are never compressed: the greyed box says so, and
    // the choice comes back with the single file.
    if (perObject && m_exportCompressionPopupButton->currentIndex() != NoCompression) {
        m_chosenCompression = m_exportCompressionPopupButton->currentIndex();
        m_exportCompressionPopupButton->setCurrentIndex(NoCompression);
    } else if (!perObject && m_chosenCompression != NoCompression) {
        m_exportCompressionPopupButton->setCurrentIndex(m_chosenCompression);
        // Empties the store once the choice is back. If Zip stayed in it, a user who later picked
        // no compression would get Zip again at the next call.
        m_chosenCompression = NoCompression;
    }
    m_exportCompressionPopupButton->setEnabled(m_exportToFileRadioButton->isChecked() && !perObject);
}

// Greys the batch option without unticking it, so its setting returns when INSERT statements are
// switched on again.
void MorrowExportObjectsWindowController::onToggleIncludeInserts()
{
    m_insertsAsBatchButton->setEnabled(m_includeInsertsButton->isChecked());
}

// Switches one entry, or a whole group at once. A group with any entry missing is completed first
// and cleared by the next click: 2 of 3 checked becomes 3, then 0. An empty group has nothing
// missing and nothing to erase, so it stays as it is.
void MorrowExportObjectsWindowController::checkBoxAction(const QModelIndex& index)
{
    std::set<MorrowExportableEntryPtr>& selected = m_model->selectedEntries();
    if (const MorrowExportableEntryPtr entry = m_model->entryAt(index)) {
        if (selected.count(entry))
            selected.erase(entry);
        else
            selected.insert(entry);
    } else if (const MorrowExportGroup* group = m_model->groupAt(index)) {
        const bool anyUnselected = std::any_of(group->entries.cbegin(), group->entries.cend(),
                                               [&selected](const MorrowExportableEntryPtr& entry) { return !selected.count(entry); });
        for (const MorrowExportableEntryPtr& entry : group->entries) {
            if (anyUnselected)
                selected.insert(entry);
            else
                selected.erase(entry);
        }
    }
    // The set was changed through a reference, which the model can't notice. All rows are reloaded
    // because one entry also changes the box of its group.
    m_model->reloadData();
}

// Reads the entries and the notes on a background queue, then fills the window on the main thread.
// Export stays disabled until then, so no export can start from a list that is still loading.
void MorrowExportObjectsWindowController::loadDatabaseExportables()
{
    m_objectPickerOutlienViewProgressIndicator->show();
    m_nextButton->setEnabled(false);
    // The local copy keeps the connection alive for the background work, even if the window drops
    // it, and spares that work from reading a member of the window on another thread.
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    const QPointer<QObject> weakSelf(this);
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([dbc, weakSelf] {
        QBError entriesError;
        const QList<MorrowExportGroup> groups = actualLoadEntries(dbc, &entriesError);
        // What this database holds that the script cannot carry is said before the run.
        QString notes;
        if (const std::shared_ptr<MorrowExportLogic> logic = dbc ? MorrowExportLogic::forConnection(*dbc) : nullptr) {
            QBError notesError;
            // Failing to read the notes costs no more than the notes: the error is logged and the
            // entries are still delivered.
            notes = logic->exportNotes(&notesError);
            if (!notesError.isNull())
                QBLog(QStringLiteral("MorrowExportObjectsWindowController - reading what the script leaves out failed: %1")
                          .arg(notesError.localizedDescription()));
        }
        // Widgets and the model may be touched on the main thread only, so the background part
        // passes its results over as values.
        fc_executeOnMainThread(weakSelf, [weakSelf, groups, notes, entriesError] {
            auto* self = static_cast<MorrowExportObjectsWindowController*>(weakSelf.data());
            self->m_entriesError = entriesError;
            // A list that could not be read says why, not that the database is empty.
            const QString said = entriesError.isNull()
                                     ? notes
                                     : QStringLiteral("The objects of the database could not be read: %1").arg(entriesError.localizedDescription())
                                           + (notes.isEmpty() ? QString() : QStringLiteral("\n\n") + notes);
            // Adds to the notice instead of replacing it, with a blank line between. Limitations A
            // and note B read as A, an empty line, then B.
            if (!said.isEmpty()) {
                const QString limitations = self->m_exportLimitationsTextField->text();
                self->m_exportLimitationsTextField->setText(limitations.isEmpty() ? said : limitations + QStringLiteral("\n\n") + said);
                self->m_exportLimitationsTextField->show();
                self->m_exportLimitationsScrollArea->show();
            }
            self->m_objectPickerOutlienViewProgressIndicator->hide();
            // Export comes back even after a failed read; the selection is empty then, and onNext
            // answers with its alert.
            self->m_nextButton->setEnabled(true);
            // The order matters: the default selection searches the model's groups, the reload
            // shows the boxes it checked, and expandAll opens the rows that exist at that moment.
            self->m_model->setGroups(groups);
            self->initializeDefaultSelection();
            self->m_model->reloadData();
            self->m_objectPickerOutlineView->expandAll();
            // No row starts out current: a focus frame on a group reads as a selection.
            self->m_objectPickerOutlineView->setCurrentIndex(QModelIndex());
            // Sent last, so a receiver finds the groups, the default selection and the notice
            // already in place.
            Q_EMIT self->entriesLoaded();
        });
    });
}

// Reads the entries through a pooled client and groups neighbouring rows of the same type. Types
// T, T, V, T give three groups with 2, 1 and 1 entries. It uses nothing of the window, so it can
// run on the background queue. A null connection gives an empty list without an error; a failure
// gives an empty list and sets loadError.
QList<MorrowExportGroup> MorrowExportObjectsWindowController::actualLoadEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* loadError)
{
    QList<MorrowExportGroup> groups;
    if (!dbc)
        return groups;
    QBError error;
    // The closure captures local variables by reference, so it has to be finished by the time
    // executeQuery returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* poolError) {
            const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc->queryLoader();
            const std::optional<QString> sql =
                queries ? queries->queryByTitle(QStringLiteral("List_ExportableDatabaseEntries"), poolError) : std::nullopt;
            if (!sql)
                return;
            const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*sql, poolError);
            // Counts through the whole list and doesn't start again at a new group, so every entry
            // gets its own index, from 0 upwards.
            quint64 index = 0;
            MorrowExportGroup current;
            bool started = false;
            QBError rowError;
            while (rows && rows->next(&rowError)) {
                const MorrowExportableEntryPtr entry = MorrowExportableEntry::fromRow(*rows, index++);
                const QString type = entry->type();
                // A change of type closes the group being filled. Without the started test the
                // first row would differ from the still empty name and add a group without
                // entries.
                if (started && type != current.name) {
                    groups.append(current);
                    current = MorrowExportGroup();
                }
                started = true;
                current.name = type;
                current.entries.append(entry);
            }
            // No change of type follows the last group, so it is added here. With no rows at all,
            // started is false and no nameless group appears.
            if (started)
                groups.append(current);
            // next returns false at the end of the rows as well as on an error; rowError tells the
            // two apart. It is passed on so that a list cut short isn't taken for a complete one.
            if (!rowError.isNull()) {
                QBLog(QStringLiteral("MorrowExportObjectsWindowController - reading entries stopped: %1").arg(rowError.localizedDescription()));
                QBSetError(poolError, rowError);
            }
        },
        QStringLiteral("MorrowExportObjectsWindowController"), dbc, &error);
    if (!error.isNull()) {
        QBLog(QStringLiteral("MorrowExportObjectsWindowController - listing entries failed: %1").arg(error.localizedDescription()));
        // Part of a list is no list to export from.
        QBSetError(loadError, error);
        return {};
    }
    return groups;
}

// Checks the entries the caller asked for when opening the window. It needs the model's groups to
// be set already; without a default selection nothing is checked.
void MorrowExportObjectsWindowController::initializeDefaultSelection()
{
    if (!m_defaultSelection)
        return;
    std::set<MorrowExportableEntryPtr>& selected = m_model->selectedEntries();
    const QString& display = m_defaultSelection->selectionDisplay;
    switch (m_defaultSelection->selectionType) {
    case MorrowExportWizardDefaultSelectionObject::SelectAll:
        for (const MorrowExportGroup& group : m_model->groups())
            selected.insert(group.entries.cbegin(), group.entries.cend());
        break;
    case MorrowExportWizardDefaultSelectionObject::SelectNothing:
        selected.clear();
        break;
    case MorrowExportWizardDefaultSelectionObject::SelectGroup:
        // Goes through all groups without stopping, so a type that was split into several groups
        // is selected in full.
        for (const MorrowExportGroup& group : m_model->groups()) {
            if (group.name.compare(display, Qt::CaseInsensitive) == 0)
                selected.insert(group.entries.cbegin(), group.entries.cend());
        }
        break;
    case MorrowExportWizardDefaultSelectionObject::SelectEntry: {
        // The first dot separates group and entry, so an entry name may contain dots itself:
        // "Table.dbo.Orders" means entry "dbo.Orders" in group "Table". Without a dot the whole
        // text is the group name and the entry name is empty.
        const qsizetype dot = display.indexOf(u'.');
        const QString groupName = dot < 0 ? display : display.left(dot);
        const QString entryName = dot < 0 ? QString() : display.mid(dot + 1);
        for (const MorrowExportGroup& group : m_model->groups()) {
            if (group.name.compare(groupName, Qt::CaseInsensitive) != 0)
                continue;
            for (const MorrowExportableEntryPtr& entry : group.entries) {
                // Entry names must match in case, unlike group names, and the first match in a
                // group ends the search there.
                if (entry->name() == entryName) {
                    selected.insert(entry);
                    break;
                }
            }
            // Ends the search once an entry was found; otherwise a later group of the same name
            // gets its turn. The test relies on the set being empty at the start, as loadWindow
            // leaves it.
            if (!selected.empty())
                break;
        }
        break;
    }
    default:
        break;
    }
}

// Makes a new file path in the temporary folder without creating the file. The pattern must
// contain %1, which is replaced by a random UUID of 36 characters, so two exports don't share a
// file. An empty result means there is no folder, and the error is then the caller's to show.
QString MorrowExportObjectsWindowController::temporaryScriptPath(const QString& pattern, QBError* error)
{
    // Only its owner may read a script on its way to its place: it holds the rows.
    const QString folder = QBTemporaryDirectory::path(error);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(pattern.arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

// Shows a message with a single OK button, which is why the number of the pressed button is
// ignored. What should follow the user's answer belongs in dismissed, which may be left empty.
void MorrowExportObjectsWindowController::showAlert(const QString& message, const QString& information,
                                                    std::function<void()> dismissed)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = {QStringLiteral("OK")};
    QBDialogProvider::shared().beginAlert(this, alert, [dismissed](int) {
        if (dismissed)
            dismissed();
    });
}

void MorrowExportObjectsWindowController::showErrorAlert(const QBError& error)
{
    QBAlert alert;
    alert.messageText = error.localizedDescription();
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Critical;
    QBDialogProvider::shared().beginAlert(this, alert, nullptr);
}

// Checks that an export can start and sends it down the path of the chosen destination. Presses
// during a running export do nothing. For a file or folder the user is asked for the place first;
// the tab and the clipboard go straight to a temporary script.
void MorrowExportObjectsWindowController::onNext()
{
    if (m_running)
        return;
    if (m_model->selectedEntries().empty()) {
        showAlert(QStringLiteral("Nothing to export"), QStringLiteral("In order to continue, you must pick the entries to export."));
        return;
    }
    if (m_exportToFileRadioButton->isChecked()) {
        if (m_exportFileForEachEntryCheckboxButton->isChecked())
            saveToMultipleFiles();
        else
            saveToSingleFile();
        return;
    }
    const QPointer<MorrowExportObjectsWindowController> self(this);
    QBError folderError;
    if (m_exportToNewTabRadioButton->isChecked()) {
        // The tab is the file's document: the file stays, in the private folder.
        const QString script = temporaryScriptPath(QStringLiteral("MorrowExport-%1.sql"), &folderError);
        if (script.isEmpty()) {
            showErrorAlert(folderError);
            return;
        }
        // The false says that the path is a single script file; saveToMultipleFiles passes true
        // with a folder. The document is opened even if the window has gone, as openDocument needs
        // nothing but the path.
        startExport(script, false, [self, script] {
            if (self)
                self->endSheetWithReturnCode(QBModalResponseOK);
            openDocument(script);
            QBLog(QStringLiteral("Finished"));
        });
        return;
    }
    if (m_exportToClipboardRadioButton->isChecked()) {
        const QString script = temporaryScriptPath(QStringLiteral("Export-%1.sql"), &folderError);
        if (script.isEmpty()) {
            showErrorAlert(folderError);
            return;
        }
        // If the window still exists, copyScriptToClipboard takes over the file. If not, nobody is
        // left to receive the text, so the script with its rows is deleted.
        startExport(script, false, [self, script] {
            if (self)
                self->copyScriptToClipboard(script);
            else
                QFile::remove(script);
        });
    }
}

// Puts the script on the clipboard and decides what becomes of the file: deleted after a
// successful copy, kept and shown to the user otherwise. A file that can't be opened, a read
// error, invalid UTF-8 and a refused clipboard all leave copied false and end the same way.
void MorrowExportObjectsWindowController::copyScriptToClipboard(const QString& script)
{
    QFile file(script);
    bool copied = false;
    if (file.open(QIODevice::ReadOnly)) {
        // The whole script is held in memory, first as bytes and then as UTF-16 text: 100 MB of
        // plain ASCII needs about 200 MB more as a QString.
        const QByteArray bytes = file.readAll();
        auto decoder = QStringDecoder(QStringConverter::Utf8);
        // The decoder converts when its result becomes a QString, so the type is spelled out here.
        // With auto the conversion would still be pending, and hasError below would have nothing
        // to report.
        const QString text = decoder.decode(bytes);
        // readAll returns what it got and doesn't signal a failure by itself, so the file's error
        // state is checked before a partial script can reach the clipboard.
        if (file.error() == QFileDevice::NoError && !decoder.hasError()) {
            QClipboard* clipboard = QApplication::clipboard();
            clipboard->clear();
            clipboard->setText(text);
            // The clipboard answers with what it holds: a refused text reads back different.
            copied = clipboard->text() == text;
        }
    }
    if (copied) {
        QFile::remove(script);
        const QPointer<MorrowExportObjectsWindowController> self(this);
        // The sheet ends when the user dismisses the message, not before, because the message is
        // shown on this window.
        showAlert(QStringLiteral("Script has been copied to your clipboard"),
                  QStringLiteral("The script has been copied to your clipboard."), [self] {
                      if (self)
                          self->endSheetWithReturnCode(QBModalResponseOK);
                  });
        return;
    }
    showAlert(QStringLiteral("Failed to copy script to clipboard"),
              QStringLiteral("The script was unable to be copied to clipboard for an unknown reason (possible to large). "
                             "Finder has been opened to a temporary file containing the script."));
    QBLog(QStringLiteral("Failed to copy file to clipboard. Opening finder with selected temp file."));
    QBGridFileServices::shared().revealInFileViewer(script);
}

// Asks for the target, writes the script to a temporary file and leaves the last step to
// finishSingleFile. The suggested name is the database's: shop with Zip gives shop.zip, while a
// plain script suggests shop and allows the extension sql.
void MorrowExportObjectsWindowController::saveToSingleFile()
{
    QBSavePanelOptions options;
    options.title = QStringLiteral("Pick a file for export");
    const QString database = m_dbc ? m_dbc->database() : QString();
    QString name = database.isEmpty() ? QStringLiteral("MorrowExport") : database;
    switch (m_exportCompressionPopupButton->currentIndex()) {
    case ZipCompression:
        name += QStringLiteral(".zip");
        options.allowedExtensions = {QStringLiteral("zip")};
        break;
    case GzipCompression:
        name += QStringLiteral(".gzip");
        options.allowedExtensions = {QStringLiteral("gzip")};
        break;
    default:
        options.allowedExtensions = {QStringLiteral("sql")};
        break;
    }
    options.nameFieldValue = name;
    const QPointer<MorrowExportObjectsWindowController> self(this);
    QBDialogProvider::shared().beginSavePanel(this, options, [self](const QString& destination) {
        // An empty destination means the panel was cancelled. The window may also have been
        // destroyed while the panel was open.
        if (!self || destination.isEmpty())
            return;
        QBError folderError;
        // The export runs into a temporary file, so one that fails halfway hasn't touched the file
        // the user chose.
        const QString script = temporaryScriptPath(QStringLiteral("MorrowExport-%1.sql"), &folderError);
        if (script.isEmpty()) {
            self->showErrorAlert(folderError);
            return;
        }
        self->startExport(script, false, [self, script, destination] {
            if (self)
                self->finishSingleFile(script, destination, self->m_exportCompressionPopupButton->currentIndex());
            else
                QFile::remove(script);
        });
    });
}

// Turns the finished script into the chosen file, as an archive or as it is. Success ends the
// sheet; on failure the window stays open and the message names the kept script, so the export
// isn't lost.
void MorrowExportObjectsWindowController::finishSingleFile(const QString& script, const QString& destination, int compression)
{
    // The chosen file is replaced in one step once the new one is whole; it
    // is never removed first, so a failure leaves it as it was.
    bool placed = false;
    QBError error;
    const MachTimer timer = MachTimer::startTimer();
    switch (compression) {
    case ZipCompression:
        // The archive gets one entry, named Morrow.sql; otherwise the random name of the temporary
        // file would be what the user unpacks.
        placed = QBCkoZip().createZip(QUrl::fromLocalFile(destination), {QUrl::fromLocalFile(script)},
                                      QStringList{QStringLiteral("Morrow.sql")}, nullptr, &error);
        QBLog(placed ? QStringLiteral("Zipping file took %1 seconds.").arg(timer.elapsedSeconds(), 0, 'f', 2)
                     : QStringLiteral("Error zipping: %1").arg(error.localizedDescription()));
        break;
    case GzipCompression:
        placed = QBCkoGzip().createGzip(QUrl::fromLocalFile(destination), QUrl::fromLocalFile(script), nullptr, &error);
        QBLog(placed ? QStringLiteral("Gzipping took %1 seconds.").arg(timer.elapsedSeconds(), 0, 'f', 2)
                     : QStringLiteral("Error zipping: %1").arg(error.localizedDescription()));
        break;
    default:
        // Here the script itself becomes the chosen file, so the deletion further down leaves this
        // case out. The two archive formats write a new file and leave the script over.
        placed = QBResultSetExportHelper::replaceFile(script, destination, &error);
        if (!placed)
            QBLog(QStringLiteral("Error moving file from temp to actual: %1").arg(error.localizedDescription()));
        break;
    }
    // Shows the user the file that holds the result: the destination if it was written, else the
    // temporary script.
    QBGridFileServices::shared().revealInFileViewer(placed ? destination : script);
    // The archive holds the script now; a failed one keeps it for the user.
    if (placed && compression != NoCompression)
        QFile::remove(script);
    if (!placed) {
        showAlert(QStringLiteral("The export could not be saved"),
                  QStringLiteral("%1\n\nThe script was kept at %2.").arg(error.localizedDescription(), script));
        return;
    }
    endSheetWithReturnCode(QBModalResponseOK);
}

// Asks for a folder and lets the export write into it with one file per object. There is no
// temporary script and no step to place or compress the result, so files already written stay in
// the folder if a later one fails.
void MorrowExportObjectsWindowController::saveToMultipleFiles()
{
    QBOpenPanelOptions options;
    options.title = QStringLiteral("Pick a root folder for export");
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.canCreateDirectories = true;
    options.prompt = QStringLiteral("Export");
    const QPointer<MorrowExportObjectsWindowController> self(this);
    QBDialogProvider::shared().beginOpenPanel(this, options, [self](const QStringList& paths) {
        if (!self || paths.isEmpty())
            return;
        const QString root = paths.first();
        // The folder is shown even when the window has gone, since the files are already where the
        // user wanted them; ending the sheet needs the window.
        self->startExport(root, true, [self, root] {
            QBGridFileServices::shared().revealInFileViewer(root);
            if (self)
                self->endSheetWithReturnCode(QBModalResponseOK);
        });
    });
}

#include "moc_MorrowExportObjectsWindowController.cpp"
