#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundBank.h"
#include "platform/base/Log.h"

namespace canopy {
namespace {
const AudioClip* bankLookup(std::string_view id) { return SoundBank::shared().find(id); }
// Shared by all sources; a null passed to setClipResolver brings the bank back.
AudioSource::ClipResolver resolver = bankLookup;
} // namespace

CANOPY_REGISTER(AudioSource, Component) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("music", &AudioSource::music);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.op("Play", &AudioSource::play);
    t.op("Stop", &AudioSource::stop);
    t.op("Pause", &AudioSource::pause);
    t.op("UnPause", &AudioSource::unPause);
}

void AudioSource::setClipResolver(ClipResolver r) { resolver = r ? r : bankLookup; }

void AudioSource::resolve() {
    if (resolved_) return;
    resolved_ = true;
    applyFields();
    if (clip.empty()) return;
    // The scene holds a source for nearly every sound and plays a few: a sound of the bank is
    // fetched (and, early on, synthesized) when it is first needed, not all at once at load.
    const SoundInfo* known = resolver == bankLookup ? SoundBank::info(clip) : nullptr;
    // Only a sound the bank lists can wait. Otherwise setClip asks the resolver at once and logs a
    // name that gives no clip.
    if (known) fetchPending_ = known->id;
    else setClip(clip);
}

AudioVoice& AudioSource::held() const {
    if (!fetchPending_.empty()) {
        const std::string_view id = fetchPending_;
        // Cleared before the lookup, so a sound that yields no clip is not asked for again on
        // every call.
        fetchPending_ = {};
        voice_.setClip(resolver(id));
    }
    return voice_;
}

void AudioSource::applyFields() {
    voice_.setVolume(volume);
    voice_.setPitch(pitch);
    voice_.setLoop(loop);
    voice_.setGroup(music ? AudioVoice::Group::Music : AudioVoice::Group::Effects);
    volume = voice_.volume();
    pitch = voice_.pitch();
}

void AudioSource::awake() { resolve(); }

void AudioSource::onEnable() {
    resolve();
    if (playOnAwake) play();
}

// Uses the voice directly: a sound still pending has never played, so stopping need not fetch it.
void AudioSource::onDisable() { voice_.stop(); }

void AudioSource::setClip(std::string_view id) {
    // Without this, the next held() would replace the new clip with the earlier pending one.
    fetchPending_ = {};
    const AudioClip* c = id.empty() ? nullptr : resolver(id);
    if (!c && !id.empty())
        logLine("AudioSource on '", gameObject() ? objectPath(gameObject()) : std::string("?"),
                "': no sound named '", id, "'");
    if (clip != id) clip = std::string(id);
    voice_.setClip(c);
}

std::string_view AudioSource::clipName() const {
    // A sound of the bank not fetched yet is named by its id: looking sources up by the name of
    // their sound (as the game's audio controller does for every play and stop) fetches nothing.
    if (!fetchPending_.empty()) return fetchPending_;
    const AudioClip* c = voice_.clip();
    return c ? std::string_view(c->name()) : std::string_view();
}

void AudioSource::play() {
    resolve();
    held();
    // Picks up fields written directly since the last play, before the voice starts.
    applyFields();
    voice_.play();
}

void AudioSource::stop() { voice_.stop(); }
void AudioSource::pause() { held().pause(); }
void AudioSource::unPause() { held().unPause(); }

void AudioSource::setVolume(float v) {
    held().setVolume(v);
    volume = voice_.volume();
}

void AudioSource::setPitch(float p) {
    held().setPitch(p);
    pitch = voice_.pitch();
}

void AudioSource::setLoop(bool l) {
    held().setLoop(l);
    loop = l;
}

} // namespace canopy
