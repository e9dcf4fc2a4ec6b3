#include "core/formatting.h"
