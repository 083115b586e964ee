#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <memory>
#include <optional>

class MorrowDBC;
class QBError;
class QLineEdit;
class QPushButton;

// The sheet that connects to one member of an Azure federation: it takes the
// distribution key's value, builds the USE FEDERATION statement into its own
// copy of the connection details and tries the connection on a worker. It
// ends with 1 when the connection works; a refused value or a failed connect
// is shown and keeps it open.
class MORROWMSSQLMACOS_EXPORT MSSQLFederationMemberConnectionWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit MSSQLFederationMemberConnectionWindowController(QWidget* parent = nullptr);
    ~MSSQLFederationMemberConnectionWindowController() override;

    // The sheet's own copy; after code 1 it carries the federation.
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);

    void onAccept();
    void onCancel();

    // USE FEDERATION with the names as identifiers and the value as a literal
    // of the key's type (int and bigint: a number; uniqueidentifier: a GUID;
    // varbinary: 0x and hex digits); none and the error for anything else.
    static std::optional<QString> federationStatement(const QString& federationName, const QString& distributionName,
                                                      const QString& dataType, const QString& value, const MorrowDBC& dbc,
                                                      QBError* error);

    QLineEdit* federationNameTextField() const { return m_federationNameTextField; }
    QLineEdit* distributionNameTextField() const { return m_distributionNameTextField; }
    QLineEdit* distributionTypeTextField() const { return m_distributionTypeTextField; }
    QLineEdit* distributionDataTypeTextField() const { return m_distributionDataTypeTextField; }
    QLineEdit* distributionValueTextField() const { return m_distributionValueTextField; }
    QPushButton* acceptButton() const { return m_acceptButton; }

Q_SIGNALS:
    // The test connect ended (not sent for a refused value).
    void acceptFinished(bool success);

private:
    void showError(const QString& message);

    std::shared_ptr<MorrowDBC> m_dbc;
    QLineEdit* m_federationNameTextField;
    QLineEdit* m_distributionNameTextField;
    QLineEdit* m_distributionTypeTextField;
    QLineEdit* m_distributionDataTypeTextField;
    QLineEdit* m_distributionValueTextField;
    QPushButton* m_cancelButton;
    QPushButton* m_acceptButton;
};
