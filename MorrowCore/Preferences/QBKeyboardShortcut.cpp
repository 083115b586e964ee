/*
 * Turns a stored key text and modifier mask into the forms a menu item, a label and a Qt action
 * need. Two constant tables, one of key names and one of single characters, tie texts to virtual
 * key codes and Qt keys. The display text goes from text to code to Qt key, while the key sequence
 * goes from the text to the Qt key directly. Both translate the mask through modifiersForMask.
 */
#include "QBKeyboardShortcut.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

struct NamedKey {
    const char* name;
    quint8 code;
    Qt::Key key;
};

// Searched by name in one direction and by code in the other, so a new entry needs a name and a
// code not yet in this table.
const NamedKey kNamedKeys[] = {
    {"F1", 122, Qt::Key_F1},      {"F2", 120, Qt::Key_F2},         {"F3", 99, Qt::Key_F3},
    {"F4", 118, Qt::Key_F4},      {"F5", 96, Qt::Key_F5},          {"F6", 97, Qt::Key_F6},
    {"F7", 98, Qt::Key_F7},       {"F8", 100, Qt::Key_F8},         {"F9", 101, Qt::Key_F9},
    {"F10", 109, Qt::Key_F10},    {"F11", 103, Qt::Key_F11},       {"F12", 111, Qt::Key_F12},
    {"F13", 105, Qt::Key_F13},    {"F14", 107, Qt::Key_F14},       {"F15", 113, Qt::Key_F15},
    {"HELP", 114, Qt::Key_Help},  {"HOME", 115, Qt::Key_Home},     {"PGUP", 116, Qt::Key_PageUp},
    {"DELETE", 117, Qt::Key_Delete}, {"END", 119, Qt::Key_End},    {"PGDN", 121, Qt::Key_PageDown},
    {"LEFT", 123, Qt::Key_Left},  {"RIGHT", 124, Qt::Key_Right},   {"DOWN", 125, Qt::Key_Down},
    {"UP", 126, Qt::Key_Up},      {"RETURN", 36, Qt::Key_Return},  {"TAB", 48, Qt::Key_Tab},
    {"SPACE", 49, Qt::Key_Space}, {"ENTER", 52, Qt::Key_Enter},    {"ESCAPE", 53, Qt::Key_Escape},
    {"CLEAR", 71, Qt::Key_Clear},
};

struct CharacterKey {
    char character;
    quint8 code;
};

// The US keyboard's virtual key codes; '*', '+' and '/' are the keypad keys.
const CharacterKey kCharacterKeys[] = {
    {'a', 0},   {'s', 1},   {'d', 2},   {'f', 3},   {'h', 4},   {'g', 5},   {'z', 6},   {'x', 7},
    {'c', 8},   {'v', 9},   {'b', 11},  {'q', 12},  {'w', 13},  {'e', 14},  {'r', 15},  {'y', 16},
    {'t', 17},  {'1', 18},  {'2', 19},  {'3', 20},  {'4', 21},  {'6', 22},  {'5', 23},  {'=', 24},
    {'9', 25},  {'7', 26},  {'-', 27},  {'8', 28},  {'0', 29},  {']', 30},  {'o', 31},  {'u', 32},
    {'[', 33},  {'i', 34},  {'p', 35},  {'\r', 36}, {'\n', 36}, {'l', 37},  {'j', 38},  {'\'', 39},
    {'k', 40},  {';', 41},  {'\\', 42}, {',', 43},  {'n', 45},  {'m', 46},  {'.', 47},  {'\t', 48},
    {'`', 50},  {'*', 67},  {'+', 69},  {'/', 75},
};

