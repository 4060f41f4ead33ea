#pragma once
// The update checker's messages in six languages, numbered 0 to 31 alike in every language.
#include <string>

enum class TUpdateCheckerLanguage { wlAuto, wlEnglish, wlRussian, wlGerman, wlDutch, wlItalian, wlChinese };

// The language a locale name ("ru_RU", "de", "zh_CN.UTF-8") speaks; English for any other.
TUpdateCheckerLanguage LanguageOfLocale(const std::string& locale);

// Message n (0 to 31) in a language (wlAuto reads as English); empty for another number.
std::string UpdateMessage(TUpdateCheckerLanguage language, int n);
