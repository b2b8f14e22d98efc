// The renderers of the input session: the composing text with its cursor and
// correction marks, the text Enter commits, the raw views shown when the
// conversion gave nothing, the code runs of the pinyin and digit bars, and
// the InputInvalid entries. Every renderer writes within the capacity it is
// given; none fails.
#include <algorithm>

#include "engine/candidate_run_writer.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

constexpr u16 kApostrophe = InputCodeBuffer::kApostrophe;

// Units below 256 lower-cased, as the codes are kept.
u16 Lower(u16 c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<u16>(c + 0x20);
  return c;
}

bool IsStrokeKey(u16 c) { return c >= '1' && c <= '6'; }

bool IsNineKeyPad(EKeyboardType k) { return k == KEYBOARD_9KEY || k == KEYBOARD_9KEY_SP; }

// Writes text over out from `at`, cut to capacity units, and terminates it:
// the new length.
u32 WriteFrom(u16* out, u32 capacity, u32 at, const u16* text) {
  u32 n = std::min(at, capacity);
  for (const u16* p = text; *p && n < capacity; ++p) out[n++] = *p;
  out[n] = 0;
  return n;
}

}  // namespace

// ---- Composing and enter-commit texts ----

u32 VordaInputShellImpl::RawComposing(u16* text, u32 capacity) const {
  const int n = m_codeBuffer.GetCommittedAndRestText(text, capacity + 1);
  return n > 0 ? static_cast<u32>(n) : 0;
}

u32 VordaInputShellImpl::ComposingWith(u16* text, u32 capacity, const u16* pinyin) const {
  // The pinyin takes the place of the open codes: only the chosen text
  // before it is written.
  if (!pinyin || pinyin[0] == 0) return RawComposing(text, capacity);
  const u32 chosen = std::min(m_codeBuffer.ChosenLength(), capacity);
  std::copy_n(m_codeBuffer.ChosenText(), chosen, text);
  return WriteFrom(text, capacity, chosen, pinyin);
}

int VordaInputShellImpl::MakeComposingText_PY(u16* text, u32 capacity, u32& length, u32& cursor, int index,
                                              i16* info) {
  CVordaCoreResultElement* e =
      m_codeBuffer.OpenCount() > 0 && m_result.Count() > 0 ? m_result.Element(index) : nullptr;
  // An element without display pinyin leaves the codes as typed.
  length = ComposingWith(text, capacity, e ? e->Pinyin(e_pinyinShown) : nullptr);
  if (!e) return 0;
  m_view.correctMarkCount = 0;
  // Contact names keep their spelling: no correction is shown for them.
  if (info && e->SourceDictType() != e_dictUsrContacts)
    m_view.correctMarkCount =
        static_cast<u32>(CorrectMarks(e, true, info, static_cast<int>(t_shellView::kTextUnits)));
  cursor = static_cast<u32>(std::max(m_compInfo.GetFilterShowStrLength(e), 0));
  return 0;
}

int VordaInputShellImpl::MakeEnterCommitText_PY(u16* text, u32 capacity, u32& length, int index) {
  const CVordaCoreResultElement* e =
      m_codeBuffer.OpenCount() > 0 && m_result.Count() > 0 ? m_result.Element(index) : nullptr;
  length = ComposingWith(text, capacity, e ? e->Pinyin(e_pinyinNoSep) : nullptr);
  return 0;
}

int VordaInputShellImpl::MakeComposingText_BH(u16* text, u32 capacity, u32& length, u32& cursor, int index,
                                              i16* info) {
  (void)cursor;
  (void)index;
  (void)info;
  length = RawComposing(text, capacity);
  for (u32 k = std::min(m_codeBuffer.ChosenLength(), length); k < length; ++k)
    if (IsStrokeKey(text[k])) text[k] = sc_aStrokeGlyphs[text[k] - '1'];
  return 0;
}

// ---- Raw views ----

