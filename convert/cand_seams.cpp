/*
 * Keeps one current converter and one current message source, each starting at a default object
 * defined here. A setter given null puts that default back, so the accessors can dereference their
 * pointer without a check. The pointer a setter returns may be the default itself, and passing it
 * in again restores it.
 */
#include "convert/cand_seams.h"

#include "dict/traditional_convert_engine.h"

namespace {

// The system's simplified-to-traditional tables (trid.bin); no conversion
// while they are missing or refused.
class t_systemTradWordConverter : public i_tradWordConverter {
 public:
  u16* ConvertWord(const u16* word, int units, t_heap& heap) override {
    const CTraditionalConvertEngine* engine = CTraditionalConvertEngine::GetInstance();
    if (!engine) return nullptr;
    int variants = 0;
    return engine->ConvertWord(word, units, nullptr, 0, variants, heap);
  }
};

class t_noInstantMsgSource : public i_instantMsgSource {
 public:
  bool CheckInstantMsgOn() override { return false; }
  bool CheckKeyExists(const u16*, e_instantMsgTrigger) override { return false; }
  int GetInstantMsgForCand(const u16*, const u16*& msg, int) override {
    // Cleared along with the -1, so the caller's pointer does not keep an older message.
    msg = nullptr;
    return -1;
  }
};

t_systemTradWordConverter g_systemTrad;
i_tradWordConverter* g_pTrad = &g_systemTrad;
t_noInstantMsgSource g_noInstantMsg;
i_instantMsgSource* g_pInstantMsg = &g_noInstantMsg;

}  // namespace

i_tradWordConverter& TradWordConverter() { return *g_pTrad; }

// Ownership does not pass: the replaced converter is not deleted, and an installed one must
// outlive its use here.
i_tradWordConverter* SetTradWordConverter(i_tradWordConverter* converter) {
  i_tradWordConverter* prev = g_pTrad;
  g_pTrad = converter ? converter : &g_systemTrad;
  return prev;
}

i_instantMsgSource& InstantMsgSource() { return *g_pInstantMsg; }

i_instantMsgSource* SetInstantMsgSource(i_instantMsgSource* source) {
  i_instantMsgSource* prev = g_pInstantMsg;
  g_pInstantMsg = source ? source : &g_noInstantMsg;
  return prev;
}
