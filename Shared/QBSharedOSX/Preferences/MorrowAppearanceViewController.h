/*
 * Keeps the pane's working list of themes together with the names of the light and dark defaults,
 * and offers the actions that change them. The list is shared state: the two item models read it
 * through themes() and selectedTheme(), and rows in the theme table are positions in it. The
 * widgets exist once loadView has run, and the list is filled later by initialize, so the methods
 * that can be called earlier check for null widgets. Results leave the pane through applyChanges
 * and applyDefaults, which call the delegate.
 */
#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowHelpers/PreferencePanes/MorrowPreferencesViewProtocol.h>
#include <QBSharedOSX/Controls/NSTableViewWithSingleClick.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QColor>
#include <QColorDialog>
#include <QPointer>

#include <limits>

class QBFontPanel;
class QBFontPickerTextField;
class QPushButton;
class QTableView;
class QTabWidget;
class QToolButton;
class SplitMenuButton;
class MorrowAppearanceThemeListModel;
class MorrowAppearanceColorModel;

// The settings window's side of the Appearance pane.
class QBSHARED_EXPORT MorrowAppearanceViewControllerDelegate {
public:
    virtual ~MorrowAppearanceViewControllerDelegate();
    // Called at the end of applyChanges, and by applyDefaults after the themes are restored but
    // before the pane reloads its list. The arguments are display names.
    virtual void themeHasChanged(const QString& lightThemeName, const QString& darkThemeName) = 0;
    // Called on each switch between the Colors and Font tabs.
    virtual void apperanceTabHasChanged() = 0;
};