void VordaInputShellImpl::ApplyCaps(u16* text, u32 length, u32 from) const {
  const u32 consumed = m_codeBuffer.ConsumedCount();
  for (u32 k = from; k < length; ++k) {
    const u16 c = text[k];
    if (c >= 0x80) break;
    if ((m_uCapsMask & Bit(consumed + (k - from))) && c >= 'a' && c <= 'z') text[k] = static_cast<u16>(c - 0x20);
  }
}

void VordaInputShellImpl::TransformBihuaTextToEn(u16* text, u32& length) const {
  if (m_eInputType != INPUT_STROKE || length < 2 || IsBihuaCode(text[length - 1])) return;
  for (u32 k = 0; k < length; ++k) {
    if (IsStrokeKey(text[k]))
      text[k] = sc_aStrokeHardKeys[text[k] - '1'];
    else if (text[k] == kApostrophe)
      text[k] = sc_nStrokeHardApostrophe;
  }
}

void VordaInputShellImpl::MakeRawCommittedText_PY9(u16* out, u32& length, const u16* text, u32 n) {
  length = 0;
  for (u32 i = 0; i < n && text && text[i]; ++i) out[length++] = text[i] == kApostrophe ? u16{'1'} : Lower(text[i]);
  out[length] = 0;
}

int VordaInputShellImpl::MakeRawComposingText(u16* text, u32 capacity, u32& length) {
  length = RawComposing(text, capacity);
  if (m_bHardKeyboard) TransformBihuaTextToEn(text, length);
  if (m_eInputType == INPUT_ENGLISH) ApplyCaps(text, length, std::min(m_codeBuffer.ChosenLength(), length));
  return 0;
}

int VordaInputShellImpl::MakeRawEnterCommitText_PY(u16* text, u32 capacity, u32& length) {
  length = RawComposing(text, capacity);
  return 0;
}

bool VordaInputShellImpl::OpenCodesForRaw(t_candidateRunWriter& writer, u16* input, u32& n) const {
  n = m_codeBuffer.OpenCount();
  if (n == 0) {
    (void)writer.Add(m_codeBuffer.ChosenText());
    return false;
  }
  std::copy_n(m_codeBuffer.Codes() + m_codeBuffer.ConsumedCount(), n, input);
  input[n] = 0;
  if (m_bHardKeyboard) TransformBihuaTextToEn(input, n);
  return true;
}

int VordaInputShellImpl::MakeCandidateWord_CNRaw(u16* run, u32 room, u32& length) {
  t_candidateRunWriter writer(run, room);
  u16 input[InputCodeBuffer::kCodeSlots];
  u32 n = 0;
  if (!OpenCodesForRaw(writer, input, n)) {
    length = writer.Length();
    return 0;
  }
  u16 text[InputCodeBuffer::kCodeSlots];
  switch (m_eInputType) {
    case INPUT_PINYIN:
      if (IsNineKeyPad(m_eKeyboardType)) {
        u32 written = 0;
        MakeRawCommittedText_PY9(text, written, input, n);
        n = written;
      } else {
        for (u32 i = 0; i < n; ++i) text[i] = Lower(input[i]);
      }
      break;
    case INPUT_ENGLISH:
      std::copy_n(input, n, text);
      ApplyCaps(text, n, 0);
      break;
    default:
      n = 0;
      break;
  }
  if (n > 0) (void)writer.Add(text, n);
  length = writer.Length();
  return 0;
}

int VordaInputShellImpl::MakeCandidateWord_BHRaw(u16* run, u32 room, u32& length) {
  t_candidateRunWriter writer(run, room);
  u16 input[InputCodeBuffer::kCodeSlots];
  u32 n = 0;
  if (!OpenCodesForRaw(writer, input, n)) {
    length = writer.Length();
    return 0;
  }
  u32 k = 0;
  for (u32 i = 0; i < n; ++i)
    if (input[i] != kApostrophe) input[k++] = Lower(input[i]);
  if (k > 0) (void)writer.Add(input, k);
  length = writer.Length();
  return 0;
}

// ---- Code runs ----

