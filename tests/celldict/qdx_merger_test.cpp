/*
 * Feeds several cell files through one t_qdxMerger_ng and checks the order, the counts and the
 * errors of what comes out. The t_merged helper attaches the files and drains their words in its
 * constructor; tests then read the deleted words or attached records from the same merger, which
 * keeps the order the readers need. Failures are looked up in two steps: the merger names the kind
 * of error and the index of the file, and the reader at that index gives the exact reason.
 */
#include "celldict_fixture.h"

using namespace n_cellDictTest;

namespace {

using B = t_qdxMerger_ng::e_cellBuildError;

// Returns the description instead of bytes, so that a test can falsify a length or count before
// the file is written.
t_qdixDesc File(u16 fileId, std::vector<t_qdixSampleWord> words) {
  t_qdixDesc d = SampleQdixDesc(words, fileId, u"cat");
  return d;
}

// The merged words of the files, with the file id of each word's label.
struct t_merged {
  // Members are destroyed in reverse order, so the merger goes before the files and the heap it
  // was given pointers to. Keep the heap first.
  t_heap heap;
  t_qdxFiles files;
  std::unique_ptr<t_qdxMerger_ng> merger;
  std::vector<ExtDictMem_WordRaw_ng> out;
  i64 result = 0;

  // A negative capacity means "as many as the merger estimates". Checks in here are EXPECT,
  // because the fatal ASSERT macros return from the function and cannot be used in a constructor.
  explicit t_merged(const std::vector<t_qdixDesc>& descs, i64 capacity = -1) {
    for (const auto& d : descs) EXPECT_NE(files.Add(Bytes(d)), nullptr);
    merger = std::make_unique<t_qdxMerger_ng>(files.Count());
    EXPECT_TRUE(merger->Attach(files.Array(), nullptr, nullptr, &heap, -1));
    const i64 n = capacity < 0 ? merger->EstimateWordCount() : capacity;
    // The merger writes straight into this buffer, so it must have its full size before the call.
    // Afterwards it is cut to the words delivered, or emptied when the result is negative.
    out.resize(static_cast<size_t>(n));
    result = merger->GetAllWord(out.data(), n, &heap);
    out.resize(result > 0 ? static_cast<size_t>(result) : 0);
  }
  std::vector<std::pair<std::u16string, u32>> Words() const {
    std::vector<std::pair<std::u16string, u32>> v;
    // Takes the file id from the first label, which is enough to tell which file a duplicate came
    // from.
    for (const auto& w : out) v.emplace_back(Text(w.m_pWord), w.m_pLabels->m_nFileId);
    return v;
  }
};

// Words are ordered by pinyin, then by text, then by the place of their file in the list. The ids
// 7, 3, 5 show that the last step goes by place and not by id, and 八 (U+516B) comes before 吧
// (U+5427) although the third file lists them the other way round.
TEST(t_qdxMergerTest, DuplicatesStayInBuildOrder) {
  struct t_row {
    const char* name;
    std::vector<t_qdixDesc> files;
    std::vector<std::pair<std::u16string, u32>> expect;
  } rows[] = {
      {"one word in two files",
       {File(1, {{"ni hao", u"你好", 1}}), File(2, {{"ni hao", u"你好", 2}})},
       {{u"你好", 1}, {u"你好", 2}}},
      {"ties across three files",
       {File(7, {{"a", u"啊", 1}, {"ba", u"八", 1}}), File(3, {{"a", u"啊", 1}, {"ba", u"八", 1}}),
        File(5, {{"a", u"啊", 1}, {"ba", u"吧", 1}, {"ba", u"八", 1}})},
       {{u"啊", 7}, {u"啊", 3}, {u"啊", 5}, {u"八", 7}, {u"八", 3}, {u"八", 5}, {u"吧", 5}}},
      {"smaller pinyin first",
       {File(1, {{"zhong", u"中", 1}}), File(2, {{"a", u"啊", 1}})},
       {{u"啊", 2}, {u"中", 1}}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_merged m(r.files);
    ASSERT_EQ(m.result, static_cast<i64>(r.expect.size()));
    EXPECT_EQ(m.Words(), r.expect);
    u32 id = 0;
    EXPECT_FALSE(m.merger->GetErrorQdxIdOfWordCountNoMatch(id));
  }
}

TEST(t_qdxMergerTest, AFileWithFewerWordsThanPromisedIsNamed) {
  t_qdixDesc shortFile = File(42, {{"a", u"a", 0}, {"a", u"b", 0}, {"ba", u"c", 0}, {"ba", u"d", 0}});
  // The file holds 4 words but promises 5. The merge still succeeds with 1 + 4 = 5 words; the gap
  // is reported separately, by the file's own id 42 and not by its index 1.
  shortFile.groupWordCount = 5;
  t_merged m({File(1, {{"a", u"x", 0}}), shortFile});
  EXPECT_EQ(m.result, 5);
  u32 id = 0;
  ASSERT_TRUE(m.merger->GetErrorQdxIdOfWordCountNoMatch(id));
  EXPECT_EQ(id, 42u);
}

TEST(t_qdxMergerTest, MergeStopsAtCapacity) {
  // Three words are available but the buffer has room for two. The merge must stop there and
  // report 2, not an error.
  t_merged m({File(1, {{"a", u"a", 0}, {"ba", u"b", 0}}), File(2, {{"a", u"c", 0}})}, 2);
  EXPECT_EQ(m.result, 2);
}

TEST(t_qdxMergerTest, AReaderFailureFailsTheMerge) {
  t_qdixDesc bad = File(2, {{"a", u"a", 0}});
  bad.groups[0].pyBytes = -2;
  t_merged m({File(1, {{"a", u"b", 0}}), bad});
  EXPECT_EQ(m.result, -1);
  EXPECT_EQ(m.merger->GetError(), B::e_cellReaderFailed);
  // This is the index in the file array; the file's id is 2.
  EXPECT_EQ(m.merger->GetFailedFile(), 1);
  EXPECT_EQ(m.merger->GetReader(1)->GetError(), t_qdxParser_ng::e_qdxNegativePinyinLength);
}

TEST(t_qdxMergerTest, AttachStopsAtTheFirstRefusedFile) {
  t_heap heap;
  t_qdxFiles files;
  t_qdixDesc bad;
  bad.signature = 1;
  (void)files.Add(Bytes(File(1, {{"a", u"a", 0}})));
  (void)files.Add(Bytes(bad));
  t_qdxMerger_ng m(2);
  s_cellDictOutput out;
  EXPECT_FALSE(m.Attach(files.Array(), nullptr, &out, &heap, -1));
  EXPECT_EQ(m.GetError(), B::e_cellAttachFailed);
  EXPECT_EQ(m.GetFailedFile(), 1);
  EXPECT_EQ(m.GetReader(1)->GetError(), t_qdxParser_ng::e_qdxBadSignature);
  // A merger made for zero files refuses to attach even when it is handed a valid array.
  t_qdxMerger_ng none(0);
  EXPECT_FALSE(none.Attach(files.Array(), nullptr, nullptr, &heap, -1));
  EXPECT_EQ(none.GetError(), B::e_cellNoFiles);
}

TEST(t_qdxMergerTest, DeletedWordsAreSortedAndDistinct) {
  struct t_row {
    const char* name;
    std::vector<std::vector<std::u16string>> files;
    std::vector<std::u16string> expect;
  } rows[] = {
      {"abc and ab, then abc", {{u"abc", u"ab"}, {u"abc"}}, {u"ab", u"abc"}},
      {"none", {{}, {}}, {}},
      {"units compared unsigned", {{u"\uFFFF", u"a"}, {u"a", u"a"}}, {u"a", u"\uFFFF"}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<t_qdixDesc> descs;
    for (const auto& words : r.files) {
      t_qdixDesc d;
      for (const auto& w : words) d.delWords.push_back({w, {}});
      descs.push_back(d);
    }
    t_merged m(descs);
    ASSERT_TRUE(m.merger->GetAllDelWords(&m.heap));
    std::vector<std::u16string> got;
    for (int i = 0; i < m.merger->GetDelWordNum(); ++i) got.push_back(Text(m.merger->GetDelWordList()[i].m_pWord));
    EXPECT_EQ(got, r.expect);
    for (const auto& w : r.expect) {
      // Builds the search key in stored form: a 2-byte length in bytes, then the units, low byte
      // first. "ab" becomes 4, 0, 'a', 0, 'b', 0. The high length byte is fixed at 0, so this
      // suits words of up to 127 units.
      std::vector<u8> l = {static_cast<u8>(2 * w.size()), 0};
      for (char16_t c : w) l.insert(l.end(), {static_cast<u8>(c), static_cast<u8>(c >> 8)});
      bool found = false;
      (void)m.merger->FindInsertPosOfDelList(l.data(), found);
      EXPECT_TRUE(found);
    }
  }
}

// Unlike words, attached records are passed on as they stand, neither sorted nor folded: k2 and k1
// keep their file order, the empty second file is stepped over, and k0 follows.
TEST(t_qdxMergerTest, AttachedRecordsComeFileByFile) {
  std::vector<t_qdixDesc> descs(3);
  descs[0].attached = {{u"k2", {{u"a", u"b"}}, {}, {}, {}, {}, {}}, {u"k1", {}, {}, {}, {}, {}, {}}};
  descs[2].attached = {{u"k0", {}, {}, {}, {}, {}, {}}};
  t_merged m(descs);
  std::vector<std::u16string> keys;
  ExtDictMem_AttachedRaw_ng a;
  while (m.merger->GetNextAttached(a, &m.heap) == 1) keys.push_back(Text(a.m_pRecord + n_qdixLayout::c_nAttOffKey));
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"k2", u"k1", u"k0"}));
  EXPECT_EQ(m.merger->EstimateAttachedCount(), 3);
}

}  // namespace
