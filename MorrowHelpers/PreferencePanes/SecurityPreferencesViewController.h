#pragma once

#include "MorrowHelpersExport.h"
#include "MorrowPreferencesViewProtocol.h"

#include <QSize>

class QLabel;
class QPushButton;

// The settings window's answers to the Security pane.
class MORROWHELPERS_EXPORT SecurityPreferencesDelegate {
public:
    virtual ~SecurityPreferencesDelegate();
    virtual void setMasterPassword() = 0;
    virtual void clearMasterPassword() = 0;
    virtual void clearAllConnections() = 0;
    virtual bool hasMasterPassword() = 0;
    // False while this build has no master-password store; the pane then
    // says so and offers no way to set one.
    virtual bool canSetMasterPassword() { return true; }
};

class MORROWHELPERS_EXPORT SecurityPreferencesModel : public QObject {
    Q_OBJECT

public:
    SecurityPreferencesModel(bool hasMasterPassword, QObject* parent = nullptr);

    SecurityPreferencesDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(SecurityPreferencesDelegate* delegate) { m_delegate.reset(delegate); }
    bool hasMasterPassword() const { return m_hasMasterPassword; }
    void setHasMasterPassword(bool value);

Q_SIGNALS:
    void changed();

private:
    QBWeakDelegate<SecurityPreferencesDelegate> m_delegate;
    bool m_hasMasterPassword;
};

// Two sections: the master password's buttons, and clearing all saved connections.
class MORROWHELPERS_EXPORT SecurityPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit SecurityPreferencesView(SecurityPreferencesModel* model, QWidget* parent = nullptr);

    QPushButton* setButton() const { return m_set; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* clearAllButton() const { return m_clearAll; }

private:
    void refresh();

    QPointer<SecurityPreferencesModel> m_model;
    QPushButton* m_set = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_clearAll = nullptr;
    QLabel* m_unavailable = nullptr;
};

// The "Security" section of the settings window.
class MORROWHELPERS_EXPORT SecurityPreferencesViewController : public MorrowPreferencePane {
    Q_OBJECT

public:
    explicit SecurityPreferencesViewController(QWidget* parent = nullptr);
    ~SecurityPreferencesViewController() override;

    SecurityPreferencesDelegate* securityDelegate() const { return m_delegate.get(); }
    void setSecurityDelegate(SecurityPreferencesDelegate* delegate);
    QWidget* windowForSheet() const { return m_windowForSheet; }
    void setWindowForSheet(QWidget* window) { m_windowForSheet = window; }
    // The fitting size of the view, loading it first.
    QSize requiredSize();
    // Asks the delegate again; nothing before the view was loaded.
    void refreshMasterPasswordState();

    SecurityPreferencesModel* model() const { return m_model; }
    SecurityPreferencesView* form() const { return qobject_cast<SecurityPreferencesView*>(hostingController()); }

    void applyChanges() override {}
    void applyDefaults() override {}
    std::optional<QBError> validationError() const override { return std::nullopt; }
    std::optional<bool> isScrollable() const override { return false; }

protected:
    void loadView() override;

private:
    QPointer<SecurityPreferencesModel> m_model;
    QBWeakDelegate<SecurityPreferencesDelegate> m_delegate;
    QPointer<QWidget> m_windowForSheet;
};
