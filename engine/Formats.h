#pragma once
// The engine's stored forms: colours, bitmaps, waves and picture-collection files.
#include "FormatsCollection.h"
#include "FormatsColors.h"
#include "FormatsDib.h"
#include "FormatsWave.h"
