#pragma once
// The modeless information windows of a general's biography, of a clan and
// of a clan's prestige. The selection hub creates them by their runtime
// classes and hands them its current general or daimyo; what they show is
// worked out in dialogs/InfoSheets.
#include "map/win/MapPosCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

enum InfoSheetDlgId : int {
    kRetsudenTemplate = 155,
    kRetsudenHeading = 5101,
    kRetsudenBody = 5102,

    kIshinTemplate = 170,
    kIshinCrest = 5160,
    kIshinClan = 5161,
    kIshinTotal = 5162,
    kIshinAbsolute = 5163,
    kIshinHead = 5164,
    kIshinAllianceScore = 5165,
    kIshinAlly = 5166,
    kIshinPostScore = 5167,
    kIshinPost = 5168,
    kIshinRankScore = 5169,
    kIshinRank = 5170,
    kIshinCapital = 5071,
    kIshinEdict = 5173,
    kIshinRecommendation = 5175,
    kIshinReductionPicture = 5178,
    kIshinReductionText = 5179,
    kIshinCastles = 5934,
    kIshinCastleScore = 5936,

    kDaimyouWindowTemplate = 205,
    kDwFace = 5200,
    kDwCrest = 5201,
    kDwClan = 5202,
    kDwHead = 5203,
    kDwRemark = 5204,
    kDwCastle = 5205,
    kDwPrestige = 5206,
    kDwGenerals = 5207,
    kDwSoldiers = 5208,
    kDwCourt = 5209,
    kDwProvinces = 5210,
    kDwCastles = 5211,
    kDwPost = 5213,
    kDwRank = 5214,
    kDwAlliance = 5215,
    kDwMarriage = 5216,
    kDwFriendship = 5218,
    kDwIronShips = 5220,
    kDwRankLevel = 5221,
    kDwPrestigeButton = 5224,
    kDwAlliesButton = 5225,
    kDwCastlesButton = 5226,
    kDwGeneralsButton = 5227,
    kDwEditButton = 1786,
    kDwCannons = 5935,

    kHimeInfoTemplate = 208,
    kHimePortrait = 5240,
    kHimeTitle = 5241,
    kHimeDescription = 5242,
    kHimeFather = 5243,
    kHimeHusband = 5244,

    kItemInfoTemplate = 213,
    kItemPicture = 2250,
    kItemName = 2251,
    kItemKind = 2252,
    kItemAbility = 2253,
    kItemTroop = 2254,
    kItemProfession = 2255,
    kItemSkill = 2256,
    kItemSpecial = 2257,
    kItemOwner = 2258,
    kItemGrade = 2259,

    kCountryInfoTemplate = 211,
    kCountryName = 2020,  // 2020-2032
    kCountrySnow = 2033,
    kCountryStatus1 = 2034,
    kCountryStatus2 = 2035,
    kCountryCastlesButton = 2036,
    kCountryIncome = 2037,
    kCountryProduct = 2038,

    kShiroInfoTemplate = 206,
    kShiroName = 2340,
    kShiroClan = 2341,
    kShiroBelonging = 2342,
    kShiroProvince = 2343,
    kShiroLord = 2344,
    kShiroInside = 2345,
    kShiroAway = 2346,
    kShiroCrest = 2347,
    kShiroDefence = 2348,
    kShiroWounded = 2349,
    kShiroNow = 2350,       // 2350-2353 money to guns, 2355 soldiers
    kShiroNext = 2356,      // 2356-2360
    kShiroIncome = 2361,    // 2361-2365
    kShiroExpense = 2366,   // 2366-2367
    kShiroRecovering = 2368,
    kShiroIcon1 = 2369,     // 2369-2371
    kShiroSwitch = 2372,
    kShiroYearMarker = 2373,
    kShiroDelegation = 2374,
    kShiroEdit = 2375,
    kShiroTowers = 2376,
    kShiroIdle = 2377,

    kGundanInfoTemplate = 168,
    kGundanCommander = 2500,
    kGundanMobility = 2501,
    kGundanGenerals = 2502,
    kGundanPicture = 2503,
    kGundanPorters = 2504,
    kGundanGuns = 2505,
    kGundanGold = 2506,
    kGundanRations = 2507,
    kGundanHorses = 2508,
    kGundanMonths = 2509,
    kGundanGeneralsButton = 2510,
    kGundanOrder = 2511,
    kGundanTarget = 2512,
    kGundanCrest = 2513,
    kGundanClan = 2514,
    kGundanConfusion = 2515,

