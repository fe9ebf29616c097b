// A load hook that calls up into the export layer.
#include <cstdio>
#include "sdk/startup.h"
