/*
 * Finds sounds by clip name among the audio sources gathered in awake, and plays, stops, pauses
 * and fades them. awake must run first: it records each source with its volume at that moment,
 * which later calls treat as the sound's default. Playing consults the stored sound settings on
 * each call, while stopping does not, so a sound can still be ended after sound is switched off.
 * Fades and delays run as tasks beside the caller.
 */
#include "presentation/AudioController.h"

#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Trace.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "presentation/RunControl.h"
#include "presentation/RunnerView.h"

namespace canopy {

CANOPY_REGISTER(AudioController, Component) {
    t.field("ambientsRoot", &AudioController::ambientsRoot);
    t.field("musicsRoot", &AudioController::musicsRoot);
    t.field("shortsRoot", &AudioController::shortsRoot);
    t.field("playerEffectsRoot", &AudioController::playerEffectsRoot);
    t.field("villainEffectsRoot", &AudioController::villainEffectsRoot);
    t.field("powerupsRoot", &AudioController::powerupsRoot);
    t.field("UiEffetcsRoot", &AudioController::UiEffetcsRoot);
    t.field("fadeTime", &AudioController::fadeTime);
    t.op("playSound", &AudioController::playSound);
    t.op("playSoundPitched", &AudioController::playSoundPitched);
    t.op("playSoundDelayed", &AudioController::playSoundDelayed);
    t.op("stopSound", &AudioController::stopSound);
    t.op("pauseSound", &AudioController::pauseSound);
    t.op("stopAllSounds", &AudioController::stopAllSounds);
    t.op("muteGame", &AudioController::muteGame);
    t.op("handlePause", &AudioController::handlePause);
    t.op("returnToMainTheme", &AudioController::returnToMainTheme);
    t.op("playRandomOuch", &AudioController::playRandomOuch);
}

CANOPY_REGISTER(AudioPlayListener, Component) {
    t.field("audioSource", &AudioPlayListener::audioSource);
    t.field("onAudioPlayingFinished", &AudioPlayListener::onAudioPlayingFinished);
}

void AudioController::awake() {
    GameObject* roots[7] = {ambientsRoot, musicsRoot, shortsRoot, playerEffectsRoot,
                            villainEffectsRoot, powerupsRoot, UiEffetcsRoot};
    // The order of the roots decides which item wins when two share a clip name: one on
    // UiEffetcsRoot beats one on ambientsRoot. Sources are taken from the root object itself, not
    // from its children.
    for (int i = 0; i < 7; ++i) {
        if (!roots[i]) continue;
        for (auto& c : roots[i]->components())
            if (auto* src = dynamic_cast<AudioSource*>(c.get())) lists_[i]->push_back({src, src->volume});
    }
    // This points into the lists, so it is looked up once they are filled; it is null if no source
    // has that clip.
    footSteps = getAudoClip("PlayerFootSteps");
}

// The walk does not stop at a match: the last matching item answers.
AudioItem* AudioController::getAudoClip(std::string_view clipName) {
    AudioItem* found = nullptr;
    for (auto* list : lists_)
        for (auto& item : *list)
            if (item.audioSource && item.audioSource->clipName() == clipName) found = &item;
    return found;
}

namespace {
bool soundOn(const Store& store) { return store.getInt("audio", 1) != 0; }
// The music switch of the menu ("music_off" = 1): the music tracks stay silent, the rest plays.
bool musicSwitchedOff(const Store& store, std::string_view id) {
    return id.starts_with("Music") && store.getInt("music_off", 0) == 1;
}
AudioItem* lookUp(AudioController& c, std::string_view id) {
    AudioItem* item = c.getAudoClip(id);
    if (!item) logLine("Audio clip not found:", id);
    return item;
}
} // namespace

void AudioController::playSound(std::string_view clipName, bool isFade) {
    if (!soundOn(services().store) || musicSwitchedOff(services().store, clipName)) return;
    AudioItem* item = lookUp(*this, clipName);
    if (!item) return;
    // An earlier fade-out may have left the source at volume 0.
    item->audioSource->setVolume(item->defaultVolume);
    if (isFade) startTask(FadeAudio(item, fadeTime, Fade::In));
    item->audioSource->play();
    Trace::sound(clipName, item->audioSource->pitch);
}

void AudioController::playSoundPitched(std::string_view clipName, float pitch) {
    if (!soundOn(services().store)) return;
    AudioItem* item = lookUp(*this, clipName);
    if (!item) return;
    item->audioSource->setVolume(item->defaultVolume);
    item->audioSource->setPitch(pitch);
    item->audioSource->play();
    Trace::sound(clipName, pitch);
}

// The name is taken by value so that the coroutine owns it through the wait; a view could outlive
// its text. The settings are tested when the delay ends, inside playSound.
Task AudioController::delayedPlay(std::string clipName, bool isFade, float delay) {
    co_await waitSeconds(delay);
    playSound(clipName, isFade);
}

void AudioController::playSoundDelayed(std::string clipName, bool isFade, float delay) {
    startTask(delayedPlay(std::move(clipName), isFade, delay));
}

void AudioController::stopSound(std::string_view clipName, bool isFade) {
    AudioItem* item = lookUp(*this, clipName);
    if (!item) return;
    if (isFade) startTask(FadeAudio(item, fadeTime, Fade::Out));
    else item->audioSource->stop();
}

void AudioController::pauseSound(std::string_view clipName) {
    if (AudioItem* item = lookUp(*this, clipName)) item->audioSource->pause();
}

void AudioController::stopAllSounds() {
    for (auto* list : lists_)
        for (auto& item : *list)
            if (item.audioSource) item.audioSource->stop();
}

// Fades the ambience, plus the music of the opening scene or the pause screen; without a run_ the
// state is empty and only the ambience is touched. Before an unmute the "audio" setting must
// already be on, because playSound tests it and would return without a sound.
void AudioController::muteGame(bool isMuted) {
    const std::string state = run_ ? run_->gameStateName() : std::string();
    auto act = [&](const char* id) {
        if (isMuted) stopSound(id, true);
        else playSound(id, true);
    };
    act("AmbianceJungle");
    if (state == GameStateName::openingScene) act("MusicStart");
    else if (state == GameStateName::pauseGame) act("MusicPause");
}

void AudioController::handlePause(bool isPaused) {
    if (isPaused) {
        // Cut at once, not faded: a fade-out begun here could end after play resumes and stop a
        // source started again meanwhile.
        for (const char* id : {"MusicGameLoop", "MusicStumple", "VillainStumple", "MusicKungfu"}) stopSound(id, false);
        playSound("MusicPause", false);
    } else {
        stopSound("MusicPause", false);
        returnToMainTheme();
    }
}

void AudioController::playRandomOuch() {
    static constexpr std::string_view ouch[] = {"PlayerOuch1", "PlayerOuch2", "PlayerOuch3"};
    // The index must lie in 0 to 2, so this counts on the draw leaving out 4: a 1 picks
    // PlayerOuch1 and a 3 picks PlayerOuch3.
    playSound(ouch[Random::range(1, 4) - 1], false);
}

void AudioController::fetchClips() {
    for (auto* list : lists_)
        for (auto& item : *list)
            if (item.audioSource) (void)item.audioSource->audioClip();
}

// Fades are not tracked: a fade-out still running stops its source at its end even if the sound was
// played again meanwhile.
Task AudioController::FadeAudio(AudioItem* audio, float timer, Fade fadeType) {
    float t = 0.f;
    AudioSource* src = audio->audioSource;
    const float def = audio->defaultVolume;
    src->setVolume(fadeType == Fade::In ? 0.f : def);
    while (t <= timer) {
        t += Time::deltaTime();
        // With a default of 0.8 and a timer of 2 s the level moves by 0.4 a second: after 0.5 s v
        // is 0.2, giving 0.2 when fading in and 0.6 when fading out.
        const float v = def / timer * t;
        src->setVolume(fadeType == Fade::In ? v : def - v);
        co_await nextFrame();
    }
    // The last pass can carry t past timer and so v past the default, which is why the exact end
    // value is set here.
    if (fadeType == Fade::In) {
        src->setVolume(def);
    } else {
        src->setVolume(0.f);
        src->stop();
    }
}

void AudioController::updateFootSteps() {
    const RunnerView* runner = run_ ? run_->runnerView() : nullptr;
    if (!runner) return;
    if (!footStepsTrig && runner->runnerEnabled()) {
        footStepsTrig = true;
        playSound("PlayerFootSteps", false);
    }
    if (footStepsTrig && !runner->runnerEnabled()) {
        footStepsTrig = false;
        stopSound("PlayerFootSteps", false);
    }
    // A jump silences the steps by volume and leaves the source running, so landing needs no
    // restart. This also overrides whatever volume another call gave that source.
    if (footSteps) footSteps->audioSource->setVolume(runner->runnerJumping() ? 0.f : footSteps->defaultVolume);
}

void AudioPlayListener::update() {
    if (audioSource && !audioSource->isPlaying()) {
        // Disabled before the callbacks run, so the list fires once and a callback may enable the
        // component again for another sound. Enable it when the source is already playing, or its
        // next update fires the list straight away.
        setEnabled(false);
        onAudioPlayingFinished.invoke();
    }
}

} // namespace canopy
