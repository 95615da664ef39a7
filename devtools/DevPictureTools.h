#pragma once
// The developer picture tools' work, kept apart from their dialogs: a source
// picture tiled over a rectangle, and flag pictures recoloured into 65 copies
// each. Pictures are read only through the picture class's checked reader
// and written only where the developer chose, never over a file unasked.
#include "platform/core/String.h"

class CDIB;
class CTileDIB;

// The tools' own developer texts (the message file has no block for them).
extern const char kDevPictureOverwrite[];      // a file of that name exists: replace it?
extern const char kDevPictureUnreadable[];     // the source is no picture that can be read
extern const char kDevPictureEmpty[];          // the source has no pixels
extern const char kDevPictureNot8Bit[];        // recolouring needs a 256-colour picture
extern const char kDevPictureBadSize[];        // a tiled picture needs a width and height of 1-2000
extern const char kDevPictureFolder[];         // choose the folder of the flag pictures

enum : int {
    kDevFlagSources = 10,
    kDevFlagColours = 65,
    kDevTileMaxSide = 2000,
};

// Reads a BMP file into the picture; 0 when it is no picture or has no
// pixels, with the reason shown through the sink.
int LoadDevPicture(CDIB& picture, const char* path);
// The source repeated from the top-left corner over width (raised to a
// multiple of 4) x height; 0, said through the sink, for a size outside
// 1-2000 or a source without pixels.
int TileDevPicture(CDIB& source, int width, int height, CTileDIB& out);
// Every pixel of palette index 239 or 1 becomes the colour's entry; 0, said
// through the sink, for a picture that is not 8 bits a pixel.
int RecolourDevPicture(CDIB& picture, int colour);
int DevFlagColourIndex(int colour);  // the palette index of colour 0-64
const char* DevFlagSourceName(int source);  // 0-9

// folder/name.bmp and folder/name/name07.bmp: inside the chosen folder only.
CString DevFlagSourcePath(const char* folder, const char* name);
CString DevFlagOutputPath(const char* folder, const char* name, int colour);

bool DevFileExists(const char* path);
// Saves the picture, first asking through the sink when the file exists; 0
// when declined or failed.
int SaveDevPicture(CDIB& picture, const char* path);

// The whole recolouring job inside the folder: answers the files written.
// Existing outputs are replaced only when the developer agrees once; a flag
// whose source cannot be read or whose folder is missing is skipped, said once.
int RunDevFlagRecolour(const char* folder);
