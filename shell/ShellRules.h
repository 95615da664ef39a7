#pragma once
// The shell's rules that need no window: the system check, where a movie is
// looked for, how a window is kept on the work area, the movie's rectangle,
// and a choice the player cannot refuse.
#include "platform/core/Types.h"
#include "world/Handles.h"

#include <string>

class CBushouList;

enum SystemCheck { kSystemOk, kSystemBadPlatform, kSystemBadColours, kSystemSmallDesktop };

// platformOk: the Windows 95 family or NT. A 256-entry palette or more than
// 16 bits a pixel (-1 counts as many) pass; the desktop needs 800 x 600.
SystemCheck CheckSystemValues(bool platformOk, int paletteSize, int bitsPerPixel, int width, int height);

// The first of "Movie\<name>", "<name>" and, when the music disc's drive is
// known (a letter, else 0), "<drive>:\Movie\<name>" that opens; empty when
// none does.
using FileProbe = bool (*)(const std::string& path);
std::string FindMovieFile(const char* name, char driveLetter, FileProbe canOpen);
// Opens the file for reading and closes it again.
bool CanOpenForReading(const std::string& path);

// The rectangle shifted into the area; in a direction where it is larger it
// takes the area's extent.
RECT FitRectIntoArea(const RECT& rect, const RECT& area);

// The movie's size for a frame client area: 480 x 360 at 800 x 600, scaled.
SIZE MovieSize(int clientWidth, int clientHeight);

// What a choice the player cannot refuse shows him.
class COfferPrompts {
public:
    virtual ~COfferPrompts() = default;
    // The list with one choice; none when he closed it without choosing.
    virtual CBushouHandle Pick(const CBushouList& offer) = 0;
    // Whether he keeps the chosen general (with the confirmation only).
    virtual bool Confirm(CBushouHandle chosen) = 0;
    // Shown after a close without a choice, before the list comes again.
    virtual void NoChoice() = 0;
    // Whether the last Pick could not show the list at all.
    virtual bool ListFailed() { return false; }
};

// Shows the list until the player has chosen (and, with confirm, kept his
// choice). An offer without a valid general has nothing to choose: none at
// once instead of a list that can never be closed; so does a list that
// cannot be shown.
CBushouHandle ChooseFromOffer(const CBushouList& offer, bool confirm, COfferPrompts& prompts);

class CMapPoint;
// The route cost between two cells less what was already spent, at least 0.
int TravelTimeLeft(const CMapPoint& from, const CMapPoint& to, int spent);
// What remains after a move from the old to the new cell on the way to the
// target: the change in the route cost added, at least 0.
int AdjustTravelTimeLeft(const CMapPoint& oldPoint, const CMapPoint& newPoint, const CMapPoint& target,
                         int remaining);
