#include "records/NaiseiUnit.h"