    kDaimyouEditTemplate = 248,
    kDeCrest = 5700,
    kDeClan = 5701,
    kDeHead = 5702,
    kDeIronShips = 5703,
    kDePrestige = 5704,
    kDeCourt = 5705,
    kDeEnemyButton = 5706,
    kDeEnemyCrest = 5707,
    kDeEnemy = 5708,
};

// An information window over one kind of record: it follows the selection
// hub's record of its kind (a sheet of its own kind each) and shows it.
template <class Handle>
class TInfoSheetDlg : public CVesk5Dlg {
public:
    BOOL OnInitDialog() override;
    int GetHubKind() override { return m_hubKind; }
    void OnHubUpdate(const void* value) override;
    // An empty handle empties the sheet.
    virtual void Show(Handle record) = 0;

protected:
    TInfoSheetDlg(int hubKind, int backgroundId, int titleId, UINT templateId, CWnd* parent, int closeId = IDOK)
        : CVesk5Dlg(backgroundId, titleId, kGameDlgTitleStrip | kGameDlgCloseButton, templateId, parent),
          m_hubKind(hubKind), m_closeId(closeId)
    {
    }
    void DoDataExchange(CDataExchange* pDX) override;
    // The close button's tooltip; no other control's.
    BOOL CloseToolTip(int controlId, CString& text);

    CDIBButton m_close;

private:
    int m_hubKind;
    int m_closeId;
};
extern template class TInfoSheetDlg<CBushouHandle>;
extern template class TInfoSheetDlg<CDaimyouHandle>;
extern template class TInfoSheetDlg<CHimeHandle>;
extern template class TInfoSheetDlg<CItemHandle>;
extern template class TInfoSheetDlg<CCountryHandle>;
extern template class TInfoSheetDlg<CShiroHandle>;
extern template class TInfoSheetDlg<CGundanUnitHandle>;

class CBushouRetsudenDlg : public TInfoSheetDlg<CBushouHandle> {
    DECLARE_DYNCREATE(CBushouRetsudenDlg)
public:
    CBushouRetsudenDlg();
    CBushouRetsudenDlg(CWnd* parent, CBushouHandle general);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void Show(CBushouHandle general) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CBushouHandle m_bushou;
    CColorStatic m_body;
    CColorStatic m_heading;
};

class CDaimyouIshinDlg : public TInfoSheetDlg<CDaimyouHandle> {
    DECLARE_DYNCREATE(CDaimyouIshinDlg)
public:
    CDaimyouIshinDlg();
    CDaimyouIshinDlg(CWnd* parent, CDaimyouHandle daimyou);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void Show(CDaimyouHandle daimyou) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    enum { kTexts = 17 };
    CColorStatic m_texts[kTexts];
    CDIBStatic m_reduction;
    CDIBStatic m_crest;
    CDaimyouHandle m_daimyou;
};

