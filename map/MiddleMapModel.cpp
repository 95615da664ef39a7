/*
 * Turns points on the middle map into provinces, castles and daimyo according to the mode, and
 * keeps what was picked. The candidate list is the offer: Recount derives a count per province
 * from it, and both must change together. Press stores a point and Release tests its own point,
 * mostly against that one, before it changes the current and selected handles. In the zoom modes a
 * first release opens a province through OpenZoom, and the next one picks a castle in it or closes
 * it.
 */
#include "map/MiddleMapModel.h"

#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Validity.h"

CMiddleMapModel::CMiddleMapModel() = default;

// Candidates, pins, pin choice and chosen daimyo survive a reset; they have setters of their own.
void CMiddleMapModel::Reset(int mode)
{
    m_current = m_selected = CShiroHandle();
    m_currentDaimyou = CDaimyouHandle();
    m_currentCountry = CCountryHandle();
    m_mode = (mode >= 0 && mode < ModeCount) ? mode : 0;
    // A redraw takes every zoom object away, so clicks must not go on
    // picking in a zoom that is no longer shown.
    m_pickingProvinces = true;
}

void CMiddleMapModel::SetCandidates(const CShiroList& castles)
{
    m_candidates.RemoveAll();
    for (POSITION pos = castles.GetHeadPosition(); pos;)
        m_candidates.AddTail(castles.GetNext(pos));
    Recount();
}

// Invalid daimyo are passed over. A daimyo listed twice adds its castles twice, and Recount then
// counts them twice.
void CMiddleMapModel::SetCandidateDaimyou(const CDaimyouList& daimyou)
{
    m_candidates.RemoveAll();
    for (POSITION pos = daimyou.GetHeadPosition(); pos;) {
        const CDaimyouHandle d = daimyou.GetNext(pos);
        if (!IsValidDaimyou(d))
            continue;
        CShiroList castles;
        d->GetCastles(castles);
        for (POSITION c = castles.GetHeadPosition(); c;)
            m_candidates.AddTail(castles.GetNext(c));
    }
    Recount();
}

void CMiddleMapModel::FillEmptyCandidates()
{
    if (m_candidates.GetCount() > 0)
        return;
    m_candidates.CollectAll();
    Recount();
}

// Starts from zero each time, so it can run after any change of the list. Invalid castles stay in
// the list but count for no province.
void CMiddleMapModel::Recount()
{
    for (int& n : m_perProvince)
        n = 0;
    for (POSITION pos = m_candidates.GetHeadPosition(); pos;) {
        const CShiroHandle castle = m_candidates.GetNext(pos);
        if (!IsValidShiro(castle))
            continue;
        // Castle ids run five to a province: castles 15 to 19 give province 3.
        const int province = castle->GetId() / 5;
        if (province >= 0 && province < midmap::kProvinces)
            ++m_perProvince[province];
    }
}

bool CMiddleMapModel::IsCandidate(CShiroHandle castle) const
{
    if (!IsValidShiro(castle))
        return false;
    for (POSITION pos = m_candidates.GetHeadPosition(); pos;)
        if (m_candidates.GetNext(pos).IsEqual(castle))
            return true;
    return false;
}

int CMiddleMapModel::CountCandidates(int province) const
{
    return (province >= 0 && province < midmap::kProvinces) ? m_perProvince[province] : 0;
}

CCountryHandle CMiddleMapModel::CountryAt(int x, int y) const
{
    // Border pixels (64) and points outside the picture (-1) both end as a null country.
    const int v = m_colourMap.ValueAt(x, y);
    if (v < 0 || v >= midmap::kProvinces)
        return CCountryHandle();
    const CCountryHandle country(v);
    return IsValidCountry(country) ? country : CCountryHandle();
}

// Only main castles on offer have a marker here. Where two boxes overlap, the castle earlier in
// the candidate list wins.
CShiroHandle CMiddleMapModel::CastleAtAnchor(int x, int y) const
{
    for (POSITION pos = m_candidates.GetHeadPosition(); pos;) {
        const CShiroHandle castle = m_candidates.GetNext(pos);
        POINT anchor;
        if (IsValidShiro(castle) && castle->IsMainCastle() && midmap::GetAnchor(castle->GetId() / 5, anchor) &&
            midmap::InMarkerBox(anchor, x, y))
            return castle;
    }
    return CShiroHandle();
}

CShiroHandle CMiddleMapModel::ZoomCastleAt(int x, int y) const
{
    // The box reaches 4 pixels beyond the enlarged picture on each side. A marker is tested only
    // inside it, and its right and bottom edges count as outside.
    const RECT box = GetZoomBox();
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
        return CShiroHandle();
    for (int i = 0; i < m_zoomCount; ++i)
        if (midmap::InMarkerBox(m_zoomPositions[i], x, y))
            return m_zoomCastles[i];
    return CShiroHandle();
}

