/*
 * Builds the frame of a column page and passes events between its grid, its buttons and the
 * subclass. The model made here asks the page's virtual cell methods for what it shows, so the
 * rows stay with the subclass. An install method has to create the grid and the buttons before the
 * code that uses them can run. A load goes from beginLoading through the worker to endLoading, the
 * caller's show function and tellDesignerIdle. Editor popovers are tracked one at a time, by
 * popover, editor, row and column.
 */
#include "Designer/MorrowDesignerColumnPage.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerIdentityEditor.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

MorrowDesignerColumnPage::MorrowDesignerColumnPage(QWidget* parent)
    : MorrowDesignerViewController(parent)
{
}

MorrowDesignerColumnPage::~MorrowDesignerColumnPage()
{
    // Its close would call back into a page that is going.
    if (m_editorPopover) {
        m_editorPopover->blockSignals(true);
        delete m_editorPopover;
    }
}

void MorrowDesignerColumnPage::makeGridAndButtons(MorrowDesignerGridModel* model, const QStringList& segmentLabels,
                                                  const QStringList& segmentToolTips)
{
    m_columnTableView = new MorrowDesignerTableView(model, this);
    m_columnTableView->setObjectName(QStringLiteral("columnTableView"));
    m_columnSegmentedControl = new MorrowSegmentedControl(segmentLabels, segmentToolTips, this);
    // All segments start off, and nothing in this class turns one on: that is left to the code
    // that fills the page.
    for (int segment = 0; segment < segmentLabels.size(); ++segment)
        m_columnSegmentedControl->setEnabled(false, segment);
}

void MorrowDesignerColumnPage::installColumnGridAboveButtons(MorrowDesignerGridModel* model, const QStringList& segmentLabels,
                                                             const QStringList& segmentToolTips, QWidget* accessory)
{
    // The title label and the spinner stay null in this layout, which is why setTitleText and
    // setSpinnerVisible test for them.
    makeGridAndButtons(model, segmentLabels, segmentToolTips);
    m_columnSegmentedControl->setButtonsApart(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_columnSegmentedControl);
    buttons->addStretch(1);
    if (accessory) {
        accessory->setParent(this);
        buttons->addWidget(accessory);
    }
    // The sheet around the page spaces it: no margins of its own.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_columnTableView, 1);
    layout->addLayout(buttons);
}

void MorrowDesignerColumnPage::installColumnGrid(MorrowDesignerGridModel* model, const QStringList& segmentLabels,
                                                 const QStringList& segmentToolTips)
{
    makeGridAndButtons(model, segmentLabels, segmentToolTips);

    m_titleTextField = new QLabel(this);
    QFont bold = m_titleTextField->font();
    bold.setBold(true);
    m_titleTextField->setFont(bold);
    // An explicit minimum overrides the label's own size hint, so a long table path is cut off
    // instead of forcing the page wider.
    m_titleTextField->setMinimumSize(10, 10);
    auto* image = new QLabel(this);
    image->setPixmap(QBDatabaseTreeEntry::databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table")).pixmap(16, 16));
    image->setFixedSize(16, 16);
    m_columnDetailsProgressIndicator = new QProgressBar(this);
    // Minimum and maximum both 0 make the bar a busy indicator without a percentage.
    m_columnDetailsProgressIndicator->setRange(0, 0);
    m_columnDetailsProgressIndicator->setTextVisible(false);
    m_columnDetailsProgressIndicator->setFixedWidth(80);
    m_columnDetailsProgressIndicator->hide();

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    header->addWidget(m_columnSegmentedControl);
    // This stretch and the one after the title share the spare width, so the title sits in the
    // middle of what the buttons leave. A hidden spinner takes no room, so the title shifts a
    // little when it appears.
    header->addStretch(1);
    header->addWidget(image);
    header->addSpacing(5);
    header->addWidget(m_titleTextField);
    header->addStretch(1);
    header->addWidget(m_columnDetailsProgressIndicator);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_columnTableView, 1);
}

void MorrowDesignerColumnPage::setTitleText(const QString& title)
{
    // The label is made with the view, so a path set before the page is first shown still reaches
    // the title.
    loadViewIfNeeded();
    if (m_titleTextField) {
        m_titleTextField->setText(title);
        m_titleTextField->adjustSize();
    }
}

void MorrowDesignerColumnPage::setSpinnerVisible(bool visible)
{
    if (m_columnDetailsProgressIndicator)
        m_columnDetailsProgressIndicator->setVisible(visible);
}

void MorrowDesignerColumnPage::setTablePath(const QStringList& tablePath)
{
    m_tablePath = tablePath;
    // For display only: {"db", "t"} reads "db.t", while m_tablePath keeps the parts apart.
    setTitleText(tablePath.join(u'.'));
}

void MorrowDesignerColumnPage::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

