/*
 * Reads Ogg Vorbis in two ways: a quick look at a file's first and last pages, and a full decoder
 * over a file or a block of memory. The peek parses pages with libogg and returns nothing as soon
 * as something is unusual. The reader opens through vorbisfile, checks the format once, then hands
 * out stereo float frames from its current position. Both ways accept the same channel counts and
 * sample rates, and those limits must stay equal.
 */
#include "platform/audio/Vorbis.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/audio/AudioError.h"

namespace kv {
namespace {

// A read cursor over borrowed bytes; pos never passes bytes.size(), which keeps the subtraction in
// memRead from wrapping.
struct Memory {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// Behaves like fread for vorbisfile: it copies whole items only and returns their count, with 0 as
// the end. Dividing the remaining bytes by size bounds the count without a product that could
// overflow.
std::size_t memRead(void* dst, std::size_t size, std::size_t count, void* src) {
    auto* m = static_cast<Memory*>(src);
    if (size == 0) return 0;
    std::size_t n = std::min(count, (m->bytes.size() - m->pos) / size);
    if (n > 0) std::memcpy(dst, m->bytes.data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}

// Gives the end of a sentence; callers put the stream's name in front.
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

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The next whole page of `file` through `sync`, reading at most `budget` more bytes; false at the end.
bool nextPage(std::FILE* file, ogg_sync_state& sync, ogg_page& page, std::size_t budget) {
    // Pages already buffered are handed out before the budget is looked at, so a spent budget
    // stops reading but loses no complete page. A failed buffer request, a read error and the end
    // of the file all return false; a caller that must tell them apart asks ferror.
    while (true) {
        int got = ogg_sync_pageout(&sync, &page);
        if (got == 1) return true;
        if (got < 0) continue;  // skipped bytes that were no page
        if (budget == 0) return false;
        const std::size_t chunk = std::min<std::size_t>(budget, 4096);
        char* into = ogg_sync_buffer(&sync, static_cast<long>(chunk));
        std::size_t n = into ? std::fread(into, 1, chunk, file) : 0;
        if (n == 0) return false;
        ogg_sync_wrote(&sync, static_cast<long>(n));
        budget -= n;
    }
}

// Frees the libogg buffer on every return path of the peek. A page points into that buffer, so it
// is valid only while its Sync lives and until the next page is asked for.
struct Sync {
    ogg_sync_state state{};
    Sync() { ogg_sync_init(&state); }
    ~Sync() { ogg_sync_clear(&state); }
};

}  // namespace

// Takes rate, channels and serial number from the first page, then searches the file's tail for
// the last granule position. An empty result does not mean the file is bad, only that it takes a
// full open to find out.
std::optional<VorbisPeek> peekVorbisFile(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    VorbisPeek peek;
    int serial = 0;
    {
        // The identification header: the first packet, alone on the first page.
        Sync sync;
        ogg_page page;
        if (!nextPage(file.get(), sync.state, page, 65536) || !ogg_page_bos(&page)) return std::nullopt;
        serial = ogg_page_serialno(&page);
        ogg_stream_state stream;
        if (ogg_stream_init(&stream, serial) != 0) return std::nullopt;
        ogg_packet packet;
        // pagein copies the page into the stream, and the packet points into that copy. The stream
        // must therefore stay uncleared until the header has been parsed.
        bool read = ogg_stream_pagein(&stream, &page) == 0 && ogg_stream_packetout(&stream, &packet) == 1;
        vorbis_info info;
        vorbis_comment comment;
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        // If an earlier test fails, info keeps its zeroed fields; the copies below are then
        // harmless, because the function returns empty before they are used.
        bool vorbis = read && vorbis_synthesis_idheader(&packet) && vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
        // The rate is a long in the library; capping it lets it fit an int, and a capped value
        // still fails the range test below.
        peek.rate = static_cast<int>(std::min<long>(info.rate, 1 << 30));
        peek.channels = info.channels;
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_stream_clear(&stream);
        // Another stream beside this one starts on the next page as well; vorbisfile would pick.
        if (!vorbis || (nextPage(file.get(), sync.state, page, 65536) && ogg_page_bos(&page))) return std::nullopt;
    }
    // The same limits as checkFormat(), so a format the reader would refuse is not reported here.
    if (peek.channels < 1 || peek.channels > 2 || peek.rate < 8000 || peek.rate > 192000) return std::nullopt;
    // The last page that ends a packet: in the last 8 KiB as a rule, in the last 64 KiB at most (a
    // page holds at most 65,307 bytes).
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
    const long size = std::ftell(file.get());
    if (size < 0) return std::nullopt;
    // The longer tail is read only when the short one held no page that ends a packet. Each pass
    // starts with a fresh Sync, since it seeks back and reads the tail again.
    for (long tail : {8192L, 65536L}) {
        const long from = std::max<long>(0, size - tail);
        if (std::fseek(file.get(), from, SEEK_SET) != 0) return std::nullopt;
        Sync sync;
        ogg_page page;
        // data tells whether a starting page would belong to a new stream. From offset 0 the
        // file's own first page is expected, so it begins false and turns true at the first other
        // page; from a later offset any starting page is a second stream.
        bool found = false, data = from > 0;
        while (nextPage(file.get(), sync.state, page, static_cast<std::size_t>(size - from))) {
            // Another stream after this one: a chain, which vorbisfile measures link by link.
            if (ogg_page_serialno(&page) != serial || (ogg_page_bos(&page) && data)) return std::nullopt;
            data = data || !ogg_page_bos(&page);
            // A page on which no packet ends has granule position -1 and is passed over. Later
            // pages overwrite earlier ones, so the last valid position remains.
            if (ogg_page_granulepos(&page) >= 0) {
                peek.lastGranule = ogg_page_granulepos(&page);
                found = true;
            }
        }
        // nextPage() also returns false on a read error, and a position found before one may not
        // be the last.
        if (std::ferror(file.get())) return std::nullopt;
        if (found) return peek;
        // The whole file has been searched, so a longer tail would find nothing more.
        if (from == 0) break;
    }
    return std::nullopt;
}

// Lives on the heap because vorbisfile keeps a pointer to memory: moving a VorbisReader moves only
// the unique_ptr and leaves that address valid. open is set only after a successful open, as a
// failed one leaves nothing for ov_clear to release.
struct VorbisReader::State {
    OggVorbis_File file{};
    Memory memory;
    bool open = false;
    ~State() {
        if (open) ov_clear(&file);
    }
};

// These members are defined here because State is incomplete in the header, and unique_ptr needs
// the full type to destroy it.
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
    // Set before checkFormat(), which may throw: the state's destructor then closes the decoder
    // and, with it, the file that ov_fopen opened.
    state->open = true;
    VorbisReader reader(std::move(state));
    reader.name_ = path;
    reader.checkFormat();
    return reader;
}

// The bytes are not copied, so they must outlive the reader. Without a seek callback vorbisfile
// knows no total length, so seekFrame() and length() throw on such a reader.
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

// Records the format of the current link; read() later holds every block to it, so callers can
// rely on one rate for the whole stream.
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

// One decoder call may return fewer frames than asked for, so this loops until maxFrames or the
// end. Frames appended before a throw stay in out.
std::size_t VorbisReader::read(std::vector<float>& out, int maxFrames) {
    std::size_t total = 0;
    while (static_cast<int>(total) < maxFrames) {
        float** pcm = nullptr;
        int link = 0;
        long n = ov_read_float(&state_->file, &pcm, maxFrames - static_cast<int>(total), &link);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the data: vorbisfile resynchronises on the next page
        if (n < 0) throw AudioError("audio: " + name_ + ": " + describe(static_cast<int>(n)));
        // A chained file may switch format at a link boundary. The check comes before any sample
        // of the block is copied, as pcm[1] exists only when the block has two channels.
        vorbis_info* info = ov_info(&state_->file, link);
        if (!info || info->channels != channels_ || info->rate != rate_)
            throw AudioError("audio: " + name_ + ": changes its channels or rate part way through");
        // For mono both pointers name the same channel, so each sample is written twice: 0.1, 0.2
        // becomes 0.1, 0.1, 0.2, 0.2.
        float* right = channels_ == 2 ? pcm[1] : pcm[0];
        for (long i = 0; i < n; ++i) {
            out.push_back(pcm[0][i]);
            out.push_back(right[i]);
        }
        total += static_cast<std::size_t>(n);
    }
    return total;
}

// A negative frame goes to 0 and one past the end to the length, where the next read() returns 0.
void VorbisReader::seekFrame(std::int64_t frame) {
    ogg_int64_t length = ov_pcm_total(&state_->file, -1);
    if (length < 0) throw AudioError("audio: " + name_ + ": cannot be positioned");
    int rc = ov_pcm_seek(&state_->file, std::clamp<ogg_int64_t>(frame, 0, length));
    if (rc < 0) throw AudioError("audio: " + name_ + ": " + describe(rc));
}

// vorbisfile reports an error as a negative position, which reads here as frame 0 instead of
// throwing.
std::int64_t VorbisReader::tell() const { return std::max<std::int64_t>(ov_pcm_tell(&state_->file), 0); }

std::int64_t VorbisReader::length() const {
    ogg_int64_t length = ov_pcm_total(&state_->file, -1);
    if (length < 0) throw AudioError("audio: " + name_ + ": has no known length");
    return length;
}

}  // namespace kv
