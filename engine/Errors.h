#pragma once
// The engine's errors: one class per kind, each carrying its fixed message. A handler that lets
// one escape has it shown in the standard error box, and the program goes on.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#define FERROWIND_ERROR_CLASS(Name) \
    class Name : public Exception { \
    public: \
        using Exception::Exception; \
    }

FERROWIND_ERROR_CLASS(EInOutError);
FERROWIND_ERROR_CLASS(EListError);
FERROWIND_ERROR_CLASS(ESpriteError);
FERROWIND_ERROR_CLASS(EPictureCollectionError);
FERROWIND_ERROR_CLASS(EWaveCollectionError);
FERROWIND_ERROR_CLASS(EWaveStreamError);
FERROWIND_ERROR_CLASS(EDIBError);
FERROWIND_ERROR_CLASS(EReadError);
FERROWIND_ERROR_CLASS(EDXDrawError);
FERROWIND_ERROR_CLASS(EDirectDrawError);
FERROWIND_ERROR_CLASS(EDXSoundError);
FERROWIND_ERROR_CLASS(EDirectSoundError);
FERROWIND_ERROR_CLASS(EDirectSoundBufferError);

#undef FERROWIND_ERROR_CLASS

// Fills the single %s or %d placeholders of a fixed message, in order.
std::string formatMessage(const char* pattern, std::initializer_list<std::string> values);