// The model is made without a parent and its callbacks hold a bare pointer to the page. It has to
// go to an install method, where the page takes it over, and must not outlive the page.
MorrowDesignerGridModel* MorrowDesignerColumnPage::makeColumnGridModel(const QList<MorrowDesignerGridColumn>& columns)
{
    auto* model = new MorrowDesignerGridModel(columns);
    model->setRowCountFunction([this] { return numberOfColumnRows(); });
    model->setValueFunction([this](int row, const QString& identifier, int role) { return objectValue(row, identifier, role); });
    model->setCommitFunction(
        [this](int row, const QString& identifier, const QVariant& value) { setObjectValue(row, identifier, value); });
    model->setEditableFunction([this](int row, const QString& identifier) { return shouldEditCell(row, identifier); });
    model->setEnabledFunction([this](int row, const QString& identifier) { return isCellEnabled(row, identifier); });
    model->setItemsFunction([this](int row, const QString& identifier) { return cellChoices(row, identifier); });
    return model;
}

void MorrowDesignerColumnPage::redrawGridRow(int row)
{
    if (!m_columnTableView)
        return;
    auto* model = m_columnTableView->gridModel();
    // No roles are named, so the view reads every role of these cells again, colours included.
    Q_EMIT model->dataChanged(model->index(row, 0), model->index(row, model->columnCount() - 1));
}

void MorrowDesignerColumnPage::redrawGridCell(int row, const QString& identifier)
{
    // Also -1 while there is no grid, so this one test covers the uses of the table view below.
    const int column = gridColumnOf(identifier);
    if (column < 0)
        return;
    const QModelIndex index = m_columnTableView->gridModel()->index(row, column);
    Q_EMIT m_columnTableView->gridModel()->dataChanged(index, index);
}

int MorrowDesignerColumnPage::gridColumnOf(const QString& identifier) const
{
    return m_columnTableView ? m_columnTableView->gridModel()->columnOf(identifier) : -1;
}

bool MorrowDesignerColumnPage::isDefaultValue(const QVariant& value)
{
    // An invalid value, the null marker and an empty text are each no default; the number 0 is
    // one, as its text is "0".
    return value.isValid() && !isQBNull(value) && !value.toString().isEmpty();
}

QVariant MorrowDesignerColumnPage::defaultCellValue(int role, bool automatic, bool hasDefault, const QString& defaultText,
                                                    bool nullable)
{
    // The automatic value wins over a default, and a default over the null marker. A column with
    // neither shows the marker when it is nullable and a blank cell when it is not.
    const bool nullMarker = !automatic && !hasDefault && nullable;
    if (role == Qt::ForegroundRole) {
        if (automatic)
            return QColor(Qt::gray);
        // The marker may be an empty text, which has no attributes at index 0 to read.
        const QBStyledText& marker = QBTableResources::nullAttributedString();
        if (nullMarker && marker.length() > 0)
            return marker.attributesAtIndex(0).foreground();
        return QVariant();
    }
    // Answered before the display texts, so that an editor never opens holding "<auto>" or the
    // null marker, which could then be committed as a real default.
    if (role == Qt::EditRole)
        return hasDefault ? defaultText : QString();
    if (role != Qt::DisplayRole)
        return QVariant();
    if (automatic)
        return QStringLiteral("<auto>");
    if (hasDefault)
        return defaultText;
    return nullMarker ? QBTableResources::nullAttributedString().string() : QString();
}

// Needs the grid and the buttons in place, and is meant to be called once: a second call would
// leave two connections, and one click on + would then add twice. canAdd is asked only for the
// double click; the + button calls add without it.
void MorrowDesignerColumnPage::installAddAndRemove(std::function<void()> add, std::function<void()> remove,
                                                   std::function<bool()> canAdd)
{
    m_addColumn = std::move(add);
    m_canAddColumn = std::move(canAdd);
    // An item view gets its mouse events on the viewport, so a filter on the view itself would not
    // see the double click.
    m_columnTableView->viewport()->installEventFilter(this);
    connect(m_columnSegmentedControl, &MorrowSegmentedControl::segmentClicked, this, [this, remove = std::move(remove)](int segment) {
        if (segment == 0)
            m_addColumn();
        else if (segment == 1)
            remove();
    });
}

bool MorrowDesignerColumnPage::eventFilter(QObject* watched, QEvent* event)
{
    if (m_addColumn && m_columnTableView && watched == m_columnTableView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is in viewport coordinates, as indexAt expects. A double click that hits a
        // cell is left to the base class and the view, so it can still start editing.
        if (!m_columnTableView->indexAt(mouse->position().toPoint()).isValid() && m_canAddColumn()) {
            m_addColumn();
            return true;
        }
    }
    return MorrowDesignerViewController::eventFilter(watched, event);
}

