#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MySQLTriggerModel;
class QBTextView;
class QBTextViewCompletionDelegateHelper;
class QComboBox;
class QLineEdit;
class QPushButton;
class SQLHighlighter;

// The sheet in which one trigger's name, time, event and body are written,
// the body in the SQL editor with the connection's completion. It writes
// the model it was given only on a valid accept.
class MORROWMYSQLMACOS_EXPORT MySQLEditTriggerWindowController : public QBWindowController {
    Q_OBJECT

public:
    MySQLEditTriggerWindowController(const std::shared_ptr<MySQLTriggerModel>& trigger, const QStringList& tablePath,
                                     const std::shared_ptr<MorrowDBC>& dbc, QWidget* parent = nullptr);
    ~MySQLEditTriggerWindowController() override;

    void windowDidLoad();
    void onAccept();
    void onCancel();

    QBTextView* queryTextView() const { return m_queryTextView; }
    QLineEdit* triggerNameTextField() const { return m_triggerNameTextField; }
    QComboBox* triggerTimePopupButton() const { return m_triggerTimePopupButton; }
    QComboBox* triggerEventPopupButton() const { return m_triggerEventPopupButton; }
    QBTextViewCompletionDelegateHelper* completionHelper() const { return m_completionHelper.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showAlert(const QString& message, const QString& information);

    std::shared_ptr<MySQLTriggerModel> m_localTriggerEntry;
    std::shared_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    bool m_loaded = false;

    QBTextView* m_queryTextView = nullptr;
    QLineEdit* m_triggerNameTextField = nullptr;
    QComboBox* m_triggerTimePopupButton = nullptr;
    QComboBox* m_triggerEventPopupButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_acceptButton = nullptr;
};
