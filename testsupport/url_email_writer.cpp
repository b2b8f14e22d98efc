#include "testsupport/url_email_writer.h"

#include <algorithm>

#include "dict/url_email_dict.h"
#include "dict/url_email_layout.h"
#include "runtime/lstring.h"

using namespace n_urlMailLayout;

namespace {

void Put32(std::vector<u8>& v, u32 x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(x >> (8 * i)));
}
void Set32(std::vector<u8>& v, size_t off, u32 x) {
  for (int i = 0; i < 4; ++i) v[off + i] = static_cast<u8>(x >> (8 * i));
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::vector<u16> Codes(const std::u16string& s, bool nine) {
  std::vector<u16> in(s.begin(), s.end());
  in.push_back(0);
  std::vector<u16> out(c_nMaxTextUnits + 2, 0);
  (void)t_UrlMailDict::ChangeStrForCmp(in.data(), out.data(), static_cast<int>(out.size()), nine);
  out.resize(s.size());
  return out;
}

// The offsets of the words' records sorted by their codes (ties by offset).
std::vector<u32> Index(const std::vector<t_urlMailWordDesc>& words, const std::vector<u32>& offsets, bool nine) {
  std::vector<size_t> order(words.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<std::vector<u16>> codes;
  for (const t_urlMailWordDesc& w : words) codes.push_back(Codes(w.text, nine));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int r = n_lstring::UicodeCompare(codes[a].data(), static_cast<int>(2 * codes[a].size()), codes[b].data(),
                                           static_cast<int>(2 * codes[b].size()));
    return r < 0;
  });
  std::vector<u32> out;
  for (size_t i : order) out.push_back(offsets[i]);
  return out;
}

bool Records(const std::vector<t_urlMailWordDesc>& words, u32 key, bool hasFreq, std::vector<u8>& e,
             std::vector<u32>& offsets, std::string* error) {
  for (const t_urlMailWordDesc& w : words) {
    if (w.text.empty() || w.text.size() > c_nMaxTextUnits) return Fail(error, "word length");
    offsets.push_back(static_cast<u32>(e.size()));
    e.push_back(static_cast<u8>(w.text.size()));
    for (char16_t c : w.text) {
      if (c > 0xFF) return Fail(error, "unit above 255");
      e.push_back(static_cast<u8>((c ^ key) & 0xFF));
    }
    if (hasFreq) e.push_back(w.freq);
  }
  return true;
}

u32 SuffixKey(const std::string& s) {
  u32 k = 0;
  for (size_t i = 0; i < s.size(); ++i) k += static_cast<u32>(s[i] - 96) << (5 * i);
  return k;
}

u32 FilterValue(char16_t c) {
  if (c >= 'a' && c <= 'z') return 123u - c;
  if (c >= 'A' && c <= 'Z') return 91u - c;
  if (c >= '0' && c <= '9') return 89u - c;
  return 31;
}

// Every unit of the words' first five positions passes, and so does the
// phone-pad digit of each letter, so that nine-key input triggers too.
u32 Filter(const std::vector<t_urlMailWordDesc>& urls) {
  static const char c_szNineKey[] = "22233344455566677778889999";
  u32 f = 0;
  for (const t_urlMailWordDesc& w : urls)
    for (size_t p = 0; p < w.text.size() && p < 5; ++p) {
      char16_t c = w.text[p];
      f |= FilterValue(c) << (6 * p);
      if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
      if (c >= 'a' && c <= 'z') f |= FilterValue(static_cast<char16_t>(c_szNineKey[c - 'a'])) << (6 * p);
    }
  return f;
}

bool Section(const std::vector<t_urlMailWordDesc>& words, const std::vector<u32>& a, const std::string& triggers,
             const t_urlMailImageDesc& desc, std::vector<u32>& header, std::vector<u8>& data, std::string* error) {
  // The key only reaches the text bytes through its low 8 bits; the reader
  // XORs all 16, so the writer's words are those whose stored bytes read back.
  std::vector<u8> e;
  std::vector<u32> offsets;
  if (!Records(words, desc.wordKey, desc.hasFreq, e, offsets, error)) return false;
  const std::vector<u32> c = Index(words, offsets, false);
  const std::vector<u32> d = Index(words, offsets, true);
  const size_t start = data.size();
  for (u32 x : a) Put32(data, x);
  for (char t : triggers) data.push_back(static_cast<u8>(t));
  while ((data.size() - start) % 4) data.push_back(0);
  const size_t bWords = (triggers.size() + 3) / 4;
  // Count B is the number of symbols; the block is that many u32 words.
  for (size_t k = bWords; k < triggers.size(); ++k) Put32(data, 0);
  for (u32 x : c) Put32(data, x);
  for (u32 x : d) Put32(data, x);
  data.insert(data.end(), e.begin(), e.end());
  header = {static_cast<u32>(data.size() - start), static_cast<u32>(a.size()), static_cast<u32>(triggers.size()),
            static_cast<u32>(c.size()), static_cast<u32>(d.size()), static_cast<u32>(e.size())};
  return true;
}

}  // namespace

bool WriteUrlMailImage(const t_urlMailImageDesc& desc, std::vector<u8>& out, std::string* error) {
  std::vector<u32> suffixKeys;
  for (const std::string& s : desc.suffixes) {
    if (s.empty() || s.size() > 6) return Fail(error, "suffix length");
    suffixKeys.push_back(SuffixKey(s));
  }
  std::sort(suffixKeys.begin(), suffixKeys.end());
  const u32 filter = desc.filter ? desc.filter : Filter(desc.urls);
  std::vector<u8> data;
  std::vector<u32> urlHeader, mailHeader;
  if (!Section(desc.urls, {filter}, desc.urlTriggers, desc, urlHeader, data, error)) return false;
  if (!Section(desc.mails, suffixKeys, desc.mailTriggers, desc, mailHeader, data, error)) return false;
  out.clear();
  const u32 headerBytes = c_nFileHeaderBytes + 2 * c_nSectionBytes;
  Put32(out, 0);
  Put32(out, headerBytes);
  Put32(out, 0);
  Put32(out, desc.wordKey);
  Put32(out, desc.hasFreq ? 1 : 0);
  Put32(out, c_nSectionWords);
  for (u32 x : urlHeader) Put32(out, x);
  for (u32 x : mailHeader) Put32(out, x);
  out.insert(out.end(), data.begin(), data.end());
  return true;
}

bool WriteUrlMailUsrFile(const std::vector<t_urlMailWordDesc>& words, u32 wordKey, std::vector<u8>& out,
                         std::string* error) {
  if (words.size() > c_nUsrSlots) return Fail(error, "too many words");
  std::vector<u8> e;
  std::vector<u32> offsets;
  if (!Records(words, wordKey, true, e, offsets, error)) return false;
  if (e.size() > c_nUsrRecordArea) return Fail(error, "record area");
  out.clear();
  Put32(out, 0);
  Put32(out, c_nUsrHeaderBytes);
  Put32(out, 0);
  Put32(out, wordKey);
  Put32(out, static_cast<u32>(words.size()));
  Put32(out, static_cast<u32>(words.size()));
  Put32(out, static_cast<u32>(e.size()));
  if (words.empty()) {
    Set32(out, c_nUsrOffSizeE, 0);
    return true;
  }
  std::vector<u32> c = Index(words, offsets, false), d = Index(words, offsets, true);
  c.resize(c_nUsrSlots, 0);
  d.resize(c_nUsrSlots, 0);
  for (u32 x : c) Put32(out, x);
  for (u32 x : d) Put32(out, x);
  out.insert(out.end(), e.begin(), e.end());
  return true;
}
