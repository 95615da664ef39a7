#pragma once
// The whole window part of the class library.
#include "platform/win/Afx.h"
#include "platform/win/MsgMap.h"
#include "platform/win/CmdTarget.h"
#include "platform/win/Wnd.h"
#include "platform/win/Gdi.h"
#include "platform/win/Menu.h"
#include "platform/win/WinApp.h"
#include "platform/win/Document.h"
#include "platform/win/View.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/Dialog.h"
#include "platform/win/Controls.h"
