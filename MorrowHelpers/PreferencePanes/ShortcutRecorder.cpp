#include "ShortcutRecorder.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

struct NamedKey {
    const char* text;
    quint16 code;
    Qt::Key key;
};

const NamedKey kNamedKeys[] = {
    {"F1", 122, Qt::Key_F1},         {"F2", 120, Qt::Key_F2},     {"F3", 99, Qt::Key_F3},       {"F4", 118, Qt::Key_F4},
    {"F5", 96, Qt::Key_F5},          {"F6", 97, Qt::Key_F6},      {"F7", 98, Qt::Key_F7},       {"F8", 100, Qt::Key_F8},
    {"F9", 101, Qt::Key_F9},         {"F10", 109, Qt::Key_F10},   {"F11", 103, Qt::Key_F11},    {"F12", 111, Qt::Key_F12},
    {"F13", 105, Qt::Key_F13},       {"F14", 107, Qt::Key_F14},   {"F15", 113, Qt::Key_F15},    {"Help", 114, Qt::Key_Help},
    {"Home", 115, Qt::Key_Home},     {"PgUp", 116, Qt::Key_PageUp}, {"Delete", 117, Qt::Key_Delete}, {"End", 119, Qt::Key_End},
    {"PgDn", 121, Qt::Key_PageDown}, {"Left", 123, Qt::Key_Left}, {"Right", 124, Qt::Key_Right}, {"Down", 125, Qt::Key_Down},
    {"Up", 126, Qt::Key_Up},         {"Return", 36, Qt::Key_Return}, {"Tab", 48, Qt::Key_Tab}, {"Space", 49, Qt::Key_Space},
    {"Enter", 76, Qt::Key_Enter},    {"Escape", 53, Qt::Key_Escape}, {"Clear", 71, Qt::Key_Clear},
};

struct CharacterKey {
    char character;
    quint16 code;
};

// The US layout's virtual key codes of the printable keys.
const CharacterKey kCharacterKeys[] = {
    {'a', 0},   {'s', 1},   {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},   {'z', 6},  {'x', 7},  {'c', 8},  {'v', 9},
    {'b', 11},  {'q', 12},  {'w', 13}, {'e', 14}, {'r', 15}, {'y', 16},  {'t', 17}, {'1', 18}, {'2', 19}, {'3', 20},
    {'4', 21},  {'6', 22},  {'5', 23}, {'=', 24}, {'9', 25}, {'7', 26},  {'-', 27}, {'8', 28}, {'0', 29}, {']', 30},
    {'o', 31},  {'u', 32},  {'[', 33}, {'i', 34}, {'p', 35}, {'l', 37},  {'j', 38}, {'\'', 39}, {'k', 40}, {';', 41},
    {'\\', 42}, {',', 43},  {'/', 44}, {'n', 45}, {'m', 46}, {'.', 47},  {'`', 50},
};

// What Shift makes of a key on the US layout, back to the key itself.
QChar unshifted(QChar character)
{
    static const char* const pairs = "{[}]!1@2#3$4%5^6&7*8(9)0_-+=:;\"'<,>.?/~`|\\";
    for (const char* pair = pairs; *pair; pair += 2) {
        if (character == QLatin1Char(pair[0]))
            return QLatin1Char(pair[1]);
    }
    return character.toLower();
}

void collectActions(const QList<QAction*>& actions, QList<QAction*>& into)
{
    for (QAction* action : actions) {
        if (!action || into.contains(action))
            continue;
        into.append(action);
        if (QMenu* menu = action->menu())
            collectActions(menu->actions(), into);
    }
}

ShortcutRecorderView::MenuProvider& menuProvider()
{
    static ShortcutRecorderView::MenuProvider provider;
    return provider;
}

// Halfway between the text and the field: readable in light and dark alike.
QColor placeholderColor(const QPalette& palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    return QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2, (text.blue() + base.blue()) / 2);
}

KeyboardShortcutRecorderClasses& registry()
{
    static KeyboardShortcutRecorderClasses classes;
    return classes;
}

} // namespace

quint64 ShortcutRecorderValue::maskForModifiers(Qt::KeyboardModifiers modifiers)
{
    quint64 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShortcutRecorderFlagShift;
    if (modifiers & Qt::MetaModifier)
        mask |= ShortcutRecorderFlagControl;
    if (modifiers & Qt::AltModifier)
        mask |= ShortcutRecorderFlagOption;
    if (modifiers & Qt::ControlModifier)
        mask |= ShortcutRecorderFlagCommand;
    return mask;
}

