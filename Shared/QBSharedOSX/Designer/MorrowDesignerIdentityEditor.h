#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The identity popover's content on a designer's column page: a switch, an
// optional choice of the identity's form and two numbers, each optionally
// behind a check box of its own. Switching it on puts 1 into an empty
// number. Read-only, with its message in red, for a column the server
// already has. A connector reads its own identity into Values and back.
class QBSHARED_EXPORT MorrowDesignerIdentityEditor : public QBViewController {
    Q_OBJECT

public:
    struct Options {
        QString switchTitle;
        // The form's label and choices; no such row without choices.
        QString formTitle;
        QStringList forms;
        QString firstTitle;
        QString secondTitle;
        // The numbers behind check boxes of their titles; the form and the
        // numbers are then on only while the switch is.
        bool optionalNumbers = false;
        int width = 260;
    };
    struct Values {
        bool on = false;
        int form = 0;
        bool firstOn = true;
        QString first;
        bool secondOn = true;
        QString second;
    };

    MorrowDesignerIdentityEditor(const Options& options, const Values& values, const QString& readOnlyMessage,
                                 QWidget* parent = nullptr);
    ~MorrowDesignerIdentityEditor() override;

    // What the controls hold now.
    Values values() const;
    const Values& openedValues() const { return m_opened; }
    // Whether closing the popover records the identity.
    virtual bool hasIdentityChanged() const = 0;
    // The filling and enabling rules after the switch or a check box changed.
    void onButtonToggled();

    QCheckBox* isIdentityButton() const { return m_isIdentityButton; }
    // Null without forms.
    QComboBox* formPopupButton() const { return m_formPopupButton; }
    // Null unless the numbers are optional.
    QCheckBox* firstNumberButton() const { return m_firstNumberButton; }
    QLineEdit* firstNumberField() const { return m_firstNumberField; }
    QCheckBox* secondNumberButton() const { return m_secondNumberButton; }
    QLineEdit* secondNumberField() const { return m_secondNumberField; }
    QLabel* readOnlyMessageTextField() const { return m_readOnlyMessageTextField; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    Options m_options;
    Values m_opened;
    QString m_readOnlyMessage;
    QCheckBox* m_isIdentityButton = nullptr;
    QComboBox* m_formPopupButton = nullptr;
    QCheckBox* m_firstNumberButton = nullptr;
    QLineEdit* m_firstNumberField = nullptr;
    QCheckBox* m_secondNumberButton = nullptr;
    QLineEdit* m_secondNumberField = nullptr;
    QLabel* m_readOnlyMessageTextField = nullptr;
};
