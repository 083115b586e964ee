#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowController.h>
#include <QBSharedOSX/ConnectionWindow/QBSSHTunnelWindowController.h>

#include <MorrowCore/Connections/MorrowConnectionFieldList.h>

#include <QHash>
#include <QPointer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MorrowDatabaseClient;
class MorrowDatabaseListField;
class MorrowSSHTunnelModel;
class MorrowUserWaitClock;
class QAction;
class QBColorPickerBar;
class QBElidingLabel;
class QBSpinningIndicator;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QScrollArea;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The connection window of a server connector: name, tab colour, the fields
// its field list declares (host, port, user, password, database and the
// connector's own), the SSH tunnel (through the tunnel sheet) and TLS. It
// edits one saved connection of the list's class through the stored
// dictionary, so it keeps every key it does not show.
//
// Save checks the fields, stores the connection and ends with
// QBModalResponseSaveWithoutConnecting. Connect makes a trial connection in
// the background, the questions of the client and its tunnel asked over this
// window; when it succeeds it stores the connection and ends with
// QBModalResponseSaveAndConnect, and the connection list opens it. Test makes
// the same trial and only reports. Cancel ends with 0 and drops a trial still
// running (its success still saves when the field list says so).
//
// A connector's window is this form with its own fields in the list; state of
// its own sheets goes through writeExtraValues and readExtraValues, and its
// buttons through addAccessoryButton.
class QBSHARED_EXPORT MorrowServerConnectionForm : public ConnectionWindowController {
    Q_OBJECT

public:
    explicit MorrowServerConnectionForm(MorrowConnectionFieldList fieldList, QWidget* parent = nullptr);
    ~MorrowServerConnectionForm() override;

    const MorrowConnectionFieldList& fieldList() const { return m_fieldList; }

    // The details of the last Connect, with the saved identifier once it succeeded.
    std::shared_ptr<MorrowDBC> dbc() const override { return m_connectDetails; }
    // Fills the form from a copy of the saved connection; null leaves a new one.
    void setRecentConnection(const SQLRecentConnectionPointer& recentConnection) override;
    const SQLRecentConnectionPointer& initialRecentConnection() const { return m_initialRecentConnection; }

    // The fields' values by key, the TLS section's included (its mode as the
    // stored value; the files empty while the mode is off).
    QVariantMap values() const;
    void setValues(const QVariantMap& values);
    // The tunnel the connection uses: none while the SSH section is off.
    std::shared_ptr<MorrowSSHTunnelModel> sshTunnelModel() const;
    // Turns the section on with a copy of the model, off for none.
    void setSshTunnelModel(const std::shared_ptr<MorrowSSHTunnelModel>& model);

    // The first problem of the values; for Save the required fields too.
    std::optional<MorrowConnectionFieldProblem> validate(MorrowConnectionFieldList::Purpose purpose) const;
    // The saved connection the form describes, under the edited connection's
    // identifier or a new one; null with the error when the list's class
    // cannot make one from the values.
    SQLRecentConnectionPointer recentConnectionForCurrentState(QBError* error = nullptr) const;
    // New details of the form's connection under a temporary identifier.
    std::shared_ptr<MorrowDBC> connectionDetailsForCurrentState() const;
    // Stores the form's connection in the group and gives the details its
    // identifier; false with the store's error when nothing was written.
    bool saveConnectionDetails(const std::shared_ptr<MorrowDBC>& details, QBError* error = nullptr,
                               bool* secretsNotKept = nullptr);

    void onSave();
    void onConnectAndSave();
    void onTest();
    void onCancel();
    // How long a Test or Connect waits for the server's answer before it
    // reports that none came (tests shorten it).
    static std::chrono::milliseconds trialAnswerLimit();
    static void setTrialAnswerLimit(std::chrono::milliseconds limit);
    // The tunnel sheet; the section stays on only when the sheet leaves a tunnel.
    void onSSHTunneling();
    // The file panel for a TLS file field.
    void onChooseFile(const QString& key);
    bool isClosed() const { return m_closed; }
    bool isConnecting() const { return m_connecting; }

    // A button left of Test, for a connector's own sheets.
    QPushButton* addAccessoryButton(const QString& title, const std::function<void()>& action);
    // A row under the fields, for a control the list cannot describe.
    void addFormRow(const QString& label, QWidget* widget);
    // Shows or hides such a row's control, the window growing for it (the user's width stays).
    void setFormRowVisible(QWidget* widget, bool visible);
    // A control beside a field's own (a button that fills it).
    void addFieldAccessory(const QString& key, QWidget* widget);

    // The server's databases under the database field, fetched by the lister
    // (see MorrowDatabaseListField); editing a clearing field empties the list.
    using DatabaseLister = std::function<QStringList(MorrowDatabaseClient& client, QBError* error)>;
    void setDatabaseLister(DatabaseLister lister, bool needsPassword, const QStringList& clearingKeys);
    // Lists the server's databases under the database field: once per window,
    // and only with host, user (and the password, when the lister needs it).
    void onDatabasePopUp();
    QStringList databaseItems() const;
    MorrowDatabaseListField* databaseListField() const { return m_databaseList; }
    bool isListingDatabases() const;
    // The warning sign on the database field: a failed listing or a failed
    // Connect shows it with the error as its tool tip.
    QAction* databaseWarningAction() const;

