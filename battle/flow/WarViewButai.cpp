/*
 * Draws each battle unit as a body sprite with its own label, banner, status mark and order mark,
 * and animates its walks, slides and actions. CWarViewButaiMap holds the drawn units; each
 * CWarDrawnButai ties one unit to one sprite, chooses pictures by the unit's kind and passes
 * requests on to it. The label, banner and marks are separate objects in the view's list, so
 * moves, layer changes and removal have to reach them as well as the body. Advance runs the
 * animation step by step, and an action's picture stays until EndAction brings the standing one
 * back.
 */
#include "battle/flow/WarViewButai.h"

#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePictureFactory.h"
#include "records/Daimyou.h"
#include "runtime/GraphicManager.h"
#include "runtime/SoundManager.h"
#include "world/Bushou.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_DYNAMIC(CWarButaiAnimationVO, CAnimationVO)
IMPLEMENT_DYNAMIC(CWarViewButaiMap, CWarViewCompositionMap)

namespace {
const int kLastGraphicId = 3333;

CWarManager* DrawnWarManager() { return CWarManager::Exists() ? CWarManager::Get() : nullptr; }

// SetSpritePicture does not let go of the old picture, so its callers do this first; StartAction
// does the same by hand.
void ReleaseSpritePicture(CVisualObject* object)
{
    if (CDIB* old = object->DetachPicture())
        old->Release();
}

int DrawnSizeCode()
{
    CWarMap* map = CWarMap::Get();
    return map ? map->GetSizeCode() : 0;
}

bool DrawnSiege()
{
    CWarManager* manager = DrawnWarManager();
    return manager && manager->IsSiege();
}
}  // namespace

// --- the sprite -------------------------------------------------------------------

CWarButaiAnimationVO::CWarButaiAnimationVO() : CAnimationVO(0, -1) {}

CWarButaiAnimationVO::~CWarButaiAnimationVO()
{
    // The march sound would otherwise go on without a walker. The label, banner and marks are not
    // freed here: RemoveParts has to run first.
    if (m_moving)
        StopSoundEffect(0);
}

int CWarButaiAnimationVO::GetFacingRow() const
{
    // A walk direction goes before the unit's own facing. The view's rotation is added and wrapped
    // to four rows: facing 3 with rotation 2 gives 5 & 3 = 1.
    const int facing = m_walkFacing >= 0 ? m_walkFacing : (m_unit ? static_cast<signed char>(m_unit->GetFacing()) : 0);
    return (facing + m_rotation) & 3;
}

CPoint CWarButaiAnimationVO::AnchorOf(CPoint cell) const
{
    return m_manager ? m_manager->GetButaiAnchor(cell) : CPoint(m_x, m_y);
}

int CWarButaiAnimationVO::CellLayer(CPoint cell) const
{
    return m_manager ? m_manager->GetUnitDepth(cell.x, cell.y) : m_nLayer;
}

COLORREF CWarButaiAnimationVO::GetTroopLabelColor(const CWarButai& unit)
{
    // Having acted outweighs the other colours, and the cyan of a unit that cannot act is used in
    // size 2 field battles alone. Otherwise 101 troops are white and 100 are red.
    if (unit.HasActed())
        return RGB(166, 166, 166);
    if (DrawnSizeCode() == 2 && !DrawnSiege() && !unit.CanAct())
        return RGB(0, 255, 255);
    return unit.GetTroops() > 100 ? RGB(255, 255, 255) : RGB(255, 0, 0);
}

int CWarButaiAnimationVO::GetBannerPicture(const CWarButai& unit)
{
    const CWarGundan* army = unit.GetOwnGundan();
    const CBushouHandle general = unit.GetBushou();
    // The role picks a block of 68 banners, from base - 3 to base + 64, and the general's standing
    // then picks within it. The block at 2835 with colour 5 gives 2840.
    int base = 2767;
    if (unit.IsShushou() && army && army->GetShushou() && army->GetShushou()->GetBushou() == general)
        base = 2835;
    else if (unit.IsFukushou())
        base = 2563;
    else if (unit.IsGunshi())
        base = 2631;
    else if (unit.IsSupplyUnit() && unit.IsKnownSupplyUnit())
        base = 2699;
    if (!IsValidBushou(general))
        return base;
    // The first match wins, so an uprising general shows base + 64 whatever his house's colour.
    if (general->IsUprising())
        return base + 64;
    if (general->IsIndependent())
        return base - 2;
    const CDaimyouHandle daimyou = general->GetDaimyou();
    if (!IsValidDaimyou(daimyou))
        return base;
    if (daimyou->IsRebel())
        return base - 3;
    if (daimyou->IsSubjugationTarget())
        return base - 1;
    // A colour past 63 would reach into the next block of banners.
    return base + std::clamp(daimyou->GetColour(), 0, 63);
}

