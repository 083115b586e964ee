#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QStringList>

class MorrowEscapingProtocol;
class QBError;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The sheet that creates the Oracle table an import goes into: the user
// names the table and its schema (empty: the user's default schema, shown as
// the placeholder), names that are not letters, marks, digits and "_" are
// refused, and CREATE TABLE runs with the import's column definitions, each a
// name, one of the types the import proposes and an optional NULL rule (a
// definition of any other form is refused before anything is sent). Both
// names are upper-cased as Oracle folds them. The default-schema lookup and
// the statement run on a worker while the sheet shows itself busy; a failed
// statement shows the server's error and keeps the sheet. Ends with 1 once
// the table exists, 0 on Cancel.
class MORROWORACLE_EXPORT OracleCreateTableWindowController : public MorrowCreateTableWindowController {
    Q_OBJECT

public:
    static inline const QString invalidNamesMessage = QStringLiteral("The specified schema or table name is invalid.");

    explicit OracleCreateTableWindowController(QWidget* parent = nullptr);
    ~OracleCreateTableWindowController() override;

    // The trimmed schema field, else its placeholder (the default schema).
    QString createdTableSchemaName() const;
    // [schema, table] or [table] without a schema; each upper-cased unless quoted.
    QStringList createdTablePath() const override;

    // Letters, marks and digits of any script and "_"; empty is valid.
    static bool isValidName(const QString& name);
    // Whether a column definition is a name, an import type and a NULL rule.
    static bool isValidColumnDefinition(const QString& definition);
    // The default columns as definitions.
    QStringList columnDefinitions() const;
    // The statement for the path; empty with the error when a definition is refused.
    static QString createStatement(const QStringList& tablePath, const QStringList& columnDefinitions,
                                   const MorrowEscapingProtocol& escaper, QBError* error = nullptr);

    // Looks the default schema up (the schema cache, else a pooled client) on
    // a worker; showing the sheet starts it.
    void initializeDefaultSchema();
    void onAccept();
    void onCancel();

    bool isBusy() const { return m_busyCount > 0; }
    QLineEdit* schemaNameTextField() const { return m_schemaNameTextField; }
    QLineEdit* tableNameTextField() const { return m_tableNameTextField; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    // The default schema is known (or could not be found).
    void defaultSchemaLoaded();
    // The statement ran (or failed, or was refused before running).
    void acceptFinished(bool success);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void setBusy(bool busy);
    void showError(const QString& message);

    QLineEdit* m_schemaNameTextField = nullptr;
    QLineEdit* m_tableNameTextField = nullptr;
    QProgressBar* m_progressIndicator = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_busyCount = 0;
    bool m_schemaRequested = false;
};
