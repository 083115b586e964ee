#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <optional>

class QPlainTextEdit;
class QPushButton;

// The sheet in which the user types a connection string of the connector's
// own to use in place of a connection window's server fields: a monospaced
// editor with Clear, Cancel (Escape) and Accept (Return). Accept hands the
// text back as typed with code 1 unless the connector's check finds a
// problem, which an alert shows while the sheet stays; an empty text turns
// the window's fields back on. Cancel ends with 0.
class QBSHARED_EXPORT MorrowConnectionStringWindowController : public QBWindowController {
    Q_OBJECT

public:
    // The placeholder shows the string's form.
    MorrowConnectionStringWindowController(const QString& connectionString, const QString& placeholder, QWidget* parent = nullptr);
    ~MorrowConnectionStringWindowController() override;

    QString userSpecifiedConnectionString() const { return m_connectionString; }
    void setUserSpecifiedConnectionString(const QString& value) { m_connectionString = value; }

    // What an alert says of a text Accept refuses.
    struct Problem {
        QString title;
        QString message;
    };
    // The connector's check of the text; none accepts it.
    virtual std::optional<Problem> problemOfConnectionString(const QString& text) const;

    void onCancel();
    // Checks the editor's text and accepts it when it passes.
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
    QString m_connectionString;
    QPlainTextEdit* m_editor = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_accept = nullptr;
};
