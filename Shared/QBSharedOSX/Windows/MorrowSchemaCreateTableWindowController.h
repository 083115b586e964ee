#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <optional>

class QBError;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The create-table sheet of connectors that create the table at once from a
// schema and a table name: an empty schema field means the connection's
// default schema, shown as the field's placeholder. The default-schema
// lookup and the statement run on a worker, on a pooled client of dbc(),
// while the sheet shows itself busy; results come back to the main thread.
// A connector gives the cached default schema, checks the names and builds
// the statement in onAccept, then hands it to runCreateStatement: a failed
// statement shows the server's error and keeps the sheet, a created table
// ends it with 1. Cancel ends with 0.
class QBSHARED_EXPORT MorrowSchemaCreateTableWindowController : public MorrowCreateTableWindowController {
    Q_OBJECT

public:
    explicit MorrowSchemaCreateTableWindowController(QWidget* parent = nullptr);
    ~MorrowSchemaCreateTableWindowController() override;

    // The trimmed schema field, else its placeholder (the default schema).
    QString createdTableSchemaName() const;
    QString createdTableName() const;

    // The placeholder from the cache, else from a pooled client's first
    // default schema on a worker; showing the sheet starts it.
    void initializeDefaultSchema();
    virtual void onAccept() = 0;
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
    // The default schema the connector already knows; none asks the server.
    virtual std::optional<QString> cachedDefaultSchema() const = 0;
    // Runs the statement; the sheet ends with 1 when it succeeds.
    void runCreateStatement(const QString& statement);
    // An alert over the sheet, focus then going to the field; tells acceptFinished(false).
    void showError(const QString& message, QWidget* focus = nullptr);
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void setBusy(bool busy);
    QString queryIdentifier(const char* operation) const;

    QLineEdit* m_schemaNameTextField = nullptr;
    QLineEdit* m_tableNameTextField = nullptr;
    QProgressBar* m_progressIndicator = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_busyCount = 0;
    bool m_schemaRequested = false;
};
