#include "runtime/file_crc.h"
#include "runtime/file_crc_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/file_system.h"
#include "runtime/file_write.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(CalCRC, KnownValuesKeepTheBitsAbove15) {
  struct Row {
    std::string bytes;
    unsigned crc;
  } rows[] = {
      {std::string(1, '\0'), 0},
      {"\x01", 0x1021},
      {"\x80", 0x89188},
      {"abc", 0x7D759DD6},
      {"", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.crc);
    unsigned state = 0;
    CalCRC(r.bytes.data(), static_cast<unsigned>(r.bytes.size()), state);
    EXPECT_EQ(state, r.crc);
  }
  unsigned state = 1234;
  CalCRC(nullptr, 0, state);
  EXPECT_EQ(state, 1234u);
}

TEST(CalCRC, PiecesGiveTheValueOfTheWhole) {
  std::vector<u8> body(5000);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<u8>(i * 131 + 7);
  unsigned whole = 0;
  CalCRC(body.data(), static_cast<unsigned>(body.size()), whole);
  for (size_t cut : {size_t{1}, size_t{3}, size_t{4096}, size_t{4999}}) {
    SCOPED_TRACE(cut);
    unsigned state = 0;
    CalCRC(body.data(), static_cast<unsigned>(cut), state);
    CalCRC(body.data() + cut, static_cast<unsigned>(body.size() - cut), state);
    EXPECT_EQ(state, whole);
  }
  unsigned perByte = 0;
  for (u8 b : body) CalCRC(&b, 1, perByte);
  EXPECT_EQ(perByte, whole);
}

class CrcFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }

  // Writes body and its trailer the way a cache writer does.
  void WriteCache(const std::vector<u8>& body, unsigned version) {
    t_fileWrite w;
    ASSERT_TRUE(w.Open(m_dir.Path16("cache.bin").c_str(), t_fileWrite::sc_nModeCreate));
    unsigned crc = 0;
    CalCRC(body.data(), static_cast<unsigned>(body.size()), crc);
    EXPECT_TRUE(WriteData2File(body.data(), 1, static_cast<unsigned>(body.size()), w));
    EXPECT_TRUE(WriteCrcTrailer(w, crc, version));
    EXPECT_EQ(w.Close(), 1);
  }
  void WriteRaw(const std::vector<u8>& bytes) {
    FILE* f = std::fopen(Path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<u8> ReadRaw() {
    std::vector<u8> out(std::filesystem::file_size(Path()));
    FILE* f = std::fopen(Path().c_str(), "rb");
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
    std::fclose(f);
    return out;
  }
  int Check(unsigned version) {
    FILE* f = std::fopen(Path().c_str(), "rb");
    EXPECT_NE(f, nullptr);
    const int r = isFileCrcLegalAndVersionMatch(f, version);
    if (f) std::fclose(f);
    return r;
  }
  t_crcTrailer::e_refusal Reason(unsigned version) {
    FILE* f = std::fopen(Path().c_str(), "rb");
    EXPECT_NE(f, nullptr);
    const t_crcTrailer::e_refusal r = CheckCrcTrailer(f, version);
    if (f) std::fclose(f);
    return r;
  }
  std::string Path() const { return m_dir.Path("cache.bin"); }

  t_tempDir m_dir{"vd_file_crc"};
};

TEST_F(CrcFile, TrailerRoundTripsAndAnyChangeIsRefused) {
  const unsigned version = 600000123;
  std::vector<u8> body(40000);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<u8>(i * 7 + 1);
  using namespace n_crcTrailerLayout;
  WriteCache(body, version);
  EXPECT_EQ(Check(version), 1);
  EXPECT_EQ(Reason(version), t_crcTrailer::e_accepted);
  EXPECT_EQ(Check(version + 1), 0);
  EXPECT_EQ(Reason(version + 1), t_crcTrailer::e_refusedVersion);

  const std::vector<u8> good = ReadRaw();
  ASSERT_EQ(good.size(), body.size() + c_nTrailerSize);
  EXPECT_EQ(good[body.size() + c_nOffVersion], static_cast<u8>(version));  // little-endian
  const size_t crcAt = body.size() + c_nOffCrc;
  const size_t versionAt = body.size() + c_nOffVersion;
  struct {
    size_t at;
    t_crcTrailer::e_refusal refusal;
  } rows[] = {
      {0, t_crcTrailer::e_refusedChecksum},
      {16383, t_crcTrailer::e_refusedChecksum},  // the last byte of the first piece read
      {16384, t_crcTrailer::e_refusedChecksum},
      {body.size() - 1, t_crcTrailer::e_refusedChecksum},
      {crcAt, t_crcTrailer::e_refusedChecksum},
      {crcAt + 3, t_crcTrailer::e_refusedChecksum},
      {versionAt, t_crcTrailer::e_refusedVersion},
      {good.size() - 1, t_crcTrailer::e_refusedVersion},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.at);
    std::vector<u8> bad = good;
    bad[r.at] ^= 0x01;
    WriteRaw(bad);
    EXPECT_EQ(Check(version), 0);
    EXPECT_EQ(Reason(version), r.refusal);
  }

  // The trailer alone over an empty body is legal; anything shorter is not.
  WriteCache({}, version);
  EXPECT_EQ(Check(version), 1);
  WriteRaw(std::vector<u8>(c_nTrailerSize - 1, 1));
  EXPECT_EQ(Check(version), 0);
  EXPECT_EQ(Reason(version), t_crcTrailer::e_refusedShort);
  WriteRaw({});
  EXPECT_EQ(Check(0), 0);
  EXPECT_EQ(Reason(0), t_crcTrailer::e_refusedShort);
  EXPECT_EQ(isFileCrcLegalAndVersionMatch(nullptr, version), 0);
  EXPECT_EQ(CheckCrcTrailer(nullptr, version), t_crcTrailer::e_refusedNoFile);

  // A read error is never taken for a legal file.
  WriteCache(body, version);
  t_faultyFileSystem fs;
  t_fileSystemScope scope(fs);
  EXPECT_EQ(Check(version), 1);
  const int reads = fs.Calls(e_fsRead);
  for (int n = 1; n <= reads; ++n) {
    SCOPED_TRACE(n);
    fs.FailAt(e_fsRead, n);
    EXPECT_EQ(Reason(version), t_crcTrailer::e_refusedRead);
    fs.FailAt(e_fsRead, n);
    EXPECT_EQ(Check(version), 0);
  }
}

