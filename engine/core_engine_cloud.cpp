// The core engine's cloud members: the request the host fetches, the reply
// it hands back, and the cache of request/reply pairs. A reply is outside
// data: its header is checked against the bytes the host says it has before
// a field is read, the records get exactly the bytes after the header, and
// nothing a reply holds names a file, a command or a length that is not
// checked first.
#include <cstdint>
#include <cstring>

#include "adapt/cloud_cache.h"
#include "adapt/cloud_cache_layout.h"
#include "adapt/cloud_input_layout.h"
#include "convert/cloud_result_layout.h"
#include "engine/cloud_reply_layout.h"
#include "engine/core_engine.h"
#include "engine/input_manager.h"
#include "engine/result_page.h"
#include "runtime/byte_cursor.h"
#include "runtime/parameters.h"

namespace {

// The request buffer of the conversion interface, which no length field
// may reach past.
constexpr int c_nRequestBytes = static_cast<int>(n_cloudRequestLayout::c_nRequestBufferBytes);
// A request longer than the long cache's keys can never be cached.
constexpr int c_nCacheRequestLimit = static_cast<int>(n_cloudCacheLayout::c_longCache.m_nMaxKey);
constexpr int c_nCacheRequestBytes = c_nCacheRequestLimit + 2;

static_assert(n_cloudCacheLayout::MaxPairBytes(n_cloudCacheLayout::c_longCache) <=
                  static_cast<u32>(CVordaCoreEngine::sc_nCloudCacheReplyBytes),
              "every cached reply fits the copy handed out");
static_assert(n_cloudReplyLayout::c_nMaxReplyLength <= static_cast<size_t>(INT32_MAX), "a reply length is an int");

// The absolute value of a request's length field, taken wide: -32768 has
// none in 16 bits.
int RequestBytes(i16 length) { return length < 0 ? -static_cast<int>(length) : length; }

}  // namespace

const char* CVordaCoreEngine::CloudReplyRefusalText(e_cloudReplyRefusal r) {
  switch (r) {
    case e_cloudReplyAccepted: return "accepted";
    case e_cloudReplyNoManager: return "no input manager";
    case e_cloudReplyNull: return "no reply bytes";
    case e_cloudReplyShort: return "shorter than the reply header";
    case e_cloudReplyTooLong: return "longer than the length field can state";
    case e_cloudReplyLengthMismatch: return "the length field disagrees with the reply's length";
    case e_cloudReplyNoResults: return "no results announced";
    case e_cloudReplyNegativeCount: return "a negative result count";
    case e_cloudReplyKind: return "not a cloud reply";
    case e_cloudReplyPage: return "the page could not be sized";
    case e_cloudReplyRecords: return "the result records were refused";
  }
  return "unknown";
}

int CVordaCoreEngine::RefuseCloudReply(e_cloudReplyRefusal why, CVordaCoreResult& page) {
  m_eCloudReplyRefusal = why;
  page.ClearResult();
  return 0;
}

int CVordaCoreEngine::GetCloudParam(char* buffer, int size) {
  if (!m_pManager || !buffer) return -1;
  const t_parameters* settings = t_parameters::GetInstance();
  if (!settings || !settings->IsCloud() || settings->GetInputType() != INPUT_PINYIN) return -1;
  const u8* request = m_pManager->GetCloudParam();
  if (!request) return -1;
  i16 length = 0;
  if (!t_byteCursor(request, static_cast<size_t>(c_nRequestBytes)).I16At(n_cloudRequestLayout::c_nOffLength, length))
    return -1;
  const int bytes = RequestBytes(length);
  // The length field is the conversion's, but it still never leads a copy
  // past the request buffer.
  if (bytes > c_nRequestBytes || bytes > size) return -1;
  std::memcpy(buffer, request, static_cast<size_t>(bytes));
  return length;
}

int CVordaCoreEngine::FetchCloudRequest(char* buffer, int capacity) {
  std::memset(buffer, 0, static_cast<size_t>(capacity));
  const int length = GetCloudParam(buffer, capacity);
  if (length == -1) return -1;
  // An information-only request is a key like any other; its sign is part
  // of its bytes.
  return length < 0 ? -length : length;
}

