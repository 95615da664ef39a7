#pragma once
// What the formation dialog offers and answers: the kinds a leader's general
// knows (and, for a commander-in-chief, his strategist's), the list index of
// a kind, the star ratings of each kind and the command-range picture for a
// facing seen in the view's turn.

class CWarButai;
#include "world/Handles.h"

class CWarJinkeiChoice {
public:
    // No formation is always there; then the general's eight known kinds.
    void AddKnown(CBushouHandle general);
    // The leader's own general, and the strategist's too for a commander-in-chief.
    void AddKnownOf(const CWarButai* leader);
    // Kinds given as a mask (bit k for kind k), as the war council knows them.
    void SetMask(int mask) { m_mask = (mask & 0x1FF) | 1; }
    int GetMask() const { return m_mask; }
    int GetCount() const;
    // The number of known kinds below the kind; a kind not known gives the next known one above.
    int IndexOf(int kind) const;
    // The kind at a list index; 0 outside the list.
    int KindAt(int index) const;

    // Stars of the top, middle and bottom rows for a kind (none outside 1..8).
    static void GetRatings(int kind, int rows[3]);
    // 3288 + 4 x the kind's picture + the facing turned by the view (a facing outside 0..3 counts as 0).
    static int GetRangePicture(int kind, int facing, int rotation);

private:
    int m_mask = 0;
};
