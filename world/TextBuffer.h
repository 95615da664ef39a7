#pragma once
// The shared attribute-text buffer: record texts are formatted into it and
// stay valid until the next such call of any record.
#include "platform/core/String.h"
#include "runtime/DataObject.h"
