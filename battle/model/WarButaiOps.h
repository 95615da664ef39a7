// The operations of the battle-unit interface, in table order, listed once so
// that the interface and the forwarding link are built from the same list.
// Not a header of its own: the includer defines VK_BUTAI_OP(ret, name,
// (params), (args), qualifier, neutral body) and includes this file.
//
// The neutral bodies answer as a unit with no data would: off the map, no
// army, no soldiers, nothing available. The concrete unit answers for real.

// Chain.
VK_BUTAI_OP(CWarButai*, GetShushouButai, (), (), const, return nullptr;)
VK_BUTAI_OP(CWarButai*, GetJinkeiButai, (), (), const, return nullptr;)
VK_BUTAI_OP(CWarButai*, GetBody, (), (), const, return const_cast<CWarButai*>(this);)
VK_BUTAI_OP(bool, IsSameButai, (const CWarButai* unit), (unit), const, return unit == this;)
VK_BUTAI_OP(bool, InsertWrapper, (CWarButaiWrapper * wrapper), (wrapper), , (void)wrapper; return false;)
VK_BUTAI_OP(bool, IsUserControlled, (), (), const, return false;)
VK_BUTAI_OP(void, MoveTo, (int x, int y, int withFormation), (x, y, withFormation), ,
            (void)x; (void)y; (void)withFormation;)

// Command availability by mode (0 asked from outside, 1 granted, 2 refused).
VK_BUTAI_OP(bool, CanKonran, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanHouka, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanGiden, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanChouhatsu, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanShikiteika, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanDoushiuchi, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanRyuugen, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanWakuran, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanNaiou, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanIkkatsu, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanChangeJinkei, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanKankoku, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanKobu, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanShutsujin, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanKouyuu, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanKabegoe, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanOrderAttack, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanOrderDefend, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanOrderJoin, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanOrderRetreat, (int mode), (mode), const, (void)mode; return false;)
VK_BUTAI_OP(bool, CanWithdraw, (int mode), (mode), const, (void)mode; return false;)

// Status.
VK_BUTAI_OP(bool, IsKonran, (), (), const, return false;)
VK_BUTAI_OP(void, BeConfused, (), (), , )
VK_BUTAI_OP(bool, BeProvoked, (), (), , return true;)
VK_BUTAI_OP(bool, IsChouhatsu, (), (), const, return false;)

// Phase and movement points.
VK_BUTAI_OP(bool, BeginPhase, (CWarStateMachine * sm), (sm), , (void)sm; return true;)
VK_BUTAI_OP(int, ResetMovePoints, (), (), , return 0;)
VK_BUTAI_OP(void, SpendMovePoints, (int points), (points), , (void)points;)
VK_BUTAI_OP(int, GetMaxMovePoints, (), (), const, return 0;)
VK_BUTAI_OP(int, GetMovePoints, (), (), const, return 0;)
VK_BUTAI_OP(bool, HasMoved, (), (), const, return false;)

// Cell and facing.
VK_BUTAI_OP(CPoint, GetCell, (), (), const, return CPoint(-1, -1);)
VK_BUTAI_OP(void, SetCell, (int x, int y), (x, y), , (void)x; (void)y;)
VK_BUTAI_OP(CPoint, GetFacingOffset, (), (), const, return CPoint(0, -1);)
VK_BUTAI_OP(int, GetFacing, (), (), const, return 0;)
VK_BUTAI_OP(void, SetFacing, (int facing), (facing), , (void)facing;)
VK_BUTAI_OP(void, TurnTo, (int facing, CWarViewManager* view), (facing, view), , (void)facing; (void)view;)

