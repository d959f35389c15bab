// Files from outside are read only when they are regular and small enough: a FIFO or a
// device is refused at once, and every refusal names the file.
#include "engine/core/TextFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

using Engine::TextFile;

// Writes small files, a FIFO and folders into a temporary folder and checks which of them
// TextFile::Read returns and which it refuses, and with what words.
TEST(TextFileTest, ARegularFileIsReadWhole) {
    Testing::TempDir dir;
    // The length is given because a plain literal would end at the zero byte: six bytes of
    // Japanese, the zero, x and the newline make 9.
    std::ofstream(dir / "a.txt", std::ios::binary) << std::string("リス\0x\n", 9);
    const TextFile::Result read = TextFile::Read(dir / "a.txt");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.text, std::string("リス\0x\n", 9));
}

TEST(TextFileTest, WhatIsNotASmallRegularFileIsRefusedAtOnce) {
    Testing::TempDir dir;
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
    // the test here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::ofstream(dir / "big.txt") << std::string(11, 'x');
    struct Case { std::filesystem::path file; std::string says; };
    // /dev/zero has no end, so reading it whole would never finish.
    const Case cases[] = {
        {dir / "fifo", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir.path(), "is a folder, not a file"},
        {dir / "missing", "could not read"},
    };
    for (const Case& c : cases) {
        const TextFile::Result read = TextFile::Read(c.file);
        EXPECT_FALSE(read.ok()) << c.file;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.file.filename().string()), std::string::npos) << read.error;
    }
    // The limit is inclusive: 11 bytes are refused at 10 and read at 11.
    EXPECT_NE(TextFile::Read(dir / "big.txt", 10).error.find("is 11 bytes, more than the 10 bytes allowed"), std::string::npos);
    EXPECT_TRUE(TextFile::Read(dir / "big.txt", 11).ok());
}

} // namespace
