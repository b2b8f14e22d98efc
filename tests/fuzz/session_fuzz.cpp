// A whole typing session through kest::IME, called as the natives call it,
// over the complete sample data folder: each input is a run of host actions
// (keys, touches, slide gestures, commits, paging, settings, modes, learning,
// deleting, association, saves and a session made afresh from the files),
// and the user folder lives on across inputs, so that what one input learnt
// and saved is read back, converted over and saved again by the next ones.
//
// The system folder is VORDAIME_SESSION_FUZZ_DATA when set (a folder written
// by tools/make_sample_data), else the sample data built in memory and
// written to a temporary folder. The user folder is VORDAIME_SESSION_FUZZ_USER
// when set, so that a long run can be stopped and taken up again over the
// same user state; else a temporary folder of the run.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ime.h"
#include "engine/vorda_input_shell_impl.h"
#include "testsupport/small_data_folder.h"

namespace {

using kest::IME;

// Actions taken per input at most: an input of the largest length stays
// a few seconds under the sanitizers.
constexpr int c_nMaxActions = 256;
// Points of one gesture at most, as a finger gives in about a second.
constexpr int c_nMaxGesturePoints = 200;
// The mode words of Java input kind | keyboard kind << 16 that a host sets.
constexpr u32 c_aModeWords[] = {
    2 | 2u << 16,  // pinyin, 26 keys
    2 | 1u << 16,  // pinyin, nine keys
    2 | 4u << 16,  // double pinyin, 26 keys
    1 | 2u << 16,  // English, 26 keys
    3 | 1u << 16,  // strokes
    4 | 1u << 16,  // handwriting
};
constexpr u32 c_nPinyin26 = c_aModeWords[0];

// Words and readings a host learns, deletes or associates with.
struct t_word {
  const char16_t* word;
  const char16_t* pinyin;
};
constexpr t_word c_aWords[] = {
    {u"你好", u"ni'hao"},   {u"中国", u"zhong'guo"}, {u"人民", u"ren'min"},  {u"我们", u"wo'men"},
    {u"散步", u"san'bu"},   {u"今天", u"jin'tian"},  {u"明天", u"ming'tian"}, {u"公园", u"gong'yuan"},
    {u"，", nullptr},       {u"a", u"a"},            {u"", u""},              {u"鑫淼", u"xin'miao"},
};

struct t_reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  int32_t I32() { return static_cast<int32_t>(U16() | static_cast<uint32_t>(U16()) << 16); }
};

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// handleInputNative(III)I: a key with its argument and packed word.
int Key(IME& ime, u32 key, u32 packed = 0) { return ime.HandleInput(key, 0u, packed); }

std::string MakeTempFolder(const char* prefix) {
  std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/" + prefix + "XXXXXX";
  return mkdtemp(path.data()) ? path : std::string();
}

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

IME* g_pIme = nullptr;

// Key centres of a 26-key board 1000 by 600: three rows, letters by row.
void KeyCentres(int (&out)[26][2]) {
  const char* rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; rows[r][i]; ++i) {
      const int k = rows[r][i] - 'a';
      out[k][0] = 50 + 100 * i + 50 * r;
      out[k][1] = 100 + 200 * r;
    }
  }
}

void Gesture(IME& ime, t_reader& in) {
  const int points = 1 + in.Byte() % c_nMaxGesturePoints;
  int x = in.U16() % 1000, y = in.U16() % 600;
  const u16 letter = static_cast<u16>('a' + in.Byte() % 26);
  for (int i = 0; i < points && in.More(); ++i) {
    x += static_cast<int8_t>(in.Byte());
    y += static_cast<int8_t>(in.Byte());
    const bool last = i + 1 == points;
    (void)ime.AddSlideInputPoint(letter, static_cast<i16>(x), static_cast<i16>(y), i == 0, last, last);
  }
}

void ReadViews(IME& ime) {
  u16 out[512];
  (void)ime.GetCandidates(out, 512, 8, 16, kest::CAND_WORDS);
  (void)ime.GetCandidates(out, 512, 8, 16, kest::CAND_CODES);
  (void)ime.GetComposingText(out, 512);
  (void)ime.GetInputText(out, 512);
  (void)ime.GetCommittedAndChoosenInputText(out, 512);
  (void)ime.GetComposingInfo(0);
  (void)ime.GetCandidateInfo(0, 0);
}