int CWarButaiAnimationVO::GetRoleMark(const CWarButai& unit)
{
    int id = 2901;
    CWarManager* manager = DrawnWarManager();
    if (manager && manager->IsEnemyButai(&unit))
        id += 4;
    // Each side has four marks: an enemy with index 1 gets 2901 + 4 + 2 = 2907. For a unit that is
    // not the enemy's, an index above 2 would land on the enemy's marks.
    if (unit.IsFukushou())
        if (const CWarGundan* army = unit.GetOwnGundan())
            id += army->GetFukushouIndex(&unit) + 1;
    return id;
}

int CWarButaiAnimationVO::GetOrderMarkPicture(const CWarButai& unit)
{
    const int size = DrawnSizeCode();
    const bool siege = DrawnSiege();
    // Marks are shown in size 2, and in size 1 during a siege; -1 stands for no mark.
    if (!(size == 2 || (size == 1 && siege)))
        return -1;
    const bool formations = unit.CanLeadJinkei() && size >= 1 && !siege;
    // A formation takes the place of the order. The size test above and the siege test leave this
    // to size 2 field battles.
    if (formations && unit.GetJinkei())
        return GetRoleMark(unit);
    switch (unit.GetOrderType()) {
    case 9: return 2900;
    case 10: return 2909;
    case 11: return 2910;
    case 12: {
        const CWarButai* target = unit.GetOrderTarget();
        return target ? GetRoleMark(*target) : -1;
    }
    default: return -1;
    }
}

// Kinds 3 and 4 share one sound, 6 to 8 another and 0, 1, 2 and 5 a third; StartMove stays silent
// on -1.
int CWarButaiAnimationVO::GetMarchSound(int kind)
{
    if (kind == 3 || kind == 4)
        return 25;
    if (kind >= 6 && kind <= 8)
        return 26;
    if (kind == 0 || kind == 1 || kind == 2 || kind == 5)
        return 24;
    return -1;
}

int CWarButaiAnimationVO::Create(int graphicId, int rows, int columns, int x, int y, CWarButai* unit, int rotation,
                                 int intervalMs, int layer, int flags, CVisualObjectList* owner)
{
    m_owner = owner;
    m_unit = unit;
    m_rotation = rotation & 3;
    int made = 0;
    // Without a picture the result is 0, but position, layer and companions are still set up. The
    // body is left for CWarDrawnButai::Create to insert.
    if (CPhasedSprite* sprite = CreatePhasedSprite(graphicId, rows, columns)) {
        SetFrameGrid(rows, columns);
        m_facingRow = GetFacingRow();
        MoveTo(x, y);
        SetPicture(sprite);
        SetPhase(m_facingRow * columns);
        m_pictureId = graphicId;
        made = 1;
    } else {
        MoveTo(x, y);
    }
    SetInterval(static_cast<uint32_t>(intervalMs));
    SetLayer(layer);
    SetFlags(flags);
    if (!m_owner || !m_unit)
        return made;
    const int kind = m_unit->GetKind();
    // Kept in a member because PlacePartsAt needs the same offset at each move; the other offsets
    // used below are repeated there and must agree with it.
    m_bannerOffset = CPoint(50, kind == 6 ? 40 : kind == 7 ? 35 : kind == 8 ? 30 : 20);
    // The troop label.
    m_label = new CVisualObject;
    m_label->MoveTo(x + 20, y + 70);
    m_label->SetLayer(layer + 1);
    m_label->SetFlags(flags);
    RefreshTroopLabel();
    m_owner->Insert(m_label);
    // The banner waves only while the unit may act.
    CWarManager* manager = DrawnWarManager();
    const BOOL held = !(manager && manager->IsInActingList(m_unit));
    m_banner = new CSuspendAnimationVO(held);
    m_banner->Create(GetBannerPicture(*m_unit), 1, 4, x + m_bannerOffset.x, y + m_bannerOffset.y, held);
    m_banner->SetInterval(600);
    m_banner->SetLayer(layer - 1);
    m_banner->SetFlags(flags);
    m_owner->Insert(m_banner);
    // Confusion hides provocation, as there is a single status mark. SetStatusMark reads the
    // body's position, layer and flags, so these have to be set by now.
    if (m_unit->IsConfused())
        SetStatusMark(2961);
    else if (m_unit->IsProvoked())
        SetStatusMark(2911);
    const int order = GetOrderMarkPicture(*m_unit);
    if (order != -1) {
        m_order = new CVisualObject;
        if (CSprite* sprite = CreateGraphicSprite(order))
            m_order->SetPicture(sprite);
        m_order->MoveTo(x + 24, y + 72);
        m_order->SetLayer(layer + 3);
        m_order->SetFlags(flags);
        m_owner->Insert(m_order);
    }
    return made;
}

