#pragma once
// The arithmetic of the game's dialogs that needs no window: profile keys and
// the packing of positions, the clamp of a restored position to the screen,
// where the title buttons and the laid-out controls go, how the title strip
// is pieced together and which rings of the frame get which colours.

#include "platform/core/Geometry.h"
#include "platform/core/String.h"

#include <vector>

// The title strip's height; controls of a dialog with a strip sit this much lower.
constexpr int kTitleStripHeight = 24;
// Style flags of a game dialog.
enum GameDlgStyle : unsigned {
    kGameDlgTitleStrip = 1,
    kGameDlgCloseButton = 2,
    kGameDlgTiledBackground = 4,
};
// Pictures of the title strip and its buttons.
enum GameDlgGraphic : int {
    kFrameLeftGraphic = 28,
    kFrameAfterTitleGraphic = 29,
    kFrameMiddleGraphic = 30,
    kFrameRightGraphic = 31,
    kCloseButtonGraphic = 37,
    kSecondTitleButtonGraphic = 40,
};
constexpr int kCloseButtonId = 8;

// One entry of a dialog's control layout; the table ends with id -1.
struct GameDlgControlPlace {
    int id;
    int x;
    int y;
    int width;
    int height;
};

// ---- profile
extern const char kDialogProfileSection[];  // "Window"
// "<class name> <item>".
CString DialogProfileKey(const char* className, const char* item);
// x in the low 16 bits, y in the high 16 bits.
int PackProfilePoint(int x, int y);
// Each half read as a signed 16-bit number.
CPoint UnpackProfilePos(int value);
// As a position, each part at least 0.
CSize UnpackProfileSize(int value);
// A window of that size at that position moved so that it fits on the
// screen: never past the right or bottom edge, never at a negative position.
CPoint ClampToScreen(CPoint pos, CSize size, CSize screen);

// ---- placing controls
// The close button: a quarter of its picture's width (four states side by
// side) and its full height, at the right of the title strip, centred in it,
// 4 pixels in from the edge.
CRect CloseButtonRect(int clientWidth, CSize closePicture);
// Left of the close button, a quarter of its own picture wide.
CRect SecondTitleButtonRect(const CRect& closeButton, CSize secondPicture);
// Where a layout entry puts its control.
CRect PlaceControl(const GameDlgControlPlace& entry, bool titleStrip);

// ---- title strip
enum class TitlePiece { Left, Title, AfterTitle, Middle, Right };
struct TitlePieceAt {
    TitlePiece piece;
    int x;
    bool operator==(const TitlePieceAt& o) const { return piece == o.piece && x == o.x; }
};
struct TitleStripWidths {
    int left;
    int afterTitle;
    int middle;
    int right;
    int title;  // below 0: no title picture
};
// The pieces in drawing order with their left edges.
std::vector<TitlePieceAt> PlanTitleStrip(int stripWidth, const TitleStripWidths& widths);

// ---- frame
// How many coloured rings fit around the client area (0 to 3).
int FrameRingCount(CSize window, CSize client);
// Top-left and bottom-right colours of ring i (0 the outermost) for a dialog
// with or without the modal-frame style.
void FrameRingColours(bool modalFrame, int ring, COLORREF* topLeft, COLORREF* bottomRight);

// ---- picture buttons
// Frame of a push button: pressed 1, else focused 2, else disabled 3, else 0.
int PictureButtonFrame(bool pressed, bool focused, bool disabled);
// Frame of a check button: disabled 3, else the check state when it is 0 or
// 1, else 3.
int CheckButtonFrame(bool disabled, int checkState);
