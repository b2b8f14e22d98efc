/*
 * Describes measure words, two-syllable units and date patterns from fixed tables, then has
 * WriteQrImage turn the description into bytes. Readings are written as spellings and looked up as
 * syllable ids on the way; one unknown spelling ends the whole run with an error before any image
 * is written. The measure words must be entered before the units, because a unit marks its first
 * syllable among the single-syllable records and adds a record only when it finds none.
 */
#include "testsupport/sample_qr.h"

#include <cstring>

#include "dict/syllable_table.h"
#include "testsupport/qr_writer.h"

namespace {

// Measure words by the reading that follows a number.
struct t_measureRow {
  const char* reading;
  const char16_t* words;  // each unit one measure word
};
// A reading stands here once, and characters that share it go into one string, as the three under
// ke do. A second row for the same reading would make a second record for that syllable.
constexpr t_measureRow c_aMeasures[] = {
    {"ge", u"个"},   {"ben", u"本"},   {"zhang", u"张"}, {"tiao", u"条"},  {"zhi", u"只支"}, {"jian", u"件"},
    {"wei", u"位"},  {"ci", u"次"},    {"kuai", u"块"},  {"bei", u"杯倍"}, {"ping", u"瓶"},  {"shuang", u"双"},
    {"tai", u"台"},  {"liang", u"辆两"}, {"jia", u"家"}, {"zhong", u"种"}, {"dui", u"对"},   {"bao", u"包"},
    {"xiang", u"项"}, {"pian", u"篇片"}, {"ke", u"颗棵课"}, {"mi", u"米"}, {"jin", u"斤"},   {"sui", u"岁"},
    {"yuan", u"元"}, {"nian", u"年"},  {"tian", u"天"},  {"hao", u"号"},   {"ceng", u"层"},  {"bu", u"部"},
    {"fen", u"分份"}, {"dian", u"点"}, {"hang", u"行"},  {"ju", u"句"},    {"zi", u"字"},    {"ye", u"页"},
    {"zhou", u"周"}, {"bian", u"遍"},  {"fu", u"幅"},    {"men", u"门"},   {"suo", u"所"},   {"jie", u"节"},
};

// Two-syllable units: the characters and their readings.
struct t_unitRow {
  const char16_t* word;
  const char* readings[2];
};
constexpr t_unitRow c_aUnits[] = {
    {u"公里", {"gong", "li"}},  {u"公斤", {"gong", "jin"}}, {u"千米", {"qian", "mi"}}, {u"千克", {"qian", "ke"}},
    {u"分钟", {"fen", "zhong"}}, {u"小时", {"xiao", "shi"}}, {u"星期", {"xing", "qi"}}, {u"厘米", {"li", "mi"}},
};

int Syllable(const char* s) { return FindPinyinSyllable(s, static_cast<int>(std::strlen(s))); }

// Returns false so that a caller can set the error and leave in one return statement; error may be
// null.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// A unit word of a date segment with its reading.
bool Seg(u16 min, u16 max, char16_t word, const char* reading, t_qrDateSegDesc& out, std::string* error) {
  // Clearing out first means that a segment without a reading keeps the default word, pyId and
  // pyLen, with just its range set. In that case the word argument is not stored either.
  out = t_qrDateSegDesc();
  out.min = min;
  out.max = max;
  if (!reading) return true;
  const int id = Syllable(reading);
  if (id < 0) return Fail(error, std::string("no syllable ") + reading);
  out.word = static_cast<u16>(word);
  out.pyId = static_cast<u16>(id);
  // The length is in letters of the spelling, so yue gives 3.
  out.pyLen = static_cast<u16>(std::strlen(reading));
  return true;
}

}  // namespace

bool WriteSampleQuantifiers(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  t_qrImageDesc desc;
  for (const t_measureRow& r : c_aMeasures) {
    const int id = Syllable(r.reading);
    if (id < 0) return Fail(error, std::string("no syllable ") + r.reading);
    t_qrSingleDesc s;
    s.syllable = static_cast<u16>(id);
    // The row zhi makes one record with two pairs, 只 and 支. Taking one unit at a time holds only
    // for characters that fit a single UTF-16 unit.
    for (const char16_t* w = r.words; *w; ++w) s.pairs.emplace_back(static_cast<u16>(*w), 0);
    desc.singles.push_back(std::move(s));
  }
  for (const t_unitRow& u : c_aUnits) {
    t_qrMultiDesc m;
    for (int k = 0; k < 2; ++k) {
      const int id = Syllable(u.readings[k]);
      if (id < 0) return Fail(error, std::string("no syllable ") + u.readings[k]);
      m.head.push_back(static_cast<u16>(u.word[k]));
      m.pyIds.push_back(static_cast<u16>(id));
    }
    // The head is closed with a zero, so 公里 has three head units but two syllable ids.
    m.head.push_back(0);
    // Multi-syllable units may follow a number through their first syllable.
    const u16 first = m.pyIds[0];
    // The first syllable was copied out beforehand, since m must not be read after this move.
    desc.multis.push_back(std::move(m));
    bool listed = false;
    for (t_qrSingleDesc& s : desc.singles) {
      if (s.syllable != first) continue;
      s.multiple = true;
      listed = true;
    }
    // 分钟 finds the record of fen and marks it, keeping its measure words. 公里 finds none for gong,
    // so a record without words is added, which 公斤 then finds and marks again.
    if (!listed) desc.singles.push_back({first, {}, true});
  }
  // Date and time patterns; a smaller frequency ranks first among them.
  struct t_segRow {
    u16 min, max;
    char16_t word;
    const char* reading;  // null: a segment without a unit word
  };
  // Rows fill these fields by position, and the three flags are neighbours of one type: changing
  // their order here compiles but changes the meaning of the rows.
  struct t_dateRow {
    u16 freq;
    bool showDirect, complete, startsWithNum;
    std::vector<t_segRow> segs;
  };
  const std::vector<t_dateRow> dates = {
      {10, true, true, true, {{1, 12, u'月', "yue"}, {1, 31, u'日', "ri"}}},
      {11, true, true, true, {{1, 12, u'月', "yue"}, {1, 31, u'号', "hao"}}},
      {12, true, true, true, {{1900, 2099, u'年', "nian"}, {1, 12, u'月', "yue"}, {1, 31, u'日', "ri"}}},
      {13, true, true, true, {{0, 23, u'点', "dian"}, {0, 59, u'分', "fen"}}},
      {14, true, false, true, {{0, 23, u'点', "dian"}, {0, 59, 0, nullptr}}},
      {15, true, false, false, {{1, 99, u'第', "di"}, {0, 0, u'天', "tian"}}},
      {16, false, true, true, {{1, 12, u'月', "yue"}}},
      {17, false, true, true, {{1900, 2099, u'年', "nian"}}},
  };
  for (const t_dateRow& r : dates) {
    t_qrDateDesc d;
    d.freq = r.freq;
    d.showDirect = r.showDirect;
    d.complete = r.complete;
    d.startsWithNum = r.startsWithNum;
    for (const t_segRow& s : r.segs) {
      t_qrDateSegDesc seg;
      if (!Seg(s.min, s.max, s.word, s.reading, seg, error)) return false;
      d.segs.push_back(seg);
    }
    desc.dates.push_back(std::move(d));
  }
  return WriteQrImage(desc, out, error);
}
