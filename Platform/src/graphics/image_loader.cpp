/*
 * Loads images through URLLoader, either at once or as a task, caps each response's size to what
 * the pixel budget allows, refuses responses that are not image types, and decodes through
 * IncrementalImageSource. The asynchronous load keeps its state in one shared ImageLoad that every
 * handler captures: data feeds the source, progress gets each new partial image, and complete
 * clears the handlers so the completion runs at most once.
 */
#include "Platform/graphics/image_loader.h"

#include <algorithm>
#include <utility>

#include "Platform/foundation/text_excerpt.h"
#include "Platform/graphics/image.h"
#include "Platform/graphics/incremental_image_source.h"

namespace plat {

namespace {

// No image within a pixel budget needs a larger file than its raw pixels at 16 bits a channel, plus
// room for the container around them.
constexpr std::int64_t ContainerAllowance = std::int64_t{1} << 20;

URLRequest withPixelLimit(URLRequest request, std::int64_t maxPixels) {
    // 8 bytes a pixel is four channels of 16 bits: a budget of 1,000,000 pixels allows 8,000,000 +
    // 1,048,576 bytes.
    const std::int64_t maxBytes = std::clamp<std::int64_t>(maxPixels, 0, Image::MaxPixelCount) * 8 + ContainerAllowance;
    // The request's own limit is kept only when it is set and smaller.
    if (request.maxBytes <= 0 || request.maxBytes > maxBytes) request.maxBytes = maxBytes;
    return request;
}

URLError notAnImage(const URLResponse& response) {
    return {URLError::Code::BadContent,
            "not an image: " + (response.mimeType.empty() ? std::string("no MIME type") : excerpt(response.mimeType))};
}

URLError undecodable(const IncrementalImageSource& source) {
    return {URLError::Code::BadContent, "the image does not decode: " + source.error()};
}

// One asynchronous load, on the main thread.
struct ImageLoad {
    IncrementalImageSource source;
    std::function<void(const ImageLoader::Result&)> completion;
    std::function<void(const std::shared_ptr<Image>&)> progress;
    std::optional<URLError> refusal;
    std::weak_ptr<URLTask> task;
    std::shared_ptr<Image> shown;  // the last image handed to progress

    ImageLoad(double scale, std::int64_t maxPixels) : source(scale, maxPixels) {}

    // Lets both handlers go before the completion runs: either may hold the owner of the task.
    void complete(ImageLoader::Result result) {
        // exchange leaves completion null, so a later call from another handler does nothing.
        auto done = std::exchange(completion, nullptr);
        progress = nullptr;
        if (done) done(result);
    }
};

}  // namespace

bool ImageLoader::isImageMimeType(const std::string& mimeType) { return mimeType.rfind("image/", 0) == 0; }

ImageLoader::Result ImageLoader::load(const URLRequest& request, double scale, std::int64_t maxPixels) {
    URLResult loaded = URLLoader::load(withPixelLimit(request, maxPixels));
    if (loaded.error) return {nullptr, loaded.error};
    // A missing response counts as one with no MIME type, which is refused.
    const URLResponse response = loaded.response.value_or(URLResponse{});
    if (!isImageMimeType(response.mimeType)) return {nullptr, notAnImage(response)};
    IncrementalImageSource source(scale, maxPixels);
    source.append(loaded.data, true);
    if (auto image = source.completeImage()) return {image, std::nullopt};
    return {nullptr, undecodable(source)};
}

std::shared_ptr<URLTask> ImageLoader::start(const URLRequest& request, std::function<void(const Result&)> completion,
                                            std::function<void(const std::shared_ptr<Image>&)> progress, double scale,
                                            std::int64_t maxPixels) {
    // Shared by the handlers; the task is held weakly so that this state does not keep it alive.
    auto load = std::make_shared<ImageLoad>(scale, maxPixels);
    load->completion = std::move(completion);
    load->progress = std::move(progress);

    URLLoader::Handlers handlers;
    handlers.onResponse = [load](const URLResponse& response) {
        if (isImageMimeType(response.mimeType)) return true;
        // Noted so that onFail, when the loader fails after this refusal, reports it instead of
        // the loader's own error.
        load->refusal = notAnImage(response);
        return false;
    };
    handlers.onData = [load](std::span<const std::uint8_t> bytes) {
        load->source.append(bytes);
        if (load->source.status() == IncrementalImageSource::Status::Failed) {
            // Broken or too large: no point in the rest of the bytes.
            if (auto task = load->task.lock()) task->cancel();
            load->complete({nullptr, undecodable(load->source)});
            return;
        }
        if (!load->progress) return;
        auto image = load->source.image();
        // The same image as last time is not handed to progress again.
        if (!image || image == load->shown) return;
        load->shown = image;
        load->progress(image);
    };
    handlers.onFinish = [load](const URLResponse&) {
        // An empty final append tells the source that the data has ended.
        load->source.append({}, true);
        if (auto image = load->source.completeImage())
            load->complete({image, std::nullopt});
        else
            load->complete({nullptr, undecodable(load->source)});
    };
    handlers.onFail = [load](const URLError& error) { load->complete({nullptr, load->refusal ? *load->refusal : error}); };

    auto task = URLLoader::start(withPixelLimit(request, maxPixels), std::move(handlers));
    load->task = task;
    return task;
}

}  // namespace plat
