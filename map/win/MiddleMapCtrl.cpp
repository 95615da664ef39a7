/*
 * Draws an overview map in a dialog and turns mouse input into picks of castles, provinces or
 * houses. The model holds the mode and the selection and decides what a click means; the control
 * passes the result of Release to Picked, which changes only the affected objects. Objects are
 * grouped by flags or tags so that a group can be removed without a full redraw, while OnRefresh
 * rebuilds everything for the mode once Attach has succeeded. The pins point at objects owned by
 * the list and must be nulled when those go. The overlay is kept between refreshes and is also the
 * source for the zoom.
 */
#include "map/win/MiddleMapCtrl.h"

#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "framework/GamePalette.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePictureFactory.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/GraphicManager.h"
#include "runtime/win/GameDlg.h"
#include "world/Validity.h"

#include <windows.h>

#include <cstdio>

IMPLEMENT_DYNAMIC(CMiddleMapCtrl, CVOCtrl)

BEGIN_MESSAGE_MAP(CMiddleMapCtrl, CVOCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Numbers of the graphics. kOtherFrame and kNotOffered are one picture in two roles: a main castle
// without ties to the picked one, and a castle that is no candidate.
enum : int {
    kBackground = 952,
    kNoOwner = 424,
    kIndependent = 398,
    kFrame = 394,
    kOwnFrame = 395,
    kAllyFrame = 389,
    kOtherFrame = 393,
    kNotOffered = 393,
    kFirstPin = 391,
    kSecondPin = 392,
    kMainRing = 390,
};
const COLORREF kLabelBack = RGB(185, 215, 245);

int Nearest(int r, int g, int b) { return NearestPaletteIndex(GetGraphicPalette(), r, g, b); }

// An 8-bit picture of the shared palette, every pixel the index.
template <class T>
T* MakeFilled(int w, int h, int index)
{
    T* p = new T;
    // The palette index travels in the colour parameter. On failure no reference has been taken
    // yet, so a plain delete is enough.
    if (!p->CreateFilled(GetGraphicPalette(), w, h, static_cast<COLORREF>(index))) {
        delete p;
        return nullptr;
    }
    // The caller receives one reference and has to pass it on or release it.
    p->Retain();
    return p;
}

// A plain scaling of the source's rectangle (pixels outside it read as 255).
void StretchInto(const CDIB* source, const RECT& from, CDIB* dest)
{
    // Accepts the result of MakeFilled unchecked.
    if (!dest)
        return;
    const int w = dest->GetWidth(), h = dest->GetHeight();
    const int sw = from.right - from.left, sh = from.bottom - from.top;
    const int srcW = source ? source->GetWidth() : 0, srcH = source ? source->GetHeight() : 0;
    for (int y = 0; y < h; ++y) {
        BYTE* row = dest->PixelAddress(0, y);
        if (!row)
            continue;
        // Picks the nearest source row by integer division: with a source from 20, 50 rows high,
        // and 100 rows to fill, row 51 reads 20 + 25 = 45. The product is 64 bits wide so that it
        // cannot overflow.
        const int sy = from.top + static_cast<int>(static_cast<long long>(y) * sh / h);
        for (int x = 0; x < w; ++x) {
            const int sx = from.left + static_cast<int>(static_cast<long long>(x) * sw / w);
            // For the zoomed overlay 255 is also the key colour, so parts outside the source stay
            // transparent.
            BYTE v = 255;
            if (source && sx >= 0 && sy >= 0 && sx < srcW && sy < srcH)
                if (const BYTE* s = source->PixelAddress(sx, sy))
                    v = *s;
            *dest->PixelAddress(x, y) = v;
        }
    }
    dest->OnChange();
}

}  // namespace

CMiddleMapCtrl::CMiddleMapCtrl(int mode) : m_initialMode(mode) { m_model.Reset(mode); }

CMiddleMapCtrl::~CMiddleMapCtrl()
{
    // The list is cut off from its owner first, so that deleting the objects does not notify a
    // control that is being destroyed.
    m_list.SetOwner(nullptr);
    m_pins[0] = m_pins[1] = nullptr;
    m_list.DeleteAll(TRUE);
    // Gives back the control's own reference; an object showing the overlay had a separate one.
    if (m_overlay)
        m_overlay->Release();
}

int CMiddleMapCtrl::Attach(CWnd* dialog, UINT itemId, CGameDoc* doc)
{
    // Tested before anything is loaded, so a missing item needs no clean-up.
    if (!dialog || !dialog->m_hWnd || !::GetDlgItem(dialog->m_hWnd, static_cast<int>(itemId)))
        return 0;
    CDIB* background = CreateGraphicDIB(kBackground);
    if (!background)
        return 0;
    m_notify.SetControl(this);
    m_list.SetOwner(&m_notify);
    if (!CVOCtrl::AttachDlgItem(doc, background, itemId, dialog, 0)) {
        background->Release();
        return 0;
    }
    m_doc = doc;
    m_attached = TRUE;
    // Attaching prepares the data but adds no objects; the map appears with the next OnRefresh.
    return LoadPictures();
}

