// Resource ids of unDroa.exe.
#pragma once

#define IDD_PROGRESS 102
#define IDI_UNDROA 102
#define IDC_STATIC -1
