#pragma once
// What the record lists show of each record kind: the kind's attribute
// columns (caption, width in characters, alignment) and its column sets, the
// tabs of its list dialogs.
#include "runtime/RecordListLogic.h"

// Column alignments, as the list control's column formats number them.
enum class ColumnAlign : int { Left = 0, Right = 1, Centre = 2 };

// One kind's attribute table as the list controls read it.
struct AttrColumns {
    const char* (*caption)(int attribute);
    int (*width)(int attribute);
    int (*alignment)(int attribute);
};

// A column's width in pixels: eight per character of the wider of the
// attribute's width plus one and its caption's bytes plus two.
int ColumnPixelWidth(const AttrColumns& columns, int attribute);

// The record kinds that have lists.
enum class ListKind { Bushou, Shiro, Unit, Yakushoku, Daimyou, Country, Hime, Item, Kani, WarButai };

struct RecordListKind {
    AttrColumns columns;
    ColumnSetTable sets;
};
const RecordListKind& GetRecordListKind(ListKind kind);

// The custom set the corps' member list shows first.
extern const ColumnSet kBushouCorpsColumnSet;
