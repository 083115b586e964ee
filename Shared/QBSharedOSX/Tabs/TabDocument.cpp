/*
 * Common ground for a tab's document: it passes menu commands and focus on to the tab's views,
 * keeps its name, file and change count, and asks before unsaved work is lost. Edits come from two
 * sources, the document itself and pending grid edits, and updateEditedMark merges them into one
 * mark in the tab's title. canCloseDocument may go on to saveWithCompletion and saveElsewhere,
 * with the result handed along through callbacks. close asks nothing, so the question has to be
 * settled before it.
 */
#include "TabDocument.h"

#include "Dialogs/QBDialogProvider.h"
#include "Grid/Editing/QBPendingGridEdits.h"
#include "Grid/Editing/QBResultSetEditController.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabResultsArea.h"
#include "Tabs/TabViewController.h"
#include <MorrowCore/Client/MorrowDBC.h>

#include <QApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QWidget>

QString TabDocument::tabTitleWithoutEditedMark() const
{
    return TabModel::withoutEditedMark(tabTitle());
}

// An action missing from this list counts as valid in validateMenuItem even when the tab has no
// results, so a new result command has to be added here.
bool TabDocument::isResultCommand(const QByteArray& action)
{
    return action == "onCopySelectedResultsWithHeadersAsCSVMainMenuItem" || action == "onExportResultSetAsCSVMainMenuItem"
        || action == "onExportResultSetAsJSONMainMenuItem" || action == "onExportResultSetAsXMLMainMenuItem";
}

bool TabDocument::validateMenuItem(const QByteArray& action, const QString&) const
{
    return !isResultCommand(action) || (resultsArea() && hasResults());
}

void TabDocument::onCopySelectedResultsWithHeadersAsCSVMainMenuItem(const QVariant& sender)
{
    if (TabResultsArea* results = resultsArea())
        results->onCopySelectedResultsWithHeadersAsCSV(sender);
}

void TabDocument::onExportResultSetAsCSVMainMenuItem(const QVariant& sender)
{
    if (TabResultsArea* results = resultsArea())
        results->onExportCSV(sender);
}

void TabDocument::onExportResultSetAsJSONMainMenuItem(const QVariant& sender)
{
    if (TabResultsArea* results = resultsArea())
        results->onExportJson(sender);
}

void TabDocument::onExportResultSetAsXMLMainMenuItem(const QVariant& sender)
{
    if (TabResultsArea* results = resultsArea())
        results->onExportXML(sender);
}

TabDocument::TabDocument(QObject* parent)
    : QObject(parent)
{
    // The signal is shared by the grids of all tabs, so each document picks out those whose parent
    // widget is its own view or lies inside it. A null grid, or one whose parent is no widget, is
    // ignored.
    connect(&QBPendingGridEdits::shared(), &QBPendingGridEdits::changed, this, [this](QBResultSetEditController* grid) {
        auto* view = grid ? qobject_cast<QWidget*>(grid->parent()) : nullptr;
        if (m_tabViewController && view && (view == m_tabViewController || m_tabViewController->isAncestorOf(view)))
            updateEditedMark();
    });
}

QList<QBResultSetEditController*> TabDocument::pendingGridEdits() const
{
    return QBPendingGridEdits::under(m_tabViewController);
}

// m_markedForGridEdits remembers that the mark stands for grid edits alone. A grid edit in an
// unedited document sets mark and flag, and both go once no grid edits are pending. A mark set for
// any other reason is never removed here.
void TabDocument::updateEditedMark()
{
    TabModel* model = m_tabViewController ? m_tabViewController->tabModel() : nullptr;
    if (!model || model->title().isEmpty())
        return;
    const QString title = model->title();
    const bool marked = TabModel::hasEditedMark(title);
    const bool gridEdits = !pendingGridEdits().isEmpty();
    // The document's own edits now justify the mark too, so finishing the grid edits later must
    // not take it away.
    if (marked && isDocumentEdited())
        m_markedForGridEdits = false;
    if (!marked && (gridEdits || isDocumentEdited())) {
        m_markedForGridEdits = !isDocumentEdited();
        model->setTitle(TabModel::withEditedMark(title));
        model->setIsEdited(true);
    } else if (marked && m_markedForGridEdits && !gridEdits && !isDocumentEdited()) {
        m_markedForGridEdits = false;
        model->setTitle(TabModel::withoutEditedMark(title));
        model->setIsEdited(false);
    }
}

TabDocument::~TabDocument() = default;

TabViewController* TabDocument::tabViewController() const
{
    return m_tabViewController;
}

void TabDocument::setTabViewController(TabViewController* controller)
{
    m_tabViewController = controller;
}

TabViewController* TabDocument::makeTabViewController()
{
    return new TabViewController();
}

// A tab model's title wins even when it is empty; displayName serves only while there is no model.
QString TabDocument::tabTitle() const
{
    if (m_tabViewController && m_tabViewController->tabModel())
        return m_tabViewController->tabModel()->title();
    return displayName();
}

QString TabDocument::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    // A file at /tmp/a.sql is shown as a.sql; with neither a name nor a valid URL the result is
    // empty.
    return m_fileURL.isValid() ? QFileInfo(m_fileURL.toLocalFile()).fileName() : QString();
}

void TabDocument::setFileURL(const QUrl& url)
{
    if (m_fileURL == url)
        return;
    m_fileURL = url;
    Q_EMIT fileURLChanged();
}

std::shared_ptr<MorrowDBC> TabDocument::dbc() const
{
    return m_tabViewController ? m_tabViewController->dbc() : nullptr;
}

