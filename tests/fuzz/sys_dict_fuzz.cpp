// Attaches arbitrary bytes as a system dictionary image, a letter-tree image
// or a serialised syllable tree, and runs lookups on whatever attaches. The
// first byte picks the target; the modes from 3 on start from a valid image
// made by the writers and damage it with the input's bytes, so that the
// mutations reach past the header checks.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "runtime/byte_cursor.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"

namespace {

// Hands out the input front to back. The same object is passed through building, damage and
// lookups, so a change in how many bytes one step takes shifts the meaning of all that follow.
struct t_input {
  const u8* data;
  size_t size;
  size_t pos = 0;
  // Gives 0 once the input is used up, so callers need no length check and short inputs still run
  // to the end.
  u8 Byte() { return pos < size ? data[pos++] : 0; }
  // Lowest byte first: the bytes 1, 2, 0, 0 give 0x0201 = 513.
  u32 U32() {
    u32 v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<u32>(Byte()) << (8 * i);
    return v;
  }
  bool More() const { return pos < size; }
};

// Searches readings, walks the tree from position 0, then runs one child iterator inside another.
void ExerciseTree(const t_sysTree& tree, t_input& in) {
  u32 ids[127];
  bool hasChildren;
  for (int k = 0; k < 4; ++k) {
    u16 reading[4];
    const int n = in.Byte() % 4 + 1;
    // Ids span 0 to 511, nine bits.
    for (int i = 0; i < n; ++i) reading[i] = static_cast<u16>(in.Byte() | ((in.Byte() & 1) << 8));
    const int got = tree.SearchOffset(reading, n, ids, 127, hasChildren);
    for (int i = 0; i < got; ++i) {
      // Offsets found in the tree are looked up as word ids. For a tree that came through
      // AttachSerialized, this run has attached no dictionary, so the lookup meets an instance
      // without this run's image.
      t_sysDict::t_wordInfo info;
      (void)t_sysDict::Instance()->GetSysWord(ids[i], info, INPUT_PINYIN);
    }
  }
  t_sysTree::t_subtreeIterator walk(0, &tree);
  u16 path[32];
  // The guard ends the walk after 200000 nodes, as damaged child positions could make it extremely
  // long.
  for (int guard = 0; walk.NextNode() && guard < 200000; ++guard) {
    (void)tree.GetOffset(walk.GetNode(), ids, 127);
    (void)walk.SetPinYin(path);
  }
  t_sysTree::t_treeIterator it(&tree);
  for (bool more = it.Begin(0, in.Byte(), static_cast<u16>(in.Byte() * 4)); more; more = it.Next()) {
    // For each child the outer iterator yields, this one lists that child's own children over the
    // full 16-bit range.
    t_sysTree::t_treeIterator inner(&tree);
    for (bool m = inner.Begin(it.GetChildPos(), 0, 0xFFFF); m; m = inner.Next()) (void)inner.PyID();
  }
}

void ExerciseDict(const std::vector<u32>& known, t_input& in) {
  const t_sysDict& d = *t_sysDict::Instance();
  // Starts from ids the valid image is known to hold and adds up to 64 from the input. In raw mode
  // both sources are empty, so only the single-word loop and the tree below do any work.
  std::vector<u32> ids = known;
  while (in.More() && ids.size() < known.size() + 64) ids.push_back(in.U32());
  t_sysDict::t_wordInfo info;
  for (u32 id : ids) {
    (void)d.GetSysWord(id, info, INPUT_PINYIN);
    (void)d.GetSysWord(id, info, INPUT_STROKE);
    (void)d.GetSysWordLen(id, INPUT_PINYIN);
    (void)d.GetSysWordLen(id, INPUT_STROKE);
    (void)d.GetSysWordFreq(id);
    t_sysDict::t_wordRank rank;
    (void)d.GetSysWordRank(id, rank);
    (void)d.GetFlag(id, INPUT_PINYIN);
    (void)d.GetUuid(id, INPUT_PINYIN);
    (void)d.GetScaInfo(id);
    (void)d.GetAcaInfo(id);
    (void)d.GetSysWord(d.ConvertOffset(id), info, INPUT_STROKE);
  }
  // The count comes from the attached image, so the loop is capped at 64.
  for (u32 n = 0; n < d.GetSingleWordCount() && n < 64; ++n) {
    (void)d.GetSingleWordUnicode(n);
    (void)d.GetSingleWordPyID(n);
  }
  // Builds a tree from the dictionary just attached; when that fails there is nothing to search.
  t_sysTree tree;
  if (BuildSysTree(d, tree)) ExerciseTree(tree, in);
}

void ExercisePy(const t_pyTree& py, t_input& in) {
  char letters[8];
  for (int k = 0; k < 8; ++k) {
    // At most 6 letters, which with the terminator fit the 8-byte array. A length of 0 looks up an
    // empty spelling.
    const int n = in.Byte() % 7;
    for (int i = 0; i < n; ++i) letters[i] = static_cast<char>('a' + in.Byte() % 26);
    letters[n] = 0;
    const t_pyTree::Node* node = py.Find(letters);
    if (!node) continue;
    (void)t_pyTree::FirstId(node);
    (void)t_pyTree::EndId(node);
    for (int i = 0; i < t_pyTree::ChildCount(node); ++i) (void)py.Child(node, i);
    for (int i = 0; i < t_pyTree::LinkCount(node); ++i) (void)py.LinkTarget(node, i);
    char buf[16];
    (void)py.GetSpelling(t_pyTree::FirstId(node), buf, sizeof(buf));
  }
}

// XORs input bytes into the image at positions the input names.
void Damage(std::vector<u8>& img, t_input& in) {
  // Between 0 and 7 edits, so some runs keep the valid bytes as they are.
  const int edits = in.Byte() % 8;
  for (int e = 0; e < edits && !img.empty(); ++e) {
    const size_t at = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % img.size();
    img[at] ^= in.Byte();
  }
  // The + 1 lets the cut take the whole image and avoids a division by zero when it is empty. For
  // 10 bytes, a value of 21 gives 21 % 11 = 10 and nothing is left.
  if (in.Byte() & 1) img.resize(img.size() - (in.Byte() % (img.size() + 1)));
}

t_sysDictImage MakeSmallDict(u16 groups, u8 flagWidth, u8 uuidWidth, u8 acaPW, u8 acaVW) {
  t_sysDictBuilder b;
  const char16_t chars[] = u"我们门你中国人银行";
  // Runs parallel to chars: entry i is the reading of character i, and the loop's 9 must match
  // both. 们 and 门 share one syllable.
  const char* py[] = {"wo", "men", "men", "ni", "zhong", "guo", "ren", "yin", "hang"};
  for (int i = 0; i < 9; ++i)
    b.AddChar(chars[i], static_cast<u16>(FindPinyinSyllable(py[i], static_cast<int>(std::char_traits<char>::length(py[i])))), 10u * i);
  auto id = [](const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)))); };
  // The words use only characters added above, with the same readings.
  b.AddWord(u"我们", {id("wo"), id("men")}, 75);
  b.AddWord(u"中国人", {id("zhong"), id("guo"), id("ren")}, 100);
  b.AddWord(u"银行", {id("yin"), id("hang")}, 95);
  t_sysDictImageDesc layout;
  layout.groupCount = groups;
  layout.flagWidth = flagWidth;
  layout.uuidWidth = uuidWidth;
  layout.acaPresenceWidth = acaPW;
  layout.acaValueWidth = acaVW;
  t_sysDictImage img;
  (void)b.Write(layout, img);
  return img;
}

