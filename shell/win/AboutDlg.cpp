#include "shell/win/AboutDlg.h"

const char kHomePageAddress[] = "http://www.droa.example/vesk5/";

namespace {

const GameDlgControlPlace kLayout[] = {
    {IDC_ABOUT_ICON, 8, 8, 32, 32},       {IDC_ABOUT_VERSION, 120, 48, 176, 24}, {IDC_ABOUT_LINK, 120, 80, 200, 24},
    {IDC_ABOUT_SECOND, 248, 16, 72, 16}, {IDOK, 140, 148, 48, 24},             {-1, 0, 0, 0, 0},
};

}  // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CVesk5Dlg(599, 139, kGameDlgTitleStrip | kGameDlgCloseButton, IDD_ABOUTBOX, parent)
{
}

const GameDlgControlPlace* CAboutDlg::GetControlLayout() { return kLayout; }

BOOL CAboutDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_version.SubclassDlgItem(IDC_ABOUT_VERSION, this);
    m_link.SubclassDlgItem(IDC_ABOUT_LINK, this);
    m_second.SubclassDlgItem(IDC_ABOUT_SECOND, this);
    m_ok.SubclassDlgItem(IDOK, this);
    m_version.SetWindowText("1.0");
    m_link.SetColors(RGB(248, 224, 0), RGB(0, 192, 232));
    m_link.SetWindowText(kHomePageAddress);
    m_second.SetWindowText("");
    m_ok.SetImage(232, FALSE);
    return TRUE;
}
