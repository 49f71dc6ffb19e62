// Pooled sound emitters. An emitter counts as playing for the length of its clip.
#include "framework/SoundIngameController.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "engine/EngineCore.h"
#include "engine/audio/Audio.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"

namespace Brivane {
namespace {
// Keeps a pool of emitters per event path and decides by time alone which are busy. Awake builds
// the pools, so a path that was not listed, or a call made before Awake, finds no pool and gets
// -1. PlaySound takes a free emitter, marks it busy until now plus the clip's length, and passes
// the sound itself to SoundManager. The index it returns is what StopSound and IsPlaying take,
// together with the same path.
constexpr double kUnknownLength = 1.0;

// Builds the number from the highest byte down: 0x44 0xAC gives 0xAC44, or 44100. The unsigned
// cast stops bytes from 0x80 up being sign-extended. The caller must have checked that the range
// lies inside the string.
std::uint64_t ReadLE(const std::string& s, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}
}  // namespace

double SoundFileLength(const std::string& file, double fallback) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fallback;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.rfind("OggS", 0) == 0) {
        // Vorbis identification header: 0x01 "vorbis", version (4), channels (1), rate (4).
        std::size_t id = data.find("\x01vorbis");
        // The last page's 8-byte granule position, 6 bytes into its header, is the stream's final
        // sample count, hence the check for 14 bytes.
        std::size_t last = data.rfind("OggS");
        if (id == std::string::npos || id + 16 > data.size() || last + 14 > data.size()) return fallback;
        double rate = double(ReadLE(data, id + 12, 4));
        double samples = double(ReadLE(data, last + 6, 8));
        // For example, 88200 samples at a rate of 44100 last 2 seconds.
        return rate > 0 ? samples / rate : fallback;
    }
    if (data.rfind("RIFF", 0) == 0 && data.size() > 44) {
        double byteRate = double(ReadLE(data, 28, 4));
        // The search starts past the 12-byte RIFF/WAVE header; the chunk's size follows its
        // 4-letter tag.
        std::size_t chunk = data.find("data", 12);
        if (byteRate <= 0 || chunk == std::string::npos || chunk + 8 > data.size()) return fallback;
        return double(ReadLE(data, chunk + 4, 4)) / byteRate;
    }
    return fallback;
}

double SoundIngameController::Now() const {
    engine::Engine* e = GetEngine();
    return e ? e->Clock().Time() : 0.0;
}

// The result is cached per path, the one-second fallback included, so each file is read at most
// once.
double SoundIngameController::ClipLength(const std::string& eventPath) {
    if (auto it = m_clipLength.find(eventPath); it != m_clipLength.end()) return it->second;
    double length = kUnknownLength;
    if (engine::Engine* e = GetEngine())
        if (auto file = e->Res().SoundPath(engine::Audio::ResourcePathOf(eventPath)))
            length = SoundFileLength(file->string(), kUnknownLength);
    m_clipLength[eventPath] = length;
    return length;
}

SoundIngameController::Emitter SoundIngameController::MakeEmitter() {
    Emitter e;
    e.node = &GetNode().CreateChild(std::string(SFX_NAME));
    e.node->size = {0, 0};
    return e;
}

void SoundIngameController::Awake() {
    for (const SoundIngameData& data : m_listSound) {
        if (data.Event.empty()) continue;
        // Entries that repeat an Event add to the same pool, and the last one's
        // AllowInstantiateMore holds.
        auto& list = m_dictEventEmitter[data.Event];
        for (int i = 0; i < data.NumberPreload; ++i) list.push_back(MakeEmitter());
        m_dicAllowInstantiateMore[data.Event] = data.AllowInstantiateMore;
    }
}

int SoundIngameController::PlaySound(std::string_view eventPath) {
    auto it = m_dictEventEmitter.find(eventPath);
    if (it == m_dictEventEmitter.end()) return -1;
    auto& list = it->second;
    const double now = Now();
    int index = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].playingUntil <= now) {
            index = int(i);
            break;
        }
    if (index < 0) {
        auto grow = m_dicAllowInstantiateMore.find(eventPath);
        if (grow == m_dicAllowInstantiateMore.end() || !grow->second) return -1;
        list.push_back(MakeEmitter());
        index = int(list.size()) - 1;
    }
    list[index].playingUntil = now + ClipLength(it->first);
    // The emitter is taken even with the sound switch off, so the returned index does not depend
    // on the switch. The switch is checked here, hence the forced call.
    if (m_sound.IsSoundOn()) m_sound.PlaySound(eventPath, true);
    return index;
}

bool SoundIngameController::StopSound(std::string_view eventPath, int id, bool stopAll) {
    auto it = m_dictEventEmitter.find(eventPath);
    if (it == m_dictEventEmitter.end()) return false;
    auto& list = it->second;
    if (stopAll) {
        for (Emitter& e : list) e.playingUntil = -1;
        return true;
    }
    if (id < 0 || id >= int(list.size())) return false;
    list[id].playingUntil = -1;
    return true;
}

int SoundIngameController::EmitterCount(std::string_view eventPath) const {
    auto it = m_dictEventEmitter.find(eventPath);
    return it == m_dictEventEmitter.end() ? 0 : int(it->second.size());
}

bool SoundIngameController::IsPlaying(std::string_view eventPath, int id) const {
    auto it = m_dictEventEmitter.find(eventPath);
    if (it == m_dictEventEmitter.end() || id < 0 || id >= int(it->second.size())) return false;
    // Strictly later, to mirror the <= in PlaySound: at the exact end time the emitter is free and
    // no longer playing.
    return it->second[id].playingUntil > Now();
}

}  // namespace Brivane
