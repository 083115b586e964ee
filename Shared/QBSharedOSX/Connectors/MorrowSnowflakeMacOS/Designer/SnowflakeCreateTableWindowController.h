#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QPointer>

#include <optional>

class QLineEdit;
class QPushButton;

// Asks for the schema and name of a new Snowflake table and creates it with
// a plain CREATE TABLE: the import's column definitions, or one column for
// the designer to change. A blank schema means the connection's current
// schema, else PUBLIC. The statement runs on a worker behind a progress
// sheet; a refusal is shown and the window stays open.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeCreateTableWindowController : public MorrowCreateTableWindowController {
    Q_OBJECT

public:
    explicit SnowflakeCreateTableWindowController(QWidget* parent = nullptr);
    ~SnowflakeCreateTableWindowController() override;

    void windowDidLoad();
    QString createdTableSchemaName() const;
    QString createdTableName() const;
    QStringList createdTablePath() const override;
    void onAccept();
    void onCancel();

    // Letters, marks and digits of any script, "_" and "-".
    static bool isValidTableName(const QString& name);
    // "CREATE TABLE path (" and the definitions one per line, or "Column1 int" without any.
    static QString creationQueryForColumns(const std::optional<QStringList>& columns, const QString& tableName,
                                           const QString& schema, const std::shared_ptr<MorrowDBC>& dbc);

    QLineEdit* schemaNameTextField() const { return m_schemaNameTextField; }
    QLineEdit* tableNameTextField() const { return m_tableNameTextField; }
    QPushButton* okButton() const { return m_okButton; }
    QBProgressWindowController* progressWindowController() const { return m_progressWindowController; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showError(const QString& message);

    QLineEdit* m_schemaNameTextField = nullptr;
    QLineEdit* m_tableNameTextField = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPointer<QBProgressWindowController> m_progressWindowController;
    bool m_loaded = false;
};
