#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/ConnectionWindow/QBSSHTunnelView.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <memory>

class MorrowSSHTunnelModel;
class QBError;

// The SSH tunnel sheet of a connection-editing window. It ends with 1 on
// Accept, with sshTunnelModel the model built from the form (none when the
// form was left empty, which turns the tunnel off), and with 0 on Cancel,
// leaving the model it was opened with.
class QBSHARED_EXPORT QBSSHTunnelWindowController : public QBWindowController, public QBSSHTunnelViewDelegate {
    Q_OBJECT

public:
    explicit QBSSHTunnelWindowController(const std::shared_ptr<MorrowSSHTunnelModel>& sshTunnelModel, QWidget* parent = nullptr);
    ~QBSSHTunnelWindowController() override;

    std::shared_ptr<MorrowSSHTunnelModel> sshTunnelModel() const { return m_sshTunnelModel; }
    void setSshTunnelModel(const std::shared_ptr<MorrowSSHTunnelModel>& model) { m_sshTunnelModel = model; }
    QBSSHTunnelView* tunnelView() const { return m_view; }

    // The form's start values for a model (or none).
    static QBSSHTunnelValues valuesForModel(const MorrowSSHTunnelModel* model);
    // A port from its text: an optional sign and decimal digits only, within
    // 1 to 65535; anything else gives 0, which the tunnel takes for 22.
    static qint64 portFromText(const QString& text);
    // The informative text of a failed validation.
    static QString validationFailureText(const QBError& error);

    // QBSSHTunnelViewDelegate.
    void onCancel() override;
    void onAcceptWithHost(const QString& host, const QString& username, const QString& password, const QString& port,
                          bool rememberPassword, const QString& privateKeyFile, const QString& privateKeyPassword,
                          bool storeKeyInICloud, const QString& uncommonOptions) override;
    void selectKeyFileWithCompletion(std::function<void(const std::optional<QString>& path)> completion) override;
    void validateKeyWithKeyFilePath(const QString& keyFilePath, const QString& keyPassword) override;

    // Shows the key check's log in a window of its own; nothing is written to disk.
    void showValidationLog(const QString& text);
    QWidget* logWindow() const { return m_logWindow; }

private:
    std::shared_ptr<MorrowSSHTunnelModel> m_sshTunnelModel;
    QBSSHTunnelView* m_view;
    QPointer<QWidget> m_logWindow;
};
