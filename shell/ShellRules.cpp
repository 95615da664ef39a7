/*
 * Answers the shell's questions from the arguments, keeping nothing between calls. The movie
 * search and the offer loop reach files and the player through a probe and a prompts object that
 * the caller passes in; CanOpenForReading has the signature of such a probe. The travel times
 * build on the route finder's distance cost.
 */
#include "shell/ShellRules.h"

#include "map/RouteFinder.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <algorithm>
#include <cstdio>

SystemCheck CheckSystemValues(bool platformOk, int paletteSize, int bitsPerPixel, int width, int height)
{
    if (!platformOk)
        return kSystemBadPlatform;
    // Either condition is enough: 256 palette entries pass at any depth; without them 16 bits fail
    // and 24 pass.
    if (paletteSize != 256 && bitsPerPixel <= 16 && bitsPerPixel != -1)
        return kSystemBadColours;
    if (width < 800 || height < 600)
        return kSystemSmallDesktop;
    return kSystemOk;
}

bool CanOpenForReading(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

std::string FindMovieFile(const char* name, char driveLetter, FileProbe canOpen)
{
    if (!name || !*name)
        return std::string();
    std::string tries[3] = {std::string("Movie\\") + name, name, std::string()};
    if (driveLetter)
        tries[2] = std::string(1, driveLetter) + ":\\Movie\\" + name;
    for (const std::string& path : tries) {
        // Without a drive letter the third entry is still empty and is skipped.
        if (!path.empty() && canOpen(path))
            return path;
    }
    return std::string();
}

RECT FitRectIntoArea(const RECT& rect, const RECT& area)
{
    RECT r = rect;
    auto fit = [](LONG& lo, LONG& hi, LONG areaLo, LONG areaHi) {
        const LONG size = hi - lo;
        // In an area from 0 to 800, -20..280 becomes 0..300 and 600..900 becomes 500..800; a size
        // of 800 or more takes 0..800.
        if (size >= areaHi - areaLo) {
            lo = areaLo;
            hi = areaHi;
            return;
        }
        if (lo < areaLo) {
            lo = areaLo;
            hi = areaLo + size;
        } else if (hi > areaHi) {
            hi = areaHi;
            lo = areaHi - size;
        }
    };
    fit(r.left, r.right, area.left, area.right);
    fit(r.top, r.bottom, area.top, area.bottom);
    return r;
}

SIZE MovieSize(int clientWidth, int clientHeight)
{
    SIZE s;
    // Multiplying first keeps the precision; the division drops the fraction, so a width of 1024
    // gives 614.
    s.cx = clientWidth * 480 / 800;
    s.cy = clientHeight * 360 / 600;
    return s;
}

CBushouHandle ChooseFromOffer(const CBushouList& offer, bool confirm, COfferPrompts& prompts)
{
    bool any = false;
    for (POSITION pos = offer.GetHeadPosition(); pos && !any;)
        any = IsValidBushou(offer.GetNext(pos)) != 0;
    if (!any)
        return CBushouHandle();
    for (;;) {
        CBushouHandle chosen = prompts.Pick(offer);
        // Asked before NoChoice, because a list that cannot be shown would otherwise keep this
        // loop running. A refused confirmation goes back to Pick without NoChoice.
        if (!IsValidBushou(chosen) && prompts.ListFailed())
            return CBushouHandle();
        if (!IsValidBushou(chosen)) {
            prompts.NoChoice();
            continue;
        }
        if (!confirm || prompts.Confirm(chosen))
            return chosen;
    }
}

int TravelTimeLeft(const CMapPoint& from, const CMapPoint& to, int spent)
{
    return std::max(CRouteFinder::GetDistanceCost(from, to) - spent, 0);
}

int AdjustTravelTimeLeft(const CMapPoint& oldPoint, const CMapPoint& newPoint, const CMapPoint& target,
                         int remaining)
{
    // With 10 remaining, an old cost of 8 and a new one of 6, 8 remain.
    const int left =
        remaining + CRouteFinder::GetDistanceCost(newPoint, target) - CRouteFinder::GetDistanceCost(oldPoint, target);
    return std::max(left, 0);
}
