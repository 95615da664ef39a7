// Every message box of the uninstaller goes through ShowBox, so that a test
// can answer them instead of a person.
#pragma once

#include <functional>

// Answers a box as MessageBoxA does: the button's id, or 0 when it could not be shown.
using BoxHandler = std::function<int(const char* text, const char* caption, unsigned type)>;

// An empty handler restores the real boxes.
void SetBoxHandler(BoxHandler handler);

// A box with no owner window.
int ShowBox(const char* text, const char* caption, unsigned type);

// The name of a failed system call, captioned "API錯誤。"; nothing without a name.
void ShowApiError(const char* callName);

// The caption of the uninstaller's own boxes.
extern const char* const kCaption;
