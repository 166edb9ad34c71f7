/*
 * Asks for the animator's static type, which brings about its registration.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"

namespace canopy {

void registerAnimTypes() { (void)Animator::staticType(); }

} // namespace canopy
