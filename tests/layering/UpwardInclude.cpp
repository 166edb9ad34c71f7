// Never built with the rest: the layering test compiles it on purpose and expects the compiler to
// refuse it, because the sound player's layer must not see the run controller's header.
#include "game_flow/GameGlobals.h"
