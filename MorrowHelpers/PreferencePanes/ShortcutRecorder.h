#pragma once

#include "MorrowHelpersExport.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;

// One recorded shortcut: the virtual key code (US layout), its key text as
// the menus keep it ("c", "[", "F5", "Left") and the modifier mask
// (Shift 0x20000, Control 0x40000, Option 0x80000, Command 0x100000).
struct MORROWHELPERS_EXPORT ShortcutRecorderValue {
    quint16 keyCode = 0;
    QString keyCodeString;
    quint64 modifierFlags = 0;

    // Command is Ctrl, Option Alt and Control Meta.
    QKeySequence keySequence() const;
    QString displayText() const;
    bool operator==(const ShortcutRecorderValue& other) const = default;

    // The key press as a shortcut; none for keys that cannot form one.
    static std::optional<ShortcutRecorderValue> fromKey(int qtKey, Qt::KeyboardModifiers modifiers);
    // Makes a value from a key code; none for a code of no key.
    static std::optional<ShortcutRecorderValue> withKeyCode(quint16 keyCode, quint64 modifierFlags);
    static quint64 maskForModifiers(Qt::KeyboardModifiers modifiers);
    static Qt::KeyboardModifiers modifiersForMask(quint64 mask);
};

inline constexpr quint64 ShortcutRecorderFlagShift = 0x20000;
inline constexpr quint64 ShortcutRecorderFlagControl = 0x40000;
inline constexpr quint64 ShortcutRecorderFlagOption = 0x80000;
inline constexpr quint64 ShortcutRecorderFlagCommand = 0x100000;

// The questions the recorder asks before it takes a shortcut. A validator
// that does not answer a question gives none.
class MORROWHELPERS_EXPORT ShortcutRecorderValidating {
public:
    virtual ~ShortcutRecorderValidating();
    virtual std::optional<bool> isShortcutValid(const ShortcutRecorderValue& shortcut);
    virtual std::optional<bool> isShortcutAlreadyTakenInMenu(const ShortcutRecorderValue& shortcut, const QList<QAction*>& menu,
                                                              QString* explanation);
    virtual std::optional<bool> isShortcutAlreadyTakenBySystem(const ShortcutRecorderValue& shortcut, QString* explanation);
};

// The recorder's own rules: a shortcut needs Ctrl, Alt or Meta (function
// keys alone excepted), and may not be one a menu item already bears.
class MORROWHELPERS_EXPORT ShortcutRecorderValidator : public ShortcutRecorderValidating {
public:
    std::optional<bool> isShortcutValid(const ShortcutRecorderValue& shortcut) override;
    std::optional<bool> isShortcutAlreadyTakenInMenu(const ShortcutRecorderValue& shortcut, const QList<QAction*>& menu,
                                                      QString* explanation) override;

    static QString invalidExplanation();
    // "This shortcut cannot be used because it is already used by the menu item “%1”."
    static QString takenInMenuExplanation(const QString& menuItemTitle);
};

// The key-capture field: click it (or focus it and press Space) and press a
// combination. The validator decides; a refused combination leaves the old
// one and shows why. Backspace or Delete while recording, or the clear
// button, clears it; Escape stops recording.
class MORROWHELPERS_EXPORT ShortcutRecorderView : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutRecorderView(QWidget* parent = nullptr);
    ~ShortcutRecorderView() override;

    int style() const { return m_style; }
    void setStyle(int style);
    bool allowsTab() const { return m_allowsTab; }
    void setAllowsTab(bool allows) { m_allowsTab = allows; }
    const std::optional<ShortcutRecorderValue>& shortcutValue() const { return m_value; }
    // Setting never calls the change callback.
    void setShortcutValue(const std::optional<ShortcutRecorderValue>& value);
    using ChangeCallback = std::function<void(ShortcutRecorderView* recorder)>;
    void setShortcutValueChange(ChangeCallback callback) { m_change = std::move(callback); }
    const std::shared_ptr<ShortcutRecorderValidating>& shortcutValidator() const { return m_validator; }
    void setShortcutValidator(std::shared_ptr<ShortcutRecorderValidating> validator) { m_validator = std::move(validator); }

    bool isRecording() const { return m_recording; }
    void setRecording(bool recording);
    // Why the last combination was refused; empty after a taken one.
    QString lastRefusal() const { return m_refusal; }
    // Offers a combination as if typed while recording; true when it was taken.
    bool recordShortcut(const ShortcutRecorderValue& value);
    void clearShortcut();

    // The menus a new shortcut is checked against (the application's menu bar).
    using MenuProvider = std::function<QList<QAction*>()>;
    static void setMenuProvider(MenuProvider provider);
    static QList<QAction*> menuActions();

    QSize sizeHint() const override;

Q_SIGNALS:
    void shortcutRefused(const QString& explanation);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect clearButtonRect() const;
    void refuse(const QString& explanation);

    int m_style = 0;
    bool m_allowsTab = false;
    bool m_recording = false;
    std::optional<ShortcutRecorderValue> m_value;
    ChangeCallback m_change;
    std::shared_ptr<ShortcutRecorderValidating> m_validator;
    QString m_refusal;
};

// The recorder's parts as the Keyboard pane finds them: present only once
// the application (or a test) has registered them.
struct MORROWHELPERS_EXPORT KeyboardShortcutRecorderClasses {
    std::function<ShortcutRecorderView*()> makeView;
    std::function<std::optional<ShortcutRecorderValue>(quint16 keyCode, quint64 modifierFlags)> shortcutWithKeyCode;
    std::function<std::shared_ptr<ShortcutRecorderValidating>()> makeValidator;

    static const KeyboardShortcutRecorderClasses& registered();
    static void registerClasses(KeyboardShortcutRecorderClasses classes);
    // The built-in recorder, validator and shortcut factory.
    static void registerBuiltInRecorder();
    static void unregister();
};
