#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QBSharedOSX/Windows/QBViewController.h>

class QBError;
class QComboBox;
class QFormLayout;
class QLineEdit;

// The options of a CSV virtual table shown beside the file choice: the
// separator (one typed character, or a word from the list), the file's
// encoding and the table's name. As the file choice's delegate it proposes
// the name from the chosen file and refuses to go on without one.
class MORROWSQLITEMACOS_EXPORT NewCSVVirtualTableViewController : public QBViewController {
    Q_OBJECT

public:
    explicit NewCSVVirtualTableViewController(QWidget* parent = nullptr);
    ~NewCSVVirtualTableViewController() override;

    // A file was chosen: its name without extension replaces the table name.
    void panelSelectionDidChange(const QString& filePath);
    // False with "You must enter a table name." while the name is empty.
    bool panelValidateURL(const QString& filePath, QBError* error = nullptr);

    QString seperatorText() const;
    // 0 automatic, 1 ASCII, 2 UTF-8, 3 UTF-16; -1 when a typed text names none.
    int encodingIndex() const;
    QString tableName() const;

    QComboBox* csvSeperatorComboBox();
    QComboBox* exportCSVEncodingComboBox();
    QLineEdit* tableNameTextField();
    // For a host that puts its own rows in line with the options.
    QFormLayout* formLayout();

protected:
    void loadView() override;

private:
    QComboBox* m_csvSeperatorComboBox = nullptr;
    QComboBox* m_exportCSVEncodingComboBox = nullptr;
    QLineEdit* m_tableNameTextField = nullptr;
    QFormLayout* m_form = nullptr;
};
