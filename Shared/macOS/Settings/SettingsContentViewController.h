#pragma once

#include "Settings/SettingsServices.h"

#include <MorrowHelpers/PreferencePanes/AutoUpdatePreferencesViewController.h>
#include <MorrowHelpers/PreferencePanes/GeneralPreferencesViewController.h>
#include <MorrowHelpers/PreferencePanes/KeyboardPreferencesViewController.h>
#include <MorrowHelpers/PreferencePanes/QueryFormatterPreferencesViewController.h>
#include <MorrowHelpers/PreferencePanes/SecurityPreferencesViewController.h>
#include <QBSharedOSX/Preferences/MorrowAppearanceViewController.h>
#include <QBSharedOSX/Preferences/MorrowEditingViewController.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class MorrowShortcutPreferencesObject;
class QScrollArea;

// The content area of the settings window: the seven panes, created once at
// the first layout from the application preferences, shown by section,
// validated and applied together, and reset to their defaults. Main thread only.
class SettingsContentViewController : public QWidget,
                                      public MorrowAppearanceViewControllerDelegate,
                                      public SecurityPreferencesDelegate,
                                      public AutoUpdatePreferencesDelegate {
    Q_OBJECT

public:
    explicit SettingsContentViewController(QWidget* parent = nullptr);
    ~SettingsContentViewController() override;

    void updateContentForSection(qint64 section);
    // True when every pane was valid and everything was applied and saved.
    bool tryApply();
    void applyDefaults();

    qint64 currentSection() const { return m_currentSection; }
    // The pane shown now; null before the first section is shown.
    QWidget* currentContentView() const { return m_currentContentView; }
    bool isShowingInScrollView() const;
    QWidget* paneForSection(qint64 section);
    // Creates the panes that do not exist yet (the first layout does this).
    void createPanes();

    GeneralPreferencesViewController* generalViewController() const { return m_general; }
    SecurityPreferencesViewController* securityViewController() const { return m_security; }
    MorrowAppearanceViewController* appearanceViewController() const { return m_appearance; }
    MorrowEditingViewController* resultGridEditorViewController() const { return m_resultGrid; }
    KeyboardPreferencesViewController* keyboardViewController() const { return m_keyboard; }
    QueryFormatterPreferencesViewController* formatterViewController() const { return m_formatter; }
    AutoUpdatePreferencesViewController* autoUpdateViewController() const { return m_autoUpdate; }

    // The stores this build offers; none by default (not owned).
    static void setMasterPasswordStore(SettingsMasterPasswordStore* store);
    static void setUpdateChecker(SettingsUpdateChecker* checker);
    // Ends the process after the connections were cleared; replaced in tests.
    static void setTerminator(std::function<void()> terminator);

    // Appearance pane.
    void themeHasChanged(const QString& lightThemeName, const QString& darkThemeName) override;
    void apperanceTabHasChanged() override;
    // Security pane.
    void setMasterPassword() override;
    void clearMasterPassword() override;
    void clearAllConnections() override;
    bool hasMasterPassword() override;
    bool canSetMasterPassword() override;
    // Auto update pane.
    void checkForUpdateWithCompletion(std::function<void(std::optional<QString>, bool)> completion) override;
    bool isUpdateAvailable() override;
    void launchDownload() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<MorrowPreferencesViewProtocol*> allPreferenceControllers() const;
    void initializeGeneralPreferences();
    void initializeApperancePreferences();
    void initializeResultsGridPreferences();
    void initializeSecurityPreferences();
    void initializeKeyboardPrefrences();
    void initializeFormatterPreferences();
    void initializeAutoUpdatePreferences();
    void setupViewWithScrollView(QWidget* pane);
    void setupViewWithoutScrollView(QWidget* pane);
    // Every scroller of the shown pane back at its top.
    void scrollCurrentPaneToTop();

    QPointer<GeneralPreferencesViewController> m_general;
    QPointer<SecurityPreferencesViewController> m_security;
    QPointer<MorrowAppearanceViewController> m_appearance;
    QPointer<MorrowEditingViewController> m_resultGrid;
    QPointer<KeyboardPreferencesViewController> m_keyboard;
    QPointer<QueryFormatterPreferencesViewController> m_formatter;
    QPointer<AutoUpdatePreferencesViewController> m_autoUpdate;
    std::shared_ptr<MorrowShortcutPreferencesObject> m_shortcutObject;
    qint64 m_currentSection = 0;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_directContentView = nullptr;
    QPointer<QWidget> m_currentContentView;
};
