#pragma once

#include "MorrowHelpersExport.h"
#include "MorrowPreferencesViewProtocol.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// How this build receives updates.
enum class AutoUpdateChannel : qint64 { direct = 0, macAppStore = 1 };

// The settings window's answers to the Auto update pane.
class MORROWHELPERS_EXPORT AutoUpdatePreferencesDelegate {
public:
    virtual ~AutoUpdatePreferencesDelegate();
    // Calls the completion once, on any thread, with the newest version's
    // display text (none when it has none) and whether an update is available.
    virtual void checkForUpdateWithCompletion(std::function<void(std::optional<QString> version, bool updateAvailable)> completion) = 0;
    virtual bool isUpdateAvailable() = 0;
    virtual void launchDownload() = 0;
};

class MORROWHELPERS_EXPORT AutoUpdatePreferencesModel : public QObject {
    Q_OBJECT

public:
    AutoUpdatePreferencesModel(AutoUpdateChannel channel, bool automaticallyCheckForUpdates, QObject* parent = nullptr);

    AutoUpdatePreferencesDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(AutoUpdatePreferencesDelegate* delegate) { m_delegate.reset(delegate); }
    AutoUpdateChannel channel() const { return m_channel; }
    bool automaticallyCheckForUpdates() const { return m_automaticallyCheckForUpdates; }
    void setAutomaticallyCheckForUpdates(bool value);

Q_SIGNALS:
    void changed();

private:
    QBWeakDelegate<AutoUpdatePreferencesDelegate> m_delegate;
    AutoUpdateChannel m_channel;
    bool m_automaticallyCheckForUpdates;
};

// The form: the launch toggle, Check Now with its answer and Download Update
// (or the store's note), then the running version. Its check state belongs
// to the form and starts afresh with each new form.
class MORROWHELPERS_EXPORT AutoUpdatePreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit AutoUpdatePreferencesView(AutoUpdatePreferencesModel* model, QWidget* parent = nullptr);

    bool isChecking() const { return m_isChecking; }
    std::optional<QString> checkResultMessage() const { return m_checkResultMessage; }
    bool updateAvailable() const { return m_updateAvailable; }

    // "Check Now" and "Download Update".
    void checkNow();
    void downloadUpdate();
    // The answer of a check, on the main thread.
    void checkDidFinish(const std::optional<QString>& version, bool updateAvailable);

    // "4.1 (1234)" from the application's version and build ("?" for a missing one).
    static QString versionLine(const QString& shortVersion, const QString& build);

private:
    void refresh();

    QPointer<AutoUpdatePreferencesModel> m_model;
    bool m_isChecking = false;
    std::optional<QString> m_checkResultMessage;
    bool m_updateAvailable = false;
    QPushButton* m_checkButton = nullptr;
    QProgressBar* m_indicator = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_downloadButton = nullptr;
};

// The "Auto update" section of the settings window.
class MORROWHELPERS_EXPORT AutoUpdatePreferencesViewController : public MorrowPreferencePane {
    Q_OBJECT

public:
    explicit AutoUpdatePreferencesViewController(QWidget* parent = nullptr);
    ~AutoUpdatePreferencesViewController() override;

    qint64 updateChannel() const { return m_updateChannel; }
    void setUpdateChannel(qint64 channel) { m_updateChannel = channel; }
    bool automaticallyCheckForUpdates() const { return m_automaticallyCheckForUpdates; }
    void setAutomaticallyCheckForUpdates(bool value) { m_automaticallyCheckForUpdates = value; }
    AutoUpdatePreferencesDelegate* updateDelegate() const { return m_updateDelegate.get(); }
    void setUpdateDelegate(AutoUpdatePreferencesDelegate* delegate);

    AutoUpdatePreferencesModel* model() const { return m_model; }
    AutoUpdatePreferencesView* form() const { return qobject_cast<AutoUpdatePreferencesView*>(hostingController()); }

    void applyChanges() override;
    void applyDefaults() override;
    std::optional<QBError> validationError() const override { return std::nullopt; }
    std::optional<bool> isScrollable() const override { return false; }

protected:
    void loadView() override;

private:
    QPointer<AutoUpdatePreferencesModel> m_model;
    qint64 m_updateChannel = qint64(AutoUpdateChannel::macAppStore);
    bool m_automaticallyCheckForUpdates = true;
    QBWeakDelegate<AutoUpdatePreferencesDelegate> m_updateDelegate;
};
