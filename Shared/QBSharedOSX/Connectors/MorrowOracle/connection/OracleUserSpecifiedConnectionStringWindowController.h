#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <optional>

class QPlainTextEdit;
class QPushButton;

// The sheet in which the user types an Oracle connection descriptor in place
// of the server and SID fields. Accept (Return) checks that the trimmed text
// names a host and an SID or a service name and that its round brackets
// balance, and hands the text back as typed with code 1; an empty or blank
// text is always accepted, switching the window back to its fields. A failed
// check shows an alert and keeps the sheet. Cancel (Escape) ends with 0.
class MORROWORACLE_EXPORT OracleUserSpecifiedConnectionStringWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit OracleUserSpecifiedConnectionStringWindowController(const QString& connectionString, QWidget* parent = nullptr);
    ~OracleUserSpecifiedConnectionStringWindowController() override;

    QString userSpecifiedConnectionString() const { return m_userSpecifiedConnectionString; }
    void setUserSpecifiedConnectionString(const QString& value) { m_userSpecifiedConnectionString = value; }

    // The check's alert title and message for the text; none when it passes.
    struct Problem {
        QString title;
        QString message;
    };
    static std::optional<Problem> problemOfConnectionString(const QString& text);

    void onCancel();
    // Runs the check on the editor's text and accepts it when it passes.
    void onAccept();
    void onAcceptWithConnectionString(const QString& text);
    void onClear();

    QPlainTextEdit* textEditor() const { return m_editor; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* acceptButton() const { return m_accept; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_userSpecifiedConnectionString;
    QPlainTextEdit* m_editor = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_accept = nullptr;
};