int CMiddleMapCtrl::LoadPictures()
{
    m_model.SetCurrent(CShiroHandle(), CDaimyouHandle(), CCountryHandle());
    m_model.CloseZoom();
    m_model.ClearChosen();
    m_labelCastle = CShiroHandle();
    m_colourAllOwners = 0;
    // A missing or unfit file leaves no provinces to find; nothing is said.
    m_model.GetColourMap().LoadFile("ColorMap.vrd");
    return 1;
}

void CMiddleMapCtrl::Reset(int mode)
{
    m_model.Reset(mode);
    OnRefresh();
}

// ---- objects

void CMiddleMapCtrl::DeleteObjects(CObList& objects)
{
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        CVisualObject* object = static_cast<CVisualObject*>(objects.GetNext(pos));
        // A pin about to be deleted is forgotten first. Otherwise DrawPins or ArrangePins would
        // later work on a freed object.
        for (CVisualObject*& pin : m_pins)
            if (pin == object)
                pin = nullptr;
    }
    m_list.RemoveList(&objects, TRUE);
}

void CMiddleMapCtrl::RemoveObjectsByFlags(int mask)
{
    BeginUpdate();
    CObList found;
    m_list.CollectByFlags(&found, mask, 2);
    DeleteObjects(found);
    EndUpdate();
}

void CMiddleMapCtrl::RemoveObjectsByTag(int tag, int record)
{
    BeginUpdate();
    CObList found;
    m_list.CollectByTag(&found, tag, record);
    DeleteObjects(found);
    EndUpdate();
}

CVisualObject* CMiddleMapCtrl::AddObject(CDIB* picture, int x, int y, int layer, int flags)
{
    // Lets callers pass the result of a picture factory straight in: a failed load simply adds
    // nothing.
    if (!picture)
        return nullptr;
    CVisualObject* object = new CVisualObject;
    // The object takes over the caller's reference, so callers do not release the picture
    // afterwards. Whoever wants to keep it must retain it first, as DrawTerritories does.
    object->SetPicture(picture);
    object->MoveTo(x, y);
    object->SetLayer(layer);
    object->SetFlags(flags);
    BeginUpdate();
    m_list.Insert(object);
    EndUpdate();
    return object;
}

CVisualObject* CMiddleMapCtrl::AddSprite(int graphic, int x, int y, int layer, int flags)
{
    CSprite* sprite = CreateGraphicSprite(graphic);
    if (sprite)
        sprite->SetPixelHitTest(0);
    return AddObject(sprite, x, y, layer, flags);
}

CDIB* CMiddleMapCtrl::CastlePicture(CShiroHandle castle, bool markIndependent)
{
    // The flag matters for a castle with an independent lord: with it the picture is kIndependent,
    // without it the owner's crest. A castle without a valid owner falls back to kNoOwner in both
    // cases.
    int graphic = kNoOwner;
    if (markIndependent) {
        if (castle->IsEmpty())
            graphic = kNoOwner;
        else if (castle->HasIndependentLord())
            graphic = kIndependent;
        else if (IsValidDaimyou(castle->GetOwner()))
            graphic = castle->GetOwner()->GetCrestPicture();
    } else if (IsValidDaimyou(castle->GetOwner())) {
        graphic = castle->GetOwner()->GetCrestPicture();
    }
    CSprite* sprite = CreateGraphicSprite(graphic);
    if (sprite)
        sprite->SetPixelHitTest(0);
    return sprite;
}

void CMiddleMapCtrl::DrawCastleMarkers()
{
    CCountryList provinces;
    provinces.CollectAll();
    for (POSITION pos = provinces.GetHeadPosition(); pos;) {
        const CCountryHandle country = provinces.GetNext(pos);
        const CShiroHandle main = country->GetMainCastle();
        POINT anchor;
        // A province without a valid main castle or a known anchor gets no marker.
        if (!IsValidShiro(main) || !midmap::GetAnchor(country->GetId(), anchor))
            continue;
        // Flags 0 keep the markers out of the selection, label and zoom groups, so they stay until
        // the next full refresh.
        AddObject(CastlePicture(main, false), anchor.x, anchor.y, 10, 0);
        if (m_model.GetMode() == 8 && !m_model.IsCandidate(main))
            AddSprite(kNotOffered, anchor.x, anchor.y, 11, 0);
    }
}