// The count may go below zero: an undo straight after Cleared leaves -1. Cleared signals even when
// the edited state did not change; the other two signal only when it did.
void TabDocument::updateChangeCount(ChangeType change)
{
    const bool was = isDocumentEdited();
    switch (change) {
    case ChangeType::Done:
        ++m_changeCount;
        break;
    case ChangeType::Undone:
        --m_changeCount;
        break;
    case ChangeType::Cleared:
        m_changeCount = 0;
        break;
    }
    if (was != isDocumentEdited() || change == ChangeType::Cleared)
        Q_EMIT editedChanged();
}

QWidget* TabDocument::windowForSheet() const
{
    QWidget* window = nullptr;
    // The parent is asked by method name, and the call must be direct because a queued one cannot
    // return a value. If there is no parent or it gives no window, the active window is used,
    // which can be null too.
    if (m_parentDocument)
        QMetaObject::invokeMethod(m_parentDocument.data(), "windowForSheet", Qt::DirectConnection,
                                  Q_RETURN_ARG(QWidget*, window));
    if (!window)
        window = QApplication::activeWindow();
    return window;
}

void TabDocument::hasLostFocus()
{
    if (m_tabViewController)
        m_tabViewController->hasLostFocus();
}

void TabDocument::hasReceivedFocus()
{
    if (m_tabViewController)
        m_tabViewController->hasReceivedFocus();
}

// An unedited document gets its answer at once, before this method returns; otherwise the answer
// waits for the alert or the save.
void TabDocument::canCloseDocument(const std::function<void(bool shouldClose)>& answer)
{
    if (!isDocumentEdited()) {
        answer(true);
        return;
    }
    const bool canSave = (fileURL().isValid() && !fileURL().isEmpty()) || canSaveAs();
    QBAlert alert;
    alert.messageText = tr("Do you want to save the changes made to the document “%1”?").arg(tabTitleWithoutEditedMark());
    alert.informativeText = closeQuestionInformativeText();
    // The order of the buttons fixes the numbers below. With Save, the indexes are Save 0, Cancel
    // 1, Don’t Save 2; without it, Cancel 0 and Don’t Save 1. Responses count from
    // QBAlertFirstButtonReturn in the same order, so a change here must be carried through to all
    // of them.
    alert.buttons = canSave ? QStringList{tr("Save"), tr("Cancel"), tr("Don’t Save")}
                            : QStringList{tr("Cancel"), tr("Don’t Save")};
    alert.cancelButton = canSave ? 1 : 0;
    alert.destructiveButton = canSave ? 2 : 1;
    QPointer<TabDocument> self(this);
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, [self, canSave, answer](int response) {
        // The caller still gets an answer when the document was deleted while the alert was open.
        if (!self) {
            answer(false);
            return;
        }
        const int dontSave = canSave ? QBAlertFirstButtonReturn + 2 : QBAlertFirstButtonReturn + 1;
        if (response == dontSave) {
            answer(true);
            return;
        }
        if (canSave && response == QBAlertFirstButtonReturn) {
            // Closes only once the text is safely written.
            self->saveWithCompletion([answer](bool saved) { answer(saved); });
            return;
        }
        // Cancel and any other response keep the document open.
        answer(false);
    });
}

QString TabDocument::closeQuestionInformativeText() const
{
    return tr("Your changes will be lost if you don’t save them.");
}

void TabDocument::saveWithCompletion(const std::function<void(bool saved)>& completion)
{
    QString error;
    if (saveToFile(&error)) {
        if (completion)
            completion(true);
        return;
    }
    QBAlert failed;
    failed.style = QBAlert::Style::Critical;
    failed.messageText = tr("The document could not be saved.");
    failed.informativeText = error;
    if (!canSaveAs()) {
        failed.buttons = {tr("OK")};
        // The completion below does not depend on this alert being answered, as there is no choice
        // to wait for. With Save As on offer it is called only after the answer.
        QBDialogProvider::shared().beginAlert(windowForSheet(), failed, {});
        if (completion)
            completion(false);
        return;
    }
    // A file that cannot be written (read-only, a folder gone) keeps its
    // text: the way on is another file.
    failed.informativeText = error.isEmpty() ? tr("You can save it to another file.")
                                             : tr("%1 You can save it to another file.").arg(error);
    failed.buttons = {tr("Save As…"), tr("Cancel")};
    failed.cancelButton = 1;
    QPointer<TabDocument> self(this);
    QBDialogProvider::shared().beginAlert(windowForSheet(), failed, [self, completion](int response) {
        if (self && response == QBAlertFirstButtonReturn) {
            self->saveElsewhere(completion);
            return;
        }
        if (completion)
            completion(false);
    });
}

// Reports that nothing was saved, so a close waiting on this result is called off.
void TabDocument::saveElsewhere(const std::function<void(bool saved)>& completion)
{
    if (completion)
        completion(false);
}

// Always fails with a message, which saveWithCompletion shows in its alert. The pointer may be
// null when the caller wants no text.
bool TabDocument::saveToFile(QString* errorMessage)
{
    if (errorMessage)
        *errorMessage = tr("This tab has nothing to save.");
    return false;
}

void TabDocument::close()
{
    if (m_closed)
        return;
    // Set before the call, so a close that comes back from removeDocumentFromWindow returns at
    // once. Nothing of the document is used after that call.
    m_closed = true;
    // Looked up by name: the tab does not need the window document's class.
    if (m_parentDocument)
        QMetaObject::invokeMethod(m_parentDocument.data(), "removeDocumentFromWindow", Qt::DirectConnection,
                                  Q_ARG(QObject*, this));
}

#include "moc_TabDocument.cpp"
