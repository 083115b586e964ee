#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>

#include <functional>
#include <optional>

class MorrowDatabaseClient;
class QBError;
class QFormLayout;
class QLabel;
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
    // Starts that lookup once; showing the sheet calls it.
    virtual void windowDidLoad();
    virtual void onAccept() = 0;
    void onCancel();

    bool isBusy() const { return m_busyCount > 0; }
    QLineEdit* schemaNameTextField() const { return m_schemaNameTextField; }
    QLineEdit* tableNameTextField() const { return m_tableNameTextField; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    // The text shown while the statement runs, empty otherwise.
    QString progressText() const;
    QPushButton* cancelButton() const { return m_cancelButton; }

Q_SIGNALS:
    // The default schema is known (or could not be found).
    void defaultSchemaLoaded();
    // The statement ran (or failed, or was refused before running).
    void acceptFinished(bool success);

protected:
    // The default schema the connector already knows; none asks the server.
    virtual std::optional<QString> cachedDefaultSchema() const = 0;
    // For an engine without schemas: the field goes and no default is looked up.
    void hideSchemaField();
    // A row of the connector's own after the last one.
    void addFormRow(const QString& label, QWidget* field);
    // The connector's own controls follow the sheet's busy state.
    virtual void busyChanged(bool busy) { Q_UNUSED(busy) }
    // Work on a worker while the sheet is busy; done then runs on the main
    // thread, if the sheet still lives.
    void runOnWorker(std::function<void()> work, std::function<void()> done);
    // Runs the statement; the sheet ends with 1 when it succeeds. A progress
    // label, when given, shows beside the busy indicator while it runs.
    void runCreateStatement(const QString& statement, const QString& progressLabel = QString());
    // Work on a pooled client of dbc() on a worker while the sheet is busy;
    // done then runs on the main thread with the error, if the sheet still lives.
    using ClientWork = std::function<void(const std::shared_ptr<MorrowDatabaseClient>&, QBError*)>;
    void runOnPooledClient(const char* operation, ClientWork work, std::function<void(const QBError&)> done,
                           const MorrowPoolRunOptions& options = {});
    // Ends the sheet with 1; tells acceptFinished(true).
    void finishAccepted();
    // An alert over the sheet, focus then going to the field; tells acceptFinished(false).
    void showError(const QString& message, QWidget* focus = nullptr, const QString& informative = QString());
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void setBusy(bool busy);
    QString queryIdentifier(const char* operation) const;

    QFormLayout* m_form = nullptr;
    QLineEdit* m_schemaNameTextField = nullptr;
    QLineEdit* m_tableNameTextField = nullptr;
    QProgressBar* m_progressIndicator = nullptr;
    QLabel* m_progressLabel = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_busyCount = 0;
    bool m_schemaRequested = false;
    bool m_schemaHidden = false;
};
