#pragma once
// The information windows that a row of an information list opens, and the
// list of generals the command panel opens. Each is registered by the
// window's own code; until one is, a row click only makes its record the
// current one.
#include "platform/core/Object.h"

enum class InfoWindow : int {
    Bushou, Shiro, GundanUnit, NaiseiUnit, Daimyou, Country, Hime, Item, CommandPanel, BushouList, Count
};

void RegisterInfoWindow(InfoWindow which, const CRuntimeClass* windowClass);
// None when nothing is registered.
const CRuntimeClass* GetInfoWindowClass(InfoWindow which);
