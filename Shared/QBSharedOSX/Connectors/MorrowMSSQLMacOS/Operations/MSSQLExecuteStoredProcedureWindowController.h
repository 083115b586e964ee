#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Scripts/MSSQLStoredProcedureParameter.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QVariant>

#include <memory>

class MorrowDBC;
class QBError;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class MSSQLProcedureParametersModel;

// The sheet that runs a stored procedure with arguments: it lists the
// procedure's parameters as the server gives them, takes a value or NULL for
// each, and hands out the script that executes it (generatedQuery) after an
// Accept. It runs nothing itself. The parameters load on a worker; a failed
// load is shown and leaves Accept off.
class MORROWMSSQLMACOS_EXPORT MSSQLExecuteStoredProcedureWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit MSSQLExecuteStoredProcedureWindowController(QWidget* parent = nullptr);
    ~MSSQLExecuteStoredProcedureWindowController() override;

    const QString& schema() const { return m_schema; }
    void setSchema(const QString& schema) { m_schema = schema; }
    const QString& procedureName() const { return m_procedureName; }
    void setProcedureName(const QString& name) { m_procedureName = name; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);

    // Shows the title and starts the parameter load (once).
    void windowDidLoad();
    void onAccept();
    void onCancel();
    QString generatedQuery() const;

    // The table's cells by column identifier (any letter case): "Parameter
    // name", "Parameter data type", "Parameter output", "Parameter pass
    // null", "Parameter value"; "unknown" for another.
    QVariant objectValue(const QString& columnIdentifier, int row) const;
    void setObjectValue(const QVariant& value, const QString& columnIdentifier, int row);
    static QStringList columnIdentifiers();

    const QList<MSSQLStoredProcedureParameter>& parameters() const { return m_parameters; }
    bool isLoading() const { return m_loading; }
    QLabel* procedureDisplayTextField() const { return m_procedureDisplayTextField; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QTableView* parametersTableView() const { return m_parametersTableView; }

Q_SIGNALS:
    void parametersLoaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadedParameters(const QList<MSSQLStoredProcedureParameter>& parameters, const QBError& error);

    QString m_schema;
    QString m_procedureName;
    std::shared_ptr<MorrowDBC> m_dbc;
    QList<MSSQLStoredProcedureParameter> m_parameters;
    bool m_loaded = false;
    bool m_loading = false;
    QLabel* m_procedureDisplayTextField;
    QLabel* m_loadingParametersTextField;
    QProgressBar* m_loadingParametersProgressIndicator;
    QTableView* m_parametersTableView;
    MSSQLProcedureParametersModel* m_model;
    QPushButton* m_cancelButton;
    QPushButton* m_acceptButton;
};