Qt::KeyboardModifiers ShortcutRecorderValue::modifiersForMask(quint64 mask)
{
    Qt::KeyboardModifiers modifiers;
    if (mask & ShortcutRecorderFlagShift)
        modifiers |= Qt::ShiftModifier;
    if (mask & ShortcutRecorderFlagControl)
        modifiers |= Qt::MetaModifier;
    if (mask & ShortcutRecorderFlagOption)
        modifiers |= Qt::AltModifier;
    if (mask & ShortcutRecorderFlagCommand)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

std::optional<ShortcutRecorderValue> ShortcutRecorderValue::fromKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const quint64 mask = maskForModifiers(modifiers);
    if (qtKey == Qt::Key_Backtab)
        return ShortcutRecorderValue{48, QStringLiteral("Tab"), mask | ShortcutRecorderFlagShift};
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == qtKey)
            return ShortcutRecorderValue{named.code, QString::fromLatin1(named.text), mask};
    }
    if (qtKey <= 0 || qtKey > 0xFFFF)
        return std::nullopt;
    const QChar character = unshifted(QChar(char16_t(qtKey)));
    for (const CharacterKey& entry : kCharacterKeys) {
        if (character == QLatin1Char(entry.character))
            return ShortcutRecorderValue{entry.code, QString(character), mask};
    }
    return std::nullopt;
}

std::optional<ShortcutRecorderValue> ShortcutRecorderValue::withKeyCode(quint16 keyCode, quint64 modifierFlags)
{
    for (const NamedKey& named : kNamedKeys) {
        if (named.code == keyCode)
            return ShortcutRecorderValue{keyCode, QString::fromLatin1(named.text), modifierFlags};
    }
    for (const CharacterKey& entry : kCharacterKeys) {
        if (entry.code == keyCode)
            return ShortcutRecorderValue{keyCode, QString(QLatin1Char(entry.character)), modifierFlags};
    }
    return std::nullopt;
}

QKeySequence ShortcutRecorderValue::keySequence() const
{
    Qt::Key key = Qt::Key_unknown;
    for (const NamedKey& named : kNamedKeys) {
        if (keyCodeString.compare(QLatin1String(named.text), Qt::CaseInsensitive) == 0)
            key = named.key;
    }
    if (key == Qt::Key_unknown) {
        if (keyCodeString.isEmpty())
            return QKeySequence();
        key = Qt::Key(keyCodeString.at(0).toUpper().unicode());
    }
    return QKeySequence(QKeyCombination(modifiersForMask(modifierFlags), key));
}

QString ShortcutRecorderValue::displayText() const
{
    return keySequence().toString(QKeySequence::NativeText);
}

ShortcutRecorderValidating::~ShortcutRecorderValidating() = default;

std::optional<bool> ShortcutRecorderValidating::isShortcutValid(const ShortcutRecorderValue&)
{
    return std::nullopt;
}

std::optional<bool> ShortcutRecorderValidating::isShortcutAlreadyTakenInMenu(const ShortcutRecorderValue&, const QList<QAction*>&, QString*)
{
    return std::nullopt;
}

std::optional<bool> ShortcutRecorderValidating::isShortcutAlreadyTakenBySystem(const ShortcutRecorderValue&, QString*)
{
    return std::nullopt;
}

std::optional<bool> ShortcutRecorderValidator::isShortcutValid(const ShortcutRecorderValue& shortcut)
{
    constexpr quint64 required = ShortcutRecorderFlagCommand | ShortcutRecorderFlagControl | ShortcutRecorderFlagOption;
    if (shortcut.modifierFlags & required)
        return true;
    // Function keys stand alone.
    return shortcut.keyCodeString.size() > 1 && shortcut.keyCodeString.startsWith(QLatin1Char('F'));
}

std::optional<bool> ShortcutRecorderValidator::isShortcutAlreadyTakenInMenu(const ShortcutRecorderValue& shortcut, const QList<QAction*>& menu,
                                                                            QString* explanation)
{
    const QKeySequence sequence = shortcut.keySequence();
    if (sequence.isEmpty())
        return false;
    QList<QAction*> actions;
    collectActions(menu, actions);
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->shortcuts().contains(sequence))
            continue;
        if (explanation)
            *explanation = takenInMenuExplanation(action->text().remove(QLatin1Char('&')));
        return true;
    }
    return false;
}

QString ShortcutRecorderValidator::invalidExplanation()
{
    return QObject::tr("This shortcut cannot be used: add Ctrl, Alt or Meta to the key.");
}

QString ShortcutRecorderValidator::takenInMenuExplanation(const QString& menuItemTitle)
{
    return QObject::tr("This shortcut cannot be used because it is already used by the menu item “%1”.").arg(menuItemTitle);
}

ShortcutRecorderView::ShortcutRecorderView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(22);
}

ShortcutRecorderView::~ShortcutRecorderView() = default;

void ShortcutRecorderView::setStyle(int style)
{
    m_style = style;
    update();
}

void ShortcutRecorderView::setShortcutValue(const std::optional<ShortcutRecorderValue>& value)
{
    m_value = value;
    setToolTip(m_value ? m_value->displayText() : QString());
    update();
}

void ShortcutRecorderView::setRecording(bool recording)
{
    m_recording = recording;
    if (recording)
        m_refusal.clear();
    update();
}

