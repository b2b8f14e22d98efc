#include "decode/py_network_api.h"

#include <cstring>
#include <initializer_list>

#include "decode/py_network_match_cache.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

constexpr u16 c_uApostrophe = u'\'';
// A link's continuation is scored below the child it stands beside.
constexpr float c_fLinkScore = 0.8f;
// Each arc multiplies the reach probability by prob x this.
constexpr double c_dArcStep = 0.99;
// Below this a node counts as unreachable when a segment starts there.
constexpr double c_dUnreachable = 1e-11;
// A unit no syllable can hold is passed at this share of its predecessor's reach.
constexpr float c_fPassUnparsable = 0.495f;

u16 Score16(float score) {
  const double v = static_cast<double>(score) * 10000.0;
  if (!(v > 0)) return 0;
  return v >= 65535.0 ? u16{65535} : static_cast<u16>(v);
}

bool IsDoublePinyin(EKeyboardType kb) { return kb == KEYBOARD_26KEY_SP || kb == KEYBOARD_9KEY_SP; }

bool EndsWith(const u16* text, int len, const char* tail) {
  const int n = static_cast<int>(std::strlen(tail));
  if (len < n) return false;
  for (int i = 0; i < n; ++i)
    if (text[len - n + i] != static_cast<u16>(tail[i])) return false;
  return true;
}

}  // namespace

// One level of the depth-first walk: the tree node reached after `depth`
// units, the next key alternative to try, and the link cursor over the child
// last reached (its links are tried after its subtree).
struct t_BasePyNetworkAPI::t_frame {
  const t_pyTree::Node* node;
  u32 flags;
  float score;
  bool viaLink;
  int part;  // double pinyin: part code of the first key
  int nextAlt;
  u16 shown[c_nEntryTextUnits + 1];  // letters shown for the unit that reached this frame
  // Link cursor.
  const t_pyTree::Node* cursor;
  int cursorLink;  // -1: off
  int cursorWeight;
  u32 cursorFlags;
  int cursorPart;
  u16 cursorShown[c_nEntryTextUnits + 1];

  // Becomes the frame one unit deeper, reached at node n showing `letters`;
  // its own alternatives and links start untried.
  void Enter(const t_pyTree::Node* n, u32 arcFlags, float reach, bool link, int partCode, const u16* letters) {
    node = n;
    flags = arcFlags;
    score = reach;
    viaLink = link;
    part = partCode;
    nextAlt = 0;
    cursorLink = -1;
    std::memcpy(shown, letters, sizeof(shown));
  }
};

t_BasePyNetworkAPI::t_BasePyNetworkAPI(t_heap* netHeap, t_node* nodes, int nodeCount)
    : m_heap(netHeap), m_pNetHeap(netHeap), m_pNodes(nodes), m_nGivenNodeCount(nodeCount) {
  m_bReach[0] = 1;
}