class CDaimyouWindowDlg : public TInfoSheetDlg<CDaimyouHandle> {
    DECLARE_DYNCREATE(CDaimyouWindowDlg)
public:
    CDaimyouWindowDlg();
    CDaimyouWindowDlg(CWnd* parent, CDaimyouHandle daimyou);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void Show(CDaimyouHandle daimyou) override;
    const CDaimyouList& GetAllies() const { return m_allies; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Each hands the hub what the button asks for; virtual so that tests can
    // see the selection without a document.
    virtual void SelectDaimyou(CDaimyouHandle daimyou, const CRuntimeClass* window);
    virtual void SelectDaimyouList(const CDaimyouList& list, const CRuntimeClass* window);
    virtual void SelectShiroList(const CShiroList& list, const CRuntimeClass* window);
    virtual void SelectBushouList(const CBushouList& list, const CRuntimeClass* window);
    afx_msg void OnPrestige();
    afx_msg void OnAllies();
    afx_msg void OnCastles();
    afx_msg void OnGenerals();
    afx_msg void OnEditValues();
    DECLARE_MESSAGE_MAP()

    enum { kTexts = 17 };
    CColorStatic m_texts[kTexts];
    CDIBButton m_buttons[5];  // castles, generals, edit, prestige, allies
    CDIBStatic m_crest;
    CDIBStatic m_face;
    CDIBStatic m_remark;
    CDaimyouHandle m_daimyou;
    CDaimyouList m_allies;
};

// One princess: portrait, husband, father and her two texts.
class CHimeInfoDlg : public TInfoSheetDlg<CHimeHandle> {
    DECLARE_DYNCREATE(CHimeInfoDlg)
public:
    CHimeInfoDlg();
    CHimeInfoDlg(CWnd* parent, CHimeHandle princess);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void Show(CHimeHandle princess) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CColorStatic m_title;
    CColorStatic m_description;
    CColorStatic m_husband;
    CColorStatic m_father;
    CDIBStatic m_portrait;
    CHimeHandle m_hime;
};

// One family treasure: picture, name, kind, grade, owner and its effects.
class CItemInfoDlg : public TInfoSheetDlg<CItemHandle> {
    DECLARE_DYNCREATE(CItemInfoDlg)
public:
    CItemInfoDlg();
    CItemInfoDlg(CItemHandle item, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void Show(CItemHandle item) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CColorStatic m_texts[9];  // name, kind, grade, ability, troop, profession, skill, special, owner
    CDIBStatic m_picture;
    CItemHandle m_item;
};

// One province: holder, main castle, circulation, increase and prices of
// rations, horses and guns, the special product and the season's state.
class CCountryInfoDlg : public TInfoSheetDlg<CCountryHandle> {
    DECLARE_DYNCREATE(CCountryInfoDlg)
public:
    CCountryInfoDlg();
    CCountryInfoDlg(CCountryHandle province, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void Show(CCountryHandle province) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void SelectShiroList(const CShiroList& list, const CRuntimeClass* window);
    afx_msg void OnShiroList();
    DECLARE_MESSAGE_MAP()

    CColorStatic m_texts[13];
    CColorStatic m_income;
    CColorStatic m_snow;
    CDIBButton m_castles;
    CDIBStatic m_status[2];
    CCountryHandle m_country;
};

// One castle: owner, lord, generals, defence, status and delegation, and its
// balance in the yearly or the monthly view the player last chose.
class CShiroInfoDlg : public TInfoSheetDlg<CShiroHandle> {
    DECLARE_DYNCREATE(CShiroInfoDlg)
public:
    CShiroInfoDlg();
    CShiroInfoDlg(CShiroHandle castle, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void Show(CShiroHandle castle) override;
    int GetBalanceMode() const { return m_mode; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateBalance(int mode, bool refresh);
    afx_msg void OnSwitchBalance();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    enum { kTexts = 30 };
    CColorStatic m_texts[kTexts];
    CDIBStatic m_icons[3];
    CDIBStatic m_crest;
    CDIBStatic m_delegation;
    CDIBStatic m_yearMarker;
    CDIBButton m_switch;
    CDIBButton m_edit;
    CShiroHandle m_shiro;
    int m_mode = 0;
};

// One corps on the map: its clan, commander, stores and, for a player's
// corps, its order and target.
class CGundanInfoDlg : public TInfoSheetDlg<CGundanUnitHandle> {
    DECLARE_DYNCREATE(CGundanInfoDlg)
public:
    CGundanInfoDlg();
    CGundanInfoDlg(CGundanUnitHandle corps, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void Show(CGundanUnitHandle corps) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnGenerals();
    DECLARE_MESSAGE_MAP()

    CDIBButton m_generals;
    CDIBStatic m_crest;
    CDIBStatic m_confusion;
    CColorStatic m_texts[13];
    CDaimyouPosCtrl m_picture;
    bool m_pictureAttached = false;
    CGundanUnitHandle m_corps;
};

// Sets a clan's iron ships, absolute prestige, court standing and designated
// enemy; reached only from the clan window's hidden button.
class CDaimyouEditDlg : public CDialog {
public:
    CDaimyouEditDlg(CDaimyouHandle daimyou, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CDaimyouHandle GetEnemy() const { return m_enemy; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ShowEnemy();
    // The clan the player picks as the enemy; none when the choice is cancelled.
    virtual CDaimyouHandle ChooseEnemy(const CDaimyouList& offer);
    afx_msg void OnChooseEnemy();
    DECLARE_MESSAGE_MAP()

    CDIBButton m_ok;
    CDIBButton m_cancel;
    CDIBButton m_enemyButton;
    CDIBStatic m_enemyCrest;
    CColorStatic m_enemyName;
    CDIBStatic m_crest;
    CColorStatic m_head;
    CColorStatic m_clan;
    CCustomSlider m_ironShips;
    CCustomSlider m_prestige;
    CCustomSlider m_court;
    CDaimyouHandle m_daimyou;
    CDaimyouHandle m_enemy;
};

// Registers the general sheet and the clan, princess, treasure, province, castle and corps windows with the information lists' rows.
void RegisterInfoSheetWindows();
