#include "KeyboardShortcutCaptureView.h"

#include <QHBoxLayout>
#include <QLabel>

KeyboardShortcutItem::KeyboardShortcutItem(const QString& id, const QString& label, const QString& keyEquivalent, quint64 modifierFlags,
                                           bool allowTabs, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_label(label)
    , m_keyEquivalent(keyEquivalent)
    , m_modifierFlags(modifierFlags)
    , m_allowTabs(allowTabs)
{
}

void KeyboardShortcutItem::setKeyEquivalent(const QString& value)
{
    if (m_keyEquivalent == value && m_keyEquivalent.isNull() == value.isNull())
        return;
    m_keyEquivalent = value;
    Q_EMIT changed();
}

void KeyboardShortcutItem::setModifierFlags(quint64 value)
{
    if (m_modifierFlags == value)
        return;
    m_modifierFlags = value;
    Q_EMIT changed();
}

quint16 keyCodeForKeyEquivalent(const QString& keyEquivalent)
{
    static const struct {
        const char* name;
        quint16 code;
    } named[] = {
        {"f1", 122},  {"f2", 120},  {"f3", 99},    {"f4", 118},   {"f5", 96},     {"f6", 97},    {"f7", 98},
        {"f8", 100},  {"f9", 101},  {"f10", 109},  {"f11", 103},  {"f12", 111},   {"f13", 105},  {"f14", 107},
        {"f15", 113}, {"help", 114}, {"home", 115}, {"pgup", 116}, {"delete", 117}, {"end", 119},  {"pgdn", 121},
        {"left", 123}, {"right", 124}, {"down", 125}, {"up", 126}, {"return", 36}, {"tab", 48},   {"space", 49},
        {"enter", 76}, {"escape", 53}, {"clear", 71},
    };
    const QString text = keyEquivalent.toLower();
    for (const auto& entry : named) {
        if (text == QLatin1String(entry.name))
            return entry.code;
    }
    if (text == QStringLiteral("\u21E5"))
        return 48;
    if (text.isEmpty())
        return 0;
    static const struct {
        char character;
        quint16 code;
    } characters[] = {
        {'a', 0},   {'s', 1},  {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},  {'z', 6},  {'x', 7},  {'c', 8},  {'v', 9},
        {'b', 11},  {'q', 12}, {'w', 13}, {'e', 14}, {'r', 15}, {'y', 16}, {'t', 17}, {'1', 18}, {'2', 19}, {'3', 20},
        {'4', 21},  {'6', 22}, {'5', 23}, {'=', 24}, {'9', 25}, {'7', 26}, {'-', 27}, {'8', 28}, {'0', 29}, {']', 30},
        {'o', 31},  {'u', 32}, {'[', 33}, {'i', 34}, {'p', 35}, {'l', 37}, {'j', 38}, {'\'', 39}, {'k', 40}, {';', 41},
        {'\\', 42}, {',', 43}, {'/', 44}, {'n', 45}, {'m', 46}, {'.', 47}, {'`', 50},
    };
    const QChar first = text.at(0);
    for (const auto& entry : characters) {
        if (first == QLatin1Char(entry.character))
            return entry.code;
    }
    return 0;
}

std::optional<ShortcutRecorderValue> recorderShortcutWithKeyCode(quint16 keyCode, quint64 modifierFlags)
{
    const KeyboardShortcutRecorderClasses& classes = KeyboardShortcutRecorderClasses::registered();
    if (!classes.shortcutWithKeyCode)
        return std::nullopt;
    return classes.shortcutWithKeyCode(keyCode, modifierFlags);
}

MorrowDynamicShortcutValidator::MorrowDynamicShortcutValidator(const QString& existingKeyEquivalent, quint64 existingModifierFlags,
                                                               std::shared_ptr<ShortcutRecorderValidating> wrappedValidator)
    : m_existingKeyEquivalent(existingKeyEquivalent)
    , m_existingModifierFlags(existingModifierFlags)
    , m_wrapped(std::move(wrappedValidator))
{
}

std::optional<bool> MorrowDynamicShortcutValidator::isShortcutValid(const ShortcutRecorderValue& shortcut)
{
    const std::optional<bool> answer = m_wrapped ? m_wrapped->isShortcutValid(shortcut) : std::nullopt;
    if (!answer || *answer)
        return true;
    // Tab with a modifier is accepted where the recorder's own rule refuses it.
    return shortcut.keyCode == 48 && shortcut.modifierFlags != 0;
}

std::optional<bool> MorrowDynamicShortcutValidator::isShortcutAlreadyTakenInMenu(const ShortcutRecorderValue& shortcut,
                                                                                 const QList<QAction*>& menu, QString* explanation)
{
    // The menu item bearing the row's own shortcut is the row's own command.
    if (!m_existingKeyEquivalent.isEmpty() && m_existingKeyEquivalent.toLower() == shortcut.keyCodeString.toLower()
        && shortcut.modifierFlags == m_existingModifierFlags)
        return false;
    const std::optional<bool> answer = m_wrapped ? m_wrapped->isShortcutAlreadyTakenInMenu(shortcut, menu, explanation) : std::nullopt;
    return answer.value_or(false);
}

std::optional<bool> MorrowDynamicShortcutValidator::isShortcutAlreadyTakenBySystem(const ShortcutRecorderValue& shortcut, QString* explanation)
{
    const std::optional<bool> answer = m_wrapped ? m_wrapped->isShortcutAlreadyTakenBySystem(shortcut, explanation) : std::nullopt;
    return answer.value_or(false);
}

KeyboardShortcutCaptureView::KeyboardShortcutCaptureView(KeyboardShortcutItem* item, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const KeyboardShortcutRecorderClasses& classes = KeyboardShortcutRecorderClasses::registered();
    ShortcutRecorderView* recorder = classes.makeView ? classes.makeView() : nullptr;
    if (!recorder) {
        m_unavailable = new QLabel(unavailableText());
        m_unavailable->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_unavailable);
        return;
    }
    m_recorder = recorder;
    recorder->setStyle(1);
    if (item && item->allowTabs())
        recorder->setAllowsTab(true);
    QPointer<KeyboardShortcutCaptureView> self(this);
    recorder->setShortcutValueChange([self](ShortcutRecorderView* view) {
        if (self)
            self->recorderChanged(view);
    });
    layout->addWidget(recorder);
    syncRecorder();
    installValidator();
    if (item) {
        item->setRecorderView(recorder);
        connect(item, &KeyboardShortcutItem::changed, this, &KeyboardShortcutCaptureView::update);
    }
}

