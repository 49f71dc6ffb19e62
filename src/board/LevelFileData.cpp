// Readers and invariant checks of the level files and the level list.
#include "board/LevelFileData.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "board/GameConstant.h"

namespace Brivane::Tessly {

namespace {

// Turns level texts into checked records. ParseBoardData first tries BoardDataReader, a direct
// pass over the text, and falls back to the general JSON reader when that gives up; ParseMapJson
// reads the other level format and ParseLevelList the level rows. Boards of both formats end in
// CheckLayerCounts, which returns an empty string for a good board or else the problem in words,
// and `what` is put in front of it for the error. CheckFitsBoardArea stands apart: no parser here
// calls it.
std::string Failure(std::string_view what, const std::string& problem) {
    return std::string(what) + ": " + problem;
}

std::string CheckLayerCounts(const std::vector<size_t>& counts) {
    if (counts.empty()) return "has no layers";
    size_t total = 0;
    for (size_t count : counts) total += count;
    // Tested before the single layers, so a board with too many tiles is reported as that even
    // when it also has an empty layer.
    if (total > LevelFileLimits::MAX_TILES) {
        return "has " + std::to_string(total) + " tiles, more than the " +
               std::to_string(LevelFileLimits::MAX_TILES) + " a board holds";
    }
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) return "layer " + std::to_string(i) + " is empty";
    }
    // Only the total counts: layers of 4, 3 and 2 make 9 and pass, layers of 4 and 3 make 7 and
    // fail.
    if (total % 3 != 0) return "has " + std::to_string(total) + " tiles, not a multiple of 3";
    return {};
}