// The Appearance pane: the editor themes, their colours per kind of token,
// background, selection and font, and the defaults for light and dark.
// Edits stay on the listed themes until apply; removed themes' files are
// deleted at apply.
class QBSHARED_EXPORT MorrowAppearanceViewController : public QBViewController,
                                                       public MorrowPreferencesViewProtocol,
                                                       public NSTableViewWithSingleClickDelegate {
    Q_OBJECT

public:
    // Marks that no colour row is being edited. The largest value can't be mistaken for a row,
    // while 0 is a real one.
    static constexpr qint64 noEditingRow = std::numeric_limits<qint64>::max();
    // Sizes the table of colour rows in the implementation and bounds each row check, so valid
    // rows are 0 to 12.
    static constexpr int colorRowCount = 13;

    explicit MorrowAppearanceViewController(QWidget* parent = nullptr);
    ~MorrowAppearanceViewController() override;

    // A reference to the live list, so its contents and order change with each add, removal or
    // sort.
    const QList<CoderThemePointer>& themes() const { return m_themes; }
    const QList<CoderThemePointer>& themesToDelete() const { return m_themesToDelete; }
    QString defaultTheme() const { return m_defaultTheme; }
    QString defaultDarkTheme() const { return m_defaultDarkTheme; }
    qint64 currentEditingColorRow() const { return m_currentEditingColorRow; }
    QWidget* windowForSheet() const { return m_windowForSheet; }
    void setWindowForSheet(QWidget* window) { m_windowForSheet = window; }
    // May be null, so it is tested before each call.
    MorrowAppearanceViewControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(MorrowAppearanceViewControllerDelegate* delegate) { m_delegate.reset(delegate); }

    void applyChanges() override;
    void applyDefaults() override;
    // Edits are written to the themes as they are made, and the pane reports nothing that could
    // block apply.
    std::optional<QBError> validationError() const override { return std::nullopt; }
    std::optional<bool> isScrollable() const override { return false; }

    // The first free "<base> <n>" from 1, ignoring letter case.
    QString nameForNewTheme(const QString& base) const;
    // "%@ (Selected)", "%@ (Light)", "%@ (Dark)" or the bare name.
    QString labelForTheme(const CoderThemePointer& theme) const;
    static QString colorLabel(int row);
    static QColor colorForRow(int row, const CoderThemePointer& theme);
    static void setColorForRow(int row, const CoderThemePointer& theme, const QColor& color);

    CoderThemePointer selectedTheme() const;
    void selectThemeNamed(const QString& name);
    QString fontDisplayText() const;
    double themeFontHeight() const { return m_themeFontHeight; }
    double themeRowHeight() const { return m_themeRowHeight; }

    // Actions.
    void onSegmentedControl(int segment);
    void onSetDefaultLightTheme();
    void onSetDefaultDarkTheme();
    void onSwapBackgroundAndSelection();
    void onBackgroundColorChanged(const QColor& color);
    void onSelectionColorChanged(const QColor& color);
    void onThemeFontPickerClicked();
    // None: the change does not come from the font panel.
    void onThemeFontChanged(const std::optional<QFont>& font);
    void updateColor(const QColor& color);
    void renameSelectedTheme(const QString& name);
    void tableViewDidClickedRow(NSTableViewWithSingleClick* tableView, int row, int column) override;

    // The deferred first load, run at once (tests).
    void initialize();
    void loadAndSortThemes();
    void updateUI();

    // These widget getters return null until loadView has run.
    QTableView* themeTable() const { return m_themeTable; }
    NSTableViewWithSingleClick* themeDetailsTable() const { return m_colorTable; }
    QPushButton* themeFontSelectionButton() const { return m_fontButton; }
    QBFontPickerTextField* themeFontPickerTextField() const { return m_fontField; }
    // Null until a colour swatch is clicked for the first time.
    QColorDialog* colorPanel() const { return m_colorPanel; }
    QTabWidget* tabView() const { return m_tabs; }

protected:
    void loadView() override;

private:
    void selectionDidChange();
    void reloadThemeList();
    void sortThemes();
    void updateFontSize(const QFont& font);
    void updateFontDisplayForCurrentTheme();
    bool isDarkApperance() const;
    void showAlert(QWidget* window, const QString& message, const QString& informative);

    // Its order is the row order of the theme table, so the theme model has to be reset after a
    // change.
    QList<CoderThemePointer> m_themes;
    // Removed from the list but still kept, so that apply can delete them.
    QList<CoderThemePointer> m_themesToDelete;
    // Both defaults are held as display names and matched by name when the list is labelled or
    // loaded.
    QString m_defaultTheme;
    QString m_defaultDarkTheme;
    // Set by a click on a swatch and put back to the sentinel when another theme is selected.
    qint64 m_currentEditingColorRow = noEditingRow;
    // Both heights stay 0 until a theme is first shown.
    double m_themeFontHeight = 0;
    double m_themeRowHeight = 0;
    // True while the pane itself sets the panel's colour, so that updateColor ignores the signal
    // this causes.
    bool m_diableColorUpdate = false;
    // True while the theme list is reset and its row restored, so that the selection signal isn't
    // taken for the user's choice.
    bool m_reloading = false;
    QPointer<QWidget> m_windowForSheet;
    QBWeakDelegate<MorrowAppearanceViewControllerDelegate> m_delegate;

    // Plain pointers: the widgets belong to their Qt parents through the layouts, and the pane
    // doesn't delete them itself.
    QTableView* m_themeTable = nullptr;
    NSTableViewWithSingleClick* m_colorTable = nullptr;
    MorrowAppearanceThemeListModel* m_themeModel = nullptr;
    MorrowAppearanceColorModel* m_colorModel = nullptr;
    QBFontPickerTextField* m_fontField = nullptr;
    QPushButton* m_fontButton = nullptr;
    QToolButton* m_backgroundWell = nullptr;
    QToolButton* m_selectionWell = nullptr;
    SplitMenuButton* m_setAsDefault = nullptr;
    QTabWidget* m_tabs = nullptr;
    // Both panels are made on first use and can be destroyed along with the window, in which case
    // the pointer turns null and the next use makes a new one.
    QPointer<QColorDialog> m_colorPanel;
    QPointer<QBFontPanel> m_fontPanel;
};
