#include <cstdio>
#include <functional>
#include <string>

#include "dict/dict_folder_path.h"
#include "dict/ser_data.h"
#include "dict/stroke_index.h"
#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/file_system.h"
#include "runtime/str16.h"
#include "sys_dict_fixture.h"
#include "testsupport/ser_data_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_sysDictTest;
using namespace n_serDataLayout;
using namespace n_sysDictLayout;

constexpr u32 c_nVersion = 600000001;
constexpr u32 c_nMaxUuid = 9;

// Characters, by record number.
enum { c_wo, c_men, c_de, c_gui, c_woRare, c_yi, c_ling, c_charCount };

std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

class t_indexTest : public t_sysDictFixture {
 protected:
  t_indexTest() {
    s_strcpy16(m_savedSysFolder, t_DictFolderPath::ms_szSysDictFolderPath);
    std::u16string folder;
    for (char c : m_dir.Folder()) folder.push_back(static_cast<char16_t>(c));
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, folder.c_str());
    m_folder = folder;
  }
  ~t_indexTest() override {
    DropAll();
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, m_savedSysFolder);
  }

  // A small dictionary: 我们 is the first word of the first section, so its
  // pinyin-form id is 0 while it carries uuid 1.
  t_sysDictImageDesc Desc(u32 version = c_nVersion) {
    t_sysDictImageDesc d;
    d.version = version;
    d.uuidWidth = 8;
    auto ch = [&](u16 code, const char* py, u32 freq, u8 stroke, u32 uuid, u8 flag = 0) {
      t_sysDictWriterChar c;
      c.code = code;
      c.pyId = Py(py);
      c.freq = freq;
      c.firstStroke = stroke;
      c.uuid = uuid;
      c.flag = flag;
      d.chars.push_back(c);
    };
    ch(u'我', "wo", 20, 3, 5);
    ch(u'们', "men", 60, 3, 6);
    ch(u'的', "de", 10, 3, 7);
    ch(0x9F9F, "gui", 100, 4, 8);
    ch(u'卧', "wo", 80, 2, 0, c_nFlagRare);
    ch(0x4E00, "yi", 5, 1, c_nMaxUuid);
    ch(0x3007, "ling", 90, 0, 12);  // outside the stroke table; uuid past N
    auto word = [&](std::vector<u32> chars, u32 freq, u32 uuid) {
      t_sysDictWriterWord w;
      w.chars = std::move(chars);
      w.freq = freq;
      w.uuid = uuid;
      w.flag = uuid ? c_nFlagHasUuid : 0;
      d.words.push_back(w);
    };
    word({c_wo, c_men}, 75, 1);
    word({c_wo, c_men, c_de}, 120, 0);
    word({c_de, c_men}, 300, 4);
    word({c_gui, c_gui}, 50, 0);
    word({c_wo, c_de}, 40, 0);
    return d;
  }

  void AttachDict(u32 version = c_nVersion) {
    DropAll();
    ASSERT_TRUE(WriteSysDictImage(Desc(version), m_img));
    ASSERT_TRUE(AttachSys(m_img.bytes));
  }
  // Forgets every index, as a fresh start of the engine would.
  void DropAll() {
    // Nothing may point into the served caches when a test replaces them.
    if (t_sysDict* d = t_sysDict::Instance()) d->DropSerDataViews();
    t_sysTree::Delete_S();
    t_bhHash::Delete();
    if (t_sysDict* d = t_sysDict::Instance()) d->UnloadUuidToOffset();
  }
  void BuildAll() {
    t_sysDict& d = *t_sysDict::Instance();
    ASSERT_TRUE(d.OnlineMakeDict(INPUT_PINYIN));
    ASSERT_TRUE(d.MakeUuidToOffset(c_nMaxUuid));
    // Both trees at once for the tests: the stroke build deletes the tree.
    ASSERT_TRUE(d.OnlineMakeForBhInput());
  }
  bool StoreAll() {
    t_sysDict& d = *t_sysDict::Instance();
    return d.StoreSysAndBigramSerData2file(m_folder.c_str()) && d.StoreBhSerData2file(m_folder.c_str());
  }
  // Serves the folder's cache files as the facade's mappings would.
  void ServeCaches() {
    for (const char* name : {"lumo_sys_serdata.bin", "lumo_bigram_serdata.bin", "lumo_bh_serdata.bin"}) {
      if (m_dir.Exists(name)) {
        m_provider.SetFile(name, Bytes(m_dir.Get(name)));
      } else {
        m_provider.SetFile(name, {});
      }
    }
  }
  bool ReadAll() {
    return t_sysTree::Instance()->ReadSysDictSerDataFromFile() & t_sysDict::Instance()->ReadUuidAndStroke2Offset() &
           t_bhHash::Instance()->ReadDataFromFile();
  }

  // Everything the indexes answer, as text.
  std::string Answers() {
    std::string out;
    const t_sysDict& d = *t_sysDict::Instance();
    auto word = [&](u32 id, InputType type) {
      t_sysDict::t_wordInfo info;
      if (!d.GetSysWord(id, info, type)) return std::string("?");
      std::string s;
      for (int i = 0; info.word[i]; ++i) s += std::to_string(info.word[i]) + ",";
      return s;
    };
    const std::vector<std::vector<u16>> readings = {Pys({"wo"}), Pys({"wo", "men"}), Pys({"wo", "men", "de"}),
                                                    Pys({"de", "men"}), Pys({"gui", "gui"}), Pys({"ling"})};
    const t_sysTree& tree = *t_sysTree::Instance();
    for (const auto& r : readings) {
      u32 ids[16];
      bool children;
      const int n = tree.SearchOffset(r.data(), static_cast<int>(r.size()), ids, 16, children);
      out += "tree:";
      for (int i = 0; i < n; ++i) out += word(ids[i], INPUT_PINYIN) + ";";
      out += children ? "+\n" : "\n";
    }
    const t_bhHash& bh = *t_bhHash::Instance();
    for (u16 code : {u16{u'我'}, u16{u'的'}, u16{0x9F9F}, u16{0x4E00}, u16{u'卧'}, u16{0x3007}}) {
      u32 ids[16];
      const int n = bh.GetOffset(code, ids, 16);
      out += "bh:";
      for (int i = 0; i < n; ++i) out += word(ids[i], INPUT_STROKE) + ";";
      out += "stroke " + std::to_string(d.GetHzStroke(code)) + "\n";
    }
    for (u32 u = 0; u <= c_nMaxUuid + 1; ++u) out += "uuid " + std::to_string(d.UuidToOffset(u)) + "\n";
    return out;
  }

  std::vector<u8> File(const char* name) { return Bytes(m_dir.Get(name)); }
  void PutFile(const char* name, const std::vector<u8>& b) {
    ASSERT_TRUE(m_dir.Put(name, std::string(b.begin(), b.end())));
  }

  t_tempDir m_dir{"vd_index"};
  std::u16string m_folder;
  u16 m_savedSysFolder[t_DictFolderPath::c_nCapacity] = {};
  t_sysDictImage m_img;
};

