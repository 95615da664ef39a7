#pragma once
// Small fixed texts shown for flags, grades, digits and directions, and the
// duration format used in lists and saved-game descriptions.

extern const char* const DisplayStrings[40];
extern const char* SexText[2];
extern const char* YesNoMark[2];
extern const char* DoneMark[2];

// Entry of a grade 0-5 ("Ｅ" to "Ｓ"); "－" outside.
const char* GetGradeText(int grade);

class CString;

// More than 23 months as whole years "%d年", otherwise "%d個月". The buffer
// must hold at least 16 bytes.
int FormatMonths(char* buffer, int months);
void FormatMonthsText(CString& text, int months);
