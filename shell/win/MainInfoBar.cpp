/*
 * Fills the bar along the main map with the date, a clan crest and one line of text, and paints
 * its background from three pictures. The setters remember the value last shown and skip the work
 * when it comes again. OnInitDialog binds the controls first, then blanks them through the same
 * setters. The map reaches the bar through the lookup that RegisterFrameInfoBar installs.
 */
#include "shell/win/MainInfoBar.h"

#include "framework/GameDoc.h"
#include "framework/DIB.h"
#include "map/win/Vesk5MainView.h"
#include "runtime/GraphicManager.h"
#include "shell/CommandPanel.h"
#include "shell/win/MainFrame.h"

#include <cstdio>

namespace {
const COLORREF kLight = RGB(248, 248, 248);

// One reference of a picture made for one drawing.
class CHeldDIB {
public:
    // An invalid id leaves the pointer null; the width is then 0 and Draw does nothing, so callers
    // need no test.
    explicit CHeldDIB(int id) : m_p(IsValidGraphicId(id) ? CreateGraphicDIB(id, true) : nullptr) {}
    ~CHeldDIB()
    {
        if (m_p)
            m_p->Release();
    }
    // A copy would release the same reference twice.
    CHeldDIB(const CHeldDIB&) = delete;
    CHeldDIB& operator=(const CHeldDIB&) = delete;
    CDIB* get() const { return m_p; }
    int Width() const { return m_p ? m_p->GetWidth() : 0; }
    void Draw(CDC* dc, int x) const
    {
        if (!m_p)
            return;
        // The bits are unloaded only if LoadBits answered nonzero here.
        const bool loaded = m_p->LoadBits() != 0;
        m_p->Draw(dc, x, 0);
        if (loaded)
            m_p->UnloadBits();
    }

private:
    CDIB* m_p;
};

void ShowNumber(CColorStatic& label, int value)
{
    // Values below 1 mean nothing to show, so SetDate(-1, -1) blanks both fields.
    if (value < 1) {
        label.SetText("");
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label.SetText(text);
}
}  // namespace

BEGIN_MESSAGE_MAP(CMainInfoBar, CVesk5DialogBar)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMainInfoBar::CMainInfoBar() : CVesk5DialogBar(kInfoBarLeftPicture) { CVOCtrl::RegisterVOCtrlClass(); }

CMainInfoBar::~CMainInfoBar() = default;

const GameDlgControlPlace* CMainInfoBar::GetControlLayout() { return GetInfoBarLayout(); }

BOOL CMainInfoBar::OnInitDialog()
{
    CVesk5DialogBar::OnInitDialog();
    // The child windows exist only once the base class has run, so subclassing comes after it and
    // before any colour, image or text is set.
    m_year.SubclassDlgItem(kInfoBarYear, this);
    m_month.SubclassDlgItem(kInfoBarMonth, this);
    m_location.SubclassDlgItem(kInfoBarLocation, this);
    for (int i = 0; i < 10; ++i) {
        m_buttons[i].SubclassDlgItem(static_cast<UINT>(kInfoBarButtons[i].id), this);
        m_buttons[i].SetImage(kInfoBarButtons[i].picture, FALSE);
    }
    for (CColorStatic* label : {&m_year, &m_month, &m_location}) {
        label->SetTextColor(kLight, FALSE);
        label->SetBackgroundMode(TRANSPARENT, TRUE);
    }
    SetDate(-1, -1);
    SetCrest(-1);
    SetLabel(nullptr);
    return TRUE;
}

void CMainInfoBar::SetDate(int year, int month)
{
    // Year and month are compared separately: going from month 3 to 4 in the same year rewrites
    // the month alone.
    if (year != m_shownYear && m_year.m_hWnd)
        ShowNumber(m_year, year);
    if (month != m_shownMonth && m_month.m_hWnd)
        ShowNumber(m_month, month);
    m_shownYear = year;
    m_shownMonth = month;
}

void CMainInfoBar::SetCrest(int graphicId)
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    CGameDoc* doc = frame ? DYNAMIC_DOWNCAST(CGameDoc, frame->GetActiveDocument()) : nullptr;
    // Attaching needs an active document, the bar's window and the crest item. Each call tries
    // again until it succeeds; m_crestDoc then marks it as done.
    if (doc && !m_crestDoc && m_hWnd && GetDlgItem(kInfoBarCrestItem)) {
        if (m_crest.AttachDlgItem(doc, CreateGraphicDIB(kInfoBarDefaultCrest), kInfoBarCrestItem, this, 0))
            m_crestDoc = doc;
    }
    if (graphicId != m_shownCrest && m_crestDoc) {
        // An invalid id, such as the -1 from OnInitDialog, stands for the default crest.
        const int id = IsValidGraphicId(graphicId) ? graphicId : kInfoBarDefaultCrest;
        if (CDIB* picture = CreateGraphicDIB(id))
            m_crestDoc->SetBackgroundPicture(picture, kInfoBarCrestItem);
    }
    m_shownCrest = graphicId;
}

void CMainInfoBar::SetLabel(const char* text)
{
    if (m_location.m_hWnd)
        m_location.SetText(text ? text : "");
}

void CMainInfoBar::ShowDaimyouLabel(CDaimyouHandle daimyou, int force)
{
    // Clan and cell texts share one label but remember their last values separately. Returning to
    // the same clan after a cell text therefore needs force to rewrite the label.
    if (force || !daimyou.IsEqual(m_shownDaimyou))
        SetLabel(InfoBarDaimyouText(daimyou));
    m_shownDaimyou = daimyou;
}

void CMainInfoBar::ShowCellLabel(const CMapPoint& point, int force)
{
    if (force || point.x != m_shownPoint.x || point.y != m_shownPoint.y)
        SetLabel(InfoBarCellText(point));
    m_shownPoint = point;
}

BOOL CMainInfoBar::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CSharedPaletteScope palette(pDC->m_hDC);
    const CHeldDIB left(kInfoBarLeftPicture), tile(kInfoBarTilePicture), right(kInfoBarRightPicture);
    left.Draw(pDC, 0);
    // A tile that cannot be made has no width and is skipped.
    for (int x : InfoBarTiles(client.Width(), left.Width(), tile.Width(), right.Width()))
        tile.Draw(pDC, x);
    // The right picture is aligned to the far edge: 200 pixels wide in a 1000-pixel bar, it starts
    // at 800.
    right.Draw(pDC, client.Width() - right.Width());
    // TRUE tells Windows the background is done, so it is not erased again over the pictures.
    return TRUE;
}

void RegisterFrameInfoBar()
{
    // The bar is looked up on each call, and null is answered when the window is no CMainFrame or
    // its bar has no window.
    RegisterMainInfoBar([](CWnd* frame) -> CMainInfoBarTarget* {
        CMainFrame* main = DYNAMIC_DOWNCAST(CMainFrame, frame);
        CMainInfoBar* bar = main ? main->GetInfoBar() : nullptr;
        return bar && bar->m_hWnd ? bar : nullptr;
    });
}
