#pragma once
// The link to the help file beside the program: which topic a dialog or a
// view opens, in which help window. The help engine itself is the
// platform's, reached through one call.
#include <string>

// The platform's help engine: command is one of the requests below.
enum HelpCommand { kHelpContext, kHelpFinder, kHelpPartialKey };
using HelpEngine = int (*)(void* owner, const char* file, HelpCommand command, int data);

class CGameHelp {
public:
    explicit CGameHelp(HelpEngine engine);

    bool SetHelpFile(void* owner, const char* path);
    int ShowDialogHelp(int templateId);
    // -1: the current topic.
    int ShowTopic(int topic);
    int ShowContents();
    int ShowSearch();
    // A game dialog's help: its own topic when it gives one (0 or more),
    // else the topic of its template.
    int ShowForDialog(int helpContext, int templateId);
    // Help with no dialog up: the view's topic, the contents when the view's
    // topic is negative.
    int ShowForView(int viewContext);
    // The topic when no view fills the main pane.
    static const int kNoViewTopic = 1010;
    int SetCurrentTopic(int topic);
    int GetCurrentTopic() const { return m_currentTopic; }

    static bool HasDialogHelp(int templateId);
    static bool FindDialogTopic(int templateId, int* topic, int* window);
    static int FindTopicWindow(int topic);
    // The path, then " >main" for window 0 or " >2nd" for window 1.
    std::string FileFor(int window) const;

    void* GetOwner() const { return m_owner; }

private:
    HelpEngine m_engine;
    void* m_owner = nullptr;
    int m_currentTopic = -1;
    std::string m_path;
};