void CMiddleMapCtrl::DrawTerritories()
{
    const midmap::CColourMap& colours = m_model.GetColourMap();
    if (!colours.IsLoaded())
        return;
    // Translates each byte of the colour map, a province id, into a palette index. Entries left at
    // 255 become transparent, so the background shows through.
    BYTE table[256];
    for (BYTE& entry : table)
        entry = 255;
    const int mode = m_model.GetMode();
    const int white = Nearest(255, 255, 255), grey = Nearest(168, 168, 168), black = Nearest(0, 0, 0);
    CCountryList provinces;
    provinces.CollectAll();
    for (POSITION pos = provinces.GetHeadPosition(); pos;) {
        const CCountryHandle p = provinces.GetNext(pos);
        const int id = p->GetId();
        const int n = m_model.CountCandidates(id);
        const CShiroHandle main = p->GetMainCastle();
        const CDaimyouHandle o = IsValidShiro(main) ? main->GetOwner() : CDaimyouHandle();
        const bool owned = IsValidDaimyou(o) != 0;
        switch (mode) {
        case 2:
        case 3:
            // A province with candidates takes its owner's colour only when no castle in it
            // belongs to another house; a divided or ownerless one turns white.
            if (n > 0)
                table[id] = BYTE(owned && p->CountCastlesNotOf(o) == 0 ? o->GetColourPaletteIndex() : white);
            // Overrides the choice above and also colours provinces without candidates.
            if (owned && m_colourAllOwners)
                table[id] = BYTE(o->GetColourPaletteIndex());
            break;
        case 4:
            // A kind outside 1 to 5 leaves the provinces transparent.
            switch (m_weatherKind) {
            case 1:
                table[id] = BYTE(p->HasHeavySnow() ? white : grey);
                break;
            case 2: {
                bool damaged = false;
                CShiroList castles;
                p->GetCastles(castles, CDaimyouHandle());
                // One damaged castle is enough to colour the whole province; the "or" keeps an
                // earlier hit when later castles are sound.
                for (POSITION c = castles.GetHeadPosition(); c;)
                    damaged = castles.GetNext(c)->IsTyphoonDamaged() || damaged;
                table[id] = BYTE(damaged ? Nearest(40, 48, 248) : grey);
                break;
            }
            case 3:
                table[id] = BYTE(p->IsPoorHarvest() ? Nearest(112, 16, 8) : grey);
                break;
            case 4:
                table[id] = BYTE(p->IsFamine() ? Nearest(112, 16, 8) : grey);
                break;
            case 5:
                table[id] = BYTE(p->IsGoodHarvest() ? Nearest(248, 224, 0) : grey);
                break;
            default:
                break;
            }
            break;
        case 6:
        case 9:
            table[id] = BYTE(n > 0 ? white : black);
            break;
        case 7:
            table[id] = BYTE(n > 0 ? CDaimyou::GetColourPaletteIndexOf(o) : black);
            break;
        default:
            break;
        }
    }
    // These two entries are set after the loop so that no province colour can replace them:
    // borders keep their own value and 65 stays transparent.
    table[midmap::kBorderValue] = midmap::kBorderValue;
    table[65] = 255;

    // Created once and repainted by later refreshes. Each pixel is overwritten below, so nothing
    // of the previous colouring remains.
    if (!m_overlay)
        m_overlay = MakeFilled<CSprite>(midmap::kWidth, midmap::kHeight, 255);
    if (!m_overlay)
        return;
    const uint8_t* source = colours.Pixels();
    for (int y = 0; y < midmap::kHeight; ++y) {
        BYTE* row = m_overlay->PixelAddress(0, y);
        if (!row)
            continue;
        // The source rows follow each other without padding: pixel (10, 2) is byte 2 * kWidth +
        // 10. The overlay's rows are addressed one at a time instead.
        for (int x = 0; x < midmap::kWidth; ++x)
            row[x] = table[source[y * midmap::kWidth + x]];
    }
    m_overlay->SetKeyColour(255);
    m_overlay->SetPixelHitTest(0);
    m_overlay->OnChange();
    // The object holds its own reference; the control keeps the overlay.
    m_overlay->Retain();
    AddObject(m_overlay, 0, 0, 1, 0);
}

void CMiddleMapCtrl::DrawPins()
{
    BeginUpdate();
    for (CVisualObject*& pin : m_pins) {
        if (pin) {
            CVisualObject* old = pin;
            // The slot is emptied before the removal, so it does not point at a deleted object in
            // between.
            pin = nullptr;
            m_list.Remove(old, TRUE);
        }
    }
    const CShiroHandle castles[2] = {m_model.GetFirstPin(), m_model.GetSecondPin()};
    for (int i = 0; i < 2; ++i) {
        const bool shown = IsValidShiro(castles[i]) != 0;
        const POINT at = shown ? midmap::PinPosition(castles[i]->GetPosition()) : POINT{-100, -100};
        // A pin without a valid castle is still created, parked off the map on layer -1, so that
        // ArrangePins has an object to move. As part of the selection group, the pins also go
        // whenever that group is removed.
        m_pins[i] = AddSprite(i == 0 ? kFirstPin : kSecondPin, at.x, at.y, shown ? 10 : -1, kMidSelection);
    }
    EndUpdate();
}

