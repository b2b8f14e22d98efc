// Hands arbitrary bytes to the core engine's learning entries as the Java
// side does (a word-buffer image, a base image) and works whatever is read
// through learning, context and association, over an input manager that
// accepts everything and offers a full page of associations. With an odd
// first byte a valid image made by the buffer's own writer is damaged
// instead, so that mutations reach past the readers' length checks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base_word_buffer.h"
#include "engine/core_engine.h"
#include "engine/input_manager.h"
#include "engine/result_page.h"
#include "engine/word_buffer.h"
#include "runtime/parameters.h"
#include "testsupport/fuzz_image.h"

namespace {

class t_acceptingManager final : public CInputManager {
 public:
  t_acceptingManager() : CInputManager(t_noObjects{}) {}
  bool InitPyInput() override { return true; }
  bool InitEnInput() override { return true; }
  bool InitBhInput() override { return true; }
  bool EnableInput(InputType) override { return true; }
  bool SetQuantifiers(bool) override { return true; }
  bool LearnPyWord(const u8* pinyin, const u16* word, EDictType, int, bool) override { return Touch(pinyin, word); }
  bool LearnBhWord(const u16* word, int) override { return Touch(nullptr, word); }
  int SetCaPrecedeText(unsigned, u16* ids, u16* text, int, bool, bool) override {
    // Both are counted: the first unit gives how many follow.
    if (ids) sink += ids[ids[0] / 2];
    if (text) sink += text[text[0]];
    return 1;
  }
  void SetAboveContextOfCloud(const u8* ids, const u16* word, int) override { (void)Touch(ids, word); }
  void SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int) override { (void)Touch(ids, word); }
  int GetLegendWord(t_candEntry** page, const u8* word, const u8* pinyin, int count, EDictType, int, bool) override {
    (void)Touch(pinyin, reinterpret_cast<const u16*>(word));
    return Fill(page, count);
  }
  int GetLegendWordNoPy(t_candEntry** page, const u8* word, int, int count, EDictType, bool) override {
    (void)Touch(nullptr, reinterpret_cast<const u16*>(word));
    return Fill(page, count);
  }

  unsigned sink = 0;

 private:
  // Reads every unit a callee would read.
  bool Touch(const u8* lstr, const u16* word) {
    if (lstr) {
      const int n = lstr[0] | lstr[1] << 8;
      for (int i = 0; i < n; ++i) sink += lstr[2 + i];
    }
    for (const u16* p = word; p && *p; ++p) sink += *p;
    return true;
  }
  int Fill(t_candEntry** page, int count) {
    // Every slot the page was sized for.
    for (int i = 0; i < count; ++i) page[i] = &m_cand;
    return count;
  }
  t_candEntry m_cand;
};

class t_fuzzEngine final : public CVordaCoreEngine {
 public:
  t_fuzzEngine() : CVordaCoreEngine(u"/sys", nullptr) {}

 protected:
  CInputManager* NewInputManager() override { return new t_acceptingManager(); }
};

const std::vector<u8>& GoodImage() {
  static const std::vector<u8> image = [] {
    CVordaCoreWordBuffer b(INPUT_PINYIN);
    (void)b.Append(u"ni'hao", nullptr, CVordaCoreWordBuffer::e_appendLetters);
    (void)b.Append(u"(x)", nullptr, CVordaCoreWordBuffer::e_appendAsIs);
    std::vector<u8> img(n_wordBufferLayout::c_nImageSize);
    (void)b.WriteImage(img.data(), img.size());
    return img;
  }();
  return image;
}

t_fuzzEngine& Engine() {
  static t_fuzzEngine* engine = [] {
    auto* e = new t_fuzzEngine();
    (void)e->Active(INPUT_PINYIN);
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  t_fuzzInput in{data + 1, size - 1};
  t_fuzzEngine& e = Engine();
  t_parameters::GetInstance()->SetInputType(static_cast<InputType>(in.Byte() % 5));
  std::vector<u8> img;
  if (data[0] & 1) {
    img = GoodImage();
    const int edits = in.Byte() % 8;
    for (int k = 0; k < edits; ++k) {
      const size_t at = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % img.size();
      img[at] ^= in.Byte();
    }
  } else {
    img.assign(in.data + in.pos, in.data + in.size);
  }
  const bool pick = in.Byte() & 1;
  const int count = static_cast<int>(in.Byte()) * 5 - 8;
  (void)e.LearnWordImage(img.data(), img.size(), pick);
  (void)e.LearnOldWordImage(img.data(), img.size());
  (void)e.LearnBaseWordImage(img.data(), img.size());

  CVordaCoreWordBuffer word;
  if (word.ReadImage(img.data(), img.size())) {
    CVordaCoreResult page;
    const bool found = e.WordPrediction(word, page, count);
    // A page is never filled past the room it was given.
    if (found && (page.Count() > page.Capacity() || count < 1 || count > CVordaCoreEngine::sc_nMaxAssociations))
      __builtin_trap();
    e.SetAboveContext(word, in.Byte() % 3);
    CVordaCoreBaseWordBuffer base;
    if (e.ConvertCoreBufferToBaseWordBuffer(word, base, pick)) (void)e.LearnBaseWordBufferToUsrDict(base);
  }
  // The raw bytes as a text, cut wherever they end.
  std::vector<u16> text(img.size() / 2 + 1, 0);
  if (img.size() >= 2) std::memcpy(text.data(), img.data(), img.size() / 2 * 2);
  CVordaCoreResult page;
  (void)e.WordPrediction(text.data(), page, count);
  return 0;
}