// Soldiers and losses.
VK_BUTAI_OP(int, GetTroops, (), (), const, return 0;)
VK_BUTAI_OP(int, LoseTroops, (int n), (n), , (void)n; return 0;)
VK_BUTAI_OP(int, LoseTroopsTo, (int n, int floor), (n, floor), , (void)n; (void)floor; return 0;)
VK_BUTAI_OP(int, TakeDamage, (int n), (n), , (void)n; return 0;)
VK_BUTAI_OP(int, GetWounded, (), (), const, return 0;)
VK_BUTAI_OP(void, SetWounded, (int n), (n), , (void)n;)
VK_BUTAI_OP(int, AddWounded, (int n), (n), , (void)n; return 0;)
VK_BUTAI_OP(int, GetHorsesLost, (), (), const, return 0;)
VK_BUTAI_OP(int, GetGunsLost, (), (), const, return 0;)
VK_BUTAI_OP(bool, Rout, (CWarButai * attacker, int flag), (attacker, flag), , (void)attacker; (void)flag; return false;)
VK_BUTAI_OP(bool, Defect, (), (), , return false;)
VK_BUTAI_OP(int, GetStartMerit, (), (), const, return 0;)

// Aptitudes, action and troop kind.
VK_BUTAI_OP(int, GetAptitude, (int kind), (kind), const, (void)kind; return 0;)
VK_BUTAI_OP(int, GetAptitudeKind, (), (), const, return 0;)
VK_BUTAI_OP(int, GetKindAptitude, (), (), const, return 0;)
VK_BUTAI_OP(bool, HasActed, (), (), const, return false;)
VK_BUTAI_OP(void, FinishAction, (), (), , )
VK_BUTAI_OP(void, ClearActed, (), (), , )
VK_BUTAI_OP(CWarButaiKind*, GetButaiKind, (), (), const, return nullptr;)
VK_BUTAI_OP(int, GetKind, (), (), const, return 0;)
VK_BUTAI_OP(CWarButaiKind*, ChangeKind, (int kind), (kind), , (void)kind; return nullptr;)
VK_BUTAI_OP(bool, UsesGuns, (), (), const, return false;)
VK_BUTAI_OP(bool, HasTotsuki, (), (), const, return false;)
VK_BUTAI_OP(bool, IsFootKind, (), (), const, return false;)
VK_BUTAI_OP(int, GetKindClass, (), (), const, return 0;)

// Status object.
VK_BUTAI_OP(CWarButaiStatus*, GetStatus, (), (), const, return nullptr;)
VK_BUTAI_OP(bool, IsConfused, (), (), const, return false;)
VK_BUTAI_OP(bool, IsProvoked, (), (), const, return false;)
VK_BUTAI_OP(int, ClearStatus, (), (), , return 0;)
VK_BUTAI_OP(void, Confuse, (), (), , )
VK_BUTAI_OP(void, Provoke, (), (), , )

// The general.
VK_BUTAI_OP(CBushouHandle, GetBushou, (), (), const, return CBushouHandle();)
VK_BUTAI_OP(const char*, GetFullName, (), (), const, return "";)
VK_BUTAI_OP(const char*, GetGivenName, (), (), const, return "";)
VK_BUTAI_OP(const char*, GetSurname, (), (), const, return "";)
VK_BUTAI_OP(int, GetBirthYear, (), (), const, return 0;)
VK_BUTAI_OP(int, GetPolitics, (), (), const, return 0;)
VK_BUTAI_OP(int, GetBattle, (), (), const, return 0;)
VK_BUTAI_OP(int, GetCommand, (), (), const, return 0;)
VK_BUTAI_OP(int, GetIntelligence, (), (), const, return 0;)
VK_BUTAI_OP(int, GetFaceImageIndex, (), (), const, return 0;)
VK_BUTAI_OP(int, GetCommandClass, (), (), const, return 0;)
VK_BUTAI_OP(int, GetEffectiveCommand, (), (), const, return 0;)
VK_BUTAI_OP(int, GetEffectiveBattle, (), (), const, return 0;)
VK_BUTAI_OP(int, GetEffectiveIntelligence, (), (), const, return 0;)
VK_BUTAI_OP(bool, IsPlayerGeneral, (), (), const, return false;)
VK_BUTAI_OP(bool, IsComputerGeneral, (), (), const, return true;)
VK_BUTAI_OP(bool, IsOrdinaryGeneral, (), (), const, return true;)

