// The information file about the latest version, the decision, and the message tables.
#include "upgrade/InfoFile.h"
#include "upgrade/Messages.h"

#include <gtest/gtest.h>

namespace {

TEST(InfoFileTest, ValuesAreFoundAnywhereIgnoringCaseFirstOneCounting)
{
    // The first date is upper case and comes before a lower-case one, the url ends at \x01, and
    // the version runs to the end of the text.
    const std::string text = "junk #DATE=12/13/2002\r\nmore\r\n#date=01/01/1999\n#Url=http://a/x.zip\x01tail\n#VERSION=2b";
    // Keys match case-insensitively anywhere in the text, and the first match wins.
    EXPECT_EQ(InfoValue(text, "date"), "12/13/2002");
    EXPECT_EQ(InfoValue(text, "url"), "http://a/x.zip") << "up to the first control character";
    EXPECT_EQ(InfoValue(text, "version"), "2b") << "to the end";
    // An absent key gives an empty string.
    EXPECT_EQ(InfoValue(text, "method"), "");
}

TEST(InfoFileTest, AddressesCountOnFromTheOnesFound)
{
    struct Case {
        const char* text;
        std::vector<std::string> urls;
    };
    // These cases fit one rule: url and url0 are read first, then each next key is url followed by
    // one more than the count of addresses kept, and a missing key ends the list.
    const Case cases[] = {
        {"#url=a\n#url1=b\n", {"a"}},                   // after one address the next key is url2
        {"#url=a\n#url2=b\n#url3=c\n", {"a", "b", "c"}},
        {"#url=a\n#url0=b\n#url3=c\n", {"a", "b", "c"}},
        {"#url0=b\n#url2=c\n", {"b", "c"}},
        {"#url=\n#url0=b\n", {"b"}},                    // empty values are not added
        {"#date=12/13/2002\n", {}},
    };
    // Only the urls field is compared; the other fields are not checked here.
    for (const Case& c : cases)
        EXPECT_EQ(ParseUpdateInfo(c.text).urls, c.urls) << c.text;
}

TEST(InfoFileTest, MessageMethodAndRedirect)
{
    // A braced value can span lines: the braces are dropped, CR LF is kept, and parsing goes on
    // after the closing brace, so #method is still found.
    const UpdateInfo info = ParseUpdateInfo("#Message={Two\r\nlines} #method=2x");
    EXPECT_EQ(info.message, "Two\r\nlines");
    // The value 2x counts as 2, so only its leading number is read.
    EXPECT_EQ(info.method, TUpgradeMethod::umRedirectToURL);
    EXPECT_EQ(ParseUpdateInfo("#method=1").method, TUpgradeMethod::umUseExternalSetup);
    // Any method other than 1 or 2, such as 9 or 0, means a self upgrade.
    EXPECT_EQ(ParseUpdateInfo("#method=9").method, TUpgradeMethod::umSelfUpgrade);
    EXPECT_EQ(ParseUpdateInfo("#redirect=Yes").method, TUpgradeMethod::umRedirectToURL);
    // When #method is present it decides, and #redirect is not consulted.
    EXPECT_EQ(ParseUpdateInfo("#method=0\n#redirect=yes").method, TUpgradeMethod::umSelfUpgrade) << "method first";
}

// byDate turns month/day/year into a year-month-day number, so a January date of the following
// year is newer than a December one, and an equal date is not newer.
TEST(InfoFileTest, NewerByDateOrByNumber)
{
    struct Case {
        const char* text;
        TUpdateCheckerVersionControl control;
        bool newer;
    };
    // byNumber compares #version with the current version passed in below: 2 is newer, and 1 is
    // equal, so it is not.
    const Case cases[] = {
        {"#date=12/13/2002", TUpdateCheckerVersionControl::byDate, true},
        {"#DATE=12/12/2002", TUpdateCheckerVersionControl::byDate, false},
        {"#date=01/01/2003", TUpdateCheckerVersionControl::byDate, true}, // 20030101 > 20021212
        {"#date=11/30/2002", TUpdateCheckerVersionControl::byDate, false},
        {"#version=2", TUpdateCheckerVersionControl::byNumber, true},
        {"#version=1", TUpdateCheckerVersionControl::byNumber, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewer(ParseUpdateInfo(c.text), c.control, "12/12/2002", "1"), c.newer) << c.text;
}

TEST(MessagesTest, SixFullTablesInTheSameNumbering)
{
    using L = TUpdateCheckerLanguage;
    // Indices 0 to 31 must be non-empty in every one of the six languages, so each table holds at
    // least 32 entries in the same order.
    for (L language : {L::wlEnglish, L::wlRussian, L::wlGerman, L::wlDutch, L::wlItalian, L::wlChinese})
        for (int n = 0; n < 32; ++n)
            EXPECT_FALSE(UpdateMessage(language, n).empty()) << static_cast<int>(language) << " " << n;
    EXPECT_EQ(UpdateMessage(L::wlEnglish, 0), "Application update wizard");
    EXPECT_EQ(UpdateMessage(L::wlRussian, 0), "Мастер обновления приложений");
    EXPECT_EQ(UpdateMessage(L::wlRussian, 14), "&Да");
    EXPECT_EQ(UpdateMessage(L::wlRussian, 19), "&Позже");
    EXPECT_EQ(UpdateMessage(L::wlRussian, 21), "Ошибка");
    EXPECT_EQ(UpdateMessage(L::wlRussian, 23), "Обнаружена новая версия %s доступная для загрузки.\r\n%s\r\nЖелаете обновить программу?");
    // Index 32 lies past the tables and gives an empty string rather than failing.
    EXPECT_EQ(UpdateMessage(L::wlEnglish, 32), "");
    // Only the language part of the locale counts; unknown languages and the plain "C" locale fall
    // back to English.
    EXPECT_EQ(LanguageOfLocale("ru_RU.UTF-8"), L::wlRussian);
    EXPECT_EQ(LanguageOfLocale("zh_CN"), L::wlChinese);
    EXPECT_EQ(LanguageOfLocale("fr_FR"), L::wlEnglish);
    EXPECT_EQ(LanguageOfLocale("C"), L::wlEnglish);
}

} // namespace
