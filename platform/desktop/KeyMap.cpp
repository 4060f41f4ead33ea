#include "KeyMap.h"

#include <array>

namespace platform {

namespace {

// Keys without a character: the same on every layout.
uint16_t controlKey(int qtKey)
{
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(vk::F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab; // Backtab is Shift+Tab
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return vk::Menu;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_CapsLock: return vk::Capital;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_NumLock: return vk::NumLock;
    case Qt::Key_ScrollLock: return vk::Scroll;
    default: return 0;
    }
}

// Digits and operators of the numeric pad. With Num Lock off its keys arrive as Home, Up and so
// on, which controlKey() knows.
uint16_t keypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<uint16_t>(vk::Numpad0 + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Asterisk: return vk::Multiply;
    case Qt::Key_Plus: return vk::Add;
    case Qt::Key_Minus: return vk::Subtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return vk::Decimal; // the decimal key gives a comma in some locales
    case Qt::Key_Slash: return vk::Divide;
    default: return 0;
    }
}

// The typing block by XKB keycode (the evdev code + 8), 10 ('1') to 61 ('/'), named as the keys
// are marked on a US keyboard; 0 for the keys in between that controlKey() handles.
constexpr int firstTypingKeycode = 10;
constexpr std::array<uint16_t, 52> typingBlock = {
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', vk::Minus, vk::Plus, 0, 0,
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', vk::LeftBracket, vk::RightBracket, 0, 0,
    'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', vk::Semicolon, vk::Quote, vk::Grave, 0, vk::Backslash,
    'Z', 'X', 'C', 'V', 'B', 'N', 'M', vk::Comma, vk::Period, vk::Slash,
};

uint16_t typingKeyAt(uint32_t keycode)
{
    if (keycode < firstTypingKeycode || keycode >= firstTypingKeycode + typingBlock.size())
        return 0;
    return typingBlock[keycode - firstTypingKeycode];
}

// The characters of a US keyboard, plain and shifted, for events that come without a keycode.
struct CharacterKey {
    int qtKey;
    uint16_t key;
};
constexpr CharacterKey usCharacters[] = {
    {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
    {Qt::Key_Minus, vk::Minus}, {Qt::Key_Underscore, vk::Minus},
    {Qt::Key_Equal, vk::Plus}, {Qt::Key_Plus, vk::Plus},
    {Qt::Key_BracketLeft, vk::LeftBracket}, {Qt::Key_BraceLeft, vk::LeftBracket},
    {Qt::Key_BracketRight, vk::RightBracket}, {Qt::Key_BraceRight, vk::RightBracket},
    {Qt::Key_Semicolon, vk::Semicolon}, {Qt::Key_Colon, vk::Semicolon},
    {Qt::Key_Apostrophe, vk::Quote}, {Qt::Key_QuoteDbl, vk::Quote},
    {Qt::Key_QuoteLeft, vk::Grave}, {Qt::Key_AsciiTilde, vk::Grave},
    {Qt::Key_Backslash, vk::Backslash}, {Qt::Key_Bar, vk::Backslash},
    {Qt::Key_Comma, vk::Comma}, {Qt::Key_Less, vk::Comma},
    {Qt::Key_Period, vk::Period}, {Qt::Key_Greater, vk::Period},
    {Qt::Key_Slash, vk::Slash}, {Qt::Key_Question, vk::Slash},
};

uint16_t usCharacterKey(int qtKey)
{
    for (const CharacterKey& entry : usCharacters)
        if (entry.qtKey == qtKey)
            return entry.key;
    return 0;
}

bool isLatinLetterOrDigit(int qtKey)
{
    return (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9);
}

} // namespace

uint16_t virtualKeyFromQt(int qtKey, bool keypad, uint32_t nativeScanCode)
{
    if (keypad)
        if (uint16_t key = keypadKey(qtKey))
            return key;
    if (uint16_t key = controlKey(qtKey))
        return key;
    // Qt's codes for Latin letters and digits are their upper-case characters, as the game's.
    if (isLatinLetterOrDigit(qtKey))
        return static_cast<uint16_t>(qtKey);
    // A Cyrillic letter, a shifted digit or a punctuation mark: the key's place decides.
    if (uint16_t key = typingKeyAt(nativeScanCode))
        return key;
    return usCharacterKey(qtKey);
}

ShiftState shiftStateFromQt(Qt::KeyboardModifiers modifiers, uint16_t key, bool pressed)
{
    ShiftState state = 0;
    auto apply = [&state](ShiftFlag flag, bool held) {
        const auto bit = static_cast<ShiftState>(flag);
        state = held ? state | bit : state & ~bit;
    };
    apply(ShiftFlag::Shift, modifiers.testFlag(Qt::ShiftModifier));
    apply(ShiftFlag::Alt, modifiers.testFlag(Qt::AltModifier));
    apply(ShiftFlag::Ctrl, modifiers.testFlag(Qt::ControlModifier));
    // X11 reports the modifiers as they were before the event; the game expects them after it.
    if (key == vk::Shift)
        apply(ShiftFlag::Shift, pressed);
    else if (key == vk::Menu)
        apply(ShiftFlag::Alt, pressed);
    else if (key == vk::Control)
        apply(ShiftFlag::Ctrl, pressed);
    return state;
}

} // namespace platform
