#pragma once

#include "QBSharedExport.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

// The form of the rename-tab dialog: "Tab title:", the field, Cancel
// (Escape) and Accept (Return, also from the field). An empty title raises
// the alert "You must specify a tab title" and keeps the form open; any
// other title, spaces included, goes to the delegate untrimmed. Main thread
// only.
class QBSHARED_EXPORT MorrowRenameTabView : public QWidget {
    Q_OBJECT

public:
    // The delegate is held weakly and must adopt MorrowRenameTabViewDelegate;
    // without one, Cancel and Accept do nothing.
    MorrowRenameTabView(const QString& tabTitle, QObject* viewDelegate, QWidget* parent = nullptr);
    ~MorrowRenameTabView() override;

    // The title being edited (the field's text).
    QString tabTitle() const;
    void setTabTitle(const QString& tabTitle);
    // Set while the validation alert is shown.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    QObject* viewDelegate() const { return m_viewDelegate; }
    void setViewDelegate(QObject* viewDelegate) { m_viewDelegate = viewDelegate; }

    void cancel();
    void accept();

    QLineEdit* titleField() const { return m_titleField; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* acceptButton() const { return m_acceptButton; }

private:
    void showErrorAlert();

    QString m_tabTitle;
    std::optional<QString> m_errorMessage;
    QPointer<QObject> m_viewDelegate;
    QLineEdit* m_titleField;
    QPushButton* m_cancelButton;
    QPushButton* m_acceptButton;
};