int CVordaCoreEngine::ParseCloudResult(unsigned char* reply, int length, CVordaCoreResult& page) {
  using namespace n_cloudReplyLayout;
  page.ClearResult();
  if (!m_pManager) return RefuseCloudReply(e_cloudReplyNoManager, page);
  if (!reply) return RefuseCloudReply(e_cloudReplyNull, page);
  // The header is read only once the length says it is there; length is
  // all the host vouches for, so no field is read past it.
  if (length < static_cast<int>(c_nHeaderSize)) return RefuseCloudReply(e_cloudReplyShort, page);
  if (length > static_cast<int>(c_nMaxReplyLength)) return RefuseCloudReply(e_cloudReplyTooLong, page);
  const size_t total = static_cast<size_t>(length);
  const t_byteCursor header(reply, total);
  u16 lengthField = 0;
  u16 countField = 0;
  u8 kind = 0;
  if (!header.U16At(c_nOffLength, lengthField) || !header.U16At(c_nOffCount, countField) ||
      !header.U8At(c_nOffKind, kind))
    return RefuseCloudReply(e_cloudReplyShort, page);
  if (lengthField != LengthField(total)) return RefuseCloudReply(e_cloudReplyLengthMismatch, page);
  if (countField == 0) return RefuseCloudReply(e_cloudReplyNoResults, page);
  const int count = static_cast<i16>(countField);
  if (count < 0) return RefuseCloudReply(e_cloudReplyNegativeCount, page);
  if (kind != c_nReplyKind) return RefuseCloudReply(e_cloudReplyKind, page);

  const int keep = count < n_cloudResultLayout::c_nMaxKeptRecords ? count : n_cloudResultLayout::c_nMaxKeptRecords;
  if (!page.ResizeBuffer(keep)) return RefuseCloudReply(e_cloudReplyPage, page);
  // The records get their own bytes, not the length field's: the bound of
  // the record walk is where the reply ends.
  const int parsed = m_pManager->ParseCloudResult(reply + c_nOffRecords, static_cast<int>(RecordsLength(total)),
                                                  page.Entries(), count);
  if (!parsed) return RefuseCloudReply(e_cloudReplyRecords, page);
  page.SetCount(keep);
  m_eCloudReplyRefusal = e_cloudReplyAccepted;

  // Only a reply that parsed is kept: a refused one would be replayed from
  // the cache as if the service had sent something usable.
  if (IsCloudCacheOpen()) {
    char request[c_nRequestBytes];
    const int requestLength = FetchCloudRequest(request, c_nRequestBytes);
    t_cloudCache* cache = m_pManager->GetCloudCache();
    int held = 0;
    if (requestLength > 0 && cache && !cache->Get(request, requestLength, held))
      (void)AddCloudResultToCache(request, requestLength, reply, static_cast<unsigned int>(length));
  }
  return parsed;
}

bool CVordaCoreEngine::OpenCloudCache() {
  // The manager owns the cache: it opens the singleton once (a block that
  // cannot be had leaves it closed) and destroys it with itself.
  return m_pManager && m_pManager->OpenCloudCache();
}

bool CVordaCoreEngine::IsCloudCacheOpen() const {
  return m_pManager && m_pManager->IsCloudCacheOpen() && m_pManager->GetCloudCache();
}

bool CVordaCoreEngine::AddCloudResultToCache(const char* request, int requestLength, const unsigned char* reply,
                                             unsigned int replyLength) {
  if (!request || !reply || !IsCloudCacheOpen()) return false;
  return m_pManager->GetCloudCache()->Add(request, requestLength, reply, replyLength);
}

const unsigned char* CVordaCoreEngine::GetCloudCacheResult(const char* buffer, int size, unsigned int& length) {
  length = 0;
  if (!buffer || size < 1 || !IsCloudCacheOpen()) return nullptr;
  char request[c_nCacheRequestBytes];
  const int requestLength = FetchCloudRequest(request, c_nCacheRequestLimit);
  if (requestLength <= 0) return nullptr;
  int held = 0;
  // Copied out: the pair may be evicted by the next Add, which a parse of
  // this very reply can make.
  if (!m_pManager->GetCloudCache()->CopyOut(request, requestLength, m_aCloudCacheReply, sizeof m_aCloudCacheReply,
                                            held))
    return nullptr;
  length = static_cast<unsigned int>(held);
  return m_aCloudCacheReply;
}

bool CVordaCoreEngine::SetAppEnv(const u16* name, int units) {
  if (!m_pManager || !name) return false;
  // The host's name need not be terminated: it is bounded by its units.
  u16 bounded[c_nAppNameUnits];
  int n = 0;
  while (n < units && n < c_nAppNameUnits - 1 && name[n] != 0) {
    bounded[n] = name[n];
    ++n;
  }
  bounded[n] = 0;
  return m_pManager->SetAppEnv(bounded);
}

void CVordaCoreEngine::SetAboveContextOfCloud(const u8* pinyin, const u16* text, int units) {
  if (m_pManager) m_pManager->SetAboveContextOfCloud(pinyin, text, units);
}

void CVordaCoreEngine::SetHalfChosenContextOfCloud(const u8* pinyin, const u16* text, int units) {
  if (m_pManager) m_pManager->SetHalfChosenContextOfCloud(pinyin, text, units);
}
