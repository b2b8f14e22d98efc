#include "celldict/uud_exchange.h"

#include <climits>
#include <cstring>

#include "celldict/uud_file.h"
#include "celldict/uud_layout.h"
#include "dict/py_dict_interface.h"
#include "runtime/byte_writer.h"
#include "runtime/input_info.h"
#include "runtime/lstring.h"
#include "runtime/str16.h"

using namespace n_uudLayout;

namespace {

u32 SatAdd32(u32 a, u32 b) { return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b; }

// What an imported word's stored frequency becomes: a new word takes the
// record's frequency (at least 1: 0 would mark it deleted), a stored one adds
// it without wrapping.
class t_importFreqLearner final : public i_userFreqLearner {
 public:
  explicit t_importFreqLearner(u16 freq) : i_userFreqLearner(freq) {}
  u16 Learn(u16 oldFreq) override {
    if (oldFreq == 0) return m_nValue ? m_nValue : 1;
    const u32 sum = static_cast<u32>(oldFreq) + m_nValue;
    return static_cast<u16>(sum > c_nMaxFreq ? c_nMaxFreq : sum);
  }
};

// The ids of the current record's pinyin string into ids (an n_lstring of at
// most c_nImportMaxIds ids); false when the record cannot be used.
bool RecordIds(t_UUDReader& reader, const t_pyTree& tree, u8* ids) {
  u16 element[c_nFieldCapacity];
  int n = 0;
  auto push = [&](u16 id) {
    if (n == c_nImportMaxIds) return false;
    StoreLe16(ids + 2 + 2 * n++, id);
    return true;
  };
  for (;;) {
    e_UUDPyStrType kind = e_uudPyNone;
    const int r = reader.GetPyStrElement(element, c_nFieldCapacity, &kind);
    if (r == 1) break;
    if (r != 0) return false;
    if (kind == e_uudPyChinese) {
      const t_pyTree::Node* node = tree.Find(element);
      if (!node || !t_pyTree::IsWholeSyllable(node) || !push(t_pyTree::FirstId(node))) return false;
      continue;
    }
    for (const u16* p = element; *p; ++p) {
      u16 id;
      if (*p >= 'a' && *p <= 'z') id = static_cast<u16>(c_nLetterIdFirst + (*p - 'a'));
      else if (*p >= 'A' && *p <= 'Z') id = static_cast<u16>(c_nLetterIdFirst + (*p - 'A'));
      else if (*p >= '0' && *p <= '9') id = static_cast<u16>(c_nDigitIdFirst + (*p - '0'));
      else return false;
      if (!push(id)) return false;
    }
  }
  StoreLe16(ids, static_cast<u32>(2 * n));
  return true;
}

}  // namespace

int ExportUsrDictToUUD(const u16* path, t_usrDict* dict, const t_pyTree* tree, bool skipPureDigit) {
  if (!path || !dict || !tree || !tree->IsLoaded()) return -1;
  t_UUDWriter writer;
  if (writer.OpenUUD(path) != t_UUDWriter::e_writeOk) return -1;
  const u32 count = dict->GetWordCount();
  u16 word[c_nExportWordCapacity];
  for (u32 i = 0; i < count; ++i) {
    const int at = static_cast<int>(i);
    int freq = 0;
    if (!dict->GetWordData(at, &freq, nullptr, nullptr) || freq == 0) continue;
    const u8* ids = dict->GetPyLstr(at);
    const u8* text = dict->GetWordLstr(at);
    if (!ids || !text) continue;
    // Digit-only entries of the main dictionary are the numbers typed on the
    // pad, not words: they stay out of an export.
    if (skipPureDigit && IsPureDigitEntry(reinterpret_cast<const i16*>(ids))) continue;
    const int wlen = n_lstring::UnitLen(text);
    if (wlen > c_nWriterMaxWordUnits) continue;
    bool ok = true;
    for (int k = 0; k < wlen; ++k) {
      word[k] = n_lstring::UnitAt(text, k);
      ok = ok && word[k] != 0;  // a zero would cut the words short in the file
    }
    word[wlen] = 0;
    if (!ok) continue;
    const int nIds = n_lstring::UnitLen(ids);
    // A record that lost part of its pinyin string would import as another
    // word: any element that cannot be written leaves the entry out.
    ok = nIds > 0;
    for (int k = 0; ok && k < nIds; ++k) {
      const u16 id = n_lstring::UnitAt(ids, k);
      u16 unit[2] = {0, 0};
      if (id < c_nLetterIdFirst) {
        const u16* spelling = tree->GetSpelling(id);
        ok = spelling && writer.AddPyStrChinese(spelling);
        continue;
      }
      if (id <= c_nLetterIdLast) {
        if (k >= wlen) {
          ok = false;
          continue;
        }
        // The word's own letter keeps its case; any other character there
        // would import as other ids, or end the import of the file, so the
        // id's own letter stands in for it.
        const u16 lower = static_cast<u16>('a' + (id - c_nLetterIdFirst));
        const u16 upper = static_cast<u16>('A' + (id - c_nLetterIdFirst));
        unit[0] = word[k] == upper ? upper : lower;
      } else if (id <= c_nDigitIdLast) {
        unit[0] = static_cast<u16>('0' + (id - c_nDigitIdFirst));
      } else {
        ok = false;
        continue;
      }
      ok = writer.AddPyStrCharactor(unit);
    }
    if (!ok || !writer.SetWords(word) || !writer.SetFreq(freq)) {
      writer.ResetRecord();
      continue;
    }
    const int r = writer.WriteRecord();
    if (r == t_UUDWriter::e_writeOk || r == t_UUDWriter::e_writeNothingSet || r == t_UUDWriter::e_writeFieldMissing)
      continue;
    return -1;  // the writer gave the file up: an older export stays whole
  }
  if (!writer.CloseUUD()) return -1;
  return static_cast<int>(count);
}