bool ShortcutRecorderView::recordShortcut(const ShortcutRecorderValue& value)
{
    QString explanation;
    const std::shared_ptr<ShortcutRecorderValidating> validator = m_validator;
    if (validator) {
        if (validator->isShortcutValid(value) == false) {
            refuse(ShortcutRecorderValidator::invalidExplanation());
            return false;
        }
        if (validator->isShortcutAlreadyTakenInMenu(value, menuActions(), &explanation) == true) {
            refuse(explanation);
            return false;
        }
        explanation.clear();
        if (validator->isShortcutAlreadyTakenBySystem(value, &explanation) == true) {
            refuse(explanation);
            return false;
        }
    }
    m_recording = false;
    m_refusal.clear();
    const bool changed = m_value != value;
    setShortcutValue(value);
    if (changed && m_change)
        m_change(this);
    return true;
}

void ShortcutRecorderView::clearShortcut()
{
    m_recording = false;
    m_refusal.clear();
    const bool changed = m_value.has_value();
    setShortcutValue(std::nullopt);
    if (changed && m_change)
        m_change(this);
}

void ShortcutRecorderView::refuse(const QString& explanation)
{
    m_refusal = explanation;
    setToolTip(explanation);
    update();
    Q_EMIT shortcutRefused(explanation);
}

void ShortcutRecorderView::setMenuProvider(MenuProvider provider)
{
    menuProvider() = std::move(provider);
}

QList<QAction*> ShortcutRecorderView::menuActions()
{
    return menuProvider() ? menuProvider()() : QList<QAction*>();
}

QSize ShortcutRecorderView::sizeHint() const
{
    return QSize(200, 25);
}

bool ShortcutRecorderView::event(QEvent* event)
{
    // While recording every chord is the recorder's: no menu or window key takes it.
    if (event->type() == QEvent::ShortcutOverride && m_recording) {
        event->accept();
        return true;
    }
    // Tab records instead of moving the focus while recording a row that takes it.
    if (event->type() == QEvent::KeyPress && m_recording) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_allowsTab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void ShortcutRecorderView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!m_recording) {
        if ((key == Qt::Key_Space || key == Qt::Key_Return) && modifiers == Qt::NoModifier) {
            setRecording(true);
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        setRecording(false);
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        clearShortcut();
        return;
    }
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return;
    default:
        break;
    }
    if (const std::optional<ShortcutRecorderValue> value = ShortcutRecorderValue::fromKey(key, modifiers))
        recordShortcut(*value);
}

void ShortcutRecorderView::mousePressEvent(QMouseEvent* event)
{
    if (m_value && clearButtonRect().contains(event->position().toPoint())) {
        clearShortcut();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    setRecording(!m_recording);
}

void ShortcutRecorderView::focusOutEvent(QFocusEvent* event)
{
    m_recording = false;
    update();
    QWidget::focusOutEvent(event);
}

QRect ShortcutRecorderView::clearButtonRect() const
{
    const int side = qMin(height() - 8, 14);
    return QRect(width() - side - 6, (height() - side) / 2, side, side);
}

void ShortcutRecorderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.fillPath(path, m_recording ? pal.color(QPalette::Highlight).lighter(170) : pal.color(QPalette::Base));
    painter.setPen(QPen(hasFocus() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), 1));
    painter.drawPath(path);

    QString text;
    QColor color = pal.color(QPalette::Text);
    if (!m_refusal.isEmpty()) {
        text = tr("Shortcut refused");
        color = QColor(0xD0, 0x30, 0x30);
    } else if (m_recording) {
        text = tr("Type shortcut");
        color = placeholderColor(pal);
    } else if (m_value) {
        text = m_value->displayText();
    } else {
        text = tr("Record shortcut");
        color = placeholderColor(pal);
    }
    if (m_recording && !m_refusal.isEmpty())
        painter.fillPath(path, pal.color(QPalette::Base));
    painter.setPen(color);
    QRect textRect = rect().adjusted(10, 0, -10, 0);
    if (m_value && !m_recording) {
        textRect.setRight(clearButtonRect().left() - 4);
        const QRect clear = clearButtonRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(pal.color(QPalette::Mid));
        painter.drawEllipse(clear);
        painter.setPen(QPen(pal.color(QPalette::Base), 1.5));
        const QRectF cross = QRectF(clear).adjusted(4, 4, -4, -4);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        painter.setPen(color);
    }
    painter.drawText(textRect, Qt::AlignCenter, painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
}

const KeyboardShortcutRecorderClasses& KeyboardShortcutRecorderClasses::registered()
{
    return registry();
}

void KeyboardShortcutRecorderClasses::registerClasses(KeyboardShortcutRecorderClasses classes)
{
    registry() = std::move(classes);
}

void KeyboardShortcutRecorderClasses::registerBuiltInRecorder()
{
    registerClasses({[] { return new ShortcutRecorderView; },
                     [](quint16 keyCode, quint64 flags) { return ShortcutRecorderValue::withKeyCode(keyCode, flags); },
                     [] { return std::make_shared<ShortcutRecorderValidator>(); }});
}

void KeyboardShortcutRecorderClasses::unregister()
{
    registry() = KeyboardShortcutRecorderClasses();
}

#include "moc_ShortcutRecorder.cpp"