int CWarButaiAnimationVO::SetButai(CWarButai* unit)
{
    m_unit = unit;
    RefreshBanner();
    return unit != nullptr;
}

void CWarButaiAnimationVO::RemoveParts()
{
    CVisualObject* parts[4] = {m_label, m_banner, m_status, m_order};
    // The members are emptied first, so nothing can reach a part through the sprite while it is
    // being removed.
    m_label = m_status = m_order = nullptr;
    m_banner = nullptr;
    for (CVisualObject* part : parts) {
        if (!part)
            continue;
        if (m_owner && m_owner->Find(part))
            m_owner->Remove(part, TRUE);
        else
            delete part;
    }
}

int CWarButaiAnimationVO::IsPart(const CVisualObject* object) const
{
    // Lets FindCell accept a hit on the label, banner or a mark as a hit on the unit.
    return object && (object == this || object == m_label || object == m_banner || object == m_status
                      || object == m_order);
}

void CWarButaiAnimationVO::PlacePartsAt(CPoint p)
{
    if (m_label)
        m_label->MoveTo(p.x + 20, p.y + 70);
    if (m_banner)
        m_banner->MoveTo(p.x + m_bannerOffset.x, p.y + m_bannerOffset.y);
    if (m_status)
        m_status->MoveTo(p.x + 36, p.y + 12);
    if (m_order)
        m_order->MoveTo(p.x + 24, p.y + 72);
}

void CWarButaiAnimationVO::MoveParts(CPoint p)
{
    MoveTo(p.x, p.y);
    PlacePartsAt(p);
}

void CWarButaiAnimationVO::SetPartLayers(int n)
{
    // The banner goes one layer behind the body, the label one in front and the marks two in
    // front: with n = 20 that is 19, 21 and 22.
    SetLayer(n);
    if (m_label)
        m_label->SetLayer(n + 1);
    if (m_banner)
        m_banner->SetLayer(n - 1);
    if (m_status)
        m_status->SetLayer(n + 2);
    if (m_order)
        m_order->SetLayer(n + 2);
}

void CWarButaiAnimationVO::SetLayers(int& layer, int value)
{
    // The caller's copy of the layer is changed with the sprite's own, so that the two agree after
    // Advance.
    SetPartLayers(value);
    layer = value;
}

int CWarButaiAnimationVO::RefreshFacing()
{
    int phase = m_nPhase;
    // No row is -1, so ApplyFacingRow must take this as a change and puts the phase at the start
    // of the current row.
    m_facingRow = -1;
    ApplyFacingRow(phase);
    if (GetPicture())
        SetPhase(phase);
    else
        m_nPhase = phase;
    return 1;
}

void CWarButaiAnimationVO::ApplyFacingRow(int& phase)
{
    const int row = GetFacingRow();
    // The phase is touched just when the row changes, so an unchanged facing does not restart the
    // step cycle. Turning to row 3 with 10 columns gives 30.
    if (row != m_facingRow) {
        m_facingRow = row;
        phase = row * m_nColumns;
    }
}

void CWarButaiAnimationVO::NextWalkFrame(int& phase) const
{
    if (m_nColumns <= 0)
        return;
    // Runs within one row: with 10 columns and row 2 the phases go from 20 to 29 and back to 20.
    if (phase % m_nColumns < m_nColumns - 1)
        ++phase;
    else
        phase = m_nColumns * m_facingRow;
}

void CWarButaiAnimationVO::StartMove(const CWarPointList& path)
{
    if (path.IsEmpty() || !m_unit)
        return;
    // A follower adds no sound of its own, but it clears the turn flag like the others; EndMove
    // sets that again.
    if (!m_unit->IsFollowing()) {
        const int sound = GetMarchSound(m_unit->GetKind());
        if (sound >= 0)
            PlaySoundEffect(sound, 1);
    }
    if (CWarManager* manager = DrawnWarManager())
        manager->SetTurnFlag(0);
    m_moving = 1;
    m_path.clear();
    for (POSITION pos = path.GetHeadPosition(); pos;)
        m_path.push_back(path.GetNext(pos));
    m_current = m_path.front();
    m_path.erase(m_path.begin());
    const CPoint from = m_unit->GetCell();
    m_stepStart = AnchorOf(from);
    m_stepEnd = AnchorOf(m_current);
    m_subSteps = 2;
    m_walkFacing = CWarAttackIssei::GetCellSide(from, m_current);
    // The higher layer of both cells keeps the unit in front while it is between them.
    SetPartLayers(std::max(CellLayer(from), CellLayer(m_current)));
}

