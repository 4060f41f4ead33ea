#pragma once
// The items that `ferrowind-skin build` puts into a skin file, as written on its command line:
// BMPFILE[:name=N][:pattern=WxH][:key=COLOUR][:transparent=0|1].
#include "engine/FormatsCollection.h"

#include <stdexcept>
#include <string>
#include <string_view>

class SkinItemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SkinItemArgument {
    std::string BmpFile;
    PictureItemRecord Item; // everything but the picture, which comes from BmpFile
};

// Reads one item. The name is given in UTF-8 and kept in Windows-1251, as files store it.
// Throws SkinItemError naming what is wrong.
SkinItemArgument parseSkinItem(std::string_view text);

// A colour as an identifier ("clFuchsia", any letter case) or a number: decimal, or hexadecimal
// after "0x" or "$". Throws SkinItemError.
TColor parseSkinColor(std::string_view text);