void CMiddleMapCtrl::ArrangePins()
{
    BeginUpdate();
    // If either pin is missing, both are made anew. A slot can still be empty afterwards when its
    // graphic does not load, hence the test in the loop.
    if (!m_pins[0] || !m_pins[1])
        DrawPins();
    const midmap::PinPlaces places = m_model.GetPinPlaces();
    const POINT at[2] = {places.first, places.second};
    const int layers[2] = {places.firstLayer, places.secondLayer};
    for (int i = 0; i < 2; ++i) {
        if (!m_pins[i])
            continue;
        m_pins[i]->SetLayer(layers[i]);
        m_pins[i]->MoveTo(at[i].x, at[i].y);
    }
    EndUpdate();
}

void CMiddleMapCtrl::HighlightShiro(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return;
    POINT c = midmap::CellPixelCentre(castle->GetPosition());
    // Keeps the centre 12 pixels from every edge so that the marker is not cut off: a castle at x
    // = 5 is treated as 12 and its picture starts at 0.
    c.x = std::max<LONG>(12, std::min<LONG>(c.x, midmap::kWidth - 12));
    c.y = std::max<LONG>(12, std::min<LONG>(c.y, midmap::kHeight - 12));
    BeginUpdate();
    AddObject(CastlePicture(castle, true), c.x - 12, c.y - 12, 10, kMidSelection);
    AddSprite(kFrame, c.x - 12, c.y - 12, 20, kMidSelection);
    EndUpdate();
}

void CMiddleMapCtrl::FrameAt(int province, int graphic)
{
    POINT anchor;
    // A province without an anchor gets no frame.
    if (midmap::GetAnchor(province, anchor))
        AddSprite(graphic, anchor.x, anchor.y, 20, kMidSelection);
}

void CMiddleMapCtrl::HighlightDaimyou(CDaimyouHandle daimyou)
{
    if (!IsValidDaimyou(daimyou))
        return;
    CCountryList provinces;
    daimyou->GetCountries(provinces, 0);
    BeginUpdate();
    for (POSITION pos = provinces.GetHeadPosition(); pos;) {
        const CCountryHandle p = provinces.GetNext(pos);
        POINT anchor;
        if (!IsValidCountry(p) || !midmap::GetAnchor(p->GetId(), anchor))
            continue;
        // The record is the house id plus one, so house 6 is tagged (2, 7). Each removal by tag
        // has to add the same one. The frames also belong to the selection group and can go with
        // it.
        if (CVisualObject* frame = AddSprite(kOwnFrame, anchor.x, anchor.y, 20, kMidSelection))
            frame->SetTag(2, daimyou->GetId() + 1);
    }
    EndUpdate();
}

void CMiddleMapCtrl::ShowRelations(CShiroHandle picked)
{
    const CDaimyouHandle owner = picked->GetOwner();
    const CShiroList& candidates = m_model.GetCandidates();
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        const CShiroHandle c = candidates.GetNext(pos);
        // Only main castles are framed, one for each province, because the frame sits at the
        // province's anchor.
        if (!IsValidShiro(c) || !c->IsMainCastle())
            continue;
        // The first match wins: the picked castle, then its own house, then an ally. If the picked
        // castle has no valid owner, the others all keep kOtherFrame.
        int graphic = kOtherFrame;
        if (c.IsEqual(picked))
            graphic = kFrame;
        else if (IsValidDaimyou(owner) && c->GetOwner().IsEqual(owner))
            graphic = kOwnFrame;
        else if (IsValidDaimyou(owner) && owner->IsAllied(c->GetOwner()))
            graphic = kAllyFrame;
        // Castle ids run in blocks of five per province: castle 35 belongs to province 7.
        // MarkerBox relies on the same division.
        FrameAt(c->GetId() / 5, graphic);
    }
}