void CWarButaiAnimationVO::EndMove()
{
    m_moving = 0;
    m_walkFacing = -1;
    m_path.clear();
    // A follower leaves the sound and the turn flag to whoever leads the move.
    if (!m_unit || !m_unit->IsFollowing() || m_unit->IsLeadingMove()) {
        StopSoundEffect(0);
        if (CWarManager* manager = DrawnWarManager())
            manager->SetTurnFlag(1);
    }
}

void CWarButaiAnimationVO::AbandonMove()
{
    // Without this, a leader removed in mid-walk would leave the march sound on and the turn flag
    // at 0.
    if (m_moving)
        EndMove();
}

void CWarButaiAnimationVO::MoveStep(int& phase, POINT& position, int& layer)
{
    if (m_subSteps == 0) {
        if (m_path.empty()) {
            SetLayers(layer, CellLayer(m_current));
            EndMove();
            return;
        }
        m_stepStart = AnchorOf(m_current);
        const CPoint next = m_path.front();
        m_path.erase(m_path.begin());
        m_stepEnd = AnchorOf(next);
        m_subSteps = 2;
        m_walkFacing = CWarAttackIssei::GetCellSide(m_current, next);
        SetLayers(layer, std::max(CellLayer(m_current), CellLayer(next)));
        m_current = next;
    }
    // Two steps for each cell, with k at 1 and then 0: from x 100 to x 148 gives (100 + 148) / 2 =
    // 124, then 148.
    const int k = --m_subSteps;
    position.x = (m_stepStart.x * k + m_stepEnd.x * (2 - k)) / 2;
    position.y = (m_stepStart.y * k + m_stepEnd.y * (2 - k)) / 2;
    ApplyFacingRow(phase);
    NextWalkFrame(phase);
    PlacePartsAt(CPoint(position.x, position.y));
}

bool CWarButaiAnimationVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)steps;
    if (m_sliding) {
        ++m_slideDone;
        // The last tick ends the slide without moving, so a slide of 10 ticks moves 9 times.
        if (m_slideDone >= m_slideWanted) {
            m_sliding = 0;
            return true;
        }
        position.x += m_slideOffset.x;
        position.y += m_slideOffset.y;
        PlacePartsAt(CPoint(position.x, position.y));
    }
    // An action holds its last column until EndAction, while the tick count goes on for the
    // attack's waits. It also keeps a walk from advancing.
    if (m_savedId != -1) {
        ++m_actionTicks;
        if (m_nColumns > 0 && phase % m_nColumns != m_nColumns - 1)
            ++phase;
        return true;
    }
    // MoveStep has turned to the next frame already, so with the two calls below a walking unit
    // steps two frames at a time and a standing one a single frame.
    if (m_moving)
        MoveStep(phase, position, layer);
    ApplyFacingRow(phase);
    NextWalkFrame(phase);
    return true;
}

int CWarButaiAnimationVO::SetSpritePicture(int graphicId, int rows, int columns, int direction)
{
    CPhasedSprite* sprite = CreatePhasedSprite(graphicId, rows, columns);
    if (!sprite)
        return 0;
    SetFrameGrid(rows, columns);
    int row;
    // 4 means the unit's own facing, which is remembered as the current row. Another direction is
    // turned by the view's rotation for this picture alone and leaves m_facingRow as it was.
    if (direction == 4) {
        row = GetFacingRow();
        m_facingRow = row;
    } else {
        row = (direction + m_rotation) & 3;
    }
    SetPicture(sprite);
    SetPhase(row * columns);
    m_pictureId = graphicId;
    return 1;
}

int CWarButaiAnimationVO::StartAction(int graphicId, int rows, int columns, int direction)
{
    m_actionTicks = 0;
    CDIB* old = DetachPicture();
    // Saved once, so an action started on top of another still ends in the standing picture. An
    // m_savedId other than -1 is also the sign that an action is on.
    if (m_savedId == -1) {
        m_savedId = m_pictureId;
        m_savedColumns = m_nColumns;
        m_savedRows = m_nRows;
    }
    if (old)
        old->Release();
    m_pictureId = -1;
    return SetSpritePicture(graphicId, rows, columns, direction);
}

int CWarButaiAnimationVO::EndAction()
{
    // With no action saved m_savedId is -1 and nothing changes, so a second call does nothing.
    if (m_savedId < 0 || m_savedId > kLastGraphicId)
        return 0;
    ReleaseSpritePicture(this);
    const int result = SetSpritePicture(m_savedId, m_savedRows, m_savedColumns, 4);
    m_savedId = -1;
    m_savedRows = m_savedColumns = 0;
    return result;
}

int CWarButaiAnimationVO::IsActionDone() const
{
    if (m_savedId == -1)
        return 1;
    // Done means that the last column is showing; the action's picture itself stays until
    // EndAction.
    return m_nColumns > 0 && GetCurrentColumn() == m_nColumns - 1;
}