int MergeUUDIntoUsrDict(const u16* path, t_usrDict* dict, const t_pyTree* tree, EDictType type) {
  if (!path || !dict || !tree || !tree->IsLoaded()) return -1;
  char narrow[c_nPathCapacity];
  if (!NarrowPathUtf8(path, narrow, sizeof(narrow))) return -1;
  t_UUDReader reader;
  if (reader.OpenUUDAndReadHead(narrow) != t_UUDReader::e_openOk) return -1;
  const u32 clock = dict->GetPseudoTime();
  u32 total = dict->GetLearnTotal();
  int merged = 0;
  u8 ids[2 + 2 * c_nImportMaxIds];
  u16 words[c_nFieldCapacity];
  while (reader.ReadRecord() == t_UUDReader::e_readRecord) {
    if (reader.GetRecordType() != e_uudRecordWord) continue;
    int freq = 0;
    if (!RecordIds(reader, *tree, ids) || !reader.GetWords(words, c_nFieldCapacity) || !reader.GetFreq(&freq)) break;
    // A word cut short would keep ids it no longer has, or half a character.
    if (s_strnlen16(words, c_nImportMaxWordUnits + 1) > c_nImportMaxWordUnits) continue;
    const u16 imported = static_cast<u16>(freq > c_nMaxFreq ? c_nMaxFreq : freq);
    u16 oldFreq = 0;
    u32 oldTime = 0;
    int pos = -1;
    const bool existed = dict->WetherHasTheWord(ids, words, oldFreq, oldTime, 0, &pos) != 0;
    if (t_InputInfo* info = t_InputInfo::Instance()) info->SetInputCodeByPyIds(ids);
    t_importFreqLearner learner(imported);
    const short secondary = static_cast<short>(imported > 0x7FFF ? 0x7FFF : imported);
    if (!dict->Add(ids, words, learner, secondary, type, false)) continue;
    u16 nowFreq = 0;
    u32 nowTime = 0;
    pos = -1;
    if (dict->WetherHasTheWord(ids, words, nowFreq, nowTime, 0, &pos) && pos >= 0) {
      (void)dict->SetWordTime(pos, existed ? oldTime : 1);
      const u16 before = existed ? oldFreq : 0;
      if (nowFreq > before) total = SatAdd32(total, static_cast<u32>(nowFreq - before));
    }
    ++merged;
  }
  reader.CloseUUD();
  // Imported words are not recent use.
  (void)dict->SetPseudoTimeAndLearnTotal(clock, total);
  if (dict->SaveUsrDict() != 1) return -1;
  return merged;
}

int MergeUUDFolderIntoUsrDict(const u16* folder, t_usrDict* dict, const t_pyTree* tree, t_heap* pool) {
  if (!folder || !dict || !tree || !tree->IsLoaded()) return -1;
  char narrow[c_nPathCapacity];
  if (!NarrowPathUtf8(folder, narrow, sizeof(narrow))) return -1;
  t_heap own;
  t_heap borrowed(pool);
  t_heap& heap = pool ? borrowed : own;
  auto* names = static_cast<char(*)[c_nFinderNameBytes]>(heap.Alloc(sizeof(char[c_nFinderMaxNames][c_nFinderNameBytes])));
  if (!names) return -1;
  int count = 0;
  // Listed before anything is emptied: a folder that cannot be read leaves the
  // dictionary and its file as they were.
  if (!t_UUDFinder::FindAll(narrow, names, count)) return -1;
  if (!dict->ClearAll() && dict->GetLiveWordCount() != 0) return -1;
  int total = 0;
  for (int i = 0; i < count; ++i) {
    u16 name[c_nPathCapacity];
    u16 joined[c_nPathCapacity];
    if (!WidenPathUtf8(names[i], name, c_nPathCapacity)) continue;
    if (!CombinePath(joined, c_nPathCapacity, folder, name)) continue;
    const int n = MergeUUDIntoUsrDict(joined, dict, tree, e_dictUsrOtherDevice);
    if (n > 0) total = n > INT_MAX - total ? INT_MAX : total + n;
  }
  if (dict->SaveUsrDict() != 1) return -1;
  return total;
}
