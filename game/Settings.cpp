#include "Settings.h"

#include "Form1.h"

#include "engine/Errors.h"
#include "platform/FileSystem.h"

#include <fstream>

void ReadSettings(TForm1& form)
{
    // "Game.ini" beside the program is created empty when missing, whichever file is read.
    const std::string marker = platform::resolvePath(form.AppFolder + "Game.ini");
    if (!std::ifstream(marker, std::ios::binary) && !std::ofstream(marker, std::ios::binary))
        throw EInOutError("File access denied: " + marker);
    // The settings record and its keys arrive with the settings file reader.
}

void WriteSettings(TForm1&)
{
    // The settings record is written back here once it exists.
}