// Reads the usual shape of a new-format level file straight into its record, without a JSON
// tree in between: objects with only the record's own members, numbers, no nulls, no escapes.
// Anything else (and every fault) gives up, and the file is read the general way, which gives
// the same record or names the fault; so both ways agree on every file.
class BoardDataReader {
  public:
    // Keeps pointers into the text without copying it, so the text must outlive the reader and the
    // keys it hands out.
    explicit BoardDataReader(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    // Succeeds only if nothing but white space follows the object. After a false return `out` may
    // be partly filled and must be dropped.
    bool Read(BoardData& out) {
        if (!ReadBoard(out)) return false;
        SkipSpace();
        return m_p == m_end;
    }

  private:
    void SkipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    // On a miss only white space has been consumed, so the caller can go on to try another
    // character.
    bool Take(char c) {
        SkipSpace();
        if (m_p == m_end || *m_p != c) return false;
        ++m_p;
        return true;
    }
    bool Peek(char c) {
        SkipSpace();
        return m_p != m_end && *m_p == c;
    }
    bool Key(std::string_view& key) {
        if (!Take('"')) return false;
        const char* start = m_p;
        while (m_p != m_end && *m_p != '"') {
            // Giving up on escapes lets the key stay a plain view into the text, with nothing to
            // decode.
            if (*m_p == '\\' || static_cast<unsigned char>(*m_p) < 0x20) return false;
            ++m_p;
        }
        if (m_p == m_end) return false;
        key = std::string_view(start, static_cast<std::size_t>(m_p - start));
        ++m_p;
        return Take(':');
    }
    // JSON's number grammar; an integer is read as one and converted, as the general reader does.
    bool Number(float& out) {
        SkipSpace();
        // The grammar is walked by hand first because from_chars accepts more than JSON does, such
        // as inf or 007.
        const char* start = m_p;
        if (m_p != m_end && *m_p == '-') ++m_p;
        if (m_p == m_end || *m_p < '0' || *m_p > '9') return false;
        // No digit may follow a leading 0: for 012 the number ends after the 0, and the caller
        // then finds a 1 where it needs a comma or a closing bracket.
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        }
        bool integer = true;
        if (m_p != m_end && *m_p == '.') {
            integer = false;
            ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9') return false;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            integer = false;
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9') return false;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        }
        if (integer) {
            // With at most 15 characters, sign included, the value is sure to fit a long long.
            if (m_p - start > 15) return false;  // far beyond a board; the general reader decides
            long long v = 0;
            if (std::from_chars(start, m_p, v).ec != std::errc{}) return false;
            out = static_cast<float>(v);
            return true;
        }
        double v = 0;
        auto [end, ec] = std::from_chars(start, m_p, v);
        // 1e39 is a fine double but beyond the range of float, so it gives up here, before a cast
        // that would be undefined for it.
        if (ec != std::errc{} || end != m_p || !(std::fabs(v) <= std::numeric_limits<float>::max()))
            return false;
        out = static_cast<float>(v);
        return true;
    }
    // An object whose members are all read by `member(key)`; a repeated member gives up.
    template <class F>
    bool Object(F&& member) {
        if (!Take('{')) return false;
        if (Take('}')) return true;
        unsigned seen = 0;
        do {
            std::string_view key;
            if (!Key(key)) return false;
            // `member` reads the value and returns a bit number for its key, or -1 to give up. A
            // bit may be set only once, so a second "x" in one vector fails.
            const int bit = member(key);
            if (bit < 0 || (seen & (1u << bit))) return false;
            seen |= 1u << bit;
        } while (Take(','));
        return Take('}');
    }
    template <class F>
    bool Array(F&& element) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        // A comma always leads to another element, so a trailing comma as in [1,] fails on the
        // missing one.
        do {
            if (!element()) return false;
        } while (Take(','));
        return Take(']');
    }
    bool ReadVector(SerializedVector3& v) {
        bool ok = true;
        return Object([&](std::string_view key) {
                   if (key.size() != 1 || (key[0] != 'x' && key[0] != 'y' && key[0] != 'z')) return -1;
                   float& out = key[0] == 'x' ? v.x : key[0] == 'y' ? v.y : v.z;
                   ok = ok && Number(out);
                   // x, y and z give bits 0, 1 and 2. A member that the text leaves out keeps the
                   // value it had.
                   return ok ? key[0] - 'x' : -1;
               }) &&
               ok;
    }
    bool ReadLayer(BoardLayer& layer) {
        return Object([&](std::string_view key) {
            if (key == "LayerPosition") return ReadVector(layer.LayerPosition) ? 0 : -1;
            if (key == "CellPositions") {
                // 64 is only a first reservation to save regrowth, not a limit on the tiles.
                if (Peek('[')) layer.CellPositions.reserve(64);
                // Each element is added before it is read, so a failed read leaves a half-filled
                // one behind; it goes when the whole record is dropped.
                return Array([&] { return ReadVector(layer.CellPositions.emplace_back()); }) ? 1 : -1;
            }
            return -1;
        });
    }
    // An empty object passes here with no layers, and CheckLayerCounts then refuses it.
    bool ReadBoard(BoardData& data) {
        return Object([&](std::string_view key) {
            if (key != "BoardLayers") return -1;
            return Array([&] { return ReadLayer(data.BoardLayers.emplace_back()); }) ? 0 : -1;
        });
    }

    const char* m_p;
    const char* m_end;
};

}  // namespace

// Sets the size and depth limits; the other fields keep their defaults.
engine::JsonLimits LevelJsonLimits() {
    engine::JsonLimits limits;
    limits.MaxBytes = LevelFileLimits::MAX_BYTES;
    limits.MaxDepth = LevelFileLimits::MAX_DEPTH;
    return limits;
}

// Looks at the number of tiles per layer only, not at where they lie.
std::string CheckBoardData(const BoardData& data) {
    std::vector<size_t> counts;
    counts.reserve(data.BoardLayers.size());
    for (const auto& layer : data.BoardLayers) counts.push_back(layer.CellPositions.size());
    return CheckLayerCounts(counts);
}