bool t_BasePyNetworkAPI::Init(int start, int end, int offset, bool useSequenceKeys) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!m_pEntries) {
    m_pEntries = static_cast<pyEntry*>(m_heap.Alloc(sizeof(pyEntry) * kMaxEntries));
    if (!m_pEntries) return false;
  }
  m_eKeyboard = params->GetKeyboardType();
  m_bSp = IsDoublePinyin(m_eKeyboard);
  if (m_pKeyMap) m_pKeyMap->UpdateKey(m_eKeyboard, useSequenceKeys);
  m_pInput = params->GetInputStr();
  m_nInputLength = params->GetInputLength();
  const u32 nodes = m_nGivenNodeCount >= 0 ? static_cast<u32>(m_nGivenNodeCount) : params->GetPynetNodeCount();
  m_nNodeCount = nodes > static_cast<u32>(c_nMaxInputUnits) ? c_nMaxInputUnits : static_cast<int>(nodes);
  m_nSegStart = start;
  m_nSegEnd = end;
  m_nWholeEnd = m_nPrefixPos = -1;
  m_uFuzzy = params->GetFuzzyInfo();
  m_pTree = t_pyTree::GetInstance();
  m_bMatchKept = false;
  if (m_pMatchCache) {
    t_pyMatchCache::t_context c;
    c.keyboard = m_eKeyboard;
    c.fuzzy = m_uFuzzy;
    c.keyMap = m_pKeyMap;
    c.keys = m_pKeyMap ? m_pKeyMap->GetCurKeys() : nullptr;
    c.tree = m_pTree;
    c.root = m_pTree ? m_pTree->Root() : nullptr;
    c.treeSerial = m_pTree ? m_pTree->GetAttachSerial() : 0;
    m_bMatchKept = t_pyMatchCache::Keeps(c) && !useSequenceKeys;
    if (m_bMatchKept) m_pMatchCache->Begin(c);
  }
  // What the tree says of a few spellings is the same for every segment
  // under one tree: the kept context holds it.
  static_assert(sizeof(t_pyMatchCache::t_treeMarks::vowelIds) == sizeof(m_aVowelIds) &&
                sizeof(t_pyMatchCache::t_treeMarks::umlautTwins) == sizeof(m_aUmlautTwins));
  if (const t_pyMatchCache::t_treeMarks* kept = m_bMatchKept ? m_pMatchCache->GetMarks() : nullptr) {
    std::memcpy(m_aVowelIds, kept->vowelIds, sizeof(m_aVowelIds));
    std::memcpy(m_aUmlautTwins, kept->umlautTwins, sizeof(m_aUmlautTwins));
  } else {
    static const char* const c_aVowels[3] = {"a", "e", "o"};
    for (int i = 0; i < 3; ++i) {
      const t_pyTree::Node* n = m_pTree ? m_pTree->Find(c_aVowels[i]) : nullptr;
      m_aVowelIds[i] = n && t_pyTree::IsWholeSyllable(n) ? t_pyTree::FirstId(n) : -1;
    }
    static const char* const c_aUmlautSpellings[c_nUmlautTwins][2] = {{"lu", "lv"}, {"nu", "nv"}};
    for (int i = 0; i < c_nUmlautTwins; ++i) {
      m_aUmlautTwins[i][0] = m_pTree ? m_pTree->Find(c_aUmlautSpellings[i][0]) : nullptr;
      m_aUmlautTwins[i][1] = m_pTree ? m_pTree->Find(c_aUmlautSpellings[i][1]) : nullptr;
    }
    if (m_bMatchKept) {
      t_pyMatchCache::t_treeMarks found;
      std::memcpy(found.vowelIds, m_aVowelIds, sizeof(m_aVowelIds));
      std::memcpy(found.umlautTwins, m_aUmlautTwins, sizeof(m_aUmlautTwins));
      m_pMatchCache->SetMarks(found);
    }
  }
  if (!m_pNodes || start < 0 || start >= end || offset < 0 || !NodeInside(start + offset) || !NodeInside(end + offset))
    return false;
  if (m_pNodes[start + offset].prFwd <= c_dUnreachable) {
    for (int n = start + offset; n <= end + offset; ++n) m_pNodes[n].prFwd = 0;
    m_pNodes[start + offset].prFwd = 1.0f;
  }
  return true;
}

// lue and nue are how most people type lve and nve: after lu and nu, an e
// that leads nowhere goes on from lv and nv. The nine-key board's u key
// already offers v.
const t_pyTree::Node* t_BasePyNetworkAPI::NextLetter(const t_pyTree::Node* n, u16 letter) const {
  const t_pyTree::Node* next = m_pTree->Next(n, letter);
  if (next || letter != u'e' || m_eKeyboard != KEYBOARD_26KEY) return next;
  for (int i = 0; i < c_nUmlautTwins; ++i) {
    if (n == m_aUmlautTwins[i][0] && m_aUmlautTwins[i][1]) return m_pTree->Next(m_aUmlautTwins[i][1], letter);
  }
  return nullptr;
}

// Whether the walk's frame f, d units deep, is a match to offer: in prefix
// mode a syllable begun but not completed by a link (double pinyin: any first
// key), else a whole syllable. wholeAsPrefix tells the prefix offered for the
// longer syllables under a whole one.
bool t_BasePyNetworkAPI::OffersMatch(const t_frame& f, int d, int len, bool prefixMode, bool& wholeAsPrefix) const {
  const t_pyTree::Node* n = f.node;
  const u16 first = t_pyTree::FirstId(n);
  const u16 endId = t_pyTree::EndId(n);
  if (!prefixMode) return t_pyTree::IsWholeSyllable(n) && (!m_bSp || d == 2);
  bool result = !(f.flags & ARC_COMPLETED) && first < endId &&
                (!t_pyTree::IsWholeSyllable(n) || (m_eKeyboard == KEYBOARD_26KEY && IsVowelId(first)));
  if (m_bSp && d == 1 && first < endId) result = true;
  // The syllable itself is the whole search's; the prefix covers the rest.
  if (!result && m_bWholeAsPrefix && d == len && !(f.flags & ARC_COMPLETED) && t_pyTree::IsWholeSyllable(n) &&
      first + 1 < endId)
    result = wholeAsPrefix = true;
  return result;
}

