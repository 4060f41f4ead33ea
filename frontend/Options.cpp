/*
 * Builds the settings dialog that lies over the game's picture. It has eight group boxes at design
 * positions, filled in code with check boxes, spin boxes, place lists and twelve key rows, each
 * tied to a GameSettings member through tables of member pointers. Every show runs FormShow, which
 * scales all sizes from the 1024 x 768 design to the picture's height, places the dialog below the
 * menu band, disables the game window and copies the settings into the controls. Apply copies the
 * controls back through the same tables and closes. Any close runs FormCloseQuery, which hides the
 * cursor and enables the game window again. A key row is filled by pressing a key in its name box.
 */
#include "Options.h"
#include "DialogFont.h"

#include "game/Form1.h"
#include "platform/Canvas.h"
#include "platform/Platform.h"
#include "platform/desktop/KeyMap.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QVBoxLayout>

#include <climits>
#include <map>

namespace {
// Design pixels. On a picture 1536 high, the dialog's top edge lies 340 px below the picture's
// top.
constexpr int BandHeight = 170; // the menu's top band stays visible above the dialog
// Sizes at 1024 x 768; on another screen they scale with the game's picture.
constexpr QRect Button1Place{16, 528, 433, 33};
constexpr QRect Button2Place{472, 528, 433, 33};
// Only Button2 uses this margin directly. The key-bindings group then takes Button2's left edge.
constexpr int ButtonMargin = 16;   // Button2 and the key bindings from the right edge
constexpr int SpinBoxWidth = 48;   // a long label and its spin box share a group's width
constexpr int CodeBoxWidth = 30;   // three digits
constexpr int KeyNameWidth = 50;   // at least
// The index is the setting's value, 0 to 2. Both placeOf and FormShow depend on this order.
const char* const Places[] = {"Нет", "Вверху", "Внизу"};

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The setting a place list stands for, from its text; nothing for any other text.
std::optional<int32_t> placeOf(const QString& shown)
{
    for (int i = 0; i < 3; ++i)
        if (shown == text(Places[i]))
            return i;
    return std::nullopt;
}

// A check box, a spin box or a place list and the setting it shows.
struct CheckBinding {
    int box;
    Flag GameSettings::*setting;
};
constexpr CheckBinding Checks[] = {
    {1, &GameSettings::MenuShowTitle}, {2, &GameSettings::MenuShowPlane},   {3, &GameSettings::MineExplosion},
    {4, &GameSettings::Clip},          {5, &GameSettings::SoundMusic},      {6, &GameSettings::SoundVoice},
    {7, &GameSettings::SoundShoot},    {8, &GameSettings::SoundExplosion},  {9, &GameSettings::CloudsEnabled},
    {10, &GameSettings::ExplosionAnim}, {11, &GameSettings::BonusEnabled},  {12, &GameSettings::SoundBonus},
    {13, &GameSettings::SoundMenu},    {14, &GameSettings::SoundGameEnd},   {15, &GameSettings::DamagesEnabled},
};

struct SpinBinding {
    int box;
    int32_t GameSettings::*setting;
};
// SpinEdit9 shows GameTime in minutes and is handled on its own.
constexpr SpinBinding Spins[] = {
    {1, &GameSettings::MineCount}, {2, &GameSettings::ShootSpeed}, {3, &GameSettings::ShootDistance},
    {4, &GameSettings::GameSpeed}, {5, &GameSettings::MaxHealth},  {6, &GameSettings::ShootPower},
    {7, &GameSettings::FireDamage}, {8, &GameSettings::DeathTime},
};

struct PlaceBinding {
    int box;
    int32_t GameSettings::*setting;
};
constexpr PlaceBinding PlacesShown[] = {
    {1, &GameSettings::DeathDraw}, {2, &GameSettings::TimeDraw}, {3, &GameSettings::HealthDraw}};

// The twelve key rows: name box, code box, setting.
struct KeyRow {
    int name, code;
    int32_t GameSettings::*setting;
};
// The code looks rows up as player × 6 + row, so player 1 comes first. Within each player the
// order must match the captions Left, Right, Up, Down, Fire, Rockets in buildControls.
constexpr KeyRow KeyRows[] = {
    {1, 7, &GameSettings::KeyP1Left},   {2, 8, &GameSettings::KeyP1Right},  {3, 9, &GameSettings::KeyP1Up},
    {4, 10, &GameSettings::KeyP1Down},  {5, 11, &GameSettings::KeyP1Fire},  {6, 12, &GameSettings::KeyP1Rocket},
    {13, 19, &GameSettings::KeyP2Left}, {14, 20, &GameSettings::KeyP2Right}, {15, 21, &GameSettings::KeyP2Up},
    {16, 22, &GameSettings::KeyP2Down}, {17, 23, &GameSettings::KeyP2Fire}, {18, 24, &GameSettings::KeyP2Rocket},
};

// Group boxes by number: caption, design place and size.
struct GroupPlace {
    int number;
    const char* caption;
    int left, top, width, height;
};
// Groups 9 and 10 are not listed. They sit inside group 8 and are built on their own.
constexpr GroupPlace Groups[] = {
    {1, "Настройка меню", 88, 24, 177, 73},   {2, "Индикаторы в игре", 88, 104, 177, 121},
    {3, "Мины", 272, 168, 177, 73},           {4, "Выстрелы", 272, 24, 177, 121},
    {5, "Игроки", 88, 232, 177, 145},         {6, "Разное", 272, 256, 177, 249},
    {7, "Звуки", 88, 384, 177, 121},          {8, "Управление", 472, 24, 361, 481},
};
} // namespace

