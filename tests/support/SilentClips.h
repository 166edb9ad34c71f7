#pragma once
// A silent one-sample clip per sound id, made on first use: enough for the sound player of a
// fixture scene to find and "play" every sound (AudioSource::setClipResolver(test::silentClip)).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace canopy::test {

inline const AudioClip* silentClip(std::string_view id) {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    auto it = clips.find(id);
    if (it == clips.end())
        it = clips.emplace(std::string(id), std::make_unique<AudioClip>(std::string(id), std::vector<float>{0.f}, 22050)).first;
    return it->second.get();
}

} // namespace canopy::test
