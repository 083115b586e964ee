// The grid's cell buttons and the editors they open: the text window, the
// pick list of an enumeration, the date and time popover, the binary viewer.
#include "Grid/QBResultGridToolsState.h"

#include "Grid/Editing/QBDateTimeEditorViewController.h"
#include "Grid/Editing/QBEnumEditorViewController.h"
#include "Grid/Editing/QBResultSetEditController.h"
#include "Grid/Editing/QBTextEditorWindowController.h"
#include "Grid/MorrowPreviewImageWindowController.h"
#include "Grid/QBDisclosureTextFieldCell.h"
#include "Grid/QBResultGridTools.h"
#include "Grid/QBResultsTableView.h"
#include "Popover/QBCellPopover.h"

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>

#include <QPointer>

// Wraps the state provider the cell already has: the table's answer is taken first and only the
// two button flags are set on top of it. A second call would wrap this provider in another one.
void QBResultSetViewController::setUpCellButtons()
{
    QBDisclosureTextFieldCell* cell = m_table->cell();
    const QBDisclosureTextFieldCell::StateProvider tableState = cell->stateProvider();
    // The provider lives in the cell, so it holds the grid through a guarded pointer; once the
    // grid is gone it passes on the table's state alone.
    QPointer<QBResultSetViewController> self(this);
    cell->setStateProvider([self, tableState](int row, int column) {
        QBDisclosureTextFieldCell::State state = tableState ? tableState(row, column) : QBDisclosureTextFieldCell::State();
        if (!self || row < 0 || column < 0)
            return state;
        // Only the focused cell is asked its data type: every cell is drawn through here.
        const std::optional<QBRowAndCol> focused = self->mainRowAndCol();
        const bool isFocused = focused && focused->row() == row && focused->col() == column;
        state.hasDisclosure = isFocused && self->showsDisclosureButton(quint64(row), column);
        // The preference widens the foreign-key button only: with it on, a key column shows the
        // button in each row, while the disclosure button stays with the focused cell. With it
        // off, the key lookup is skipped for cells without focus.
        const bool everyCell =
            MorrowApplicationPreferences::sharedInstance().resultGridPreferences().resultsGridAlwaysShowForeignKeys();
        state.hasForeignKey = (everyCell || isFocused) && self->foreignKeyForColumn(quint64(row), column) != nullptr;
        return state;
    });
}

void QBResultSetViewController::resultTableViewCellButtonClicked(QBResultsTableView*, qint64 row, qint64 column,
                                                                 bool foreignKey)
{
    if (row < 0 || column < 0)
        return;
    if (!foreignKey) {
        // No position is passed on, because the disclosure button is drawn on the focused cell
        // only. The foreign-key button can appear on other cells, so the branch below uses the
        // clicked row and column.
        cellDisclosureButtonAction();
        return;
    }
    if (const auto key = foreignKeyForColumn(quint64(row), int(column)))
        openForeignKey(key, quint64(row));
}

QBCellPopover* QBResultSetViewController::editorPopover() const
{
    return tools().editorPopover;
}

void QBResultSetViewController::closeEditorPopover()
{
    // Call this without popoverLock held: the popoverDidClose handler set in showEditorPopover
    // takes that mutex, and a std::mutex cannot be locked twice by one thread.
    if (QBCellPopover* popover = tools().editorPopover)
        popover->close();
}