    QWidget* fieldWidget(const QString& key) const { return m_fieldWidgets.value(key); }
    QLineEdit* lineEdit(const QString& key) const;
    QCheckBox* checkBox(const QString& key) const;
    QComboBox* comboBox(const QString& key) const;
    QPushButton* chooseFileButton(const QString& key) const { return m_chooseButtons.value(key); }
    QBColorPickerBar* colorPickerBar() const { return m_colorPickerBar; }
    QGroupBox* sshSection() const { return m_sshSection; }
    QCheckBox* sshToggle() const { return m_sshToggle; }
    QBElidingLabel* sshSummaryLabel() const { return m_sshSummary; }
    QPushButton* sshSettingsButton() const { return m_sshSettingsButton; }
    // The field list's tunnelTLSNote, visible while the tunnel is on; null without a note.
    QLabel* sshTLSNoteLabel() const { return m_sshTLSNote; }
    QBSSHTunnelWindowController* sshTunnelWindowController() const { return m_sshTunnelWindowController; }
    QGroupBox* tlsSection() const { return m_tlsSection; }
    QComboBox* tlsModeBox() const { return m_tlsMode; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QBSpinningIndicator* progressIndicator() const { return m_progressIndicator; }
    QPushButton* testButton() const { return m_testButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* connectButton() const { return m_connectButton; }

protected:
    // State of a connector's own sheets, into the stored dictionary before it
    // becomes the saved connection, and back from the edited connection.
    virtual void writeExtraValues(QVariantMap& dictionary) const;
    virtual void readExtraValues(const SQLRecentConnection& connection);
    virtual std::optional<MorrowConnectionFieldProblem> validateExtraValues(MorrowConnectionFieldList::Purpose purpose) const;
    // Texts Save warns of before it saves; the user may go on or go back.
    virtual QStringList saveWarnings() const;
    // A trial connection started or ended; the form's own buttons already follow it.
    virtual void connectingChanged(bool connecting);

    // Shows a new sheet over the window in place of the last one, kept in the
    // slot; on OK the window takes what the sheet holds.
    template <typename Window, typename Sheet>
    static void showSheet(Window* window, QPointer<Sheet>& slot, Sheet* sheet, std::function<void(Window&, Sheet&)> accepted)
    {
        if (slot)
            slot->deleteLater();
        slot = sheet;
        QPointer<Window> self(window);
        QPointer<Sheet> guard(sheet);
        sheet->beginSheetModalForWindow(window, [self, guard, accepted = std::move(accepted)](int code) {
            if (self && guard && code == QBModalResponseOK)
                accepted(*self, *guard);
        });
    }

    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    QWidget* makeFieldWidget(const MorrowConnectionField& field);
    QWidget* makeFileRow(const QString& key, const QString& placeholder);
    void addTLSSection(QFormLayout* form);
    void addSSHSection(QFormLayout* form);
    void updateTLSState();
    void updateSSHSummary();
    void showProblem(const MorrowConnectionFieldProblem& problem);
    // Saves and ends the sheet, the alert staying when the save failed.
    void saveAndEnd();
    void setConnecting(bool connecting, const QString& status);
    // Ends the sheet, first telling the user when the password could not be kept.
    void endSheetAfterSave(int returnCode, bool secretsNotKept);
    // Connects a client of the details in the background; the completion runs
    // on the main thread while the window is there.
    void runTrialConnection(const std::shared_ptr<MorrowDBC>& details, std::function<void(const QBError&)> completion);
    // Ends the trial with "did not answer" once it has waited the answer limit
    // on the network: the time the user takes over its questions does not
    // count. Stops as soon as the trial ends another way.
    void watchTrialAnswer(quint64 trial, std::shared_ptr<std::function<void(const QBError&)>> answered, QString where,
                          std::shared_ptr<MorrowUserWaitClock> userWaits, std::chrono::steady_clock::time_point started);

    MorrowConnectionFieldList m_fieldList;
    SQLRecentConnectionPointer m_initialRecentConnection;
    // The identifier a new connection is saved under, the same for every save.
    QString m_newConnectionId;
    std::shared_ptr<MorrowDBC> m_connectDetails;
    // Kept while the section is off, so turning it on again brings it back.
    std::shared_ptr<MorrowSSHTunnelModel> m_sshTunnelModel;
    bool m_closed = false;
    bool m_connecting = false;
    // Counts the trials: an answer of one that timed out finds another
    // number and is dropped.
    quint64 m_trial = 0;
    // The field list's note on the last successful trial's session.
    QString m_trialSessionNote;

    MorrowDatabaseListField* m_databaseList = nullptr;
    QHash<QString, QWidget*> m_fieldWidgets;
    QHash<QString, QPushButton*> m_chooseButtons;
    QFormLayout* m_form = nullptr;
    // Holds the form: its fields scroll on a screen too short for them.
    QScrollArea* m_fieldsScrollArea = nullptr;
    QHBoxLayout* m_accessoryButtons = nullptr;
    QBColorPickerBar* m_colorPickerBar = nullptr;
    QGroupBox* m_sshSection = nullptr;
    QCheckBox* m_sshToggle = nullptr;
    QBElidingLabel* m_sshSummary = nullptr;
    QLabel* m_sshTLSNote = nullptr;
    QPushButton* m_sshSettingsButton = nullptr;
    QPointer<QBSSHTunnelWindowController> m_sshTunnelWindowController;
    QGroupBox* m_tlsSection = nullptr;
    QComboBox* m_tlsMode = nullptr;
    QLabel* m_statusLabel = nullptr;
    QBSpinningIndicator* m_progressIndicator = nullptr;
    QPushButton* m_testButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_connectButton = nullptr;
};