void MorrowDesignerColumnPage::editAddedRow(std::function<int()> rowOf, int column)
{
    QPointer<MorrowDesignerColumnPage> self(this);
    // The row is looked up when the timer fires, not when it is set, because rows may be added,
    // removed or reloaded in those 250 ms.
    QTimer::singleShot(250, this, [self, rowOf = std::move(rowOf), column] {
        if (!self)
            return;
        const int at = rowOf();
        if (at < 0)
            return;
        self->m_columnTableView->selectRow(at);
        const QModelIndex index = self->m_columnTableView->gridModel()->index(at, column);
        self->m_columnTableView->scrollTo(index);
        self->m_columnTableView->edit(index);
    });
    m_columnTableView->setFocus();
}

void MorrowDesignerColumnPage::beginLoading(const QList<int>& segmentsOff)
{
    // The buttons and the grid are used below without a null test, so the view has to exist first.
    loadViewIfNeeded();
    m_loading = true;
    for (int segment : segmentsOff)
        m_columnSegmentedControl->setEnabled(false, segment);
    setSpinnerVisible(true);
    m_columnTableView->setEnabled(false);
    if (m_delegate)
        m_delegate->tabBeganProcessing();
}

void MorrowDesignerColumnPage::endLoading()
{
    // Only the flag and the spinner are reset. The grid and the buttons that beginLoading turned
    // off are still off when the show function runs, so turning them on again is its task.
    m_loading = false;
    setSpinnerVisible(false);
}

void MorrowDesignerColumnPage::tellDesignerIdle()
{
    // loadOnWorker calls this after show, so the designer hears that the page is idle only when
    // the results are in place.
    if (m_delegate)
        m_delegate->tabFinishedProcessing();
}

void MorrowDesignerColumnPage::showEditorPopover(int row, int column, const std::function<QBViewController*()>& makeEditor,
                                                 std::function<void()> willClose)
{
    // With a popover open at row 2, column 3, a click there closes it and returns, while a click
    // at row 4 closes it and goes on to open a new one. The pointer is cleared before close(), so
    // handlers that run during the close no longer find this popover as the current one.
    if (m_editorPopover) {
        QBCellPopover* open = m_editorPopover;
        m_editorPopover = nullptr;
        open->close();
        // A second click on the same cell only closes it.
        if (m_popoverRow == row && m_popoverColumn == column)
            return;
    }
    // Called only once it is certain that a popover will open, since the page must also dispose of
    // the editor it returns.
    QBViewController* editor = makeEditor();
    m_popoverRow = row;
    m_popoverColumn = column;
    m_popoverEditor = editor;
    QWidget* view = editor->view();
    editor->loadViewIfNeeded();
    auto* popover = makePopover(view, true);
    m_editorPopover = popover;
    // The content is compared with the current editor's view, so a popover closing late cannot run
    // its callback against a newer editor.
    connect(popover, &QBCellPopover::popoverWillClose, this, [this, popover, willClose = std::move(willClose)] {
        if (m_popoverEditor && popover->content() == m_popoverEditor->view() && willClose)
            willClose();
    });
    connect(popover, &QBCellPopover::popoverDidClose, this, [this, popover] { editorPopoverDidClose(popover); });
    showPopoverAtCell(popover, m_columnTableView, row, column, view->sizeHint().width());
}

void MorrowDesignerColumnPage::showIdentityPopover(
    int row, int column, bool newColumn, const std::function<MorrowDesignerIdentityEditor*(const QString& readOnlyMessage)>& makeEditor,
    std::function<void(MorrowDesignerIdentityEditor* editor)> changed)
{
    const QString note = newColumn ? QString() : QStringLiteral("Existing columns may not have identities modified.");
    showEditorPopover(
        row, column, [makeEditor, note] { return makeEditor(note); },
        [this, changed = std::move(changed)] {
            // This runs on popoverWillClose, while the editor is still held; editorPopoverDidClose
            // lets go of it afterwards.
            auto* editor = qobject_cast<MorrowDesignerIdentityEditor*>(popoverEditor());
            if (changed && editor && editor->hasIdentityChanged())
                changed(editor);
        });
}

void MorrowDesignerColumnPage::editorPopoverDidClose(QBCellPopover* popover)
{
    // A popover that does not show the current editor must leave that editor alone.
    if (!m_popoverEditor || popover->content() != m_popoverEditor->view())
        return;
    QBViewController* editor = m_popoverEditor;
    m_popoverEditor = nullptr;
    // The editor is taken from its parent so that nothing else deletes it. deleteLater then waits
    // for the event loop, because this runs inside the popover's own closing signal and its
    // objects may still be in use.
    editor->setParent(nullptr);
    editor->deleteLater();
    if (m_editorPopover == popover)
        m_editorPopover = nullptr;
}

#include "moc_MorrowDesignerColumnPage.cpp"
