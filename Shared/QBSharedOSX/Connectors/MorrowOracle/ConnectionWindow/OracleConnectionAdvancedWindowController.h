#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

class QComboBox;
class QLineEdit;
class QPushButton;

// The sheet of an Oracle connection's two preferences: how the database tree
// groups schemas (Automatically 0, Yes 2, No 1) and the delimiter that ends
// statements in scripts. It stores nothing: the connection window takes the
// values on Accept (Return, code 1); Cancel (Escape) ends with 0 and leaves
// them as they were. The delimiter is handed back exactly as typed.
class MORROWORACLE_EXPORT OracleConnectionAdvancedWindowController : public QBWindowController {
    Q_OBJECT

public:
    OracleConnectionAdvancedWindowController(qint64 schemaGroupingType, const QString& delimiter, QWidget* parent = nullptr);
    ~OracleConnectionAdvancedWindowController() override;

    qint64 schemaGroupingType() const { return m_schemaGroupingType; }
    void setSchemaGroupingType(qint64 value) { m_schemaGroupingType = value; }
    QString delimiter() const { return m_delimiter; }
    void setDelimiter(const QString& value) { m_delimiter = value; }

    void onCancel();
    // Takes the picker's and the field's values.
    void onAccept();
    void onAcceptWithSchemaGroupingType(qint64 schemaGroupingType, const QString& delimiter);

    QComboBox* groupingPopupButton() const { return m_grouping; }
    QLineEdit* delimiterTextField() const { return m_delimiterField; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* acceptButton() const { return m_accept; }

private:
    qint64 m_schemaGroupingType = 0;
    QString m_delimiter;
    QComboBox* m_grouping = nullptr;
    QLineEdit* m_delimiterField = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_accept = nullptr;
};
