#pragma once
// The secondary windows: the options dialog, the skins manager and the skin editor. Each is
// opened from elsewhere (the game's main menu, the launcher, the skins manager) and fills in
// with its own controls.
#include <QWidget>

class TOptions : public QWidget {
public:
    TOptions();
};

class Tskins : public QWidget {
public:
    Tskins();
};

class TEditor : public QWidget {
public:
    TEditor();
};
