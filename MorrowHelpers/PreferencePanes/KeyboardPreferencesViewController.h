#pragma once

#include "MorrowHelpersExport.h"
#include "KeyboardShortcutCaptureView.h"
#include "MorrowPreferencesViewProtocol.h"
#include "QBKeyValueCoding.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;

enum class CSVSeparator : qint32 { comma = 0, tab = 1, semicolon = 2, pipe = 3 };
enum class CSVQualifier : qint32 { doubleQuote = 0, singleQuote = 1 };

namespace KeyboardPreferences {

struct Command {
    const char* id;
    const char* label;
    const char* property;
    bool allowTabs;
    const char* defaultKey;
    quint64 defaultMask;
};
// The menu commands, then the editor's chords, in the order the pane lists them.
MORROWHELPERS_EXPORT const std::array<Command, 23>& commands();
// The preference property of a command; empty for an unknown id.
MORROWHELPERS_EXPORT QString propertyForId(const QString& id);

MORROWHELPERS_EXPORT QString separatorTitle(CSVSeparator separator);
MORROWHELPERS_EXPORT QString separatorText(CSVSeparator separator);
// From a stored text (any letter case); anything unknown is Comma.
MORROWHELPERS_EXPORT CSVSeparator separatorFromText(const QVariant& stored);
MORROWHELPERS_EXPORT QString qualifierTitle(CSVQualifier qualifier);
MORROWHELPERS_EXPORT QString qualifierText(CSVQualifier qualifier);
MORROWHELPERS_EXPORT CSVQualifier qualifierFromText(const QVariant& stored);

} // namespace KeyboardPreferences

class MORROWHELPERS_EXPORT KeyboardPreferencesModel : public QObject {
    Q_OBJECT

public:
    KeyboardPreferencesModel(QList<KeyboardShortcutItem*> shortcuts, CSVSeparator separator, CSVQualifier qualifier,
                             bool enableCmdNumberTabSwitch, QObject* parent = nullptr);

    const QList<KeyboardShortcutItem*>& shortcuts() const { return m_shortcuts; }
    CSVSeparator csvSeparator() const { return m_separator; }
    void setCsvSeparator(CSVSeparator value);
    CSVQualifier csvQualifier() const { return m_qualifier; }
    void setCsvQualifier(CSVQualifier value);
    bool enableCmdNumberTabSwitch() const { return m_enableCmdNumberTabSwitch; }
    void setEnableCmdNumberTabSwitch(bool value);

Q_SIGNALS:
    void changed();

private:
    QList<KeyboardShortcutItem*> m_shortcuts;
    CSVSeparator m_separator;
    CSVQualifier m_qualifier;
    bool m_enableCmdNumberTabSwitch;
};

// Three sections: a recorder per command, tab switching, and CSV text.
class MORROWHELPERS_EXPORT KeyboardPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardPreferencesView(KeyboardPreferencesModel* model, QWidget* parent = nullptr);

    KeyboardShortcutCaptureView* captureView(const QString& id) const;
    QCheckBox* tabSwitchToggle() const { return m_tabSwitch; }
    QComboBox* separatorPicker() const { return m_separator; }
    QComboBox* qualifierPicker() const { return m_qualifier; }
    // Why the last recording was refused; hidden when none was.
    QLabel* refusalLabel() const { return m_refusal; }

private:
    void refresh();

    QPointer<KeyboardPreferencesModel> m_model;
    QCheckBox* m_tabSwitch = nullptr;
    QComboBox* m_separator = nullptr;
    QComboBox* m_qualifier = nullptr;
    QLabel* m_refusal = nullptr;
};

// The "Keyboard shortcuts" section of the settings window. It edits the two
// preference objects it is given and nothing else.
class MORROWHELPERS_EXPORT KeyboardPreferencesViewController : public MorrowPreferencePane {
    Q_OBJECT

public:
    explicit KeyboardPreferencesViewController(QWidget* parent = nullptr);
    ~KeyboardPreferencesViewController() override;

    const std::shared_ptr<QBKeyValueCoding>& shortcutPreferences() const { return m_shortcutPreferences; }
    void setShortcutPreferences(std::shared_ptr<QBKeyValueCoding> preferences) { m_shortcutPreferences = std::move(preferences); }
    const std::shared_ptr<QBKeyValueCoding>& csvPreferences() const { return m_csvPreferences; }
    void setCsvPreferences(std::shared_ptr<QBKeyValueCoding> preferences) { m_csvPreferences = std::move(preferences); }
    QWidget* windowForSheet() const { return m_windowForSheet; }
    void setWindowForSheet(QWidget* window) { m_windowForSheet = window; }

    KeyboardPreferencesModel* model() const { return m_model; }
    KeyboardPreferencesView* form() const { return qobject_cast<KeyboardPreferencesView*>(hostingController()); }

    void applyChanges() override;
    void applyDefaults() override;
    // Two commands edited to one shortcut.
    std::optional<QBError> validationError() const override;
    std::optional<bool> isScrollable() const override { return false; }

protected:
    void loadView() override;

private:
    QPointer<KeyboardPreferencesModel> m_model;
    std::shared_ptr<QBKeyValueCoding> m_shortcutPreferences;
    std::shared_ptr<QBKeyValueCoding> m_csvPreferences;
    QPointer<QWidget> m_windowForSheet;
};
