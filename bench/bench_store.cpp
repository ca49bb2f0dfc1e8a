// One save-file access as the game makes them, against a real file holding a full save.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/storage.hpp"
#include "state/save_file.hpp"

namespace {

namespace fs = std::filesystem;
using orb::state::SaveFile;
using orb::store::FileStorage;

// A fresh folder holding kova.vrn with every section the game keeps, filled as a long-played
// save would be; removed afterwards.
class FullSave {
public:
    // `extra_keys` more keys in a section of their own make a large save (a broken or
    // hand-grown one): 20000 of them are about 600 KB.
    explicit FullSave(int extra_keys = 0) {
        std::string pattern = (fs::temp_directory_path() / "orb_bench_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        dir_ = pattern;
        FileStorage storage(path());
        SaveFile save(storage);
        auto f = save.open();
        f.write_encoded("kova", "personaje", 12);
        f.write_encoded("kova", "totalpuntos", 1843302);
        f.write_encoded("kova", "tp", 2210);
        f.write_encoded("kova", "muertes", 2209);
        f.write_encoded("puntos", "max", 4871);
        f.write_encoded("pixeles", "azul", 35120);
        f.write_encoded("pixeles", "amarillo", 34877);
        f.write_encoded("pixeles", "rojo", 36011);
        f.write_encoded("pixeles", "negro", 1204);
        f.write_encoded("pixeles", "omni", 318);
        f.write_encoded("exp", "tot", 184330200);
        f.write_plain("exp", "tom", 1);
        f.write_plain("conf", "sonido", 1);
        f.write_plain("Juego", "Idioma", 1);
        f.write_plain("Juego", "Tutorial", 1);
        for (int i = 1; i <= 4; ++i) f.write_plain("poderes", std::to_string(i), 5);
        for (int i = 1; i <= 4; ++i) f.write_plain("poderes_act", std::to_string(i), 3);
        for (int i = 1; i <= 39; ++i) f.write_plain("desbloqueado", std::to_string(i), i % 4 ? 1 : 0);
        for (int i = 0; i < extra_keys; ++i) f.write_encoded("extra", "clave_" + std::to_string(i), i);
        f.close();
        save.flush();
    }
    ~FullSave() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return (dir_ / "kova.vrn").string(); }

private:
    fs::path dir_;
};

// The common case in play: a counter changes and is stored at once (read, write, replace).
void BM_SaveAccessWriteOneKey(benchmark::State& state) {
    FullSave fixture;
    FileStorage storage(fixture.path());
    SaveFile save(storage);
    double score = 1843302;
    for (auto _ : state) {
        auto f = save.open();
        f.write_encoded("kova", "totalpuntos", ++score);
        f.close();
    }
    save.flush();
}
BENCHMARK(BM_SaveAccessWriteOneKey)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(7)->DisplayAggregatesOnly(true);

// A scene reading one setting when it is created: read only, nothing is stored.
void BM_SaveAccessReadOneKey(benchmark::State& state) {
    FullSave fixture;
    FileStorage storage(fixture.path());
    SaveFile save(storage);
    for (auto _ : state) {
        auto f = save.open();
        benchmark::DoNotOptimize(f.read_plain("conf", "sonido", 0));
    }
}
BENCHMARK(BM_SaveAccessReadOneKey)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(7)->DisplayAggregatesOnly(true);

// Before and after keeping the parsed save in memory, on a full save (range 0: 0) and on a
// large one (range 0: 20000 extra keys), in one run so the ratios can be read off directly.
// "reread" opens a fresh SaveFile for every access, which reads and parses the whole file
// each time, as every access did before; "kept" is the game's SaveFile, parsed once and
// storing at most once per frame. One iteration is one frame with one access.
void BM_SaveFrameRead(benchmark::State& state) {
    FullSave fixture(static_cast<int>(state.range(0)));
    const bool kept = state.range(1) != 0;
    FileStorage storage(fixture.path());
    SaveFile save(storage);
    save.set_batched(true);
    for (auto _ : state) {
        if (kept) {
            benchmark::DoNotOptimize(save.open().read_plain("conf", "sonido", 0));
            save.commit();
        } else {
            SaveFile fresh(storage);
            benchmark::DoNotOptimize(fresh.open().read_plain("conf", "sonido", 0));
        }
    }
}
BENCHMARK(BM_SaveFrameRead)
    ->ArgNames({"extra", "kept"})
    ->Args({0, 0})->Args({0, 1})->Args({20000, 0})->Args({20000, 1})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same with a counter changing in the frame: the file is replaced once either way.
void BM_SaveFrameWrite(benchmark::State& state) {
    FullSave fixture(static_cast<int>(state.range(0)));
    const bool kept = state.range(1) != 0;
    FileStorage storage(fixture.path());
    SaveFile save(storage);
    save.set_batched(true);
    double score = 1843302;
    for (auto _ : state) {
        if (kept) {
            save.open().write_encoded("kova", "totalpuntos", ++score);
            save.commit();
        } else {
            SaveFile fresh(storage);
            fresh.open().write_encoded("kova", "totalpuntos", ++score);
        }
    }
}
BENCHMARK(BM_SaveFrameWrite)
    ->ArgNames({"extra", "kept"})
    ->Args({0, 0})->Args({0, 1})->Args({20000, 0})->Args({20000, 1})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