// The letters shown by frames 1..d, one after another, into text (room for
// c_nEntryTextUnits and the end).
int t_BasePyNetworkAPI::JoinShownLetters(const t_frame* frames, int d, u16* text) {
  int t = 0;
  for (int k = 1; k <= d; ++k) {
    const int units = s_strlen16(frames[k].shown);
    // A unit's letters that would not fit are left out whole.
    if (t + units > c_nEntryTextUnits) continue;
    std::memcpy(text + t, frames[k].shown, sizeof(u16) * static_cast<size_t>(units));
    t += units;
  }
  text[t] = 0;
  return t;
}

// Writes frame d as entry e when it is a match to offer; false when it is
// not, or its letters find no room.
bool t_BasePyNetworkAPI::OfferFrame(const t_frame* frames, int d, int len, bool prefixMode, pyEntry& e) {
  const t_frame& f = frames[d];
  bool wholeAsPrefix = false;
  if (!OffersMatch(f, d, len, prefixMode, wholeAsPrefix)) return false;
  u16* text = static_cast<u16*>(m_pNetHeap->Alloc(sizeof(u16) * (c_nEntryTextUnits + 1)));
  m_bMatchShort = m_bMatchShort || !text;
  if (!text) return false;
  const int units = JoinShownLetters(frames, d, text);
  const u16 first = t_pyTree::FirstId(f.node);
  const u16 endId = t_pyTree::EndId(f.node);
  e.text = text;
  e.textUnits = static_cast<u8>(units);
  e.textLent = false;
  e.flags = f.flags;
  e.pyIdFirst = wholeAsPrefix ? static_cast<u16>(first + 1) : first;
  e.pyIdEnd = prefixMode ? endId : static_cast<u16>(first + 1);
  e.letterCount = static_cast<u16>(d);
  e.score = f.score;
  e.score16 = Score16(f.score);
  return true;
}

int t_BasePyNetworkAPI::MatchPySyllable(const u16* input, int len, pyEntry* out, int base, e_PyMatchMode mode) {
  return MatchPySyllable(input, len, out, base, mode, nullptr, nullptr);
}