int CWarButaiAnimationVO::StartSlide(CPoint offset, int ticks, int layer)
{
    m_slideOffset = offset;
    m_slideWanted = ticks;
    m_slideDone = 0;
    m_sliding = 1;
    SetPartLayers(layer);
    return 1;
}

int CWarButaiAnimationVO::StopSlide()
{
    m_slideOffset = CPoint(-1, -1);
    m_sliding = m_slideDone = m_slideWanted = 0;
    return 1;
}

int CWarButaiAnimationVO::RefreshTroopLabel()
{
    if (!m_label || !m_unit)
        return 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_unit->GetTroops());
    CMessageDIB* picture = CreateFixedMessageDIB(60, 20, text, GetTroopLabelColor(*m_unit), RGB(0, 0, 0), 0);
    // A failed picture leaves the old label in place, since that is released after the new one
    // exists; RefreshBanner keeps the same order.
    if (!picture)
        return 0;
    ReleaseSpritePicture(m_label);
    m_label->SetPicture(picture);
    return 1;
}

int CWarButaiAnimationVO::RefreshBanner()
{
    if (!m_banner || !m_unit)
        return 0;
    CPhasedSprite* sprite = CreatePhasedSprite(GetBannerPicture(*m_unit), 1, 4);
    if (!sprite)
        return 0;
    ReleaseSpritePicture(m_banner);
    m_banner->SetFrameGrid(1, 4);
    m_banner->SetPicture(sprite);
    return 1;
}

int CWarButaiAnimationVO::RefreshLabelAndBanner()
{
    RefreshTroopLabel();
    return RefreshBanner();
}

int CWarButaiAnimationVO::ResumeBanner()
{
    if (!m_banner)
        return 0;
    m_banner->SetSuspended(FALSE);
    return 1;
}

int CWarButaiAnimationVO::HoldBanner()
{
    if (!m_banner)
        return 0;
    m_banner->SetSuspended(TRUE);
    return 1;
}

int CWarButaiAnimationVO::SetStatusMark(int graphicId)
{
    if (!m_owner)
        return 0;
    // An existing mark changes its picture and is not inserted again; a second Insert would list
    // the same object twice.
    const bool fresh = !m_status;
    if (fresh)
        m_status = new CVisualObject;
    else
        ReleaseSpritePicture(m_status);
    CSprite* sprite = CreateGraphicSprite(graphicId);
    if (sprite)
        m_status->SetPicture(sprite);
    m_status->MoveTo(m_x + 36, m_y + 12);
    m_status->SetLayer(m_nLayer + 2);
    m_status->SetFlags(m_nFlags);
    if (fresh)
        m_owner->Insert(m_status);
    return sprite != nullptr;
}

int CWarButaiAnimationVO::HideStatusMark()
{
    if (!m_status)
        return 0;
    if (m_owner)
        m_owner->Remove(m_status, TRUE);
    else
        delete m_status;
    m_status = nullptr;
    return 1;
}

int CWarButaiAnimationVO::RefreshOrderMark()
{
    const int id = m_unit ? GetOrderMarkPicture(*m_unit) : -1;
    // Here -1 takes the mark away, which is why this counts as success.
    if (id == -1) {
        if (m_order) {
            if (m_owner)
                m_owner->Remove(m_order, TRUE);
            else
                delete m_order;
            m_order = nullptr;
        }
        return 1;
    }
    if (!m_owner)
        return 0;
    const bool fresh = !m_order;
    if (fresh)
        m_order = new CVisualObject;
    else
        ReleaseSpritePicture(m_order);
    if (CSprite* sprite = CreateGraphicSprite(id))
        m_order->SetPicture(sprite);
    m_order->MoveTo(m_x + 24, m_y + 72);
    m_order->SetLayer(m_nLayer + 3);
    m_order->SetFlags(m_nFlags);
    if (fresh)
        m_owner->Insert(m_order);
    return 1;
}

// --- the drawn unit -------------------------------------------------------------------

int CWarDrawnButai::GetKindPicture(int kind, int which, bool uprising)
{
    // One row for each kind from 0 to 8. Column 0 is the standing picture, 1 to 4 serve
    // PlayAction0 to PlayAction3 and 5 serves PlayActionFacing; -1 means no picture. Kind 2 with
    // column 2 gives 2532.
    static const int kPictures[9][6] = {
        {2524, 2525, -1, 2525, 2527, 2526},   {2528, 2529, -1, 2525, 2527, 2530},
        {2531, 2525, 2532, 2525, 2527, 2533}, {2534, 2535, -1, 2525, 2527, 2536},
        {2537, 2538, -1, 2539, 2527, 2540},   {2541, 2525, -1, 2542, 2527, 2543},
        {2544, 2545, 2545, 2525, 2527, 2546}, {2547, 2548, 2548, 2525, 2527, 2549},
        {2550, 2551, 2551, 2551, 2551, 2552},
    };
    static const int kUprising[2][6] = {{2554, 2555, -1, 2525, 2527, 2556}, {2557, 2555, -1, 2558, 2527, 2559}};
    if (which < 0 || which > 5)
        return -1;
    if (kind < 0 || kind > 8)
        return kPictures[0][which];
    // Just kinds 0 and 5 have a second set: the comparison gives row 0 for kind 0 and row 1 for
    // kind 5.
    if (uprising && (kind == 0 || kind == 5))
        return kUprising[kind == 5][which];
    return kPictures[kind][which];
}