TEST_F(t_indexTest, StrokeLookupsOnAWrittenDictionary) {
  AttachDict();
  t_sysDict& d = *t_sysDict::Instance();
  ASSERT_TRUE(d.OnlineMakeDict(INPUT_STROKE));
  const t_bhHash& bh = *t_bhHash::Instance();
  struct {
    const char* name;
    u16 code;
    std::vector<std::u16string> words;
  } rows[] = {
      // Words in section order (two characters, then three), then the character.
      {"我", u'我', {u"我们", u"我的", u"我们的", u"我"}},
      {"的", u'的', {u"的们", u"的"}},
      {"U+9F9F", 0x9F9F, {u"\u9F9F\u9F9F", u"\u9F9F"}},
      {"U+4E00", 0x4E00, {u"\u4E00"}},
      {"rare", u'卧', {u"卧"}},
      {"outside the table", 0x3007, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    u32 ids[16];
    const int n = bh.GetOffset(r.code, ids, 16);
    ASSERT_EQ(n, static_cast<int>(r.words.size()));
    for (int i = 0; i < n; ++i) {
      t_sysDict::t_wordInfo info;
      ASSERT_EQ(d.GetSysWord(ids[i], info, INPUT_STROKE), 1);
      EXPECT_EQ(std::u16string(info.word), r.words[i]);
    }
  }
  // First strokes are filed on the way; a rare character's is not.
  EXPECT_EQ(d.GetHzStroke(u'我'), 3);
  EXPECT_EQ(d.GetHzStroke(0x9F9F), 4);
  EXPECT_EQ(d.GetHzStroke(u'卧'), 0);
  EXPECT_FALSE(t_sysTree::Instance()->IsReady());  // the stroke build deletes the tree

  ASSERT_TRUE(d.OnlineMakeDict(INPUT_PINYIN));
  EXPECT_FALSE(t_bhHash::Instance()->IsBuilt());  // and the tree build the stroke index
  u32 ids[4];
  bool children;
  const std::vector<u16> wo = Pys({"wo"});
  EXPECT_EQ(t_sysTree::Instance()->SearchOffset(wo.data(), 1, ids, 4, children), 2);  // the rare one is in the tree
  const std::string before = Answers();
  EXPECT_TRUE(d.OnlineMakeDict(INPUT_ENGLISH));
  EXPECT_EQ(Answers(), before);

  t_sysDict::Instance()->Reset();
  EXPECT_FALSE(d.OnlineMakeDict(INPUT_PINYIN));
  EXPECT_FALSE(d.OnlineMakeDict(INPUT_STROKE));
}

TEST_F(t_indexTest, UuidArray) {
  // Made by a walk of its own, and from what the tree's walk gathered before.
  for (const bool treeFirst : {false, true}) {
    SCOPED_TRACE(treeFirst ? "after the tree" : "alone");
    AttachDict();
    t_sysDict& d = *t_sysDict::Instance();
    EXPECT_EQ(d.UuidToOffset(1), c_nUuidNone);  // nothing built
    if (treeFirst) {
      ASSERT_TRUE(d.OnlineMakeDict(INPUT_PINYIN));
      EXPECT_EQ(d.UuidToOffset(1), c_nUuidNone);  // gathered, not yet made
    }
    // Smaller than the largest uuid of the records, then larger: the array
    // answers as a walk for that size does.
    ASSERT_TRUE(d.MakeUuidToOffset(c_nMaxUuid));
    EXPECT_EQ(d.GetMaxUuid(), c_nMaxUuid);
    EXPECT_EQ(d.UuidToOffset(5), m_img.charIds[c_wo]);
    EXPECT_EQ(d.UuidToOffset(12), c_nUuidNone);
    d.UnloadUuidToOffset();
    if (treeFirst) {
      t_sysTree::Delete_S();
      ASSERT_TRUE(d.OnlineMakeDict(INPUT_PINYIN));
    }
    ASSERT_TRUE(d.MakeUuidToOffset(5000));
    EXPECT_EQ(d.UuidToOffset(12), m_img.charIds[c_ling]);
    EXPECT_EQ(d.UuidToOffset(4999), c_nUuidNone);
    EXPECT_EQ(d.UuidToOffset(5000), c_nUuidNone);
    d.UnloadUuidToOffset();
  }
  t_sysDict& d = *t_sysDict::Instance();
  ASSERT_TRUE(d.MakeUuidToOffset(c_nMaxUuid));
  ASSERT_EQ(m_img.wordIds[0], 0u);
  EXPECT_EQ(d.UuidToOffset(1), 0u);  // word id 0 is a word, not "none"
  EXPECT_EQ(d.UuidToOffset(4), m_img.wordIds[2]);
  EXPECT_EQ(d.UuidToOffset(5), m_img.charIds[c_wo]);
  EXPECT_EQ(d.UuidToOffset(c_nMaxUuid), m_img.charIds[c_yi]);  // N itself is entered
  EXPECT_EQ(d.UuidToOffset(2), c_nUuidNone);
  EXPECT_EQ(d.UuidToOffset(0), c_nUuidNone);
  EXPECT_EQ(d.UuidToOffset(c_nMaxUuid + 1), c_nUuidNone);
  EXPECT_EQ(d.UuidToOffset(12), c_nUuidNone);  // past N: never entered
  // Another size is made anew.
  ASSERT_TRUE(d.MakeUuidToOffset(12));
  EXPECT_EQ(d.UuidToOffset(12), m_img.charIds[c_ling]);
  d.UnloadUuidToOffset();
  EXPECT_EQ(d.GetMaxUuid(), 0u);
  d.Reset();
  EXPECT_FALSE(d.MakeUuidToOffset(c_nMaxUuid));
}

TEST_F(t_indexTest, CachesAnswerAsTheBuildDid) {
  AttachDict();
  BuildAll();
  const std::string built = Answers();
  ASSERT_TRUE(StoreAll());
  for (const char* name : {"lumo_sys_serdata.bin", "lumo_bigram_serdata.bin", "lumo_bh_serdata.bin"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(m_dir.Exists(name));
    EXPECT_FALSE(m_dir.Exists(std::string(name) + ".tmp"));
  }
  // The engine's writer and the test writer agree byte for byte.
  EXPECT_EQ(File("lumo_sys_serdata.bin"), WriteTreeSerData(DescribeTree(*t_sysTree::Instance()), c_nVersion));
  EXPECT_EQ(File("lumo_bigram_serdata.bin"), WriteUuidSerData(DescribeUuids(*t_sysDict::Instance()), c_nVersion));
  EXPECT_EQ(File("lumo_bh_serdata.bin"), WriteBhSerData(DescribeBhHash(*t_bhHash::Instance()), c_nVersion));

  // A fresh start: every index from its cache.
  AttachDict();
  ServeCaches();
  ASSERT_TRUE(ReadAll());
  EXPECT_TRUE(t_sysTree::Instance()->GetBuffer().m_bFromCache);
  EXPECT_TRUE(t_sysDict::Instance()->IsUuidFromCache());
  EXPECT_TRUE(t_bhHash::Instance()->IsFromCache());
  EXPECT_EQ(Answers(), built);
  EXPECT_TRUE(ReadAll());  // read already: at once

  // Storing from the caches' views writes the same files again.
  const std::vector<u8> tree = File("lumo_sys_serdata.bin");
  const std::vector<u8> bh = File("lumo_bh_serdata.bin");
  ASSERT_TRUE(m_dir.Put("lumo_sys_serdata.bin", ""));
  ASSERT_TRUE(m_dir.Put("lumo_bh_serdata.bin", "x"));
  ASSERT_TRUE(StoreAll());
  EXPECT_EQ(File("lumo_sys_serdata.bin"), tree);
  EXPECT_EQ(File("lumo_bh_serdata.bin"), bh);

  // Every view dropped: the images are no longer in use, the answers stay.
  t_sysDict::Instance()->DropSerDataViews();
  for (const char* name : {"lumo_sys_serdata.bin", "lumo_bigram_serdata.bin", "lumo_bh_serdata.bin"}) {
    SCOPED_TRACE(name);
    const u8* data;
    size_t size;
    ASSERT_TRUE(m_provider.GetDictBase(static_cast<unsigned>(FindDataFileSlot(name)), data, size));
    EXPECT_FALSE(IsDictBaseInUse(data, size));
  }
  EXPECT_FALSE(t_sysTree::Instance()->GetBuffer().m_bFromCache);
  EXPECT_FALSE(t_bhHash::Instance()->IsFromCache());
  EXPECT_FALSE(t_sysDict::Instance()->IsUuidFromCache());
  EXPECT_EQ(Answers(), built);

  // A build after the uuid cache was read leaves its first-stroke view alone.
  AttachDict();
  ServeCaches();
  ASSERT_TRUE(t_sysDict::Instance()->ReadUuidAndStroke2Offset());
  ASSERT_TRUE(t_sysDict::Instance()->OnlineMakeTree());
  ASSERT_TRUE(t_sysDict::Instance()->OnlineMakeForBhInput());
  EXPECT_EQ(Answers(), built);
  // An array of another size is built while the table stays a view; neither
  // the rebuild nor the reset frees the view (the sanitizers watch).
  ASSERT_TRUE(t_sysDict::Instance()->MakeUuidToOffset(c_nMaxUuid + 3));
  EXPECT_FALSE(t_sysDict::Instance()->IsUuidFromCache());
  EXPECT_EQ(t_sysDict::Instance()->GetHzStroke(0x9F9F), 4);
  t_sysDict::Instance()->Reset();
  EXPECT_EQ(t_sysDict::Instance()->GetHzStroke(0x9F9F), 0);
}

TEST_F(t_indexTest, ACacheWrittenWithoutADictionaryCarriesVersionZero) {
  t_sysDict::Instance()->Reset();
  t_sysTree& tree = *t_sysTree::Instance();
  t_pyIDAndOffset e;
  e.m_nSyllableCount = 1;
  e.m_aPyIds[0] = 3;
  e.m_nOffset = 127;
  ASSERT_TRUE(tree.AddOffsetToTree(e));
  ASSERT_TRUE(tree.WriteTreeToFile());
  ASSERT_TRUE(tree.StoreSysDictSerData2file(m_folder.c_str()));
  const std::vector<u8> f = File("lumo_sys_serdata.bin");
  ASSERT_GE(f.size(), c_nTrailerSize);
  EXPECT_EQ(SerDataU32(f, f.size() - c_nTrailerSize + c_nTrailerOffVersion), 0u);
  EXPECT_EQ(f, WriteTreeSerData(DescribeTree(tree), 0));
  EXPECT_FALSE(t_sysDict::Instance()->StoreUuidAndStroke2Offset(m_folder.c_str()));  // nothing to fill a table from
  EXPECT_FALSE(tree.StoreSysDictSerData2file(nullptr));
}

TEST_F(t_indexTest, StoreKeepsALegalCacheAndReplacesAStaleOne) {
  AttachDict();
  BuildAll();
  ASSERT_TRUE(StoreAll());
  const std::vector<u8> tree = File("lumo_sys_serdata.bin");

  // The same dictionary under a later version: every cache is stale.
  AttachDict(c_nVersion + 1);
  ServeCaches();
  EXPECT_FALSE(t_sysTree::Instance()->ReadSysDictSerDataFromFile());
  EXPECT_EQ(t_sysTree::Instance()->GetCacheRefusal(), e_serDataBadVersion);
  EXPECT_FALSE(t_sysDict::Instance()->ReadUuidAndStroke2Offset());
  EXPECT_EQ(t_sysDict::Instance()->GetUuidCacheRefusal(), e_serDataBadVersion);
  EXPECT_FALSE(t_bhHash::Instance()->ReadDataFromFile());
  EXPECT_EQ(t_bhHash::Instance()->GetCacheRefusal(), e_serDataBadVersion);
  EXPECT_FALSE(t_sysTree::Instance()->IsReady());
  EXPECT_FALSE(t_bhHash::Instance()->IsBuilt());
  BuildAll();
  const std::string built = Answers();
  ASSERT_TRUE(StoreAll());
  const std::vector<u8> replaced = File("lumo_sys_serdata.bin");
  EXPECT_EQ(SerDataU32(replaced, replaced.size() - c_nTrailerSize + c_nTrailerOffVersion), c_nVersion + 1);
  EXPECT_NE(replaced, tree);
  DropAll();
  ServeCaches();
  ASSERT_TRUE(ReadAll());
  EXPECT_EQ(Answers(), built);

  // A legal tree cache stays; the uuid cache is still written when absent.
  ASSERT_EQ(std::remove(m_dir.Path("lumo_bigram_serdata.bin").c_str()), 0);
  ASSERT_TRUE(t_sysDict::Instance()->StoreSysAndBigramSerData2file(m_folder.c_str()));
  EXPECT_EQ(File("lumo_sys_serdata.bin"), replaced);
  EXPECT_EQ(File("lumo_bigram_serdata.bin"), WriteUuidSerData(DescribeUuids(*t_sysDict::Instance()), c_nVersion + 1));

  // A legal cache stays as it is, even when a write would fail.
  const std::vector<u8> legal = File("lumo_sys_serdata.bin");
  {
    t_faultyFileSystem faulty;
    t_fileSystemScope scope(faulty);
    faulty.FailAt(e_fsWrite, 1);
    EXPECT_TRUE(t_sysTree::Instance()->StoreSysDictSerData2file(m_folder.c_str()));
    EXPECT_EQ(faulty.Calls(e_fsWrite), 0);
  }
  EXPECT_EQ(File("lumo_sys_serdata.bin"), legal);

  // A damaged one is replaced; a replacement that fails keeps the old file.
  std::vector<u8> damaged = legal;
  damaged[c_nTreeOffTree] ^= 1;
  PutFile("lumo_sys_serdata.bin", damaged);
  {
    t_faultyFileSystem failing;
    t_fileSystemScope scope(failing);
    failing.FailAt(e_fsWrite, 1);
    EXPECT_FALSE(t_sysTree::Instance()->StoreSysDictSerData2file(m_folder.c_str()));
  }
  EXPECT_EQ(File("lumo_sys_serdata.bin"), damaged);
  EXPECT_FALSE(m_dir.Exists("lumo_sys_serdata.bin.tmp"));
  ASSERT_TRUE(t_sysTree::Instance()->StoreSysDictSerData2file(m_folder.c_str()));
  EXPECT_EQ(File("lumo_sys_serdata.bin"), legal);
}

TEST_F(t_indexTest, RefusedCachesNamedByReason) {
  AttachDict();
  BuildAll();
  ASSERT_TRUE(StoreAll());
  const std::vector<u8> tree = File("lumo_sys_serdata.bin");
  const std::vector<u8> uuid = File("lumo_bigram_serdata.bin");
  const std::vector<u8> bh = File("lumo_bh_serdata.bin");
  const std::string built = Answers();
  const u32 treeSize = SerDataU32(tree, c_nTreeOffSize);
  const size_t firstPos = c_nTreeOffTree + treeSize;
  const u16 wo = Py("wo");
  const size_t woStart = c_nBhOffStart + 4 * static_cast<size_t>(u'我' - c_nFirstCode);

  enum e_file { e_tree, e_uuid, e_bh };
  struct t_row {
    const char* name;
    e_file file;
    std::function<void(std::vector<u8>&)> damage;
    bool reseal;
    e_serDataRefusal reason;
  };
  const t_row rows[] = {
      {"tree: no file", e_tree, [](std::vector<u8>& b) { b.clear(); }, false, e_serDataNoFile},
      {"tree: shorter than the trailer", e_tree, [](std::vector<u8>& b) { b.resize(c_nTrailerSize - 1); }, false,
       e_serDataShort},
      {"tree: a body byte flipped", e_tree, [](std::vector<u8>& b) { b[c_nTreeOffTree] ^= 0x40; }, false,
       e_serDataBadCrc},
      {"tree: version", e_tree,
       [](std::vector<u8>& b) {
         PatchSerDataU32(b, b.size() - c_nTrailerSize + c_nTrailerOffVersion, c_nVersion - 1);
       },
       false, e_serDataBadVersion},
      {"tree: size past the tables", e_tree, [&](std::vector<u8>& b) { PatchSerDataU32(b, c_nTreeOffSize, treeSize + 4); },
       true, e_serDataBadLength},
      {"tree: one byte cut from the tables", e_tree,
       [](std::vector<u8>& b) { b.erase(b.end() - c_nTrailerSize - 1); }, true, e_serDataBadLength},
      {"tree: first-level position", e_tree,
       [&](std::vector<u8>& b) {
         PatchSerDataU32(b, firstPos + 4 * wo, SerDataU32(b, firstPos + 4 * wo) + 4);
       },
       true, e_serDataBadTree},
      {"tree: a word filed under a reading of another length", e_tree,
       [&](std::vector<u8>& b) {
         // The last record is a leaf of three syllables holding 我们的; 我 has one.
         PatchSerDataU32(b, c_nTreeOffTree + treeSize - 4, m_img.charIds[c_wo]);
       },
       true, e_serDataTreeWordMismatch},
      {"tree: a misfiled word and a broken structure after it give the structure's reason", e_tree,
       [&](std::vector<u8>& b) {
         PatchSerDataU32(b, c_nTreeOffTree + treeSize - 4, m_img.charIds[c_wo]);
         PatchSerDataU32(b, firstPos + 4 * wo, SerDataU32(b, firstPos + 4 * wo) + 4);
       },
       true, e_serDataBadTree},
      {"uuid: count past the file", e_uuid, [](std::vector<u8>& b) { PatchSerDataU32(b, c_nUuidOffMax, c_nMaxUuid + 1); },
       true, e_serDataBadLength},
      {"bh: count past the file", e_bh, [](std::vector<u8>& b) { PatchSerDataU32(b, c_nBhOffCount, 1000); }, true,
       e_serDataBadLength},
      {"bh: a start index decreases", e_bh, [&](std::vector<u8>& b) { PatchSerDataU32(b, woStart + 4, 0); }, true,
       e_serDataBadStartTable},
      {"bh: start past the ids", e_bh,
       [](std::vector<u8>& b) {
         PatchSerDataU32(b, c_nBhOffStart + 4 * (c_nCodeCount - 1), SerDataU32(b, c_nBhOffCount) + 1);
       },
       true, e_serDataBadStartTable},
      {"bh: an id under another character", e_bh,
       [&](std::vector<u8>& b) {
         const u32 first = SerDataU32(b, woStart);
         PatchSerDataU32(b, c_nBhOffIds + 4 * first, t_sysDict::Instance()->ConvertOffset(m_img.charIds[c_de]));
       },
       true, e_serDataBadStrokeId},
      {"bh: an id that names no record", e_bh,
       [&](std::vector<u8>& b) { PatchSerDataU32(b, c_nBhOffIds + 4 * SerDataU32(b, woStart), 0x1FFFFFFF); }, true,
       e_serDataBadStrokeId},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> t = tree, u = uuid, h = bh;
    std::vector<u8>& target = r.file == e_tree ? t : r.file == e_uuid ? u : h;
    r.damage(target);
    if (r.reseal) ResealSerData(target);
    DropAll();
    m_provider.SetFile("lumo_sys_serdata.bin", t);
    m_provider.SetFile("lumo_bigram_serdata.bin", u);
    m_provider.SetFile("lumo_bh_serdata.bin", h);
    const bool read = ReadAll();
    EXPECT_FALSE(read);
    e_serDataRefusal got = e_serDataOk;
    if (r.file == e_tree) {
      got = t_sysTree::Instance()->GetCacheRefusal();
      EXPECT_FALSE(t_sysTree::Instance()->IsReady());
    } else if (r.file == e_uuid) {
      got = t_sysDict::Instance()->GetUuidCacheRefusal();
      EXPECT_EQ(t_sysDict::Instance()->GetMaxUuid(), 0u);
    } else {
      got = t_bhHash::Instance()->GetCacheRefusal();
      EXPECT_FALSE(t_bhHash::Instance()->IsBuilt());
    }
    EXPECT_EQ(got, r.reason);
    // The refused index is built from the image instead and answers as before.
    BuildAll();
    EXPECT_EQ(Answers(), built);
  }

  // No dictionary to check against.
  DropAll();
  ServeCaches();
  t_sysDict::Instance()->Reset();
  EXPECT_FALSE(t_sysTree::Instance()->ReadSysDictSerDataFromFile());
  EXPECT_EQ(t_sysTree::Instance()->GetCacheRefusal(), e_serDataNoDict);
}

// Reading the uuid cache checks its file; an entry is checked against the
// dictionary when it is read, and one that names no word with its uuid
// answers none. The store, asked whether the cache may stay, checks them all.
TEST_F(t_indexTest, UuidCacheEntriesAreCheckedWhenRead) {
  AttachDict();
  BuildAll();
  ASSERT_TRUE(StoreAll());
  const std::vector<u8> uuid = File("lumo_bigram_serdata.bin");
  std::vector<u32> built;
  for (u32 u = 0; u <= c_nMaxUuid; ++u) built.push_back(t_sysDict::Instance()->UuidToOffset(u));
  const struct {
    const char* name;
    u32 entry;
    u32 id;
  } rows[] = {
      {"a word under another uuid", 2, m_img.charIds[c_de]},
      {"uuid 0 names a word", 0, m_img.charIds[c_woRare]},
      {"a special id", 1, c_nSpecialId1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> u = uuid;
    PatchSerDataU32(u, c_nUuidOffArray + 4 * r.entry, r.id);
    ResealSerData(u);
    EXPECT_EQ(VerifyUuidFile(t_byteSpan{u.data(), u.size()}, *t_sysDict::Instance()), e_serDataBadUuid);
    DropAll();
    m_provider.SetFile("lumo_bigram_serdata.bin", u);
    ASSERT_TRUE(t_sysDict::Instance()->ReadUuidAndStroke2Offset());
    ASSERT_TRUE(t_sysDict::Instance()->IsUuidFromCache());
    for (u32 e = 0; e <= c_nMaxUuid; ++e) {
      SCOPED_TRACE(e);
      EXPECT_EQ(t_sysDict::Instance()->UuidToOffset(e), e == r.entry ? c_nUuidNone : built[e]);
    }
  }
}

TEST_F(t_indexTest, EveryPrefixRefusedEveryFlipSafe) {
  AttachDict();
  BuildAll();
  ASSERT_TRUE(StoreAll());
  const std::string built = Answers();
  struct {
    const char* name;
    t_serDataVerifier verify;
  } files[] = {
      {"lumo_sys_serdata.bin", VerifyTreeFile},
      {"lumo_bigram_serdata.bin", VerifyUuidFile},
      {"lumo_bh_serdata.bin", VerifyBhFile},
  };
  const t_sysDict& d = *t_sysDict::Instance();
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::vector<u8> good = File(f.name);
    ASSERT_EQ(f.verify(t_byteSpan{good.data(), good.size()}, d), e_serDataOk);
    for (size_t n = 0; n < good.size(); n += (n < 32 ? 1 : 4999))
      ASSERT_NE(f.verify(t_byteSpan{good.data(), n}, d), e_serDataOk) << n;
    // A flip is refused by the checksum; resealed, it is refused by a rule or
    // read without harm (the sanitizers watch).
    for (size_t i = 0; i < good.size(); i += (i < 96 ? 1 : 1999)) {
      std::vector<u8> b = good;
      b[i] ^= 0x10;
      ASSERT_NE(f.verify(t_byteSpan{b.data(), b.size()}, d), e_serDataOk) << i;
      ResealSerData(b);
      (void)f.verify(t_byteSpan{b.data(), b.size()}, d);
    }
  }
  EXPECT_EQ(Answers(), built);
}

}  // namespace