// Returns the first tile that sticks out, or an empty string if all fit.
std::string CheckFitsBoardArea(const BoardData& data) {
    const float hw = GameConstant::TILE_HALF_WIDTH_DATA, hh = GameConstant::TILE_HALF_HEIGHT_DATA;
    for (size_t i = 0; i < data.BoardLayers.size(); ++i) {
        const auto& layer = data.BoardLayers[i];
        for (size_t j = 0; j < layer.CellPositions.size(); ++j) {
            const auto& c = layer.CellPositions[j];
            // Layer offset and cell position add up in file units before scaling: a sum of 100
            // becomes 128, and the half width of 64 puts the tile's outer edge at 192.
            float x = (layer.LayerPosition.x + c.x) * GameConstant::TILE_SIZE_X;
            float y = (layer.LayerPosition.y + c.y) * GameConstant::TILE_SIZE_Y;
            // The 0.01 lets a tile that exactly touches the border pass despite float rounding.
            if (std::fabs(x) + hw > AuthoredBoardArea::HALF_WIDTH + 0.01f ||
                std::fabs(y) + hh > AuthoredBoardArea::HALF_HEIGHT + 0.01f) {
                return "layer " + std::to_string(i) + " tile " + std::to_string(j) +
                       " lies outside the board area";
            }
        }
    }
    return {};
}

engine::ParseResult<BoardData> ParseBoardData(std::string_view text, std::string_view what) {
    // The direct pass has no size limit of its own, so longer text goes straight to the general
    // reader, which is given the same limit.
    if (text.size() <= LevelFileLimits::MAX_BYTES) {
        BoardData data;
        if (BoardDataReader(text).Read(data)) {
            // A board that was read but breaks a rule fails at once, without a second reading.
            if (auto problem = CheckBoardData(data); !problem.empty())
                return engine::ParseResult<BoardData>::Failure(Failure(what, problem));
            return engine::ParseResult<BoardData>::Success(std::move(data));
        }
    }
    // Starts again from the text; whatever the direct pass had filled in went out of scope with
    // `data`.
    auto read = engine::ReadRecord<BoardData>(text, what, LevelJsonLimits());
    if (!read) return read;
    if (auto problem = CheckBoardData(read.Value()); !problem.empty()) {
        return engine::ParseResult<BoardData>::Failure(Failure(what, problem));
    }
    return read;
}

engine::ParseResult<MapJson> ParseMapJson(std::string_view text, std::string_view what) {
    auto read = engine::ReadRecord<MapJson>(text, what, LevelJsonLimits());
    if (!read) return read;
    const auto& map = read.Value();
    std::vector<size_t> counts;
    for (size_t i = 0; i < map.l.size(); ++i) {
        const auto& layer = map.l[i];
        // Offsets and tiles are plain number lists here, so their length has to be checked: fewer
        // than 3 numbers is an error, more is accepted.
        if (layer.p.size() < 3) {
            return engine::ParseResult<MapJson>::Failure(
                Failure(what, "layer " + std::to_string(i) + " offset 'p' needs 3 numbers"));
        }
        for (size_t j = 0; j < layer.t.size(); ++j) {
            if (layer.t[j].size() < 3) {
                return engine::ParseResult<MapJson>::Failure(Failure(
                    what, "layer " + std::to_string(i) + " tile " + std::to_string(j) + " needs 3 numbers"));
            }
        }
        // Empty layers are counted too, so the layer number in a message from CheckLayerCounts
        // matches the file.
        counts.push_back(layer.t.size());
    }
    if (auto problem = CheckLayerCounts(counts); !problem.empty()) {
        return engine::ParseResult<MapJson>::Failure(Failure(what, problem));
    }
    return read;
}

engine::ParseResult<std::vector<Level>> ParseLevelList(std::string_view text, std::string_view what) {
    nlohmann::json json;
    std::string error;
    if (!engine::ParseJsonText(text, what, json, error, LevelJsonLimits()))
        return engine::ParseResult<std::vector<Level>>::Failure(std::move(error));
    // The rows may come wrapped in an object or as a bare array. An object without ListLevel falls
    // through to the array test and is refused there.
    if (json.is_object() && json.contains("ListLevel")) {
        auto record = engine::ConvertRecord<LevelData>(json, what);
        if (!record) return engine::ParseResult<std::vector<Level>>::Failure(record.Error());
        return engine::ParseResult<std::vector<Level>>::Success(std::move(record.Value().ListLevel));
    }
    if (!json.is_array()) {
        return engine::ParseResult<std::vector<Level>>::Failure(
            Failure(what, std::string("expected an array of level rows, but is ") + json.type_name()));
    }
    return engine::ConvertRecord<std::vector<Level>>(json, what);
}

}  // namespace Brivane::Tessly
