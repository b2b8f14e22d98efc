/*
 * Lays out one record as 16-bit units in a vector sized up front, with every position computed
 * from the true lengths of text and key, so an overridden length changes one unit and moves
 * nothing.
 */
#include "testsupport/instant_msg_writer.h"

using namespace n_instantMsgLayout;

std::vector<u16> BuildInstantMsgRecord(const t_imRecord& r) {
  const int k = static_cast<int>(r.text.size());
  const int m = static_cast<int>(r.key.size());
  const int c = static_cast<int>(r.content.size());
  std::vector<u16> out(static_cast<size_t>(ContentOffset(k, m) + c));
  // Any negative value selects the true length, which leaves 0 free to be written as a stated one.
  auto len = [](int given, int real) { return static_cast<u16>(given < 0 ? real : given); };
  out[c_nOffCount] = len(r.count, RecordCount(k, m, c));
  out[c_nOffTextLen] = static_cast<u16>(k);
  for (int i = 0; i < k; ++i) out[c_nOffText + i] = r.text[i];
  out[KeyLenOffset(k)] = static_cast<u16>(m);
  for (int i = 0; i < m; ++i) out[KeyOffset(k) + i] = r.key[i];
  out[TypeLenOffset(k, m)] = len(r.typeLen, c_nTypeLen);
  out[TypeOffset(k, m)] = r.type;
  out[StartLenOffset(k, m)] = len(r.startLen, c_nDateLen);
  out[StartYearOffset(k, m)] = r.startYear;
  out[StartMonthDayOffset(k, m)] = r.startMonthDay;
  out[EndLenOffset(k, m)] = len(r.endLen, c_nDateLen);
  out[EndYearOffset(k, m)] = r.endYear;
  out[EndMonthDayOffset(k, m)] = r.endMonthDay;
  // Like the text and key lengths, this one is taken from the string itself.
  out[ContentLenOffset(k, m)] = static_cast<u16>(c);
  for (int i = 0; i < c; ++i) out[ContentOffset(k, m) + i] = r.content[i];
  return out;
}
