#include "Windows.h"

TOptions::TOptions()
{
    setWindowTitle(QString::fromUtf8("Настройки"));
    resize(839, 558);
}

Tskins::Tskins()
{
    setWindowTitle(QString::fromUtf8("Скины"));
    setFixedSize(327, 304);
}

TEditor::TEditor()
{
    setWindowTitle(QString::fromUtf8("Редактор скинов"));
    setFixedSize(266, 281);
}
