#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

#include <memory>

class QBTextView;
class QBTextViewCompletionDelegateHelper;
class QLineEdit;
class QPushButton;
class SQLHighlighter;
class SQLiteDocument;
class SQLiteTable;

// The sheet that edits the SELECT of a view. Save replaces the view (drop and
// create, under the document's table update) and ends with 1; a refused
// statement leaves the old view, and the sheet stays open with the edited
// text. Cancel ends with 0. The name is shown, not edited: a view keeps its
// name here.
class MORROWSQLITEMACOS_EXPORT ViewDesignerWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit ViewDesignerWindowController(QWidget* parent = nullptr);
    ~ViewDesignerWindowController() override;

    // The view, as a copy the opener made.
    const std::shared_ptr<SQLiteTable>& table() const { return m_table; }
    void setTable(const std::shared_ptr<SQLiteTable>& table);
    SQLiteDocument* sqlDocument() const { return m_sqlDocument; }
    // Also wires the editor's highlighting and completion to the document.
    void setSqlDocument(SQLiteDocument* document);

    void onAccept();
    void onCancel();
    // Follows the colouring switch and the theme.
    void applicationPreferencesChanged();

    // The new definition Save hands to the update, made from the editor's text.
    static QString viewStatement(const SQLiteTable& view, const QString& selectText);

    QBTextView* codeTextView() const { return m_codeTextView; }
    QLineEdit* viewNameTextField() const { return m_viewNameTextField; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<SQLHighlighter>& highlighter() const { return m_highlighter; }

private:
    void windowDidLoad();
    void wireEditorToDocument();

    std::shared_ptr<SQLiteTable> m_table;
    QPointer<SQLiteDocument> m_sqlDocument;
    std::shared_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    QBTextView* m_codeTextView;
    QLineEdit* m_viewNameTextField;
    QPushButton* m_cancelButton;
    QPushButton* m_saveButton;
    QBNotificationObservation m_preferencesObservation;
    bool m_saving = false;
};