int t_BasePyNetworkAPI::MatchPySyllable(const u16* input, int len, pyEntry* out, int base, e_PyMatchMode mode,
                                        pyEntry* prefixOut, int* prefixCount) {
  if (prefixCount) *prefixCount = 0;
  // The prefix matches of a whole walk's window come from the same frames.
  if (mode != MATCH_KEY_WHOLE || !prefixCount) prefixOut = nullptr;
  m_nMatchDeepest = 0;
  m_bMatchShort = false;
  if (!input || !out || len < 1 || len > kMaxMatchUnits || !m_pTree || !m_pTree->Root()) return 0;
  const bool prefixMode = (mode & 1u) != 0;
  const bool letterMode = mode == MATCH_LETTER_WHOLE || mode == MATCH_LETTER_PREFIX;
  const bool seqMode = mode == MATCH_SEQ_WHOLE || mode == MATCH_SEQ_PREFIX;
  const bool keyMode = !letterMode && !seqMode;
  if (!letterMode && !m_pKeyMap) return 0;
  auto scale = [&](int w, float x) -> float {
    if (m_bSp || letterMode) return x;
    if (seqMode && w > 100) w -= 100;
    return x * static_cast<float>(w) / 100.0f;
  };

  // A deeper frame is written whole by Enter before it is read, and a
  // frame's cursor only together with its link index: only the root frame
  // is set here.
  static const u16 c_aNoLetters[c_nEntryTextUnits + 1] = {};
  t_frame frames[kMaxMatchUnits + 1];
  frames[0].Enter(m_pTree->Root(), prefixMode ? ARC_PREFIX : ARC_WHOLE, 1.0f, false, 1, c_aNoLetters);
  int d = 0;
  int count = 0;
  int prefixes = 0;
  while (d >= 0 && (count < kMaxEntries || (prefixOut && prefixes < kMaxEntries))) {
    if (d > m_nMatchDeepest) m_nMatchDeepest = d;
    t_frame& f = frames[d];
    if (d < len && f.cursorLink >= 0) {
      if (f.cursorLink >= t_pyTree::LinkCount(f.cursor)) {
        f.cursorLink = -1;
        continue;
      }
      const int i = f.cursorLink++;
      const u8 rule = t_pyTree::LinkRule(f.cursor, i);
      if (rule > 0 && (rule > 32 || !(m_uFuzzy & (1u << (rule - 1))))) continue;
      if (seqMode) continue;
      const t_pyTree::Node* target = m_pTree->LinkTarget(f.cursor, i);
      if (!target) continue;
      frames[d + 1].Enter(target, f.cursorFlags | (rule > 0 ? ARC_FUZZY : ARC_COMPLETED),
                          f.score * scale(f.cursorWeight, c_fLinkScore), true, f.cursorPart, f.cursorShown);
      ++d;
      continue;
    }

    // The next key alternative of unit d.
    const _keynode* key = nullptr;
    int alternatives = 0;
    if (d < len) {
      if (letterMode) {
        alternatives = 1;
      } else {
        key = keyMode ? m_pKeyMap->GetKeyByChar(input[d]) : m_pKeyMap->GetKeyByPos(d + base);
        alternatives = key && key->letters && key->weights ? key->count : 0;
      }
    }
    if (d < len && f.nextAlt < alternatives) {
      const int a = f.nextAlt++;
      u16 typed[2] = {input[d], 0};
      const u16* letters = letterMode ? typed : key->letters[a];
      const int w = letterMode ? 100 : key->weights[a];
      if (!letters || !letters[0]) continue;
      if (m_bSp) {
        // The first key's part code is odd; the second's is one more.
        const int r = d == 0 ? w : w - f.part;
        const bool allowed = (d == 0 && (r & 1)) || (d == 1 && r == 1);
        if (!allowed) continue;
      }
      if (f.viaLink && (letters[0] == u'g' || letters[0] == u'h')) continue;
      const t_pyTree::Node* n = f.node;
      for (const u16* p = letters; *p && n; ++p) n = NextLetter(n, *p);
      if (!n) continue;
      u16 shown[c_nEntryTextUnits + 1];
      if (m_pKeyMap) {
        m_pKeyMap->FindOriginalInputLetters(letters, shown, input[d], w, c_nEntryTextUnits + 1);
      } else {
        (void)s_strncpy16(shown, letters, c_nEntryTextUnits);
      }
      const u32 flags = f.flags | ((w < 100 && !m_bSp) ? ARC_WEAK_KEY : 0u);
      f.cursor = n;
      f.cursorLink = 0;
      f.cursorWeight = w;
      f.cursorFlags = flags;
      f.cursorPart = d == 0 ? w : f.part;
      std::memcpy(f.cursorShown, shown, sizeof(shown));
      frames[d + 1].Enter(n, flags, f.score * scale(w, 1.0f), false, f.cursorPart, shown);
      ++d;
      continue;
    }

    // The frame is done: offer it, then go back.
    if (d >= 1) {
      if (count < kMaxEntries && OfferFrame(frames, d, len, prefixMode, out[count])) ++count;
      if (prefixOut && prefixes < kMaxEntries && OfferFrame(frames, d, len, true, prefixOut[prefixes])) {
        // The walk's flags are a prefix walk's but for the base bit.
        prefixOut[prefixes].flags = (prefixOut[prefixes].flags & ~u32{ARC_WHOLE}) | ARC_PREFIX;
        ++prefixes;
      }
    }
    --d;
  }
  if (prefixCount) *prefixCount = prefixes;
  return count;
}