void CMiddleMapCtrl::DrawZoom()
{
    const midmap::Zoom& z = m_model.GetZoom();
    BeginUpdate();
    // The zoom is stacked by layer: black sheet 31, border panel 32, map 33, overlay 34, castles
    // 35, marks from Picked 37 and 38, rings 40. All share kMidZoom, so one removal closes the
    // whole view.
    AddObject(CreateSolidSprite(midmap::kWidth, midmap::kHeight, RGB(0, 0, 0)), 0, 0, 31, kMidZoom);
    // The panel is 4 pixels larger on every side, which leaves a border round the map: a 200-pixel
    // zoom gets a 208-pixel panel starting at left - 4.
    AddObject(MakeFilled<CDIB>(z.w + 8, z.h + 8, midmap::kBorderValue), z.left - 4, z.top - 4, 32, kMidZoom);
    if (CDIB* map = CreateGraphicDIB(kBackground)) {
        // StretchInto reads the pixels directly, so they have to be in memory. The full-size
        // picture is released below, as only the scaled copy is shown.
        map->LoadBits();
        CDIB* zoomed = MakeFilled<CDIB>(z.w, z.h, 255);
        StretchInto(map, z.source, zoomed);
        map->Release();
        AddObject(zoomed, z.left, z.top, 33, kMidZoom);
    }
    // The overlay exists only once DrawTerritories has run with a loaded colour map.
    if (m_overlay) {
        CSprite* zoomed = MakeFilled<CSprite>(z.w, z.h, 255);
        StretchInto(m_overlay, z.source, zoomed);
        if (zoomed) {
            // Scaling copies only pixel values, so the transparent colour has to be set again on
            // the copy.
            zoomed->SetKeyColour(255);
            zoomed->SetPixelHitTest(0);
        }
        AddObject(zoomed, z.left, z.top, 34, kMidZoom);
    }
    for (int i = 0; i < m_model.GetZoomCount(); ++i) {
        const CShiroHandle castle = m_model.GetZoomCastle(i);
        const POINT at = m_model.GetZoomPosition(i);
        // The ring is wider than the marker and starts 4 pixels further out to surround it.
        if (castle->IsMainCastle())
            AddSprite(kMainRing, at.x - 4, at.y - 4, 40, kMidZoom);
        AddObject(CastlePicture(castle, true), at.x, at.y, 35, kMidZoom);
    }
    EndUpdate();
}

int CMiddleMapCtrl::OnRefresh()
{
    if (!m_attached)
        return 0;
    BeginUpdate();
    m_model.FillEmptyCandidates();
    // Every object goes, an open zoom with them: clicks pick provinces again.
    m_model.CloseZoom();
    // DeleteAll does not pass through DeleteObjects, so the pins have to be forgotten by hand.
    m_pins[0] = m_pins[1] = nullptr;
    m_list.DeleteAll(TRUE);
    // The label object has gone with the rest. Forgetting what it named makes the next mouse move
    // create it again.
    m_labelCastle = CShiroHandle();
    m_labelCountry = CCountryHandle();
    switch (m_model.GetMode()) {
    case 2:
    case 4:
        DrawTerritories();
        DrawCastleMarkers();
        break;
    case 3:
    case 6:
    case 7:
        DrawTerritories();
        DrawPins();
        break;
    case 9:
        DrawPins();
        DrawTerritories();
        // The pins already stand on their own castles; only a pin choice of 0 or 1 moves them to
        // the places the model gives.
        if (m_model.GetPinChoice() == 0 || m_model.GetPinChoice() == 1)
            ArrangePins();
        break;
    default:
        DrawCastleMarkers();
        break;
    }
    EndUpdate();
    return 1;
}

// ---- shown from outside

void CMiddleMapCtrl::ShowShiro(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return;
    BeginUpdate();
    if (IsValidShiro(m_model.GetCurrentShiro()) && !m_model.GetCurrentShiro().IsEqual(castle))
        RemoveObjectsByFlags(kMidSelection);
    HighlightShiro(castle);
    // Replaces the current castle last, because the test above still needs the previous one.
    m_model.SetCurrent(castle, castle->GetOwner(), castle->GetCountry());
    EndUpdate();
}

void CMiddleMapCtrl::ShowDaimyou(CDaimyouHandle daimyou)
{
    if (!IsValidDaimyou(daimyou))
        return;
    BeginUpdate();
    // The model still names the previous house here. Its frames have to go before SetCurrent
    // overwrites that record, or their tag would be lost.
    if (IsValidShiro(m_model.GetCurrentShiro()) && IsValidDaimyou(m_model.GetCurrentDaimyou()))
        RemoveObjectsByTag(2, m_model.GetCurrentDaimyou()->GetId() + 1);
    HighlightDaimyou(daimyou);
    const CShiroHandle hq = daimyou->GetHeadquarters();
    m_model.SetCurrent(hq, daimyou, IsValidShiro(hq) ? hq->GetCountry() : CCountryHandle());
    m_model.SetSelected(hq);
    EndUpdate();
}

void CMiddleMapCtrl::ClearDaimyouChoices()
{
    if (m_model.GetMode() != 5)
        return;
    BeginUpdate();
    // The frames are found through the chosen houses, so they are removed before ClearChosen
    // empties that list.
    for (int i = 0; i < m_model.GetChosenCount(); ++i)
        RemoveObjectsByTag(2, m_model.GetChosen(i)->GetId() + 1);
    EndUpdate();
    m_model.ClearChosen();
    m_model.SetCurrent(CShiroHandle(), CDaimyouHandle(), CCountryHandle());
    m_model.SetSelected(CShiroHandle());
}

