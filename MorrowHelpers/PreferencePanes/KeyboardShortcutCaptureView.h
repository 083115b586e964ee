#pragma once

#include "MorrowHelpersExport.h"
#include "ShortcutRecorder.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLabel;

// One command row of the Keyboard pane: what a recording edits.
class MORROWHELPERS_EXPORT KeyboardShortcutItem : public QObject {
    Q_OBJECT

public:
    KeyboardShortcutItem(const QString& id, const QString& label, const QString& keyEquivalent, quint64 modifierFlags, bool allowTabs,
                         QObject* parent = nullptr);

    const QString& id() const { return m_id; }
    const QString& label() const { return m_label; }
    const QString& keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString& value);
    quint64 modifierFlags() const { return m_modifierFlags; }
    void setModifierFlags(quint64 value);
    bool allowTabs() const { return m_allowTabs; }
    ShortcutRecorderView* recorderView() const { return m_recorderView; }
    void setRecorderView(ShortcutRecorderView* view) { m_recorderView = view; }

Q_SIGNALS:
    void changed();

private:
    QString m_id;
    QString m_label;
    QString m_keyEquivalent;
    quint64 m_modifierFlags = 0;
    bool m_allowTabs = false;
    QPointer<ShortcutRecorderView> m_recorderView;
};

// The virtual key code of a key text ("f5", "left", "c"); its first
// character decides when it names no key. Letter case does not matter.
MORROWHELPERS_EXPORT quint16 keyCodeForKeyEquivalent(const QString& keyEquivalent);
// A recorder shortcut for a key code and mask; none without a registered recorder.
MORROWHELPERS_EXPORT std::optional<ShortcutRecorderValue> recorderShortcutWithKeyCode(quint16 keyCode, quint64 modifierFlags);

// Lets a row keep its own shortcut, accepts Tab with a modifier, and leaves
// every other question to the recorder's own validator.
class MORROWHELPERS_EXPORT MorrowDynamicShortcutValidator : public ShortcutRecorderValidating {
public:
    MorrowDynamicShortcutValidator(const QString& existingKeyEquivalent, quint64 existingModifierFlags,
                                   std::shared_ptr<ShortcutRecorderValidating> wrappedValidator);

    const QString& existingKeyEquivalent() const { return m_existingKeyEquivalent; }
    quint64 existingModifierFlags() const { return m_existingModifierFlags; }
    const std::shared_ptr<ShortcutRecorderValidating>& wrappedValidator() const { return m_wrapped; }

    std::optional<bool> isShortcutValid(const ShortcutRecorderValue& shortcut) override;
    std::optional<bool> isShortcutAlreadyTakenInMenu(const ShortcutRecorderValue& shortcut, const QList<QAction*>& menu,
                                                      QString* explanation) override;
    std::optional<bool> isShortcutAlreadyTakenBySystem(const ShortcutRecorderValue& shortcut, QString* explanation) override;

private:
    const QString m_existingKeyEquivalent;
    const quint64 m_existingModifierFlags;
    const std::shared_ptr<ShortcutRecorderValidating> m_wrapped;
};

// Hosts one recorder for a row, kept in step with the row both ways, or a
// short note when no recorder is registered.
class MORROWHELPERS_EXPORT KeyboardShortcutCaptureView : public QWidget {
    Q_OBJECT

public:
    explicit KeyboardShortcutCaptureView(KeyboardShortcutItem* item, QWidget* parent = nullptr);
    ~KeyboardShortcutCaptureView() override;

    // The recorder; null when none is registered.
    ShortcutRecorderView* recorder() const { return m_recorder; }
    QLabel* unavailableLabel() const { return m_unavailable; }
    static QString unavailableText();

    // The row changed: the recorder follows and gets a fresh validator.
    void update();
    // The recorder changed: the row follows.
    void recorderChanged(ShortcutRecorderView* recorder);

private:
    void syncRecorder();
    void installValidator();

    QPointer<KeyboardShortcutItem> m_item;
    QPointer<ShortcutRecorderView> m_recorder;
    QLabel* m_unavailable = nullptr;
};
