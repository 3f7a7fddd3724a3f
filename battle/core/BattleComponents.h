#pragma once

// Every component of the battle's ECS world.

#include "battle/core/BattleEnums.h"
#include "battle/core/BattleTags.h"
#include "battle/core/BuffComponents.h"
#include "battle/core/BuffDataStorageComponents.h"
#include "battle/core/DeathNoteComponents.h"
#include "battle/core/FighterComponents.h"
#include "battle/core/InterveneComponents.h"
#include "battle/core/PositionCellTags.h"
#include "battle/core/RequestComponents.h"
#include "battle/core/SpecialBuffComponents.h"
#include "battle/core/Statistics.h"
