/*
 * Decodes a request in stages, each relying on the bounds proved before it. The length field comes
 * first and yields a cursor cut to L bytes, so nothing behind the request is decoded. The section
 * lengths must then add up to L before the environment is walked item by item, with ItemDataLength
 * giving the size of each step. Item count and XOR are compared last, and the first check that
 * fails names the refusal.
 */
#include "testsupport/cloud_request_decoder.h"

#include <cstring>

#include "adapt/cloud_input_layout.h"
#include "runtime/byte_cursor.h"

using namespace n_cloudRequestLayout;

const char* CloudRequestRefusalText(e_cloudRequestRefusal r) {
  switch (r) {
    case e_requestAccepted: return "accepted";
    case e_requestShort: return "short";
    case e_requestLengthTooSmall: return "length too small";
    case e_requestPastBuffer: return "length past the buffer";
    case e_requestKind: return "kind";
    case e_requestSections: return "sections";
    case e_requestItemTag: return "item tag";
    case e_requestItemPastEnv: return "item past the environment";
    case e_requestItemCount: return "item count";
    case e_requestCheckByte: return "check byte";
  }
  return "unknown";
}

namespace {

bool TagIs(const u8* p, const char* tag) { return p[0] == static_cast<u8>(tag[0]) && p[1] == static_cast<u8>(tag[1]); }

// Data length of the item whose data starts at off in env; false when it
// runs past env or the tag is unknown (why tells which).
bool ItemDataLength(const t_byteCursor& env, size_t off, const u8* tag, size_t& len, e_cloudRequestRefusal& why) {
  if (TagIs(tag, c_szTagAppId)) {
    len = c_nAppIdBytes;
  } else if (TagIs(tag, c_szTagAppName)) {
    size_t at = off;
    for (;;) {
      u16 unit;
      if (!env.U16At(at, unit)) {
        why = e_requestItemPastEnv;
        return false;
      }
      at += 2;
      if (unit == 0) break;
    }
    // The terminator counts as data: the name "ab" takes three units, so len is 6.
    len = at - off;
  } else if (TagIs(tag, c_szTagPinyin) || TagIs(tag, c_szTagAbove) || TagIs(tag, c_szTagHalfChosen) ||
             TagIs(tag, c_szTagRecentIds) || TagIs(tag, c_szTagRecentText)) {
    u16 body;
    if (!env.U16At(off, body)) {
      why = e_requestItemPastEnv;
      return false;
    }
    // The stored length leaves out its own field, so a body of 6 gives c_nLengthFieldSize + 6.
    len = c_nLengthFieldSize + body;
  } else {
    why = e_requestItemTag;
    return false;
  }
  if (!env.Has(off, len)) {
    why = e_requestItemPastEnv;
    return false;
  }
  return true;
}

}  // namespace

e_cloudRequestRefusal DecodeCloudRequest(const void* data, size_t size, t_decodedCloudRequest& out) {
  out = t_decodedCloudRequest{};
  const t_byteCursor all(data, size);
  i16 signedL;
  if (size < c_nMinRequestLength || !all.I16At(c_nOffLength, signedL)) return e_requestShort;
  // Widened to int before negating, because -32768 has no positive counterpart in 16 bits.
  const int L = signedL < 0 ? -static_cast<int>(signedL) : signedL;
  if (static_cast<size_t>(L) < c_nMinRequestLength) return e_requestLengthTooSmall;
  if (static_cast<size_t>(L) > size) return e_requestPastBuffer;
  t_byteCursor cur;
  if (!all.SubAt(0, static_cast<size_t>(L), cur)) return e_requestPastBuffer;
  u8 kind = 0, k = 0;
  u16 fuzzy = 0;
  if (!cur.U8At(c_nOffKind, kind) || kind != c_nRequestKind) return e_requestKind;
  if (!cur.U16At(c_nOffFuzzy, fuzzy) || !cur.U8At(c_nOffKeyboard, out.m_nKeyboard) ||
      !cur.U8At(c_nOffTraditional, out.m_nTraditional) || !cur.U8At(c_nOffHybridSp, out.m_nHybridSp) ||
      !cur.U8At(c_nOffInputCount, k))
    return e_requestShort;
  u16 envLength = 0, count = 0;
  // The bias test stands before the subtraction, which would otherwise go negative for a small
  // envLength.
  if (!cur.U16At(EnvLengthOffset(k), envLength) || !cur.U16At(EnvCountOffset(k), count) ||
      envLength < c_nEnvLengthBias || RequestLength(k, envLength - c_nEnvLengthBias) != static_cast<size_t>(L))
    return e_requestSections;
  const size_t E = envLength - c_nEnvLengthBias;
  t_byteSpan input;
  t_byteCursor env;
  if (!cur.SpanAt(c_nOffInput, k, 1, input) || !cur.SubAt(EnvItemsOffset(k), E, env)) return e_requestSections;
  for (size_t off = 0; off < E;) {
    t_byteSpan tag;
    if (!env.SpanAt(off, 1, c_nTagSize, tag)) return e_requestItemPastEnv;
    size_t len = 0;
    e_cloudRequestRefusal why = e_requestAccepted;
    // The length is checked against env in here, so the copy below stays inside it. A tag without
    // data still moves off by c_nTagSize, so the walk ends.
    if (!ItemDataLength(env, off + c_nTagSize, tag.m_pData, len, why)) return why;
    t_cloudRequestItem item;
    item.m_sTag.assign(reinterpret_cast<const char*>(tag.m_pData), c_nTagSize);
    item.m_data.assign(env.Data() + off + c_nTagSize, env.Data() + off + c_nTagSize + len);
    out.m_items.push_back(std::move(item));
    off += c_nTagSize + len;
  }
  if (out.m_items.size() != count) return e_requestItemCount;
  // The check byte was computed over the positive length.
  u8 x = static_cast<u8>(L) ^ static_cast<u8>(L >> 8);
  for (size_t i = c_nOffKind; i < static_cast<size_t>(L); ++i) x ^= cur.Data()[i];
  if (x != 0) return e_requestCheckByte;
  // These fields are set on acceptance only. The keyboard, traditional and hybrid fields and the
  // items may already be filled when a later check refuses, so out is meaningful only with
  // e_requestAccepted.
  out.m_nLength = L;
  out.m_bInformationOnly = signedL < 0;
  out.m_nFuzzy = fuzzy;
  out.m_sInput.assign(reinterpret_cast<const char*>(input.m_pData), input.m_nSize);
  return e_requestAccepted;
}
