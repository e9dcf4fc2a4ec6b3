#include "core/leaguerecord.h"