void CMiddleMapCtrl::SetCaption(LPCSTR text)
{
    BeginUpdate();
    // The old caption goes first, so a null text merely clears it.
    RemoveObjectsByFlags(kMidCaption);
    if (text) {
        if (CMessageDIB* picture = CreateMessageDIB(text, 2, RGB(0, 0, 0), kLabelBack)) {
            picture->SetFontFace(80, "細明體", 1);
            // The width is read after the font is set and puts the caption flush with the right
            // edge: a text 100 pixels wide starts at kWidth - 100. Layer 51 is above the labels.
            AddObject(picture, midmap::kWidth - picture->GetWidth(), 296, 51, kMidCaption);
        }
    }
    EndUpdate();
}

// ---- labels

void CMiddleMapCtrl::ClearLabel()
{
    // With nothing labelled there is nothing to look for. This keeps mouse moves over empty parts
    // of the map cheap.
    if (!IsValidShiro(m_labelCastle) && !IsValidCountry(m_labelCountry))
        return;
    RemoveObjectsByFlags(kMidLabel);
    m_labelCastle = CShiroHandle();
    m_labelCountry = CCountryHandle();
}

void CMiddleMapCtrl::MarkerBox(CShiroHandle castle, RECT& box) const
{
    // Stays at the top-left corner when the province has no anchor.
    POINT anchor = {0, 0};
    midmap::GetAnchor(castle->GetId() / 5, anchor);
    box = {anchor.x, anchor.y, anchor.x + midmap::kMarker, anchor.y + midmap::kMarker};
}

void CMiddleMapCtrl::MakeLabel(LPCSTR text, const RECT& box, int x, int y, CDaimyouHandle owner)
{
    // Red marks what belongs to the house whose turn it is, and only while m_ownMarking is set.
    CGameStateHandle state(0);
    const bool red = m_ownMarking && IsValidDaimyou(owner) && IsValidGameState(state) &&
                     owner.IsEqual(state->GetTurnDaimyou());
    CMessageDIB* picture = CreateMessageDIB(text, 0x80012, red ? RGB(255, 0, 0) : RGB(0, 0, 0), kLabelBack);
    if (!picture)
        return;
    picture->SetFontFace(80, "細明體", 1);
    const midmap::LabelSide side =
        midmap::ChooseLabelSide(x, y, picture->GetWidth(), picture->GetHeight(), box);
    // The side depends on the label's size, so the picture is made first with a provisional style
    // and restyled here. The side sits from bit 18 up: side 1 gives 0x40012, and the provisional
    // 0x80012 is side 2.
    picture->SetStyle(0x12 | (static_cast<DWORD>(side) << 18), 1);
    const POINT at = midmap::LabelCorner(side, x, y, picture->GetWidth(), picture->GetHeight());
    AddObject(picture, at.x, at.y, 50, kMidLabel);
}

// A label is rebuilt only when the castle or province under the mouse changes. While the mouse
// stays on the same one, the label keeps the place it was given first.
void CMiddleMapCtrl::UpdateLabel(int x, int y)
{
    const int mode = m_model.GetMode();
    const CShiroHandle castle = m_model.ShiroAt(x, y);
    auto ownerLabel = [this, x, y](CShiroHandle c) {
        ClearLabel();
        RECT box;
        MarkerBox(c, box);
        MakeLabel(MiddleMapOwnerLabel(c), box, x, y, c->GetOwner());
        // Stored last, because ClearLabel at the start resets it.
        m_labelCastle = c;
    };
    BeginUpdate();
    if (mode == 0 || mode == 1) {
        if (!IsValidShiro(castle)) {
            ClearLabel();
        } else if (!castle.IsEqual(m_labelCastle)) {
            ClearLabel();
            RECT box;
            MarkerBox(castle, box);
            MakeLabel(castle->GetFullName(), box, x, y, castle->GetOwner());
            m_labelCastle = castle;
        }
    } else if (mode == 5 || mode == 8) {
        if (!IsValidShiro(castle))
            ClearLabel();
        else if (!castle.IsEqual(m_labelCastle))
            ownerLabel(castle);
    } else if (mode == 2 || mode == 4) {
        const CCountryHandle country = m_model.CountryAt(x, y);
        // A castle marker takes precedence over the province it stands in.
        if (IsValidShiro(castle)) {
            if (!castle.IsEqual(m_labelCastle)) {
                ownerLabel(castle);
                // Leaving the marker for the province around it then counts as a change and brings
                // the province's label back.
                m_labelCountry = CCountryHandle();
            }
        } else if (IsValidCountry(country)) {
            if (!country.IsEqual(m_labelCountry)) {
                ClearLabel();
                const RECT e = country->GetExtent();
                // The extent is scaled to map pixels, 3 across and 2 down for each unit: left 10
                // and top 20 become 30 and 40.
                MakeLabel(country->GetName(), {3 * e.left, 2 * e.top, 3 * e.right, 2 * e.bottom}, x, y,
                          country->GetOwner());
                m_labelCountry = country;
            }
        } else {
            ClearLabel();
        }
    } else if (m_model.IsPickingProvinces()) {
        const CCountryHandle country = m_model.CountryAt(x, y);
        if (!IsValidCountry(country)) {
            // A province is recognised by its main castle here. Without a valid one, two empty
            // handles might compare equal, so the second test still has the label made.
            ClearLabel();
        } else if (!country->GetMainCastle().IsEqual(m_labelCastle) || !IsValidShiro(m_labelCastle)) {
            ClearLabel();
            const RECT e = country->GetExtent();
            MakeLabel(country->GetName(), {3 * e.left, 2 * e.top, 3 * e.right, 2 * e.bottom}, x, y,
                      country->GetOwner());
            m_labelCastle = country->GetMainCastle();
            // Lets ClearLabel find the label even when the province has no valid main castle.
            m_labelCountry = country;
        }
    } else {
        if (!IsValidShiro(castle)) {
            ClearLabel();
        } else if (!castle.IsEqual(m_labelCastle)) {
            ClearLabel();
            // The marker of the castle's place in the zoom, not of its id.
            const POINT at = m_model.GetZoomPosition(m_model.FindZoomIndex(castle));
            MakeLabel(castle->GetFullName(), {at.x, at.y, at.x + midmap::kMarker, at.y + midmap::kMarker}, x, y,
                      castle->GetOwner());
            m_labelCastle = castle;
        }
    }
    EndUpdate();
}