// Qt's style with every size in it scaled: frames, check marks, margins and the arrows of boxes
// grow with the dialog's font.
class ScaledStyle : public QProxyStyle {
public:
    double factor = 1.0;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // For example, a 13 px metric at factor 1.5 becomes qRound(19.5) = 20.
        return qRound(QProxyStyle::pixelMetric(metric, option, widget) * factor);
    }
};

// Equal bounds mean no limit, as with the death-time box built as 0, 0. minimum_ keeps the bound
// as given and is used by Value as its fallback.
TSpinEdit::TSpinEdit(QWidget* parent, int minimum, int maximum) : QSpinBox(parent), minimum_(minimum)
{
    if (minimum == maximum)
        setRange(INT_MIN, INT_MAX); // no limits
    else
        setRange(minimum, maximum);
}

// Reads the typed text rather than the committed value, so an unfinished edit still counts. In a 2
// to 10 box, "15" gives 10 and text that is not a number gives 2.
int TSpinEdit::Value() const
{
    bool number = false;
    const int typed = cleanText().toInt(&number);
    return number ? std::clamp(typed, minimum(), maximum()) : minimum_;
}

void TSpinEdit::SetValue(int value) { setValue(value); } // pulled into the range

TKeyNameEdit::TKeyNameEdit(QWidget* parent, std::function<void(uint16_t)> keyDown)
    : QLineEdit(parent), keyDown_(std::move(keyDown))
{
    // Read-only so typing never edits the text; only keyPressEvent changes the row.
    setReadOnly(true);
}

void TKeyNameEdit::keyPressEvent(QKeyEvent* event)
{
    // Tab moves on to the next control; every other key is the row's new key.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The keypad modifier and the native scan code are passed along, so keys with the same Qt code
    // can still map to different virtual keys.
    const uint16_t key = platform::virtualKeyFromQt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier),
                                                    event->nativeScanCode());
    platform::guarded([&] { keyDown_(key); });
}

// Letters A to Z give themselves, codes 96 to 105 give "Num 0" to "Num 9" (99 gives "Num 3"), a
// fixed table names some other keys, and any other code gives "UNKNOWN".
std::string TOptions::KeyToStr(uint16_t code)
{
    if (code >= 'A' && code <= 'Z')
        return std::string(1, static_cast<char>(code));
    if (code >= 96 && code <= 105)
        return "Num " + std::to_string(code - 96);
    static const std::map<uint16_t, const char*> names = {
        {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"},   {32, "Space"},   {33, "PgUp"},   {34, "PgDn"},
        {35, "End"},   {36, "Home"},  {37, "Left"},   {38, "Up"},      {39, "Right"},  {40, "Down"},
        {45, "Insert"}, {46, "Delete"}, {107, "Num +"}, {109, "Num -"}, {191, "?"},     {192, "~"},
    };
    const auto found = names.find(code);
    return found == names.end() ? "UNKNOWN" : found->second;
}

TOptions::TOptions()
{
    setWindowTitle(text("Настройки"));
    // Over the game's picture: no border, above it, a tool window of its own.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFont(DialogFont());
    setAutoFillBackground(true);
    QPalette teal = palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128)); // clTeal
    setPalette(teal);
    resize(839, 558);
    // Groups must exist before the controls, since every control is created inside a group box.
    buildGroups();
    buildControls();
    style_ = new ScaledStyle;
    style_->setParent(this);
    // The scaled style reaches only the widgets that exist at this point.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->setStyle(style_);
    scaleTo(1.0);
}

