/*
 * Declares a settings pane made of check boxes, pop-ups and one text field for the autocomplete
 * delay. The widget pointers start null, and the accessors return them without building the view.
 * The information pages and the workspace are set through static functions, so they belong to the
 * class and not to one pane. The static index functions translate between stored values and pop-up
 * rows and need no pane to be called.
 */
#pragma once

#include "QBSharedExport.h"

#include <MorrowHelpers/PreferencePanes/MorrowPreferencesViewProtocol.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QUrl>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

// A General pane without a working copy: it reads and writes the
// application's preferences directly. Its autosave box and shutdown pop-up
// are optional parts of its interface.
class QBSHARED_EXPORT MorrowGeneralViewController : public QBViewController, public MorrowPreferencesViewProtocol {
    Q_OBJECT

public:
    // Both parts are on unless a caller turns one off: Options{false} drops the autosave button
    // and keeps the shutdown pop-up.
    struct Options {
        bool autosaveButton = true;
        bool shutdownPopup = true;
    };
    explicit MorrowGeneralViewController(QWidget* parent = nullptr);
    MorrowGeneralViewController(Options options, QWidget* parent = nullptr);

    void updateUIFromPreferences();
    void applyChanges() override;
    void applyDefaults() override;
    // Reports no error whatever the fields hold, so a caller cannot learn from it that the delay
    // text is unusable.
    std::optional<QBError> validationError() const override { return std::nullopt; }
    std::optional<bool> isScrollable() const override { return true; }

    enum class Information { currentQuery, serverBasedResultFormatting, autocompleteDelay };
    // The help pages (settings); opening goes through the workspace.
    static void setInformationAddress(Information page, const QUrl& address);
    using Workspace = std::function<bool(const QUrl&)>;
    static void setWorkspace(Workspace workspace);
    void onInformation(Information page);

    // Pop-up rules: the item shown for a stored value, and the value an item stores.
    static int insertionKeysIndex(qint32 keys);
    // Unlike tabStyleForIndex, it also takes the current value, so a caller has to read the stored
    // keys before converting a row.
    static qint32 insertionKeysForIndex(int index, qint32 current);
    static int tabStyleIndex(quint64 count);
    static quint64 tabStyleForIndex(int index);

    QCheckBox* showLineNumbersButtonCell() const { return m_showLineNumbers; }
    QCheckBox* enableAutosaveButtonCell() const { return m_autosave; }
    QLineEdit* autocompleteSpeedTextField() const { return m_delay; }
    QComboBox* autocompleteInsertionKeysButtonCell() const { return m_insertionKeys; }
    QComboBox* tabStylePopupButton() const { return m_tabStyle; }
    QComboBox* appShutdownStylePopupButton() const { return m_shutdown; }
    QComboBox* queryExecutionStylePopupButton() const { return m_execution; }

protected:
    void loadView() override;

private:
    Options m_options;
    QCheckBox* m_showLineNumbers = nullptr;
    QCheckBox* m_highlighting = nullptr;
    QCheckBox* m_autocomplete = nullptr;
    QLineEdit* m_delay = nullptr;
    QComboBox* m_insertionKeys = nullptr;
    QCheckBox* m_brackets = nullptr;
    QCheckBox* m_autoIndent = nullptr;
    QCheckBox* m_autosave = nullptr;
    QCheckBox* m_serverSorting = nullptr;
    QCheckBox* m_disableFeedback = nullptr;
    QCheckBox* m_lineWrap = nullptr;
    QCheckBox* m_disableSamples = nullptr;
    QCheckBox* m_sync = nullptr;
    QComboBox* m_execution = nullptr;
    QComboBox* m_tabStyle = nullptr;
    QComboBox* m_shutdown = nullptr;
};
