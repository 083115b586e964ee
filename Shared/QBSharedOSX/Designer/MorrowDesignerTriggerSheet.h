#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QSize>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QBTextView;
class QBTextViewCompletionDelegateHelper;
class QLayout;
class SQLHighlighter;
class SQLMetadataTokenizerOptions;

// The sheet in which a designer edits one trigger: the connector's fields
// (its name, timing, events; none where the statement says it all) above
// the statement in the SQL editor, over Cancel and OK. The editor
// highlights as the connection reads SQL and may complete from the
// connection. OK writes the trigger it was given only when the
// connector's check passes; a failed check warns over the sheet.
class QBSHARED_EXPORT MorrowDesignerTriggerSheet : public QBWindowController {
    Q_OBJECT

public:
    struct Options {
        // How the editor reads the statement; the connection's own when null.
        std::shared_ptr<SQLMetadataTokenizerOptions> preParsingOptions;
        bool completesFromConnection = true;
        // Return in a field accepts the sheet; without it Return belongs to the fields and the editor.
        bool okIsDefault = true;
        QSize size{640, 420};
    };

    ~MorrowDesignerTriggerSheet() override;

    // Sets the editor up and shows the trigger; once, the first show at the latest.
    void windowDidLoad();
    void onAccept();
    void onCancel();

    QBTextView* queryTextView() const { return m_queryTextView; }
    QBTextViewCompletionDelegateHelper* completionHelper() const { return m_completionHelper.get(); }

protected:
    MorrowDesignerTriggerSheet(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc, const Options& options,
                               QWidget* parent);

    // Once, from the subclass's constructor after it made its fields: those
    // fields above the statement (or null), the statement's label (or
    // empty), the editor and the buttons.
    void installLayout(QLayout* fields, const QString& statementLabel);
    // The trigger into the connector's fields; answers the statement to edit.
    virtual QString showTrigger() = 0;
    // Checks the fields and the editor's statement: writes the trigger and
    // answers true, or warns and answers false.
    virtual bool acceptTrigger() = 0;
    // A warning with OK over the sheet.
    void showAlert(const QString& message, const QString& information);
    void showEvent(QShowEvent* event) override;

    const QStringList& tablePath() const { return m_tablePath; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    Options m_options;
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    QBTextView* m_queryTextView = nullptr;
    bool m_loaded = false;
};