// A small dictionary in a layout the input picks, each layout written once.
const t_sysDictImage& SmallDict(t_input& in) {
  // Map nodes do not move on insertion, so the returned reference stays valid as more layouts are
  // added.
  static std::map<u32, t_sysDictImage> cache;
  const u16 groups = static_cast<u16>(in.Byte() % 2 + 1);
  const u8 flagWidth = (in.Byte() & 1) ? 4 : 7;
  const u8 uuidWidth = static_cast<u8>(in.Byte() % 17);
  const u8 acaPW = static_cast<u8>(in.Byte() % 3);
  const u8 acaVW = static_cast<u8>(in.Byte() % 9);
  // Packs the five choices into separate bits: groups in 0-1, flagWidth in 2-4, uuidWidth in 5-9,
  // acaPW in 10-11, acaVW in 12-15. The values 1, 4, 16, 2, 8 give 1 + 16 + 512 + 2048 + 32768 =
  // 35345. Widening a range needs new shifts, or two layouts would share a cache entry.
  const u32 key = groups | flagWidth << 2 | uuidWidth << 5 | acaPW << 10 | acaVW << 12;
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, MakeSmallDict(groups, flagWidth, uuidWidth, acaPW, acaVW)).first;
  return it->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  t_input in{data + 1, size - 1};
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  // The remainder by 3 picks the target and 3 to 5 mean a damaged valid image: a first byte of 10
  // gives 4, a damaged letter tree.
  const int mode = data[0] % 6;
  if (mode == 0 || mode == 3) {
    std::vector<u8> img;
    std::vector<u32> known;
    if (mode == 0) {
      img.assign(in.data, in.data + in.size);
      // Marks the input as used, so the lookups that follow draw zeros instead of reading the
      // image bytes again.
      in.pos = in.size;
    } else {
      const t_sysDictImage& good = SmallDict(in);
      img = good.bytes;
      // Taken from the image before the damage, so the lookups aim at entries that were really
      // written.
      known = good.wordIds;
      known.insert(known.end(), good.charIds.begin(), good.charIds.end());
      Damage(img, in);
    }
    provider.SetFile("lumo_sys.bin", img);
    const bool attached = t_sysDict::Instance()->Attach(u"/sys/lumo_sys.bin");
    if (attached != (t_sysDict::Instance()->GetRefusal() == t_sysDict::e_accepted)) __builtin_trap();
    if (attached) ExerciseDict(known, in);
    // The instance outlives this call but the provider and img do not, so it is dropped here and
    // the next run starts with a new one.
    t_sysDict::Delete_S();
  } else if (mode == 1 || mode == 4) {
    std::vector<u8> img;
    if (mode == 1) {
      img.assign(in.data, in.data + in.size);
      in.pos = in.size;
    } else {
      // Written once: the writer is slow next to the reader under test.
      static const std::vector<u8> good = [] {
        t_pyTreeImageDesc layout = EnginePyTreeDesc();
        // z and zh link to each other, while an links to ang in one direction, so LinkTarget has
        // both forms to follow.
        layout.links = {{"zh", "z", 1}, {"z", "zh", 1}, {"an", "ang", 3}};
        std::vector<u8> b;
        (void)WritePyTreeImage(layout, b);
        return b;
      }();
      img = good;
      Damage(img, in);
    }
    provider.SetFile("lumo_py.bin", img);
    t_pyTree py;
    if (py.Attach(u"/sys")) ExercisePy(py, in);
  } else {
    std::vector<u8> img;
    // Entries stay zero for ids the root does not list.
    u32 firstPos[t_sysTree::c_nFirstLevelCount] = {};
    u32 firstIdx[t_sysTree::c_nFirstLevelCount] = {};
    if (mode == 2) {
      img.assign(in.data, in.data + in.size);
      in.pos = in.size;
    } else {
      t_sysTree built;
      const int n = in.Byte() % 32 + 1;
      for (int i = 0; i < n; ++i) {
        t_pyIDAndOffset e;
        e.m_nSyllableCount = static_cast<u16>(in.Byte() % 4 + 1);
        // Ids are limited to 0 to 15 so that the up to 32 entries often share prefixes and branch
        // below the root.
        for (int k = 0; k < e.m_nSyllableCount; ++k) e.m_aPyIds[k] = static_cast<u16>(in.Byte() % 16);
        e.m_nOffset = in.U32();
        e.m_nFreq = in.Byte();
        (void)built.AddOffsetToTree(e);
      }
      if (!built.WriteTreeToFile()) return 0;
      // Copied out because built, and its buffer with it, ends with this block.
      img.assign(built.GetBuffer().m_pData, built.GetBuffer().m_pData + built.GetBuffer().m_nSize);
      Damage(img, in);
    }
    // Tables that agree with the root's children, as a cache would hold them.
    using namespace n_sysTreeLayout;
    // Reads the image after the damage, so the tables match the bytes that are attached. An image
    // too short for the header leaves them all zero.
    const t_byteCursor cur(img.data(), img.size());
    u16 h = 0;
    if (cur.U16At(0, h)) {
      for (u32 i = 0; i < HeaderChildren(h); ++i) {
        u32 e;
        // A damaged header can claim more children than the bytes hold; the first unreadable entry
        // ends the loop.
        if (!cur.U32At(ChildEntryOffset(i), e)) break;
        // Larger ids would write past the two arrays. If an id occurs twice, the later child wins.
        if (ChildEntryId(e) < static_cast<u32>(t_sysTree::c_nFirstLevelCount)) {
          firstPos[ChildEntryId(e)] = ChildEntryPos(e);
          firstIdx[ChildEntryId(e)] = i;
        }
      }
    }
    t_sysTree tree;
    const bool attached = tree.AttachSerialized(t_byteSpan{img.data(), img.size()}, 0, firstPos, firstIdx);
    // A refusal always names its cause.
    if (attached != (tree.GetRefusal() == t_sysTree::e_accepted)) __builtin_trap();
    if (attached) ExerciseTree(tree, in);
  }
  return 0;
}