int VordaInputShellImpl::WriteBar(const CVordaCorePinyinResult& bar, u16* run, u32 room, u32& length) const {
  t_candidateRunWriter writer(run, room);
  const t_SyllableFilterInfo* records = bar.Records();
  for (int i = 0; i < bar.Count(); ++i) {
    const t_SyllableFilterInfo& record = records[i];
    // The first record that does not fit ends the run: the records keep the
    // bar's order.
    if (!writer.Add(record.m_szText) && !t_candidateRunWriter::LeavesOut(record.m_szText)) break;
  }
  length = writer.Length();
  return bar.Count();
}

int VordaInputShellImpl::MakeCandidateCode_PYPhone(u16* run, u32 room, u32& length) {
  if (!GetPyArray(m_pinyinBar)) {
    m_functions.commitInputCode = &VordaInputShellImpl::CommitInputCode_STUB;
    return MakeCandidateCode_PYQwerty(run, room, length);
  }
  m_functions.commitInputCode = &VordaInputShellImpl::CommitInputCode_PYPhone;
  const u32 codes = m_codeBuffer.CodeCount();
  if (m_eInputType == INPUT_ENGLISH && codes > 0) {
    // The key right after the syllable filters (the last one when they
    // reach the end) is offered as typed.
    const u32 end = m_codeBuffer.ConsumedCount() + static_cast<u32>(std::max(m_compInfo.GetFilterEnd(c_nCompMaxPositions, false), 0));
    const u32 at = std::min(end, codes - 1);
    const u16 code = m_codeBuffer.Codes()[at];
    const u16 raw = m_codeBuffer.RawKeys()[at];
    const u32 mode = m_compInfo.GetInputMode(static_cast<int>(at), true);
    if (m_eKeyboardType == KEYBOARD_26KEY || m_eKeyboardType == KEYBOARD_26KEY_SP) {
      if (mode < KEYBOARD_STATE_KEEP && !(code == kApostrophe && raw == kApostrophe)) (void)m_pinyinBar.AddElement(raw);
    } else if (m_eKeyboardType == KEYBOARD_9KEY && t_parameters::GetInstance()->Is9KeySplitWordOpen()) {
      if (code == '1' && raw == '1' && mode == KEYBOARD_STATE_NORMAL) (void)m_pinyinBar.AddElement(kApostrophe);
    }
  }
  return WriteBar(m_pinyinBar, run, room, length);
}

int VordaInputShellImpl::MakeCandidateCode_Digit(u16* run, u32 room, u32& length) {
  if (!GetDigitalArray(m_digitBar, m_codeBuffer.RawKeys() + m_codeBuffer.ConsumedCount())) {
    m_functions.commitInputCode = &VordaInputShellImpl::CommitInputCode_STUB;
    return MakeCandidateCode_PYQwerty(run, room, length);
  }
  m_functions.commitInputCode = &VordaInputShellImpl::CommitInputCode_Digit;
  return WriteBar(m_digitBar, run, room, length);
}

int VordaInputShellImpl::MakeCandidateCode_PYQwerty(u16* run, u32 room, u32& length) {
  (void)run;
  (void)room;
  if (m_nPageStart == 0 && m_result.Count() > 0) length = 0;
  return 0;
}

int VordaInputShellImpl::MakeCandidateCode_BH(u16* run, u32 room, u32& length) {
  (void)run;
  (void)room;
  (void)length;
  return 0;
}

// ---- InputInvalid and the empty commit entry ----

int VordaInputShellImpl::InputInvalid_PYPhone(u16 code) {
  return (code >= '0' && code <= '9') || code == kApostrophe ? 0 : 1;
}

int VordaInputShellImpl::InputInvalid_BH(u16 code) { return IsBihuaCode(code) ? 0 : 1; }

int VordaInputShellImpl::InputInvalid_STUB(u16 code) {
  (void)code;
  return 0;
}

int VordaInputShellImpl::CommitInputCode_STUB(int index) {
  (void)index;
  return 0;
}
