#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

class QPlainTextEdit;
class QPushButton;

// The sheet in which the user writes a libpq connection string (key=value or
// a postgresql:// address) to use in place of the separate fields. Return
// accepts the text as typed, Escape cancels; an empty text turns the fields
// back on.
class MORROWPOSTGRESMACOS_EXPORT PostgresConnectionStringWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit PostgresConnectionStringWindowController(const QString& connectionString,
                                                                   QWidget* parent = nullptr);

    QString userSpecifiedConnectionString() const { return m_connectionString; }

    void onAcceptWithConnectionString(const QString& text);
    void onCancel();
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