// Outside the zoom modes the answer comes from the markers; with a zoom open, from the zoom's
// markers; while provinces are being picked, it is the main castle of the province under the
// point, on offer or not.
CShiroHandle CMiddleMapModel::ShiroAt(int x, int y) const
{
    if (!midmap::InArea(x, y))
        return CShiroHandle();
    if (!ZoomsToCastles())
        return CastleAtAnchor(x, y);
    if (!m_pickingProvinces)
        return ZoomCastleAt(x, y);
    const CCountryHandle country = CountryAt(x, y);
    if (!IsValidCountry(country))
        return CShiroHandle();
    const CShiroHandle main = country->GetMainCastle();
    return IsValidShiro(main) ? main : CShiroHandle();
}

CCountryHandle CMiddleMapModel::PickedCountryAt(int x, int y) const
{
    // The marker goes before the colour: where a marker box hangs over a neighbouring province,
    // the castle's own province is taken.
    const CShiroHandle castle = ShiroAt(x, y);
    return IsValidShiro(castle) ? castle->GetCountry() : CountryAt(x, y);
}

bool CMiddleMapModel::Press(int x, int y)
{
    m_press = {x, y};
    if (m_mode == 2 || m_mode == 4)
        return IsValidShiro(ShiroAt(x, y)) || IsValidCountry(CountryAt(x, y));
    // An open zoom uses every press, even one beside it, since the release there closes it.
    if (ZoomsToCastles())
        return !m_pickingProvinces || IsValidCountry(CountryAt(x, y));
    return IsValidShiro(ShiroAt(x, y)) != 0;
}

void CMiddleMapModel::SetCurrent(CShiroHandle castle, CDaimyouHandle daimyou, CCountryHandle country)
{
    m_current = castle;
    m_currentDaimyou = daimyou;
    m_currentCountry = country;
}

CMiddleMapModel::Result CMiddleMapModel::Release(int x, int y)
{
    m_selected = CShiroHandle();
    Result r;
    const int px = m_press.x, py = m_press.y;

    if (ZoomsToCastles()) {
        if (m_pickingProvinces) {
            const CCountryHandle country = CountryAt(x, y);
            // OpenZoom stands last because it alone changes state: a province without candidates,
            // or one other than the pressed one, leaves the model picking provinces.
            if (!IsValidCountry(country) || CountCandidates(country->GetId()) <= 0 ||
                !country.IsEqual(CountryAt(px, py)) || !OpenZoom(country))
                return r;
            r.action = ZoomOpened;
            r.country = country;
            return r;
        }
        // Only the release point decides inside the zoom. A release off every marker closes it,
        // while one on a castle not on offer does nothing and leaves it open.
        const CShiroHandle castle = ZoomCastleAt(x, y);
        if (!IsValidShiro(castle)) {
            m_pickingProvinces = true;
            r.action = ZoomClosed;
            return r;
        }
        if (!IsCandidate(castle))
            return r;
        m_pickingProvinces = true;
        m_current = castle;
        // The current country needs no change here, as OpenZoom has already set it.
        m_currentDaimyou = castle->GetOwner();
        m_selected = castle;
        if (m_mode == 9) {
            if (m_pinChoice == 0) {
                m_firstPin = castle;
                // One castle never holds both pins through a pick: the pin just placed takes it
                // from the other. With pin choice 2 neither moves.
                if (m_secondPin.IsEqual(castle))
                    m_secondPin = CShiroHandle();
            } else if (m_pinChoice == 1) {
                m_secondPin = castle;
                if (m_firstPin.IsEqual(castle))
                    m_firstPin = CShiroHandle();
            }
        }
        r.action = ZoomPicked;
        r.castle = castle;
        return r;
    }

    if (m_mode == 2 || m_mode == 4) {
        const CCountryHandle country = PickedCountryAt(x, y);
        if (!IsValidCountry(country))
            return r;
        const CShiroHandle main = country->GetMainCastle();
        // The province must have a castle on offer, and press and release must give the same
        // province, though not the same pixel.
        if (!IsValidShiro(main) || CountCandidates(country->GetId()) <= 0 ||
            !country.IsEqual(PickedCountryAt(px, py)))
            return r;
        SetCurrent(main, country->GetOwner(), country);
        m_selected = main;
        r.action = CountryPicked;
        r.castle = main;
        r.country = country;
        return r;
    }

    const CShiroHandle castle = ShiroAt(x, y);
    if (!IsValidShiro(castle) || !castle.IsEqual(ShiroAt(px, py)))
        return r;
    r.castle = castle;
    if (m_mode == 5) {
        const CDaimyouHandle d = castle->GetOwner();
        if (!IsValidDaimyou(d))
            return r;
        // A daimyo already chosen is taken out again. This comes before the test for a full list,
        // so with eight chosen a removal still works.
        for (int i = 0; i < m_chosenCount; ++i) {
            if (!m_chosen[i].IsEqual(d))
                continue;
            // Closes the gap so that the first m_chosenCount entries stay filled: removing index 1
            // of three moves index 2 down to 1.
            for (int k = i; k + 1 < MaxChosen; ++k)
                m_chosen[k] = m_chosen[k + 1];
            m_chosen[MaxChosen - 1] = CDaimyouHandle();
            --m_chosenCount;
            m_selected = castle;
            r.action = DaimyouRemoved;
            r.daimyou = d;
            return r;
        }
        if (m_chosenCount >= MaxChosen)
            return r;
        m_chosen[m_chosenCount++] = d;
        SetCurrent(castle, d, castle->GetCountry());
        m_selected = castle;
        r.action = DaimyouAdded;
        r.daimyou = d;
        return r;
    }
    // Must be read before SetCurrent overwrites the current daimyo.
    r.previous = IsValidShiro(m_current) ? m_currentDaimyou : CDaimyouHandle();
    SetCurrent(castle, castle->GetOwner(), castle->GetCountry());
    m_selected = castle;
    r.daimyou = m_currentDaimyou;
    r.action = m_mode == 8 ? DaimyouPicked : CastlePicked;
    return r;
}

