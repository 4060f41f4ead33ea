#include "Windows.h"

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
