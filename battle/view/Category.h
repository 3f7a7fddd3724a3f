#pragma once

// The category markers live with the fighter views; this path stays for its includers.
#include "battle/view/fighters/Category.h"
