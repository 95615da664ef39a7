#include "records/GundanUnit.h"
