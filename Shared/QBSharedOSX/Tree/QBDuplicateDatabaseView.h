#pragma once

#include "QBSharedExport.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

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
    // What the copy will not carry, said before it runs; hidden when empty.
    void setNotice(const QString& text);
    QLabel* noticeLabel() const { return m_noticeLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showError(const QString& message);
    void fitNoticeHeight();

    QString m_sourceDatabaseName;
    QBDuplicateDatabaseViewDelegate* m_viewDelegate;
    std::optional<QString> m_errorMessage;
    QLineEdit* m_databaseNameField;
    QCheckBox* m_includeDataToggle;
    QPushButton* m_cancelButton;
    QPushButton* m_duplicateButton;
    QLabel* m_noticeLabel;
    QScrollArea* m_noticeScrollArea = nullptr;
};