KeyboardShortcutCaptureView::~KeyboardShortcutCaptureView() = default;

QString KeyboardShortcutCaptureView::unavailableText()
{
    return tr("(Shortcut recorder not available)");
}

void KeyboardShortcutCaptureView::update()
{
    syncRecorder();
    installValidator();
}

void KeyboardShortcutCaptureView::syncRecorder()
{
    if (!m_recorder || !m_item)
        return;
    const QString key = m_item->keyEquivalent().toLower();
    if (key.isEmpty()) {
        if (m_recorder->shortcutValue())
            m_recorder->setShortcutValue(std::nullopt);
        return;
    }
    const quint16 code = keyCodeForKeyEquivalent(key);
    const std::optional<ShortcutRecorderValue> shortcut = recorderShortcutWithKeyCode(code, m_item->modifierFlags());
    if (!shortcut)
        return;
    const std::optional<ShortcutRecorderValue>& current = m_recorder->shortcutValue();
    if (current && current->keyCode == code && current->modifierFlags == m_item->modifierFlags())
        return;
    m_recorder->setShortcutValue(shortcut);
}

void KeyboardShortcutCaptureView::installValidator()
{
    if (!m_recorder || !m_item)
        return;
    const KeyboardShortcutRecorderClasses& classes = KeyboardShortcutRecorderClasses::registered();
    std::shared_ptr<ShortcutRecorderValidating> wrapped = classes.makeValidator ? classes.makeValidator() : nullptr;
    if (!wrapped)
        return;
    m_recorder->setShortcutValidator(
        std::make_shared<MorrowDynamicShortcutValidator>(m_item->keyEquivalent(), m_item->modifierFlags(), std::move(wrapped)));
}

void KeyboardShortcutCaptureView::recorderChanged(ShortcutRecorderView* recorder)
{
    if (!m_item || !recorder)
        return;
    if (const std::optional<ShortcutRecorderValue>& value = recorder->shortcutValue()) {
        if (value->keyCodeString != m_item->keyEquivalent() || value->modifierFlags != m_item->modifierFlags()) {
            const QSignalBlocker blocker(m_item);
            m_item->setKeyEquivalent(value->keyCodeString);
            m_item->setModifierFlags(value->modifierFlags);
        } else {
            return;
        }
    } else {
        if (m_item->keyEquivalent().isEmpty() && m_item->modifierFlags() == 0)
            return;
        const QSignalBlocker blocker(m_item);
        m_item->setKeyEquivalent(QString());
        m_item->setModifierFlags(0);
    }
    Q_EMIT m_item->changed();
}

#include "moc_KeyboardShortcutCaptureView.cpp"
