#pragma once

#include "QBSharedExport.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The editor's Go to Line sheet: a line number from 1 to the highest line.
class QBSHARED_EXPORT QBGoToLineWindowController : public QDialog {
    Q_OBJECT

public:
    explicit QBGoToLineWindowController(quint64 maxLineNumber, QWidget* parent = nullptr);

    quint64 maxLineNumber() const { return m_maxLineNumber; }
    // 0 ("not found") for an empty field, text that is not a number, or 0.
    quint64 targetLine() const;
    QLineEdit* goToLineTextField() const { return m_field; }
    QLabel* gotoLineDisplay() const { return m_label; }
    QPushButton* acceptButton() const { return m_acceptButton; }

    void onAccept();
    void onCancel();
    void accept() override { onAccept(); }

private:
    void updateAcceptButton();

    QLineEdit* m_field = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_acceptButton = nullptr;
    quint64 m_maxLineNumber = 1;
};
