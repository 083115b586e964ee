/*
 * Declares a window around one field view and two buttons. The sheet's return code says whether
 * the answers were accepted, and fieldValues() hands them over.
 */
#pragma once

#include "QBSharedExport.h"
#include <MorrowCore/Schema/MorrowFieldDetails.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QStringList>

class MorrowDynamicFieldViewController;
class QPushButton;

// The sheet of the keyboard-interactive questions: one masked field per
// prompt; Return in any field accepts.
class QBSHARED_EXPORT MorrowDynamicFieldWindowController : public QBWindowController {
    Q_OBJECT

public:
    MorrowDynamicFieldWindowController(const QList<MorrowFieldDetails>& fields, const QString& title,
                                       QWidget* parent = nullptr);

    MorrowDynamicFieldViewController* fieldsViewController() const { return m_fieldsViewController; }
    // In the order of the fields given to the constructor.
    QStringList fieldValues() const;
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void onAccept();
    void onCancel();

private:
    // The view and both buttons are Qt children of this window, which deletes them.
    MorrowDynamicFieldViewController* m_fieldsViewController;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
    QList<MorrowFieldDetails> m_fields;
};
