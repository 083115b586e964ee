#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QStringList>

class MorrowEscapingProtocol;
class QBError;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The small sheet that creates a PostgreSQL table from a schema and a table
// name at once: with the default columns it was given (the import's target
// columns) or the one column sampleId BIGSERIAL PRIMARY KEY. An empty
// schema field means the connection's default schema, shown as the field's
// placeholder. The default-schema lookup and the statement run on a worker
// while the sheet shows itself busy. Ends with 1 once the table exists.
class MORROWPOSTGRESMACOS_EXPORT PostgresCreateTableWindowController : public MorrowCreateTableWindowController {
    Q_OBJECT

public:
    explicit PostgresCreateTableWindowController(QWidget* parent = nullptr);
    ~PostgresCreateTableWindowController() override;

    // The trimmed schema field, or the default schema when it is empty.
    QString createdTableSchemaName() const;
    QString createdTableName() const;
    QStringList createdTablePath() const override;

    // The statement for the names and column definitions (none: sampleId),
    // lines ending CR LF; empty with the error when a column type cannot be
    // written safely.
    static QString createStatement(const QString& schema, const QString& table, const QStringList& columnDefinitions,
                                   const MorrowEscapingProtocol& escaper, QBError* error = nullptr);
    // The default columns as definitions: escaped name, type, nullability.
    QStringList columnDefinitions(const MorrowEscapingProtocol& escaper) const;

    // Looks the default schema up (cache, else a pooled client) on a worker;
    // showing the sheet starts it.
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
    void showError(const QString& message, QWidget* focus);

    QLineEdit* m_schemaNameTextField = nullptr;
    QLineEdit* m_tableNameTextField = nullptr;
    QProgressBar* m_progressIndicator = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_busyCount = 0;
    bool m_schemaRequested = false;
};
