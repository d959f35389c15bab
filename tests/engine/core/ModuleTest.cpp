// The game's own modules: found beside the program, each by its one entry; a missing file or
// entry is an error that says which.
#include "engine/core/Module.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(ModuleTest, AnEntryIsFoundOnlyInAModuleThatHasIt) {
    Testing::TempDir dir;
    std::ofstream(dir / "broken.so") << "not a library";
    struct Case {
        std::filesystem::path file;
        const char* symbol;
        const char* error;  // a part of the error; none when the entry is found
    };
    const Case cases[] = {
        {"mimbleton-net.so", "MimbletonWebTransport", nullptr},
        {"mimbleton-audio.so", "MimbletonAudioMixer", nullptr},
        {"mimbleton-audio.so", "MimbletonWebTransport", "undefined symbol: MimbletonWebTransport"},
        {"mimbleton-none.so", "MimbletonWebTransport", "mimbleton-none.so: cannot open shared object file"},
        {dir / "broken.so", "MimbletonWebTransport", "broken.so"},
    };
    for (const auto& c : cases) {
        const Engine::Module::Entry entry = Engine::Module::Load(c.file, c.symbol);
        if (c.error == nullptr) {
            EXPECT_NE(entry.address, nullptr) << c.file << ": " << entry.error;
        } else {
            EXPECT_EQ(entry.address, nullptr) << c.file;
            EXPECT_NE(entry.error.find(c.error), std::string::npos) << entry.error;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(Engine::Module::Folder() / "mimbleton-game.so")) << Engine::Module::Folder();
}

} // namespace
