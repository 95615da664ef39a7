#pragma once
// What the middle map knows and decides without drawing: its mode, the
// castles on offer, the colour map, what lies under a point, the picks of a
// press and release on the same thing, the open zoom and the two pins. The
// window control draws what a release answers.
#include "map/MiddleMapLayout.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

class CMiddleMapModel {
public:
    enum { ModeCount = 10, MaxChosen = 8, MaxZoomCastles = 5 };
    // What a left release did, for the control to show.
    enum Action {
        None,
        CastlePicked,      // modes 0, 1: the castle
        CountryPicked,     // modes 2, 4: the province's main castle
        ZoomOpened,        // modes 3, 6, 7, 9: the province
        ZoomPicked,        // the castle picked in the zoom; the zoom is closed
        ZoomClosed,        // closed without a pick
        DaimyouAdded,      // mode 5
        DaimyouRemoved,    // mode 5
        DaimyouPicked,     // mode 8: the castle's owner; previous holds the one before
    };
    struct Result {
        Action action = None;
        CShiroHandle castle;
        CCountryHandle country;
        CDaimyouHandle daimyou, previous;
    };

    CMiddleMapModel();

    // Clears what was picked and any zoom, and takes the mode (0 for one
    // outside 0-9).
    void Reset(int mode);
    int GetMode() const { return m_mode; }
    bool ZoomsToCastles() const { return m_mode == 3 || m_mode == 6 || m_mode == 7 || m_mode == 9; }

    void SetCandidates(const CShiroList& castles);
    // Every castle of each daimyo, in list order.
    void SetCandidateDaimyou(const CDaimyouList& daimyou);
    // An empty offer becomes every valid castle.
    void FillEmptyCandidates();
    const CShiroList& GetCandidates() const { return m_candidates; }
    bool IsCandidate(CShiroHandle castle) const;
    int CountCandidates(int province) const;

    midmap::CColourMap& GetColourMap() { return m_colourMap; }
    const midmap::CColourMap& GetColourMap() const { return m_colourMap; }

    // Province id v under the point when province v is valid; else null.
    CCountryHandle CountryAt(int x, int y) const;
    CShiroHandle ShiroAt(int x, int y) const;

    // Answers whether the control uses the press itself.
    bool Press(int x, int y);
    // The pick of the mode; clears the selected castle first.
    Result Release(int x, int y);

    bool IsPickingProvinces() const { return m_pickingProvinces; }
    const midmap::Zoom& GetZoom() const { return m_zoom; }
    RECT GetZoomBox() const { return m_zoom.Box(); }
    // The castles of the zoomed province in list order, with their markers.
    int GetZoomCount() const { return m_zoomCount; }
    CShiroHandle GetZoomCastle(int i) const;
    POINT GetZoomPosition(int i) const;
    // Position in the zoom of the castle, -1 when it is not there.
    int FindZoomIndex(CShiroHandle castle) const;
    // Opens the zoom of the province without a click (it must have castles
    // on offer); false when its extent gives no picture.
    bool OpenZoom(CCountryHandle country);
    void CloseZoom() { m_pickingProvinces = true; }

    void SetPinChoice(int n) { m_pinChoice = (n == 0 || n == 1) ? n : 2; }
    int GetPinChoice() const { return m_pinChoice; }
    void SetFirstPin(CShiroHandle castle) { m_firstPin = castle; }
    void SetSecondPin(CShiroHandle castle) { m_secondPin = castle; }
    CShiroHandle GetFirstPin() const { return m_firstPin; }
    CShiroHandle GetSecondPin() const { return m_secondPin; }
    midmap::PinPlaces GetPinPlaces() const;

    CShiroHandle GetSelectedShiro() const { return m_selected; }
    CShiroHandle GetCurrentShiro() const { return m_current; }
    CDaimyouHandle GetCurrentDaimyou() const { return m_currentDaimyou; }
    CDaimyouHandle GetSelectedOwner() const;
    void SetCurrent(CShiroHandle castle, CDaimyouHandle daimyou, CCountryHandle country);
    void SetSelected(CShiroHandle castle) { m_selected = castle; }

    int GetChosenCount() const { return m_chosenCount; }
    CDaimyouHandle GetChosen(int i) const;
    void ClearChosen();

private:
    CShiroHandle CastleAtAnchor(int x, int y) const;
    CShiroHandle ZoomCastleAt(int x, int y) const;
    // The province picked in modes 2 and 4: of the castle under the point,
    // else under the point itself.
    CCountryHandle PickedCountryAt(int x, int y) const;
    void Recount();

    int m_mode = 0;
    CShiroList m_candidates;
    int m_perProvince[midmap::kProvinces] = {};
    midmap::CColourMap m_colourMap;
    POINT m_press = {-1, -1};
    bool m_pickingProvinces = true;
    midmap::Zoom m_zoom = {};
    CShiroHandle m_zoomCastles[MaxZoomCastles];
    POINT m_zoomPositions[MaxZoomCastles] = {};
    int m_zoomCount = 0;
    int m_pinChoice = 2;
    CShiroHandle m_firstPin, m_secondPin;
    CShiroHandle m_current, m_selected;
    CDaimyouHandle m_currentDaimyou;
    CCountryHandle m_currentCountry;
    CDaimyouHandle m_chosen[MaxChosen];
    int m_chosenCount = 0;
};

// The daimyo pickers: a pick counts only when the castle's owner is one of
// the daimyo on offer, and a picker opens only when such a castle is on the map.
bool IsOfferedDaimyouPick(const CDaimyouList& offered, CShiroHandle castle);
bool HasPickableDaimyou(const CMiddleMapModel& map, const CDaimyouList& offered);

// The label over a castle when owners are shown: its owner's clan name
// ("…家"), or "未統治城" for a castle nobody holds.
const char* MiddleMapOwnerLabel(CShiroHandle castle);
