#include "battle/model/WarButai.h"
