// The headers once gathered here, for callers not yet moved to the one they
// use: the program's folder and file times, descriptors, CP932 characters.
#pragma once
#include "cp932.h"
#include "descriptors.h"
#include "file_places.h"
