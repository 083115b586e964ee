#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>
#include <QBSharedOSX/Tree/QBDuplicateDatabaseView.h>
#include <QBSharedOSX/Tree/QBDuplicateDatabaseView.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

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
    // What the copy will not carry, shown below the form.
    void setNotice(const QString& text);
    QBDuplicateDatabaseView* view() const { return m_view; }

    void onCancel() override;
    void onAccept(const QString& databaseName, bool includeData) override;

private:
    QString m_userEnteredDatabaseName;
    bool m_includeData = true;
    QBDuplicateDatabaseView* m_view;
};
