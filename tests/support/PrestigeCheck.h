#pragma once
// The clans' prestige caches against the prestige worked out afresh from its
// terms, as a clearing and caching of every clan would leave them.
#include <string>

class CDaimyou;

// The prestige of a clan computed now from its terms, whatever its prestige
// cache holds (the ally term as the clan has it, cached or not).
int FreshPrestige(const CDaimyou& clan);
// Empty when every valid clan's prestige cache is filled with its fresh
// prestige and its ally cache is filled; else what differs, clan by clan.
std::string CheckPrestigeCaches();