// Text and Image open as sheets on the grid, Enum and DateTime in a popover under the cell. Edits
// from the first three go back through the edit controller's setObjectValue, which takes the
// column before the row. A sheet clears the remembered cell in its completion, a popover in its
// close handler.
void QBResultSetViewController::openCellEditor(const DisclosureRequest& request)
{
    closeEditorPopover();
    const auto editor = QBResultGridTools::DisclosureEditor(request.editor);
    // What the editor may change is what typing in the cell may change.
    const bool readOnly = !editController()->tableViewCanEditTableColumn(request.row, quint64(request.column));
    // Copied out of the request, since the save blocks run after this call has returned and must
    // not refer to it.
    const quint64 row = request.row;
    const quint64 column = quint64(request.column);
    QPointer<QBResultSetViewController> self(this);

    switch (editor) {
    case QBResultGridTools::DisclosureEditor::Text: {
        auto* sheet = new QBTextEditorWindowController(this);
        sheet->setIsReadOnly(readOnly);
        sheet->setText(request.text);
        if (request.highlighter == int(QBResultGridTools::DisclosureHighlighter::JSON))
            sheet->setHighlighterClass(QBTextEditorWindowController::jsonHighlighterClass());
        else if (request.highlighter == int(QBResultGridTools::DisclosureHighlighter::XML))
            sheet->setHighlighterClass(QBTextEditorWindowController::xmlHighlighterClass());
        QPointer<QBTextEditorWindowController> held(sheet);
        // Only a changed text reaches the edit controller, so saving an untouched one makes no
        // edit.
        sheet->setSaveBlock([self, held, row, column] {
            if (self && held && held->hasChanged())
                self->editController()->setObjectValue(held->text(), column, row);
        });
        sheet->beginSheetModalForWindow(this, [self, sheet](int) {
            if (self)
                self->clearEditorPopoverRowAndCol();
            // The sheet's own callback is still running here, so it is freed through the event
            // loop rather than deleted at once.
            sheet->deleteLater();
        });
        return;
    }
    case QBResultGridTools::DisclosureEditor::Enum: {
        auto* list = new QBEnumEditorViewController;
        list->setIsReadOnly(readOnly);
        list->setSelectedValue(request.value);
        list->setEnumHelper(m_helper ? m_helper->enumDetailsForColumn(columnIdentifier(request.column)) : nullptr);
        list->loadViewIfNeeded();
        QPointer<QBEnumEditorViewController> held(list);
        list->setSaveBlock([self, held, row, column] {
            if (!self || !held)
                return;
            if (held->hasChanged())
                self->editController()->setObjectValue(held->selectedValue(), column, row);
            self->closeEditorPopover();
        });
        showEditorPopover(list, request);
        return;
    }
    case QBResultGridTools::DisclosureEditor::DateTime: {
        auto* picker = new QBDateTimeEditorViewController;
        picker->setIsReadOnly(readOnly);
        // A cell may hold a real QDateTime or a text to be parsed. Any other type leaves this
        // empty, and the picker opens without a date.
        std::optional<QDateTime> date;
        if (request.value.metaType().id() == QMetaType::QDateTime)
            date = request.value.toDateTime();
        else if (request.value.metaType().id() == QMetaType::QString)
            date = QBResultGridTools::dateFromCellText(request.value.toString());
        picker->setDateTime(date);
        picker->loadViewIfNeeded();
        QPointer<QBDateTimeEditorViewController> held(picker);
        picker->setSaveBlock([self, held, row, column] {
            if (!self || !held)
                return;
            self->closeEditorPopover();
            // The value goes back as text to the second: 14:07:09.250 on 5 March 2024 becomes
            // "2024-03-05 14:07:09". A picker without a date writes nothing.
            if (held->hasChanged() && held->dateTime())
                self->editController()->setObjectValue(
                    held->dateTime()->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), column, row);
        });
        showEditorPopover(picker, request);
        return;
    }
    case QBResultGridTools::DisclosureEditor::Image: {
        auto* viewer = new MorrowPreviewImageWindowController;
        // Takes the flag that showCellBytes worked out for the request, not the one computed
        // above.
        viewer->setIsReadOnly(request.readOnly);
        viewer->setData(request.value.toByteArray());
        viewer->windowDidLoad();
        viewer->beginSheetModalForWindow(this, [self, viewer](int) {
            if (self)
                self->clearEditorPopoverRowAndCol();
            viewer->deleteLater();
        });
        return;
    }
    case QBResultGridTools::DisclosureEditor::None:
        return;
    }
}

void QBResultSetViewController::showEditorPopover(QWidget* content, const DisclosureRequest& request)
{
    auto* popover = new QBCellPopover(content, this);
    QBResultGridToolsState& state = tools();
    {
        const std::lock_guard<std::mutex> lock(state.popoverLock);
        state.editorPopover = popover;
        state.editorPopovers.append(popover);
    }
    QPointer<QBResultSetViewController> self(this);
    // The popover pointer serves here only as a key to compare and remove; it is not dereferenced.
    connect(popover, &QBCellPopover::popoverDidClose, this, [self, popover] {
        if (!self)
            return;
        QBResultGridToolsState& tools = self->tools();
        const std::lock_guard<std::mutex> lock(tools.popoverLock);
        tools.editorPopovers.removeAll(popover);
        // A replaced popover may report its close after its successor was recorded. The comparison
        // keeps such a late report from clearing the state of the one now open.
        if (tools.editorPopover == popover) {
            tools.editorPopover = nullptr;
            tools.editorPopoverRowAndCol.reset();
        }
    });
    // Under the cell, on the screen: the cell's frame in the table, its bottom edge.
    const QModelIndex index = m_table->model()->index(int(request.row), request.column);
    // visualRect answers in viewport coordinates, so the viewport does the mapping to the screen;
    // mapping through the table would be off by the size of its headers.
    const QRect cell = m_table->visualRect(index);
    popover->showAt(m_table->viewport()->mapToGlobal(cell.bottomLeft()));
}
