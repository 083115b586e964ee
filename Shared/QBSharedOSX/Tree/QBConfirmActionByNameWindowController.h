#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks the user to type a name (a database's) before a destructive action:
// Continue is enabled only while the typed text equals the name exactly.
// Ends with 1 on Continue and 0 on Cancel.
class QBSHARED_EXPORT QBConfirmActionByNameWindowController : public QBWindowController {
    Q_OBJECT

public:
    QBConfirmActionByNameWindowController(const QString& titleString, const QString& confirmationString,
                                          QWidget* parent = nullptr);
    ~QBConfirmActionByNameWindowController() override;

    QString titleString() const { return m_titleString; }
    QString confirmationString() const { return m_confirmationString; }
    void windowDidLoad();
    void controlTextDidChange();
    void onCancel();
    void onAccept();

    QLabel* confirmDisplayTextField() const { return m_confirmDisplayTextField; }
    QLineEdit* confirmTextField() const { return m_confirmTextField; }
    QPushButton* continueButton() const { return m_continueButton; }

private:
    QString m_titleString;
    QString m_confirmationString;
    QLabel* m_confirmDisplayTextField;
    QLineEdit* m_confirmTextField;
    QPushButton* m_cancelButton;
    QPushButton* m_continueButton;
};
