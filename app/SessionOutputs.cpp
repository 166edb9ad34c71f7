/*
 * Turns the two output options into files, with error_ holding the last failure behind the
 * option's name. An option left empty leaves its file closed, and later calls take a closed file
 * as success, so the caller need not look at the options again. After open(), the recording grows
 * through frameDone() and ends in finishRecording(), while the picture is completed in one step by
 * writeScreenshot() or dropped by screenshotNotTaken().
 */
#include "app/SessionOutputs.h"

#include <cstdint>
#include <vector>

#include <stb_image_write.h>

#include "platform/input/InputRecorder.h"
#include "platform/render/RenderSystem.h"

namespace canopy::app {

namespace {
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
// The array also holds the terminating zero, so its sizeof would be 9.
constexpr size_t kPngSignatureSize = 8;

void appendTo(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}
} // namespace

bool SessionOutputs::open(const Options& o) {
    if (!o.recordFile.empty()) {
        if (!record_.open(o.recordFile) ||
            !record_.write(InputRecorder::headerFor(o.width, o.height))) {
            error_ = "--record: " + record_.error();
            return false;
        }
    }
    if (!o.screenshotFile.empty()) {
        if (!screenshot_.open(o.screenshotFile) ||
            !screenshot_.write(std::string_view(kPngSignature, kPngSignatureSize))) {
            error_ = "--screenshot: " + screenshot_.error();
            return false;
        }
    }
    return true;
}

bool SessionOutputs::frameDone() {
    if (!recorder_ || !record_.isOpen()) return true;
    const std::string text = recorder_->takeNewEventsText();
    if (text.empty() || record_.write(text)) return true;
    error_ = "--record: " + record_.error();
    return false;
}

bool SessionOutputs::finishRecording() {
    if (!record_.isOpen()) return true;
    // Must come before close(): on a closed file frameDone() reports success without writing, and
    // the last events would be lost.
    if (!frameDone()) return false;
    if (!record_.close()) {
        error_ = "--record: " + record_.error();
        return false;
    }
    return true;
}

bool SessionOutputs::writeScreenshot() {
    if (!screenshot_.isOpen()) return true;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!RenderSystem::get().readPixels(rgba, w, h)) {
        error_ = "--screenshot: nothing is being drawn (no display), so " + screenshot_.path() + " stays empty";
        screenshot_.discard();
        return false;
    }
    std::string png;
    png.reserve(size_t(w) * size_t(h));
    // open() has already put the signature in the file, so the encoder's own copy is checked here
    // and cut off below; the two parts then join into one PNG.
    if (!stbi_write_png_to_func(appendTo, &png, w, h, 4, rgba.data(), w * 4) || png.size() < kPngSignatureSize ||
        png.compare(0, kPngSignatureSize, kPngSignature, kPngSignatureSize) != 0) {
        error_ = "--screenshot: the picture could not be encoded";
        screenshot_.discard();
        return false;
    }
    if (!screenshot_.write(std::string_view(png).substr(kPngSignatureSize)) || !screenshot_.close()) {
        error_ = "--screenshot: " + screenshot_.error();
        screenshot_.discard(); // half a picture is no picture
        return false;
    }
    return true;
}

void SessionOutputs::screenshotNotTaken() { screenshot_.discard(); }

} // namespace canopy::app