TEST_F(CrcFile, WriteData2FileWritesPiecesOf4096Elements) {
  struct Row {
    unsigned elementSize, count;
    int pieces;
  } rows[] = {{1, 0, 0}, {1, 4096, 1}, {1, 4097, 2}, {4, 8193, 3}, {0, 10, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.elementSize) + " x " + std::to_string(r.count));
    std::vector<u8> data(static_cast<size_t>(r.elementSize) * r.count);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i % 251);
    t_fileWrite w;
    ASSERT_TRUE(w.Open(m_dir.Path16("cache.bin").c_str(), t_fileWrite::sc_nModeCreate));
    EXPECT_EQ(WriteData2File(data.data(), r.elementSize, r.count, w), 1);
    ASSERT_EQ(w.Close(), 1);
    EXPECT_EQ(ReadRaw(), data);
  }
}

TEST_F(CrcFile, ACacheSaveFailingAtAnyStepKeepsTheOldCache) {
  std::vector<u8> body(4097 * 2 * 10);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<u8>(i * 7);
  WriteCache({1, 2, 3}, 5);
  const std::vector<u8> old = ReadRaw();
  t_faultyFileSystem fs;
  t_fileSystemScope scope(fs);
  for (e_fileStep step : {e_fsOpen, e_fsWrite, e_fsSync, e_fsRename}) {
    SCOPED_TRACE(step);
    fs.FailAt(step, 1);
    t_fileWrite w;
    bool ok = w.Open(m_dir.Path16("cache.bin").c_str(), t_fileWrite::sc_nModeCreate) != 0;
    unsigned crc = 0;
    CalCRC(body.data(), static_cast<unsigned>(body.size()), crc);
    ok = ok && WriteData2File(body.data(), 2, static_cast<unsigned>(body.size() / 2), w);
    ok = ok && WriteCrcTrailer(w, crc, 5);
    ok = w.Close() == 1 && ok;
    fs.FailAt(step, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadRaw(), old);
    EXPECT_EQ(Check(5), 1);
  }
}

TEST(CalCRC, ByteAtATimeEqualsTheBitLoop) {
  // The stored caches were made with this loop; the table must reproduce it.
  const auto bitLoop = [](const std::vector<u8>& bytes) {
    u32 s = 0;
    for (u8 byte : bytes) {
      for (int bit = 7; bit >= 0; --bit) {
        s = (s & 0x8000u) ? (s << 1) ^ 0x1021u : s << 1;
        if ((byte >> bit) & 1u) s ^= 0x1021u;
      }
    }
    return s;
  };
  u32 x = 12345;
  for (int len : {1, 2, 3, 7, 64, 1000}) {
    SCOPED_TRACE(len);
    std::vector<u8> bytes(static_cast<size_t>(len));
    for (u8& b : bytes) {
      x = x * 1103515245u + 12345u;
      b = static_cast<u8>(x >> 16);
    }
    unsigned state = 0;
    CalCRC(bytes.data(), static_cast<unsigned>(bytes.size()), state);
    EXPECT_EQ(state, bitLoop(bytes));
  }
  std::vector<u8> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<u8>(i);
  unsigned state = 0;
  CalCRC(all.data(), 256, state);
  EXPECT_EQ(state, bitLoop(all));
}

TEST(CalCRC, EveryLengthFromAnyStateEqualsTheByteLoop) {
  // Long runs are taken sixteen bytes at a time, longer ones folded 64 bytes
  // at a time where the processor can; every length and any running state,
  // high bits included, must give what one byte at a time gives.
  u32 x = 777;
  const auto next = [&x] {
    x = x * 1103515245u + 12345u;
    return x;
  };
  std::vector<u8> bytes(700);
  for (u8& b : bytes) b = static_cast<u8>(next() >> 16);
  for (unsigned len = 0; len <= bytes.size(); ++len) {
    SCOPED_TRACE(len);
    const unsigned start = next();
    unsigned oneByOne = start;
    for (unsigned i = 0; i < len; ++i) CalCRC(&bytes[i], 1, oneByOne);
    unsigned whole = start;
    CalCRC(bytes.data(), len, whole);
    EXPECT_EQ(whole, oneByOne);
  }
}

}  // namespace
