#include "testsupport/py_network_dump.h"

#include <cstdio>

#include "decode/key_mapping.h"
#include "decode/py_network.h"

namespace {

void AppendText(std::string& r, const u16* s) {
  if (!s) {
    r += "(null)";
    return;
  }
  char buf[8];
  for (; *s; ++s) {
    if (*s < 0x80) {
      r += static_cast<char>(*s);
    } else {
      std::snprintf(buf, sizeof(buf), "\\u%04x", *s);
      r += buf;
    }
  }
}

void AppendArcs(std::string& r, const t_heapLink& list) {
  for (auto pos = list.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos)) {
    char buf[256];
    std::snprintf(buf, sizeof(buf),
                  " [%d-%d n%d t%x id%d-%d p%a s%a m%a w%d d%d k%d q%u o%d sl%u r%u/%u kc%02x%02x%02x%02x%02x ",
                  a->start, a->end, a->letterCount, a->matchType, a->pyIdFirst, a->pyIdEnd,
                  static_cast<double>(a->prob), static_cast<double>(a->score), static_cast<double>(a->matchScore),
                  a->weak, a->deleted, a->kept, a->score16, a->onlyReading, a->slideScore, a->slideRef.m_nSavedSegment,
                  a->slideRef.m_nSyllableIndex, a->keyCorrect.m_aBytes[0], a->keyCorrect.m_aBytes[1],
                  a->keyCorrect.m_aBytes[2], a->keyCorrect.m_aBytes[3], a->keyCorrect.m_aBytes[4]);
    r += buf;
    AppendText(r, a->text);
    r += "]";
  }
}

}  // namespace

std::string NetworkDump(const t_pyNetwork& net) {
  std::string r = "nodes " + std::to_string(net.GetNodeCount()) + "\n";
  const t_node* nodes = net.GetNodes();
  for (int i = 0; nodes && i <= net.GetNodeCount(); ++i) {
    char buf[160];
    std::snprintf(buf, sizeof(buf), "%d: c%d f%a b%a skip%d e%d\n out", i, nodes[i].coverStart,
                  static_cast<double>(nodes[i].prFwd), static_cast<double>(nodes[i].prBack), net.GetSkip(i) ? 1 : 0,
                  nodes[i].slideEnWords ? nodes[i].slideEnWords->count : -1);
    r += buf;
    AppendArcs(r, nodes[i].outArcs);
    r += "\n in";
    AppendArcs(r, nodes[i].inArcs);
    r += "\n";
  }
  return r;
}

std::string FreshNetworkDump(bool enInCn, t_networkEnglish* english) {
  t_heap pool;
  t_KeyMapping keys(&pool);
  t_pyNetwork fresh(&pool);
  fresh.SetKeyMap(&keys);
  fresh.SetEnglish(english);
  t_node* nodes = nullptr;
  if (!fresh.Parse(nullptr, nodes, nullptr)) return "refused";
  if (enInCn) (void)fresh.ParseForEnInCn(nullptr);
  return NetworkDump(fresh);
}
