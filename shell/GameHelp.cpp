/*
 * Turns a dialog template or a topic number into one call to the help engine. A fixed table links
 * templates to topics and topics to help windows, and FileFor adds the window's name to the file
 * path. The owner and path set by SetHelpFile go with each request, and the current topic stands
 * in when ShowTopic is given -1. With no engine the Show methods answer 0.
 */
#include "shell/GameHelp.h"

namespace {

struct HelpRow {
    int templateId;
    int topic;
    int window;
};

// Template id, topic, help window (1 is "2nd"); a template with several rows
// answers its first.
const HelpRow kTopics[] = {
    {100, 2890, 1}, {253, 2380, 1}, {253, 2820, 1}, {253, 2720, 1}, {252, 2260, 1}, {252, 2270, 1}, {155, 2520, 1},
    {234, 2180, 1}, {234, 2190, 1}, {234, 2220, 1}, {230, 2050, 1}, {230, 2060, 1}, {230, 2070, 1}, {230, 2080, 1},
    {230, 2090, 1}, {230, 2100, 1}, {230, 2110, 1}, {230, 2140, 1}, {230, 2130, 1}, {230, 2160, 1}, {230, 2170, 1},
    {230, 2200, 1}, {230, 2210, 1}, {230, 2230, 1}, {230, 2250, 1}, {231, 2120, 1}, {233, 2150, 1}, {232, 2240, 1},
    {169, 2510, 1}, {211, 2370, 1}, {170, 2730, 1}, {160, 1010, 1}, {205, 2360, 1}, {204, 2310, 1}, {204, 2280, 1},
    {204, 2320, 1}, {204, 2330, 1}, {256, 2440, 1}, {163, 2015, 1}, {167, 2650, 1}, {167, 2630, 1}, {168, 2660, 1},
    {153, 2010, 1}, {257, 2460, 1}, {208, 2390, 1}, {196, 2700, 1}, {251, 2680, 1}, {213, 2410, 1}, {157, 2770, 1},
    {150, 2500, 1}, {150, 2530, 1}, {150, 2540, 1}, {150, 2640, 1}, {150, 2620, 1}, {150, 2690, 1}, {150, 2710, 1},
    {150, 2740, 1}, {150, 2750, 1}, {150, 2760, 1}, {150, 2610, 1}, {150, 2830, 1}, {150, 2870, 1}, {150, 2860, 1},
    {150, 2430, 1}, {150, 2400, 1}, {207, 1030, 1}, {254, 2560, 1}, {254, 2570, 1}, {254, 2580, 1}, {254, 2590, 1},
    {254, 2600, 1}, {179, 2020, 1}, {176, 2040, 1}, {214, 2780, 1}, {214, 2910, 1}, {227, 2030, 1}, {183, 2810, 1},
    {183, 2790, 1}, {195, 2290, 1}, {206, 2375, 1}, {220, 2300, 1}, {236, 2840, 1}, {212, 2340, 1}, {218, 2850, 1},
    {224, 2800, 1}, {224, 2880, 1}, {224, 2550, 1}, {224, 2670, 1}, {244, 2350, 1}, {190, 2420, 1}, {255, 2470, 1},
    {191, 2450, 1}, {193, 2480, 1}, {282, 2490, 1}, {-1, -1, -1},
};

// Walks the table from the top and stops at the end row, so the order of rows matters: template
// 253 has three rows and answers 2380, the topic of the first. Moving rows of one template changes
// the help its dialog opens.
const HelpRow* ByTemplate(int templateId)
{
    // -1 marks the end row and is no template.
    if (templateId == -1)
        return nullptr;
    for (const HelpRow* r = kTopics; r->templateId != -1; ++r) {
        if (r->templateId == templateId)
            return r;
    }
    return nullptr;
}

// The reverse search, used to learn which window a topic belongs to.
const HelpRow* ByTopic(int topic)
{
    if (topic == -1)
        return nullptr;
    for (const HelpRow* r = kTopics; r->templateId != -1; ++r) {
        if (r->topic == topic)
            return r;
    }
    return nullptr;
}

}  // namespace

CGameHelp::CGameHelp(HelpEngine engine) : m_engine(engine) {}

bool CGameHelp::SetHelpFile(void* owner, const char* path)
{
    // Owner and path are taken together or not at all: a null owner, a null path or an empty one
    // clears both and answers false, dropping any earlier file.
    if (owner && path && *path) {
        m_owner = owner;
        m_path = path;
        return true;
    }
    m_owner = nullptr;
    m_path.clear();
    return false;
}

// A window other than 0 or 1 gives the bare path. That covers the -1 FindTopicWindow answers for a
// topic not in the table.
std::string CGameHelp::FileFor(int window) const
{
    if (window == 0)
        return m_path + " >main";
    if (window == 1)
        return m_path + " >2nd";
    return m_path;
}

int CGameHelp::ShowDialogHelp(int templateId)
{
    // A template with no row answers 0 before the engine is asked.
    const HelpRow* r = ByTemplate(templateId);
    if (!r)
        return 0;
    return m_engine ? m_engine(m_owner, FileFor(r->window).c_str(), kHelpContext, r->topic) : 0;
}

int CGameHelp::ShowTopic(int topic)
{
    if (topic == -1)
        topic = m_currentTopic;
    // A topic missing from the table is still sent to the engine, only without a window name.
    // Topic 2310 is listed with window 1, so its file becomes the path followed by " >2nd".
    const std::string file = FileFor(FindTopicWindow(topic));
    return m_engine ? m_engine(m_owner, file.c_str(), kHelpContext, topic) : 0;
}

// Contents and search belong to no topic, so they pass the bare path and 0 as data.
int CGameHelp::ShowContents() { return m_engine ? m_engine(m_owner, m_path.c_str(), kHelpFinder, 0) : 0; }

int CGameHelp::ShowSearch() { return m_engine ? m_engine(m_owner, m_path.c_str(), kHelpPartialKey, 0) : 0; }

int CGameHelp::ShowForDialog(int helpContext, int templateId)
{
    // 0 counts as a topic of the dialog's own; only a negative context falls back to the template.
    return helpContext >= 0 ? ShowTopic(helpContext) : ShowDialogHelp(templateId);
}

int CGameHelp::ShowForView(int viewContext) { return viewContext < 0 ? ShowContents() : ShowTopic(viewContext); }

// Answers the topic it replaces, so a caller can put it back later.
int CGameHelp::SetCurrentTopic(int topic)
{
    const int previous = m_currentTopic;
    m_currentTopic = topic;
    return previous;
}

bool CGameHelp::HasDialogHelp(int templateId) { return ByTemplate(templateId) != nullptr; }

// Either pointer may be null when the caller does not want that value. Without a row, those given
// receive -1.
bool CGameHelp::FindDialogTopic(int templateId, int* topic, int* window)
{
    const HelpRow* r = ByTemplate(templateId);
    if (topic)
        *topic = r ? r->topic : -1;
    if (window)
        *window = r ? r->window : -1;
    return r != nullptr;
}

int CGameHelp::FindTopicWindow(int topic)
{
    const HelpRow* r = ByTopic(topic);
    return r ? r->window : -1;
}
