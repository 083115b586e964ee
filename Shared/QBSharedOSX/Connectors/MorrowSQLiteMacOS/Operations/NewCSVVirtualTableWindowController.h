#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QBSharedOSX/Windows/QBWindowController.h>

class NewCSVVirtualTableViewController;
class QLineEdit;
class QPushButton;
struct SQLiteCSVVirtualTableOptions;

// The sheet "Pick a CSV file": the CSV file (chosen through the open panel),
// then the options of the table to make over it. Create stays off until a
// file is chosen and refuses to end without a table name; it ends with 1,
// Cancel with 0. The caller reads options() and makes the table.
class MORROWSQLITEMACOS_EXPORT NewCSVVirtualTableWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit NewCSVVirtualTableWindowController(QWidget* parent = nullptr);
    ~NewCSVVirtualTableWindowController() override;

    NewCSVVirtualTableViewController* optionsViewController() const { return m_options; }
    const QString& filePath() const { return m_filePath; }
    // As if the user had chosen the file.
    void setFilePath(const QString& path);
    // Opens the open panel for CSV files.
    void chooseFile();
    void onAccept();
    void onCancel();

    // The choices, with a new copy path in the CSV folder.
    SQLiteCSVVirtualTableOptions options() const;

    QLineEdit* fileField() const { return m_fileField; }
    QPushButton* chooseButton() const { return m_chooseButton; }
    QPushButton* createButton() const { return m_createButton; }

private:
    QString m_filePath;
    NewCSVVirtualTableViewController* m_options;
    QLineEdit* m_fileField;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
    QPushButton* m_createButton;
};