int t_BasePyNetworkAPI::MatchAt(int pos, int len, e_PyMatchMode mode, int pairWholeAsPrefix) {
  if (!m_pInput || pos < 0 || pos >= m_nInputLength) return 0;
  const u16* input = m_pInput + pos;
  if (!m_bMatchKept || !m_pEntries || (mode != MATCH_KEY_WHOLE && mode != MATCH_KEY_PREFIX))
    return MatchPySyllable(input, len, m_pEntries, pos, mode);
  const bool prefix = mode == MATCH_KEY_PREFIX;
  const t_pyMatchCache::t_window w{input, len, prefix, prefix && m_bWholeAsPrefix};
  int kept = 0;
  if (const t_pyMatchCache::t_keptEntry* k = m_pMatchCache->Find(pos, w, kept)) {
    int count = 0;
    for (int i = 0; i < kept; ++i) {
      // Most matches make no arc (covered, or not of the pass): their
      // letters are copied only when one is made (AddArc).
      pyEntry& e = m_pEntries[count++];
      e.text = const_cast<u16*>(k[i].text);
      e.textUnits = k[i].textUnits;
      e.textLent = true;
      e.flags = k[i].flags;
      e.pyIdFirst = k[i].pyIdFirst;
      e.pyIdEnd = k[i].pyIdEnd;
      e.letterCount = k[i].letterCount;
      e.score = k[i].score;
      e.score16 = k[i].score16;
    }
    return count;
  }
  if (!prefix && pairWholeAsPrefix >= 0 && !m_pPairEntries)
    m_pPairEntries = static_cast<pyEntry*>(m_heap.Alloc(sizeof(pyEntry) * kMaxEntries));
  const t_pyMatchCache::t_window pw{input, len, true, pairWholeAsPrefix > 0};
  const bool pair = !prefix && pairWholeAsPrefix >= 0 && m_pPairEntries && !m_pMatchCache->Holds(pos, pw);
  int pairs = 0;
  const bool wholeAsPrefix = m_bWholeAsPrefix;
  if (pair) m_bWholeAsPrefix = pairWholeAsPrefix > 0;
  const int n = MatchPySyllable(input, len, m_pEntries, pos, mode, pair ? m_pPairEntries : nullptr, &pairs);
  m_bWholeAsPrefix = wholeAsPrefix;
  // A walk that lost entries to a full arena is not what the window gives.
  if (!m_bMatchShort) {
    m_pMatchCache->Store(pos, w, m_pEntries, n, m_nMatchDeepest);
    if (pair) m_pMatchCache->Store(pos, pw, m_pPairEntries, pairs, m_nMatchDeepest);
  }
  return n;
}

bool t_BasePyNetworkAPI::LinkEntryArc(const pyEntry& e, int start, int end, int letterCount, u32 flags,
                                      const t_KeyCorrectInfo* kc, bool atHead, bool updateReach, t_arcPy* made) {
  if (start < 0 || start >= end || end > m_nNodeCount) return false;
  t_arcPy* arc = made ? made : NewArc(m_pNetHeap);
  if (!arc) return false;
  arc->start = start;
  arc->end = end;
  arc->letterCount = letterCount;
  arc->matchType = flags;
  if (kc) arc->keyCorrect = *kc;
  arc->pyIdFirst = static_cast<i16>(e.pyIdFirst);
  arc->pyIdEnd = static_cast<i16>(e.pyIdEnd);
  arc->prob = c_fArcProb;
  arc->score = arc->matchScore = e.score;
  arc->score16 = e.score16;
  arc->text = e.text;
  arc->deleted = m_bRemove;
  LinkNewArc(m_pNodes, arc, atHead);
  if (updateReach) {
    const double reach = static_cast<double>(m_pNodes[start].prFwd) * c_fArcProb * c_dArcStep;
    if (reach > m_pNodes[end].prFwd) m_pNodes[end].prFwd = static_cast<float>(reach);
  }
  return true;
}

int t_BasePyNetworkAPI::AddArc(pyEntry& e, int pos, int offset, const t_KeyCorrectInfo* kc) {
  if ((e.flags & ARC_WHOLE) && (e.flags & ARC_PREFIX)) return 0;
  t_arcPy* made = nullptr;
  if (e.textLent) {
    // The arc owns its letters, and the apostrophes below are written into
    // them; they lie in the arc's own piece. A lent text is a kept one,
    // zero-padded to its last unit.
    made = NewArc(m_pNetHeap, e.text, c_nEntryTextUnits);
    if (!made) return 0;
    e.text = made->text;
    e.textLent = false;
  }
  int end = pos + e.letterCount;
  int t = 0;  // units of the text, absorbed apostrophes included
  if (e.text) {
    t = e.textUnits;
    while (end < m_nInputLength && m_pInput[end] == c_uApostrophe) {
      ++end;
      if (t >= c_nEntryTextUnits) break;
      e.text[t++] = c_uApostrophe;
      e.text[t] = 0;
    }
    e.textUnits = static_cast<u8>(t);
  }
  u32 flags = e.flags;
  if (flags & ARC_PREFIX) {
    if (end + offset == m_nNodeCount) flags |= ARC_PREFIX_AT_END;
    if (e.text && t == 1) flags |= ARC_ONE_LETTER_PREFIX;
  }
  const bool head = !(flags & (ARC_PREFIX | ARC_KEY_CORRECT));
  if (!LinkEntryArc(e, pos + offset, end + offset, e.letterCount, flags, kc, head, true, made)) return 0;
  return end;
}

