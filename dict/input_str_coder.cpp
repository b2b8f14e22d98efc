#include "dict/input_str_coder.h"

#include <new>
#include <vector>

#include "runtime/file_read.h"
#include "runtime/hybrid.h"
#include "runtime/str16.h"

t_InputStrCoder* t_InputStrCoder::m_spInputStrCoder = nullptr;

t_InputStrCoder* t_InputStrCoder::Instance() {
  if (!m_spInputStrCoder) {
    m_spInputStrCoder = new (std::nothrow) t_InputStrCoder();
    if (m_spInputStrCoder) SetInputStrCodec(m_spInputStrCoder);
  }
  return m_spInputStrCoder;
}

void t_InputStrCoder::Delete() {
  if (GetInputStrCodec() == m_spInputStrCoder) SetInputStrCodec(nullptr);
  delete m_spInputStrCoder;
  m_spInputStrCoder = nullptr;
}

t_InputStrCoder::t_InputStrCoder() { (void)m_map.Init(4); }
t_InputStrCoder::~t_InputStrCoder() = default;

int t_InputStrCoder::SetDictPath(const u16* path) {
  if (!path || s_strnlen16(path, sc_nPathUnits) >= sc_nPathUnits) return 0;
  s_strcpy16(m_szPath, path);
  return 1;
}

int t_InputStrCoder::InitInputStrCoder() {
  if (m_bValid) return 1;
  if (!m_map.Init(4)) return 0;
  std::memset(m_aCodeText, 0, sizeof m_aCodeText);
  m_nCodeCount = 0;

  t_fileRead file(true);
  if (!file.Open(m_szPath)) return 0;
  // 1024 pieces of at most 7 bytes need no more than this; reading one byte
  // beyond tells whether the file ends inside what was read.
  constexpr int c_nNeeded = sc_nMaxCodes * (sc_nCodeUnits - 1);
  const int size = file.GetFileSize();
  const int take = size < c_nNeeded + 1 ? size : c_nNeeded + 1;
  std::vector<u8> bytes(static_cast<size_t>(take));
  if (take > 0 && !file.Read(bytes.data(), take)) return 0;
  file.Close();
  t_byteCursor in(bytes.data(), bytes.size());
  const bool wholeFile = take == size;

  // The list is read the way fgets with an 8-byte buffer reads a text
  // stream: a piece ends after a line feed or after 7 characters, and the
  // stream reports its end only once a read has tried to go past it. A file
  // ending in a line feed therefore yields a last, empty piece.
  bool eof = false;
  int code = 0;
  while (!eof && code < sc_nMaxCodes) {
    u16* text = m_aCodeText[code];
    int n = 0;
    bool lineEnd = false;
    for (int got = 0; got < sc_nCodeUnits - 1 && !lineEnd;) {
      u8 c;
      if (!in.TakeU8(c)) {
        eof = wholeFile;
        break;
      }
      ++got;
      if (c == '\n') {
        lineEnd = true;
      } else if (n == got - 1 && c != 0) {
        text[n++] = c;  // units after an embedded zero are not part of the text
      }
    }
    text[n] = 0;
    if (!m_map.Set(text, static_cast<u32>(code))) return 0;
    ++code;
  }
  m_nCodeCount = code;
  m_bValid = true;
  return 1;
}

bool t_InputStrCoder::Lookup(const u16* piece, u32& code) const { return m_map.Get(piece, code) == 1; }

int t_InputStrCoder::GetCodeOfInputSeg(const u16* seg, const u16* pyIds, int pyIdCount, u16* codes,
                                       int codeCapacity) const {
  if (!seg || !codes) return 0;
  int c = 0;
  int s = 0;
  for (int i = 0;;) {
    u16 piece[sc_nMaxPieceUnits + 1];
    int len = 0;
    for (; seg[i] && seg[i] != '\''; ++i) {
      if (len == sc_nMaxPieceUnits) return 0;
      piece[len++] = seg[i];
    }
    piece[len] = 0;
    if (len == 0) return c;
    u32 code;
    if (Lookup(piece, code)) {
      if (c >= codeCapacity) return 0;
      codes[c++] = static_cast<u16>(code);
      ++s;
    } else {
      if (c + len > codeCapacity) return 0;
      for (int k = 0; k < len; ++k) {
        if (!pyIds || s >= pyIdCount || pyIds[s] < c_nLetterIdBase || pyIds[s] > c_nSymbolId) return 0;
        const u16 one[2] = {piece[k], 0};
        if (!Lookup(one, code)) return 0;
        codes[c + k] = static_cast<u16>(code);
        ++s;
      }
      c += len;
    }
    if (seg[i] == 0) return c;
    ++i;  // the apostrophe
  }
}

int t_InputStrCoder::GetInputStrByCodes(const void* codes, int n, u16* out, int outCapacity) const {
  if (!codes || !out || n < 1 || n > sc_nMaxTextUnits || outCapacity < 1) return 0;
  const u8* p = static_cast<const u8*>(codes);
  int total = 0;
  out[0] = 0;
  for (int i = 0; i < n; ++i) {
    const u16 code = ReadLe16(p + 2 * i);
    if (code >= sc_nMaxCodes) return 0;
    const u16* text = m_aCodeText[code];
    const int len = s_strnlen16(text, sc_nCodeUnits);
    if (len >= sc_nCodeUnits) return 0;
    if (total + len > sc_nMaxTextUnits || total + len > outCapacity - 1) return 0;
    std::memcpy(out + total, text, len * sizeof(u16));
    total += len;
    out[total] = 0;
  }
  return 1;
}