void TOptions::scaleTo(double factor)
{
    // A repeat show at the same picture size skips the whole relayout.
    if (factor == scale_)
        return;
    scale_ = factor;
    style_->factor = factor;
    const auto px = [factor](int size) { return qRound(size * factor); };
    const auto rect = [&px](QRect place) { return QRect(px(place.x()), px(place.y()), px(place.width()), px(place.height())); };
    QFont font = DialogFont();
    // An 11 px font at factor 1.5 becomes 16 px, not 17.
    font.setPixelSize(static_cast<int>(font.pixelSize() * factor)); // rounded down: never wider than its place
    setFont(font);
    for (const GroupPlace& place : Groups)
        GroupBox[place.number]->setGeometry(rect({place.left, place.top, place.width, place.height}));
    Button1->setGeometry(rect(Button1Place));
    Button2->setGeometry(rect(Button2Place));
    // The groups keep their small design sizes: rows close together, thin margins.
    for (int group = 1; group <= 7; ++group) {
        GroupBox[group]->layout()->setSpacing(px(1));
        GroupBox[group]->layout()->setContentsMargins(px(6), px(2), px(6), px(2));
        if (auto* form = qobject_cast<QFormLayout*>(GroupBox[group]->layout()))
            form->setHorizontalSpacing(px(4)); // a label does not touch its box
    }
    // Null slots are skipped.
    for (TSpinEdit* spin : SpinEdit)
        if (spin)
            spin->setFixedWidth(px(SpinBoxWidth));
    GroupBox[8]->layout()->setContentsMargins(px(4), px(4), px(4), px(4));
    GroupBox[8]->layout()->setSpacing(px(6));
    for (int player = 0; player < 2; ++player) {
        auto* form = static_cast<QFormLayout*>(GroupBox[9 + player]->layout());
        form->setContentsMargins(px(4), px(4), px(4), px(4));
        form->setHorizontalSpacing(px(4));
        form->setVerticalSpacing(px(6));
        for (int row = 0; row < 6; ++row) {
            // The field item of each row is the horizontal line built in buildControls: name box,
            // label and code box.
            form->itemAt(row, QFormLayout::FieldRole)->layout()->setSpacing(px(3));
            const KeyRow& keys = KeyRows[player * 6 + row];
            Edit[keys.code]->setFixedWidth(px(CodeBoxWidth));
            Edit[keys.name]->setMinimumWidth(px(KeyNameWidth));
        }
    }
}

void TOptions::buildGroups()
{
    for (const GroupPlace& place : Groups) {
        GroupBox[place.number] = new QGroupBox(text(place.caption), this);
        GroupBox[place.number]->setGeometry(place.left, place.top, place.width, place.height);
    }
    // The player groups have no fixed place. The horizontal layout shares group 8's room between
    // them.
    GroupBox[9] = new QGroupBox(text("Игрок 1"), GroupBox[8]);
    GroupBox[10] = new QGroupBox(text("Игрок 2"), GroupBox[8]);
    auto* players = new QHBoxLayout(GroupBox[8]);
    players->addWidget(GroupBox[9]);
    players->addWidget(GroupBox[10]);
}

