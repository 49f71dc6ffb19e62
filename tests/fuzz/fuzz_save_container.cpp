// Fuzz target: a save file as the save storage finds it on disk, and the player's record
// inside it. The first byte picks what the rest is:
//   even: the raw bytes of the file (a damaged, truncated or forged container);
//   odd:  the entry table inside a container sealed with the right key, so the reading
//         of the opened text and of the record in its "MyData" entry is reached too.
// The storage takes headers claiming 1 to 64 key iterations, so each input derives its key
// in microseconds; a header claiming more meets the storage's own refusal.
#include <fstream>
#include <memory>

#include "FuzzSupport.h"
#include "TempFolder.h"
#include "engine/storage/SaveCipher.h"
#include "engine/storage/SaveStorage.h"
#include "profile/GameDataFilePath.h"
#include "profile/UserDataModel.h"

using namespace Brivane::Tessly;

namespace {

engine::SaveSettings Settings() {
    engine::SaveSettings s;
    s.password = "fuzz-password";
    s.iterations = 1;
    s.maxIterations = 64;
    return s;
}

struct State {
    fuzz::TempFolder folder{"tessly-fuzz-save"};
    engine::SaveStorage storage{folder.Path(), Settings()};
    engine::SaveCipher cipher{Settings()};
};

State& Shared() {
    static State state;
    return state;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    Shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    State& state = Shared();
    std::string rest(fuzz::AsText(data + 1, size - 1));
    std::string file;
    if (data[0] & 1) {
        std::string error;
        auto sealed = state.cipher.Seal(rest, error);
        if (!sealed) __builtin_trap();
        file = std::move(*sealed);
    } else {
        file = std::move(rest);
    }
    WriteFile(state.folder.Path() / GameDataFilePath::USER_DATA, file);

    engine::LoadResult read =
        state.storage.Load(GameDataFilePath::USER_DATA, GameDataFilePath::USER_DATA_KEY);
    (void)state.storage.KeyExists(GameDataFilePath::USER_DATA, "value");
    if ((data[0] & 1) == 0 && read.Ok() && size > 64) {
        // A forged container that opens would mean the tag is not checked.
        std::string error;
        if (!state.cipher.Open(file, error)) __builtin_trap();
    }
    if (read.Ok()) {
        auto record = engine::ReadRecord<UserDataModel>(read.value, GameDataFilePath::USER_DATA);
        if (record) (void)engine::WriteRecord(record.Value());
    }
    return 0;
}
