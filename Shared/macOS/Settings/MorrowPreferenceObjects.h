#pragma once

#include <MorrowCore/Preferences/MorrowShortcutPreferences.h>
#include <MorrowHelpers/PreferencePanes/QBKeyValueCoding.h>

// The shortcut preferences as the Keyboard pane reaches them: by property
// name ("connectShortcut.keyEquivalent", "enableCmdNumberTabSwitch"). The
// pane edits this copy; the settings window takes it back at apply.
class MorrowShortcutPreferencesObject : public QBKeyValueCoding {
public:
    explicit MorrowShortcutPreferencesObject(const MorrowShortcutPreferences& preferences)
        : m_preferences(preferences)
    {
    }
    const MorrowShortcutPreferences& preferences() const { return m_preferences; }
    QVariant valueForKeyPath(const QString& keyPath) const override;
    void setValueForKeyPath(const QString& keyPath, const QVariant& value) override;

private:
    MorrowShortcutPreferences m_preferences;
};

// The application preferences' own CSV settings ("fieldSeperator",
// "fieldQualifier"): writes reach them at once, as the pane's defaults expect.
class MorrowCSVPreferencesObject : public QBKeyValueCoding {
public:
    QVariant valueForKeyPath(const QString& keyPath) const override;
    void setValueForKeyPath(const QString& keyPath, const QVariant& value) override;
};
