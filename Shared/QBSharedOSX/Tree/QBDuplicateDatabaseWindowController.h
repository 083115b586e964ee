#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// What the duplicate-database form tells its window.
class QBSHARED_EXPORT QBDuplicateDatabaseViewDelegate {
public:
    virtual ~QBDuplicateDatabaseViewDelegate();
    virtual void onCancel() = 0;
    virtual void onAccept(const QString& databaseName, bool includeData) = 0;
};

// The form of the sheet: the new name (proposed as the source's with
// "_copy") and whether the rows are copied too. A blank name or the source's
// own name shows an "Error" alert and keeps the form open.
class QBSHARED_EXPORT QBDuplicateDatabaseView : public QWidget {
    Q_OBJECT

public:
    QBDuplicateDatabaseView(const QString& sourceDatabaseName, QBDuplicateDatabaseViewDelegate* viewDelegate,
                            QWidget* parent = nullptr);
    ~QBDuplicateDatabaseView() override;

    QString sourceDatabaseName() const { return m_sourceDatabaseName; }
    QString databaseName() const;
    void setDatabaseName(const QString& name);
    bool includeData() const;
    void setIncludeData(bool value);
    // The text of the error alert while one is shown (or was last set by a test's provider).
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    void accept();
    void cancel();

    QLineEdit* databaseNameField() const { return m_databaseNameField; }
    QCheckBox* includeDataToggle() const { return m_includeDataToggle; }
    QPushButton* duplicateButton() const { return m_duplicateButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void showError(const QString& message);

    QString m_sourceDatabaseName;
    QBDuplicateDatabaseViewDelegate* m_viewDelegate;
    std::optional<QString> m_errorMessage;
    QLineEdit* m_databaseNameField;
    QCheckBox* m_includeDataToggle;
    QPushButton* m_cancelButton;
    QPushButton* m_duplicateButton;
};

// The sheet that asks for the new database's name. Ends with 1 when
// accepted (the name and flag are then set) and 0 when cancelled.
class QBSHARED_EXPORT QBDuplicateDatabaseWindowController : public QBWindowController, public QBDuplicateDatabaseViewDelegate {
    Q_OBJECT

public:
    explicit QBDuplicateDatabaseWindowController(const QString& sourceDatabaseName, QWidget* parent = nullptr);
    ~QBDuplicateDatabaseWindowController() override;

    QString userEnteredDatabaseName() const { return m_userEnteredDatabaseName; }
    void setUserEnteredDatabaseName(const QString& value) { m_userEnteredDatabaseName = value; }
    bool includeData() const { return m_includeData; }
    void setIncludeData(bool value) { m_includeData = value; }
    QBDuplicateDatabaseView* view() const { return m_view; }

    void onCancel() override;
    void onAccept(const QString& databaseName, bool includeData) override;

private:
    QString m_userEnteredDatabaseName;
    bool m_includeData = true;
    QBDuplicateDatabaseView* m_view;
};
