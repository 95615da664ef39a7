// The game program itself: a second start finds the running copy by its main
// window class, brings it to the front and ends; closing the window, once
// confirmed, ends the program cleanly.
#include <gtest/gtest.h>

#include "tests/runtime/TempDir.h"
#include "tests/support/GameProgram.h"

#include <algorithm>

namespace {

using namespace gameprogram;

BOOL CALLBACK CountMainWindow(HWND hWnd, LPARAM lParam)
{
    char name[64] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    if (lstrcmpA(name, kMainClass) == 0)
        ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

int CountWindows()
{
    int count = 0;
    ::EnumWindows(CountMainWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(SecondCopyTest, ASecondStartActivatesTheFirstAndEnds)
{
    ASSERT_EQ(::FindWindowA(kMainClass, nullptr), nullptr) << "no copy may run before the test";
    TempDir data;
    std::string error;
    ASSERT_TRUE(WriteStartData(data.Root().string(), &error)) << error;
    Process first;
    ASSERT_TRUE(first.Start(data.Root().string())) << GamePath();
    HWND hMain = nullptr;
    AnswerBoxes(first, true, 30000, &hMain);
    ASSERT_NE(hMain, nullptr) << "the first copy shows its main window";
    ::WaitForInputIdle(first.info.hProcess, 30000);
    EXPECT_TRUE(::IsWindowVisible(hMain));

    for (int i = 0; i < 100 && !::IsIconic(hMain); i++) {
        ::ShowWindow(hMain, SW_MINIMIZE);
        ::Sleep(50);
    }
    ASSERT_TRUE(::IsIconic(hMain)) << "the test could not minimise the first copy";

    Process second;
    ASSERT_TRUE(second.Start(data.Root().string()));
    EXPECT_EQ(second.Wait(30000), 0u) << "the second copy ends at once, quietly";
    for (int i = 0; i < 40 && ::IsIconic(hMain); i++)
        ::Sleep(50);
    EXPECT_FALSE(::IsIconic(hMain)) << "the first copy was restored";
    EXPECT_EQ(CountWindows(), 1) << "the second copy made no window";
    EXPECT_EQ(first.Wait(0), DWORD(STILL_ACTIVE));

    // Closing asks first; the answer OK ends the program with 0.
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    AnswerBoxes(first, false, 30000);
    EXPECT_EQ(first.Wait(30000), 0u) << "closing the window ends the program with 0";
    EXPECT_EQ(::FindWindowA(kMainClass, nullptr), nullptr);
}

}  // namespace
