#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Windows/QBWindowController.h>

class QLabel;

// Asks before Forgot wipes the saved connections; ends with 1 to go ahead.
class QBSHARED_EXPORT QBForgotMasterPasswordConfirmWindow : public QBWindowController {
    Q_OBJECT

public:
    explicit QBForgotMasterPasswordConfirmWindow(QWidget* parent = nullptr);
    QLabel* appIconImageView() const { return m_icon; }
    // The application's icon as both master password windows show it.
    static QLabel* appIconLabel(QWidget* parent);
    void onAccept() { endSheetWithReturnCode(1); }
    void onCancel() { endSheetWithReturnCode(0); }

private:
    QLabel* m_icon = nullptr;
};