// The drawn unit.
VK_BUTAI_OP(void, SetViewButai, (CWarViewButai * drawn), (drawn), , (void)drawn;)
VK_BUTAI_OP(void, ClearViewButai, (), (), , )
VK_BUTAI_OP(CWarViewButai*, GetViewButai, (), (), const, return nullptr;)
VK_BUTAI_OP(bool, IsAnimating, (), (), const, return false;)
VK_BUTAI_OP(bool, IsAt, (CPoint cell), (cell), const, return GetCell() == cell;)

// Armies and morale.
VK_BUTAI_OP(CWarGundan*, GetGundan, (), (), const, return nullptr;)
VK_BUTAI_OP(CWarGundan*, GetOwnGundan, (), (), const, return nullptr;)
VK_BUTAI_OP(CWarGundan*, GetEnemyGundan, (), (), const, return nullptr;)
VK_BUTAI_OP(bool, IsEnemyGundan, (const CWarGundan* army), (army), const, return army && army == GetEnemyGundan();)
VK_BUTAI_OP(CWarButai*, GetOwnShushou, (), (), const, return nullptr;)
VK_BUTAI_OP(CWarAttackPatternList*, GetPatternList, (), (), const, return nullptr;)
VK_BUTAI_OP(int, GetMorale, (), (), const, return 0;)
VK_BUTAI_OP(void, ReduceMorale, (int n, int floor), (n, floor), , (void)n; (void)floor;)
VK_BUTAI_OP(int, GetMoraleLoss, (), (), const, return 0;)
VK_BUTAI_OP(int, GetMoraleGain, (), (), const, return 0;)

// Roles and formations.
VK_BUTAI_OP(CWarAreaMask*, GetJinkei, (), (), const, return nullptr;)
VK_BUTAI_OP(int, GetJinkeiAttackBonus, (), (), const, return 0;)
VK_BUTAI_OP(int, GetJinkeiDefenseBonus, (), (), const, return 0;)
VK_BUTAI_OP(void, AddMeireiArea, (CWarMeireiMap * areas), (areas), , (void)areas;)
VK_BUTAI_OP(bool, IsShushou, (), (), const, return false;)
VK_BUTAI_OP(bool, IsFukushou, (), (), const, return false;)
VK_BUTAI_OP(bool, IsGunshi, (), (), const, return false;)
VK_BUTAI_OP(bool, CanLeadJinkei, (), (), const, return false;)
VK_BUTAI_OP(int, CollectSubordinates, (CWarButaiPtrList & list), (list), const, return static_cast<int>(list.GetCount());)
VK_BUTAI_OP(int, GetJinkeiFreeCells, (CWarPointList & cells), (cells), const, (void)cells; return 0;)
VK_BUTAI_OP(bool, SurviveClash, (), (), , return false;)
VK_BUTAI_OP(bool, Revive, (), (), , return false;)

// Leaving the map and deployment.
VK_BUTAI_OP(void, RemoveFromMap, (), (), , )
VK_BUTAI_OP(void, OnRetreat, (), (), , )
VK_BUTAI_OP(void, OnCaptured, (), (), , )
VK_BUTAI_OP(int, Place, (CWarGundan * army, int x, int y), (army, x, y), , (void)army; (void)x; (void)y; return 0;)
VK_BUTAI_OP(void, EndMove, (CWarViewManager * view), (view), , (void)view;)