void TOptions::buildControls()
{
    // check adds to a QVBoxLayout, while spin and place cast to QFormLayout. So check is used only
    // on groups 1 and 7, and spin and place only on groups 2 to 6.
    const auto check = [this](int number, int group, const char* label) {
        CheckBox[number] = new QCheckBox(text(label), GroupBox[group]);
        GroupBox[group]->layout()->addWidget(CheckBox[number]);
    };
    const auto spin = [this](int number, int group, const char* label, int minimum, int maximum) {
        SpinEdit[number] = new TSpinEdit(GroupBox[group], minimum, maximum);
        static_cast<QFormLayout*>(GroupBox[group]->layout())->addRow(text(label), SpinEdit[number]);
    };
    const auto place = [this](int number, const char* label, const char* designText) {
        ComboBox[number] = new QComboBox(GroupBox[2]);
        ComboBox[number]->setEditable(true);
        for (const char* item : Places)
            ComboBox[number]->addItem(text(item));
        // This design text shows only until FormShow sets the list from the setting.
        ComboBox[number]->setCurrentText(text(designText));
        static_cast<QFormLayout*>(GroupBox[2]->layout())->addRow(text(label), ComboBox[number]);
    };
    // Layouts are created before any control is added, since the lambdas add through
    // GroupBox[group]->layout().
    for (int group : {1, 7})
        new QVBoxLayout(GroupBox[group]);
    for (int group : {2, 3, 4, 5, 6})
        new QFormLayout(GroupBox[group]);

    check(1, 1, "Рисовать заглавие");
    check(2, 1, "Самолёт");
    place(1, "Очки", "Вверху");
    place(2, "Время", "Вверху");
    place(3, "Жизни", "Внизу");
    spin(1, 3, "Количество", 0, 100);
    CheckBox[3] = new QCheckBox(text("Убирать при взрыве"), GroupBox[3]);
    static_cast<QFormLayout*>(GroupBox[3]->layout())->addRow(CheckBox[3]);
    spin(2, 4, "Скорость пуль", 2, 10);
    spin(3, 4, "Длина полёта", 5, 50);
    spin(6, 4, "Мощность", 1, 500);
    spin(4, 5, "Скорость", 1, 20);
    spin(5, 5, "Жизни", 1, 500);
    // Equal bounds give this box the full int range.
    spin(8, 5, "Длительность смерти", 0, 0);
    CheckBox[10] = new QCheckBox(text("Анимированные взрывы"), GroupBox[5]);
    static_cast<QFormLayout*>(GroupBox[5]->layout())->addRow(CheckBox[10]);
    spin(7, 6, "Повреждение от огня", 0, 100);
    auto* misc = static_cast<QFormLayout*>(GroupBox[6]->layout());
    CheckBox[4] = new QCheckBox(text("Граница по краям"), GroupBox[6]);
    misc->addRow(CheckBox[4]);
    // Game time is shown in minutes, 1 to 10. FormShow and Button1Click convert to and from
    // seconds.
    spin(9, 6, "Время игры", 1, 10);
    RadioButton1 = new QRadioButton(text("Использовать заливку"), GroupBox[6]);
    RadioButton2 = new QRadioButton(text("Использовать рисунок"), GroupBox[6]);
    misc->addRow(RadioButton1);
    misc->addRow(RadioButton2);
    for (const auto& [number, label] : {std::pair{9, "Облака в игре"}, {11, "Бонусы"}, {15, "Влияние повреждений"}}) {
        CheckBox[number] = new QCheckBox(text(label), GroupBox[6]);
        misc->addRow(CheckBox[number]);
    }
    // Choosing fill enables the clouds box, and choosing picture disables it, as FormShow does for
    // PaintMode.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    for (const auto& [number, label] : {std::pair{5, "Музыка"}, {6, "Голос"}, {7, "Выстрелы"}, {8, "Взрывы"},
                                        {12, "Бонусы"}, {13, "Меню"}, {14, "Сигналы в конце игры"}})
        check(number, 7, label);

    // Six key rows a player: name box, "Код:", code box.
    const char* const rows[] = {"Влево", "Вправо", "Вверх", "Вниз", "Огонь", "Ракеты"};
    for (int player = 0; player < 2; ++player) {
        auto* form = new QFormLayout(GroupBox[9 + player]);
        for (int row = 0; row < 6; ++row) {
            const KeyRow& keys = KeyRows[player * 6 + row];
            auto* code = new QLineEdit(GroupBox[9 + player]);
            code->setReadOnly(true);
            // Pressing a key with code 37 writes "37" into the code box and "LEFT" into the name
            // box. The lambda copies the row so it still knows its boxes later.
            auto* name = new TKeyNameEdit(GroupBox[9 + player], [this, keys](uint16_t key) {
                Edit[keys.code]->setText(QString::number(key));
                Edit[keys.name]->setText(QString::fromStdString(KeyToStr(key)).toUpper());
            });
            Edit[keys.name] = name;
            Edit[keys.code] = code;
            auto* line = new QHBoxLayout;
            line->addWidget(name);
            line->addWidget(new QLabel(text("Код:"), GroupBox[9 + player]));
            line->addWidget(code);
            form->addRow(text(rows[row]), line);
        }
    }

    Button1 = new QPushButton(text("&Применить"), this);
    Button2 = new QPushButton(text("&Отмена"), this);
    // Only apply runs through platform::guarded, because it writes the settings and may start the
    // music.
    connect(Button1, &QPushButton::clicked, this, [this] { platform::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TOptions::Open(bool groupsEnabled, bool groupsVisible)
{
    // Only groups 1 to 7 change. The key-bindings group stays enabled and visible.
    for (int group = 1; group <= 7; ++group) {
        GroupBox[group]->setEnabled(groupsEnabled);
        GroupBox[group]->setVisible(groupsVisible);
    }
    show();
    raise();
    activateWindow();
}

void TOptions::FormShow()
{
    // Where the game window shows its picture: full screen on a 1024 x 768 screen it is the whole
    // screen. The dialog lies over it as over a 1024 x 768 picture, scaled as the picture is.
    const platform::Rect area = game_->Window().pictureArea();
    const QRect picture(area.x, area.y, area.width, area.height);
    const int top = picture.y() + BandHeight * picture.height() / 768;
    scaleTo(picture.height() / 768.0);
    Button2->move(picture.width() - Button2->width() - qRound(ButtonMargin * scale_), Button2->y());
    // The key-bindings group keeps its scaled top and lines up on Button2's left edge.
    GroupBox[8]->move(Button2->x(), GroupBox[8]->y());
    platform::current().showCursor(true);
    game_->Window().setEnabled(false);
    setGeometry(picture.x(), top, picture.width(), picture.y() + picture.height() - top);

    const GameSettings& settings = *game_;
    for (const CheckBinding& binding : Checks)
        CheckBox[binding.box]->setChecked(settings.*binding.setting == 1);
    for (const SpinBinding& binding : Spins)
        SpinEdit[binding.box]->SetValue(settings.*binding.setting);
    // Seconds become whole minutes, so 150 s shows 2.
    SpinEdit[9]->SetValue(settings.GameTime / 60);
    for (const PlaceBinding& binding : PlacesShown) {
        const int32_t value = settings.*binding.setting;
        // A value outside 0 to 2 leaves the list's text as it was.
        if (value >= 0 && value <= 2)
            ComboBox[binding.box]->setCurrentText(text(Places[value]));
    }
    for (const KeyRow& row : KeyRows) {
        const int32_t code = settings.*row.setting;
        Edit[row.code]->setText(QString::number(code));
        Edit[row.name]->setText(QString::fromStdString(KeyToStr(static_cast<uint16_t>(code))).toUpper());
    }
    // Any other PaintMode changes neither radio button nor the clouds box.
    if (settings.PaintMode == 1) {
        RadioButton1->setChecked(true);
        CheckBox[9]->setEnabled(true);
    } else if (settings.PaintMode == 2) {
        RadioButton2->setChecked(true);
        CheckBox[9]->setEnabled(false);
    }
}

void TOptions::RadioButton1Click() { CheckBox[9]->setEnabled(true); }

void TOptions::RadioButton2Click() { CheckBox[9]->setEnabled(false); }

void TOptions::Button1Click()
{
    GameSettings& settings = *game_;
    for (const KeyRow& row : KeyRows)
        settings.*row.setting = Edit[row.code]->text().toInt();
    for (const SpinBinding& binding : Spins)
        settings.*binding.setting = SpinEdit[binding.box]->Value();
    for (const PlaceBinding& binding : PlacesShown)
        if (const auto place = placeOf(ComboBox[binding.box]->currentText()))
            settings.*binding.setting = *place;
    settings.GameTime = SpinEdit[9]->Value() * 60;
    for (const CheckBinding& binding : Checks)
        settings.*binding.setting = CheckBox[binding.box]->isChecked() ? 1 : 0;
    // The music starts again from its beginning; turning it off is the frame loop's.
    if (settings.SoundMusic && game_->WaveList.Items.Count() > 0)
        game_->WaveList.Items.Items(0).Play(false);
    // Any state but fill checked, including neither button checked, stores 2.
    settings.PaintMode = RadioButton1->isChecked() ? 1 : 2;
    close();
}

void TOptions::Button2Click() { close(); }

void TOptions::FormCloseQuery(bool& CanClose)
{
    platform::current().showCursor(false);
    game_->Window().setEnabled(true);
    CanClose = true;
}

void TOptions::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    platform::guarded([this] { FormShow(); });
}

void TOptions::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    platform::guarded([&] { FormCloseQuery(canClose); });
    event->setAccepted(canClose);
}
