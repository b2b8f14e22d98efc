// Fuzz target of the syllable network: arbitrary inputs of up to 63 units on
// every keyboard, with arbitrary fuzzy bits, input modes, caps and one
// syllable filter, over the engine's letter tree (with fuzzy links) and the
// built-in double-pinyin schemes, with slide input on over the scripted slide
// engine answering arbitrary path records. Every arc must lie inside the
// network and be in both of its lists; the queries run over every node, and
// the alternative-syllable list stays within its records.
//
// Bytes: keyboard, input type, fuzzy bits, switches, then per unit one byte
// for the unit (an index into a small alphabet, or with bit 7 set a raw
// 16-bit unit taking the next byte too) and, when switch bit 0 is set, one
// byte of input mode (slide mode too while switch bit 5 is set); a trailing
// filter when switch bit 1 is set (a slide filter when bit 6 is set too);
// with switch bit 5 the rest scripts the slide engine's segments and paths.
// The correction passes are lent over a small key-correction model and a
// touch-position model: switch bits 2 and 3 turn 26-key and nine-key
// correction on, bit 7 position correction; every unit is touched at a point
// made of its bytes (inside and outside the key). Without them, slide input
// and double pinyin, the one network kept across inputs, with its English
// input over a small word list, must parse (also after the
// English-inside-Chinese pass) as a fresh one does, and find the words a
// fresh English input finds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "convert/en_interface.h"
#include "decode/alternative_py_array.h"
#include "decode/input_adjuster.h"
#include "decode/key_mapping.h"
#include "decode/network_correction.h"
#include "decode/py_network.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/en_dict_writer.h"
#include "testsupport/en_states_dump.h"
#include "testsupport/input_adjuster_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/position_correct_writer.h"
#include "testsupport/py_network_dump.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sp_scheme_writer.h"
#include "tests/decode/slide_engine_double.h"

namespace {

// Trigrams and fourgrams of a few readings, flat costs, a few cached
// corrections and language-model costs over the first ids.
std::vector<u8> CorrectionModel() {
  using namespace n_corLayout;
  t_corImageDesc d;
  d.pyCount = 64;
  d.blocks[COR_BLOCK_TRIGRAM] = TrigramBitmap({"nihaonihao", "womenzhongguo", "shizaixian", "changcheng"});
  d.blocks[COR_BLOCK_UNIGRAM] = std::vector<u8>(64, 20);
  d.blocks[COR_BLOCK_BIGRAM] = std::vector<u8>(64 * 64, 7);
  d.blocks[COR_BLOCK_IDS] = TripleTable(40);
  d.blocks[COR_BLOCK_X] = TripleTable(30);
  d.blocks[COR_BLOCK_CACHE26] =
      Cache26({{"nihoa", ADJUST_TRA, 3, 0}, {"nhao", ADJUST_INS, 1, 'i'}, {"niihao", ADJUST_DEL, 2, 0},
               {"zhonguo", ADJUST_INS, 5, 'g'}, {"ss", ADJUST_SUB, 1, 'h'}});
  d.blocks[COR_BLOCK_CACHE9] = Cache9({{"6446", ADJUST_INS, 3, '2'}, {"94", ADJUST_SUB, 1, '6'}});
  d.blocks[COR_BLOCK_FOURGRAM] = FourgramBitmap({"64426", "9636", "744", "2436"});
  d.blocks[COR_BLOCK_ERR9] = Err9Table(20);
  return WriteCorImage(d);
}

// English words over the fuzz alphabet, in both cases, some past the
// trie's depth.
std::vector<t_enDictWriterWord> EnglishWords() {
  return {{"a", 5},      {"an", 9},      {"ang", 20},   {"hang", 30},  {"Hang", 31},  {"zhong", 40}, {"Zhong", 41},
          {"zhongguo", 3}, {"sheng", 50}, {"shengxi", 51}, {"xian", 60}, {"Xiang", 61}, {"cong", 70},  {"lie", 80},
          {"fang", 90},  {"fangzi", 91}, {"qi", 100},   {"sea", 110},  {"see", 111},  {"nice", 120}, {"ZZ", 130}};
}

struct t_world {
  t_memoryDictProvider provider;
  t_heap pool;
  t_KeyMapping* keys = nullptr;
  t_pyNetwork* net = nullptr;
  t_AlternativePyArray* alt = nullptr;
  n_slideTest::t_slideEngineDouble* engine = nullptr;
  t_networkCorrectionPasses* correction = nullptr;
  t_enInterface* english = nullptr;

