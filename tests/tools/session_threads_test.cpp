// The session as the natives open it (kest::IME over the sample folder on
// disk) driven from several threads as a host may: typing and committing on
// one, the saves and the learning of contacts and network words on others.
// Run under ThreadSanitizer by the tsan preset, and under AddressSanitizer
// with the other tests. Also a user folder that holds a FIFO where a user
// file belongs.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ime.h"
#include "engine/vorda_input_shell_impl.h"
#include "sample_folder_fixture.h"
#include "testsupport/temp_dir.h"

namespace {

using kest::IME;

const u16* U(const std::u16string& s) { return reinterpret_cast<const u16*>(s.c_str()); }

constexpr u32 c_nPinyin26 = 2 | 2u << kest::kModeKeyboardShift;

class SessionHostThreadsTest : public t_sampleFolderTest {
 protected:
  SessionHostThreadsTest() : t_sampleFolderTest("vd_threads_usr") {}

  void SetUp() override {
    t_sampleFolderTest::SetUp();
    if (Stopped()) return;
    ASSERT_TRUE(m_sys.IsValid() && m_cells.IsValid());
    std::string failed;
    ASSERT_GT(WriteDataFolder(m_sys.Folder(), *m_pFiles, &failed), 0) << failed;
    m_previous = SetInputShellImplFactory(&VordaInputShellImpl::Make);
  }
  void TearDown() override {
    m_ime.reset();
    if (!Stopped()) SetInputShellImplFactory(m_previous);
  }

  // Opens the facade over the sample folder and the user folder as open6
  // does without packed images; the answer of Open.
  int Open() {
    m_ime = std::make_unique<IME>();
    const std::u16string s = m_sys.Path16(""), u = m_dir.Path16(""), c = m_cells.Path16("");
    const int opened = m_ime->Open(nullptr, U(s), static_cast<u32>(s.size()), U(u), static_cast<u32>(u.size()),
                                   U(c), static_cast<u32>(c.size()));
    if (opened == kest::OPEN_OK) (void)m_ime->SetMode(c_nPinyin26);
    return opened;
  }
  void Type(const char* letters) {
    for (const char* p = letters; *p; ++p) (void)m_ime->HandleInput(static_cast<u32>(*p), 0u, 0u);
  }
  std::vector<std::u16string> Candidates() {
    u16 out[2048];
    const int n = m_ime->GetCandidates(out, 2048, 8, 32, kest::CAND_WORDS);
    std::vector<std::u16string> words;
    const u16* p = out;
    for (int i = 0; i < n && *p; ++i) {
      words.emplace_back(reinterpret_cast<const char16_t*>(p + 1), *p);
      p += 1 + *p;
    }
    return words;
  }

  t_tempDir m_sys{"vd_threads_sys"}, m_cells{"vd_threads_cell"};
  std::unique_ptr<IME> m_ime;
  t_inputShellImplFactory m_previous = nullptr;
};

TEST_F(SessionHostThreadsTest, SavesAndLearningOnOtherThreadsBesideTyping) {
  ASSERT_EQ(Open(), kest::OPEN_OK);
  const char* lines[] = {"nihao", "zhongguorenmin", "womenyiqi", "jintiantianqibucuo"};
  std::atomic<bool> stop{false};
  std::atomic<int> saves{0}, learnt{0};
  // The host's other threads: saving now and then, and learning contacts
  // (kind 8) and network words with their pinyin (kind 5).
  std::thread saver([&] {
    while (!stop.load()) {
      if (saves.load() % 2) {
        m_ime->SaveUserDict();
      } else {
        m_ime->SaveUserDictOnlyTr();
      }
      ++saves;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::thread learner([&] {
    const std::u16string contact = u"欧阳小鑫", word = u"鑫淼", pinyin = u"xin|miao";
    while (!stop.load()) {
      (void)m_ime->LearnWord(U(contact), nullptr, 1);
      (void)m_ime->LearnWord(U(word), U(pinyin), 1);
      ++learnt;
    }
  });
  // Typing, with a commit of the first candidate and a page turned, on this one.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int conversions = 0;
  while (std::chrono::steady_clock::now() < until || conversions < 40) {
    for (const char* line : lines) {
      m_ime->Reset();
      Type(line);
      (void)m_ime->HandleInput(static_cast<u32>(kest::CMD_PAGE_DOWN), 0u, 0u);
      (void)Candidates();
      (void)m_ime->HandleInput(static_cast<u32>(kest::CMD_COMMIT), 0u, 0u);
      ++conversions;
    }
  }
  stop.store(true);
  saver.join();
  learner.join();
  EXPECT_GT(saves.load(), 0);
  EXPECT_GT(learnt.load(), 0);

  // What the other thread learnt was kept: saved, and read back by a new session.
  m_ime->SaveUserDict();
  ASSERT_EQ(Open(), kest::OPEN_OK);
  for (const auto& [typed, word] : {std::pair{"ouyangxiaoxin", u"欧阳小鑫"}, std::pair{"xinmiao", u"鑫淼"}}) {
    SCOPED_TRACE(typed);
    m_ime->Reset();
    Type(typed);
    const std::vector<std::u16string> page = Candidates();
    EXPECT_NE(std::find(page.begin(), page.end(), word), page.end());
  }
}

TEST_F(SessionHostThreadsTest, AFifoWhereAUserFileBelongsDoesNotHoldOpen) {
  // Nobody writes into the FIFOs: an open that waited for a writer would never return.
  for (const char* name : {"lumo_usr.bin", "lumo_usr_bigram_dic.bin"})
    ASSERT_EQ(mkfifo(m_dir.Path(name).c_str(), 0600), 0) << name;
  std::promise<int> opened;
  std::future<int> answer = opened.get_future();
  std::thread opener([&] { opened.set_value(Open()); });
  if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "Open still waits on the FIFO";
    std::abort();  // the thread cannot be joined: end here rather than hang the run
  }
  opener.join();
  EXPECT_EQ(answer.get(), kest::OPEN_OK);
  // The session types with an empty user dictionary.
  Type("nihao");
  EXPECT_FALSE(Candidates().empty());
}

TEST_F(SessionHostThreadsTest, OpeningRemovesTheTemporariesOfASaveCutShort) {
  // What a save killed before its rename leaves: a temporary written before this process started.
  ASSERT_TRUE(m_dir.Put("lumo_usr.bin.aB3dE9", "half a dictionary"));
  const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, m_dir.Path("lumo_usr.bin.aB3dE9").c_str(), old, 0), 0);
  ASSERT_EQ(Open(), kest::OPEN_OK);
  EXPECT_FALSE(m_dir.Exists("lumo_usr.bin.aB3dE9"));
}

TEST_F(SessionHostThreadsTest, PagingAfterACommitReadsNoPageOfBefore) {
  // A page turned after the commit must not be the page of before: its
  // records may name a user dictionary block that the commit's learning
  // moved (each commit learns a new word).
  ASSERT_EQ(Open(), kest::OPEN_OK);
  const u32 commitFourth = 3;
  for (int i = 0; i < 400; ++i) {
    const char typed[] = {static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26 % 26), 'a', 0};
    Type(typed);
    (void)m_ime->HandleInput(static_cast<u32>(kest::CMD_COMMIT), 0u, commitFourth);
    (void)m_ime->HandleInput(static_cast<u32>(kest::CMD_PAGE_DOWN), 0u, 0u);
    EXPECT_TRUE(Candidates().empty()) << typed;
    m_ime->Reset();
  }
}

}  // namespace
