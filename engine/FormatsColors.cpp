/*
 * Maps the named colours to and from the identifiers used in picture-collection files, by a linear
 * search of one table of 42 pairs.
 */
#include "FormatsColors.h"

#include "FormatsBytes.h"

#include <array>
#include <utility>

namespace {

// Every value and every identifier appears once, so a first match in either direction is the only
// match.
constexpr std::array<std::pair<TColor, std::string_view>, 42> namedColors{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
}};

} // namespace

// Only an exact value matches: 0x0000FF gives "clRed", but 0x0000FE gives nothing.
std::optional<std::string_view> colorToIdent(TColor color)
{
    for (const auto& [value, ident] : namedColors) {
        if (value == color) {
            return ident;
        }
    }
    return std::nullopt;
}

std::optional<TColor> identToColor(std::string_view ident)
{
    for (const auto& [value, name] : namedColors) {
        // Case is ignored, so "CLWHITE" and "clwhite" both give clWhite.
        if (equalIgnoringAsciiCase(name, ident)) {
            return value;
        }
    }
    return std::nullopt;
}