  t_world() {
    SetDictBaseProvider(&provider);
    t_pyTreeImageDesc desc = EnginePyTreeDesc();
    desc.links = {{"z", "zh", 1}, {"zh", "z", 1}, {"c", "ch", 1}, {"fan", "fang", 2}, {"gu", "guo", 0}};
    std::vector<u8> img;
    if (!WritePyTreeImage(desc, img)) std::abort();
    (void)provider.SetFile("lumo_py.bin", img);
    std::vector<u8> sp;
    if (!WriteSpImage(BuiltinSpImageDesc(), sp)) std::abort();
    (void)provider.SetFile("lumo_sp.bin", sp);
    (void)provider.SetFile("lumo_cor.bin", CorrectionModel());
    t_posImageDesc pos;
    pos.blocks[n_posLayout::POS_BLOCK_CELLS] =
        PosCellBlock({{'a', 0, 0, 's', 400}, {'h', -5, 0, 'g', 300}, {'h', 4, 1, 'j', 5}, {'n', 0, -5, 'h', 990},
                      {'z', 5, 0, 'x', 250}, {'i', 0, 0, 'u', 450}, {'o', -4, 2, 'i', 350}, {'c', 0, 0, 'x', 200}});
    pos.blocks[n_posLayout::POS_BLOCK_USR] = PosUsrBlock({{'a', 0, 0, 5}});
    (void)provider.SetFile("lumo_pos.bin", WritePosImage(pos));
    std::vector<u8> en;
    if (!WriteEnDictImage(EnglishWords(), 2, en)) std::abort();
    (void)provider.SetFile("sys_en.bin", en);
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    if (!t_pyTree::GetInstance()->IsLoaded()) std::abort();
    if (!t_InputAdjuster::GetInstance()) std::abort();
    keys = new t_KeyMapping(&pool);
    net = new t_pyNetwork(&pool);
    net->SetKeyMap(keys);
    correction = new t_networkCorrectionPasses(keys);
    net->SetCorrection(correction);
    english = new t_enInterface(&pool);
    if (english->init() != 1) std::abort();
    net->SetEnglish(english);
    alt = new t_AlternativePyArray();
    engine = new n_slideTest::t_slideEngineDouble();
    n_slideTest::RegisteredDouble() = engine;
    n_slideTest::RegisterSlideDouble();
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every arc lies inside the network and is in both of its lists, but for
// kept nine-key corrections, which the clean-up unlinks from the in-lists
// only; corrected arcs that survived the searches were kept by them.
void CheckArcs(const t_node* nodes, int n) {
  int out = 0, in = 0, keptNine = 0;
  for (int k = 0; k <= n; ++k) {
    for (auto pos = nodes[k].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      Check(a->start == k && a->start < a->end && a->end <= n);
      if (a->text) Check(s_strnlen16(a->text, c_nArcTextCapacity) < c_nArcTextCapacity);
      if (a->Has(ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT)) Check(a->kept != 0);
      if (a->kept && a->Has(ARC_9KEY_CORRECT)) ++keptNine;
      ++out;
    }
    for (auto pos = nodes[k].inArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
      Check(a->end == k);
      ++in;
    }
  }
  Check(in <= out && in >= out - keptNine);
}

// Reads the bytes left over into the engine's segments: any counts, ids in
// and beyond the id bands, any points.
struct t_reader {
  const uint8_t* data;
  size_t size;
  size_t i;
  uint8_t Byte() { return i < size ? data[i++] : 0; }
  bool More() const { return i < size; }
};

void ScriptEngine(n_slideTest::t_slideEngineDouble& engine, t_reader& r) {
  engine.segments.clear();
  engine.segmentNum = static_cast<int8_t>(r.Byte());
  const int segs = r.Byte() % 10;
  for (int s = 0; s < segs && r.More(); ++s) {
    n_slideTest::t_scriptedSegment seg;
    const uint8_t shape = r.Byte();
    seg.pathCount = (shape & 0x80) ? static_cast<int8_t>(r.Byte()) : -1;
    seg.enWordCount = (shape & 0x40) ? static_cast<int8_t>(r.Byte()) : -1;
    seg.enWords = {{r.Byte(), static_cast<int8_t>(r.Byte())}};
    const int paths = shape % 8;
    for (int p = 0; p < paths && r.More(); ++p) {
      n_slideTest::t_scriptedPath path;
      path.overrideCounts = (r.Byte() & 1) != 0;
      path.syllableCount = static_cast<int8_t>(r.Byte());
      path.letterCount = static_cast<int8_t>(r.Byte());
      path.score = static_cast<int8_t>(r.Byte()) * 1000;
      const int ids = r.Byte() % 14;
      for (int k = 0; k < ids; ++k) path.ids.push_back(static_cast<u16>((r.Byte() | (r.Byte() << 8)) % 520));
      const int points = r.Byte() % 34;
      for (int k = 0; k < points; ++k) path.points.push_back(r.Byte());
      seg.paths.push_back(path);
    }
    engine.segments.push_back(seg);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_world* w = new t_world();
  if (size < 4) return 0;
  static const EKeyboardType c_kbs[] = {KEYBOARD_9KEY, KEYBOARD_26KEY, KEYBOARD_HALF_QWERTY, KEYBOARD_26KEY_SP,
                                        KEYBOARD_9KEY_SP, KEYBOARD_NONE};
  static const u16 c_alphabet[] = {'a', 'e', 'i', 'o', 'u', 'v', 'n', 'g', 'h', 'z', 'c', 's', 'x', 'q', 'l', 'f',
                                   '\'', '0', '1', '2', '3', '4', '6', '8', '9', 'A', 'Z', '@', ' ', 'r', 'y', 'w'};
  const EKeyboardType kb = c_kbs[data[0] % 6];
  const InputType type = static_cast<InputType>(data[1] % 4);
  const u32 fuzzy = data[2];
  const u8 sw = data[3];
  t_parameters& p = *t_parameters::GetInstance();
  p.SetKeyboardType(kb);
  p.SetInputType(type);
  p.SetFuzzyInfo(fuzzy);
  p.Set26KeyCorrect((sw & 4) != 0);
  p.Set9KeyCorrect((sw & 8) != 0);
  p.Set9KeySplitWordOpen((sw & 16) != 0);
  p.Set26PosionCorrect((sw & 128) != 0);
  const bool slide = (sw & 32) != 0;
  if (w->net->SetSlideInput(slide, SLIDE_INPUT_26KEY, nullptr) != 1) __builtin_trap();
  if (kb == KEYBOARD_26KEY_SP || kb == KEYBOARD_9KEY_SP)
    (void)w->keys->SelectSpScheme(kb == KEYBOARD_26KEY_SP ? SP_26KEY_12 : SP_9KEY_2);
  t_compInfo& comp = p.GetCompInfoNonConst();
  (void)comp.ResetAll();

  u16 input[c_nMaxInputUnits + 1] = {};
  i16 xs[c_nMaxInputUnits] = {}, ys[c_nMaxInputUnits] = {};
  int len = 0;
  size_t i = 4;
  const bool withModes = (sw & 1) != 0;
  while (i < size && len < c_nMaxInputUnits) {
    const u8 b = data[i++];
    if ((b & 0x80) && i < size) {
      input[len] = static_cast<u16>(((b & 0x7F) << 8) | data[i++]);
    } else {
      input[len] = c_alphabet[b % (sizeof(c_alphabet) / sizeof(c_alphabet[0]))];
    }
    if (input[len] == 0) input[len] = 'a';
    xs[len] = static_cast<int8_t>(b * 37);
    ys[len] = static_cast<int8_t>(b * 11 + len);
    if (withModes && i < size) {
      const u8 m = data[i++];
      xs[len] = static_cast<int8_t>(b ^ m);
      ys[len] = static_cast<int8_t>(m * 3 + b);
      (void)comp.SetInputMode(len, len + 1, m % (slide ? 5 : 4));
      (void)comp.SetPointCount(len, len + 1, (m >> 3) * 8);
      (void)comp.SetCaps(len, len + 1, (m & 4) != 0);
    }
    ++len;
  }
  if (len > 0) (void)comp.SetCoordinate(0, len, xs, ys);
  if ((sw & 2) && len > 0 && i + 4 <= size) {
    t_SyllableFilterInfo f;
    f.m_nFirstId = static_cast<u16>(data[i] | (data[i + 1] << 8));
    f.m_nEndId = static_cast<u16>(f.m_nFirstId + 1 + data[i + 2] % 8);
    f.m_nStart = static_cast<u8>(data[i + 3] % len);
    f.m_nEnd = static_cast<u8>(f.m_nStart + 1 + (data[i + 2] >> 3) % (len - f.m_nStart));
    f.m_uFlags = (data[i + 2] & 0x80) ? (c_uFilterSymbolRun | c_uFilterSingleId) : c_uFilterSingleId;
    if (sw & 64) {
      f.m_uFlags |= c_uFilterSlide;
      f.m_slideInfo.m_nSavedSegment = data[i + 3] % 10;
      f.m_slideInfo.m_nSyllableIndex = data[i + 1] % 12;
      f.m_slideInfo.m_bLastSyllable = data[i] & 1;
    }
    const size_t text = sw & 64 ? 4 : 65;
    for (size_t k = 0; k < text && i + 4 + k < size; ++k) f.m_szText[k] = c_alphabet[data[i + 4 + k] % 16];
    (void)comp.SetSyllableFilter(f);
    i += 4 + text;
  }
  if (slide) {
    t_reader r{data, size, i};
    ScriptEngine(*w->engine, r);
  }
  if (!p.SetInputStr(input)) return 0;

  // What the network keeps from the inputs before changes nothing: without
  // the lent passes it parses as a network made for this input alone.
  if (!slide && !(sw & (4 | 8 | 128)) && kb != KEYBOARD_26KEY_SP && kb != KEYBOARD_9KEY_SP) {
    w->net->Clear();
    t_node* plain = nullptr;
    if (w->net->Parse(nullptr, plain, nullptr)) {
      t_enInterface english(nullptr);
      Check(english.init() == 1);
      Check(NetworkDump(*w->net) == FreshNetworkDump(false, &english));
      // The English words kept from the inputs before change nothing either.
      (void)w->net->ParseForEnInCn(nullptr);
      t_enInterface freshEnglish(nullptr);
      Check(freshEnglish.init() == 1);
      Check(NetworkDump(*w->net) == FreshNetworkDump(true, &freshEnglish));
      Check(EnglishStatesDump(*w->english) == EnglishStatesDump(freshEnglish));
    }
  }

  w->net->Clear();
  t_node* nodes = nullptr;
  if (!w->net->Parse(nullptr, nodes, w->alt)) return 0;
  const int n = w->net->GetNodeCount();
  Check(n <= c_nMaxNetworkNodes && nodes != nullptr);
  CheckArcs(nodes, n);
  u16 text[c_nArcTextCapacity];
  int id = 0;
  for (int k = 0; k <= n; ++k) {
    (void)w->net->GetMaxPrBackPyStr(k, text, id);
    (void)w->net->GetShowString(static_cast<i16>(k * 7), k, k + 1);
  }
  t_SyllableFilterInfo digits[c_nMaxDigitChoices];
  (void)w->net->GetDigitalArray(digits, p.GetInputStr());
  (void)w->net->ParseForCorrect(false);
  CheckArcs(nodes, n);
  // The parse's position state lives in the passes, never in the setting.
  Check(p.Is26PosionCorrect() == ((sw & 128) != 0 && kb == KEYBOARD_26KEY));
  (void)w->net->ParseForEnInCn(w->alt);
  const int count = w->alt->GetAlternativePyArrayCount();
  Check(count >= 0 && count <= c_nMaxAlternativeChoices);
  for (int k = 0; k < count; ++k) {
    const t_SyllableFilterInfo* r = w->alt->GetAlternativePyArray(k);
    Check(r != nullptr && s_strnlen16(r->m_szText, c_nFilterTextUnits) < c_nFilterTextUnits);
  }
  return 0;
}
