/*
 * Asks for AudioSource's static type and discards the returned value.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"

namespace canopy {

void registerAudioTypes() { (void)AudioSource::staticType(); }

} // namespace canopy