// The kinds fall into the same groups as in GetMarchSound; kinds 3 and 4 animate fastest, 6 to 8
// slowest.
int CWarDrawnButai::GetKindInterval(int kind)
{
    if (kind == 3 || kind == 4)
        return 20;
    if (kind >= 6 && kind <= 8)
        return 200;
    return 100;
}

namespace {
bool DrawnIsUprising(const CWarButai* unit)
{
    if (!unit)
        return false;
    const int kind = unit->GetKind();
    if (kind != 0 && kind != 5)
        return false;
    const CBushouHandle general = unit->GetBushou();
    return IsValidBushou(general) && general->IsIkkoRebel();
}
}  // namespace

int CWarDrawnButai::GetStandingPicture() const
{
    return GetKindPicture(m_unit ? m_unit->GetKind() : 0, 0, DrawnIsUprising(m_unit));
}

CWarDrawnButai::CWarDrawnButai(CWarMapViewManager* manager, CWarButai* unit) : m_manager(manager), m_unit(unit)
{
    if (m_unit)
        m_unit->SetViewButai(this);
}

CWarDrawnButai::~CWarDrawnButai()
{
    // Another drawn unit may have registered itself in the meantime; its link must not be cleared.
    if (m_unit && m_unit->GetViewButai() == this)
        m_unit->ClearViewButai();
}

int CWarDrawnButai::Create(CVisualObjectList& list, int x, int y, int depth, int rotation)
{
    // A redraw replaces the sprite, so that the list does not hold two bodies for one unit.
    if (m_sprite)
        RemoveSprite();
    m_position = CPoint(x, y);
    m_depth = depth;
    m_sprite = new CWarButaiAnimationVO;
    m_sprite->SetManager(m_manager);
    const int kind = m_unit ? m_unit->GetKind() : 0;
    const int made = m_sprite->Create(GetStandingPicture(), 4, 10, x, y, m_unit, rotation, GetKindInterval(kind),
                                      depth, kWarVoButai, &list);
    list.Insert(m_sprite);
    return made;
}

void CWarDrawnButai::SetButai(CWarButai* unit)
{
    m_unit = unit;
    if (m_sprite)
        m_sprite->SetButai(unit);
}

void CWarDrawnButai::RemoveSprite()
{
    if (!m_sprite)
        return;
    // The order matters: the walk ends while the sprite still has its unit, the parts go next
    // because the body's destructor does not free them, and the body goes last.
    m_sprite->AbandonMove();
    m_sprite->RemoveParts();
    CVisualObjectList* list = m_manager ? m_manager->GetObjectList() : nullptr;
    if (list && list->Find(m_sprite))
        list->Remove(m_sprite, TRUE);
    else
        delete m_sprite;
    m_sprite = nullptr;
}

void CWarDrawnButai::ForgetSprite()
{
    // The pointer is dropped and nothing is deleted, so the sprite and its parts must be disposed
    // of by the list that holds them.
    if (m_sprite)
        m_sprite->AbandonMove();
    m_sprite = nullptr;
}

int CWarDrawnButai::OwnsObject(const CVisualObject* object) const { return m_sprite && m_sprite->IsPart(object); }

int CWarDrawnButai::MoveToCell(CPoint cell, int rotation)
{
    if (!m_sprite || !m_manager)
        return 1;
    m_sprite->MoveParts(m_manager->GetButaiAnchor(cell));
    m_sprite->SetPartLayers(m_manager->GetUnitDepth(cell.x, cell.y));
    m_sprite->SetRotation(rotation);
    m_sprite->RefreshFacing();
    return 1;
}

void CWarDrawnButai::RefreshKind()
{
    if (!m_sprite || !m_unit)
        return;
    m_sprite->SetInterval(static_cast<uint32_t>(GetKindInterval(m_unit->GetKind())));
    m_sprite->RefreshTroopLabel();
}

void CWarDrawnButai::RefreshSprite()
{
    if (!m_sprite)
        return;
    ReleaseSpritePicture(m_sprite);
    m_sprite->SetSpritePicture(GetStandingPicture(), 4, 10, 4);
}

