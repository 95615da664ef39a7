#pragma once
// The whole portable core of the class library in one include.
#include "platform/core/Archive.h"
#include "platform/core/Array.h"
#include "platform/core/Debug.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Geometry.h"
#include "platform/core/List.h"
#include "platform/core/Map.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
