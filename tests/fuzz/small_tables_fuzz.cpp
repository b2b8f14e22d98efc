// Attaches arbitrary bytes, or a valid image written by the test writers and
// damaged by the input, as one of the small read-only tables (prediction,
// application pairs, time-aware, character codes, character index, single
// characters, associations, emoticons, cell table, hash numbers) and runs its lookups on
// whatever attaches. The first byte picks the table and the mode.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "dict/app_bigram.h"
#include "dict/dict_folder_path.h"
#include "dict/lumo_ui.h"
#include "dict/predict_bigram.h"
#include "dict/rand_data_reader.h"
#include "dict/single_word_associate.h"
#include "dict/single_word_dict_reader.h"
#include "dict/single_word_sys.h"
#include "dict/smile_dict_reader.h"
#include "dict/table_unicode_index.h"
#include "dict/time_aware_dict.h"
#include "runtime/str16.h"
#include "testsupport/cell_writer.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/predict_tables_writer.h"
#include "testsupport/smile_writer.h"

namespace {

// Ties a file name to the writer of a valid image and to the routine that attaches and queries it.
// The name must equal the last part of the path that routine attaches, as the provider is given
// the image under it.
struct t_table {
  const char* file;
  std::vector<u8> (*good)();
  // Gets the provider because the cell routine serves two companion files of its own; the other
  // routines ignore it.
  void (*exercise)(t_memoryDictProvider& provider);
};

// Writes records for 5 and 9. ExercisePred asks for 0 to 11, so the undamaged image sees both
// present and absent keys.
std::vector<u8> GoodPred() {
  std::vector<u8> b;
  (void)WritePredictImage({{5, {{true, 1, 20013, {}}, {false, 2, 77, {3, 4}}}}, {9, {{false, 3, 8, {}}}}}, b);
  return b;
}
// The three pairs (1,2), (1,9) and (4,3) all lie inside the 6 * 12 = 72 combinations that
// ExerciseAbg tries.
std::vector<u8> GoodAbg() {
  std::vector<u8> b;
  (void)WriteAppBigramImage({{1, 2, 1u << 20}, {1, 9, 1u << 25}, {4, 3, 1u << 30}}, b);
  return b;
}
// ExerciseTam asks for these same words. For 早上 it passes the length 2 and then the 3 given here,
// so changing one side without the other loses the hit.
std::vector<u8> GoodTam() {
  t_hashKeyImageDesc d;
  d.buckets = 5;
  d.entries = {TimeAwareEntry(u"早上", 3, 500), TimeAwareEntry(u"", 10000, 1), TimeAwareEntry(u"好", 1, 2)};
  std::vector<u8> b;
  (void)WriteHashKeyImage(d, b);
  return b;
}
// Only the first four of the 20 lists are given, and the second of them is empty, so lookups also
// meet lists without characters.
t_uiImageDesc UiDesc() {
  t_uiImageDesc d;
  d.pyCount = 20;
  d.charsByPy = {{u'阿', u'啊'}, {}, {u'爱'}, {u'安', u'按'}};
  return d;
}
std::vector<u8> GoodUi() {
  std::vector<u8> b;
  (void)WriteUiImage(UiDesc(), b);
  return b;
}
// 行 has two records so that a one-element output array in ExerciseTb is smaller than the full
// answer.
std::vector<u8> GoodTb() {
  std::vector<u8> b;
  (void)WriteTbImage({{u'中', {{16400, 7}}}, {u'行', {{16500, 3}, {16501, 9}}}}, b);
  return b;
}
std::vector<u8> GoodSw() {
  t_swSysImageDesc d;
  d.pyCount = 3;
  d.charsByPy = {{{u'阿', 5}}, {}, {{u'安', 4}, {u'按', 1}}};
  std::vector<u8> b;
  (void)WriteSwSysImage(d, b);
  return b;
}
std::vector<u8> GoodShw() {
  std::vector<u8> b;
  (void)WriteShwImage({{u'我', {1, 2}}, {u'你', {3}}}, 3, b);
  return b;
}
std::vector<u8> GoodSmile() {
  t_smileImageDesc d;
  d.pyCount = 40;
  d.entries = {{{3}, u"x", 1}, {{3, 5}, u"yz", 2}, {{}, u"^^", 3, 7}};
  d.codes = {{0x1234, {1, 2}}, {0x0001, {3}}};
  std::vector<u8> b;
  (void)WriteSmileImage(d, b);
  return b;
}
// Uses the same count of 20 as UiDesc, whose image ExerciseCell serves next to this one. The codes
// 0x4E00 and 0x597D are asked for again there.
std::vector<u8> GoodCell() {
  t_cellImageDesc d;
  d.pyCount = 20;
  d.wordsByPy = {{{{16384, 16386}, 5}}, {}, {{{16387, 16384, 16385}, 9}, {{16387}, 1}}};
  d.codes = {{0x4E00, CellSingleRecord(0x4E00, 3), true}, {0x597D, CellSingleRecord(0x597D, 2, true), true}};
  d.trailing = {2, 0, 0, 0x80, 0, 0x40, 0, 0};
  d.trailCount = 2;
  std::vector<u8> b;
  (void)WriteCellImage(d, b);
  return b;
}

void ExercisePred(t_memoryDictProvider&) {
  t_predictBigram p;
  if (!p.Attach(u"/sys/lumo_pred.bin", u"mem_prebigram_dic")) return;
  t_preBigInfo out[16];
  for (u32 k = 0; k < 12; ++k) (void)p.FindBigramPredict(k, out, 16);
  int off;
  (void)p.BisearchPredict(5, -3, 1 << 30, off);
}
void ExerciseAbg(t_memoryDictProvider&) {
  t_appBigram a;
  if (!a.LoadAppDict()) return;
  for (u32 f = 0; f < 6; ++f)
    for (u32 s = 0; s < 12; ++s) (void)a.SearchAppBigram(f, s);
}
void ExerciseTam(t_memoryDictProvider&) {
  t_timeAwareDict t;
  if (!t.Attach(u"/sys/lumo_tam.bin", u"mem_timeaware_dic")) return;
  (void)t.GetTimeAwareFreq(u"早上", 2, 3);
  (void)t.GetTimeAwareFreq(u"", 0, 10000);
  (void)t.GetTimeAwareFreq(u"好", 1, 1);
}
void ExerciseUi(t_memoryDictProvider&) {
  t_lumo_Ui ui;
  if (!ui.Attach(u"/sys/lumo_ui.bin")) return;
  u16 c;
  // The bound is inclusive, so the last code asked for is one past the size the table reports.
  for (u32 code = 0; code <= ui.GetDataSize(); ++code) (void)ui.GetPyidFromCode(code), (void)ui.GetUnicodeFromCode(code, c);
  // Runs from -1 up to the reported count itself, so both ends fall outside the range. The cap of
  // 1000 bounds the time when an image claims a large count.
  for (int p = -1; p <= static_cast<int>(ui.GetPyCount()) && p < 1000; ++p) (void)ui.GetCodeFromUnicode(u'安', p);
}
void ExerciseTb(t_memoryDictProvider&) {
  CTableUnicodeIndex tb;
  if (!tb.Attach(u"/sys/lumo_tb.bin")) return;
  int out[15];
  // The stride of 37 keeps this to 566 probes, but it steps over both characters of GoodTb: 中 is
  // 0x4E2D, 45 above the start, and 45 is no multiple of 37. The next loop therefore asks for them
  // by name.
  for (u32 c = 0x4E00; c <= 0x9FBA; c += 37) (void)tb.UnicodeToIndex(static_cast<u16>(c), out, 15, -1, 0);
  for (u16 c : {u'中', u'行'}) (void)tb.UnicodeToIndex(c, out, 15, 9, 0), (void)tb.UnicodeToIndex(c, out, 1, -1, 0);
}
void ExerciseSw(t_memoryDictProvider&) {
  t_sysDict_SingleWord sw;
  if (!sw.Attach(u"/sys/lumo_sw_sys.bin")) return;
  const u8* e;
  // GetChars sets e and returns how many entries may be read from it, so the inner loop stays
  // below n.
  for (int p = 0; p <= static_cast<int>(sw.GetPyCount()) && p < 1000; ++p)
    for (int i = 0, n = sw.GetChars(p, e); i < n; ++i)
      (void)t_sysDict_SingleWord::EntryChar(e, i), (void)t_sysDict_SingleWord::EntryFirstStroke(e, i);
}
void ExerciseShw(t_memoryDictProvider&) {
  t_singleWordAssociate a;
  if (!a.Attach(u"/sys/lumo_shw.bin", u"mem_singleword_associate_dic")) return;
  const u8* list;
  for (u32 c = 0x4E00; c <= 0x9F9F; ++c)
    for (int i = 0, n = a.GetSingleWordAssociate(static_cast<u16>(c), list); i < n; ++i)
      (void)t_singleWordAssociate::GetWordId(list, i);
}
void ExerciseSmile(t_memoryDictProvider&) {
  CSmileDictReader r;
  if (!r.Attach(u"/sys/lumo_splt.bin", u"mem_splitinput_dic")) return;
  for (int p = 0; p <= 449; ++p) {
    u32 pos, len;
    if (!r.GetPyResult(p, pos, len)) continue;
    // The end is fixed before the walk starts; pos then moves from entry to entry by the size the
    // reader reports.
    for (const u32 end = pos + len; pos < end;) {
      const u32 size = r.GetEntrySize(pos);
      // A zero size would leave pos where it is and the loop would never end.
      if (size == 0) break;
      // The capacities 16 and 128 are passed along with these arrays, since a damaged entry can
      // claim more than they hold.
      u16 py[16], cand[128], value;
      (void)r.GetPyIdsAndCand(pos, py, 16, cand, 128, value);
      pos += size;
    }
  }
  u32 pos, len;
  // The first two codes are written by GoodSmile, the third is not.
  for (u16 code : {0x0001, 0x1234, 0x5555}) (void)r.GetResult(code, pos, len);
  const u16 key[] = {2, 3};
  u32 offsets[8];
  int count;
  (void)r.SearchCandBySubLstrPyId(key, offsets, 8, count);
}
std::vector<u8> GoodRand() { return WriteRandImage(9, 4); }
void ExerciseRand(t_memoryDictProvider&) {
  t_RandDataReader r;
  if (!r.Attach(u"/sys/rand.bin")) return;
  u32 v;
  for (u64 i = 0; i <= r.GetCount() && i < 100000; ++i) (void)r.GetValue(i, v);
}
// Only the cell image carries the input's bytes; the two companion files are valid, which keeps
// the run on the cell reader. They must be served before r and ui attach.
void ExerciseCell(t_memoryDictProvider& provider) {
  static const std::vector<u8> rand = WriteRandImage(200, 5);
  provider.SetFile("rand.bin", rand);
  provider.SetFile("lumo_ui.bin", GoodUi());
  // Declared ahead of the cell reader, which receives their addresses, so they are destroyed after
  // it.
  t_RandDataReader r;
  t_lumo_Ui ui;
  (void)r.Attach(u"/sys/rand.bin");
  (void)ui.Attach(u"/sys/lumo_ui.bin");
  CSingleWordDictReader cell;
  if (!cell.Attach(u"/usr/lumo_cell.bin", u"mem_cell_dic", &r, &ui)) return;
  for (int p = 0; p < 25; ++p) {
    u32 pos, len;
    if (!cell.GetPyResult(p, pos, len)) continue;
    for (const u32 end = pos + len; pos < end;) {
      int n;
      u16 v;
      // A refused entry gives no length to step by, so the walk of this list stops here.
      if (!cell.GetWordEntry(pos, n, v)) break;
      for (int k = 0; k < n; ++k) (void)cell.WordCharCode(pos, k);
      pos += static_cast<u32>(n_cellLayout::WordEntrySize(n));
    }
  }
  const u16 ids[] = {2, 0, 1, 3};
  // Tries prefixes of growing length, from none of the ids to all four.
  for (int n = 0; n <= 4; ++n) (void)cell.IsPossiblePrefix(ids, n);
  u32 pos, len;
  for (u16 code : {0x4E00, 0x597D, 0x1234}) (void)cell.GetCellResult(code, pos, len), (void)cell.GetSingleWordFirstStroke(code);
  const u8* data;
  bool a, b;
  for (u32 i = 0; i < 4; ++i) (void)cell.GetPreRData(data, i, a, b);
}

// The row order is part of the input format, because the first byte selects by index. Moving a row
// or adding one changes what stored inputs exercise.
const t_table c_aTables[] = {
    {"lumo_pred.bin", GoodPred, ExercisePred},   {"lumo_abg.bin", GoodAbg, ExerciseAbg},
    {"lumo_tam.bin", GoodTam, ExerciseTam},      {"lumo_ui.bin", GoodUi, ExerciseUi},
    {"lumo_tb.bin", GoodTb, ExerciseTb},         {"lumo_sw_sys.bin", GoodSw, ExerciseSw},
    {"lumo_shw.bin", GoodShw, ExerciseShw},      {"lumo_splt.bin", GoodSmile, ExerciseSmile},
    {"lumo_cell.bin", GoodCell, ExerciseCell},   {"rand.bin", GoodRand, ExerciseRand},
};
constexpr size_t c_nTables = sizeof(c_aTables) / sizeof(c_aTables[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static std::vector<u8> goods[c_nTables];
  // The low bit is the mode and the rest picks the row: 17 gives 17 >> 1 = 8, the cell table, with
  // raw bytes, while 16 gives the same table with a damaged valid image.
  const t_table& t = c_aTables[(data[0] >> 1) % c_nTables];
  std::vector<u8>& good = goods[&t - c_aTables];
  // Written on first use and kept for later runs. The edits below work on a copy, so damage does
  // not build up from run to run.
  if (good.empty()) good = t.good();
  std::vector<u8> img;
  if (data[0] & 1) {
    img.assign(data + 1, data + size);
  } else {
    img = good;
    for (size_t pos = 1; pos + 3 <= size && !img.empty(); pos += 3) {
      // Each edit takes three bytes: the position, high byte first, and the xor value. With a
      // 1000-byte image, 0x81 0x00 gives 33024 % 1000 = 24, and the set top bit turns that into
      // 999 - 24 = 975.
      const size_t at = (static_cast<size_t>(data[pos]) << 8 | data[pos + 1]) % img.size();
      // Big tables are mostly zeros: aim the edits at their ends too.
      const size_t where = (data[pos] & 0x80) ? img.size() - 1 - at % std::min<size_t>(img.size(), 512) : at;
      img[where] ^= data[pos + 2];
    }
    // Cuts at most 255 bytes, and the remainder leaves at least one. The last byte may also have
    // served as the xor value of the final edit.
    if (size % 5 == 0 && !img.empty()) img.resize(img.size() - data[size - 1] % img.size());
  }
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  // Set before the exercise runs, as LoadAppDict is given no path while the other routines name
  // full ones.
  CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys");
  provider.SetFile(t.file, img);
  t.exercise(provider);
  return 0;
}