const NamedKey* namedKey(const QString& text)
{
    // The whole text must match, in any case: "f1" finds F1, while "F" and "F16" find nothing.
    for (const NamedKey& entry : kNamedKeys) {
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

Qt::Key qtKeyForCharacter(QChar character)
{
    switch (character.unicode()) {
    case u'\r':
    case u'\n':
        return Qt::Key_Return;
    case u'\t':
        return Qt::Key_Tab;
    default:
        // Qt names printable keys by their upper-case character.
        return Qt::Key(character.toUpper().unicode());
    }
}

} // namespace

QBKeyboardShortcut::QBKeyboardShortcut(const QString& keyEquivalent, quint64 mask)
    : m_keyEquivalent(keyEquivalent)
    , m_keyEquivalentMask(mask)
{
}

QString QBKeyboardShortcut::menuItemKeyEquivalent() const
{
    if (m_keyEquivalent.isNull())
        return QString();
    // The number is an offset from U+F704: "F5" gives 0xF704 + 5 - 1 = U+F708. Names from "F13" on
    // fall through to the lower-case text.
    for (int n = 1; n <= 12; ++n) {
        if (m_keyEquivalent.compare(QStringLiteral("F%1").arg(n), Qt::CaseInsensitive) == 0)
            return QString(QChar(char16_t(0xF704 + n - 1)));
    }
    return m_keyEquivalent.toLower();
}

QString QBKeyboardShortcut::shortcutDisplay() const
{
    // The character table holds letters in lower case only, so "C" has to become "c" to be found
    // as code 8. Names are matched without regard to case and do not suffer from this.
    const QString key = m_keyEquivalent.toLower();
    if (key.isEmpty())
        return QString();
    const quint8 code = keyCodeForKeyString(key);
    const QKeySequence sequence(QKeyCombination(modifiersForMask(m_keyEquivalentMask), keyForKeyCode(code)));
    return sequence.toString(QKeySequence::NativeText);
}

QKeySequence QBKeyboardShortcut::keySequence() const
{
    if (m_keyEquivalent.isEmpty())
        return QKeySequence();
    Qt::Key key;
    // Names are tried before single characters, or "F5" would be cut to its first character and
    // become the F key. With the Command bit, "c" gives Ctrl+C in Qt's terms.
    if (const NamedKey* named = namedKey(m_keyEquivalent))
        key = named->key;
    else if (m_keyEquivalent == QStringLiteral("\u21E5"))
        key = Qt::Key_Tab;
    else
        key = qtKeyForCharacter(m_keyEquivalent.at(0));
    return QKeySequence(QKeyCombination(modifiersForMask(m_keyEquivalentMask), key));
}

Qt::KeyboardModifiers QBKeyboardShortcut::modifiersForMask(quint64 mask)
{
    // Qt on macOS calls the Command key Control and the Control key Meta, hence the crossed pairs.
    // A mask of 1179648 is 1048576 + 131072 and gives Control with Shift; bits not tested here are
    // ignored.
    Qt::KeyboardModifiers modifiers;
    if (mask & QBEventModifierFlagShift)
        modifiers |= Qt::ShiftModifier;
    if (mask & QBEventModifierFlagControl)
        modifiers |= Qt::MetaModifier;
    if (mask & QBEventModifierFlagOption)
        modifiers |= Qt::AltModifier;
    if (mask & QBEventModifierFlagCommand)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

Qt::Key QBKeyboardShortcut::keyForKeyCode(quint8 keyCode)
{
    // Codes 36 and 48 stand in both tables and are answered here as Return and Tab. A code such as
    // 8 is found in the character table as 'c' and becomes Qt::Key_C.
    for (const NamedKey& entry : kNamedKeys) {
        if (entry.code == keyCode)
            return entry.key;
    }
    for (const CharacterKey& entry : kCharacterKeys) {
        if (entry.code == keyCode)
            return qtKeyForCharacter(QChar(entry.character));
    }
    return Qt::Key_unknown;
}

quint8 keyCodeForKeyString(const QString& keyString)
{
    if (const NamedKey* named = namedKey(keyString))
        return named->code;
    // This test must come before the one for 226: the UTF-8 form of U+21E5 also starts with byte
    // 226, and the tab symbol would otherwise be answered as Return.
    if (keyString == QStringLiteral("\u21E5"))
        return 48;
    // Text that is no key name is judged by its first UTF-8 byte alone. Empty text counts as byte
    // 0, which matches no entry, and so ends in the log.
    const QByteArray utf8 = keyString.toUtf8();
    const auto first = utf8.isEmpty() ? quint8(0) : quint8(utf8.at(0));
    for (const CharacterKey& entry : kCharacterKeys) {
        if (quint8(entry.character) == first)
            return entry.code;
    }
    // 226 is 0xE2, the lead byte of the three-byte characters U+2000 to U+2FFF; they are answered
    // with the code of Return.
    if (first == 226)
        return 36;
    // A lone lead byte is no character of its own.
    const QString character = first > 0 && first < 128 ? QString(QChar(first)) : QString();
    const QString object = character.isNull() ? QStringLiteral("<nil>") : character;
    const QString description = QStringLiteral("keyCodeForKeyString failed for %1 (%2) (%3)").arg(character, object).arg(int(first));
    QBLogHelper::sharedInstance().logError(QBError::withDescription(QStringLiteral("keyCodeForKeyString"), 0, description),
                                           QVariantMap{{QStringLiteral("Error"), description}});
    return 0;
}