int CWarDrawnButai::PlayAction0(int direction)
{
    const int kind = m_unit ? m_unit->GetKind() : 0;
    return m_sprite ? m_sprite->StartAction(GetKindPicture(kind, 1, DrawnIsUprising(m_unit)), 4, 15, direction) : 0;
}

int CWarDrawnButai::PlayAction1()
{
    const int kind = m_unit ? m_unit->GetKind() : 0;
    return m_sprite ? m_sprite->StartAction(GetKindPicture(kind, 2, DrawnIsUprising(m_unit)), 4, 15, 4) : 0;
}

int CWarDrawnButai::PlayAction2()
{
    const int kind = m_unit ? m_unit->GetKind() : 0;
    return m_sprite ? m_sprite->StartAction(GetKindPicture(kind, 3, DrawnIsUprising(m_unit)), 4, 15, 4) : 0;
}

int CWarDrawnButai::PlayAction3()
{
    const int kind = m_unit ? m_unit->GetKind() : 0;
    return m_sprite ? m_sprite->StartAction(GetKindPicture(kind, 4, DrawnIsUprising(m_unit)), 4, 15, 4) : 0;
}

int CWarDrawnButai::PlayActionFacing(int direction)
{
    const int kind = m_unit ? m_unit->GetKind() : 0;
    return m_sprite ? m_sprite->StartAction(GetKindPicture(kind, 5, DrawnIsUprising(m_unit)), 4, 5, direction) : 0;
}

int CWarDrawnButai::EndAction() { return m_sprite ? m_sprite->EndAction() : 0; }
int CWarDrawnButai::IsActionDone() const { return m_sprite ? m_sprite->IsActionDone() : 0; }

int CWarDrawnButai::StartSlideTo(CPoint target, int targetLayer, int travelX, int travelY, int ticks)
{
    (void)target;
    // Start position and layer are kept for ResetPosition. The callers make sure there is a
    // sprite.
    m_slideStart = CPoint(m_sprite->GetX(), m_sprite->GetY());
    m_slideStartDepth = m_sprite->GetLayer();
    const int own = m_sprite->GetLayer();
    // A unit behind its target comes up to just below it: own 10 and target 20 give 19, while own
    // 25 stays.
    const int layer = own < targetLayer ? targetLayer - 1 : own;
    ticks = std::max(ticks, 1);
    return m_sprite->StartSlide(CPoint(travelX / ticks, travelY / ticks), ticks, layer);
}

int CWarDrawnButai::WalkTo(const CWarDrawnButai& other)
{
    if (!m_sprite || !other.m_sprite)
        return 0;
    const int dx = other.m_sprite->GetX() - m_sprite->GetX(), dy = other.m_sprite->GetY() - m_sprite->GetY();
    const int dist = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(std::max(1, dx * dx + dy * dy)))));
    // Aims 30 pixels short: with dx 130 and dy 0 the distance is 130, the travel 100 and the ticks
    // 10, so 10 pixels a tick. Below 50 pixels the ticks come to 1 and the slide ends without
    // moving.
    const int travelX = (dist - 30) * dx / dist, travelY = (dist - 30) * dy / dist;
    return StartSlideTo(CPoint(other.m_sprite->GetX(), other.m_sprite->GetY()), other.m_sprite->GetLayer(), travelX,
                        travelY, (dist - 30) / 10);
}

int CWarDrawnButai::SlideToward(CPoint cell, int a, int b, int c)
{
    if (b == 0 || !m_sprite || !m_manager)
        return 0;
    const CPoint target = m_manager->GetButaiAnchor(cell);
    const int dx = target.x - m_sprite->GetX(), dy = target.y - m_sprite->GetY();
    const int dist = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    b = std::max(b, 1);
    a = std::max(a, 1);
    // Covers c / b of the way, with a as the pixels for each tick: 60 pixels with c 1, b 2 and a 5
    // make 30 pixels in 6 ticks.
    return StartSlideTo(target, m_manager->GetUnitDepth(cell.x, cell.y), c * dx / b, c * dy / b, c * dist / b / a);
}

int CWarDrawnButai::StopWalk() { return m_sprite ? m_sprite->StopSlide() : 0; }
int CWarDrawnButai::IsWalkDone() const { return m_sprite ? m_sprite->IsSlideDone() : 0; }

int CWarDrawnButai::ResetPosition()
{
    if (!m_sprite)
        return 0;
    // Goes back to where the last slide began, not to the unit's cell.
    m_sprite->MoveParts(m_slideStart);
    m_sprite->SetPartLayers(m_slideStartDepth);
    return 1;
}

int CWarDrawnButai::Place()
{
    const int result = ResetPosition();
    EndAction();
    return result;
}

CPoint CWarDrawnButai::GetPixelPos() const
{
    return m_sprite ? CPoint(m_sprite->GetX(), m_sprite->GetY()) : CPoint(0, 0);
}