bool CMiddleMapModel::OpenZoom(CCountryHandle country)
{
    if (!IsValidCountry(country))
        return false;
    RECT source;
    midmap::Zoom zoom;
    // Nothing is stored until both steps succeed, so a failure keeps the former zoom and its
    // markers.
    if (!midmap::CountryPixelRect(country->GetExtent(), source) || !midmap::ComputeZoom(source, zoom))
        return false;
    m_zoom = zoom;
    CShiroList castles;
    country->GetCastles(castles, CDaimyouHandle());
    m_zoomCount = 0;
    // Castles beyond the fifth get no marker and cannot be picked in the zoom.
    for (POSITION pos = castles.GetHeadPosition(); pos && m_zoomCount < MaxZoomCastles;) {
        const CShiroHandle castle = castles.GetNext(pos);
        m_zoomCastles[m_zoomCount] = castle;
        m_zoomPositions[m_zoomCount] = midmap::ZoomPosition(zoom, castle->GetPosition());
        ++m_zoomCount;
    }
    // Runs once all markers are placed, since it moves them against each other. The bounds are the
    // enlarged picture without its frame, and picks use the moved positions.
    midmap::SpreadMarkers(m_zoomPositions, m_zoomCount,
                          {zoom.left, zoom.top, zoom.left + zoom.w, zoom.top + zoom.h});
    m_currentCountry = country;
    m_pickingProvinces = false;
    return true;
}

CShiroHandle CMiddleMapModel::GetZoomCastle(int i) const
{
    return (i >= 0 && i < m_zoomCount) ? m_zoomCastles[i] : CShiroHandle();
}

POINT CMiddleMapModel::GetZoomPosition(int i) const
{
    // An index out of range gives a point well off the picture.
    return (i >= 0 && i < m_zoomCount) ? m_zoomPositions[i] : POINT{-100, -100};
}

int CMiddleMapModel::FindZoomIndex(CShiroHandle castle) const
{
    for (int i = 0; i < m_zoomCount; ++i)
        if (m_zoomCastles[i].IsEqual(castle))
            return i;
    return -1;
}

midmap::PinPlaces CMiddleMapModel::GetPinPlaces() const
{
    CMapPoint a, b;
    const bool hasA = IsValidShiro(m_firstPin), hasB = IsValidShiro(m_secondPin);
    if (hasA)
        a = m_firstPin->GetPosition();
    if (hasB)
        b = m_secondPin->GetPosition();
    // A pin without a valid castle is passed as null.
    return midmap::ArrangePins(hasA ? &a : nullptr, hasB ? &b : nullptr);
}

CDaimyouHandle CMiddleMapModel::GetSelectedOwner() const
{
    return IsValidShiro(m_selected) ? m_selected->GetOwner() : CDaimyouHandle();
}

CDaimyouHandle CMiddleMapModel::GetChosen(int i) const
{
    return (i >= 0 && i < m_chosenCount) ? m_chosen[i] : CDaimyouHandle();
}

void CMiddleMapModel::ClearChosen()
{
    for (CDaimyouHandle& d : m_chosen)
        d = CDaimyouHandle();
    m_chosenCount = 0;
}

bool IsOfferedDaimyouPick(const CDaimyouList& offered, CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return false;
    const CDaimyouHandle owner = castle->GetOwner();
    if (!IsValidDaimyou(owner))
        return false;
    for (POSITION pos = offered.GetHeadPosition(); pos;)
        if (offered.GetNext(pos).IsEqual(owner))
            return true;
    return false;
}

// Looks at main castles only, the ones CastleAtAnchor can pick.
bool HasPickableDaimyou(const CMiddleMapModel& map, const CDaimyouList& offered)
{
    const CShiroList& castles = map.GetCandidates();
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        const CShiroHandle castle = castles.GetNext(pos);
        if (IsValidShiro(castle) && castle->IsMainCastle() && IsOfferedDaimyouPick(offered, castle))
            return true;
    }
    return false;
}

// An invalid castle gets the same text as one without a valid owner.
const char* MiddleMapOwnerLabel(CShiroHandle castle)
{
    const CDaimyouHandle owner = IsValidShiro(castle) ? castle->GetOwner() : CDaimyouHandle();
    return IsValidDaimyou(owner) ? owner->GetClanName() : "未統治城";
}
