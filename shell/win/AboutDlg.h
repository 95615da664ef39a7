#pragma once
// The version box: the program icon, the version and a link to the maker's
// home page.
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "runtime/win/LinkImeCtrls.h"

enum { IDD_ABOUTBOX = 100, IDC_ABOUT_VERSION = 2000, IDC_ABOUT_ICON = 2001, IDC_ABOUT_SECOND = 2002,
       IDC_ABOUT_LINK = 2003 };

// The home page the link opens. The maker publishes none, so the address is
// one that can never lead anywhere.
extern const char kHomePageAddress[];

class CAboutDlg : public CVesk5Dlg {
public:
    explicit CAboutDlg(CWnd* parent);
    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;

    CColorStatic m_version;
    CStaticLink m_link;
    CColorStatic m_second;
    CDIBButton m_ok;
};
