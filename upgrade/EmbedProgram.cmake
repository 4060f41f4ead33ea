# Writes OUTPUT, a C++ source holding the bytes of the program INPUT, for the game to carry.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Made by the build from the helper program; not to be edited.\n#include <cstdint>\n#include <span>\nnamespace {\nconst uint8_t program[] = {${bytes}};\n}\nstd::span<const uint8_t> UpgraderProgram() { return program; }\n")