void Act(IME& ime, t_reader& in) {
  const uint8_t op = in.Byte();
  switch (op % 24) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:  // letters, the most common key
      (void)Key(ime, static_cast<u32>('a' + in.Byte() % 26));
      break;
    case 8: {  // another key: digits, separators, symbols, space, enter, any unit
      static constexpr u16 keys[] = {'1', '2', '9', '0', '\'', ',', '.', ';', ' ', '\n', '@', 'A', 'Z', 0x3001};
      const uint8_t b = in.Byte();
      const u32 key = b < 240 ? keys[b % (sizeof keys / sizeof keys[0])] : in.U16();
      (void)Key(ime, key);
      break;
    }
    case 9:
      (void)Key(ime, static_cast<u32>(kest::CMD_BACKSPACE));
      break;
    case 10: case 11: {  // a candidate committed: index, kind and mode as the host packs them
      const u32 index = in.Byte() % 12, kind = in.Byte() % 4, mode = in.Byte() % 4;
      (void)Key(ime, static_cast<u32>(kest::CMD_COMMIT),
                index | kind << kest::kCommitKindShift | mode << kest::kCommitModeShift);
      break;
    }
    case 12: {
      static constexpr i32 paging[] = {kest::CMD_PAGE_DOWN, kest::CMD_PAGE_UP, kest::CMD_PAGE_FIRST,
                                       kest::CMD_SINGLE_FILTER, kest::CMD_REFRESH, kest::CMD_STROKE_FILTER,
                                       kest::CMD_FLOAT_BACKSPACE};
      (void)Key(ime, static_cast<u32>(paging[in.Byte() % 7]), in.Byte());
      break;
    }
    case 13: {  // a touch at a point of the board
      const u32 key = static_cast<u32>('a' + in.Byte() % 26);
      const i16 x = static_cast<i16>(in.U16()), y = static_cast<i16>(in.U16());
      (void)ime.HandleInput(key, 0u, in.Byte(), x, y);
      break;
    }
    case 14: {
      int centres[26][2];
      KeyCentres(centres);
      ime.SetSlideInput(true, centres);
      Gesture(ime, in);
      break;
    }
    case 15: {
      const int id = in.Byte() % (VordaInputShellImpl::e_settingLast + 2);
      const uint8_t v = in.Byte();
      (void)ime.SetParameter(id, v < 250 ? v % 4 : in.I32());
      break;
    }
    case 16:
      (void)ime.SetMode(c_aModeWords[in.Byte() % (sizeof c_aModeWords / sizeof c_aModeWords[0])]);
      break;
    case 17: {
      const t_word& w = c_aWords[in.Byte() % (sizeof c_aWords / sizeof c_aWords[0])];
      const uint8_t how = in.Byte();
      (void)ime.LearnWord(U(w.word), how & 1 ? U(w.pinyin) : nullptr, how >> 1);
      break;
    }
    case 18:
      (void)ime.DeleteWord(in.Byte() % 12);
      break;
    case 19: {
      const t_word& w = c_aWords[in.Byte() % (sizeof c_aWords / sizeof c_aWords[0])];
      (void)ime.Associate(U(w.word), in.Byte() & 1);
      break;
    }
    case 20:
      if (in.Byte() & 1) {
        ime.SaveUserDict();
      } else {
        ime.SaveUserDictOnlyTr();
      }
      break;
    case 21:  // the session made afresh: every user file is read back
      if (in.Byte() % 8 == 0) {
        (void)ime.Init();
        (void)ime.SetMode(c_nPinyin26);
      }
      break;
    case 22: {
      u16 text[8];
      const int n = in.Byte() % 8;
      for (int i = 0; i < n; ++i) text[i] = static_cast<u16>(0x4E00 + in.U16() % 0x5000);
      text[n] = 0;
      (void)ime.HandleInput(kest::COMPOSE_TEXT, text, in.Byte());
      break;
    }
    default:
      ReadViews(ime);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string sys = getenv("VORDAIME_SESSION_FUZZ_DATA") ? getenv("VORDAIME_SESSION_FUZZ_DATA") : "";
  if (sys.empty()) {
    std::string error;
    const t_dataFiles* files = BuiltSampleFiles(error);
    sys = MakeTempFolder("vd_session_fuzz_sys");
    if (!files || sys.empty() || WriteDataFolder(sys, *files) <= 0) {
      std::fprintf(stderr, "session_fuzz: no sample data folder (%s)\n", error.c_str());
      std::abort();
    }
  }
  const std::string usr =
      getenv("VORDAIME_SESSION_FUZZ_USER") ? getenv("VORDAIME_SESSION_FUZZ_USER") : MakeTempFolder("vd_session_fuzz_usr");
  const std::string cell = MakeTempFolder("vd_session_fuzz_cell");
  (void)SetInputShellImplFactory(&VordaInputShellImpl::Make);
  g_pIme = new IME();
  const std::u16string s = Widen(sys), u = Widen(usr), c = Widen(cell);
  const int opened = g_pIme->Open(nullptr, U(s.c_str()), static_cast<u32>(s.size()), U(u.c_str()),
                                  static_cast<u32>(u.size()), U(c.c_str()), static_cast<u32>(c.size()));
  if (opened != kest::OPEN_OK) {
    std::fprintf(stderr, "session_fuzz: Open over %s answered %d\n", sys.c_str(), opened);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IME& ime = *g_pIme;
  // Each input starts from pinyin on the 26-key board with nothing composed;
  // the settings and the user data stay as the inputs before left them.
  (void)ime.SetMode(c_nPinyin26);
  ime.Reset();
  t_reader in{data, size};
  for (int n = 0; n < c_nMaxActions && in.More(); ++n) Act(ime, in);
  ReadViews(ime);
  return 0;
}