int CWarDrawnButai::GetSpriteLayer() const { return m_sprite ? m_sprite->GetLayer() : 0; }

void CWarDrawnButai::SetHold(int rotation)
{
    if (!m_sprite)
        return;
    m_sprite->SetRotation(rotation);
    m_sprite->RefreshFacing();
}

void CWarDrawnButai::UpdateDepth()
{
    // A cell of (-1, -1) marks a unit off the field, which has no anchor to move to.
    if (m_unit && m_manager && m_unit->GetCell() != CPoint(-1, -1))
        MoveToCell(m_unit->GetCell(), m_manager->GetRotation());
}

void CWarDrawnButai::RefreshLabel()
{
    if (m_sprite)
        m_sprite->RefreshTroopLabel();
}

void CWarDrawnButai::RefreshBanner()
{
    if (m_sprite)
        m_sprite->RefreshLabelAndBanner();
}

void CWarDrawnButai::RefreshAll()
{
    // In spite of the method's name this is the banner alone; RefreshBanner redraws the label as
    // well.
    if (m_sprite)
        m_sprite->RefreshBanner();
}

void CWarDrawnButai::RefreshMarks()
{
    if (m_sprite)
        m_sprite->RefreshOrderMark();
}

void CWarDrawnButai::ShowOverheadMark()
{
    if (m_sprite)
        m_sprite->ShowConfusedMark();
}

void CWarDrawnButai::HideOverheadMark()
{
    if (m_sprite)
        m_sprite->HideStatusMark();
}

void CWarDrawnButai::EnableSubSprite()
{
    if (m_sprite)
        m_sprite->ResumeBanner();
}

void CWarDrawnButai::DisableSubSprite()
{
    if (m_sprite)
        m_sprite->HoldBanner();
}

void CWarDrawnButai::AddToAnimation(const CWarPointList& cells)
{
    if (m_sprite && !cells.IsEmpty())
        m_sprite->StartMove(cells);
}

bool CWarDrawnButai::IsAnimating() const { return m_sprite && m_sprite->IsMoving(); }

// --- the unit layer ------------------------------------------------------------------

CWarViewButaiMap::~CWarViewButaiMap()
{
    // No sprite stays behind in the view's list pointing at a manager that is gone.
    for (CWarDrawnButai* drawn : m_drawn) {
        drawn->RemoveSprite();
        delete drawn;
    }
    m_drawn.clear();
}

void CWarViewButaiMap::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    for (CWarDrawnButai* drawn : m_drawn) {
        const CWarButai* unit = drawn->GetButai();
        const CPoint cell = unit ? unit->GetCell() : CPoint(-1, -1);
        // A unit off the field has no place; the others are still drawn.
        if (cell == CPoint(-1, -1))
            continue;
        const CPoint anchor = manager.GetButaiAnchor(cell);
        drawn->Create(list, anchor.x, anchor.y, manager.GetUnitDepth(cell.x, cell.y), manager.GetRotation());
    }
}

CPoint CWarViewButaiMap::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    (void)manager;
    for (CWarDrawnButai* drawn : m_drawn) {
        const CWarButai* unit = drawn->GetButai();
        const CPoint cell = unit ? unit->GetCell() : CPoint(-1, -1);
        if (cell != CPoint(-1, -1) && drawn->OwnsObject(object))
            return cell;
    }
    return CPoint(-1, -1);
}

void CWarViewButaiMap::ForgetObjects()
{
    for (CWarDrawnButai* drawn : m_drawn)
        drawn->ForgetSprite();
}

CWarViewButai* CWarViewButaiMap::AddButai(CWarMapViewManager& manager, CVisualObjectList& list, CWarButai* unit)
{
    if (!unit)
        return nullptr;
    CWarDrawnButai* drawn = new CWarDrawnButai(&manager, unit);
    // Kept even when it is off the field and has no sprite; DrawLayer gives it one when it has a
    // cell. The map owns it and the caller gets a plain pointer.
    m_drawn.push_back(drawn);
    const CPoint cell = unit->GetCell();
    if (cell != CPoint(-1, -1)) {
        const CPoint anchor = manager.GetButaiAnchor(cell);
        drawn->Create(list, anchor.x, anchor.y, manager.GetUnitDepth(cell.x, cell.y), manager.GetRotation());
    }
    return drawn;
}

void CWarViewButaiMap::RemoveButai(CWarViewButai* drawn)
{
    for (auto it = m_drawn.begin(); it != m_drawn.end(); ++it)
        if (static_cast<CWarViewButai*>(*it) == drawn) {
            CWarDrawnButai* gone = *it;
            // Erased before it is destroyed, so m_drawn holds no dead pointer; the loop must end
            // here because erase has invalidated its iterator.
            m_drawn.erase(it);
            gone->RemoveSprite();
            delete gone;
            return;
        }
}
