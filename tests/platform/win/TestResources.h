/*
 * Gives the test dialog, its controls, the test frame and the routed commands distinct numbers by
 * which tests and resources refer to them.
 */
#pragma once
// Ids of the test program's resources.
#define IDD_EXCHANGE 100
#define IDC_NUMBER 1001
#define IDC_CHECK 1002
#define IDC_RADIO_FIRST 1003
#define IDC_RADIO_SECOND 1004
#define IDC_RADIO_THIRD 1005
#define IDC_COMBO 1006
#define IDC_NAME 1007
#define IDC_PUSH 1008

#define IDR_TESTFRAME 200
#define ID_CMD_VIEW 32800
#define ID_CMD_DOC 32801
#define ID_CMD_FRAME 32802
#define ID_CMD_APP 32803
#define ID_CMD_ALL 32804
#define ID_CMD_NONE 32805
#define ID_CMD_DISABLED 32806