bool t_BasePyNetworkAPI::IsArcCovered(const pyEntry& e, int pos, int segEnd, int base) const {
  (void)base;
  // Only the letters' first units are read but for a completed match.
  const int all = e.text ? e.textUnits : 0;
  const int len = all < 3 ? all : 3;
  if ((e.flags & ARC_COMPLETED) && len >= 2) {
    if ((m_eKeyboard == KEYBOARD_9KEY || m_eKeyboard == KEYBOARD_9KEY_SP) && e.text[1] == u'v') return true;
    if (all >= 3 && (EndsWith(e.text, all, "uen") || EndsWith(e.text, all, "uei") || EndsWith(e.text, all, "iou")))
      return true;
  }
  if (e.flags & (ARC_KEY_CORRECT | ARC_WEAK_KEY)) return false;
  if (m_eKeyboard == KEYBOARD_26KEY && IsOneLetterVowel(e)) return false;
  if (e.flags & ARC_WHOLE) return false;
  int end = pos + e.letterCount;
  if (!m_bSp) {
    while (end < m_nSegEnd && end < m_nInputLength && m_pInput[end] == c_uApostrophe) ++end;
  }
  if (end == segEnd) return false;
  const bool wholeEndReached = m_nWholeEnd >= 0 && m_nWholeEnd < kMaxPositions && m_bReach[m_nWholeEnd];
  const bool posReached = pos >= 0 && pos < kMaxPositions && m_bReach[pos];
  if (pos >= m_nPrefixPos && end <= m_nWholeEnd && (wholeEndReached || !posReached)) return true;
  if (len == 1) return false;
  if (len == 2 && e.text[1] == u'h' && (e.text[0] == u'c' || e.text[0] == u's' || e.text[0] == u'z')) return false;
  return true;
}

bool t_BasePyNetworkAPI::CheckNodeReachable(int node, u16 prevChar, bool fromPrevious) {
  if (!NodeInside(node)) return false;
  if (m_pNodes[node].prFwd > 0) return true;
  if (IsCannotParseChar(prevChar) && node >= 1) {
    m_pNodes[node].prFwd = m_pNodes[fromPrevious ? node - 1 : node].prFwd * c_fPassUnparsable;
    return true;
  }
  return false;
}

bool t_BasePyNetworkAPI::IsCannotParseChar(u16 ch) const {
  switch (ch) {
    case u'I':
    case u'U':
    case u'V':
    case u'i':
    case u'u':
    case u'v':
      return true;
    case u'A':
    case u'E':
    case u'a':
    case u'e':
      return m_bSp;
    case u'0':
    case u'1':
      return !m_bSp;
    default:
      return false;
  }
}

int t_BasePyNetworkAPI::GetNodeEnd(int pos, int end, const u16* input) const {
  if (!input || pos < 0 || pos >= end) return 0;
  if (!m_bSp && input[pos] == c_uApostrophe) return 0;
  // Nothing past the cap is looked at: the walk would otherwise run to the
  // segment's end from every position.
  const int cap = pos + (m_bSp ? 2 : kMaxMatchUnits);
  int p = pos;
  while (p < end && p < cap && t_Hybrid::IsLegalChar(input[p], m_eKeyboard)) ++p;
  return p;
}

