// haulage-audiogen: makes every sound the game plays and writes them as Ogg Vorbis files
// (mono, 22.05 kHz) into the directory given, assets/audio by default. Run by hand; the files
// it writes are committed. The same program gives the same files every time.
#include <cstdio>
#include <filesystem>
#include <string>

#include "ogg_writer.h"
#include "sounds.h"

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/audio";
    std::filesystem::create_directories(dir);
    auto all = audiogen::effects();
    for (auto& s : audiogen::songs()) all.push_back(std::move(s));
    for (const auto& s : all) {
        const auto path = dir / (s.name + ".ogg");
        if (auto err = audiogen::writeOgg(path.string(), s.samples, s.quality); !err.empty()) {
            std::fprintf(stderr, "audiogen: %s\n", err.c_str());
            return 1;
        }
        std::printf("%-22s %7.3f s  %7ju bytes\n", s.name.c_str(), static_cast<double>(s.samples.size()) / audiogen::kRate,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
    }
    return 0;
}
