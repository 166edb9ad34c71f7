/*
 * Calls `staticType()` on each listed component type, so that one function call reaches them all;
 * the results are not used here.
 */
#include "presentation/PresentationTypes.h"

#include "presentation/AnimatorHelper.h"
#include "presentation/EffectPool.h"
#include "presentation/EffetcController.h"
#include "presentation/SceneMotion.h"

namespace canopy {

void registerPresentationEffectTypes() {
    EffetcController::staticType();
    EffectPool::staticType();
    AnimatorHelper::staticType();
    RotateGO::staticType();
    CameraRotator::staticType();
    TransformHelper::staticType();
    NewBehaviourScript::staticType();
}

} // namespace canopy
