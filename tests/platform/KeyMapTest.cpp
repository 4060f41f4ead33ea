/*
 * Checks how Qt key events become the game's virtual-key codes, and which shift state goes with
 * each key event. Both tests are tables. Each row is passed to the function under test and
 * compared with its expected value, with the row's description streamed into the failure message.
 * The rows fix which input wins when the Qt key, the keypad flag and the XKB keycode disagree.
 */
#include "platform/desktop/KeyMap.h"

#include <gtest/gtest.h>

namespace {

using platform::shiftStateFromQt;
using platform::virtualKeyFromQt;

// One row of the translation table. It holds the Qt key as the event reports it, after layout and
// Shift (shifted 1 arrives as Key_Exclam), and where on the keyboard the key lies.
struct KeyCase {
    const char* what;
    int qtKey;
    // Separates keypad digits and operators from the same characters on the main block:
    // Qt::Key_Plus gives vk::Add with this set and vk::Plus without it.
    bool keypad;
    uint32_t scanCode; // XKB keycode; 0 where the window system gives none
    // The game's virtual key; 0 where the game has no code for the key or the event gives too
    // little to tell.
    uint16_t expected;
};

// XKB keycodes of some keys of a standard keyboard.
constexpr uint32_t keycode1 = 10, keycode0 = 19, keycodeMinus = 20, keycodeQ = 24, keycodeA = 38,
                   keycodeSemicolon = 47, keycodeGrave = 49, keycodeZ = 52, keycodeComma = 59,
                   keycodePeriod = 60, keycodeSlash = 61, keycodeLeftBracket = 34, keycodeQuote = 48;

// A Latin letter keeps its own character even on another key (Key_A on keycodeQ stays 'A'). A
// non-Latin character is placed by its keycode (Ф on keycodeA gives 'A', Б on keycodeComma gives
// vk::Comma), and without a keycode it gives 0. A shifted symbol maps to its unshifted key, by
// keycode or, with none, by the character (Key_ParenRight gives '0'). With Num Lock off, a keypad
// key keeps its navigation meaning (keypad Key_Up gives vk::Up).
const KeyCase keyCases[] = {
    {"letter", Qt::Key_A, false, keycodeA, 'A'},
    {"letter without keycode", Qt::Key_Z, false, 0, 'Z'},
    {"letter of another Latin layout keeps its letter", Qt::Key_A, false, keycodeQ, 'A'},
    {"digit", Qt::Key_7, false, 0, '7'},
    {"Cyrillic letter by its place", 0x0424 /* Ф */, false, keycodeA, 'A'},
    {"Cyrillic letter on Q", 0x0419 /* Й */, false, keycodeQ, 'Q'},
    {"Cyrillic letter on Z", 0x042F /* Я */, false, keycodeZ, 'Z'},
    {"Cyrillic letter on the comma key", 0x0411 /* Б */, false, keycodeComma, vk::Comma},
    {"Cyrillic letter on the semicolon key", 0x0416 /* Ж */, false, keycodeSemicolon, vk::Semicolon},
    {"Cyrillic letter on the bracket key", 0x0425 /* Х */, false, keycodeLeftBracket, vk::LeftBracket},
    {"Cyrillic letter on the quote key", 0x042D /* Э */, false, keycodeQuote, vk::Quote},
    {"Cyrillic letter on the grave key", 0x0401 /* Ё */, false, keycodeGrave, vk::Grave},
    {"Cyrillic letter on the period key", 0x042E /* Ю */, false, keycodePeriod, vk::Period},
    {"shifted digit", Qt::Key_Exclam, false, keycode1, '1'},
    {"shifted digit of the Russian layout", Qt::Key_QuoteDbl, false, 11, '2'},
    {"shifted zero without keycode", Qt::Key_ParenRight, false, 0, '0'},
    {"top-row digit of a layout that shifts them", Qt::Key_Agrave, false, keycode0, '0'},
    {"slash", Qt::Key_Slash, false, keycodeSlash, vk::Slash},
    {"question mark is the slash key", Qt::Key_Question, false, 0, vk::Slash},
    {"grave", Qt::Key_QuoteLeft, false, keycodeGrave, vk::Grave},
    {"tilde", Qt::Key_AsciiTilde, false, 0, vk::Grave},
    {"semicolon", Qt::Key_Semicolon, false, 0, vk::Semicolon},
    {"equals is the plus key", Qt::Key_Equal, false, 21, vk::Plus},
    {"plus on the main block", Qt::Key_Plus, false, 0, vk::Plus},
    {"comma", Qt::Key_Comma, false, 0, vk::Comma},
    {"minus", Qt::Key_Minus, false, keycodeMinus, vk::Minus},
    {"period", Qt::Key_Period, false, 0, vk::Period},
    {"left bracket", Qt::Key_BracketLeft, false, 0, vk::LeftBracket},
    {"right brace", Qt::Key_BraceRight, false, 0, vk::RightBracket},
    {"backslash", Qt::Key_Backslash, false, 51, vk::Backslash},
    {"quote", Qt::Key_Apostrophe, false, 0, vk::Quote},
    {"keypad 0", Qt::Key_0, true, 90, vk::Numpad0},
    {"keypad 9", Qt::Key_9, true, 81, vk::Numpad0 + 9},
    {"keypad multiply", Qt::Key_Asterisk, true, 63, vk::Multiply},
    {"keypad add", Qt::Key_Plus, true, 86, vk::Add},
    {"keypad subtract", Qt::Key_Minus, true, 82, vk::Subtract},
    {"keypad decimal", Qt::Key_Period, true, 91, vk::Decimal},
    {"keypad decimal comma", Qt::Key_Comma, true, 91, vk::Decimal},
    {"keypad divide", Qt::Key_Slash, true, 106, vk::Divide},
    {"keypad enter", Qt::Key_Enter, true, 104, vk::Return},
    {"keypad 8 with Num Lock off", Qt::Key_Up, true, 80, vk::Up},
    {"keypad 0 with Num Lock off", Qt::Key_Insert, true, 90, vk::Insert},
    {"F1", Qt::Key_F1, false, 67, vk::F1},
    {"F12", Qt::Key_F12, false, 96, vk::F1 + 11},
    {"left Shift", Qt::Key_Shift, false, 50, vk::Shift},
    {"right Shift", Qt::Key_Shift, false, 62, vk::Shift},
    {"left Ctrl", Qt::Key_Control, false, 37, vk::Control},
    {"right Ctrl", Qt::Key_Control, false, 105, vk::Control},
    {"Alt", Qt::Key_Alt, false, 64, vk::Menu},
    {"AltGr", Qt::Key_AltGr, false, 108, vk::Menu},
    {"left", Qt::Key_Left, false, 113, vk::Left},
    {"up", Qt::Key_Up, false, 111, vk::Up},
    {"right", Qt::Key_Right, false, 114, vk::Right},
    {"down", Qt::Key_Down, false, 116, vk::Down},
    {"space", Qt::Key_Space, false, 65, vk::Space},
    {"return", Qt::Key_Return, false, 36, vk::Return},
    {"escape", Qt::Key_Escape, false, 9, vk::Escape},
    {"tab", Qt::Key_Tab, false, 23, vk::Tab},
    {"shift+tab", Qt::Key_Backtab, false, 23, vk::Tab},
    {"backspace", Qt::Key_Backspace, false, 22, vk::Back},
    {"insert", Qt::Key_Insert, false, 118, vk::Insert},
    {"delete", Qt::Key_Delete, false, 119, vk::Delete},
    {"home", Qt::Key_Home, false, 110, vk::Home},
    {"end", Qt::Key_End, false, 115, vk::End},
    {"page up", Qt::Key_PageUp, false, 112, vk::Prior},
    {"page down", Qt::Key_PageDown, false, 117, vk::Next},
    {"num lock", Qt::Key_NumLock, false, 77, vk::NumLock},
    {"caps lock", Qt::Key_CapsLock, false, 66, vk::Capital},
    {"scroll lock", Qt::Key_ScrollLock, false, 78, vk::Scroll},
    {"pause", Qt::Key_Pause, false, 127, vk::Pause},
    {"a key the game has no code for", Qt::Key_Meta, false, 133, 0},
    {"an unknown character without keycode", 0x0424, false, 0, 0},
};

// EXPECT_EQ rather than ASSERT keeps the loop going past a failing row, and that row is named by
// its description.
TEST(KeyMap, QtKeysBecomeVirtualKeys)
{
    for (const KeyCase& c : keyCases)
        EXPECT_EQ(virtualKeyFromQt(c.qtKey, c.keypad, c.scanCode), c.expected) << c.what;
}

// The state sent with a modifier key's own event already reflects that event. A Shift press
// carries the Shift flag though the modifiers given lack it, and a Shift release drops it though
// they still hold it. Other modifiers pass through as given, and the keypad modifier adds nothing.
TEST(KeyMap, ShiftStateFollowsModifiersAndTheModifierKeyItself)
{
    // Cast to ShiftState so expected states can be written by combining them with |, as in shift |
    // alt | ctrl.
    constexpr ShiftState shift = static_cast<ShiftState>(ShiftFlag::Shift);
    constexpr ShiftState alt = static_cast<ShiftState>(ShiftFlag::Alt);
    constexpr ShiftState ctrl = static_cast<ShiftState>(ShiftFlag::Ctrl);
    struct ShiftCase {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        uint16_t key;
        bool pressed;
        ShiftState expected;
    } cases[] = {
        {"no modifier", Qt::NoModifier, 'A', true, 0},
        {"shift held", Qt::ShiftModifier, 'A', true, shift},
        {"all held", Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, 'A', false, shift | alt | ctrl},
        {"keypad flag is no modifier", Qt::KeypadModifier, vk::Numpad0, true, 0},
        {"shift's own press", Qt::NoModifier, vk::Shift, true, shift},
        {"shift's own release", Qt::ShiftModifier, vk::Shift, false, 0},
        {"ctrl's own press with shift held", Qt::ShiftModifier, vk::Control, true, shift | ctrl},
        {"alt's own release with ctrl held", Qt::AltModifier | Qt::ControlModifier, vk::Menu, false, ctrl},
    };
    // The pressed argument only changes the result when the key is itself a modifier: the 'all
    // held' row passes false for 'A' and still expects every flag.
    for (const ShiftCase& c : cases)
        EXPECT_EQ(shiftStateFromQt(c.modifiers, c.key, c.pressed), c.expected) << c.what;
}

} // namespace