// Neighbourhood.
VK_BUTAI_OP(bool, IsNextToEnemy, (), (), const, return false;)
VK_BUTAI_OP(bool, IsAdjacentToGundan, (const CWarGundan* army), (army), const, (void)army; return false;)
VK_BUTAI_OP(bool, IsAdjacentTo, (const CWarButai* unit), (unit), const, (void)unit; return false;)
VK_BUTAI_OP(bool, IsNear, (const CWarButai* unit), (unit), const, (void)unit; return false;)
VK_BUTAI_OP(bool, IsNearCell, (CPoint cell), (cell), const, (void)cell; return false;)
VK_BUTAI_OP(bool, IsAhead, (const CWarButai* unit), (unit), const, (void)unit; return false;)
VK_BUTAI_OP(bool, IsCellAhead, (CPoint cell), (cell), const, (void)cell; return false;)

// Controllers.
VK_BUTAI_OP(int, Act, (CWarStateMachine * sm), (sm), , (void)sm; return 0;)
VK_BUTAI_OP(int, AutoAct, (CWarStateMachine * sm), (sm), , (void)sm; return 0;)
VK_BUTAI_OP(bool, IsUserCommandable, (), (), const, return false;)
VK_BUTAI_OP(void, UseComputerController, (), (), , )
VK_BUTAI_OP(void, UseUserController, (), (), , )
VK_BUTAI_OP(void, SetActing, (int flag), (flag), , (void)flag;)
VK_BUTAI_OP(bool, IsActing, (), (), const, return false;)
VK_BUTAI_OP(void, SetFollowing, (int flag), (flag), , (void)flag;)
VK_BUTAI_OP(bool, IsFollowing, (), (), const, return false;)
VK_BUTAI_OP(void, SetLeadingMove, (int flag), (flag), , (void)flag;)
VK_BUTAI_OP(bool, IsLeadingMove, (), (), const, return false;)

// Orders.
VK_BUTAI_OP(bool, SetOrderValue, (int type, int value), (type, value), , (void)type; (void)value; return false;)
VK_BUTAI_OP(bool, SetOrderCell, (int type, int x, int y), (type, x, y), , (void)type; (void)x; (void)y; return false;)
VK_BUTAI_OP(bool, SetOrder, (int type, CWarButai* target, int x, int y), (type, target, x, y), ,
            (void)type; (void)target; (void)x; (void)y; return false;)
VK_BUTAI_OP(int, GetOrderType, (), (), const, return 0;)
VK_BUTAI_OP(CWarButai*, GetOrderTarget, (), (), const, return nullptr;)
VK_BUTAI_OP(int, GetOrderValue, (), (), const, return 0;)
VK_BUTAI_OP(CPoint, GetOrderCell, (), (), const, return CPoint(-1, -1);)
VK_BUTAI_OP(int, GetOrderJinkei, (), (), const, return 0;)
VK_BUTAI_OP(CWarButai*, GetJoinTarget, (), (), const, return nullptr;)

// Command flag, fast horses and the supply role.
VK_BUTAI_OP(bool, CanAct, (), (), const, return false;)
VK_BUTAI_OP(void, SetCanAct, (int flag), (flag), , (void)flag;)
VK_BUTAI_OP(bool, CanActOutOfRange, (int flag), (flag), const, (void)flag; return false;)
VK_BUTAI_OP(void, SetHayaumaCount, (int n), (n), , (void)n;)
VK_BUTAI_OP(int, GetHayaumaCount, (), (), const, return 0;)
VK_BUTAI_OP(int, UseHayauma, (), (), , return 0;)
VK_BUTAI_OP(int, LoseHayauma, (), (), , return 0;)
VK_BUTAI_OP(bool, MakeSupplyUnit, (), (), , return false;)
VK_BUTAI_OP(bool, IsSupplyUnit, (), (), const, return false;)
VK_BUTAI_OP(bool, IsKnownSupplyUnit, (), (), const, return false;)
VK_BUTAI_OP(bool, RevealSupplyUnit, (), (), , return false;)
VK_BUTAI_OP(bool, IsReinforcement, (), (), const, return false;)
VK_BUTAI_OP(void, MarkReinforcement, (), (), , )
VK_BUTAI_OP(bool, SetHead, (CWarButai * head), (head), , (void)head; return false;)
