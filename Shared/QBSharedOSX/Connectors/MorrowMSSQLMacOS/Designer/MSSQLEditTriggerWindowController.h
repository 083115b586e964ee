#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MSSQLTriggerModel;
class QBTextView;
class QBTextViewCompletionDelegateHelper;
class SQLHighlighter;

// The sheet that edits one SQL Server trigger as its whole CREATE TRIGGER
// text in the SQL editor; OK reads the name from the text.
class MORROWMSSQLMACOS_EXPORT MSSQLEditTriggerWindowController : public QBWindowController {
    Q_OBJECT

public:
    MSSQLEditTriggerWindowController(std::shared_ptr<MSSQLTriggerModel> trigger, const QStringList& tablePath,
                                     std::shared_ptr<MorrowDBC> dbc, QWidget* parent = nullptr);
    ~MSSQLEditTriggerWindowController() override;

    void windowDidLoad();
    void onAccept();
    void onCancel();

    QBTextView* queryTextView() const { return m_queryTextView; }

private:
    void showAlert(const QString& message, const QString& information);

    QBTextView* m_queryTextView = nullptr;
    std::shared_ptr<MSSQLTriggerModel> m_localTriggerEntry;
    std::unique_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
};
