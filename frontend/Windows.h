#pragma once
// The skins manager and the skin editor, opened from the launcher and the skins manager.
#include <QWidget>

class Tskins : public QWidget {
public:
    Tskins();
};

class TEditor : public QWidget {
public:
    TEditor();
};
