// Arbitrary settings, application names and context words from the host go
// into a cloud request: whatever is accepted must decode, section by section
// and with its check byte, and a refusal must leave the buffer untouched.
// The same bytes also go through the request decoder as a request.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "adapt/cloud_input.h"
#include "adapt/cloud_input_layout.h"
#include "runtime/parameters.h"
#include "testsupport/cloud_request_decoder.h"

namespace {

struct t_reader {
  const uint8_t* p;
  size_t n;
  size_t at = 0;
  uint8_t Byte() { return at < n ? p[at++] : 0; }
  // Up to max units of the remaining bytes, two a unit.
  std::vector<u16> Units(size_t max) {
    std::vector<u16> u;
    const size_t k = Byte() % (max + 1);
    for (size_t i = 0; i < k; ++i) u.push_back(static_cast<u16>(Byte() | Byte() << 8));
    return u;
  }
};

const char* const c_aNames[] = {"org.example.notes", "com.example.chat", "net.example.mail"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    t_decodedCloudRequest d;
    (void)DecodeCloudRequest(data, size, d);
  }
  SetCloudAppNameTable(c_aNames, 3);
  t_parameters::DestroyInstance();
  t_parameters* p = t_parameters::GetInstance();
  t_reader r{data, size};
  p->SetKeyboardType(static_cast<EKeyboardType>(r.Byte() % 5));
  p->SetInputType(INPUT_PINYIN);
  p->SetSpScheme(r.Byte() % 20);
  p->SetFuzzyInfo(static_cast<u32>(r.Byte()) << 8 | r.Byte());
  p->Set9KeySplitWordOpen(r.Byte() & 1);
  std::vector<u16> input;
  const size_t len = r.Byte() % (c_nMaxInputUnits + 1);
  for (size_t i = 0; i < len; ++i) input.push_back(static_cast<u16>("abcdefghijklmnopqrstuvwxyz'1234"[r.Byte() % 31]));
  input.push_back(0);
  (void)p->SetInputStr(input.data());
  p->SetPynetNodeCount(r.Byte() % 80);
  const int filters = r.Byte() % 4;
  for (int i = 0, at = 0; i < filters; ++i) {
    t_SyllableFilterInfo f;
    f.m_nFirstId = static_cast<u16>(r.Byte() * 2);
    const int k = r.Byte() % 8;
    for (int j = 0; j < k; ++j) f.m_szText[j] = static_cast<u16>('a' + r.Byte() % 26);
    f.m_nStart = static_cast<u8>(at);
    f.m_nEnd = static_cast<u8>(at + k);
    at += k;
    (void)p->GetCompInfoNonConst().SetSyllableFilter(f);
  }

  t_CloudInput in;
  std::vector<u16> name = r.Units(80);
  (void)in.SetAppEnv(name.empty() ? nullptr : name.data(), static_cast<int>(name.size()) - (r.Byte() % 3));
  // A context word: the pinyin bytes and the text as the host gave them,
  // with a units value that may lie.
  std::vector<u16> pyUnits = r.Units(40);
  std::vector<u16> text = r.Units(40);
  const int units = static_cast<int>(text.size()) - 1 + static_cast<int>(r.Byte() % 3) - 1;
  std::vector<u8> py;
  for (u16 u : pyUnits) {
    py.push_back(static_cast<u8>(u));
    py.push_back(static_cast<u8>(u >> 8));
  }
  // The setters read 2 x units bytes of pinyin and units units of text: the
  // host's promise, kept here by only calling when both hold that much.
  if (units >= 1 && py.size() >= 2 * static_cast<size_t>(units) && text.size() >= static_cast<size_t>(units)) {
    if (r.Byte() & 1)
      (void)in.SetAboveContextOfCloud(py.data(), text.data(), units);
    else
      (void)in.SetHalfChosenContextOfCloud(py.data(), text.data(), units);
  }
  t_cloudRecentWords w;
  w.m_nCount = r.Byte() % 4;
  w.m_nNewestIndex = r.Byte() % 5 - 1;
  for (int row = 0; row < t_cloudRecentWords::c_nRows; ++row) {
    w.m_aLength[row] = r.Byte();
    for (int i = 0; i < 4; ++i) w.m_aPyIds[row][i] = w.m_aText[row][i] = r.Byte();
  }
  in.SetRecentWords((r.Byte() & 1) ? &w : nullptr);

  for (int round = 0; round < 2; ++round) {
    const u32 L = in.CalcSerializedLength();
    std::vector<u8> buf(n_cloudRequestLayout::c_nRequestBufferBytes, 0xEE);
    const int capacity = static_cast<int>(r.Byte() & 1 ? buf.size() : L);
    const bool contextOnly = r.Byte() & 1;
    if (in.SerializeTo(reinterpret_cast<char*>(buf.data()), capacity, contextOnly)) {
      if (in.GetRefusal() != t_CloudInput::e_accepted || in.GetSerializedLength() != L) __builtin_trap();
      t_decodedCloudRequest d;
      if (DecodeCloudRequest(buf.data(), buf.size(), d) != e_requestAccepted) __builtin_trap();
      if (static_cast<u32>(d.m_nLength) != L) __builtin_trap();
    } else {
      if (in.GetRefusal() == t_CloudInput::e_accepted) __builtin_trap();
      for (u8 b : buf)
        if (b != 0xEE) __builtin_trap();
    }
  }
  t_parameters::DestroyInstance();
  SetCloudAppNameTable(nullptr, 0);
  return 0;
}