void t_CommonPyNetworkAPI::CreatePyNetwork(int start, int end, int offset) {
  const int length = t_parameters::GetInstance()->GetInputLength();
  if (start < 0 || start >= end || end > length) return;
  if (!Init(start, end, offset, false)) return;
  std::memset(m_bVisited, 0, sizeof(m_bVisited));
  MarkLegalRuns(start, end);
  for (int pos = start; pos < end; ++pos) {
    const int nodeEnd = SegmentNodeEnd(pos, end);
    if (nodeEnd <= pos) continue;
    if (!m_bVisited[pos]) {
      const int whole = AddSubSyllableNetFromPos(pos, end, offset);
      if (whole > m_nWholeEnd) m_nWholeEnd = whole;
    }
    m_nPrefixPos = pos;
    const u16 prev = pos > 0 ? m_pInput[pos - 1] : u16{0};
    if (!CheckNodeReachable(pos + offset, prev, false)) continue;
    // Only the last letters of the segment may be a syllable still typed.
    m_bWholeAsPrefix = m_eKeyboard == KEYBOARD_26KEY && !m_bSp && nodeEnd == end;
    const int n = MatchAt(pos, nodeEnd - pos, MATCH_KEY_PREFIX);
    m_bWholeAsPrefix = false;
    for (int i = 0; i < n; ++i) {
      pyEntry& e = m_pEntries[i];
      if (!(IsOneLetterVowel(e) || !(e.flags & ARC_WHOLE))) continue;
      if (IsArcCovered(e, pos, end, 0)) continue;
      // The whole syllable itself came from the whole-syllable search.
      if (IsVowelId(e.pyIdFirst) && e.pyIdFirst + 1 < e.pyIdEnd) ++e.pyIdFirst;
      (void)AddArc(e, pos, offset, nullptr);
    }
  }
}

int t_CommonPyNetworkAPI::AddSubSyllableNetFromPos(int pos, int end, int offset) {
  int ring[kMaxPositions];
  u8 queued[kMaxPositions] = {};
  int head = 0, tail = 0;
  int furthest = 0;
  if (pos < 0 || pos >= kMaxPositions) return 0;
  ring[tail++ % kMaxPositions] = pos;
  queued[pos] = 1;
  while (head < tail) {
    const int p = ring[head++ % kMaxPositions];
    if (m_bVisited[p]) continue;
    m_bVisited[p] = 1;
    const u16 prev = p > 0 ? m_pInput[p - 1] : u16{0};
    const bool reach = CheckNodeReachable(p + offset, prev, true);
    const int nodeEnd = SegmentNodeEnd(p, end);
    if (nodeEnd <= p) continue;
    // A position reached now is reached in the prefix pass, which asks for
    // this window's prefixes with the offer it makes there.
    const bool wholeAsPrefix = m_eKeyboard == KEYBOARD_26KEY && !m_bSp && nodeEnd == end;
    const int n = MatchAt(p, nodeEnd - p, MATCH_KEY_WHOLE, !reach ? -1 : wholeAsPrefix ? 1 : 0);
    for (int i = 0; i < n; ++i) {
      pyEntry& e = m_pEntries[i];
      if (IsArcCovered(e, p, end, 0)) continue;
      const int q = AddArc(e, p, offset, nullptr);
      if (!reach || q <= 0 || q >= kMaxPositions) continue;
      if (m_bReach[p]) m_bReach[q] = 1;
      if (!m_bVisited[q] && !queued[q]) {
        if (q > furthest) furthest = q;
        if (q < m_nSegEnd) {
          queued[q] = 1;
          ring[tail++ % kMaxPositions] = q;
        }
      }
    }
  }
  return furthest;
}

void t_CommonPyNetworkAPI::MarkLegalRuns(int start, int end) {
  m_nRunsStart = m_nRunsEnd = 0;
  if (!m_pInput || start < 0 || start >= end || end > m_nInputLength || end > kMaxPositions) return;
  int run = end;
  for (int p = end - 1; p >= start; --p) {
    if (!t_Hybrid::IsLegalChar(m_pInput[p], m_eKeyboard)) run = p;
    m_aLegalRunEnd[p] = static_cast<u8>(run);
  }
  m_nRunsStart = start;
  m_nRunsEnd = end;
}

int t_CommonPyNetworkAPI::SegmentNodeEnd(int pos, int end) const {
  // The runs were marked for this segment; anything else asks the long way.
  if (end != m_nRunsEnd || pos < m_nRunsStart || pos >= end) return GetNodeEnd(pos, end, m_pInput);
  if (!m_bSp && m_pInput[pos] == c_uApostrophe) return 0;
  const int cap = pos + (m_bSp ? 2 : kMaxMatchUnits);
  const int run = m_aLegalRunEnd[pos];
  return run < cap ? run : cap;
}

