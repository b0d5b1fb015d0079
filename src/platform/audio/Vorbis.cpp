#include "platform/audio/Vorbis.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/audio/AudioError.h"

namespace kv {
namespace {

struct Memory {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

std::size_t memRead(void* dst, std::size_t size, std::size_t count, void* src) {
    auto* m = static_cast<Memory*>(src);
    if (size == 0) return 0;
    std::size_t n = std::min(count, (m->bytes.size() - m->pos) / size);
    if (n > 0) std::memcpy(dst, m->bytes.data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}

std::string describe(int code) {
    switch (code) {
        case OV_EREAD: return "cannot be read";
        case OV_ENOTVORBIS: return "is not an Ogg Vorbis stream";
        case OV_EVERSION: return "has an unsupported Vorbis version";
        case OV_EBADHEADER: return "has a damaged Vorbis header";
        case OV_EBADLINK: return "has a damaged or invalid link";
        case OV_ENOSEEK: return "cannot be positioned";
        case OV_EINVAL: return "is in an invalid state";
        case OV_EFAULT: return "made the Vorbis decoder fail";
        default: return "is damaged (Vorbis error " + std::to_string(code) + ")";
    }
}

}  // namespace

struct VorbisReader::State {
    OggVorbis_File file{};
    Memory memory;
    bool open = false;
    ~State() {
        if (open) ov_clear(&file);
    }
};

VorbisReader::VorbisReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
VorbisReader::VorbisReader(VorbisReader&&) noexcept = default;
VorbisReader& VorbisReader::operator=(VorbisReader&&) noexcept = default;
VorbisReader::~VorbisReader() = default;

VorbisReader VorbisReader::openFile(const std::string& path) {
    auto state = std::make_unique<State>();
    // Checked first so a missing file reads as missing rather than as a read error.
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) throw AudioError("audio: " + path + ": cannot be opened");
    std::fclose(probe);
    int rc = ov_fopen(path.c_str(), &state->file);
    if (rc < 0) throw AudioError("audio: " + path + ": " + describe(rc));
    state->open = true;
    VorbisReader reader(std::move(state));
    reader.name_ = path;
    reader.checkFormat();
    return reader;
}

VorbisReader VorbisReader::openMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
    auto state = std::make_unique<State>();
    state->memory.bytes = bytes;
    // Read straight through, not seekable: vorbisfile then skips its search for the last page, and
    // a file that was cut short still gives what it holds.
    ov_callbacks callbacks{memRead, nullptr, nullptr, nullptr};
    int rc = ov_open_callbacks(&state->memory, &state->file, nullptr, 0, callbacks);
    if (rc < 0) throw AudioError("audio: " + name + ": " + describe(rc));
    state->open = true;
    VorbisReader reader(std::move(state));
    reader.name_ = name;
    reader.checkFormat();
    return reader;
}

void VorbisReader::checkFormat() {
    vorbis_info* info = ov_info(&state_->file, -1);
    if (!info) throw AudioError("audio: " + name_ + ": has no Vorbis stream information");
    if (info->channels < 1 || info->channels > 2)
        throw AudioError("audio: " + name_ + ": has " + std::to_string(info->channels) +
                         " channels; only mono and stereo are supported");
    if (info->rate < 8000 || info->rate > 192000)
        throw AudioError("audio: " + name_ + ": has an unsupported sample rate of " + std::to_string(info->rate));
    rate_ = static_cast<int>(info->rate);
    channels_ = info->channels;
}

std::size_t VorbisReader::read(std::vector<float>& out, int maxFrames) {
    std::size_t total = 0;
    while (static_cast<int>(total) < maxFrames) {
        float** pcm = nullptr;
        int link = 0;
        long n = ov_read_float(&state_->file, &pcm, maxFrames - static_cast<int>(total), &link);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the data: vorbisfile resynchronises on the next page
        if (n < 0) throw AudioError("audio: " + name_ + ": " + describe(static_cast<int>(n)));
        vorbis_info* info = ov_info(&state_->file, link);
        if (!info || info->channels != channels_ || info->rate != rate_)
            throw AudioError("audio: " + name_ + ": changes its channels or rate part way through");
        float* right = channels_ == 2 ? pcm[1] : pcm[0];
        for (long i = 0; i < n; ++i) {
            out.push_back(pcm[0][i]);
            out.push_back(right[i]);
        }
        total += static_cast<std::size_t>(n);
    }
    return total;
}

void VorbisReader::seekFrame(std::int64_t frame) {
    ogg_int64_t length = ov_pcm_total(&state_->file, -1);
    if (length < 0) throw AudioError("audio: " + name_ + ": cannot be positioned");
    int rc = ov_pcm_seek(&state_->file, std::clamp<ogg_int64_t>(frame, 0, length));
    if (rc < 0) throw AudioError("audio: " + name_ + ": " + describe(rc));
}

std::int64_t VorbisReader::tell() const { return std::max<std::int64_t>(ov_pcm_tell(&state_->file), 0); }

std::int64_t VorbisReader::length() const {
    ogg_int64_t length = ov_pcm_total(&state_->file, -1);
    if (length < 0) throw AudioError("audio: " + name_ + ": has no known length");
    return length;
}

}  // namespace kv
