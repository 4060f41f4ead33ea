/*
 * Fills each %s or %d with the next value, left to right; placeholders without a value stay as
 * written.
 */
#include "Errors.h"

std::string formatMessage(const char* pattern, std::initializer_list<std::string> values)
{
    std::string result;
    auto next = values.begin();
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next != values.end()) {
            result += *next++;
            ++p;
        } else {
            result += *p;
        }
    }
    return result;
}