void t_CommonPyNetworkAPI::CreateAlterNetwork(int start, int end) {
  if (!Init(start, end, 0, false)) return;
  std::memset(m_bVisited, 0, sizeof(m_bVisited));
  m_bAllowWeak = 0;
  const int nodeEnd = GetNodeEnd(start, end, m_pInput);
  if (end > m_nInputLength || nodeEnd <= start) return;
  const bool dropWeak = t_parameters::GetInstance()->Is26KeyCorrect() && !m_bAllowWeak;
  for (const e_PyMatchMode mode : {MATCH_KEY_WHOLE, MATCH_KEY_PREFIX}) {
    const int n = MatchPySyllable(m_pInput + start, nodeEnd - start, m_pEntries, start, mode);
    for (int i = 0; i < n; ++i) {
      pyEntry& e = m_pEntries[i];
      if (mode == MATCH_KEY_PREFIX && (e.flags & ARC_WHOLE)) continue;
      if (dropWeak && (e.flags & ARC_WEAK_KEY)) continue;
      (void)AddArc(e, start, 0, nullptr);
    }
  }
}

bool t_ChosenPyNetworkAPI::CreatePyNetwork(int start, int end, int offset, const u16* text) {
  if (!text || !Init(start, end, offset, false)) return false;
  // The text lies at index start, as the typed units it stands for would;
  // what does not fit before the end of the buffer is left out.
  u16 buffer[kMaxPositions + 1] = {};
  const int room = kMaxPositions - start;
  if (room <= 0) return false;
  (void)s_strncpy16(buffer + start, text, room - 1 < 0 ? 0 : room - 1);
  const int len = end - start;
  switch (m_eKeyboard) {
    case KEYBOARD_9KEY:
    case KEYBOARD_26KEY:
      return AddChosenArc(buffer, start, len, offset) > 0;
    case KEYBOARD_26KEY_SP:
    case KEYBOARD_9KEY_SP: {
      if (m_eKeyboard == KEYBOARD_9KEY_SP && m_pKeyMap) m_pKeyMap->UpdateKey(KEYBOARD_26KEY_SP, false);
      const int n = AddKeyArc(buffer, start, len, offset);
      if (m_pKeyMap) m_pKeyMap->UpdateKey(m_eKeyboard, false);
      return n > 0;
    }
    default:
      return false;
  }
}

int t_ChosenPyNetworkAPI::AddChosenMatches(const u16* text, int start, int len, int offset, e_PyMatchMode whole,
                                           e_PyMatchMode prefix, int trailing) {
  const int letters = s_strlen16(text + start) - trailing;
  int added = 0;
  for (const e_PyMatchMode mode : {whole, prefix}) {
    const int n = MatchPySyllable(text + start, letters, m_pEntries, start, mode);
    const bool isWhole = mode == whole;
    for (int i = 0; i < n; ++i) {
      const pyEntry& e = m_pEntries[i];
      if (isWhole && e.letterCount + trailing < len) continue;
      u32 flags = e.flags;
      if (!isWhole && start + offset + len == m_nNodeCount) flags |= ARC_PREFIX_AT_END;
      if (LinkEntryArc(e, start + offset, start + offset + len, len, flags, nullptr, isWhole, true)) ++added;
    }
    if (added) break;
  }
  return added;
}

int t_ChosenPyNetworkAPI::AddChosenArc(const u16* text, int start, int len, int offset) {
  if (!text || start < 0 || start >= kMaxPositions) return 0;
  int trailing = 0;
  for (int i = s_strlen16(text + start) - 1; i >= 0 && text[start + i] == c_uApostrophe; --i) ++trailing;
  return AddChosenMatches(text, start, len, offset, MATCH_LETTER_WHOLE, MATCH_LETTER_PREFIX, trailing);
}

int t_ChosenPyNetworkAPI::AddKeyArc(const u16* text, int start, int len, int offset) {
  if (!text || start < 0 || start >= kMaxPositions) return 0;
  return AddChosenMatches(text, start, len, offset, MATCH_KEY_WHOLE, MATCH_KEY_PREFIX, 0);
}