// ---- mouse

void CMiddleMapCtrl::ForwardToParent(UINT message, WPARAM wParam, CPoint point)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return;
    // The point is converted to the parent's client coordinates, as a mouse message sent to the
    // dialog has to carry them.
    POINT p = {point.x, point.y};
    ::MapWindowPoints(m_hWnd, parent, &p, 1);
    ::SendMessageA(parent, message, wParam, MAKELPARAM(p.x, p.y));
}

void CMiddleMapCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    // The parent hears of the press only when the model has no use for it, while the base class
    // gets it either way.
    if (!m_model.Press(point.x, point.y))
        ForwardToParent(WM_LBUTTONDOWN, flags, point);
    CVOCtrl::OnLButtonDown(flags, point);
}

// Expects the castle that was current before Release, because the model already holds the new
// state. Without it, there would be no telling whether an old selection has to be cleared or which
// castle to frame in the zoom.
void CMiddleMapCtrl::Picked(const CMiddleMapModel::Result& r, CShiroHandle before)
{
    const int mode = m_model.GetMode();
    const bool hadCurrent = IsValidShiro(before) != 0;
    BeginUpdate();
    switch (r.action) {
    case CMiddleMapModel::CastlePicked:
        if (hadCurrent)
            RemoveObjectsByFlags(kMidSelection);
        if (mode == 1)
            ShowRelations(r.castle);
        else
            FrameAt(r.castle->GetId() / 5, kFrame);
        break;
    case CMiddleMapModel::CountryPicked:
        if (hadCurrent)
            RemoveObjectsByFlags(kMidSelection);
        FrameAt(r.country->GetId(), kFrame);
        break;
    case CMiddleMapModel::ZoomOpened: {
        if (mode == 9) {
            // In this mode the pins are only put on layer -1 and kept; ArrangePins gives them
            // their layers back when the zoom ends.
            for (CVisualObject* pin : m_pins)
                if (pin)
                    pin->SetLayer(-1);
        } else if (hadCurrent) {
            // This also deletes the pins and empties their slots; DrawPins makes new ones after
            // the zoom.
            RemoveObjectsByFlags(kMidSelection);
        }
        // A label lies on layer 50, above the zoom, so the one from the full map has to go first.
        ClearLabel();
        DrawZoom();
        for (int i = 0; i < m_model.GetZoomCount(); ++i) {
            const CShiroHandle castle = m_model.GetZoomCastle(i);
            const POINT at = m_model.GetZoomPosition(i);
            if (mode == 9) {
                // A pin wins over the mark for castles not offered, and the first pin over the
                // second when both are on one castle.
                if (castle.IsEqual(m_model.GetFirstPin())) {
                    AddSprite(kFrame, at.x, at.y, 37, kMidZoom);
                    AddSprite(kFirstPin, at.x, at.y, 38, kMidZoom);
                } else if (castle.IsEqual(m_model.GetSecondPin())) {
                    AddSprite(kFrame, at.x, at.y, 37, kMidZoom);
                    AddSprite(kSecondPin, at.x, at.y, 38, kMidZoom);
                } else if (!m_model.IsCandidate(castle)) {
                    AddSprite(kNotOffered, at.x, at.y, 37, kMidZoom);
                }
                continue;
            }
            if (!m_model.IsCandidate(castle))
                AddSprite(kNotOffered, at.x, at.y, 37, kMidZoom);
            else if (castle.IsEqual(before))
                AddSprite(kFrame, at.x, at.y, 37, kMidZoom);
            // Tested apart from the marks above: the pin lies one layer higher and can be shown
            // together with either of them.
            if (castle.IsEqual(m_model.GetFirstPin()))
                AddSprite(kFirstPin, at.x, at.y, 38, kMidZoom);
        }
        break;
    }
    case CMiddleMapModel::ZoomPicked:
        ClearLabel();
        RemoveObjectsByFlags(kMidZoom);
        if (mode == 9) {
            ArrangePins();
        } else {
            HighlightShiro(r.castle);
            DrawPins();
        }
        break;
    case CMiddleMapModel::ZoomClosed:
        RemoveObjectsByFlags(kMidZoom);
        if (mode == 9) {
            ArrangePins();
        } else if (IsValidShiro(m_model.GetCurrentShiro())) {
            // Opening the zoom removed the selection, so closing it without a pick has to draw the
            // former one again.
            HighlightShiro(m_model.GetCurrentShiro());
            DrawPins();
        }
        break;
    case CMiddleMapModel::DaimyouAdded:
        HighlightDaimyou(r.daimyou);
        break;
    case CMiddleMapModel::DaimyouRemoved:
        RemoveObjectsByTag(2, r.daimyou->GetId() + 1);
        break;
    case CMiddleMapModel::DaimyouPicked:
        // Only the frames of the house picked before are removed, by their tag.
        if (hadCurrent && IsValidDaimyou(r.previous))
            RemoveObjectsByTag(2, r.previous->GetId() + 1);
        HighlightDaimyou(r.daimyou);
        break;
    case CMiddleMapModel::None:
        break;
    }
    EndUpdate();
}

void CMiddleMapCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    // Must be read before Release, which may change the current castle.
    const CShiroHandle before = m_model.GetCurrentShiro();
    Picked(m_model.Release(point.x, point.y), before);
    // The parent is told after the model and the objects are up to date, so a dialog that asks for
    // the selection finds the new one.
    ForwardToParent(WM_LBUTTONUP, flags, point);
    CVOCtrl::OnLButtonUp(flags, point);
}

void CMiddleMapCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    // Needs Shift and Control together with a right click at x 516 to 537 and y 268 to 287.
    if (m_model.GetMode() == 2 && point.x >= 516 && point.x < 538 && point.y >= 268 && point.y < 288 &&
        (flags & MK_SHIFT) && (flags & MK_CONTROL)) {
        // The flag is set for this one redraw only, so the next refresh returns to the usual
        // colours. The caption has to follow Reset, which deletes every object.
        m_colourAllOwners = 1;
        Reset(2);
        m_colourAllOwners = 0;
        SetCaption("總算找到了。不過僅此而已。");
    }
    ForwardToParent(WM_RBUTTONDOWN, flags, point);
    CVOCtrl::OnRButtonDown(flags, point);
}

void CMiddleMapCtrl::OnMouseMove(UINT flags, CPoint point)
{
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    const bool active = parent && CGameDlg::GetActiveGameDialog() &&
                        CGameDlg::GetActiveGameDialog()->m_hWnd == parent->m_hWnd;
    // Mode 5 shows labels even while another dialog is the active one.
    if (active || m_model.GetMode() == 5) {
        // With the mouse captured, moves outside the control still arrive. The first one beyond
        // the area clears the label and releases the capture, so no label is left behind.
        if (::GetCapture() != m_hWnd)
            ::SetCapture(m_hWnd);
        if (!midmap::InArea(point.x, point.y)) {
            ClearLabel();
            ::ReleaseCapture();
        } else {
            UpdateLabel(point.x, point.y);
        }
    } else {
        ClearLabel();
        // Only the control's own capture is released; another window may be holding the mouse.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    ForwardToParent(WM_MOUSEMOVE, flags, point);
    CVOCtrl::OnMouseMove(flags, point);
}

LRESULT CMiddleMapCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These two messages are passed to the parent here and end with 0. Only the double click also
    // reaches the base class, through its handler.
    if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONUP) {
        ForwardToParent(message, wParam, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        if (message == WM_LBUTTONDBLCLK)
            CVOCtrl::OnLButtonDblClk(static_cast<UINT>(wParam),
                                     CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return 0;
    }
    return CVOCtrl::WindowProc(message, wParam, lParam);
}

void CMiddleMapCtrl::OnDestroy()
{
    // The capture must not outlast the window, so it is given up before the base class finishes.
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CVOCtrl::OnDestroy();
}
